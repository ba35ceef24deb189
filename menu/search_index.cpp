/*
 * Typed text and names pass through the same folding, so plain substring comparison suffices.
 * Matches drops names lacking a typed word, then sorts the rest into rank lists. Results are
 * positions in folded_, so a caller's parallel list must grow and clear with it.
 */
#include "menu/search_index.h"

#include "menu/menu_entries.h"

#include <QStringList>

#include <array>

namespace menu {

namespace {

// Punctuation also separates words: in "foo-bar", "bar" starts one.
bool StartsAWord(const QString& name, qsizetype at) {
    return at == 0 || !name.at(at - 1).isLetterOrNumber();
}

// Whether word occurs in name at the start of one of its words.
bool FoundAtAWordStart(const QString& name, const QString& word, qsizetype first) {
    // Later occurrences count too: "ed" in "red editor" fails at 1, after "r", but passes at 4.
    for (qsizetype at = first; at >= 0; at = name.indexOf(word, at + 1))
        if (StartsAWord(name, at)) return true;
    return false;
}

} // namespace

QString FoldedForSearch(const QString& text) {
    return FoldedForMatching(text).simplified();
}

void SearchIndex::Add(const QString& name) {
    folded_.push_back(FoldedForSearch(name));
}

std::vector<int> SearchIndex::Matches(const QString& typed) const {
    const QString query = FoldedForSearch(typed);
    const QStringList words = query.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Without this return, blank text would match every name, since no word could clear all.
    if (words.isEmpty()) return {};
    // One list per rank, each in the names' order: joined, they are the ranking.
    std::array<std::vector<int>, 3> ranked;
    // Reused for each name; its values are complete only when all stays true.
    std::vector<qsizetype> found(size_t(words.size()));
    for (int i = 0; i < int(folded_.size()); ++i) {
        const QString& name = folded_[size_t(i)];
        bool all = true;
        for (qsizetype w = 0; w < words.size() && all; ++w) {
            found[size_t(w)] = name.indexOf(words[w]);
            all = found[size_t(w)] >= 0;
        }
        if (!all) continue;
        SearchRank rank = SearchRank::Substring;
        if (name.startsWith(query)) {
            rank = SearchRank::WholeNamePrefix;
        } else {
            bool wordStarts = true;
            for (qsizetype w = 0; w < words.size() && wordStarts; ++w)
                wordStarts = FoundAtAWordStart(name, words[w], found[size_t(w)]);
            if (wordStarts) rank = SearchRank::WordPrefix;
        }
        // The rank's value is the list index, so SearchRank must stay 0 to 2, best first.
        ranked[size_t(rank)].push_back(i);
    }
    std::vector<int> out = std::move(ranked[0]);
    out.insert(out.end(), ranked[1].begin(), ranked[1].end());
    out.insert(out.end(), ranked[2].begin(), ranked[2].end());
    return out;
}

} // namespace menu
