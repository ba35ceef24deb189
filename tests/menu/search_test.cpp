// Finding an entry by typing in the popped-up menu: the ranking of the names, and the field in
// the real menu (typing, Return with the modifier rules, Escape).

#include "menu_test_support.h"

#include "common/recent_items.h"
#include "menu/menu_entries.h"
#include "menu/search_index.h"
#include "menu/search_menu.h"
#include "support/test_application.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <cstdlib>

namespace menu_test {
namespace {

using toolbox::cmdKey;
using toolbox::optionKey;

// The expected lists fix both the rank and the tie rule. For "text", Text Editor and Textual begin
// with it, Éditeur de texte and My Text have a later word that does, and context menu holds it
// inside a word. Within a rank, the order of Add stays.
TEST(SearchIndexTest, MatchesComeBestFirstWholeNameThenWordStartsThenInsideAWord) {
    // A name's place in this array is also its position in the index, so inserting or moving one
    // changes the tie order the cases expect.
    const char* names[] = {"Text Editor",  "Editor Tools", "Éditeur de texte",
                           "Photo Editor", "My Text",      "Terminal",
                           "Übersicht",    "Calculator",   "Textual",
                           "context menu", "Proﬁle"}; // "ﬁ": one ligature
    menu::SearchIndex index;
    for (const char* name : names)
        index.Add(QString::fromUtf8(name));
    struct Case {
        const char* typed;
        std::vector<const char*> matches;
    };
    // Case and accents don't count on either side, so "uber" and "ÜBERS" both find Übersicht.
    // Every typed word has to match: "text zzz" finds nothing although "text" alone does. Blanks
    // alone match nothing, rather than everything.
    const Case cases[] = {
        {"text", {"Text Editor", "Textual", "Éditeur de texte", "My Text", "context menu"}},
        {"EDIT", {"Editor Tools", "Éditeur de texte", "Text Editor", "Photo Editor"}},
        {"editor text", {"Text Editor"}}, // words in any order
        {"  text   ed ", {"Text Editor", "Éditeur de texte"}},
        {"uber", {"Übersicht"}},
        {"ÜBERS", {"Übersicht"}},
        {"édit", {"Editor Tools", "Éditeur de texte", "Text Editor", "Photo Editor"}},
        {"ator", {"Calculator"}},
        {"profile", {"Proﬁle"}},
        {"text zzz", {}},
        {"xyz", {}},
        {"   ", {}},
    };
    for (const Case& c : cases) {
        QStringList got;
        // Matches gives positions in order of Add, best first, which index names directly.
        for (int position : index.Matches(QString::fromUtf8(c.typed)))
            got << QString::fromUtf8(names[position]);
        QStringList wanted;
        for (const char* name : c.matches)
            wanted << QString::fromUtf8(name);
        EXPECT_EQ(got, wanted) << "typed \"" << c.typed << "\"";
    }
}

// The popped-up menu with curated lists, applications and a recent item.
class SearchFieldTest : public MenuTest {
protected:
    // Lays out one source of each kind for the search: three curated lists, three applications and
    // a recent item. The expected matches depend on these names, so a new file or application here
    // can add to them.
    void SetUp() override {
        MenuTest::SetUp();
        // Points the system-wide data folder at an empty one, so that applications installed on
        // the machine can't turn up among the matches.
        setenv("XDG_DATA_DIRS", (tempHome.root() / "usr/share").string().c_str(), 1);
        makeFolder(tempHome.root() / "usr/share/applications");
        const fs::path docs = makeFolder(tempHome.home() / "Documents");
        makeFolder(docs / "Projects");
        writeModule(common::kVelquinModuleFile, {docs / "Projects", makeFile(docs / "notes.txt")});
        resume = makeFile(docs / "Résumé.pdf");
        writeModule(common::kOpenDocumentModuleFile, {makeFile(docs / "Report 2024.txt"), resume});
        writeModule(common::kMenuModuleFile, {makeFile(docs / "Text notes.md")});
        const fs::path apps = tempHome.dataHome() / "applications";
        app(apps / "editor.desktop", "Text Editor");
        app(apps / "term.desktop", "Terminal");
        app(apps / "viewer.desktop", "Image Viewer");
        // The recent item: "report" finds it after Report 2024.txt, because here the word isn't at
        // the start of the name.
        toolbox::FSSpec old;
        ASSERT_EQ(toolbox::FSSpecFromPath(makeFile(docs / "old report.odt").string(), old),
                  toolbox::noErr);
        ASSERT_EQ(common::SaveRecentFolder(old), toolbox::noErr);
        // Records the path instead of opening a window, so a test can tell an options request from
        // an event sent to the finder.
        menu::SetOptionWindowOpener([this](const toolbox::FSSpec& spec, bool) {
            std::string path;
            EXPECT_EQ(toolbox::PathFromFSSpec(spec, path), toolbox::noErr);
            optionWindows.push_back(path);
        });
    }
    void TearDown() override {
        MenuTest::TearDown();
        unsetenv("XDG_DATA_DIRS");
    }
    // The entry is listed by its Name, not by its file name: editor.desktop shows as Text Editor.
    static void app(const fs::path& file, const std::string& name) {
        velquin::testing::writeFile(file, "[Desktop Entry]\nType=Application\nName=" + name +
                                              "\nExec=true\n");
    }
    // Pops the menu up and waits until it shows, its field holding the keyboard.
    menu::SearchMenu* popUp() {
        menu::PopUpMenu();
        auto* m = static_cast<menu::SearchMenu*>(menu::gPopupMenu);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m));
        // Drops events from earlier openings, so requests() covers just what happens after this
        // popUp.
        finder->clear();
        return m;
    }
    // Keys as the keyboard sends them: to whatever holds the focus in the open menu.
    static void type(const QString& text) {
        QTest::keyClicks(static_cast<QWidget*>(nullptr), text);
    }
    // The cast picks the widget overload of keyClick; a bare nullptr would be ambiguous with the
    // QWindow one.
    static void press(Qt::Key key) { QTest::keyClick(static_cast<QWidget*>(nullptr), key); }
    static QStringList MatchLabels(const menu::SearchMenu* m) {
        QStringList out;
        for (QAction* a : m->ShownMatches())
            out << a->text().replace(QLatin1String("&&"), QLatin1String("&"));
        return out;
    }
    // The visible entries of the menu.
    static QStringList Shown(const QMenu* m) {
        QStringList out;
        const QStringList labels = Labels(m);
        for (int i = 1; i <= menu::CountItems(m); ++i)
            if (menu::ItemAt(m, i)->isVisible()) out << labels[i - 1 + 1];
        return out;
    }
    // One string for each event, its ID and then the path it is about, such as "odoc " followed by
    // the path of the chosen file.
    std::vector<std::string> requests() const {
        std::vector<std::string> out;
        for (const toolbox::AESentEvent& sent : finder->events())
            out.push_back(toolbox::FourCCToString(sent.event.eventID) + " " +
                          DirectObjectPath(sent.event));
        return out;
    }

