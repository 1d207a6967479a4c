#pragma once

#include <stdexcept>
#include <string>

#include "tarvo/platform/tarvo_export.h"

namespace tarvo {

/// An out-of-range error that carries the offending value.
template <class T>
class TARVO_API xoutofrange : public std::out_of_range {
public:
    xoutofrange(const std::string& text, T value) : std::out_of_range(text), m_value(value) {}
    T Value() const { return m_value; }

private:
    T m_value;
};

}  // namespace tarvo
