#include "tools/lookup/folded_name.h"

#include <cstring>
#include <string_view>

#include "tarvo/gazetteer/name_key.h"

namespace tarvo::cli {

namespace {

// The characters that part the words of a name for its key.
constexpr char kSeparators[] = " ,.-/";

bool IsSeparator(char c) { return std::strchr(kSeparators, c) != nullptr && c != '\0'; }

std::string KeyText(const std::string& text) {
    const NameKey key(text);
    std::string_view folded = key.Text();
    folded = folded.substr(0, folded.find_last_not_of(' ') + 1);
    return std::string(folded);
}

/// One word folded: the key of the whole word while it fits (so that word
/// replacements such as "St" apply), else the key of each character.
std::string FoldedWord(const std::string& word) {
    std::string folded = KeyText(word);
    if (folded.size() < NameKey::kLength) return folded;
    folded.clear();
    for (const char c : word) folded += KeyText(std::string(1, c));
    return folded;
}

std::vector<std::string> Words(const std::string& name) {
    std::vector<std::string> words;
    std::size_t position = 0;
    while (position < name.size()) {
        while (position < name.size() && IsSeparator(name[position])) ++position;
        const std::size_t start = position;
        while (position < name.size() && !IsSeparator(name[position])) ++position;
        if (position > start) words.push_back(name.substr(start, position - start));
    }
    return words;
}

}  // namespace

std::string FoldedName(const std::string& name) {
    std::string folded;
    for (const std::string& word : Words(name)) folded += FoldedWord(word);
    return folded;
}

std::vector<std::string> FoldedFromEachWord(const std::string& name) {
    std::vector<std::string> folded;
    for (const std::string& word : Words(name)) {
        const std::string part = FoldedWord(word);
        for (std::string& earlier : folded) earlier += part;
        if (!part.empty()) folded.push_back(part);
    }
    return folded;
}

}  // namespace tarvo::cli
