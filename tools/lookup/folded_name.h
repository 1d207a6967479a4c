#pragma once

#include <string>
#include <vector>

namespace tarvo::cli {

/// A name (Windows-1252) folded as the gazetteer folds names into its search
/// keys, with the engine's own key function: accents taken off, upper case,
/// spaces and punctuation dropped, "St" read as "Saint". Unlike a key it is
/// not cut at twelve characters, so two long names stay apart.
std::string FoldedName(const std::string& name);

/// The folded name from each of its words on: "les Escaldes" gives
/// "LESESCALDES" and "ESCALDES".
std::vector<std::string> FoldedFromEachWord(const std::string& name);

}  // namespace tarvo::cli
