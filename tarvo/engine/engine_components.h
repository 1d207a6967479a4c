#pragma once

#include <memory>
#include <string>

#include "tarvo/engine/gazetteer_owner.h"
#include "tarvo/network/built_network.h"
#include "tarvo/network/network_definition.h"
#include "tarvo/network/road_database.h"
#include "tarvo/routetext/text_database.h"
#include "tarvo/routetext/tg_text_gen.h"
#include "tarvo/routetext/token_expander.h"
#include "tarvo/routing/tree_build.h"

namespace tarvo {

/// The components of one opened network. Every pointer is owned and null when
/// absent; they are discarded together, in a fixed order, by Reset and by the
/// destructor. The network's nodes and links are shared, read-only, with the
/// `NetworkLayout` that `RouteQueries` make of them, which may outlive the
/// engine; the engine itself never uses them after Reset.
struct EngineComponents {
    EngineComponents() = default;
    ~EngineComponents() { Reset(); }
    EngineComponents(const EngineComponents&) = delete;
    EngineComponents& operator=(const EngineComponents&) = delete;

    void Reset() {
        definition.reset();
        network.reset();
        treeBuild.reset();
        textDatabase.reset();
        roads.reset();
        textGenerator.reset();
        tokens.reset();
        gazetteer.reset();
        networkPath.clear();
    }

    std::unique_ptr<NetworkDefinition> definition;
    std::shared_ptr<BuiltNetwork> network;
    std::unique_ptr<TreeBuild> treeBuild;
    std::unique_ptr<TextDatabase> textDatabase;  ///< null for a network without link text
    std::unique_ptr<RoadDatabase> roads;
    std::unique_ptr<TGTextGen> textGenerator;
    std::unique_ptr<TokenExpander> tokens;  ///< null for a network without link text
    std::unique_ptr<GazetteerOwner> gazetteer;
    std::string networkPath;  ///< full path of the definition file; empty when closed
};

}  // namespace tarvo
