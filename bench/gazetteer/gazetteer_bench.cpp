// Lookups and opening on a gazetteer of realistic size: 200,000 places under
// about 60,000 names (several places per name), with accented names and the
// "St"/"Saint" forms that share a key.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "tarvo/gazetteer/gazetteer_c_tree.h"
#include "tarvo/gazetteer/nearest_place_index.h"
#include "tarvo/network/binary_file.h"
#include "tarvo/network/node_importance.h"
#include "tests/gazetteer/nearest_node_scan.h"
#include "tests/support/temp_dir.h"
#include "tools/netwriter/gazetteer_writer.h"

namespace tarvo {
namespace {

// Builds synthetic gazetteer files in temporary folders and times GazetteerCTree over them:
// opening, searching by name, stepping in name order, searching by node and finding the place
// nearest a point. MakePlaces derives names, regions, nodes and grid points from a running number
// by fixed arithmetic, so each run measures the same data. Files writes one pair of files for a
// size on first use and keeps it for the rest of the process, while Open makes a fresh reader over
// that pair. The nearest-place benchmarks share GridPoints, so the even, clustered and full-scan
// figures answer the same questions.
constexpr std::size_t kFullSize = 200000;

// Windows-1252 bytes, as the data file holds them.
const std::vector<std::string> kQualifiers = {
    "",         "St ",     "Saint ",  "St. ",    "Ste-",      "Mt ",     "Great ",   "Little ", "Upper ",  "Lower ",
    "North ",   "South ",  "East ",   "West ",   "Nether ",   "Old ",    "New ",     "Long ",   "High ",   "Kings ",
    "Bishops ", "Market ", "Castle ", "Church ", "Chipping ", "Much ",   "Steeple ", "Monks ",  "Abbots ", "Temple ",
    "Mid ",     "Over ",   "Far ",    "Bran ",   "Saint-",    "Sainte-", "St-",      "Mount ",  "Isle ",   "Port "};
const std::vector<std::string> kStems = {
    "Ash",     "Bar",    "Car",    "Dun", "El",   "Fen",   "Glen", "Hol",   "Ing",    "Kir",     "Lang",   "Mar",
    "Nor",     "Ol",     "Pen",    "Ris", "Sut",  "Thorn", "Up",   "Wes",   "Br\xE9", "Ch\xE2t", "M\xFCn", "\xC9t",
    "Ros",     "Sk\xF8", "Tr\xE9", "Vil", "Wy",   "Yar",   "Ab",   "Bec",   "Cl\xE6", "Dal",     "Ev",     "Fr\xF6",
    "Gra\xDF", "Hal",    "Ips",    "Jes", "Kel",  "Lyn",   "Mel",  "Nan",   "Ox",     "Pol",     "Quen",   "Rad",
    "Sel",     "Tav",    "Ul",     "Ven", "Whit", "Yel",   "Zel",  "Brant", "Cress",  "Dray",    "Ebb",    "Fox"};
// A hex escape takes in every hex digit that follows it, so \xE8 may be followed by s but not
// directly by a letter from a to f; such an entry would need its literal split in two.
const std::vector<std::string> kSuffixes = {
    "by",    "ton",  "ford",  "ham",   "ley",  "wick", "field", "bury", "thorpe", "combe", "mouth", "stead", "wood",
    "brook", "gate", "ienne", "\xE8s", "heim", "stad", "well",  "den",  "hurst",  "more",  "ness",  "worth"};
const std::vector<std::string> kRegions = {"Kent",  "Devon",   "Essex",  "Cumbria", "Powys", "Fife",  "Gwent",
                                           "Herts", "Norfolk", "Dorset", "Avon",    "Leics", "Lancs", "Oxon",
                                           "Salop", "Notts",   "Wilts",  "Bucks",   "Beds",  "Durham"};

// Reads n as a number with mixed digits: the qualifier changes fastest, then the stem, then the
// suffix. The lists hold 40, 60 and 25 entries, so there are 60,000 combinations, and larger
// numbers wrap round. For example, 12345 gives qualifier 25, stem 308 % 60 = 8 and suffix 12345 /
// 2400 = 5: "Much Ingwick".
std::string NameOf(std::size_t n) {
    const std::size_t names = kQualifiers.size() * kStems.size() * kSuffixes.size();
    n %= names;
    return kQualifiers[n % kQualifiers.size()] + kStems[(n / kQualifiers.size()) % kStems.size()] +
           kSuffixes[n / (kQualifiers.size() * kStems.size())];
}

// At 200,000 places the name numbers run modulo 60,001, which shares no factor with 7919. The
// numbers therefore repeat only after 60,001 places, and the copies of a number get successive
// regions. A new count or multiplier should keep the two free of common factors, or fewer names
// are used.
std::vector<netwriter::GazetteerPlace> MakePlaces(std::size_t count) {
    std::vector<netwriter::GazetteerPlace> places;
    places.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Spread each name over three or four places, far apart in the file.
        const std::size_t nameNumber = (i * 7919) % (count * 3 / 10 + 1);
        netwriter::GazetteerPlace place;
        place.text = netwriter::ComposePlaceText(NameOf(nameNumber), kRegions[i % kRegions.size()]);
        place.flags = (i % 5 == 0) ? 0x01 : 0;
        // Gives 1 to 65535, so node 0 is not used and the value fits 16 bits. At full size each
        // node has three or four places.
        place.node = static_cast<std::uint16_t>(i % 65535 + 1);
        // Both coordinates stay within 1 to 60000. They repeat together every 60,000 places, so at
        // full size three or four places share each point.
        place.easting = static_cast<std::uint16_t>(1 + (i * 37) % 60000);
        place.northing = static_cast<std::uint16_t>(1 + (i * 53) % 60000);
        places.push_back(std::move(place));
    }
    return places;
}

// The body of the constructor runs after the members are initialised, so both paths are ready when
// the files are written. The folder must stay declared before the paths, which are built from it.
struct GazetteerOnDisk {
    explicit GazetteerOnDisk(std::size_t count) { netwriter::WriteGazetteer(MakePlaces(count), data, index); }
    test::TempDir folder;
    std::filesystem::path data = folder.Path() / "BENCH.GAZ";
    std::filesystem::path index = folder.Path() / "BENCH.GDX";
};

// The two vectors run in parallel: sizes[i] is the place count of written[i]. The entries are held
// by pointer so that a reference handed out earlier stays valid when the vector grows for another
// size.
const GazetteerOnDisk& Files(std::size_t count) {
    static std::vector<std::unique_ptr<GazetteerOnDisk>> written;
    static std::vector<std::size_t> sizes;
    for (std::size_t i = 0; i < sizes.size(); ++i)
        if (sizes[i] == count) return *written[i];
    written.push_back(std::make_unique<GazetteerOnDisk>(count));
    sizes.push_back(count);
    return *written.back();
}

// The first call for a size also writes the files, so a benchmark that times opening must call
// Files beforehand.
std::unique_ptr<GazetteerCTree> Open(std::size_t count) {
    const GazetteerOnDisk& files = Files(count);
    return std::make_unique<GazetteerCTree>(files.data.string(), files.index.string(), nullptr);
}

// Names as users type them: whole names, other forms of them, beginnings.
std::vector<std::string> Queries() {
    // The numbers n * 13 reach 51,987, below the 60,000 names, so every whole name here occurs in
    // the full-size file. They also step through all 40 qualifiers in turn.
    std::vector<std::string> queries;
    for (std::size_t n = 0; n < 4000; n += 3) {
        std::string name = NameOf(n * 13);
        queries.push_back(name);
        // Cuts by bytes, which cannot split an accented letter because each is a single byte here.
        // "St Ashby" becomes "St A".
        queries.push_back(name.substr(0, name.size() / 2));
        // Tests for the prefix with its space, so "St. " and "St-" names are not rewritten. "St
        // Ipsby" also gives "Saint Ipsby".
        if (name.rfind("St ", 0) == 0) queries.push_back("Saint " + name.substr(3));
    }
    return queries;
}

void BM_OpenGazetteer(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    // Writes the files before the timed loop, so that the first iteration does not pay for
    // generating them.
    Files(count);
    for (auto _ : state) {
        // The reader is destroyed at the end of each iteration, so the time covers closing as well
        // as opening.
        auto gazetteer = Open(count);
        benchmark::DoNotOptimize(gazetteer.get());
    }
    state.SetComplexityN(state.range(0));
}
// Each size doubles the last, and the fit against oN shows how closely the time to open follows
// the number of places.
BENCHMARK(BM_OpenGazetteer)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_FindEntry(benchmark::State& state) {
    auto gazetteer = Open(kFullSize);
    const std::vector<std::string> queries = Queries();
    std::size_t i = 0;
    int unique = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gazetteer->FindEntry(queries[i], &unique));
        // Goes round the queries, so the figure is an average over whole names, halves and "Saint"
        // forms rather than the cost of one lucky search.
        if (++i == queries.size()) i = 0;
    }
}
BENCHMARK(BM_FindEntry)->Unit(benchmark::kMicrosecond);

