// New web and mail locations: the address rule, the file checked by an independent reading of
// its sidecar, and the command driven through its dialog (kinds, the remembered kind, the
// add-to-list box, an empty address, replacing a file, a failed write).

#include "editor_test_support.h"

#include "support/disk_full.h"
#include "support/resource_fork_reader.h"

#include "editor/core/item_table.h"
#include "editor/core/modules.h"
#include "editor/interaction/web_location.h"
#include "editor/settings/about_quit_alert.h"
#include "editor/settings/sheet_protocol.h"
#include "toolbox/desktop/controls.h"
#include "toolbox/desktop/finder.h"
#include "toolbox/desktop/localization.h"
#include "toolbox/files/appledouble.h"
#include "toolbox/files/resources.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace editor;
using editor::testing::AlertLabel;
using editor::testing::AlertText;
using editor::testing::ChooseByTyping;
using editor::testing::ClickCommand;
using editor::testing::Command;
using editor::testing::SortedFolderNames;
using editor::testing::WhenModalShows;
using velquin::testing::readFile;
using velquin::testing::ReadSidecarIndependently;
using velquin::testing::writeFile;
namespace fs = std::filesystem;

namespace {

// The length comes from the string itself, so zero bytes inside a resource or a sidecar are
// carried over whole.
std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// For "Links/Web Location" the result is "Links/._Web Location": same folder, the name prefixed
// with "._".
fs::path Sidecar(const fs::path& p) {
    return p.parent_path() / ("._" + p.filename().string());
}

// The 'drag' 128 resource of every location file, from its published layout.
std::vector<uint8_t> ExpectedFlavourList() {
    // Compared whole in readLocation, so a single byte of difference in the written list fails the
    // test.
    return {0, 0, 0, 1, 0, 0, 0, 0, 0,   0,   0,   0,   0, 0, 0, 2, 'T', 'E', 'X', 'T', 0, 0, 1, 0,
            0, 0, 0, 0, 0, 0, 0, 0, 'u', 'r', 'l', ' ', 0, 0, 1, 0, 0,   0,   0,   0,   0, 0, 0, 0};
}

// What the dialog is to be given, and what the test saw in it.
struct Answer {
    // Left empty, no button is clicked and the dialog keeps the kind it opened with, which is how
    // the tests observe the remembered kind.
    std::optional<int16_t> kind{}; // a radio button to click, if any
    std::string address{};
    bool uncheck = false; // click the add-to-list box
    std::string name{};   // empty: keep the proposed name
    // Takes effect after the kind was clicked but before the address, the box and the name are
    // used, so those three are ignored when it is set.
    bool cancel = false;
    // Needed when the chosen name already exists: it arranges the Yes click on the replace
    // question that then appears.
    bool confirmReplace = false;
};
// A snapshot taken at several moments: the two kind flags before any click, the proposed name
// after the kind was clicked, the box after its own click. On a cancel boxChecked is not read and
// stays false.
struct Seen {
    QString title, proposedName;
    bool webChecked = false, mailChecked = false, boxChecked = false, otherWindowOpen = false;
};

class WebLocation : public editor::testing::EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        folder = tempHome.home() / "Links";
        fs::create_directories(folder);
        // The command stores the chosen kind in this global, so it is set here for each test to
        // start from web whatever the test before it chose.
        gSaveItem = kWebLocation;
        // The dialog opens in this folder, so the files land where the tests look for them, inside
        // the temporary home.
        gLastLocationFolder = QString::fromStdString(folder.string());
    }

    // Answers the location dialog as a user would.
    std::shared_ptr<Seen> answer(const Answer& a) {
        // The handler runs later, when the command opens its dialog, so it shares ownership of the
        // snapshot and takes the answer by value. Callers pass temporaries, and one test calls
        // answer() in a statement of its own, so a captured reference would be dangling by the
        // time the dialog shows.
        auto seen = std::make_shared<Seen>();
        WhenModalShows([seen, a](QWidget* w) {
            auto* dialog = qobject_cast<WebLocationDialog*>(w);
            // An ASSERT returns from this lambda, not from the test that registered it.
            ASSERT_NE(dialog, nullptr);
            seen->title = dialog->windowTitle();
            // Read before any click, so these two show the kind the dialog opened with and not the
            // one the answer selects.
            seen->webChecked = dialog->webButton()->isChecked();
            seen->mailChecked = dialog->mailButton()->isChecked();
            seen->otherWindowOpen = gOtherWindowOpen;
            if (a.kind)
                (*a.kind == kMailLocation ? dialog->mailButton() : dialog->webButton())->click();
            auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(nameField, nullptr);
            // Read after the kind was clicked, because the proposed name follows the kind: mail
            // gives "Mail Address", web gives "Web Location".
            seen->proposedName = nameField->text();
            if (a.cancel) {
                dialog->reject();
                return;
            }
            dialog->addressField()->setText(QString::fromStdString(a.address));
            // A click toggles, so this unchecks the box only because it starts checked; boxChecked
            // records the outcome.
            if (a.uncheck) dialog->addToListBox()->click();
            seen->boxChecked = dialog->addToListBox()->isChecked();
            // Registered before the name is chosen, since the question opens while that choice is
            // being handled and has to find its answer waiting.
            if (a.confirmReplace)
                WhenModalShows([](QWidget* box) {
                    auto* question = qobject_cast<QMessageBox*>(box);
                    ASSERT_NE(question, nullptr);
                    question->button(QMessageBox::Yes)->click();
                });
            const QString name =
                a.name.empty() ? seen->proposedName : QString::fromStdString(a.name);
            // A user types into a name field that has the focus, which drops the file the list
            // selected for the proposed name; here the field may lack the focus, so the
            // selection is dropped first, as selectFile does.
            dialog->selectFile(name);
            ChooseByTyping(dialog, name);
        });
        return seen;
    }
    // The answer is registered first because the command runs the dialog modally; once Command
    // returns, the snapshot is filled and can be read.
    std::shared_ptr<Seen> run(const Answer& a) {
        auto seen = answer(a);
        Command("NEWW");
        // The dialog is gone; only an alert sheet may still be open.
        EXPECT_EQ(gOtherWindowOpen, gAlertWindow != nullptr);
        return seen;
    }
    // The three resources of a location file as another program reads them, with the file's
    // type; fails the test when the layout is not exactly that of a location.
    std::string readLocation(const fs::path& path, std::string* type = nullptr) {
        // EXPECT lets the reading go on, so a wrong data fork is reported together with whatever
        // is wrong in the sidecar.
        EXPECT_EQ(readFile(path), "") << "the data fork is empty";
        const auto read = ReadSidecarIndependently(Bytes(readFile(Sidecar(path))));
        // A function that returns a string cannot use ASSERT, so a failure here returns a marker
        // that equals no address and fails the caller's comparison.
        if (!read) return "<unreadable>";
        if (type) *type = read->fileType;
        EXPECT_EQ(read->creator, "MACS");
        EXPECT_EQ(read->resources.size(), 3u);
        // The EXPECT above does not stop the function; without this return the loop would index
        // past the end of a shorter list.
        if (read->resources.size() != 3) return "<not three resources>";
        const std::pair<const char*, int16_t> order[] = {
            {"drag", 128}, {"TEXT", 256}, {"url ", 256}};
        // Resources are matched by position, so their order in the file is checked as well as
        // their types and ids.
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(read->resources[i].type, order[i].first);
            EXPECT_EQ(read->resources[i].id, order[i].second);
            EXPECT_FALSE(read->resources[i].hasName);
        }
        EXPECT_EQ(read->resources[0].data, ExpectedFlavourList());
        // Both text resources must hold the same bytes, so the one address returned stands for the
        // two.
        EXPECT_EQ(read->resources[1].data, read->resources[2].data);
        return std::string(read->resources[2].data.begin(), read->resources[2].data.end());
    }

    fs::path folder;
};

} // namespace

