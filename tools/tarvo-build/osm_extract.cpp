#include "tools/tarvo-build/osm_extract.h"

namespace tarvo::build {

std::string TagValue(const Tags& tags, const std::string& key) {
    const auto found = tags.find(key);
    return found == tags.end() ? std::string() : found->second;
}

}  // namespace tarvo::build