void BM_NextByName(benchmark::State& state) {
    auto gazetteer = Open(kFullSize);
    gazetteer->FirstByName();
    for (auto _ : state) {
        // At the end of the names the walk starts again, so that one iteration makes two calls. At
        // 200,000 places this hardly touches the average.
        if (gazetteer->NextByName() == nullptr) gazetteer->FirstByName();
    }
}
BENCHMARK(BM_NextByName)->Unit(benchmark::kMicrosecond);

void BM_FindByNode(benchmark::State& state) {
    auto gazetteer = Open(kFullSize);
    std::uint32_t node = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gazetteer->FindByNode(node));
        // Jumps about the nodes instead of walking them in order; node 1 is followed by 48272. The
        // product is at most 65535 * 48271, about 3.16 billion, which fits 32 bits, and the result
        // stays within the 1 to 65535 that MakePlaces hands out.
        node = node * 48271 % 65535 + 1;
    }
}
BENCHMARK(BM_FindByNode)->Unit(benchmark::kMicrosecond);

// Points all over the grid, the same for every NearestNode benchmark.
std::vector<std::pair<std::uint32_t, std::uint32_t>> GridPoints() {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> points;
    std::uint64_t value = 1;
    // A multiplicative generator modulo 2^31 - 1, kept in 64 bits so that the product cannot
    // overflow. It must not start at 0, which would only yield 0 again.
    auto next = [&] { return static_cast<std::uint32_t>((value = value * 48271 % 2147483647) % 65536); };
    for (int i = 0; i < 4096; ++i) {
        // Drawn into a variable first because the order in which function arguments are evaluated
        // is not fixed; two calls to next() in one argument list could swap the coordinates. The
        // first point is (48271, 22498).
        const std::uint32_t easting = next();
        points.emplace_back(easting, next());
    }
    return points;
}

