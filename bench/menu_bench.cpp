// Velquin Menu's two costly moments, each beside a bare Qt program doing the least the same
// work needs, in one run:
//
//   Folder/N       a folder of N entries (10,000, 40,000 and 100,000; 30% of them folders)
//                  shown as a submenu: the menu's own path (pointing at the folder's entry
//                  fills its submenu, replacing what the last pointing put there). Up to
//                  10,000 entries the submenu holds the entries themselves; a longer listing
//                  is shown as groups of 1,000 entries.
//   FirstFill/N    the same into a submenu that is still empty: the folder's first pointing.
//                  A refill reuses the entries of the last filling in place. A long folder
//                  that has not changed since it was read is not read again (its listing is
//                  kept, menu/folder_reads.h), so both measure the folder pointed at again.
//   ColdFolder/N   FirstFill/N with nothing kept from an earlier read: the first pointing at
//                  the folder in a new process.
//   ChangedFolder/N  Folder/N with the folder changed before each pointing (a file made and
//                  removed): the folder is read again; the names it shares with the earlier
//                  listing keep their order from it, only new names are collated.
//   OpenGroup/N    pointing at the middle group entry of a grouped folder: its 1,000 entries.
//   BareListing/N  the same folder listed bare: one readdir (type from the directory entry)
//                  and the names sorted as file managers sort them, no menu.
//   BareFolder10k  the 10,000-entry folder by hand: BareListing and one QAction per entry
//                  with its path, icons cached per MIME type, an empty QMenu for every folder.
//   QtMenuOnly10k  what the Qt menu itself costs: 10,000 actions and 3,000 submenus.
//   TopLevel       the top level rebuilt with five modules of 91 items each (running
//                  applications off; TopLevelWithProcesses has them on, from /proc).
//   BareTopLevel   five lists of 91 paths read, each path looked at with lstat, one entry
//                  with an icon per item, an empty QMenu for each folder.
//   TopLevelWithTenDeadItems  the top level with ten dead items more (not part of the goal).
//
// Goals: Folder/10000 within 1.5x of BareFolder10k, ColdFolder/100000 within 1.5x of
// ColdFolder/10000 (each folder's first pointing), Folder/100000 within 1.5x of Folder/10000 and
// close to BareListing/100000, Folder/N (a refill) no slower than FirstFill/N, TopLevel within
// 1.5x of BareTopLevel. ChangedFolder/N shows what a folder that changed costs.

#include "common/prefs_files.h"
#include "menu/folder_reads.h"
#include "menu/menu_entries.h"
#include "menu/velquin.h"
#include "toolbox/desktop/processes.h"
#include "toolbox/files/aliases.h"

#include <QAction>
#include <QApplication>
#include <QCollator>
#include <QFile>
#include <QHash>
#include <QIcon>
#include <QMenu>
#include <QMimeDatabase>

#include "menu_bench_main.h"
#include "setup_check.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

fs::path gRoot;
std::map<int, fs::path> gFolders; // the N-entry folders, N = 10,000, 40,000, 100,000
constexpr int kSizes[] = {10000, 40000, 100000};
std::vector<fs::path> gModuleLists; // plain path lists for the bare top level

const char* const kExtensions[] = {".txt", ".png", ".pdf", ".c", ".md", ".jpg", ".html", ""};

