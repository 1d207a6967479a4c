/*
 * Uses a network's manifest in two separate steps: one finishes moving in the files of a build,
 * the other compares the files with the manifest and refuses the network at the first fault. Both
 * do nothing when no manifest is read. The first ignores an unreadable manifest, which the second
 * reports, so a caller needs both.
 */
#include "tarvo/engine/manifest_check.h"

#include <optional>

#include "tarvo/engine/engine_messages.h"
#include "tarvo/engine/routeing_engine.h"
#include "tarvo/network/built_network.h"
#include "tarvo/platform/program_module.h"

namespace tarvo {

namespace {

// Load statuses are negative, so the string number lies above 1000: -15 asks for 1015. When the
// host has no such string, the fault stands alone, without the colon.
[[noreturn]] void Refuse(std::int32_t status, const std::string& fault) {
    std::string detail = HostString(static_cast<unsigned>(1000 - status));
    if (!detail.empty()) detail += ": ";
    throw RouteingEngine::xRouteingEngineStr(kMsgNoBuiltNetwork, detail + fault);
}

}  // namespace

std::int32_t ManifestLoadStatus(NetworkManifest::FileCheck::Verdict verdict) {
    switch (verdict) {
        case NetworkManifest::FileCheck::Verdict::kGood:
            return BuiltNetwork::kLoaded;
        case NetworkManifest::FileCheck::Verdict::kMissing:
            return BuiltNetwork::kCannotOpen;
        case NetworkManifest::FileCheck::Verdict::kWrongSize:
            return BuiltNetwork::kShortRecords;
        case NetworkManifest::FileCheck::Verdict::kWrongContent:
            return BuiltNetwork::kInconsistent;
    }
    // Reached only by a value outside the listed verdicts, which is treated as an inconsistent
    // network.
    return BuiltNetwork::kInconsistent;
}

namespace {

// The separator is kept, so a file name can be appended directly: "nets/a.x" gives "nets/". A bare
// name gives an empty folder.
std::string FolderOf(const std::string& path) {
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

}  // namespace

void CompleteNetworkSwitch(const NetworkDefinition& definition, const std::string& definitionPath) {
    std::optional<NetworkManifest> manifest;
    try {
        manifest = NetworkManifest::Read(definition.FileName(NetworkFileKind::Manifest));
    } catch (const NetworkManifest::xManifestError&) {
        return;
    }
    if (!manifest) return;
    const std::size_t nameStart = definitionPath.find_last_of("/\\");
    const std::string definitionName =
        nameStart == std::string::npos ? definitionPath : definitionPath.substr(nameStart + 1);
    manifest->CompleteSwitch(FolderOf(definition.FileName(NetworkFileKind::Manifest)), definitionName);
}

void CheckNetworkManifest(const NetworkDefinition& definition) {
    const std::string path = definition.FileName(NetworkFileKind::Manifest);
    std::optional<NetworkManifest> manifest;
    try {
        manifest = NetworkManifest::Read(path);
    } catch (const NetworkManifest::xManifestError& error) {
        Refuse(BuiltNetwork::kInconsistent, error.what());
    }
    if (!manifest) return;
    for (const NetworkManifest::FileCheck& check : manifest->Check(FolderOf(path))) {
        if (check.verdict != NetworkManifest::FileCheck::Verdict::kGood)
            Refuse(ManifestLoadStatus(check.verdict), check.path + " " + check.problem);
    }
}

}  // namespace tarvo
