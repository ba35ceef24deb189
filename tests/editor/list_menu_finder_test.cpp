// The list's contextual menu, and the main window's requests to the Finder: showing an item
// in the file manager and opening the Favorites folder.

#include "editor_test_support.h"

#include "editor/core/item_table.h"
#include "editor/core/painting.h"
#include "editor/core/row_images.h"
#include "editor/core/startup.h"
#include "editor/interaction/contextual_menu.h"
#include "editor/interaction/mouse.h"
#include "editor/settings/about_quit_alert.h"
#include "toolbox/desktop/apple_events.h"
#include "toolbox/desktop/input.h"
#include "toolbox/desktop/localization.h"
#include "toolbox/files/files.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

using namespace editor;
using editor::testing::Command;
using namespace toolbox::literals;

namespace {

// Covers the list's contextual menu, opened by a right-click or by the keyboard, and the Apple
// events the SHOR and OPFF commands send to the Finder. Menu tests deliver Qt events, and a timer
// started beforehand looks for the popup and works it while it is open. Finder tests put an
// AESendRecorder in place before the command, then unpack the recorded events down to their target
// and file path. Both kinds work on rows made by addFiles and on the selection in
// gCurrentSelection.
class ListMenu : public editor::testing::EditorTest {
protected:
    // A right-click at a window point, as Qt delivers it: the press, then the contextual
    // event. popup runs on the menu if one shows; returns whether one did.
    bool rightClick(QPoint local, std::function<void(QMenu*)> popup) {
        input_->setGlobalMouse(gMainContent->mapToGlobal(local));
        gTick = toolbox::TickCount() - 30;
        // Finds the child under the point, as Qt would send the event there, and falls back to the
        // window's content where no child lies. The point must then be mapped into that widget's
        // own coordinates.
        QWidget* target = gMainContent->childAt(local);
        if (!target) target = gMainContent;
        const QPoint at = target->mapFrom(gMainContent, local);
        QTest::mousePress(target, Qt::RightButton, {}, at);
        // Shared with the timer's function, so that the flag stays valid whichever of the two ends
        // last.
        auto shown = std::make_shared<bool>(false);
        // Started before the event is sent, because a menu that runs its own event loop would keep
        // sendEvent from returning. The popup function therefore has to end the menu, by choosing
        // an item or closing it.
        QTimer::singleShot(20, [shown, popup] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                *shown = true;
                popup(menu);
            }
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
        QTest::mouseRelease(target, Qt::RightButton, {}, at);
        // Longer than the timer's 20 ms, so its function has run before the result is read, also
        // when no menu appeared.
        QTest::qWait(40);
        return *shown;
    }
    // The middle of a 20-pixel row in window coordinates, for a list that is not scrolled: row 2
    // gives kListTop + 50.
    static QPoint row(int i) { return QPoint(100, kListTop + kRowHeight * i + 10); }
    // Looks the item up by its localized text, so the tests hold in any language. Gives null when
    // no item has that text.
    static QAction* actionNamed(QMenu* menu, const char* key) {
        for (QAction* a : menu->actions())
            if (a->text() == toolbox::CopyLocalizedString(key)) return a;
        return nullptr;
    }

