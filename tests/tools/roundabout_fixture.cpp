/*
 * Builds a closed ring of eight points with four two-way arms and a village just beyond the end of
 * each.
 */
#include "tests/tools/roundabout_fixture.h"

namespace tarvo::test {

ExtractFixture FourArmRoundabout() {
    ExtractFixture f;
    f.Node(1, 0, 1);
    f.Node(2, -1.1, 0.7);
    f.Node(3, -1.6, 0);
    f.Node(4, -1.1, -0.7);
    f.Node(5, 0, -1);
    f.Node(6, 1.1, -0.7);
    f.Node(7, 1.6, 0);
    f.Node(8, 1.1, 0.7);
    // A unit is about 111 m northwards but only 64 m eastwards here, so arms of 5.77 and 10 units
    // both come to about 640 m.
    f.Node(11, 0, 6.77);
    f.Node(13, -11.6, 0);
    f.Node(15, 0, -6.77);
    f.Node(17, 11.6, 0);
    // Keep the ring as the first way and North Road as the second: tests erase them by position.
    // Naming node 1 again at the end closes the ring.
    f.Way(20, {1, 2, 3, 4, 5, 6, 7, 8, 1}, {{"highway", "primary"}, {"junction", "roundabout"}, {"name", "Circus"}});
    f.Way(21, {11, 1}, Street("North Road"));
    f.Way(23, {13, 3}, Street("West Road"));
    f.Way(25, {15, 5}, Street("South Road"));
    f.Way(27, {17, 7}, Street("East Road"));
    f.Place(31, 0, 6.8, "village", "Northby");
    f.Place(33, -11.65, 0, "village", "Westby");
    f.Place(35, 0, -6.8, "village", "Southby");
    f.Place(37, 11.65, 0, "village", "Eastby");
    return f;
}

}  // namespace tarvo::test
