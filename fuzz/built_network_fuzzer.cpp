// The node and link files together: the loader must refuse what is
// inconsistent, and every query on what it accepts must stay in the arrays.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_input.h"
#include "tarvo/network/built_network.h"

// Every trap ends the process, which is how a broken promise of the loader or a query is reported.
// Results cast to void are not judged; those calls are made only for the array reads behind them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto files = tarvo::fuzz::SplitTwoFiles(data, size);
    const auto& folder = tarvo::fuzz::ScratchFolder::Instance();
    const std::string nodeFile = folder.Write("ROADS.NOD", files.first);
    const std::string linkFile = folder.Write("ROADS.LNK", files.second);
    // The constructor takes the link file first, although the input carries the node file first.
    tarvo::BuiltNetwork network(linkFile, nodeFile);
    if (network.GetStatus() != tarvo::BuiltNetwork::kLoaded) {
        (void)network.ErrorText();
        return 0;
    }
    const std::uint32_t nodes = network.NodeCount();
    const std::uint32_t links = network.LinkCount();
    tarvo::BuiltNetwork::LinkIterator it(network);
    std::uint32_t visited = 0;
    while (it.Next()) {
        const std::uint32_t link = it.LinkNumber();
        // Link and node numbers count from 1, so 0 is as wrong as a number above the count.
        if (link == 0 || link > links || it.FromNode() == 0 || it.FromNode() > nodes) __builtin_trap();
        if (network.FromNode(link) != it.FromNode()) __builtin_trap();
        (void)network.ReverseLink(it.FromNode(), link);
        (void)network.ReverseLinkRecord(it.FromNode(), link);
        (void)network.FindLink(it.FromNode(), it.ToNode(), it.Record().road);
        // Also bounds the loop: with 3 links, a fourth step traps instead of circling until a
        // timeout.
        if (++visited > links) __builtin_trap();
    }
    // Out-of-range arguments answer "none".
    if (network.FindLink(0, 1, 0) != 0 || network.FindLink(nodes + 1, 1, 0) != 0) __builtin_trap();
    (void)network.FromNode(links + 1);

    // The target of CopyFrom has already loaded the same files, so the copy replaces existing
    // contents rather than filling an empty network.
    tarvo::BuiltNetwork copy(linkFile, nodeFile);
    copy.CopyFrom(network);
    if (copy.NodeCount() != nodes || copy.LinkCount() != links) __builtin_trap();
    return 0;
}
