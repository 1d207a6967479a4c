// The network definition file: six numbers read by stream extraction.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "tarvo/network/network_definition.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = tarvo::fuzz::ScratchFolder::Instance().Write(
        "ROADS.NET", std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        tarvo::NetworkDefinition definition(path);
        // Every file name must still derive from the definition's own.
        if (definition.FileName(tarvo::NetworkFileKind::Nodes).empty()) __builtin_trap();
        // A failed read leaves the defaults, never half the numbers.
        if (!definition.Read(path) && (definition.Metric() != 0 || definition.GeneratorFlag() != 1)) __builtin_trap();
    } catch (const std::logic_error&) {
        // The file cannot be read at all: the specified refusal.
    }
    return 0;
}
