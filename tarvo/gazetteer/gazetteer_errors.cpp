/*
 * Defines the gazetteer's exceptions; the index variant fixes its text, so only the code tells one
 * such failure from another.
 */
#include "tarvo/gazetteer/gazetteer_errors.h"

namespace tarvo {

namespace {
constexpr char kCTreeError[] = "CTree Error";
}

xGazetteer::xGazetteer(const std::string& what, int code) : std::logic_error(what), m_code(code) {}
xGazetteer::~xGazetteer() = default;

xGazetteerCTree::xGazetteerCTree(int code) : xGazetteer(kCTreeError, code) {}
xGazetteerCTree::~xGazetteerCTree() = default;

}  // namespace tarvo
