/*
 * Builds one small, fixed road network in memory, with matching texts and optional link courses,
 * and hands it to the network writer. WriteCountyNetwork does the whole job for network and texts
 * but adds no courses. A caller that wants them takes CountyNetwork, passes it through
 * AddCountyShapes and writes the result itself. Nothing here is random, so the same arguments
 * describe the same network each time.
 */
#include "fuzz/fuzz_network.h"

#include <algorithm>
#include <vector>

#include "tools/netwriter/network_writer.h"

namespace tarvo::fuzz {

namespace {

// Shared so that AddCountyShapes can recognise the M7 links that CountyNetwork made.
constexpr std::uint16_t kA41 = 41, kM7 = 7, kA52 = 52, kB2210 = 2210;

}  // namespace

netwriter::NetworkDescription CountyNetwork(std::int32_t textFormat) {
    netwriter::NetworkDescription network;
    network.metric = 1;
    network.textFormat = textFormat;
    // Links, places and the banned turn below refer to these six nodes as 1 to 6, so adding or
    // reordering nodes means revising them too.
    for (std::uint8_t importance : {0x31, 0x52, 0x21, 0x11, 0x41, 0x22}) network.AddNode(importance);
    network.importantNodes = {{2}, {5}, {}, {1, 3}};
    network.NameRoad(kA41, "A41");
    network.NameRoad(kM7, "M7");
    network.NameRoad(kA52, "A52");
    network.NameRoad(kB2210, "B2210");
    network.AddTwoWay(1, 2, 124, 110, kA41);
    network.AddTwoWay(2, 3, 96, 88, kA41);
    network.AddTwoWay(1, 4, 71, 95, kB2210);
    network.AddTwoWay(2, 5, 150, 82, kM7, 0x0001);
    network.AddTwoWay(3, 6, 88, 80, kA52);
    network.AddTwoWay(4, 5, 63, 84, kB2210);
    network.AddTwoWay(5, 6, 102, 91, kA52);
    network.AddPlace("Aldmoor", "Westshire", 1, 120, 480);
    network.AddPlace("Brackwater", "Westshire", 2, 244, 482);
    network.AddPlace("Corrington", "Eastshire", 3, 340, 478);
    network.AddPlace("Dunmere", "Westshire", 4);
    network.AddPlace("Eastholt", "Eastshire", 5, 184, 407);
    network.AddPlace("Fellgate", "Eastshire", 6, 286, 402);
    // Shares node 6 with Fellgate and has an empty region, so one node carries two places.
    network.AddPlace("St Ives", "", 6, 290, 400);
    // Filled in by hand because it carries flags and an access distance and time, which the
    // AddPlace calls above do not pass. It shares node 5 with Eastholt.
    netwriter::GazetteerPlace farm;
    farm.text = netwriter::ComposePlaceText("Highfield Farm", "Eastshire");
    farm.flags = 0x04;
    farm.node = 5;
    farm.easting = 190;
    farm.northing = 415;
    farm.accessDistance = 12;
    farm.accessTime = 30;
    network.places.push_back(farm);
    // The nodes and roads match the M7 link between 2 and 5 and the B2210 link between 5 and 4;
    // change them together.
    network.bannedTurns.push_back({5, 2, 4, kM7, kB2210});
    return network;
}

// Courses are matched to links by position, so exactly one is pushed per link, in the order of
// network.links. Clearing first lets the function be applied again without doubling them.
void AddCountyShapes(netwriter::NetworkDescription& network) {
    network.linkShapes.clear();
    for (const auto& link : network.links) {
        // Ordering the two ends makes both directions of a road compute the same points. Between
        // nodes 1 and 2 these are (51.01, -0.974) and (51.024, -0.98); link 2 to 1 then lists them
        // the other way round.
        const std::uint16_t low = std::min(link.from, link.to), high = std::max(link.from, link.to);
        std::vector<LatLon> course = {{51.0 + low * 0.01, -1.0 + high * 0.013},
                                      {51.004 + high * 0.01, -1.0 + low * 0.02}};
        if (link.from > link.to) std::reverse(course.begin(), course.end());
        // Comes after the reversal so that the extra point ends the course from 5 to 2, giving it
        // three points against two from 2 to 5.
        if (link.road == kM7 && link.from > link.to) course.push_back({51.03, -0.95});
        network.linkShapes.push_back(course);
    }
}

netwriter::TextDescription CountyTexts(std::int32_t textFormat, bool scrambleTokens) {
    netwriter::TextDescription texts;
    texts.tokens = {{0, "Turn"}, {1, "Continue"}, {2, "left"}, {3, "right"}, {4, "onto the"}};
    texts.scrambleTokens = scrambleTokens;
    // Any format other than 0 gets the second set. Both sets fill the same entries: 0, 2, 6 and 9.
    if (textFormat == 0) {
        // Literals are broken after some escapes because a hex escape takes in every hex digit
        // that follows: joined up, \x8D and the B of Brackwater would be read as one number. Keep
        // the breaks when editing the texts.
        texts.linkTexts[0] = {
            "\x82\x85\x01 \x85\x02 \x85\x04 A41\n\x8D"
            "Brackwater\n\x89\x0C"
            "to Brackwater",
            1, 8};
        texts.linkTexts[2] = {
            "\x8C\x90"
            "Exit 3\n\x81"
            "M\n\x8A"
            "Plain line\x80\x04"
            "gap",
            3, 0};
        texts.linkTexts[6] = {std::string("\x89\xFF\x2C\x01", 4) + "Motorway\n\x83\xE9t\xE9", 8, 8};
        texts.linkTexts[9] = {"\x85\x01 \x85\x03\n", 2, 2};
    } else {
        texts.linkTexts[0] = {
            "\x81T\x85\x01"
            "1\n\x81!ON\nA41       Brackwater\n\x81@\x89\x0A"
            "A41       to Brackwater\n\x81!OF",
            8, 8};
        texts.linkTexts[2] = {
            "\x81XExit 2\n\x81X\x89\x05"
            "Slip road\n\x81NNorth\n\x81SSouth\n\x81"
            "EEast\n"
            "\x81"
            "Dsaid nothing\n\x81*M7  \n\x81QHidden\n\x81@\x89\x05"
            "to Corrington",
            8, 8};
        texts.linkTexts[6] = {
            "\x81!ON\nM7        Eastholt road\n\x81!OF\n\x83\xE9"
            "cole",
            1, 4};
        texts.linkTexts[9] = {"\x85\x04 \x85\x02\n\x81T\x89\xFF\x10\x27", 8, 8};
    }
    return texts;
}

void WriteCountyNetwork(std::int32_t textFormat, bool scrambleTokens, const std::filesystem::path& definitionPath,
                        NetworkWidth width) {
    // The same textFormat goes to the network and its texts, so that the format the network
    // declares agrees with the texts written beside it.
    auto network = CountyNetwork(textFormat);
    // Must be set before the writers run, since both are given this description.
    network.width = width;
    netwriter::WriteNetwork(network, definitionPath);
    netwriter::WriteTextFiles(network, CountyTexts(textFormat, scrambleTokens), definitionPath);
}

}  // namespace tarvo::fuzz
