// The Applications submenu beside bare programs doing less of the same work, in one run:
//
//   Applications300/First   the Applications entry's submenu filled as the menu fills it the
//                           first time: a new submenu, nothing read before. Three XDG
//                           application folders (the user's, a Flatpak export, the system's)
//                           merged by desktop file id, 300 entries shown, 30 more left out
//                           (NoDisplay, Hidden, another desktop's, a missing TryExec, shadowed
//                           ids, mimeinfo.cache).
//   Applications300/Again   the same submenu filled again, as each later opening of the menu
//                           does: the entries are reused, the files looked at, none re-read.
//   FolderListing300        the menu's ordinary listing of the same three folders, each as a
//                           plain folder (by file name order, every entry by its Name and Icon).
//   BareApplications300     the same folders by hand: one readdir each, every desktop entry
//                           read once and scanned in place for its Name and Icon (no
//                           translation, no filter: 324 entries), one QAction with a cached
//                           theme icon per entry, sorted by name.
//   BareReaddirMenu300      one readdir of each folder and one QAction per desktop file, its
//                           file name as label: no file read, no icon.
//   Readdir300              the readdir of each folder alone.
//
// Goal: Applications300 within 1.5x of the bare listing.

#include "menu_bench_main.h"

#include "menu/menu_entries.h"
#include "menu/velquin.h"
#include "toolbox/desktop/application_entries.h"
#include "toolbox/files/files.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHash>
#include <QIcon>
#include <QMenu>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>

namespace fs = std::filesystem;