    fs::path resume;
    std::vector<std::string> optionWindows;
};

TEST_F(SearchFieldTest, TypingListsTheMatchesOfEveryListBestFirst) {
    struct Case {
        const char* typed;
        QStringList matches;
    };
    // With "te", notes.txt comes last although its list is the first, since the letters sit inside
    // "notes". The other three begin with them and keep the list order: Text notes.md is curated,
    // then Terminal precedes Text Editor by name.
    const Case cases[] = {
        // Curated lists first (Velquin, Open Document, the top level's own), then the
        // applications (in the order of their names), then the recent items; within a rank in
        // that order.
        {"te", {"Text notes.md", "Terminal", "Text Editor", "notes.txt"}},
        {"report", {"Report 2024.txt", "old report.odt"}},
        {"RESUME", {"Résumé.pdf"}},
        {"ed te", {"Text Editor"}},
        {"view ima", {"Image Viewer"}},
        {"proj", {"Projects"}},
        {"zzz", {}},
    };
    for (const Case& c : cases) {
        menu::SearchMenu* m = popUp();
        type(QString::fromUtf8(c.typed));
        EXPECT_EQ(m->field()->text(), QString::fromUtf8(c.typed));
        EXPECT_EQ(MatchLabels(m), c.matches) << c.typed;
        // Only the field's results show, no submenus, and a note when nothing matched.
        QStringList shown = c.matches;
        if (shown.isEmpty()) shown << "(search none)";
        EXPECT_EQ(Shown(m), shown) << c.typed;
        m->hide();
    }
}

