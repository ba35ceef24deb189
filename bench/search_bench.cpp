// The popped-up menu's search field, per key press, beside a bare filter in one run:
//
//   SearchKeyPress  the index's matches for each text typed on the way to a few searches
//                   ("t", "te", "tex", …), best first, over the names of five curated lists of
//                   91 items, 300 applications and 20 recent items (775 names): folded words
//                   found in any order, ranked, as the field does at each key press.
//   BareSubstring   the same texts and names through the least a filter does: each name
//                   tested with QString::contains, case-insensitive, one list of hits.
//   BuildIndex      folding the 775 names once (the field does it once per opening).
//   MenuKeyPress    the real popped-up menu with those 775 names as files, applications and
//                   recent items: each text set in its field, the shown matches updated.
//                   The names are collected before timing (the first key press does that).
//   FirstKeyPress   the first key press of an opening: the names collected (the lists'
//                   entries, the Applications folder read, the recent items resolved).
//
// Goal: SearchKeyPress within 1.5x of BareSubstring, per key press.

#include "common/prefs_files.h"
#include "common/recent_items.h"
#include "menu/search_index.h"
#include "menu/search_menu.h"
#include "menu/velquin.h"
#include "toolbox/files/aliases.h"

#include "menu_bench_main.h"
#include "setup_check.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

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

fs::path gRoot;

// A home with the names of Names(): five lists of 91 files, 300 applications, 20 recent items.
void MakeFixture() {
    std::string tmpl = (fs::temp_directory_path() / "velquin-search-bench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    gRoot = fs::canonical(tmpl);
    const fs::path home = gRoot / "home";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    setenv("XDG_DATA_DIRS", (gRoot / "usr/share").c_str(), 1);
    fs::create_directories(gRoot / "usr/share/applications");
    const QStringList names = Names();
    auto file = [&](int i) {
        const fs::path p = home / "items" / std::to_string(i) / names[i].toStdString();
        fs::create_directories(p.parent_path());
        std::ofstream(p.string()) << "x";
        return p;
    };
    const char* modules[] = {"Velquin Setting", "Open Document Setting", "Open Folder Setting",
                             "Open Web Setting", "Velquin Menu Setting"};
    for (int m = 0; m < 5; ++m) {
        std::vector<common::ItemData> list;
        for (int i = m * 91; i < (m + 1) * 91; ++i) {
            common::ItemData item;
            CheckSetup(toolbox::NewAliasFromPath(file(i).string(), item.alias), "NewAliasFromPath");
            list.push_back(std::move(item));
        }
        CheckSetup(common::WriteItemList(modules[m], list), "WriteItemList");
    }
    const fs::path apps = home / ".local/share/applications";
    fs::create_directories(apps);
    for (int i = 455; i < 755; ++i)
        std::ofstream((apps / ("app" + std::to_string(i) + ".desktop")).string())
            << "[Desktop Entry]\nType=Application\nName=" << names[i].toStdString()
            << "\nExec=true\n";
    common::ExtendPref extend;
    common::CustomPref custom{};
    common::SetBrowseDefaults(custom, extend);
    extend.recentCount = 20;
    CheckSetup(common::SaveCustomPref(custom, extend), "SaveCustomPref");
    for (int i = 755; i < 775; ++i) {
        toolbox::FSSpec spec;
        CheckSetup(toolbox::FSSpecFromPath(file(i).string(), spec), "FSSpecFromPath");
        CheckSetup(common::SaveRecentFolder(spec), "SaveRecentFolder");
    }
}

menu::SearchMenu* OpenedMenu() {
    menu::PopUpMenu();
    QApplication::processEvents();
    return static_cast<menu::SearchMenu*>(menu::gPopupMenu);
}

void MenuKeyPress(benchmark::State& state) {
    menu::SearchMenu* m = OpenedMenu();
    m->field()->setText(QStringLiteral("a"));
    const QStringList typed = KeyPresses();
    for (auto _ : state)
        for (const QString& text : typed)
            m->field()->setText(text);
    state.SetItemsProcessed(state.iterations() * typed.size());
    state.counters["names"] = double(m->CollectedNames());
    m->hide();
}

void FirstKeyPress(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        menu::SearchMenu* m = OpenedMenu();
        state.ResumeTiming();
        m->field()->setText(QStringLiteral("t"));
        state.PauseTiming();
        state.counters["names"] = double(m->CollectedNames());
        m->hide();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(SearchKeyPress)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BareSubstring)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BuildIndex)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(MenuKeyPress)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(FirstKeyPress)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
    return RunMenuBenchmarks(argc, argv, [] {
        MakeFixture();
        return gRoot;
    });
}
