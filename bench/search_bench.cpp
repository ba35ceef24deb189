// The popped-up menu's search field, per key press, beside a bare filter in one run:
//
//   SearchKeyPress  the index's matches for each text typed on the way to a few searches
//                   ("t", "te", "tex", …), best first, over the names of five curated lists of
//                   91 items, 300 applications and 20 recent items (775 names): folded words
//                   found in any order, ranked, as the field does at each key press.
//   BareSubstring   the same texts and names through the least a filter does: each name
//                   tested with QString::contains, case-insensitive, one list of hits.
//   BuildIndex      folding the 775 names once (the field does it once per opening).
//
// Goal: SearchKeyPress within 1.5x of BareSubstring, per key press.

#include "menu/search_index.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace {

// Names as users have them: words of several languages, accents, numbers, file suffixes.
QStringList Names() {
    const QStringList words = {
        QStringLiteral("Rapport"),  QStringLiteral("annuel"),    QStringLiteral("Photo"),
        QStringLiteral("Editor"),   QStringLiteral("Übersicht"), QStringLiteral("Résumé"),
        QStringLiteral("Terminal"), QStringLiteral("Text"),      QStringLiteral("Projekt"),
        QStringLiteral("Budget"),   QStringLiteral("Notes"),     QStringLiteral("Café"),
        QStringLiteral("Manager"),  QStringLiteral("Viewer"),    QStringLiteral("Système"),
        QStringLiteral("Calendar"), QStringLiteral("Musique"),   QStringLiteral("Straße"),
        QStringLiteral("Archive"),  QStringLiteral("Server"),    QStringLiteral("Client"),
        QStringLiteral("Invoice"),  QStringLiteral("Brouillon"), QStringLiteral("Tabelle"),
    };
    const QStringList suffixes = {QStringLiteral(".pdf"), QStringLiteral(".txt"),
                                  QStringLiteral(".odt"), QString(), QString()};
    std::uint32_t seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % std::uint32_t(n));
    };
    QStringList names;
    auto add = [&](int count, int most, bool files) {
        for (int i = 0; i < count; ++i) {
            QStringList parts;
            for (int w = 0, n = 1 + next(most); w < n; ++w)
                parts << words[next(int(words.size()))];
            if (files && next(3) == 0) parts << QString::number(2000 + next(30));
            names << parts.join(QLatin1Char(' ')) +
                         (files ? suffixes[next(int(suffixes.size()))] : QString());
        }
    };
    add(5 * 91, 4, true); // the curated lists
    add(300, 3, false);   // applications
    add(20, 4, true);     // recent items
    return names;
}

// Every text typed on the way to each search, one per key press.
QStringList KeyPresses() {
    QStringList typed;
    for (const QString& search :
         {QStringLiteral("text edit"), QStringLiteral("resume"), QStringLiteral("cafe notes"),
          QStringLiteral("übers"), QStringLiteral("invoice 2010")})
        for (qsizetype n = 1; n <= search.size(); ++n)
            typed << search.left(n);
    return typed;
}

void SearchKeyPress(benchmark::State& state) {
    const QStringList names = Names();
    menu::SearchIndex index;
    for (const QString& name : names)
        index.Add(name);
    const QStringList typed = KeyPresses();
    std::size_t hits = 0;
    for (auto _ : state)
        for (const QString& text : typed) {
            std::vector<int> matches = index.Matches(text);
            hits += matches.size();
            benchmark::DoNotOptimize(matches.data());
        }
    state.SetItemsProcessed(state.iterations() * typed.size());
    state.counters["key presses"] = double(typed.size());
    state.counters["names"] = double(names.size());
    benchmark::DoNotOptimize(hits);
}

void BareSubstring(benchmark::State& state) {
    const QStringList names = Names();
    const QStringList typed = KeyPresses();
    std::size_t hits = 0;
    for (auto _ : state)
        for (const QString& text : typed) {
            std::vector<int> matches;
            for (int i = 0; i < int(names.size()); ++i)
                if (names[i].contains(text, Qt::CaseInsensitive)) matches.push_back(i);
            hits += matches.size();
            benchmark::DoNotOptimize(matches.data());
        }
    state.SetItemsProcessed(state.iterations() * typed.size());
    state.counters["key presses"] = double(typed.size());
    benchmark::DoNotOptimize(hits);
}

void BuildIndex(benchmark::State& state) {
    const QStringList names = Names();
    for (auto _ : state) {
        menu::SearchIndex index;
        for (const QString& name : names)
            index.Add(name);
        benchmark::DoNotOptimize(index.size());
    }
}

} // namespace

BENCHMARK(SearchKeyPress)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BareSubstring)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BuildIndex)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

BENCHMARK_MAIN();