void RunNearestNode(benchmark::State& state, GazetteerCTree& gazetteer, const std::filesystem::path& data) {
    const auto points = GridPoints();
    std::size_t i = 0;
    std::uint16_t distance = 0;
    std::uint16_t time = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gazetteer.NearestNode(points[i].first, points[i].second, &distance, &time));
        if (++i == points.size()) i = 0;
    }
    // Builds a separate index over the same data file, after the timed loop, only to report its
    // size in the counters.
    BinaryFile file(data.string());
    const NearestPlaceIndex index(file, NetworkWidth::kNarrow);
    state.counters["places"] = static_cast<double>(index.PlaceCount());
    state.counters["bytes_per_place"] =
        static_cast<double>(index.MemoryUsed()) / static_cast<double>(index.PlaceCount());
}

// Places spread evenly over the grid.
void BM_NearestNode(benchmark::State& state) {
    auto gazetteer = Open(kFullSize);
    RunNearestNode(state, *gazetteer, Files(kFullSize).data);
}
BENCHMARK(BM_NearestNode)->Unit(benchmark::kMicrosecond);

// The same number of places crowded around 60 towns, a third of the grid
// empty: most points lie in empty land, where a search walks many empty
// buckets, and a town's buckets hold many places.
struct ClusteredGazetteer {
    ClusteredGazetteer() {
        std::vector<netwriter::GazetteerPlace> places = MakePlaces(kFullSize);
        std::uint64_t value = 7;
        auto next = [&] { return static_cast<std::uint32_t>(value = value * 48271 % 2147483647); };
        std::vector<std::pair<int, int>> towns;
        // Town centres have eastings from 2000 to 41999 and northings from 2000 to 61999, which
        // leaves the east of the grid empty.
        for (int t = 0; t < 60; ++t) towns.emplace_back(2000 + next() % 40000, 2000 + next() % 60000);
        for (auto& place : places) {
            const auto& town = towns[next() % towns.size()];
            // The sum of two spreads crowds places towards the middle of a town.
            const int de = static_cast<int>(next() % 1500) - 750 + static_cast<int>(next() % 1500) - 750;
            const int dn = static_cast<int>(next() % 1500) - 750 + static_cast<int>(next() % 1500) - 750;
            place.easting = static_cast<std::uint16_t>(town.first + de);
            place.northing = static_cast<std::uint16_t>(town.second + dn);
        }
        netwriter::WriteGazetteer(places, data, index);
    }
    test::TempDir folder;
    std::filesystem::path data = folder.Path() / "TOWNS.GAZ";
    std::filesystem::path index = folder.Path() / "TOWNS.GDX";
};

void BM_NearestNodeClustered(benchmark::State& state) {
    // Static because the library may call this function several times while it settles the number
    // of iterations; the files are written only once.
    static const ClusteredGazetteer files;
    GazetteerCTree gazetteer(files.data.string(), files.index.string(), nullptr);
    RunNearestNode(state, gazetteer, files.data);
}
BENCHMARK(BM_NearestNodeClustered)->Unit(benchmark::kMicrosecond);

// The yardstick: every record of the data file read and compared on every
// call, as NearestNode did before it kept an index.
void BM_NearestNodeScan(benchmark::State& state) {
    const GazetteerOnDisk& files = Files(kFullSize);
    const auto points = GridPoints();
    std::vector<PlaceRecord> records;
    std::size_t i = 0;
    for (auto _ : state) {
        // The reading belongs inside the timed loop, as it is part of the cost being compared. The
        // vector is declared outside so that its storage can be used again.
        if (!test::ReadPlaceRecords(files.data, records)) {
            state.SkipWithError("cannot read the data file");
            break;
        }
        benchmark::DoNotOptimize(test::ScanNearestNode(records, points[i].first, points[i].second));
        if (++i == points.size()) i = 0;
    }
}
BENCHMARK(BM_NearestNodeScan)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarvo

BENCHMARK_MAIN();
