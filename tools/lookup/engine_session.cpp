#include "tools/lookup/engine_session.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "tarvo/engine/routeing_engine.h"
#include "tarvo/network/network_definition.h"
#include "tarvo/network/network_manifest.h"
#include "tools/lookup/engine_texts.h"
#include "tools/lookup/lookup_error.h"

namespace tarvo::cli {

namespace {

/// The first file that the network's manifest finds damaged, as its path
/// and its fault, or nothing. A failure that the engine's open sequence
/// meets on its own (a file cut short before its header, say) is told in
/// the engine's fixed texts, which name no file.
std::string DamagedFile(const std::string& network) {
    try {
        const std::optional<NetworkManifest> manifest =
            NetworkManifest::Read(NetworkDefinition(network).FileName(NetworkFileKind::Manifest));
        if (!manifest) return {};
        const std::size_t separator = network.find_last_of("/\\");
        const std::string folder = separator == std::string::npos ? std::string() : network.substr(0, separator + 1);
        for (const NetworkManifest::FileCheck& check : manifest->Check(folder)) {
            if (check.verdict != NetworkManifest::FileCheck::Verdict::kGood) return check.path + " " + check.problem;
        }
    } catch (const std::exception&) {
        // No definition or manifest to read: the engine's reason stands alone.
    }
    return {};
}

}  // namespace

EngineSession::EngineSession(const std::string& network) {
    const auto failure = [&](const std::string& reason) {
        return LookupError("cannot open the network " + network + ": " + reason);
    };
    // Opening a FIFO would wait for a writer: only a regular file is tried.
    std::error_code status;
    if (std::filesystem::exists(network, status) && !std::filesystem::is_regular_file(network, status))
        throw failure("its definition file is not a regular file");
    // A file that is not there or cannot be read is said in the system's
    // words.
    std::FILE* definition = std::fopen(network.c_str(), "rb");
    if (definition == nullptr) throw failure(std::strerror(errno));
    std::fclose(definition);
    try {
        m_engine = std::make_unique<RouteingEngine>(network);
    } catch (const std::exception& e) {
        std::string reason = InPlainWords(e);
        const std::string damaged = DamagedFile(network);
        if (!damaged.empty() && reason.find(damaged) == std::string::npos) reason += " (" + damaged + ")";
        throw failure(reason);
    }
    if (!m_engine->IsOkay()) throw failure("some of its files are missing or damaged");
}

EngineSession::~EngineSession() = default;

}  // namespace tarvo::cli
