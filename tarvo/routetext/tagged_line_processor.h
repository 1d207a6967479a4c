#pragma once

#include "tarvo/routetext/line_processor.h"

namespace tarvo {

/// The line decoder of text format 0: lines tagged for their own link or the
/// next one, instruction starts, distances and markers.
class TaggedLineProcessor : public LineProcessor {
public:
    std::unique_ptr<LineProcessor> clone() const override;
    bool decode(const TextData& line) override;
};

}  // namespace tarvo
