/*
 * Gives each fixed failure text of the engine a single named definition, which inline constexpr
 * lets many sources include without duplicate symbols, so that code throwing or comparing a text
 * need not spell it out again.
 */
#pragma once

namespace tarvo {

// The fixed texts the engine throws.
inline constexpr char kMsgEmptyNetworkFilename[] = "Empty network filename specified";
inline constexpr char kMsgEngineInvalid[] = "Routeing Engine is invalid";
inline constexpr char kMsgUnableToOpenNetwork[] = "Unable to open routeing network";
inline constexpr char kMsgInvalidTextFormat[] = "Invalid text format specified in .NET file";
inline constexpr char kMsgIsochroneInvalid[] = "Isochrone is invalid";
inline constexpr char kMsgOutOfMemoryOpening[] = "Out of memory opening the Routeing Network";
inline constexpr char kMsgNoBuiltNetwork[] = "Could not create BuiltNetwork";
inline constexpr char kMsgNoRoadsTable[] = "Failed to open roads table";
inline constexpr char kMsgNoTextFiles[] = "Failed to open routeing text files";

}  // namespace tarvo
