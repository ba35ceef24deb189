// A second volume: an ext2 image on a loop device, mounted under /media inside a mount
// namespace of this process's own, so no other process sees it and it goes away with the
// process. Needs root (a mount namespace, loop devices, mount); skipped otherwise.

#include "support/temp_home.h"
#include "toolbox/files/aliases.h"
#include "toolbox/files/files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/loop.h>
#include <sched.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using namespace toolbox;
using velquin::testing::HomeTest;
using velquin::testing::writeFile;

namespace {

bool gPrivateMounts = false; // this process has a mount namespace of its own

constexpr const char* kUuid = "5e1f0c1a-7d1e-4c9a-9b57-0a11a5000001";
constexpr const char* kLabel = "Velquin Test";

bool RunProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int err = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A loop device showing image. It lets go of the image once nothing uses it: the returned
// descriptor is kept open for the whole test (so the device can be mounted again), and when
// it closes, at the end or when the process dies, the device is free again.
struct Loop {
    std::string device;
    int fd = -1;
};

Loop AttachLoop(const std::string& image) {
    Loop loop;
    const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    const int backing = ::open(image.c_str(), O_RDWR | O_CLOEXEC);
    for (int attempt = 0; control >= 0 && backing >= 0 && attempt < 8; ++attempt) {
        const int n = ::ioctl(control, LOOP_CTL_GET_FREE);
        if (n < 0) break;
        const std::string device = "/dev/loop" + std::to_string(n);
        const int fd = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) break; // no device node for it (no udev here)
        loop_config config{};
        config.fd = uint32_t(backing);
        config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
        if (::ioctl(fd, LOOP_CONFIGURE, &config) == 0) { // let go once fd is closed, too
            loop = {device, fd};
            break;
        }
        ::close(fd); // taken by another process meanwhile: ask again
    }
    if (backing >= 0) ::close(backing);
    if (control >= 0) ::close(control);
    return loop;
}

class SecondVolumeTest : public HomeTest {
protected:
    void SetUp() override {
        if (!gPrivateMounts) GTEST_SKIP() << "needs root: a mount namespace of its own";
        image_ = (tempHome.root() / "disk.img").string();
        { std::ofstream(image_).flush(); }
        ASSERT_EQ(::truncate(image_.c_str(), 4 << 20), 0);
        if (!RunProgram({"mkfs.ext2", "-q", "-F", "-L", kLabel, "-U", kUuid, image_}))
            GTEST_SKIP() << "mkfs.ext2 is not available";
        // /media and /dev/disk get file systems of this namespace's own: what is made in
        // them is seen by no other process. Where udev does not run, /dev/disk is made first
        // and left (empty) behind: removing it could take it from under a test running
        // beside this one.
        ::mkdir("/media", 0755);
        ASSERT_EQ(::mount("velquin-media", "/media", "tmpfs", 0, "size=64k"), 0);
        ::mkdir("/dev/disk", 0755);
        ASSERT_EQ(::mount("velquin-disk", "/dev/disk", "tmpfs", 0, "size=64k"), 0);
        loop_ = AttachLoop(image_);
        if (loop_.device.empty()) GTEST_SKIP() << "no free loop device";
        fs::create_directories("/dev/disk/by-uuid");
        fs::create_symlink(loop_.device, std::string("/dev/disk/by-uuid/") + kUuid);
        ASSERT_TRUE(MountAt(mountPoint_));
    }
    void TearDown() override {
        for (const std::string& m : {elsewhere_, mountPoint_})
            ::umount2(m.c_str(), MNT_DETACH);
        if (loop_.fd >= 0) ::close(loop_.fd);
        ::umount2("/dev/disk", MNT_DETACH);
        ::umount2("/media", MNT_DETACH);
    }
    bool MountAt(const std::string& where, unsigned long flags = 0) {
        fs::create_directories(where);
        return ::mount(loop_.device.c_str(), where.c_str(), "ext2", flags, nullptr) == 0;
    }
    // The volume mounted at path, found by walking the volumes as Browse Volumes does.
    bool FindVolume(const std::string& path, VolumeInfo& found) {
        VolumeInfo v;
        for (int i = 1; GetIndVolume(i, v) == noErr; ++i)
            if (v.mountPath == path) {
                found = v;
                return true;
            }
        return false;
    }

    const std::string mountPoint_ = std::string("/media/") + kLabel;
    const std::string elsewhere_ = "/media/Velquin Test 1";
    std::string image_;
    Loop loop_;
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
    EXPECT_EQ(root.parID, fsRtParID);
    EXPECT_EQ(root.name.view(), kLabel);

    FSSpec notes, today;
    ASSERT_EQ(FSSpecFromPath(mountPoint_ + "/Notes", notes), noErr);
    EXPECT_EQ(notes.vRefNum, vol.vRefNum);
    EXPECT_EQ(notes.parID, fsRtDirID);
    int16_t v = 0;
    int32_t notesID = 0;
    ASSERT_EQ(DirIDFromPath(mountPoint_ + "/Notes", v, notesID), noErr);
    ASSERT_EQ(FSMakeFSSpec(vol.vRefNum, notesID, "today.txt", today), noErr);
    std::string back;
    ASSERT_EQ(PathFromFSSpec(today, back), noErr);
    EXPECT_EQ(back, file);
    FSSpec byName;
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
    bool wasChanged = true;
    ASSERT_EQ(ResolveAliasToPath(alias, path, wasChanged), noErr);
    EXPECT_EQ(path, file);
    EXPECT_FALSE(wasChanged);

    ASSERT_EQ(::umount2(mountPoint_.c_str(), 0), 0);
    EXPECT_EQ(ResolveAliasToPath(alias, path, wasChanged), nsvErr);

    // Mounted again under another name, as a second disk of the same label would be.
    ASSERT_TRUE(MountAt(elsewhere_));
    ASSERT_EQ(ResolveAliasToPath(alias, path, wasChanged), noErr);
    EXPECT_EQ(path, elsewhere_ + "/Notes/today.txt");
    EXPECT_TRUE(wasChanged) << "the record now names the new place";
    const AliasHandle updated = alias;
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

TEST_F(SecondVolumeTest, AReadOnlyVolumeSaysSoAndRefusesWrites) {
    writeFile(mountPoint_ + "/kept.txt", "x");
    ASSERT_EQ(::umount2(mountPoint_.c_str(), 0), 0);
    ASSERT_TRUE(MountAt(elsewhere_, MS_RDONLY));
    VolumeInfo vol;
    ASSERT_TRUE(FindVolume(elsewhere_, vol));
    EXPECT_TRUE(vol.readOnly);
    FSSpec fresh, kept;
    ASSERT_EQ(FSSpecFromPath(elsewhere_ + "/new.txt", fresh), fnfErr);
    EXPECT_EQ(FSpCreate(fresh, FourCC("ttxt"), FourCC("TEXT"), 0), wPrErr);
    ASSERT_EQ(FSSpecFromPath(elsewhere_ + "/kept.txt", kept), noErr);
    EXPECT_EQ(FSpDelete(kept), wPrErr);
    EXPECT_TRUE(fs::exists(elsewhere_ + "/kept.txt"));
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Before any thread starts: a process with threads cannot leave its mount namespace.
    gPrivateMounts = ::unshare(CLONE_NEWNS) == 0 &&
                     ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return RUN_ALL_TESTS();
}
