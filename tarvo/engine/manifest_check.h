#pragma once

#include <cstdint>
#include <string>

#include "tarvo/network/network_definition.h"
#include "tarvo/network/network_manifest.h"

namespace tarvo {

/// The load status that a file's fault in the manifest check stands for:
/// a missing file cannot be opened (-15), a file of another size is short
/// of what the network needs (-6), a file of other content contradicts the
/// rest of the network (-16).
std::int32_t ManifestLoadStatus(NetworkManifest::FileCheck::Verdict verdict);

/// Checks the network's files against its manifest, when it has one, before
/// any of them is read: a file from another build, a truncated or damaged
/// file, or a damaged manifest refuses the network. Files that do not match
/// because the builder's switch to this manifest was cut short by a kill,
/// or is under way, are first moved in from its staging folder, so that
/// the network opens as the build the manifest names.
/// @throws RouteingEngine::xRouteingEngineStr("Could not create
///         BuiltNetwork", detail): the host program's string for the load
///         status, then the file's path and its fault.
void CheckNetworkManifest(const NetworkDefinition& definition, const std::string& definitionPath);

}  // namespace tarvo
