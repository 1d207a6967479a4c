/*
 * Checks the directions of one route when the place names come from a pair of gazetteer files
 * instead of the fixture's in-memory gazetteer. The network files are written and opened first,
 * then the gazetteer's, and the two places found there by name become the ends of the route.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tarvo/gazetteer/gazetteer_c_tree.h"
#include "tarvo/network/node_importance.h"
#include "tarvo/routetext/tagged_line_processor.h"
#include "tarvo/routetext/tagged_text_gen.h"
#include "tests/routetext/generator_fixture.h"
#include "tools/netwriter/gazetteer_writer.h"
#include "tools/netwriter/network_writer.h"

namespace tarvo {
namespace {

//   1 --A1-- 2 --A1-- 3
//  Alpha    (none)   Gamma
// The places come from gazetteer files written by the network writer; node 2
// has none. No link has text.
TEST(GazetteerNames, DirectionsNamePlacesFromTheGazetteerFiles) {
    test::TextNetwork net;
    auto& d = net.description;
    for (int i = 0; i < 3; ++i) d.AddNode();
    d.AddTwoWay(1, 2, 10, 20, 1);
    d.AddTwoWay(2, 3, 10, 20, 1);
    d.NameRoad(1, "A1");
    net.texts.tokens = {{0, "Junction"}};
    net.Open();
    std::vector<netwriter::GazetteerPlace> places(2);
    places[0].text = netwriter::ComposePlaceText("Alpha", "Shire");
    places[0].node = 1;
    places[1].text = netwriter::ComposePlaceText("Gamma", "Wold");
    places[1].node = 3;
    const auto file = [&](const char* extension) { return netwriter::SiblingFile(net.definition, extension); };
    netwriter::WriteGazetteer(places, file("GAZ"), file("GDX"));
    GazetteerCTree gazetteer(file("GAZ").string(), file("GDX").string(), nullptr);

    const Place* found = gazetteer.FindEntry("Alpha", nullptr);
    ASSERT_NE(found, nullptr);
    // Copied before the next lookup, so the start stands even if both lookups hand out the same
    // storage.
    const Place start = *found;
    found = gazetteer.FindEntry("Gamma", nullptr);
    ASSERT_NE(found, nullptr);
    const Place end = *found;

    TaggedTextGen generator(std::make_unique<TaggedLineProcessor>(), net.network.get(), net.roads.get(),
                            net.textDatabase.get(), &gazetteer, net.tree.get());
    generator.SetGeneratorFlag(1);
    generator.Prepare();
    const auto route = net.MakeRoute({start, end});
    // Each link's 10 and 20 print as 1.0 and 20.0. The first and third columns are running totals,
    // 2.0 and 40.0 after two legs, and that 40.0 appears as 0:04 in the time line. Node 2 has no
    // place, so its number stands in. The start carries its region, the last leg just the name.
    const std::vector<std::string> expected = {
        "S:Alpha, Shire",
        "",
        "L:1.0 1.0 20.0 20.0 [A1] Unknown Node 2",
        "L:2.0 1.0 40.0 20.0 [A1] Gamma",
        "Section time 0:04, Total time 0:04",
        "",
    };
    EXPECT_EQ(test::Generate(generator, *route, net.tokens.get()), expected);
    EXPECT_EQ(generator.NodePlaceText(3), "Gamma, Wold");
}

}  // namespace
}  // namespace tarvo
