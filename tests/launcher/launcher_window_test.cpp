// The launcher's window driven as a user does: the entries it shows, the keyboard path, and
// what choosing an entry asks of the Finder.

#include "launcher/launcher_window.h"

#include "support/fake_desktop_services.h"
#include "support/test_application.h"
#include "toolbox/desktop/finder.h"
#include "toolbox/desktop/input.h"
#include "toolbox/desktop/localization.h"

#include <QLabel>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using launcher::LauncherEntry;
using velquin::testing::RecordingLauncher;

namespace {

// Each test starts with a shown window holding four entries, one of each kind: two that can be
// opened, a gap and a missing one. Keys and clicks go to the list inside the window, and what the
// window asks for is read back from the recording launcher through calls().
class LauncherWindowTest : public velquin::testing::FakeServicesTest {
protected:
    void SetUp() override {
        velquin::testing::EnsureTestApplication();
        toolbox::InstallLocalization(QStringLiteral("en"));
        tools = velquin::testing::writeFile(tempHome.home() / "Tools.txt", "t");
        notes = velquin::testing::writeFile(tempHome.home() / "notes.txt", "n");
        // Tools, a gap, an item that is gone, notes.
        std::vector<LauncherEntry> entries(4);
        entries[0] = {false, true, tools.string(), "Tools.txt"};
        entries[1].separator = true;
        // The second flag is false and the path empty, yet the name is kept, so the window still
        // has a text to show for an item that did not resolve.
        entries[2] = {false, false, {}, "Gone.txt"};
        entries[3] = {false, true, notes.string(), "notes.txt"};
        window = std::make_unique<launcher::LauncherWindow>(entries, "My Launcher",
                                                            std::vector<uint8_t>{});
        window->show();
        // The tests check focus and click at item positions, which need a window that is really on
        // screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Icons arrive after the window is shown. qWait runs the event loop so that they can, for
        // at most 200 rounds of 10 ms, about two seconds.
        for (int i = 0; i < 200 && !window->iconsShown(); ++i)
            QTest::qWait(10);
        ASSERT_TRUE(window->iconsShown());
    }
    // The window goes at the end of each test, while the fixture and its fake services still
    // exist.
    void TearDown() override { window.reset(); }

    QListWidget* list() { return window->list(); }
    const std::vector<RecordingLauncher::Call>& calls() { return fakeDesktop.launcher().calls; }
    // Keys are sent to the list, the widget that has the focus, so a test also covers keys that
    // act on the whole window, such as Escape.
    void key(Qt::Key k) { QTest::keyClick(list(), k); }

    fs::path tools, notes;
    std::unique_ptr<launcher::LauncherWindow> window;
};

TEST_F(LauncherWindowTest, ShowsEveryItemWithGapsAndDisabledMissingItems) {
    EXPECT_EQ(window->windowTitle(), "My Launcher");
    // The window was made with an empty byte vector as its last argument and is still expected to
    // have an icon.
    EXPECT_FALSE(window->windowIcon().isNull());
    ASSERT_EQ(list()->count(), 4);
    EXPECT_EQ(list()->item(0)->text(), "Tools.txt");
    // Icons fill the same square, the missing item's included.
    EXPECT_EQ(list()->item(0)->icon().availableSizes().value(0), QSize(32, 32));
    EXPECT_EQ(list()->item(2)->icon().availableSizes().value(0), QSize(32, 32));
    const QImage drawn = list()->item(0)->icon().pixmap(32, 32).toImage();
    // Counts the pixels that are not fully transparent. A blank placeholder of the same 32 by 32
    // size would count 0, so the size check above could not tell the two apart.
    int opaque = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            opaque += qAlpha(drawn.pixel(x, y)) > 0;
    EXPECT_GT(opaque, 100); // the file's icon, not the blank that held its place
    EXPECT_EQ(list()->item(1)->flags(), Qt::NoItemFlags); // the gap
    EXPECT_TRUE(list()->item(1)->text().isEmpty());
    EXPECT_EQ(list()->item(2)->text(), "Gone.txt");
    // Missing items stay in the list with their names but lose the enabled flag; the gap has no
    // flags at all.
    EXPECT_FALSE(list()->item(2)->flags() & Qt::ItemIsEnabled);
    EXPECT_TRUE(list()->item(3)->flags() & Qt::ItemIsEnabled);
    EXPECT_FALSE(list()->accessibleName().isEmpty());
    EXPECT_EQ(list()->currentRow(), 0);
    EXPECT_TRUE(list()->hasFocus());
}

TEST_F(LauncherWindowTest, TheKeyboardMovesOpensAndRevealsSkippingWhatCannotBeChosen) {
    // One key press goes from row 0 to row 3, because rows 1 and 2 cannot be chosen.
    key(Qt::Key_Down); // over the gap and the missing item
    EXPECT_EQ(list()->currentRow(), 3);
    key(Qt::Key_Return);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0], (RecordingLauncher::Call{"open", {toolbox::FileUriFromPath(notes)}}));

    // The two letters are typed quickly enough to count as one search for "to". It wraps from row
    // 3 to "Tools.txt" in row 0 and ignores case.
    QTest::keyClicks(list(), "to"); // type-ahead by the first letters
    EXPECT_EQ(list()->currentRow(), 0);
    // The key click itself carries no modifier. The Option key is set on the fake input service,
    // and with it Enter reveals the file instead of opening it.
    fakeDesktop.input().setKeyModifiers(toolbox::optionKey);
    key(Qt::Key_Enter);
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[1],
              (RecordingLauncher::Call{"showItems", {toolbox::FileUriFromPath(tools)}}));

    key(Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(LauncherWindowTest, AClickOpensAndAMissingItemDoesNothing) {
    // visualItemRect gives viewport coordinates, so the click has to go to the viewport and not to
    // the list widget.
    const QRect missing = list()->visualItemRect(list()->item(2));
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, missing.center());
    EXPECT_TRUE(calls().empty());
    const QRect first = list()->visualItemRect(list()->item(0));
    // A single click is enough to open an entry; no double click is sent.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, first.center());
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].what, "open");
}

TEST_F(LauncherWindowTest, AnItemThatCannotBeOpenedIsSaid) {
    // The entry was enabled when the window was made, so this reaches the failure at the moment of
    // opening and not the disabled state of an item already missing.
    fs::remove(notes); // gone since the window was made
    EXPECT_FALSE(window->choose(3));
    auto* status = window->findChild<QLabel*>("status");
    ASSERT_NE(status, nullptr);
    // isVisible is true only when the label and the window around it are both shown, so a message
    // set on a hidden label would not pass.
    EXPECT_TRUE(status->isVisible());
    EXPECT_TRUE(status->text().contains("notes.txt"));
}

} // namespace
