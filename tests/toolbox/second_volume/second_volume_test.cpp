// A second volume: an ext2 image on a loop device, mounted under /media inside a mount
// namespace of this process's own (see support/loop_volume.h). Needs root; skipped otherwise.

#include "support/loop_volume.h"
#include "support/temp_home.h"
#include "toolbox/files/aliases.h"
#include "toolbox/files/files.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using namespace toolbox;
using velquin::testing::HomeTest;
using velquin::testing::LoopVolume;
using velquin::testing::writeFile;

namespace {

// Written into the image when it is made, so unmounting it and mounting it elsewhere keeps the
// same UUID and label.
constexpr const char* kUuid = "5e1f0c1a-7d1e-4c9a-9b57-0a11a5000001";
constexpr const char* kLabel = "Velquin Test";

// Gives each case its own image in the temporary home, already mounted at mountPoint_ when the
// body starts. A skip or a failed assertion in SetUp keeps the body from running, so the cases use
// volume_ without checking it.
class SecondVolumeTest : public HomeTest {
protected:
    void SetUp() override {
        volume_ = std::make_unique<LoopVolume>(tempHome.root() / "disk.img", kLabel, kUuid);
        if (!volume_->ok()) GTEST_SKIP() << volume_->why();
        ASSERT_TRUE(MountAt(mountPoint_));
    }
    // Ends the volume while tempHome, which holds its image, still exists. TearDown also runs
    // after a skip, when volume_ is set but nothing was mounted.
    void TearDown() override { volume_.reset(); }
    bool MountAt(const std::string& where, unsigned long flags = 0) {
        return volume_->mountAt(where, flags);
    }
    // The volume mounted at path, found by walking the volumes as Browse Volumes does.
    bool FindVolume(const std::string& path, VolumeInfo& found) {
        VolumeInfo v;
        // The index starts at 1 and the walk ends at the first error. found is written only on a
        // match, so after false it holds what it held before.
        for (int i = 1; GetIndVolume(i, v) == noErr; ++i)
            if (v.mountPath == path) {
                found = v;
                return true;
            }
        return false;
    }

