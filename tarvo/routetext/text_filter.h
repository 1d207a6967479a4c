#pragma once

#include "tarvo/routetext/text_data.h"

namespace tarvo {

/// Turns text as the generators write it into text as the reader sees it.
class TextFilter {
public:
    virtual ~TextFilter() = default;
    virtual TextData filter(const TextData& text) const = 0;
};

}  // namespace tarvo