TEST(LocationAddress, ThePrefixIsAddedUnlessTheAddressHasItsKinds) {
    const struct {
        int16_t kind;
        const char* typed;
        std::optional<std::string> stored;
    } cases[] = {
        {kWebLocation, "example.org", "http://example.org"},
        {kWebLocation, "http://example.org", "http://example.org"},
        {kWebLocation, "HTTPS://Example.org/a", "HTTPS://Example.org/a"},
        {kWebLocation, "Http://x", "Http://x"},
        {kWebLocation, "httpexample.org", "http://httpexample.org"},
        {kWebLocation, "  example.org/a b \t", "http://example.org/a b"},
        {kWebLocation, "mailto:a@example.org", "http://mailto:a@example.org"},
        {kMailLocation, "someone@example.org", "mailto:someone@example.org"},
        {kMailLocation, "MAILTO:someone@example.org", "MAILTO:someone@example.org"},
        {kWebLocation, "", std::nullopt},
        {kMailLocation, " \t ", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocationAddressFromTyped(c.kind, c.typed), c.stored) << c.typed;
}

TEST_F(WebLocation, TheDialogWritesTheLocationOfTheKindChosen) {
    // The cases share one folder and one remembered kind. The first can leave the kind out because
    // SetUp chose web, and every file name differs, so no replace question comes up; the last is
    // "Mail Address 2" because the second case already wrote "Mail Address".
    const struct {
        const char* what;
        Answer answer;
        std::string file, type, address;
        bool added;
    } cases[] = {
        {"web without a prefix",
         {.address = "example.org/a"},
         "Web Location",
         "ilht",
         "http://example.org/a",
         true},
        {"mail with its prefix",
         {.kind = kMailLocation, .address = "mailto:someone@example.org"},
         "Mail Address",
         "ilma",
         "mailto:someone@example.org",
         true},
        {"web pasted with https, named",
         {.kind = kWebLocation, .address = "https://example.org/", .name = "Example"},
         "Example",
         "ilht",
         "https://example.org/",
         true},
        {"the box unchecked",
         {.kind = kMailLocation,
          .address = "someone@example.org",
          .uncheck = true,
          .name = "Mail Address 2"},
         "Mail Address 2",
         "ilma",
         "mailto:someone@example.org",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Answer& a = c.answer;
        // Rows accumulate over the cases (1, 2, 3, then still 3 with the box unchecked), so the
        // growth is compared and not the total.
        const int rowsBefore = gTotalItem;
        const auto seen = run(a);
        EXPECT_EQ(seen->title, "Save a Web or Mail Location");
        EXPECT_TRUE(seen->otherWindowOpen);
        // With a name typed in, the file is not called what the dialog proposed, so the proposal
        // is compared only when it was kept.
        if (a.name.empty()) {
            EXPECT_EQ(seen->proposedName.toStdString(), c.file);
        }
        EXPECT_EQ(seen->boxChecked, c.added);
        EXPECT_EQ(gAlertWindow, nullptr);

        std::string type;
        const std::string stored = readLocation(folder / c.file, &type);
        EXPECT_EQ(stored, c.address);
        EXPECT_EQ(type, c.type);
        if (!c.answer.address.starts_with("http") && !c.answer.address.starts_with("mailto")) {
            EXPECT_EQ(stored.size(), c.answer.address.size() + 7);
        }
        EXPECT_EQ(gTotalItem, rowsBefore + (c.added ? 1 : 0));
        if (c.added) {
            // Appended, as nothing is selected, as an ordinary file item.
            EXPECT_EQ(rowNames().back().toStdString(), c.file);
            EXPECT_GT(gPref[gTotalItem - 1].aliasSize, 0);
            EXPECT_TRUE(gNeedUpdate);
        }
        // The file opens its address, as the menu opens it.
        fakeDesktop.launcher().calls.clear();
        EXPECT_EQ(toolbox::FinderOpen((folder / c.file).string()), toolbox::noErr);
        EXPECT_EQ(fakeDesktop.launcher().calls,
                  (std::vector<velquin::testing::RecordingLauncher::Call>{{"open", {c.address}}}));
    }
}

TEST_F(WebLocation, TheKindIsRememberedAfterACancelAndTheDialogOpensWhereItWasLeft) {
    // The kind is clicked before the dialog is rejected, so this run shows that a cancel still
    // stores the choice.
    auto seen = run({.kind = kMailLocation, .cancel = true});
    EXPECT_TRUE(seen->webChecked); // the first use opens with web
    EXPECT_TRUE(SortedFolderNames(folder).empty());
    EXPECT_EQ(gSaveItem, kMailLocation);
    EXPECT_EQ(gAlertWindow, nullptr);

    // No kind is clicked here, so the checked button and the proposed name come from what the
    // cancelled run before left behind.
    seen = run({.cancel = true});
    EXPECT_TRUE(seen->mailChecked);
    EXPECT_FALSE(seen->webChecked);
    EXPECT_EQ(seen->proposedName, "Mail Address");
    EXPECT_EQ(gLastLocationFolder, QString::fromStdString(folder.string()));
    // Back to web: the proposed name follows.
    seen = run({.kind = kWebLocation, .cancel = true});
    EXPECT_EQ(seen->proposedName, "Web Location");
    EXPECT_TRUE(SortedFolderNames(folder).empty());
    EXPECT_EQ(gTotalItem, 0);
}

TEST_F(WebLocation, AnEmptyAddressShowsTheAlertAndWritesNothing) {
    // The second text is not empty as typed but is so after trimming, and must end in the same
    // alert.
    for (const char* typed : {"", "   "}) {
        SCOPED_TRACE(typed);
        run({.address = typed});
        EXPECT_EQ(AlertText(), "Please enter a web or mail address.");
        EXPECT_TRUE(SortedFolderNames(folder).empty());
        EXPECT_EQ(gTotalItem, 0);
        EXPECT_EQ(gWebName, std::nullopt);
        // The alert is closed before the next round, so that the alert checked there is the one
        // its own command raised.
        ClickCommand(gAlertWindow, "cLos");
    }
}

TEST_F(WebLocation, ReplacingAFileLeavesExactlyOneOfEachResource) {
    // An old file of that name with a resource of its own and another address.
    const fs::path path = folder / "Web Location";
    toolbox::AppleDouble old;
    old.setFileType(toolbox::FourCC("ilma"));
    toolbox::ResourceFork fork;
    // These two share type and id with resources of the new file, so adding to the old fork
    // instead of replacing it could leave duplicates.
    for (const char* type : {"TEXT", "url "})
        ASSERT_EQ(fork.Add(toolbox::FourCCFromString(type), 256, std::nullopt, Bytes("mailto:old")),
                  toolbox::noErr);
    // A resource that no location has: if the old fork were kept, readLocation would count four
    // resources instead of three.
    ASSERT_EQ(fork.Add(toolbox::FourCC("STR "), 5, std::string("old"), Bytes("old")),
              toolbox::noErr);
    old.resourceFork = fork.Serialize();
    const auto oldBytes = old.Serialize();
    // The old data fork is not empty, so readLocation also proves that its contents were dropped.
    writeFile(path, "old data");
    writeFile(Sidecar(path), std::string(oldBytes.begin(), oldBytes.end()));

    const auto seen =
        run({.kind = kWebLocation, .address = "example.org/new", .confirmReplace = true});
    EXPECT_EQ(seen->proposedName, "Web Location");
    std::string type;
    EXPECT_EQ(readLocation(path, &type), "http://example.org/new");
    EXPECT_EQ(type, "ilht");
    // The sidecar comes first because '.' sorts before 'W'. The full list also shows that no
    // temporary file stays behind.
    EXPECT_EQ(SortedFolderNames(folder),
              (std::vector<std::string>{"._Web Location", "Web Location"}));
    EXPECT_EQ(gTotalItem, 1);
}

TEST_F(WebLocation, AFailedWriteKeepsTheOldFileAddsNoRowAndIsShown) {
    const fs::path path = folder / "Web Location";
    toolbox::FSSpec spec;
    // The file does not exist yet, which gives fnfErr, but the spec is filled in all the same and
    // names the file to create below.
    ASSERT_EQ(toolbox::FSSpecFromPath(path.string(), spec), toolbox::fnfErr);
    ASSERT_EQ(WriteLocationFile(spec, kWebLocation, "http://old.example/"), toolbox::noErr);
    const std::string oldSidecar = readFile(Sidecar(path));

    // answer() is used instead of run(), so that the size cap can be put around the command alone.
    answer({.kind = kWebLocation, .address = "new.example", .confirmReplace = true});
    {
        velquin::testing::FileSizeCap full(64); // the sidecar is longer
        Command("NEWW");
    }
    EXPECT_TRUE(AlertText().contains("disk is full")) << AlertText().toStdString();
    // The old sidecar must survive byte for byte, so the failed write may not have touched it
    // before the new one was complete.
    EXPECT_EQ(readFile(Sidecar(path)), oldSidecar);
    EXPECT_EQ(SortedFolderNames(folder),
              (std::vector<std::string>{"._Web Location", "Web Location"}));
    EXPECT_EQ(gTotalItem, 0);
    ClickCommand(gAlertWindow, "cLos");

    // A locked file of that name is kept, and said to be unwritable.
    const fs::path locked = writeFile(folder / "Locked", "mine");
    fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read);
    // The file exists, so the dialog still asks about replacing it; the failure comes after the
    // Yes.
    run({.kind = kWebLocation, .address = "new.example", .name = "Locked", .confirmReplace = true});
    EXPECT_TRUE(AlertText().contains("cannot be written")) << AlertText().toStdString();
    EXPECT_EQ(readFile(locked), "mine");
    EXPECT_EQ(gTotalItem, 0);

    // Every text of the alert fits the sheet whole, in every language.
    QLabel* label = AlertLabel();
    ASSERT_NE(label, nullptr);
    for (const char* language : {"en", "fr", "de"}) {
        ASSERT_TRUE(toolbox::InstallLocalization(QString::fromLatin1(language)));
        for (const char* key : {"Website Err", "Location Err Disk Full", "Location Err Write"}) {
            const QString text = toolbox::CopyLocalizedString(key);
            // A text equal to its key is taken to mean that the language has no entry for it.
            EXPECT_NE(text, QString::fromLatin1(key)) << language;
            // The text is wrapped at the label's width; the 1000 is just ample height, so the
            // result is the height the text really needs.
            EXPECT_LE(label->fontMetrics()
                          .boundingRect(QRect(0, 0, label->width(), 1000), Qt::TextWordWrap, text)
                          .height(),
                      label->height())
                << language << ": " << key;
        }
    }
    // The language is shared by the whole process, and other tests compare English texts, so
    // English is put back.
    ASSERT_TRUE(toolbox::InstallLocalization(QStringLiteral("en")));
}

// The mnemonic of a control's text ('\0' for none; "&&" is a plain ampersand).
QChar Mnemonic(const QString& text) {
    // The bound leaves room for the character after the ampersand, so a trailing '&' and an empty
    // text give no mnemonic.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&')) continue;
        // Lower case makes "&W" and "&w" the same key, as they are on the keyboard.
        if (text.at(i + 1) != QLatin1Char('&')) return text.at(i + 1).toLower();
        // Skips the second half of "&&", which would otherwise be read as the start of a mnemonic:
        // in "A&&&B" the pair is passed over and the result is 'b'.
        ++i;
    }
    return QChar();
}