    // Borrowed from fakeDesktop, a member of the base fixture, which is built before this
    // initializer runs.
    velquin::testing::TestInputSource* input_ = &fakeDesktop.input();
};

TEST_F(ListMenu, TheMenuHoldsFourCommandsASeparatorAndTheAboutItem) {
    std::unique_ptr<QMenu> menu(NewContextualMenu());
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(texts, (QStringList{toolbox::CopyLocalizedString("Update Text"),
                                  toolbox::CopyLocalizedString("Delete Text"), "-",
                                  toolbox::CopyLocalizedString("MoveUp Text"),
                                  toolbox::CopyLocalizedString("MoveDw Text"), "-",
                                  toolbox::CopyLocalizedString("About Text")}));
}

TEST_F(ListMenu, ARightClickOnARowSelectsItAndItsCommandActsOnIt) {
    addFiles(4);
    const bool shown = rightClick(row(2), [](QMenu* menu) {
        QAction* del = actionNamed(menu, "Delete Text");
        ASSERT_NE(del, nullptr);
        menu->setActiveAction(del);
        // Return triggers the active item and closes the menu, which lets the pending right-click
        // finish.
        QTest::keyClick(menu, Qt::Key_Return);
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(rowNames(), (std::vector<QString>{QStringLiteral("f0"), QStringLiteral("f1"),
                                                QStringLiteral("f3")}));

    // The row clicked here is not the one deleted before, so moving f1 up shows that the click
    // made the new selection. The selection then follows f1 to row 0.
    rightClick(row(1), [](QMenu* menu) {
        menu->setActiveAction(actionNamed(menu, "MoveUp Text"));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    EXPECT_EQ(rowNames(), (std::vector<QString>{QStringLiteral("f1"), QStringLiteral("f0"),
                                                QStringLiteral("f3")}));
    EXPECT_EQ(gCurrentSelection, 0);
}

// The menu key (or Shift+F10) opens the menu at the selected row, not at the pointer, even
// with the row scrolled away; without a selection it opens nothing.
TEST_F(ListMenu, FromTheKeyboardTheMenuOpensAtTheSelectedRow) {
    addFiles(30);
    // Far from every expected place, so a menu that opened at the pointer would fail the
    // comparison.
    input_->setGlobalMouse(gMainContent->mapToGlobal(QPoint(300, 400))); // off the list
    auto openByKey = [&] {
        // An empty result means no popup was found; otherwise it holds the menu's global position,
        // read before the menu is closed.
        auto place = std::make_shared<std::optional<QPoint>>();
        QTimer::singleShot(20, [place] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                *place = menu->pos();
                menu->close();
            }
        });
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(0, 0),
                                gListArea->mapToGlobal(QPoint(0, 0)));
        QApplication::sendEvent(gListArea, &event);
        QTest::qWait(40);
        return *place;
    };
    struct Case {
        int selection, scroll, rowBottom; // the row's bottom in list coordinates
    };
    // The menu opens at the row's bottom less the offset: 3 * 20 - 0 = 60, and 21 * 20 - 100 =
    // 320. Rows out of view are held to its edges: row 0 at offset 200 would give -180 and becomes
    // 20, one row below the top; row 29 at offset 0 would give 600 and becomes 360.
    for (const Case c : {Case{2, 0, 60}, Case{20, 100, 320}, Case{0, 200, 20}, Case{29, 0, 360}}) {
        for (int i = 0; i < gTotalItem; ++i)
            gPref[i].selected = i == c.selection;
        gCurrentSelection = int16_t(c.selection);
        // Offset and selection are set directly, since arrow keys would scroll the row into view
        // and spoil the cases that need it hidden.
        SetScrollBarValue(c.scroll);
        gScrollValue = int16_t(c.scroll);
        const std::optional<QPoint> at = openByKey();
        ASSERT_TRUE(at) << "row " << c.selection;
        EXPECT_EQ(*at, gListArea->mapToGlobal(QPoint(kNameBox.left(), c.rowBottom)))
            << "row " << c.selection;
    }
    gCurrentSelection = -1;
    EXPECT_FALSE(openByKey());
}

TEST_F(ListMenu, TheAboutItemOpensTheAboutWindow) {
    addFiles(1);
    ASSERT_TRUE(rightClick(row(0), [](QMenu* menu) {
        QAction* about = actionNamed(menu, "About Text");
        ASSERT_NE(about, nullptr);
        menu->setActiveAction(about);
        QTest::keyClick(menu, Qt::Key_Return);
    }));
    ASSERT_NE(gAboutWindow, nullptr);
    EXPECT_TRUE(gAboutWindow->isVisible());
    EXPECT_EQ(gTotalItem, 1);
    // Closes the window, so that it is not left open when the test ends.
    editor::testing::ClickCommand(gAboutWindow, "cLos");
}

TEST_F(ListMenu, NoMenuBelowTheLastRowOrOffTheList) {
    addFiles(2);
    // The function closes a menu that should not have come up, so that a failure is reported
    // instead of leaving the menu waiting.
    EXPECT_FALSE(rightClick(row(5), [](QMenu* menu) { menu->close(); }));
    EXPECT_EQ(gCurrentSelection, -1);
    EXPECT_FALSE(rightClick(QPoint(300, 300), [](QMenu* menu) { menu->close(); }));
}

TEST_F(ListMenu, ShowingAnItemActivatesTheFinderThenRevealsTheResolvedFile) {
    addFiles(2);
    // The file moves after it was added: the reveal names its new place.
    const auto from = tempHome.home() / "items" / "f1";
    const auto to = tempHome.home() / "items" / "moved";
    std::filesystem::rename(from, to);
    gCurrentSelection = 1;
    gPref[1].selected = true;
    // Records what is sent while it exists, so it has to be there before the command runs.
    velquin::testing::AESendRecorder recorder;
    Command("SHOR");
    const auto& sent = recorder.events();
    // Ends the test here if an event is missing, as the lines below index both entries.
    ASSERT_EQ(sent.size(), 2u);
    toolbox::OSType signature = 0;
    EXPECT_EQ(sent[0].event.eventClass, "misc"_4cc);
    EXPECT_EQ(sent[0].event.eventID, "actv"_4cc);
    EXPECT_TRUE(sent[0].event.parameters.empty());
    ASSERT_EQ(toolbox::SignatureFromAEDesc(sent[0].event.target, signature), toolbox::noErr);
    EXPECT_EQ(signature, "MACS"_4cc);
    EXPECT_EQ(sent[1].event.eventClass, "misc"_4cc);
    EXPECT_EQ(sent[1].event.eventID, "mvis"_4cc);
    ASSERT_EQ(toolbox::SignatureFromAEDesc(sent[1].event.target, signature), toolbox::noErr);
    EXPECT_EQ(signature, "MACS"_4cc);
    // sendMode can carry other flags as well, so only the reply bits are compared.
    EXPECT_EQ(sent[1].sendMode & toolbox::kAEReplyModeMask, toolbox::kAENoReply);
    EXPECT_EQ(sent[1].priority, toolbox::kAEHighPriority);
    toolbox::AEDesc object;
    // The file travels as the direct object. It is unpacked in steps, from descriptor to FSSpec to
    // path, each of which must succeed before the next uses its result.
    ASSERT_EQ(
        toolbox::AEGetParamDesc(sent[1].event, toolbox::keyDirectObject, toolbox::typeFSS, object),
        toolbox::noErr);
    toolbox::FSSpec spec;
    ASSERT_EQ(toolbox::FSSpecFromAEDesc(object, spec), toolbox::noErr);
    std::string path;
    ASSERT_EQ(toolbox::PathFromFSSpec(spec, path), toolbox::noErr);
    EXPECT_EQ(path, to.string());
}

TEST_F(ListMenu, ShowingSendsNothingForASeparatorOrALostFile) {
    addFiles(1);
    Command("ADDS");
    velquin::testing::AESendRecorder recorder;
    gCurrentSelection = 1; // the separator
    Command("SHOR");
    // Not even the activation is sent, so the item has to be checked before the Finder is brought
    // forward.
    EXPECT_TRUE(recorder.events().empty());
    // With the file deleted, not moved as in the test before, the alias has nothing to resolve to.
    std::filesystem::remove(tempHome.home() / "items" / "f0");
    gCurrentSelection = 0;
    Command("SHOR");
    EXPECT_TRUE(recorder.events().empty());
}

TEST_F(ListMenu, OpeningFavoritesAsksTheFinderByItsProcessToOpenTheFolder) {
    velquin::testing::AESendRecorder recorder;
    const std::string favorites = toolbox::FolderPath(toolbox::kFavoritesFolderType);
    // The first half needs the folder gone. The command must neither send a request nor create the
    // folder.
    std::filesystem::remove_all(favorites);
    Command("OPFF");
    EXPECT_TRUE(recorder.events().empty()); // no folder, no request
    EXPECT_FALSE(std::filesystem::exists(favorites));

    std::filesystem::create_directories(favorites);
    Command("OPFF");
    const auto& sent = recorder.events();
    // The recorder has been on since before the first command, so a count of one also confirms
    // that the first sent nothing.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].event.eventClass, "aevt"_4cc);
    EXPECT_EQ(sent[0].event.eventID, "odoc"_4cc);
    // The target is a process serial number here, whereas showing an item addresses the Finder by
    // its signature.
    EXPECT_EQ(sent[0].event.target.descriptorType, toolbox::typeProcessSerialNumber);
    toolbox::ProcessSerialNumber psn;
    ASSERT_EQ(toolbox::ProcessSerialNumberFromAEDesc(sent[0].event.target, psn), toolbox::noErr);
    EXPECT_EQ(psn, toolbox::kFinderProcess);
    // The timeout is in ticks of a sixtieth of a second, so 600 is about ten seconds.
    EXPECT_EQ(sent[0].timeOutInTicks, 600);
    EXPECT_EQ(sent[0].priority, toolbox::kAEHighPriority);
    toolbox::AEDesc object;
    ASSERT_EQ(
        toolbox::AEGetParamDesc(sent[0].event, toolbox::keyDirectObject, toolbox::typeFSS, object),
        toolbox::noErr);
    toolbox::FSSpec spec;
    ASSERT_EQ(toolbox::FSSpecFromAEDesc(object, spec), toolbox::noErr);
    std::string path;
    ASSERT_EQ(toolbox::PathFromFSSpec(spec, path), toolbox::noErr);
    // Compared as paths and not as strings, so that doubled slashes make no difference.
    EXPECT_EQ(std::filesystem::path(path), std::filesystem::path(favorites));
}

} // namespace