    const std::string mountPoint_ = std::string("/media/") + kLabel;
    const std::string elsewhere_ = "/media/Velquin Test 1";
    std::unique_ptr<LoopVolume> volume_;
};

TEST_F(SecondVolumeTest, ListedAfterTheStartupDiskAndReachedThroughSpecifications) {
    const std::string file = writeFile(mountPoint_ + "/Notes/today.txt", "x");
    VolumeInfo vol;
    ASSERT_TRUE(FindVolume(mountPoint_, vol));
    EXPECT_EQ(vol.name.view(), kLabel);
    EXPECT_LT(vol.vRefNum, kStartupDiskVRefNum);
    EXPECT_FALSE(vol.readOnly);

    FSSpec root;
    ASSERT_EQ(FSSpecFromPath(mountPoint_, root), noErr);
    EXPECT_EQ(root.vRefNum, vol.vRefNum);
    // A volume's root has no parent on that volume, so its parID is the marker fsRtParID. An item
    // directly inside the root, such as Notes below, has fsRtDirID instead.
    EXPECT_EQ(root.parID, fsRtParID);
    EXPECT_EQ(root.name.view(), kLabel);

    FSSpec notes, today;
    ASSERT_EQ(FSSpecFromPath(mountPoint_ + "/Notes", notes), noErr);
    EXPECT_EQ(notes.vRefNum, vol.vRefNum);
    EXPECT_EQ(notes.parID, fsRtDirID);
    int16_t v = 0;
    int32_t notesID = 0;
    // Goes round once: path to directory ID, ID and name to a specification, and that back to the
    // same path.
    ASSERT_EQ(DirIDFromPath(mountPoint_ + "/Notes", v, notesID), noErr);
    ASSERT_EQ(FSMakeFSSpec(vol.vRefNum, notesID, "today.txt", today), noErr);
    std::string back;
    ASSERT_EQ(PathFromFSSpec(today, back), noErr);
    EXPECT_EQ(back, file);
    FSSpec byName;
    // With fsRtParID as the parent, the name is a volume's name and picks the volume, even though
    // the volume number given is 0.
    ASSERT_EQ(FSMakeFSSpec(0, fsRtParID, kLabel, byName), noErr);
    EXPECT_EQ(byName, root);
}

TEST_F(SecondVolumeTest, AliasesFindTheirVolumeByItsIdentityWhereverItIsMounted) {
    const std::string file = writeFile(mountPoint_ + "/Notes/today.txt", "x");
    AliasHandle alias;
    ASSERT_EQ(NewAliasFromPath(file, alias), noErr);
    Str63 volumeName;
    ASSERT_EQ(GetAliasInfo(alias, asiVolumeName, volumeName), noErr);
    EXPECT_EQ(volumeName.view(), kLabel);

    std::string path;
    // Starts as true so that the check for false proves the call wrote it.
    bool wasChanged = true;
    ASSERT_EQ(ResolveAliasToPath(alias, path, wasChanged), noErr);
    EXPECT_EQ(path, file);
    EXPECT_FALSE(wasChanged);

    ASSERT_TRUE(volume_->unmount(mountPoint_));
    // A missing volume gives nsvErr, not fnfErr, and the alias stays usable: the same record
    // resolves below once the volume is back.
    EXPECT_EQ(ResolveAliasToPath(alias, path, wasChanged), nsvErr);

    // Mounted again under another name, as a second disk of the same label would be.
    ASSERT_TRUE(MountAt(elsewhere_));
    ASSERT_EQ(ResolveAliasToPath(alias, path, wasChanged), noErr);
    EXPECT_EQ(path, elsewhere_ + "/Notes/today.txt");
    EXPECT_TRUE(wasChanged) << "the record now names the new place";
    const AliasHandle updated = alias;
    // The record was brought up to date by the resolve before, so this one reports no change and
    // leaves it equal to the copy.
    ASSERT_EQ(ResolveAliasToPath(alias, path, wasChanged), noErr);
    EXPECT_FALSE(wasChanged);
    EXPECT_EQ(alias, updated);
    FSSpec spec;
    ASSERT_EQ(ResolveAliasWithMountFlags(nullptr, alias, spec, wasChanged, 0), noErr);
    VolumeInfo vol;
    ASSERT_TRUE(FindVolume(elsewhere_, vol));
    EXPECT_EQ(spec.vRefNum, vol.vRefNum);
    EXPECT_FALSE(FindVolume(mountPoint_, vol)) << "the old place is listed no more";
}

// A dead item's search never opens another file system mounted in its neighbourhood (a hung
// network share would stall it, an automount would be set off): seen by inotify, which tells
// every open of the watched folder.
TEST_F(SecondVolumeTest, TheSearchForADeadItemNeverEntersAMountPoint) {
    const std::string file = writeFile(mountPoint_ + "/Docs/gone.txt", "x");
    const std::string share = mountPoint_ + "/Docs/Share";
    fs::create_directories(share);
    AliasHandle alias;
    ASSERT_EQ(NewAliasFromPath(file, alias), noErr);
    fs::remove(file);
    // The alias is made before the file is removed and the share is mounted, so the resolve below
    // has to search a folder that now holds a mount point.
    ASSERT_EQ(::mount("tmpfs", share.c_str(), "tmpfs", 0, "size=1m"), 0) << std::strerror(errno);
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The watch must come after the mount: added earlier, it would sit on the covered ext2 folder
    // and miss opens of the mounted root.
    ASSERT_GE(::inotify_add_watch(watch, share.c_str(), IN_OPEN), 0);

    std::string path;
    bool wasChanged = false;
    EXPECT_EQ(ResolveAliasToPath(alias, path, wasChanged), fnfErr);
    char events[4096];
    // The queue is non-blocking, so with no open recorded the read fails at once instead of
    // hanging. EAGAIN tells an empty queue from another read error.
    EXPECT_LT(::read(watch, events, sizeof events), 0) << "the mount point was opened";
    EXPECT_EQ(errno, EAGAIN);
    ::close(watch);
    ::umount2(share.c_str(), MNT_DETACH);
}

TEST_F(SecondVolumeTest, AReadOnlyVolumeSaysSoAndRefusesWrites) {
    writeFile(mountPoint_ + "/kept.txt", "x");
    // The file has to be written while the volume is still writable; only then is the same image
    // mounted again with MS_RDONLY.
    ASSERT_TRUE(volume_->unmount(mountPoint_));
    ASSERT_TRUE(MountAt(elsewhere_, MS_RDONLY));
    VolumeInfo vol;
    ASSERT_TRUE(FindVolume(elsewhere_, vol));
    EXPECT_TRUE(vol.readOnly);
    FSSpec fresh, kept;
    // fnfErr still fills in the specification, which FSpCreate needs to name an item that does not
    // exist yet.
    ASSERT_EQ(FSSpecFromPath(elsewhere_ + "/new.txt", fresh), fnfErr);
    EXPECT_EQ(FSpCreate(fresh, FourCC("ttxt"), FourCC("TEXT"), 0), wPrErr);
    ASSERT_EQ(FSSpecFromPath(elsewhere_ + "/kept.txt", kept), noErr);
    EXPECT_EQ(FSpDelete(kept), wPrErr);
    EXPECT_TRUE(fs::exists(elsewhere_ + "/kept.txt"));
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // A thread's mount namespace passes to the threads and processes it starts later. One started
    // before this call would keep the old namespace and not see the volumes mounted by the cases.
    velquin::testing::EnterPrivateMountNamespace(); // before any thread starts
    return RUN_ALL_TESTS();
}
