// The node importance file: the index of important nodes, then one byte a node.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "tarvo/network/node_importance.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = tarvo::fuzz::ScratchFolder::Instance().Write(
        "ROADS.IMP", std::string_view(reinterpret_cast<const char*>(data), size));
    // The file does not say its width (the network's node file does), so
    // every input is read as both.
    for (const tarvo::NetworkWidth width : {tarvo::NetworkWidth::kNarrow, tarvo::NetworkWidth::kWide}) {
        try {
            tarvo::NodeImportance importance(width);
            const bool listed = importance.Open(path);
            if (!listed && importance.Length() != 0) __builtin_trap();
            if (importance.CumulativeCount(tarvo::ImportantNodeIndex::kCategories) != importance.ImportantCount())
                __builtin_trap();
            for (std::uint32_t node : {0u, 1u, importance.Length() - 1, importance.Length(), 65535u, 0xFFFFFFFFu}) {
                if (importance.High(node) > 15 || importance.Low(node) > 15) __builtin_trap();
            }
        } catch (const std::logic_error&) {
            // Missing or shorter than its header promises.
        }
    }
    return 0;
}