void MakeFixture() {
    std::string tmpl = (fs::temp_directory_path() / "velquin-menu-bench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    gRoot = fs::canonical(tmpl);
    fs::path home = gRoot / "home";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    fs::path favorites = home / ".local/share/velquin/Favorites";
    for (int size : kSizes) {
        fs::path big = favorites / ("big " + std::to_string(size));
        gFolders[size] = big;
        fs::create_directories(big);
        for (int i = 0; i < size; ++i) {
            std::string name = "entry " + std::to_string(i);
            if (i % 10 < 3) {
                fs::create_directory(big / name);
            } else {
                std::ofstream(big / (name + kExtensions[i % 8]));
            }
        }
    }
    // Five modules of 91 items: applications, folders and documents.
    fs::path items = home / "items";
    const char* modules[] = {"Velquin Setting", "Open Document Setting", "Open Folder Setting",
                             "Open Web Setting", "Velquin Menu Setting"};
    for (int m = 0; m < 5; ++m) {
        std::vector<common::ItemData> list;
        fs::path plain = gRoot / ("list" + std::to_string(m));
        std::ofstream paths(plain);
        for (int i = 0; i < 91; ++i) {
            fs::path p = items / std::to_string(m) /
                         (i % 3 == 0   ? "Tool " + std::to_string(i) + ".app"
                          : i % 3 == 1 ? "Folder " + std::to_string(i)
                                       : "doc " + std::to_string(i) + kExtensions[i % 8]);
            if (i % 3 == 2) {
                fs::create_directories(p.parent_path());
                std::ofstream(p.string());
            } else {
                fs::create_directories(p);
            }
            common::ItemData item;
            CheckSetup(toolbox::NewAliasFromPath(p.string(), item.alias), "NewAliasFromPath");
            list.push_back(std::move(item));
            paths << p.string() << '\n';
        }
        CheckSetup(common::WriteItemList(modules[m], list), "WriteItemList");
        gModuleLists.push_back(plain);
    }
}

void WriteKeys(bool runningApps) {
    common::KeyRecord key;
    key.showRunningApps = runningApps ? 1 : 0;
    CheckSetup(common::WriteGeneralPreference(key), "WriteGeneralPreference");
}

// ---- The menu's path --------------------------------------------------------------------------

// The Favorites Items submenu, filled; the entry of the N-entry folder in it.
QAction* BigFolderEntry(int size) {
    WriteKeys(false);
    menu::MainEventHandler(
        {toolbox::kEventClassMenu, menu::kEventMenuPopulate, menu::gStatusMenu, 0, 0});
    QAction* favorites = nullptr;
    for (QAction* a : menu::gStatusMenu->actions())
        if (a->text() == QLatin1String("menu02")) favorites = a;
    if (!favorites) return nullptr;
    emit favorites->menu()->aboutToShow();
    for (QAction* a : favorites->menu()->actions())
        if (a->text() == QStringLiteral("big %1").arg(size)) return a;
    return nullptr;
}

void Folder(benchmark::State& state) {
    QAction* big = BigFolderEntry(int(state.range(0)));
    if (!big) {
        state.SkipWithError("no folder entry");
        return;
    }
    for (auto _ : state) {
        emit big->menu()->aboutToShow();
        benchmark::DoNotOptimize(big->menu()->actions().size());
        QCoreApplication::processEvents(); // as the event loop does between two openings
    }
    state.counters["entries"] = double(big->menu()->actions().size());
}

void FirstFill(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        QAction* big = BigFolderEntry(int(state.range(0))); // a new, empty submenu
        state.ResumeTiming();
        if (!big) {
            state.SkipWithError("no folder entry");
            return;
        }
        emit big->menu()->aboutToShow();
        benchmark::DoNotOptimize(big->menu()->actions().size());
        QCoreApplication::processEvents();
    }
}

// The first pointing at a folder in a new process: a new submenu, nothing kept from an earlier
// read of the folder.
void ColdFolder(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        QAction* big = BigFolderEntry(int(state.range(0)));
        menu::ForgetKeptListings();
        state.ResumeTiming();
        if (!big) {
            state.SkipWithError("no folder entry");
            return;
        }
        emit big->menu()->aboutToShow();
        benchmark::DoNotOptimize(big->menu()->actions().size());
        QCoreApplication::processEvents();
    }
}

void ChangedFolder(benchmark::State& state) {
    QAction* big = BigFolderEntry(int(state.range(0)));
    if (!big) {
        state.SkipWithError("no folder entry");
        return;
    }
    const fs::path touched = gFolders[int(state.range(0))] / "touched";
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream(touched.string()).flush();
        fs::remove(touched);
        state.ResumeTiming();
        emit big->menu()->aboutToShow();
        benchmark::DoNotOptimize(big->menu()->actions().size());
        QCoreApplication::processEvents();
    }
}

