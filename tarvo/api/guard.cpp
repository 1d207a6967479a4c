/*
 * Passes text through unchanged, or throws on null for Guarded to report.
 */
#include "tarvo/api/guard.h"

#include <stdexcept>

namespace tarvo::detail {

const char* RequireText(const char* text) {
    if (text == nullptr) throw std::logic_error("unexpected NULL pointer");
    return text;
}

}  // namespace tarvo::detail
