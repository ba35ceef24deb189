// The replaceable services: what the installed sets drive, and the set before coming back.

#include "support/fake_desktop_services.h"
#include "support/fake_file_services.h"

#include "toolbox/desktop/desktop_services.h"
#include "toolbox/desktop/input.h"
#include "toolbox/desktop/nibs.h"
#include "toolbox/files/files.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace toolbox;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

TEST(FileServices, TheClockDrivesTheTickCount) {
    velquin::testing::FakeFileServices fake;
    // Only differences from this value are checked, so the count may start anywhere. A second is
    // 60 ticks: 20 and then 60 more make 80.
    const uint32_t start = TickCount();
    fake.clock().advanceTicks(20);
    EXPECT_EQ(TickCount() - start, 20u);
    fake.clock().advance(1s);
    EXPECT_EQ(TickCount() - start, 80u);
}

// The volume list is a snapshot: the source is asked again whether its mounts changed no
// sooner than 100 ms after it was last asked, unless a recheck is asked for.
TEST(FileServices, VolumesComeFromTheSourceWhichIsAskedAtMostEveryTenthOfASecond) {
    // The fake is installed for as long as this object lives. Time moves only when the case
    // advances the clock, so the 100 ms limit can be tested exactly and without waiting.
    velquin::testing::FakeFileServices fake;
    const fs::path data = fs::path(::testing::TempDir()) / "velquin-volume-data";
    fs::create_directories(data);
    fake.volumes().setStartupDiskName("Macintosh HD");
    fake.volumes().mount("Data", data.string());

    VolumeInfo v;
    ASSERT_EQ(GetIndVolume(1, v), noErr);
    EXPECT_EQ(v.name, "Macintosh HD");
    ASSERT_EQ(GetIndVolume(2, v), noErr);
    EXPECT_EQ(v.name, "Data");
    EXPECT_EQ(v.mountPath, data.string());
    const int16_t dataRef = v.vRefNum;
    // Two volumes are known, so index 3 is one past the end.
    EXPECT_EQ(GetIndVolume(3, v), nsvErr);
    // The file x is never created: the path is matched by its mount prefix, not by looking for the
    // item.
    ASSERT_EQ(VolumeForPath((data / "x").string(), v), noErr);
    EXPECT_EQ(v.vRefNum, dataRef);

    fake.volumes().unmount(data.string());
    // Nothing has moved the clock since the list was read, so 99 ms is still too early and the
    // stale mount is reported. The 1 ms below completes the 100, and the path then falls to the
    // startup disk.
    fake.clock().advance(99ms);
    ASSERT_EQ(VolumeForPath((data / "x").string(), v), noErr);
    EXPECT_EQ(v.vRefNum, dataRef) << "the source is not asked again within 100 ms";
    fake.clock().advance(1ms);
    ASSERT_EQ(VolumeForPath((data / "x").string(), v), noErr);
    EXPECT_EQ(v.vRefNum, kStartupDiskVRefNum) << "asked after 100 ms: unmounted";

    fake.volumes().mount("Data again", data.string());
    // The clock has not moved since the last question, so without this call the new mount would
    // stay unseen. The number belongs to the mount path: it survives both the unmount and the
    // change of name.
    RecheckVolumes();
    ASSERT_EQ(VolumeForPath((data / "x").string(), v), noErr);
    EXPECT_EQ(v.name, "Data again") << "a recheck asks at once";
    EXPECT_EQ(v.vRefNum, dataRef) << "a mount path keeps its number";
    fs::remove_all(data);
}

TEST(DesktopServices, ThePlatformsSettersChangeTheInstalledSetUntilTheSetBeforeComesBack) {
    // Holding this pointer keeps the earlier set alive and gives the values to compare with after
    // the inner scope ends.
    const std::shared_ptr<const DesktopServices> before = CurrentDesktopServices();
    {
        velquin::testing::FakeDesktopServices fake(::testing::TempDir() + "velquin-proc");
        EXPECT_EQ(FinderLauncher().get(), &fake.launcher());
        AddNibSearchDirectory("/somewhere/nibs");
        // Adds one send observer while it lives. It is declared after the fake, so it is destroyed
        // first, while the fake's set is still installed.
        velquin::testing::AESendRecorder recorder;
        SetProcessTableRoot("");
        const std::shared_ptr<const DesktopServices> now = CurrentDesktopServices();
        EXPECT_EQ(now->nibSearchDirectories, std::vector<std::string>{"/somewhere/nibs"});
        EXPECT_EQ(now->sendObservers.size(), 1u);
        EXPECT_EQ(now->processTableRoot, kLinuxProcessTableRoot);
        // Each setter replaces its own part of the set, so the fake's window system is still there
        // after them.
        EXPECT_EQ(now->windowSystem.get(), &fake.windows());
    }
    const std::shared_ptr<const DesktopServices> after = CurrentDesktopServices();
    EXPECT_EQ(after->launcher, before->launcher);
    EXPECT_EQ(after->windowSystem, before->windowSystem);
    EXPECT_EQ(after->input, before->input);
    EXPECT_EQ(after->processTableRoot, before->processTableRoot);
    EXPECT_EQ(after->nibSearchDirectories, before->nibSearchDirectories);
    // The observers are compared by count alone; the recorder's must be gone again.
    EXPECT_EQ(after->sendObservers.size(), before->sendObservers.size());
}

} // namespace
