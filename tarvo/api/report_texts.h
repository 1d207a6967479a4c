/*
 * Holds the texts that exported functions pass to Guarded, which writes them when the body throws
 * and then returns the failure value. Each text carries its own newline. PlaceGetEasting and
 * PlaceGetNorthing have none, as they answer 0 silently for a bad handle.
 */
#pragma once

namespace tarvo::detail {

// The report line each guarded exported function writes when it fails.
inline constexpr char kReportCreate[] = "Tarvo.DLL: Caught Exception in RouteingEngineCreate()\n";
inline constexpr char kReportBuild[] = "Tarvo.DLL: Caught Exception in RouteingEngineBuild()\n";
// This line tells two zeros apart: without it, a 0 means the engine was found but is not okay.
inline constexpr char kReportIsOkay[] = "Tarvo.DLL: Caught Exception in RouteingEngineIsOkay()\n";
// Also written for a null buffer, provided the length is at least 1.
inline constexpr char kReportPlaceGetName[] = "Tarvo.DLL: Caught Exception in PlaceGetName()\n";
inline constexpr char kReportPlaceGetRegion[] = "Tarvo.DLL: Caught Exception in PlaceGetRegion()\n";
inline constexpr char kReportRouteCreate[] = "Tarvo.DLL: Caught Exception in RouteCreate()\n";
inline constexpr char kReportRouteSetStart[] = "Tarvo.DLL: Caught Exception in RouteSetStart()\n";
inline constexpr char kReportRouteAddSection[] = "Tarvo.DLL: Caught Exception in RouteAddSection()\n";
// RouteGetDistance reports under its older name.
inline constexpr char kReportRouteGetDistance[] = "Tarvo.DLL: Caught Exception in RouteDistance()\n";
inline constexpr char kReportRouteReset[] = "Tarvo.DLL: Caught Exception in RouteReset()\n";
inline constexpr char kReportFindEntry[] = "Tarvo.DLL: Caught Exception in GazetteerFindEntry()\n";
inline constexpr char kReportFindPrev[] = "Tarvo.DLL: Caught Exception in GazetteerFindPrev()\n";
inline constexpr char kReportFindNext[] = "Tarvo.DLL: Caught Exception in GazetteerFindNext()\n";
inline constexpr char kReportFindExact[] = "Tarvo.DLL: Caught Exception in GazetteerFindExact()\n";
inline constexpr char kReportDestroy[] = "Tarvo.DLL: Caught Exception in DestroyObject()\n";

}  // namespace tarvo::detail
