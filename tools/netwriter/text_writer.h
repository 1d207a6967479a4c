#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/netwriter/network_description.h"

namespace tarvo::netwriter {

/// The direction text of one link: raw link text bytes (characters, line
/// feeds and code bytes; the end code is added when writing) and the link's
/// two selectors, 0 to 7 or 8 for none.
struct LinkText {
    std::string raw;
    std::uint8_t selectorA = 8;
    std::uint8_t selectorB = 8;
};

/// The route text files of a network: link texts keyed by the position of
/// their link in NetworkDescription::links, and the token phrases by number.
struct TextDescription {
    std::map<std::size_t, LinkText> linkTexts;
    std::map<std::uint16_t, std::string> tokens;
    bool scrambleTokens = false;
};

/// The link number each entry of network.links gets in the link file.
std::vector<std::uint32_t> LinkNumbers(const NetworkDescription& network);

/// The bytes of the link text file and of its index file. Every link without
/// text (banned-turn records and record 0 included) points at one empty text,
/// a lone end code at offset 0.
/// @throws std::invalid_argument for a text keyed by no link, a selector
///         above 8, or texts beyond the 24-bit offsets.
std::string LinkTextFileBytes(const NetworkDescription& network, const TextDescription& texts);
std::string LinkTextIndexBytes(const NetworkDescription& network, const TextDescription& texts);

/// The bytes of a token file: one "number,phrase" line per token with a line
/// feed, token 0 first and written "000" so that a plain file announces
/// itself; scrambled with the engine's token key when asked.
/// @throws std::invalid_argument when tokens are given without token 0, a
///         number is 1024 or more, or a phrase holds a line feed.
std::string TokenFileBytes(const std::map<std::uint16_t, std::string>& tokens, bool scrambled);

/// Writes the link text (TXT), link text index (TDX) and token (TOK) files
/// beside the definition file.
/// @throws as above, and std::runtime_error when a file cannot be written.
void WriteTextFiles(const NetworkDescription& network, const TextDescription& texts,
                    const std::filesystem::path& definitionPath);

}  // namespace tarvo::netwriter