// The controls have their texts, each a mnemonic that nothing else in the dialog uses, and
// room for their texts, in every language; the check box works from the keyboard's reach.
TEST_F(WebLocation, TheControlsSpeakEveryLanguageWithAKeyboardPath) {
    for (const char* language : {"en", "fr", "de"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(toolbox::InstallLocalization(QString::fromLatin1(language)));
        // The dialog writes the box's state into this variable, so it is declared first and
        // outlives the dialog.
        bool flag = true;
        WebLocationDialog dialog(flag);
        dialog.show();
        // Widths and visibility are read below, and they count only once the dialog has been shown
        // and its pending layout events handled.
        QApplication::processEvents();
        QLabel* addressLabel = nullptr;
        // The label is found through its buddy link, the same link that lets its mnemonic move the
        // focus to the address field.
        for (QLabel* label : dialog.findChildren<QLabel*>())
            if (label->buddy() == dialog.addressField()) addressLabel = label;
        ASSERT_NE(addressLabel, nullptr);
        EXPECT_FALSE(dialog.addressField()->accessibleName().isEmpty());
        EXPECT_FALSE(dialog.addressField()->accessibleName().contains(QLatin1Char('&')));
        const std::pair<QWidget*, QString> ours[] = {
            {addressLabel, addressLabel->text()},
            {dialog.webButton(), dialog.webButton()->text()},
            {dialog.mailButton(), dialog.mailButton()->text()},
            {dialog.addToListBox(), dialog.addToListBox()->text()},
        };
        for (const auto& [widget, text] : ours) {
            EXPECT_FALSE(Mnemonic(text).isNull()) << text.toStdString();
            EXPECT_GE(widget->width(), widget->sizeHint().width()) << text.toStdString();
        }
        std::map<QChar, QString> taken;
        // Holds every label and button in the dialog, including those of the file dialog itself,
        // since a clash with one of them is as bad as one among the added controls.
        std::vector<std::pair<QWidget*, QString>> all;
        for (QLabel* label : dialog.findChildren<QLabel*>())
            all.emplace_back(label, label->text());
        for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
            all.emplace_back(button, button->text());
        for (const auto& [widget, text] : all) {
            const QChar m = Mnemonic(text);
            // Hidden controls are left out, as are texts without a mnemonic, which would otherwise
            // all collide on the null character.
            if (m.isNull() || !widget->isVisible()) continue;
            // When the key is taken, emplace inserts nothing and returns the earlier entry, so the
            // message can name both texts.
            const auto [at, fresh] = taken.emplace(m, text);
            EXPECT_TRUE(fresh) << text.toStdString() << " and " << at->second.toStdString();
        }
        auto* typeChoice = dialog.findChild<QWidget*>(QStringLiteral("fileTypeCombo"));
        EXPECT_TRUE(typeChoice && !typeChoice->isVisible()) << "a location has no type to choose";
        EXPECT_TRUE(dialog.addToListBox()->isChecked());
        // The box starts checked because the flag was true; one click must reach the caller's
        // variable at once, without the dialog being accepted.
        dialog.addToListBox()->click();
        EXPECT_FALSE(flag);
    }
    ASSERT_TRUE(toolbox::InstallLocalization(QStringLiteral("en")));
}
