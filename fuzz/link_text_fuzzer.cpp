// The link text file and its index file together, read for every link of a
// fixed network and walked line by line.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_network.h"
#include "tarvo/network/built_network.h"
#include "tarvo/routetext/file_text_database.h"
#include "tools/netwriter/network_writer.h"

namespace {

// The network the texts belong to, loaded once per process.
const tarvo::BuiltNetwork& Network() {
    static const std::unique_ptr<tarvo::BuiltNetwork> network = [] {
        const auto definition = tarvo::fuzz::ScratchFolder::Instance().Path() / "COUNTY.NET";
        tarvo::fuzz::WriteCountyNetwork(0, false, definition);
        auto built = std::make_unique<tarvo::BuiltNetwork>(tarvo::netwriter::SiblingFile(definition, "LNK").string(),
                                                           tarvo::netwriter::SiblingFile(definition, "NOD").string());
        if (built->GetStatus() != tarvo::BuiltNetwork::kLoaded) __builtin_trap();
        return built;
    }();
    return *network;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const tarvo::BuiltNetwork& network = Network();
    const auto files = tarvo::fuzz::SplitTwoFiles(data, size);
    const auto& folder = tarvo::fuzz::ScratchFolder::Instance();
    const std::string textFile = folder.Write("ROADS.TXT", files.first);
    const std::string indexFile = folder.Write("ROADS.TDX", files.second);
    try {
        tarvo::FileTextDatabase texts(network, textFile, indexFile);
        (void)texts.count();
        auto request = texts.newRequest();
        if (!request) return 0;
        for (std::uint32_t link = 0; link <= network.LinkCount() + 1; ++link) {
            try {
                std::uint32_t a = 0, b = 0;
                texts.readSelectors(link, a, b);
                if (texts.readText(link, *request) == 0) continue;
                const std::uint32_t lines = request->processor->lineCount();
                tarvo::TextData line;
                std::uint32_t walked = 0;
                for (request->processor->firstLine(line); line.hasData(); request->processor->nextLine(line)) {
                    if (++walked > lines) __builtin_trap();  // more lines handed out than counted
                }
            } catch (const tarvo::TextDatabase::xLink&) {
                // Beyond the index or a banned-turn record.
            } catch (const tarvo::TextDatabase::xTextDBMsg&) {
                // A file cannot be read or positioned.
            }
        }
    } catch (const tarvo::TextDatabase::xTextDBMsg&) {
        // A file cannot be opened.
    }
    return 0;
}