void OpenGroup(benchmark::State& state) {
    QAction* big = BigFolderEntry(int(state.range(0)));
    if (!big) {
        state.SkipWithError("no folder entry");
        return;
    }
    emit big->menu()->aboutToShow();
    const QList<QAction*> groups = big->menu()->actions();
    QAction* middle = groups.value(groups.size() / 2);
    if (!middle || !middle->menu()) {
        state.SkipWithError("no group entries");
        return;
    }
    for (auto _ : state) {
        emit middle->menu()->aboutToShow();
        benchmark::DoNotOptimize(middle->menu()->actions().size());
        QCoreApplication::processEvents();
    }
    state.counters["entries"] = double(middle->menu()->actions().size());
}

void TopLevel(benchmark::State& state) {
    WriteKeys(state.range(0) != 0);
    for (auto _ : state) {
        menu::MainEventHandler(
            {toolbox::kEventClassMenu, menu::kEventMenuPopulate, menu::gStatusMenu, 0, 0});
        QCoreApplication::processEvents();
    }
    int total = menu::CountItems(menu::gStatusMenu);
    for (QMenu* m : menu::gNewMenu)
        total += m ? menu::CountItems(m) : 0;
    state.counters["entries"] = double(total);
}

// The top level again with ten of the menu's own 91 items dead (their files deleted): each dead
// item is searched for on every opening, within its own bound. Not part of the goal; it shows
// what dead items cost.
void TopLevelWithTenDeadItems(benchmark::State& state) {
    WriteKeys(false);
    const char* file = "Velquin Menu Setting";
    const common::ItemListRead original = common::ReadItemList(file);
    std::vector<common::ItemData> items = original.items;
    const fs::path graveyard = gRoot / "home/items/dead";
    fs::create_directories(graveyard);
    for (int i = 0; i < 10; ++i) {
        const fs::path p = graveyard / ("gone " + std::to_string(i) + ".txt");
        std::ofstream(p.string()).flush();
        common::ItemData item;
        CheckSetup(toolbox::NewAliasFromPath(p.string(), item.alias), "NewAliasFromPath");
        fs::remove(p);
        items.push_back(std::move(item));
    }
    CheckSetup(common::WriteItemList(file, items), "WriteItemList");
    for (auto _ : state) {
        menu::MainEventHandler(
            {toolbox::kEventClassMenu, menu::kEventMenuPopulate, menu::gStatusMenu, 0, 0});
        QCoreApplication::processEvents();
    }
    state.counters["entries"] = double(menu::CountItems(menu::gStatusMenu));
    CheckSetup(common::WriteItemList(file, original.items), "WriteItemList");
}

// ---- The bare programs ------------------------------------------------------------------------

QIcon IconForName(const QString& name, bool folder) {
    static QMimeDatabase db;
    static QHash<QString, QIcon> cache;
    static QIcon folderIcon = QIcon::fromTheme(QStringLiteral("folder"));
    if (folder) return folderIcon;
    QMimeType mime = db.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    auto it = cache.find(mime.name());
    if (it != cache.end()) return *it;
    QIcon icon = QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName()));
    cache.insert(mime.name(), icon);
    return icon;
}

