/*
 * Drives a started menu from a test and turns its menus and saved files into plain values that can
 * be compared. SetUp starts the menu, so it has to run before openStatusMenu, which has the status
 * menu rebuilt; point then fills a submenu and choose triggers one of its entries. Settings and
 * module lists go through the program's own writers. Entries are looked up by their bare text,
 * while Labels adds marks for their state.
 */
#include "menu_test_support.h"

#include "support/test_application.h"

#include "common/prefs_files.h"
#include "menu/menu_entries.h"
#include "toolbox/files/aliases.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace menu_test {

// The application object comes first because Qt widgets such as menus cannot be made without one.
void MenuTest::SetUp() {
    velquin::testing::EnsureTestApplication();
    finder = std::make_unique<velquin::testing::AESendRecorder>();
    menu::awakeFromNib(menu::TrayMode::None, QStringLiteral("no-such-connection"));
}

// The menu shuts down while the recorder still exists. The empty opener drops any callback a test
// had set, so it cannot be called after that test has ended.
void MenuTest::TearDown() {
    menu::ShutDownMenu();
    menu::SetOptionWindowOpener({});
    finder.reset();
}

void MenuTest::writeKeys(uint8_t icons, uint8_t runningApps, uint8_t optionReveals) {
    common::KeyRecord key;
    key.showMenuIcons = icons;
    key.showRunningApps = runningApps;
    key.optionReveals = optionReveals;
    ASSERT_EQ(common::WriteGeneralPreference(key), toolbox::noErr);
}

// Starts from the defaults and then lays the pairs over them, so a later pair for the same index
// wins: {3, 1} followed by {3, 0} leaves 0. Each index has to lie within CustomPref.
void MenuTest::writeBrowse(std::vector<std::pair<std::size_t, uint8_t>> custom, bool recentItems,
                           int16_t recentCount) {
    common::CustomPref pref{};
    common::ExtendPref extend;
    common::SetBrowseDefaults(pref, extend);
    for (auto [index, value] : custom)
        pref[index] = value;
    extend.showRecentItems = recentItems ? 1 : 0;
    extend.recentCount = recentCount;
    ASSERT_EQ(common::SaveCustomPref(pref, extend), toolbox::noErr);
}

void MenuTest::writeMenuExtra(uint8_t byte0) {
    ASSERT_EQ(common::WriteMenuExtraPreferences({byte0, 0, 0, 0}), toolbox::noErr);
}

void MenuTest::writeFavorites(uint8_t byte0) {
    ASSERT_EQ(common::SaveFavPref({byte0, 0, 0, 0}), toolbox::noErr);
}

// An empty path leaves the item as default-constructed, which is what kSeparator relies on. A
// failed ASSERT ends only this method, not the test that called it.
void MenuTest::writeModule(std::string_view fileName, const std::vector<fs::path>& items) {
    std::vector<common::ItemData> list;
    for (const fs::path& p : items) {
        common::ItemData item;
        if (!p.empty()) {
            // A path that does not exist stands for an item whose target has gone: its alias
            // is made while it exists and the target is deleted afterwards.
            bool temporary = !fs::exists(p);
            if (temporary) velquin::testing::writeFile(p, "gone");
            ASSERT_EQ(toolbox::NewAliasFromPath(p.string(), item.alias), toolbox::noErr) << p;
            if (temporary) fs::remove(p);
        }
        list.push_back(std::move(item));
    }
    ASSERT_EQ(common::WriteItemList(fileName, list), toolbox::noErr);
}

QMenu* MenuTest::openStatusMenu() {
    menu::MainEventHandler(
        {toolbox::kEventClassMenu, menu::kEventMenuPopulate, menu::gStatusMenu, 0, 0});
    return menu::gStatusMenu;
}

// Null means either no such entry, which also fails the test, or an entry without a submenu, which
// does not.
QMenu* MenuTest::point(QMenu* menu, const std::string& label) {
    QAction* entry = FindEntry(menu, label);
    EXPECT_NE(entry, nullptr) << "no entry " << label << " in "
                              << Labels(menu).join("|").toStdString();
    if (!entry) return nullptr;
    // As Qt does before the submenu shows, in both kinds of tray.
    if (entry->menu()) emit entry->menu()->aboutToShow();
    return entry->menu();
}

void MenuTest::choose(QMenu* menu, const std::string& label, uint32_t modifiers) {
    QAction* entry = FindEntry(menu, label);
    ASSERT_NE(entry, nullptr) << "no entry " << label;
    // The modifiers are held only around the trigger, so later choices start without them.
    input->setKeyModifiers(modifiers);
    entry->trigger();
    input->setKeyModifiers(0);
}

fs::path MenuTest::makeFolder(const fs::path& p) {
    fs::create_directories(p);
    return p;
}

fs::path MenuTest::makeFile(const fs::path& p, const std::string& content) {
    return velquin::testing::writeFile(p, content);
}

QStringList Labels(const QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) {
        if (const menu::MenuEntry* e = menu::EntryOf(a); e && e->marker) continue;
        if (a->isSeparator()) {
            out << QStringLiteral("-");
            continue;
        }
        // The marks nest in this order: a disabled, checked entry Tools with a submenu becomes
        // "Tools>", then "(Tools>)", then "*(Tools>)".
        QString text = a->text();
        text.replace(QLatin1String("&&"), QLatin1String("&"));
        if (a->menu()) text += QLatin1Char('>');
        if (!a->isEnabled()) text = QLatin1Char('(') + text + QLatin1Char(')');
        if (a->isChecked()) text = QLatin1Char('*') + text;
        out << text;
    }
    return out;
}

// Compares the text without the marks of Labels, so "Tools" finds the entry listed as "(Tools>)".
// The first match wins.
QAction* FindEntry(const QMenu* menu, const std::string& label) {
    for (QAction* a : menu->actions()) {
        QString text = a->text();
        text.replace(QLatin1String("&&"), QLatin1String("&"));
        if (!a->isSeparator() && text.toStdString() == label) return a;
    }
    return nullptr;
}

// Asking for typeFSS lets the tests read a direct object sent as an alias the same way as one sent
// as a file spec. A failure at any step gives an empty string.
std::string DirectObjectPath(const toolbox::AppleEvent& event) {
    toolbox::AEDesc desc;
    if (toolbox::AEGetParamDesc(event, toolbox::keyDirectObject, toolbox::typeFSS, desc) !=
        toolbox::noErr)
        return {};
    toolbox::FSSpec spec;
    if (toolbox::FSSpecFromAEDesc(desc, spec) != toolbox::noErr) return {};
    std::string path;
    if (toolbox::PathFromFSSpec(spec, path) != toolbox::noErr) return {};
    return path;
}

std::vector<std::string> RecentPaths() {
    std::vector<std::string> out;
    // An alias that does not resolve becomes "?", so the other paths keep their positions.
    for (toolbox::AliasHandle& record : common::ReadRecentRecords(100).records) {
        std::string path;
        bool changed = false;
        if (toolbox::ResolveAliasToPath(record, path, changed) == toolbox::noErr)
            out.push_back(path);
        else
            out.push_back("?");
    }
    return out;
}

} // namespace menu_test
