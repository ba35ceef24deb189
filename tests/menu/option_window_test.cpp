// The item options window on real files in a temporary home: what it shows, the changes that
// take effect at once, the action and the type and creator on OK, and dismissing it.

#include "menu_test_support.h"

#include "menu/menu_entries.h"
#include "menu/option_window.h"
#include "toolbox/desktop/controls.h"
#include "toolbox/files/appledouble.h"
#include "toolbox/files/files.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <glib.h>
#include <unistd.h>

namespace menu_test {
namespace {

using toolbox::FourCC;
using toolbox::OSType;

// Adds the window's controls, reached by their IDs, to the menu fixture. A test normally calls
// show, works the controls with click and type, confirms with pressOK, and then compares the files
// with what sent reports. The helpers read gOptionWindow afresh at each call, so show has to come
// before them.
class OptionWindowTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // Delivered to the Finder stand-in, whose launcher records what it would start.
        finder = std::make_unique<velquin::testing::AESendRecorder>(true);
        // Both prompts are answered in code, so no dialog waits for a user. The first notes the
        // name it was asked about and answers with deleteForGood; the second collects the
        // messages.
        menu::SetOptionWindowPrompts(
            {[this](const QString& name) {
                 asked.push_back(name);
                 return deleteForGood;
             },
             [this](const QString& message) { reports.push_back(message); }});
        doc = makeFile(tempHome.home() / "doc.txt");
    }
    void TearDown() override {
        // The prompts hold a pointer to this fixture, so they are cleared before it is destroyed.
        menu::SetOptionWindowPrompts({});
        MenuTest::TearDown();
    }

    // The ASSERTs end only this helper, so a test goes on after a failed show.
    void show(const fs::path& item, bool icons = true) {
        toolbox::FSSpec spec;
        ASSERT_EQ(toolbox::FSSpecFromPath(item.string(), spec), toolbox::noErr) << item;
        menu::ShowOptionWindow(spec, icons);
        ASSERT_NE(menu::gOptionWindow, nullptr);
    }
    QWidget* control(int32_t id) const {
        return toolbox::GetControlByID(menu::gOptionWindow, {toolbox::FourCC("ZQKJ"), id});
    }
    // The cast gives null for a control of another kind, so the id has to name a box or a radio
    // button here, and a line edit in field().
    QAbstractButton* button(int32_t id) const {
        return qobject_cast<QAbstractButton*>(control(id));
    }
    QLineEdit* field(int32_t id) const { return qobject_cast<QLineEdit*>(control(id)); }
    // Found by its command rather than its text, so the language of the window does not matter.
    QPushButton* okButton() const {
        for (auto* b : menu::gOptionWindow->findChildren<QPushButton*>())
            if (toolbox::GetControlCommandID(b) == toolbox::kHICommandOK) return b;
        return nullptr;
    }
    // On the box or the round, as a user clicks (the rest of a wide row is no target).
    void click(int32_t id) {
        // Six pixels in from the left edge and halfway down: a row 20 pixels high is clicked at
        // (6, 10).
        QTest::mouseClick(button(id), Qt::LeftButton, {}, QPoint(6, button(id)->height() / 2));
    }
    // Selecting all and pressing Backspace empties the field first, so an empty text still counts
    // as an edit by the user. That is how the table below tells an emptied field from one left
    // alone.
    void type(int32_t id, const QString& text) {
        field(id)->selectAll();
        QTest::keyClick(field(id), Qt::Key_Backspace);
        // Each character is sent as the text of a key event with no particular key, so characters
        // such as é or the euro sign can be typed without a keyboard layout that has them.
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, field(id), Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
    }
    // Return, as a user confirms the window.
    void pressOK() { QTest::keyClick(menu::gOptionWindow, Qt::Key_Return); }

