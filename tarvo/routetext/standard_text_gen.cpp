/*
 * Words the fixed phrases of a route and lays out its leg lines, turning the state's sums and the
 * network's tenths into printed values. Leg lines all go through BeginLegLine, which adds the
 * distance, ends whatever line is pending and writes the totals and road before the caller adds
 * the text. A leg line is left pending, so the next leg line or SectionTotals has to end it.
 */
#include "tarvo/routetext/standard_text_gen.h"

#include <cstdio>

#include "tarvo/network/built_network.h"
#include "tarvo/routing/minutes_formatter.h"
#include "tarvo/routing/route.h"

namespace tarvo {

namespace {

std::string Money(float amount) {
    char text[64];
    // The width of 6 pads small amounts on the left, so 4.5 gives "  4.50"; larger amounts simply
    // run wider.
    std::snprintf(text, sizeof text, "%6.2f", static_cast<double>(amount));
    return text;
}

}  // namespace

void StandardTextGen::Header(TextSink& output, const TextGenState& state) {
    if (!state.HasTimesOfDay()) return;
    output << Field<6> << "Depart " << FormatMinutes(static_cast<float>(state.departTime * (1.0 / 60.0))) << EndLine;
}

void StandardTextGen::SectionHeader(TextSink& output, const RouteSection& section) {
    const Place& start = section.StartPlace();
    const Place& end = section.EndPlace();
    // A section that starts and ends at the same place gets neither warning.
    if (start == end) return;
    if (BannedTurnCount(start.node) > 0) {
        output << "There are banned turns at ";
        output.WriteLiteral(DisplayName(start));
        // The second line end adds a blank line after the warning.
        output << " which may be ignored." << EndLine << EndLine;
    }
    // Both conditions are needed: a section with a distance but no links still counts as a route.
    if (section.Path().empty() && section.Distance() == 0) {
        output << "No route possible between ";
        output.WriteLiteral(DisplayName(start));
        output << " and ";
        output.WriteLiteral(DisplayName(end));
        output << EndLine;
    }
}

void StandardTextGen::SectionTotals(TextSink& output, const RouteSection&, const TextGenState& state) {
    // Ends the last leg line, which is still pending; this also resets the field, so field 6 is
    // selected again below.
    output << EndLine;
    output << Field<6> << "Section time " << FormatMinutes(state.timeSection * 0.1f) << ", Total time "
           << FormatMinutes(state.timeTotal * 0.1f);
    if (state.HasTimesOfDay()) {
        // The two times have different scales: a total of 1250 tenths is 125 minutes and a
        // departure time of 29700 divided by 60 is 495, so the arrival is formatted from 620.
        output << ", Arrive "
               << FormatMinutes(static_cast<float>(state.timeTotal * 0.1 + state.departTime * (1.0 / 60.0)));
    }
    output << EndLine;
    const Route& route = CurrentRoute();
    // One nonzero cost setting is enough for this line, even when the cost itself comes to 0.00.
    if (route.fixedCost != 0 || route.costPerDistance != 0 || route.costPerHour != 0) {
        output << Field<6> << "   Section cost " << Money(state.sectionCost) << ", Total cost "
               << Money(state.totalCost) << EndLine;
    }
    output << EndLine;
}

void StandardTextGen::EmitNoTextLink(TextSink& output, TextGenState& state) {
    const LinkRecord& record = GetLinkRecord(state.currentLink);
    // The end node comes from the state, so the caller must have set it for the current link.
    DistanceLine(output, static_cast<float>(record.distance * 0.1), RoadText(record.road), NodeName(state.toNode),
                 state);
}

void StandardTextGen::UTurn(TextSink& output) { output << Field<6> << "Make a U turn" << EndLine; }

void StandardTextGen::StartOffNetwork(TextSink& output, const Place& place, TextGenState& state) {
    // The access time has to be added before DistanceLine, which writes the totals. The phrase
    // below gets a line of its own because DistanceLine begins by ending the pending one.
    AddTime(place.accessTime, state);
    output << Field<6> << "Follow local signs to";
    DistanceLine(output, static_cast<float>(place.accessDistance * 0.1), "Uncl.", NodeName(place.node), state);
}

void StandardTextGen::EndOffNetwork(TextSink& output, const Place& place, TextGenState& state) {
    // With no access distance or time there is no leg to report, so at most a name is added to the
    // pending line.
    if (place.accessDistance == 0 && place.accessTime == 0) {
        output << Field<6>;
        if (!NamedByRegion(place)) {
            output.WriteLiteral(DisplayName(place));
            return;
        }
        // The name's part in braces, if it has one.
        const std::string name = DisplayName(place);
        const std::size_t open = name.find('{');
        if (open == std::string::npos) return;
        const std::size_t close = name.find('}', open + 1);
        // For "Ashby {Centre}" the braces are at 6 and 13, which gives the 6 characters "Centre";
        // without a closing brace the rest of the name is taken.
        output.WriteLiteral(name.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1));
        return;
    }
    if (NamedByRegion(place)) output << EndLine << Field<6> << "Follow local signs to";
    AddTime(place.accessTime, state);
    DistanceLine(output, static_cast<float>(place.accessDistance * 0.1), "Uncl.", PlaceText(place), state);
}

void StandardTextGen::BeginLegLine(TextSink& output, float distance, const std::string& road, bool roadFromLinkText,
                                   TextGenState& state) {
    // The distance is added first so that the totals written below include this leg.
    AddDistance(distance, state);
    // The line end comes before the mark, which would otherwise land on the previous line.
    output << EndLine << MarkLeg;
    WriteTotals(output, state);
    output << Field<5>;
    if (roadFromLinkText) {
        // A road taken from link text can hold codes and needs the filter; other road names are
        // written literally below so that their high bytes are not read as codes.
        output << road;
    } else {
        output.WriteLiteral(road);
    }
    output << Field<6>;
}

void StandardTextGen::DistanceLine(TextSink& output, float distance, const std::string& road, const std::string& text,
                                   TextGenState& state) {
    BeginLegLine(output, distance, road, false, state);
    output.WriteLiteral(text);
}

void StandardTextGen::DistanceLineText(TextSink& output, float distance, const std::string& road, const TextData& text,
                                       bool roadFromLinkText, TextGenState& state) {
    BeginLegLine(output, distance, road, roadFromLinkText, state);
    // Link text goes through the filter, so its token references can be expanded, unlike the plain
    // names DistanceLine writes.
    output << text;
}

}  // namespace tarvo
