#pragma once
// The names the popped-up menu's search field looks through, folded once when they are
// collected, so that each key press only compares text already in memory.
//
// A name matches the typed text when every word of it (split at white space) is found in the
// name, in any order, case- and accent-insensitively (both sides decomposed, their combining
// marks dropped, case-folded). Matches come best first:
//   1. the whole typed text starts the name ("text ed" for "Text Editor");
//   2. every typed word starts a word of the name ("ed te" for "Text Editor");
//   3. the rest (a word found inside a word: "dit" for "Text Editor");
// and within a rank in the order the names were added.

#include <QString>

#include <vector>

namespace menu {

enum class SearchRank { WholeNamePrefix = 0, WordPrefix = 1, Substring = 2 };

class SearchIndex {
public:
    // Adds a name; its position among the names added is what Matches returns for it.
    void Add(const QString& name);
    int size() const { return int(folded_.size()); }
    void Clear() { folded_.clear(); }

    // The positions of the names matching typed, best first; none for text without words.
    std::vector<int> Matches(const QString& typed) const;

private:
    std::vector<QString> folded_; // folded, white space runs made one space
};

// Text folded for searching: FoldedForMatching with its white space runs made one space and
// none at the ends.
QString FoldedForSearch(const QString& text);

} // namespace menu