namespace {

fs::path gRoot;
std::vector<fs::path> gFolders; // most important first

void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// As installed applications' entries are: translated into some forty languages (about 4 KiB),
// with an action group after the main one.
std::string Entry(const std::string& name, const std::string& extra = "") {
    static const char* const kLanguages[] = {
        "af", "ar", "be", "bg",    "ca", "cs", "da", "de", "el", "en_GB", "eo", "es", "et",   "eu",
        "fa", "fi", "fr", "ga",    "gl", "he", "hr", "hu", "id", "it",    "ja", "ko", "lt",   "nb",
        "nl", "pl", "pt", "pt_BR", "ro", "ru", "sk", "sl", "sr", "sv",    "tr", "uk", "zh_CN"};
    std::string text = "[Desktop Entry]\nType=Application\nName=" + name +
                       "\nGenericName=Tool\nComment=A " + name + " for the bench\nExec=/usr/bin/" +
                       name + " %U\nIcon=accessories-text-editor\nCategories=Utility;\n" + extra;
    for (const char* language : kLanguages) {
        const std::string l = language;
        text += "Name[" + l + "]=" + name + " (" + l + ")\nGenericName[" + l + "]=Tool (" + l +
                ")\nComment[" + l + "]=A " + name + " for the bench, in " + l + "\nKeywords[" + l +
                "]=tool;bench;" + l + ";\n";
    }
    return text + "\n[Desktop Action new-window]\nName=New Window\nExec=/usr/bin/" + name + "\n";
}

void MakeFixture() {
    std::string tmpl = (fs::temp_directory_path() / "velquin-apps-bench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    gRoot = fs::canonical(tmpl);
    const fs::path home = gRoot / "home";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    const fs::path flatpak = gRoot / "flatpak/exports/share", system = gRoot / "usr/share";
    setenv("XDG_DATA_DIRS", (flatpak.string() + ":" + system.string()).c_str(), 1);
    setenv("XDG_CURRENT_DESKTOP", "XFCE", 1);
    gFolders = {home / ".local/share/applications", flatpak / "applications",
                system / "applications"};
    for (int i = 0; i < 100; ++i) {
        const std::string n = std::to_string(i);
        Write(gFolders[0] / ("user-app-" + n + ".desktop"), Entry("User App " + n));
        Write(gFolders[1] / ("org.example.App" + n + ".desktop"), Entry("Flatpak App " + n));
        Write(gFolders[2] / ("system-app-" + n + ".desktop"), Entry("System App " + n));
    }
    for (int i = 0; i < 6; ++i) {
        const std::string n = std::to_string(i);
        Write(gFolders[2] / ("helper-" + n + ".desktop"), Entry("Helper", "NoDisplay=true\n"));
        Write(gFolders[2] / ("gnome-" + n + ".desktop"), Entry("G", "OnlyShowIn=GNOME;\n"));
        Write(gFolders[2] / ("kde-" + n + ".desktop"), Entry("K", "NotShowIn=XFCE;\n"));
        Write(gFolders[2] / ("gone-" + n + ".desktop"), Entry("T", "TryExec=/nonexistent\n"));
        Write(gFolders[2] / ("user-app-" + n + ".desktop"), Entry("Shadowed"));
    }
    Write(gFolders[2] / "mimeinfo.cache", "[MIME Cache]\ntext/plain=system-app-1.desktop\n");
}

void ClearMenu(QMenu* menu) {
    menu->clear();
    for (QMenu* sub : menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        delete sub;
}

bool FolderSpec(const fs::path& folder, toolbox::FSSpec& spec) {
    return toolbox::FSSpecFromPath(folder.string(), spec) == toolbox::noErr;
}

// range(0): 1 fills a new submenu from nothing read, 0 fills the same submenu again.
void Applications300(benchmark::State& state) {
    const bool first = state.range(0) == 1;
    int16_t v = 0;
    int32_t dir = 0;
    toolbox::FSSpec apps;
    if (toolbox::FindFolder(toolbox::kOnSystemDisk, toolbox::kApplicationsFolderType,
                            toolbox::kDontCreateFolder, v, dir) != toolbox::noErr ||
        toolbox::FSMakeFSSpec(v, dir, "", apps) != toolbox::noErr) {
        state.SkipWithError("no Applications folder on this system");
        return;
    }
    auto submenu = std::make_unique<menu::LevelMenu>(2);
    menu::AddItemsToSubMenu(apps, submenu.get(), false, false);
    for (auto _ : state) {
        if (first) {
            submenu = std::make_unique<menu::LevelMenu>(2);
            toolbox::ForgetApplicationEntries();
        }
        menu::AddItemsToSubMenu(apps, submenu.get(), false, false);
        benchmark::DoNotOptimize(submenu->actions().size());
        QCoreApplication::processEvents();
    }
    state.counters["entries"] = double(submenu->actions().size());
}

void FolderListing300(benchmark::State& state) {
    std::vector<std::unique_ptr<menu::LevelMenu>> menus;
    std::vector<toolbox::FSSpec> specs;
    for (const fs::path& folder : gFolders) {
        toolbox::FSSpec spec;
        if (!FolderSpec(folder, spec)) {
            state.SkipWithError("a folder cannot be named");
            return;
        }
        specs.push_back(spec);
        menus.push_back(std::make_unique<menu::LevelMenu>(2));
    }
    for (auto _ : state) {
        for (size_t i = 0; i < specs.size(); ++i)
            menu::AddItemsToSubMenu(specs[i], menus[i].get(), false, false);
        QCoreApplication::processEvents();
    }
    size_t entries = 0;
    for (const auto& m : menus)
        entries += size_t(m->actions().size());
    state.counters["entries"] = double(entries);
}

// The desktop files of the folders, by one readdir each.
template <typename Found> void ReadFolders(Found&& found) {
    for (const fs::path& folder : gFolders) {
        DIR* d = ::opendir(folder.c_str());
        if (!d) continue;
        while (dirent* e = ::readdir(d)) {
            const std::string_view name = e->d_name;
            if (name.size() > 8 && name.substr(name.size() - 8) == ".desktop") found(folder, name);
        }
        ::closedir(d);
    }
}

void Readdir300(benchmark::State& state) {
    size_t count = 0;
    for (auto _ : state) {
        count = 0;
        ReadFolders([&](const fs::path&, std::string_view) { ++count; });
        benchmark::DoNotOptimize(count);
    }
    state.counters["entries"] = double(count);
}

void BareReaddirMenu300(benchmark::State& state) {
    QMenu menu;
    for (auto _ : state) {
        ClearMenu(&menu);
        ReadFolders([&](const fs::path& folder, std::string_view name) {
            auto* action =
                new QAction(QString::fromUtf8(name.data(), qsizetype(name.size())), &menu);
            action->setData(QString::fromStdString((folder / name).string()));
            menu.addAction(action);
        });
        benchmark::DoNotOptimize(menu.actions().size());
        QCoreApplication::processEvents();
    }
    state.counters["entries"] = double(menu.actions().size());
}

void BareApplications300(benchmark::State& state) {
    QMenu menu;
    QHash<QString, QIcon> icons;
    for (auto _ : state) {
        ClearMenu(&menu);
        QHash<QString, bool> seen;
        struct Found {
            QString name, icon, path;
        };
        std::vector<Found> found;
        for (const fs::path& folder : gFolders) {
            DIR* d = ::opendir(folder.c_str());
            if (!d) continue;
            while (dirent* e = ::readdir(d)) {
                const QString file = QString::fromUtf8(e->d_name);
                if (!file.endsWith(QLatin1String(".desktop")) || seen.contains(file)) continue;
                seen.insert(file, true);
                const QString path = QString::fromStdString(folder.string()) + '/' + file;
                QFile f(path);
                if (!f.open(QIODevice::ReadOnly)) continue;
                Found item{file, QString(), path};
                // Line by line in place, up to the group after the main one.
                const QByteArray bytes = f.readAll();
                for (qsizetype at = 0; at < bytes.size();) {
                    qsizetype end = bytes.indexOf('\n', at);
                    if (end < 0) end = bytes.size();
                    const QByteArrayView line(bytes.constData() + at, end - at);
                    at = end + 1;
                    if (line.startsWith("[") && line != "[Desktop Entry]") break;
                    if (item.name.isEmpty() && line.startsWith("Name="))
                        item.name = QString::fromUtf8(line.sliced(5));
                    if (item.icon.isEmpty() && line.startsWith("Icon="))
                        item.icon = QString::fromUtf8(line.sliced(5));
                }
                found.push_back(std::move(item));
            }
            ::closedir(d);
        }
        std::sort(found.begin(), found.end(),
                  [](const Found& a, const Found& b) { return a.name < b.name; });
        for (const Found& item : found) {
            auto it = icons.find(item.icon);
            if (it == icons.end()) it = icons.insert(item.icon, QIcon::fromTheme(item.icon));
            auto* action = new QAction(*it, item.name, &menu);
            action->setData(item.path);
            menu.addAction(action);
        }
        benchmark::DoNotOptimize(menu.actions().size());
        QCoreApplication::processEvents();
    }
    state.counters["entries"] = double(menu.actions().size());
}

} // namespace

BENCHMARK(Applications300)
    ->ArgName("first")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(FolderListing300)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BareApplications300)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BareReaddirMenu300)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Readdir300)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
    return RunMenuBenchmarks(argc, argv, [] {
        MakeFixture();
        return gRoot;
    });
}