TEST_F(SearchFieldTest, ReturnChoosesTheFirstMatchWithTheModifierRules) {
    struct Case {
        uint32_t modifiers;
        std::vector<std::string> requests;
        std::vector<std::string> options;
    };
    const std::string r = resume.string();
    const Case cases[] = {
        {0, {"odoc " + r}, {}},
        {optionKey, {"mvis " + r}, {}},
        {cmdKey, {}, {r}},
    };
    for (const Case& c : cases) {
        optionWindows.clear();
        menu::SearchMenu* m = popUp();
        // With its accents ignored, Résumé.pdf is the one name containing "sum", so it is the
        // first match for Return.
        type("sum");
        // The modifiers are held for Return alone: set after the typing and cleared before the
        // next case pops the menu up.
        input->setKeyModifiers(c.modifiers);
        press(Qt::Key_Return);
        input->setKeyModifiers(0);
        EXPECT_EQ(requests(), c.requests) << c.modifiers;
        EXPECT_EQ(optionWindows, c.options) << c.modifiers;
        EXPECT_FALSE(m->isVisible());
    }
    // The plain choice was recorded as a recent item, as from its own submenu.
    EXPECT_EQ(RecentPaths().front(), r);
}

TEST_F(SearchFieldTest, TypingOnAnEntryGoesToTheFieldAndEscapeEmptiesItThenCloses) {
    menu::SearchMenu* m = popUp();
    // Kept to check later that emptying the field brings back the very same entries.
    const QStringList whole = Shown(m);
    ASSERT_TRUE(whole.contains("menu08>")) << whole.join('|').toStdString();
    type("te");
    press(Qt::Key_Down);
    EXPECT_EQ(m->activeAction(), m->ShownMatches().value(0));
    // An entry is active now, yet the letters are appended to the "te" already in the field,
    // giving "term".
    type("rm");
    EXPECT_EQ(m->field()->text(), "term");
    EXPECT_TRUE(m->field()->hasFocus());
    EXPECT_EQ(MatchLabels(m), QStringList{"Terminal"});
    // A match is an entry like the others: choosing it opens its application.
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    ASSERT_EQ(requests().size(), 1u);
    EXPECT_EQ(requests()[0],
              "odoc " + (tempHome.dataHome() / "applications/term.desktop").string());

    m = popUp();
    type("xyz");
    // The first Escape only empties the field and leaves the menu open; the second, with nothing
    // left to empty, closes it.
    press(Qt::Key_Escape);
    EXPECT_TRUE(m->isVisible());
    EXPECT_TRUE(m->field()->text().isEmpty());
    EXPECT_EQ(Shown(m), whole);
    press(Qt::Key_Escape);
    // Lets events run for up to two seconds, so the menu needn't be gone by the time the key press
    // returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m->isVisible(); }, 2000));
    EXPECT_TRUE(requests().empty());
}

TEST_F(SearchFieldTest, NamesAreCollectedOncePerOpeningAndLongResultsSayHowManyMore) {
    menu::SearchMenu* m = popUp();
    // This first key collects the names; the letters that follow search the same collection.
    type("v");
    // Added after the first key press: not found until the menu opens again.
    app(tempHome.dataHome() / "applications/viewer2.desktop", "Video Viewer");
    type("iew");
    EXPECT_EQ(MatchLabels(m), QStringList{"Image Viewer"});
    m->hide();
    m = popUp();
    type("view");
    EXPECT_EQ(MatchLabels(m), (QStringList{"Image Viewer", "Video Viewer"}));
    m->hide();

    std::vector<fs::path> many;
    // Seven files more than the menu shows. Counting from 100 keeps the numbers at three digits,
    // so order by name and by number agree.
    for (int i = 0; i < menu::kMostMatchesShown + 7; ++i)
        many.push_back(makeFile(tempHome.home() / ("Many/file " + std::to_string(100 + i))));
    writeModule(common::kOpenFolderModuleFile, many);
    m = popUp();
    type("file");
    const QStringList matches = MatchLabels(m);
    // Stops the test here on a wrong count, so front() is never called on an empty list.
    ASSERT_EQ(matches.size(), menu::kMostMatchesShown);
    EXPECT_EQ(matches.front(), "file 100");
    // The note is a visible entry after the matches but not a match itself, so it is missing from
    // the count above.
    EXPECT_EQ(Shown(m).back(), "(search more)");
}

} // namespace
} // namespace menu_test
