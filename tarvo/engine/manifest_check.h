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

/// Completes a switch to the build the network's manifest names that a
/// kill cut short, or that is under way: the files still in that build's
/// staging folder are moved in, so that the network opens as that build.
/// Nothing happens for a network without a manifest, or one whose manifest
/// cannot be read (CheckNetworkManifest refuses it).
void CompleteNetworkSwitch(const NetworkDefinition& definition, const std::string& definitionPath);

/// Checks the network's files against its manifest, when it has one: a file
/// from another build, a truncated or damaged file, or a damaged manifest
/// refuses the network. Called once every component has opened, so that a
/// failure the open sequence itself meets (a missing link file, a file
/// without a header) is reported as it always was; the manifest adds the
/// refusal of a network that would otherwise open with files that do not
/// belong together. Sizes are compared before content is read.
/// @throws RouteingEngine::xRouteingEngineStr("Could not create
///         BuiltNetwork", detail): the host program's string for the load
///         status, then the file's path and its fault.
void CheckNetworkManifest(const NetworkDefinition& definition);

}  // namespace tarvo
