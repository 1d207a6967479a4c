// A sequence of exported-function calls decoded from the input: engines and
// routes created and destroyed, places found, routes built and measured, with
// null, stale, foreign and wrong-kind handles mixed in. Links the shared
// library, so the exported interface is what is exercised.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_network.h"
#include "tarvo/api/tarvo.h"

namespace {

// The two networks the calls open, written once per process.
struct Networks {
    std::string county;  // text format 0
    std::string other;   // text format 1, scrambled tokens, another folder
};

const Networks& NetworkFiles() {
    static const Networks networks = [] {
        const auto& root = tarvo::fuzz::ScratchFolder::Instance().Path();
        std::filesystem::create_directories(root / "other");
        Networks written{(root / "COUNTY.NET").string(), (root / "other" / "other.net").string()};
        tarvo::fuzz::WriteCountyNetwork(0, false, written.county);
        tarvo::fuzz::WriteCountyNetwork(1, true, written.other);
        return written;
    }();
    return networks;
}

constexpr std::array<const char*, 8> kNames = {
    "Aldmoor", "brackwater", "Corrington Eastshire", "Dunmere", "St Ives", "Highfield Farm", "Nowhere", ""};

// Reads the input a byte at a time; zeros once it is used up.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool More() const { return m_position < m_size; }
    std::uint8_t Byte() { return m_position < m_size ? m_data[m_position++] : 0; }
    /// A name: a known one, or up to 40 input bytes.
    std::string Name() {
        const std::uint8_t choice = Byte();
        if (choice < 0xC0) return kNames[choice % kNames.size()];
        std::string name;
        for (std::size_t n = Byte() % 41; n > 0 && More(); --n) name.push_back(static_cast<char>(Byte()));
        return name;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};

// Every handle the sequence has seen, live or not.
class Handles {
public:
    static constexpr std::size_t kSlots = 4;

    /// A handle for an engine, route or place argument: usually one of the
    /// right kind, sometimes stale, foreign, of another kind, or null.
    void* Pick(std::uint8_t choice, const std::array<void*, kSlots>& own) {
        switch (choice >> 5) {
            case 0:
            case 1:
            case 2:
            case 3:
                return own[choice % kSlots];
            case 4:
                return m_stale.empty() ? nullptr : m_stale[choice % m_stale.size()];
            case 5:
                return &m_foreign[choice % m_foreign.size()];
            case 6: {
                const auto& other = (choice & 1) ? routes : (choice & 2) ? places : engines;
                return other[choice % kSlots];
            }
            default:
                return nullptr;
        }
    }
    void Forget(void* handle) {
        if (handle != nullptr && m_stale.size() < 64) m_stale.push_back(handle);
    }

    std::array<void*, kSlots> engines{};
    std::array<void*, kSlots> routes{};
    std::array<void*, kSlots> places{};

private:
    std::vector<void*> m_stale;
    std::array<std::uint64_t, 4> m_foreign{};
};

void Run(Input& in, Handles& h) {
    const Networks& networks = NetworkFiles();
    char buffer[48];
    for (int calls = 0; in.More() && calls < 200; ++calls) {
        const std::uint8_t op = in.Byte();
        const std::uint8_t slot = in.Byte() % Handles::kSlots;
        switch (op % 16) {
            case 0: {
                if (h.engines[slot] != nullptr) break;  // keep every live engine reachable
                const std::uint8_t which = in.Byte() % 4;
                const std::string name = which == 0   ? networks.county
                                         : which == 1 ? networks.other
                                         : which == 2 ? "MISSING.NET"
                                                      : in.Name();
                h.engines[slot] = RouteingEngineCreate(name.c_str());
                break;
            }
            case 1: {
                // Whatever a destroy releases becomes a stale handle.
                void* handle = h.Pick(in.Byte(), h.engines);
                DestroyObject(handle);
                for (auto* slots : {&h.engines, &h.routes}) {
                    for (void*& live : *slots) {
                        if (live != nullptr && live == handle) {
                            h.Forget(live);
                            live = nullptr;
                        }
                    }
                }
                break;
            }
            case 2:
                if (h.routes[slot] == nullptr) h.routes[slot] = RouteCreate();
                break;
            case 3:
                if (h.routes[slot] != nullptr) {
                    DestroyObject(h.routes[slot]);
                    h.Forget(h.routes[slot]);
                    h.routes[slot] = nullptr;
                }
                break;
            case 4: {
                int unique = 0;
                const std::string name = in.Name();
                void* place =
                    GazetteerFindEntry(h.Pick(in.Byte(), h.engines), name.c_str(), (op & 0x10) ? &unique : nullptr);
                if (place != nullptr) h.places[slot] = place;
                break;
            }
            case 5: {
                void* engine = h.Pick(in.Byte(), h.engines);
                void* place = (op & 0x10) ? GazetteerFindNext(engine) : GazetteerFindPrev(engine);
                if (place != nullptr) h.places[slot] = place;
                break;
            }
            case 6: {
                const std::string name = in.Name();
                const auto easting = static_cast<unsigned short>(in.Byte() * 2);
                const auto northing = static_cast<unsigned short>(in.Byte() * 2);
                void* place = GazetteerFindExact(h.Pick(in.Byte(), h.engines), name.c_str(), easting, northing);
                if (place != nullptr) h.places[slot] = place;
                break;
            }
            case 7:
                RouteSetStart(h.Pick(in.Byte(), h.routes), h.Pick(in.Byte(), h.places));
                break;
            case 8:
                RouteAddSection(h.Pick(in.Byte(), h.routes), h.Pick(in.Byte(), h.places));
                break;
            case 9:
                RouteingEngineBuild(h.Pick(in.Byte(), h.engines), h.Pick(in.Byte(), h.routes));
                break;
            case 10:
                if (RouteGetDistance(h.Pick(in.Byte(), h.routes)) < 0) __builtin_trap();
                break;
            case 11:
                RouteReset(h.Pick(in.Byte(), h.routes));
                break;
            case 12: {
                void* place = h.Pick(in.Byte(), h.places);
                const int length = static_cast<int>(in.Byte() % (sizeof buffer + 1)) - 1;
                std::memset(buffer, 'x', sizeof buffer);
                PlaceGetName(place, buffer, length);
                PlaceGetRegion(place, buffer, length);
                for (std::size_t i = length < 0 ? 0 : static_cast<std::size_t>(length); i < sizeof buffer; ++i) {
                    if (buffer[i] != 'x') __builtin_trap();  // written past the length asked for
                }
                (void)PlaceGetEasting(place);
                (void)PlaceGetNorthing(place);
                break;
            }
            case 13:
                DestroyObject(h.Pick(in.Byte(), h.places));  // refused: places belong to the engine
                break;
            case 14:
                (void)RouteingEngineIsOkay(h.Pick(in.Byte(), h.engines));
                break;
            default:
                PlaceGetName(h.Pick(in.Byte(), h.places), nullptr, static_cast<int>(in.Byte()));
                break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    Handles handles;
    Run(in, handles);
    // Release everything, so that nothing leaks from one run to the next.
    for (void* route : handles.routes) {
        if (route != nullptr) DestroyObject(route);
    }
    for (void* engine : handles.engines) {
        if (engine != nullptr) DestroyObject(engine);
    }
    return 0;
}
