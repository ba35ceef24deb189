// Tick clock, input state and its test double, key and modifier conversion, Gestalt.

#include "toolbox/desktop/gestalt.h"
#include "toolbox/desktop/input.h"

#include "toolbox/desktop/lock_keys.h"

#include "support/fake_desktop_services.h"
#include "support/private_bus.h"

#include <QProcess>
#include <QStandardPaths>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace toolbox;

namespace {

// Tests the tick clock, the replaceable source of mouse and key state, the conversion of Qt keys
// and modifiers, Gestalt answers and the Caps Lock state held by an X server. The input source and
// the Gestalt values are shared by the whole process, so a test that changes them puts them back
// before it ends. The Caps Lock test runs against a display of its own and is skipped where
// xdotool is not installed.
TEST(TickCountTest, CountsSixtiethsOfASecondMonotonically) {
    uint32_t first = TickCount();
    uint32_t previous = first;
    for (int i = 0; i < 1000; ++i) {
        uint32_t now = TickCount();
        // In unsigned arithmetic a step back of 5 ticks becomes 4294967291 and fails the bound,
        // while a counter that wraps past zero still gives a small difference.
        EXPECT_LT(uint32_t(now - previous), 60u) << "went backwards (wrapped difference)";
        previous = now;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    uint32_t elapsed = TickCount() - first;
    EXPECT_GE(elapsed, 14u);  // 250 ms = 15 ticks, less one for rounding
    EXPECT_LT(elapsed, 120u); // generous: a loaded machine may pause us
}

TEST(InputTest, TheInstalledInputDrivesTheStateUntilTheSetBeforeComesBack) {
    InputSource* live = CurrentInputSource();
    {
        // Creating the fake puts its input in place, and the end of this block brings back the
        // source that was there before.
        velquin::testing::FakeDesktopServices fake(::testing::TempDir() + "proc");
        velquin::testing::TestInputSource& input = fake.input();
        input.setButton(true);
        input.setKeyModifiers(optionKey);
        input.setGlobalMouse(QPoint(12, 34));
        EXPECT_TRUE(Button());
        EXPECT_EQ(GetCurrentKeyModifiers(), optionKey);
        EXPECT_EQ(GetGlobalMouse(), QPoint(12, 34));
        EXPECT_EQ(GetMouse(nullptr), QPoint(12, 34));
        {
            // One a caller owns, then Qt's live state again.
            velquin::testing::TestInputSource own;
            own.setKeyModifiers(cmdKey | shiftKey);
            SetInputSource(&own);
            // The fake still has its button down, so false here shows that only the newly set
            // source is asked.
            EXPECT_FALSE(Button());
            EXPECT_EQ(GetCurrentKeyModifiers(), cmdKey | shiftKey);
            // Null selects Qt's live state, not the fake that was set before. It has to happen
            // while own still exists, since the installed pointer refers to this local object.
            SetInputSource(nullptr);
            EXPECT_EQ(CurrentInputSource(), LiveInputSource().get());
        }
    }
    EXPECT_EQ(CurrentInputSource(), live);
}

TEST(InputTest, QtModifiersMapToThePlatformBits) {
    struct Case {
        Qt::KeyboardModifiers qt;
        uint32_t bits;
    };
    // Combined modifiers are the OR of their bits: 0x0100 | 0x0200 | 0x0800 = 0x0B00. The keypad
    // modifier has no bit and adds nothing.
    const Case cases[] = {
        {Qt::NoModifier, 0},
        {Qt::ControlModifier, 0x0100},
        {Qt::ShiftModifier, 0x0200},
        {Qt::AltModifier, 0x0800},
        {Qt::MetaModifier, 0x1000},
        {Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, 0x0B00},
        {Qt::KeypadModifier, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModifiersFromQt(c.qt), c.bits) << int(c.qt);
}

TEST(InputTest, KeysMapToThePlatformCharacterCodes) {
    struct Case {
        int key;
        const char* text;
        uint8_t code;
    };
    // Special keys go by the key and not the text: Delete yields 8 although its text is 0x7f, and
    // Return and Enter share a text but yield 13 and 3. Letters take their case from the text, and
    // a key with neither, such as F5, yields 0.
    const Case cases[] = {
        {Qt::Key_Backspace, "\b", 8}, {Qt::Key_Delete, "\x7f", 8}, {Qt::Key_Up, "", 30},
        {Qt::Key_Down, "", 31},       {Qt::Key_Left, "", 28},      {Qt::Key_Right, "", 29},
        {Qt::Key_Return, "\r", 13},   {Qt::Key_Enter, "\r", 3},    {Qt::Key_Escape, "", 27},
        {Qt::Key_D, "d", 'd'},        {Qt::Key_D, "D", 'D'},       {Qt::Key_F5, "", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CharCodeFromKey(c.key, QString::fromLatin1(c.text)), c.code) << c.key;
}

TEST(GestaltTest, ReportsTenFourUnlessATestSaysOtherwise) {
    int32_t version = 0;
    ASSERT_EQ(Gestalt(gestaltSystemVersion, &version), noErr);
    EXPECT_EQ(version, 0x1040);
    EXPECT_GE(version, 0x1030) << "the 10.3-and-later paths are the ones taken";

    SetGestaltValue(gestaltSystemVersion, 0x1020);
    ASSERT_EQ(Gestalt(gestaltSystemVersion, &version), noErr);
    EXPECT_EQ(version, 0x1020);
    // Without this the overridden version would stay in force for later tests in the process.
    ResetGestalt();
    ASSERT_EQ(Gestalt(gestaltSystemVersion, &version), noErr);
    EXPECT_EQ(version, 0x1040);

    // The odd starting value shows that an unknown selector leaves the caller's variable
    // untouched.
    version = 7;
    EXPECT_EQ(Gestalt(FourCC("zzzz"), &version), gestaltUndefSelectorErr);
    EXPECT_EQ(version, 7);
}

// Caps Lock locked on is seen on X11, where Qt reports nothing of it; it goes with the next
// press of the key.
TEST(CapsLockTest, TheLockIsReadFromTheXServer) {
    // Needs no display, so it comes before the skip: with no connection the lock counts as off.
    EXPECT_FALSE(CapsLockLockedOn(nullptr));
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty()) GTEST_SKIP() << "xdotool is not installed";
    // A private X server keeps the key presses away from the lock state of the user's own session.
    velquin::testing::XvfbDisplay display;
    ASSERT_TRUE(display.ok());
    xcb_connection_t* connection = xcb_connect(display.name().toLatin1().constData(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(connection));
    auto pressCapsLock = [&] {
        QProcess press;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Sends the press to the private display; the inherited DISPLAY could name another one.
        env.insert(QStringLiteral("DISPLAY"), display.name());
        press.setProcessEnvironment(env);
        press.start(xdotool, {QStringLiteral("key"), QStringLiteral("Caps_Lock")});
        ASSERT_TRUE(press.waitForFinished(10000));
        ASSERT_EQ(press.exitCode(), 0) << press.readAllStandardError().toStdString();
    };
    // One connection is kept throughout, so each answer has to reflect the server's present state:
    // off, on after one press, off after the second.
    EXPECT_FALSE(CapsLockLockedOn(connection));
    pressCapsLock();
    EXPECT_TRUE(CapsLockLockedOn(connection));
    pressCapsLock();
    EXPECT_FALSE(CapsLockLockedOn(connection));
    xcb_disconnect(connection);
}

} // namespace
