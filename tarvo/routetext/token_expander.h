#pragma once

#include <string>

#include "tarvo/routetext/text_filter.h"
#include "tarvo/routetext/token_list.h"

namespace tarvo {

/// Replaces token references and the remaining code bytes of link text by
/// plain characters. Owns the token list of the network.
///
/// @throws std::logic_error from the constructor as TokenList, and
///         "Invalid token ID" from filter and expand for a reference to an
///         undefined token.
class TokenExpander : public TextFilter {
public:
    explicit TokenExpander(const std::string& tokenFileName) : m_tokens(tokenFileName) {}

    /// The expanded text followed by a zero byte.
    TextData filter(const TextData& text) const override;
    /// The plain characters of the text, up to its end code.
    std::string expand(const TextData& text) const;

private:
    TokenList m_tokens;
};

}  // namespace tarvo