void ClearMenu(QMenu* menu) {
    menu->clear();
    for (QMenu* sub : menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        delete sub;
}

struct BareEntry {
    QString name;
    bool folder;
};

// One readdir and the names in file-manager order: the least any listing of the folder does.
std::vector<BareEntry> BareListingOf(const fs::path& folder) {
    std::vector<BareEntry> entries;
    DIR* dir = ::opendir(folder.c_str());
    while (dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        entries.push_back({QString::fromUtf8(e->d_name), e->d_type == DT_DIR});
    }
    ::closedir(dir);
    QCollator collator{QLocale(QLocale::English, QLocale::UnitedStates)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(entries.size());
    for (const BareEntry& e : entries)
        keys.push_back(collator.sortKey(e.name));
    std::vector<size_t> order(entries.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return keys[a].compare(keys[b]) < 0; });
    std::vector<BareEntry> sorted;
    sorted.reserve(entries.size());
    for (size_t i : order)
        sorted.push_back(std::move(entries[i]));
    return sorted;
}

void BareListing(benchmark::State& state) {
    const fs::path folder = gFolders[int(state.range(0))];
    size_t count = 0;
    for (auto _ : state) {
        std::vector<BareEntry> entries = BareListingOf(folder);
        count = entries.size();
        benchmark::DoNotOptimize(entries.data());
    }
    state.counters["entries"] = double(count);
}

void BareFolder10k(benchmark::State& state) {
    QMenu menu;
    const fs::path big = gFolders[10000];
    const QString folder = QString::fromStdString(big.string());
    for (auto _ : state) {
        ClearMenu(&menu);
        for (const BareEntry& e : BareListingOf(big)) {
            QString label = e.name;
            label.replace(QLatin1Char('&'), QLatin1String("&&"));
            auto* action = new QAction(IconForName(e.name, e.folder), label, &menu);
            action->setData(folder + QLatin1Char('/') + e.name);
            if (e.folder) action->setMenu(new QMenu(&menu));
            menu.addAction(action);
        }
        benchmark::DoNotOptimize(menu.actions().size());
        QCoreApplication::processEvents();
    }
    state.counters["entries"] = double(menu.actions().size());
}

void QtMenuOnly10k(benchmark::State& state) {
    QMenu menu;
    std::vector<QString> names;
    for (int i = 0; i < 10000; ++i)
        names.push_back(QStringLiteral("entry %1").arg(i));
    for (auto _ : state) {
        ClearMenu(&menu);
        for (int i = 0; i < 10000; ++i) {
            auto* action = new QAction(names[size_t(i)], &menu);
            if (i % 10 < 3) action->setMenu(new QMenu(&menu));
            menu.addAction(action);
        }
        benchmark::DoNotOptimize(menu.actions().size());
        QCoreApplication::processEvents();
    }
    state.counters["entries"] = double(menu.actions().size());
}

void BareTopLevel(benchmark::State& state) {
    QMenu top;
    std::vector<std::unique_ptr<QMenu>> modules;
    for (int i = 0; i < 4; ++i)
        modules.push_back(std::make_unique<QMenu>());
    for (auto _ : state) {
        ClearMenu(&top);
        for (size_t m = 0; m < gModuleLists.size(); ++m) {
            QMenu* target = m < 4 ? modules[m].get() : &top;
            ClearMenu(target);
            QFile file(QString::fromStdString(gModuleLists[m].string()));
            file.open(QIODevice::ReadOnly);
            const QList<QByteArray> lines = file.readAll().split('\n');
            for (const QByteArray& line : lines) {
                if (line.isEmpty()) continue;
                struct stat st {};
                if (::lstat(line.constData(), &st) != 0) continue;
                QString path = QString::fromUtf8(line);
                QString name = path.section(QLatin1Char('/'), -1);
                bool folder = S_ISDIR(st.st_mode);
                bool app = name.endsWith(QLatin1String(".app"));
                if (app) name.chop(4);
                auto* action = new QAction(IconForName(name, folder), name, target);
                action->setData(path);
                if (folder && !app && m == 0) action->setMenu(new QMenu(target));
                target->addAction(action);
            }
            if (m < 4) top.addAction(QStringLiteral("module"))->setMenu(target);
        }
        benchmark::DoNotOptimize(top.actions().size());
        QCoreApplication::processEvents();
    }
}

} // namespace

BENCHMARK(Folder)->Arg(10000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(FirstFill)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(ColdFolder)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(ChangedFolder)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(OpenGroup)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BareListing)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BareFolder10k)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(QtMenuOnly10k)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(TopLevel)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(TopLevel)
    ->Arg(1)
    ->Name("TopLevelWithProcesses")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BareTopLevel)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(TopLevelWithTenDeadItems)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
    return RunMenuBenchmarks(argc, argv, [] {
        MakeFixture();
        return gRoot;
    });
}
