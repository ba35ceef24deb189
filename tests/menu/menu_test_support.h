#pragma once
// Helpers for the tests of Velquin Menu: a started menu in a temporary home, settings and
// module files written the editor's way, and the menus read back as lists of labels.

#include "support/fake_desktop_services.h"
#include "support/temp_home.h"

#include "menu/velquin.h"

#include <QStringList>

#include <ostream>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace menu_test {

namespace fs = std::filesystem;

// A separator in a module list.
inline const fs::path kSeparator{};

// Fake file and desktop services (an empty process table: only the Finder stand-in and this
// program are running), the test's input and a recorder of what goes to the Finder.
class MenuTest : public velquin::testing::FakeServicesTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Settings files.
    void writeKeys(uint8_t icons, uint8_t runningApps, uint8_t optionReveals);
    // gCustomPref[index] = value for each pair, the rest at their defaults.
    void writeBrowse(std::vector<std::pair<std::size_t, uint8_t>> custom, bool recentItems = true,
                     int16_t recentCount = 10);
    void writeMenuExtra(uint8_t byte0);
    void writeFavorites(uint8_t byte0);
    void writeModule(std::string_view fileName, const std::vector<fs::path>& items);

    // Menus: the status menu rebuilt as on opening; the entry's submenu filled as on pointing.
    QMenu* openStatusMenu();
    QMenu* point(QMenu* menu, const std::string& label);
    // Chooses the entry with the modifiers held.
    void choose(QMenu* menu, const std::string& label, uint32_t modifiers = 0);

    fs::path makeFolder(const fs::path& p);
    fs::path makeFile(const fs::path& p, const std::string& content = "x");
    fs::path favorites() const { return tempHome.dataHome() / "velquin/Favorites"; }
    fs::path desktop() const { return tempHome.home() / "Desktop"; }

    velquin::testing::TestInputSource* input = &fakeDesktop.input();
    std::unique_ptr<velquin::testing::AESendRecorder> finder;
};

// One label per item: the text (without the names' NUL), ">" appended for an entry with a
// submenu, "-" for a separator, "(text)" for a disabled entry, "*text" for a checked one.
QStringList Labels(const QMenu* menu);
QAction* FindEntry(const QMenu* menu, const std::string& label);
// The path of the direct object of a sent Apple event.
std::string DirectObjectPath(const toolbox::AppleEvent& event);
// The paths the Recent Items file resolves to, newest first.
std::vector<std::string> RecentPaths();

} // namespace menu_test

// Readable failure messages for labels.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
