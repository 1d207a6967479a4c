#pragma once

#include <stdexcept>
#include <string>

#include "tarvo/platform/tarvo_export.h"

namespace tarvo {

/// A gazetteer failure with the code of the layer that reported it.
class TARVO_API xGazetteer : public std::logic_error {
public:
    xGazetteer(const std::string& what, int code);
    ~xGazetteer() override;
    int Code() const { return m_code; }

private:
    int m_code;
};

/// An error that the keyed index manager reported during a lookup; the text
/// is "CTree Error" and the code is the manager's.
class TARVO_API xGazetteerCTree : public xGazetteer {
public:
    explicit xGazetteerCTree(int code);
    ~xGazetteerCTree() override;
};

}  // namespace tarvo