    // What the Finder was sent: "class/id path", with " usin path" for an application.
    std::vector<std::string> sent() const {
        std::vector<std::string> out;
        for (const toolbox::AESentEvent& e : finder->events()) {
            std::string line = toolbox::FourCCToString(e.event.eventClass) + "/" +
                               toolbox::FourCCToString(e.event.eventID) + " " +
                               DirectObjectPath(e.event);
            toolbox::AEDesc app;
            // An event without this parameter is normal, so its absence only leaves out the "usin"
            // part. Once it is there, failing to turn it into a path is an error.
            if (toolbox::AEGetParamDesc(e.event, toolbox::keyAEUsing, toolbox::typeFSS, app) ==
                toolbox::noErr) {
                toolbox::FSSpec spec;
                std::string path;
                EXPECT_EQ(toolbox::FSSpecFromAEDesc(app, spec), toolbox::noErr);
                EXPECT_EQ(toolbox::PathFromFSSpec(spec, path), toolbox::noErr);
                line += " usin " + path;
            }
            out.push_back(line);
        }
        return out;
    }
    // Reads the codes back from the file and not from the window, so a test sees what was really
    // stored. A file that has no codes gives a pair of zeros.
    std::pair<OSType, OSType> codes(const fs::path& item) {
        toolbox::FSSpec spec;
        toolbox::FInfo info;
        EXPECT_EQ(toolbox::FSSpecFromPath(item.string(), spec), toolbox::noErr);
        EXPECT_EQ(toolbox::FSpGetFInfo(spec, info), toolbox::noErr);
        return {info.fdType, info.fdCreator};
    }
    void setCodes(const fs::path& item, OSType type, OSType creator) {
        toolbox::FSSpec spec;
        ASSERT_EQ(toolbox::FSSpecFromPath(item.string(), spec), toolbox::noErr);
        // The info is built fresh and not read from the item first, so its other fields go out at
        // their defaults.
        toolbox::FInfo info;
        info.fdType = type;
        info.fdCreator = creator;
        ASSERT_EQ(toolbox::FSpSetFInfo(spec, info), toolbox::noErr);
    }
    // The sidecar of doc.txt is ._doc.txt in the same folder. symlink_status does not follow
    // links, so a sidecar that is itself a dangling link would still count.
    static bool hasSidecar(const fs::path& item) {
        return fs::exists(
            fs::symlink_status(item.parent_path() / ("._" + item.filename().string())));
    }
    // A missing .hidden and an empty one both give "", so the tests do not depend on which of them
    // is left after the last name is taken out.
    static std::string hiddenList(const fs::path& folder) {
        return fs::exists(folder / ".hidden") ? velquin::testing::readFile(folder / ".hidden") : "";
    }
    // GIO's Trash for the home volume. GLib reads XDG_DATA_HOME once per process: a case
    // that trashes runs only in a process of its own (as ctest runs each case).
    static fs::path trash() { return fs::path(g_get_user_data_dir()) / "Trash"; }
    // False when GLib settled on an earlier test's folder; trash() would then point outside this
    // test's home, so the tests that trash something skip themselves.
    bool trashIsThisTests() const { return fs::path(g_get_user_data_dir()) == tempHome.dataHome(); }

    fs::path doc;
    // False unless a test changes it, so a question about deleting for good is declined.
    bool deleteForGood = false;
    std::vector<QString> asked;
    std::vector<QString> reports;
};

// The rows share one file, and each starts by putting its codes into a known state. They cover
// what is shown, what typing does to the stored bytes, and whether OK writes at all.
TEST_F(OptionWindowTest, TypeAndCreatorShowTheirBytesAndOnlyEditedFieldsAreWritten) {
    const OSType none = 0;
    struct Case {
        const char* what;
        bool sidecar;
        OSType type, creator;
        // Null and "" differ: null leaves the field untouched, while "" empties it, which is an
        // edit.
        const char* typed; // null: the field is left alone
        const char* creatorTyped;
        QString shownType, shownCreator;
        OSType wantType, wantCreator;
        // Whether OK should store codes and tell the Finder. It is false when the fields were left
        // alone and also when the typed text equals what was stored.
        bool written;
    };
    // Codes are four bytes, filled up with blanks (0x20) when the text is shorter. So "abc" is
    // stored as "abc ", and é, which is the single byte 0xE9, followed by zz is stored as
    // 0xE97A7A20. The euro sign does not fit in one byte, so typing it between T and XT leaves
    // "TXT", stored as "TXT ".
    const Case cases[] = {
        {"untouched fields of a plain file change nothing", false, none, none, nullptr, nullptr, "",
         "", none, none, false},
        {"a short type is blank-padded, the creator stays zero", false, none, none, "abc", nullptr,
         "", "", FourCC("abc "), none, true},
        {"an emptied creator stores four blanks", true, FourCC("TEXT"), FourCC("ttxt"), nullptr, "",
         "TEXT", "ttxt", FourCC("TEXT"), FourCC("    "), true},
        {"typing the same type again writes nothing", true, FourCC("TEXT"), FourCC("ttxt"), "TEXT",
         nullptr, "TEXT", "ttxt", FourCC("TEXT"), FourCC("ttxt"), false},
        {"a byte above 127 is one character", true, 0xE9414243, none, nullptr, "\xC3\xA9zz",
         QString::fromUtf8("\xC3\xA9"
                           "ABC"),
         "", 0xE9414243, 0xE97A7A20, true},
        {"a character of more than one byte cannot be typed", true, FourCC("TEXT"), none,
         "T\xE2\x82\xACXT", nullptr, "TEXT", "", FourCC("TXT "), none, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without its sidecar the file is back to zero codes, so nothing carries over from the row
        // before.
        fs::remove(tempHome.home() / "._doc.txt");
        if (c.sidecar) setCodes(doc, c.type, c.creator);
        // Cleared after the codes are set, so sent() sees only what the window causes.
        finder->clear();
        show(doc);
        EXPECT_TRUE(field(menu::kTypeField)->isEnabled());
        EXPECT_EQ(field(menu::kTypeField)->text(), c.shownType);
        EXPECT_EQ(field(menu::kCreatorField)->text(), c.shownCreator);
        if (c.typed) type(menu::kTypeField, QString::fromUtf8(c.typed));
        if (c.creatorTyped) type(menu::kCreatorField, QString::fromUtf8(c.creatorTyped));
        pressOK();
        EXPECT_FALSE(menu::gOptionWindow->isVisible());
        // A sidecar is there either because the row made one beforehand or because OK wrote one; a
        // plain file with untouched fields must not gain one.
        EXPECT_EQ(hasSidecar(doc), c.sidecar || c.written);
        EXPECT_EQ(codes(doc), std::make_pair(c.wantType, c.wantCreator));
        EXPECT_EQ(sent(), c.written ? std::vector<std::string>{"fndr/fupd " + doc.string()}
                                    : std::vector<std::string>{});
    }
}

TEST_F(OptionWindowTest, AFolderHasNoCodesOrLockButItsInvisibilityWorks) {
    const fs::path folder = makeFolder(tempHome.home() / "Folder");
    show(folder);
    for (int32_t id : {menu::kTypeField, menu::kCreatorField, menu::kTypeLabel, menu::kCreatorLabel,
                       menu::kLockedBox})
        EXPECT_FALSE(control(id)->isEnabled()) << id;
    // A folder shows four blanks in each field, unlike a file with zero codes, whose fields are
    // empty.
    EXPECT_EQ(field(menu::kTypeField)->text(), "    ");
    EXPECT_EQ(field(menu::kCreatorField)->text(), "    ");

    // The click takes effect at once, without OK: the name goes into .hidden and the Finder is
    // told. The second click takes the name out again and sends a second update.
    click(menu::kInvisibleBox);
    EXPECT_TRUE(button(menu::kInvisibleBox)->isChecked());
    EXPECT_EQ(hiddenList(tempHome.home()), "Folder\n");
    click(menu::kInvisibleBox);
    EXPECT_FALSE(button(menu::kInvisibleBox)->isChecked());
    EXPECT_EQ(hiddenList(tempHome.home()), "");
    EXPECT_EQ(sent(), (std::vector<std::string>{"fndr/fupd " + folder.string(),
                                                "fndr/fupd " + folder.string()}));
    // An update names the item by an alias record and the Finder by its signature.
    const toolbox::AppleEvent& update = finder->events().front().event;
    EXPECT_EQ(update.target, toolbox::AEDescFromSignature(toolbox::kFinderSignature));
    ASSERT_EQ(update.parameters.size(), 1u);
    EXPECT_EQ(update.parameters[0].second.descriptorType, toolbox::typeAlias);

    finder->clear();
    click(menu::kOpenRadio);
    pressOK();
    // The blanks shown in the disabled fields must not be stored when the window is confirmed.
    EXPECT_EQ(codes(folder), std::make_pair(OSType(0), OSType(0)));
    EXPECT_EQ(sent(), std::vector<std::string>{"aevt/odoc " + folder.string()});
}

TEST_F(OptionWindowTest, LockAndInvisibleFollowTheFileNotTheBox) {
    // The last line has no line end and the first ends in CR LF. The name added later must start
    // on a line of its own instead of turning "last" into "lastdoc.txt", and the CR LF has to
    // survive.
    velquin::testing::writeFile(tempHome.home() / ".hidden", "other\r\nlast");
    show(doc);
    EXPECT_TRUE(button(menu::kLockedBox)->isEnabled());
    click(menu::kLockedBox);
    // Locked means that the owner's write permission is gone.
    EXPECT_EQ(fs::status(doc).permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_TRUE(button(menu::kLockedBox)->isChecked());

    // Invisible: the Finder flag, and the name in .hidden; the lines already there stay.
    click(menu::kInvisibleBox);
    EXPECT_EQ(hiddenList(tempHome.home()), "other\r\nlast\ndoc.txt\n");
    // Invisibility is kept as a flag in the sidecar, so the type and creator stay zero although a
    // sidecar now exists.
    EXPECT_EQ(codes(doc), std::make_pair(OSType(0), OSType(0)));
    ASSERT_TRUE(toolbox::ReadSidecar(doc.string()));
    EXPECT_TRUE(toolbox::ReadSidecar(doc.string())->finderFlags() & toolbox::kIsInvisible);

    // Changed behind the window's back: the next click flips what the file has now.
    fs::permissions(doc, fs::perms::owner_write, fs::perm_options::add);
    // The box is still checked although the file is writable again. Following the box would unlock
    // the file; following the file locks it and leaves the box checked.
    click(menu::kLockedBox);
    EXPECT_EQ(fs::status(doc).permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_TRUE(button(menu::kLockedBox)->isChecked());
    // Box and file agree again, so this click unlocks the file.
    click(menu::kLockedBox);
    EXPECT_FALSE(button(menu::kLockedBox)->isChecked());
    EXPECT_NE(fs::status(doc).permissions() & fs::perms::owner_write, fs::perms::none);

    // An item that has gone shows neither state and offers neither.
    fs::remove(doc);
    // The click finds no file to change, and the window then refreshes both boxes to unchecked or
    // disabled.
    click(menu::kInvisibleBox);
    EXPECT_FALSE(button(menu::kInvisibleBox)->isChecked());
    EXPECT_FALSE(button(menu::kInvisibleBox)->isEnabled());
    EXPECT_FALSE(button(menu::kLockedBox)->isEnabled());

    // A dot name is invisible whatever the box says: the box is off limits.
    const fs::path dotted = makeFile(tempHome.home() / ".profile");
    show(dotted);
    EXPECT_TRUE(button(menu::kInvisibleBox)->isChecked());
    EXPECT_FALSE(button(menu::kInvisibleBox)->isEnabled());
}

TEST_F(OptionWindowTest, AnAliasFileShowsItsOwnCodesHasNoLockAndGoesToTheTrashItself) {
    if (!trashIsThisTests()) GTEST_SKIP() << "GLib kept an earlier test's XDG_DATA_HOME";
    // The link and its target get different codes, so the fields show which of the two was read.
    setCodes(doc, FourCC("TEXT"), FourCC("ttxt"));
    const fs::path alias = tempHome.home() / "alias to doc";
    fs::create_symlink(doc, alias);
    setCodes(alias, FourCC("slnk"), FourCC("rhap"));
    show(alias);
    EXPECT_EQ(field(menu::kTypeField)->text(), "slnk");
    EXPECT_EQ(field(menu::kCreatorField)->text(), "rhap");
    EXPECT_FALSE(button(menu::kLockedBox)->isEnabled());
    EXPECT_EQ(qobject_cast<QLabel*>(control(menu::kNameText))->text(), "alias to doc");

    click(menu::kDeleteRadio);
    pressOK();
    EXPECT_TRUE(reports.empty()) << reports.front().toStdString();
    // fs::exists on the plain path would follow the link to doc, which is still there;
    // symlink_status asks about the link itself.
    EXPECT_FALSE(fs::exists(fs::symlink_status(alias)));
    EXPECT_FALSE(hasSidecar(alias));
    EXPECT_TRUE(fs::is_symlink(trash() / "files/alias to doc"));
    EXPECT_TRUE(fs::exists(trash() / "info/alias to doc.trashinfo"));
    // The sidecar moves to the Trash together with its item, so the codes go with it.
    EXPECT_TRUE(fs::exists(fs::symlink_status(trash() / "files/._alias to doc")));
    // The target must come through with its content and its own codes unchanged.
    EXPECT_EQ(velquin::testing::readFile(doc), "x");
    EXPECT_EQ(codes(doc), std::make_pair(FourCC("TEXT"), FourCC("ttxt")));
}

TEST_F(OptionWindowTest, DeleteMovesToTheTrashAndSaysWhyWhenItCannot) {
    if (!trashIsThisTests()) GTEST_SKIP() << "GLib kept an earlier test's XDG_DATA_HOME";
    const fs::path empty = makeFolder(tempHome.home() / "Empty");
    const fs::path full = makeFolder(tempHome.home() / "Full");
    makeFile(full / "inside");
    const fs::path locked = makeFile(tempHome.home() / "locked.txt");
    // Only reading is left to the owner, which is the state the window calls locked.
    fs::permissions(locked, fs::perms::owner_read);
    struct Case {
        fs::path item;
        bool trashed;
    };
    // A file and an empty folder can go to the Trash; a folder with something in it and a locked
    // file have to stay where they are, each with exactly one message naming the item.
    for (const Case& c :
         {Case{doc, true}, Case{empty, true}, Case{full, false}, Case{locked, false}}) {
        SCOPED_TRACE(c.item.string());
        reports.clear();
        show(c.item);
        click(menu::kDeleteRadio);
        pressOK();
        EXPECT_EQ(fs::exists(c.item), !c.trashed);
        EXPECT_EQ(fs::exists(trash() / "files" / c.item.filename()), c.trashed);
        EXPECT_EQ(reports.size(), c.trashed ? 0u : 1u);
        // front() may not be called on an empty vector, and the rows that succeed have no message.
        if (!reports.empty()) {
            EXPECT_TRUE(reports.front().contains(QString::fromStdString(c.item.filename())));
        }
    }
    // The Trash notes the original path, which is what restoring the item needs.
    const std::string info = velquin::testing::readFile(trash() / "info/doc.txt.trashinfo");
    EXPECT_NE(info.find("[Trash Info]\nPath=" + doc.string() + "\n"), std::string::npos) << info;
    // None of the four rows may lead to the question about deleting for good.
    EXPECT_TRUE(asked.empty());
}

TEST_F(OptionWindowTest, ThePopupOffersTheFinderThenModuleOneAndChoosingSelectsOpen) {
    const fs::path viewer = makeFile(tempHome.dataHome() / "applications/viewer.desktop",
                                     "[Desktop Entry]\nType=Application\nName=Viewer\n"
                                     "Exec=viewer %f\n");
    // The module list has this one application, so the popup should hold Finder, a separator and
    // Viewer.
    writeModule(common::kVelquinModuleFile, {viewer});
    for (bool icons : {true, false}) {
        SCOPED_TRACE(icons);
        show(doc, icons);
        QStringList labels = Labels(menu::gPopupMenuRef);
        EXPECT_EQ(labels, (QStringList{"Finder", "-", "Viewer"}));
        EXPECT_EQ(menu::gPopupMenuRef->actions().front()->icon().isNull(), !icons);
        EXPECT_EQ(qobject_cast<QPushButton*>(control(menu::kApplicationPopup))->text(), "Finder");
    }
    EXPECT_TRUE(button(menu::kNoActionRadio)->isChecked());

    // No radio button is clicked here: picking an application has to move the choice from no
    // action to Open by itself.
    FindEntry(menu::gPopupMenuRef, "Viewer")->trigger();
    EXPECT_TRUE(button(menu::kOpenRadio)->isChecked());
    EXPECT_EQ(qobject_cast<QPushButton*>(control(menu::kApplicationPopup))->text(), "Viewer");
    pressOK();
    EXPECT_EQ(sent(),
              std::vector<std::string>{"aevt/odoc " + doc.string() + " usin " + viewer.string()});
    // Opening goes to the Finder's process with FSSpecs.
    const toolbox::AppleEvent& open = finder->events().front().event;
    EXPECT_EQ(open.target.descriptorType, toolbox::typeProcessSerialNumber);
    // One parameter is the document and the other the application that should open it.
    ASSERT_EQ(open.parameters.size(), 2u);
    EXPECT_EQ(open.parameters[0].second.descriptorType, toolbox::typeFSS);
    EXPECT_EQ(open.parameters[1].first, toolbox::keyAEUsing);
    EXPECT_EQ(open.parameters[1].second.descriptorType, toolbox::typeFSS);
    // In ticks of a sixtieth of a second, so 600 is about ten seconds.
    EXPECT_EQ(finder->events().front().timeOutInTicks, 600);
    using Call = velquin::testing::RecordingLauncher::Call;
    EXPECT_EQ(fakeDesktop.launcher().calls,
              (std::vector<Call>{{"launch", {viewer.string(), toolbox::FileUriFromPath(doc)}}}));

    // Choosing "Finder" again clears the application.
    finder->clear();
    fakeDesktop.launcher().calls.clear();
    show(doc);
    FindEntry(menu::gPopupMenuRef, "Viewer")->trigger();
    // Moves the choice off Open while Viewer is still the application. Choosing Finder then has to
    // do two things: select Open again and drop Viewer, so that the event below carries no "usin".
    click(menu::kNoActionRadio);
    FindEntry(menu::gPopupMenuRef, "Finder")->trigger();
    EXPECT_TRUE(button(menu::kOpenRadio)->isChecked());
    pressOK();
    EXPECT_EQ(sent(), std::vector<std::string>{"aevt/odoc " + doc.string()});
    EXPECT_EQ(fakeDesktop.launcher().calls,
              (std::vector<Call>{{"open", {toolbox::FileUriFromPath(doc.string())}}}));
}

TEST_F(OptionWindowTest, RevealSendsAnAliasToTheFinderBySignature) {
    show(doc);
    click(menu::kRevealRadio);
    // Uses the button itself, where the other tests confirm with Return.
    QTest::mouseClick(okButton(), Qt::LeftButton);
    ASSERT_EQ(finder->events().size(), 1u);
    const toolbox::AESentEvent& e = finder->events().front();
    EXPECT_EQ(e.event.target, toolbox::AEDescFromSignature(toolbox::kFinderSignature));
    ASSERT_EQ(e.event.parameters.size(), 1u);
    EXPECT_EQ(e.event.parameters.front().second.descriptorType, toolbox::typeAlias);
    // The mask picks out the reply bits, so other flags in the send mode do not disturb the
    // comparison.
    EXPECT_EQ(e.sendMode & toolbox::kAEReplyModeMask, toolbox::kAENoReply);
    EXPECT_EQ(e.priority, toolbox::kAEHighPriority);
    EXPECT_EQ(e.timeOutInTicks, toolbox::kAEDefaultTimeout);
    EXPECT_EQ(sent(), std::vector<std::string>{"misc/mvis " + doc.string()});
    using Call = velquin::testing::RecordingLauncher::Call;
    EXPECT_EQ(fakeDesktop.launcher().calls,
              (std::vector<Call>{{"showItems", {toolbox::FileUriFromPath(doc.string())}}}));
}

TEST_F(OptionWindowTest, ShowingAnotherItemRefillsTheWindowInPlaceAndItKeepsItsPlace) {
    const fs::path other = makeFile(tempHome.home() / "other.txt");
    show(doc);
    menu::gOptionWindow->move(140, 90);
    // Read back instead of assuming (140, 90), since the window system may place the window
    // elsewhere.
    const QPoint place = menu::gOptionWindow->pos();
    // Left unconfirmed on purpose: if the choice survived the switch to the other item, pressOK
    // below would delete a file the user never chose to delete.
    click(menu::kDeleteRadio);
    show(other);
    EXPECT_EQ(qobject_cast<QLabel*>(control(menu::kNameText))->text(), "other.txt");
    EXPECT_TRUE(button(menu::kNoActionRadio)->isChecked());
    EXPECT_EQ(menu::gOptionWindow->pos(), place);
    pressOK();
    EXPECT_TRUE(fs::exists(other));
    // The window was closed by OK in between, and still has to come back in the same place.
    show(doc);
    EXPECT_TRUE(menu::gOptionWindow->isVisible());
    EXPECT_EQ(menu::gOptionWindow->pos(), place);
}

TEST_F(OptionWindowTest, EscapeAndTheCloseButtonDismissWithoutActingOrWriting) {
    for (bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "close button");
        show(doc);
        EXPECT_TRUE(menu::gOptionWindow->isVisible());
        // Both a deletion and a new type are pending, so dismissing the window has something to
        // carry out by mistake.
        click(menu::kDeleteRadio);
        type(menu::kTypeField, "abc");
        if (escape)
            QTest::keyClick(field(menu::kTypeField), Qt::Key_Escape);
        else
            menu::gOptionWindow->close();
        EXPECT_FALSE(menu::gOptionWindow->isVisible());
        EXPECT_FALSE(menu::gOpenWindow);
        EXPECT_TRUE(fs::exists(doc));
        EXPECT_FALSE(hasSidecar(doc));
        EXPECT_TRUE(finder->events().empty());
    }
}

TEST_F(OptionWindowTest, CommandChoosingAnEntryShowsTheEntryItselfNotItsTarget) {
    const fs::path inFavorites = makeFile(favorites() / "doc.txt");
    // The link sits in the same folder as its target, so the two paths differ only in the name.
    fs::create_symlink(inFavorites, favorites() / "alias to doc");
    writeKeys(1, 0, 0);
    // The Command key turns choosing an entry into showing its options, so nothing is sent to the
    // Finder to open it.
    choose(point(openStatusMenu(), "menu02"), "alias to doc", toolbox::cmdKey);
    ASSERT_NE(menu::gOptionWindow, nullptr);
    EXPECT_TRUE(menu::gOptionWindow->isVisible());
    std::string path;
    // The window's item is compared by path, as following the link would give doc.txt.
    ASSERT_EQ(toolbox::PathFromFSSpec(menu::gGlobalSpec, path), toolbox::noErr);
    EXPECT_EQ(path, (favorites() / "alias to doc").string());
    EXPECT_EQ(qobject_cast<QLabel*>(control(menu::kNameText))->text(), "alias to doc");
    EXPECT_TRUE(finder->events().empty());
    EXPECT_EQ(fakeDesktop.windows().activated, std::vector<pid_t>{getpid()})
        << "this program comes to the front";
}

} // namespace
} // namespace menu_test
