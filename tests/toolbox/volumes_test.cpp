// Volumes: the startup disk first, then the volume monitor's mounts; paths map to the volume
// with the longest mount-path prefix.

#include "support/temp_home.h"
#include "toolbox/files/files.h"

#include <algorithm>

using namespace toolbox;

namespace {

TEST(VolumesTest, StartupDiskComesFirst) {
    VolumeInfo first;
    ASSERT_EQ(GetIndVolume(1, first), noErr);
    EXPECT_EQ(first.vRefNum, kStartupDiskVRefNum);
    EXPECT_EQ(first.mountPath, "/");
    EXPECT_FALSE(first.name.empty());

    VolumeInfo byRef;
    ASSERT_EQ(GetVolumeInfo(kStartupDiskVRefNum, byRef), noErr);
    EXPECT_EQ(byRef.name, first.name);
    ASSERT_EQ(GetVolumeInfo(kOnSystemDisk, byRef), noErr);
    EXPECT_EQ(byRef.vRefNum, kStartupDiskVRefNum);

    // The root's specification is {volume, 1, volume name}, and it leads back to "/".
    FSSpec root;
    ASSERT_EQ(FSSpecFromPath("/", root), noErr);
    EXPECT_EQ(root, (FSSpec{kStartupDiskVRefNum, fsRtParID, first.name}));
    FSSpec made;
    ASSERT_EQ(FSMakeFSSpec(kStartupDiskVRefNum, fsRtParID, "", made), noErr);
    EXPECT_EQ(made, root);
    ASSERT_EQ(FSMakeFSSpec(kStartupDiskVRefNum, fsRtParID, first.name.view(), made), noErr);
    EXPECT_EQ(made, root);
    std::string path;
    ASSERT_EQ(PathFromFSSpec(root, path), noErr);
    EXPECT_EQ(path, "/");
    CatalogInfo info;
    ASSERT_EQ(FSGetCatalogInfo(root, info), noErr);
    EXPECT_TRUE(info.isFolder);
    EXPECT_EQ(info.nodeID, fsRtDirID);
    EXPECT_GT(info.valence, 0u);
}

TEST(VolumesTest, EveryVolumeIsDistinctAndTheWalkEnds) {
    std::vector<int16_t> refs;
    VolumeInfo v;
    int i = 1;
    for (; GetIndVolume(i, v) == noErr; ++i) {
        SCOPED_TRACE(v.mountPath);
        EXPECT_LT(v.vRefNum, 0);
        EXPECT_EQ(std::count(refs.begin(), refs.end(), v.vRefNum), 0);
        refs.push_back(v.vRefNum);
        // Each volume's own root maps back to it, and to directory ID 2.
        VolumeInfo owner;
        ASSERT_EQ(VolumeForPath(v.mountPath, owner), noErr);
        EXPECT_EQ(owner.vRefNum, v.vRefNum);
        int16_t ref = 0;
        int32_t dirID = 0;
        ASSERT_EQ(DirIDFromPath(v.mountPath, ref, dirID), noErr);
        EXPECT_EQ(std::make_pair(ref, dirID), std::make_pair(v.vRefNum, fsRtDirID));
    }
    EXPECT_EQ(GetIndVolume(i, v), nsvErr);
    EXPECT_EQ(GetIndVolume(0, v), paramErr);
    EXPECT_EQ(GetVolumeInfo(-31000, v), nsvErr);
    // Numbers stay the same for the process.
    for (size_t k = 0; k < refs.size(); ++k) {
        ASSERT_EQ(GetIndVolume(int(k) + 1, v), noErr);
        EXPECT_EQ(v.vRefNum, refs[k]);
    }
}

TEST(VolumesTest, PathsBelongToTheLongestMountPrefix) {
    VolumeInfo v;
    ASSERT_EQ(VolumeForPath("/", v), noErr);
    EXPECT_EQ(v.vRefNum, kStartupDiskVRefNum);
    // /proc is a separate file system but not a volume the file managers show.
    ASSERT_EQ(VolumeForPath("/proc/self", v), noErr);
    EXPECT_EQ(v.vRefNum, kStartupDiskVRefNum);
    EXPECT_EQ(VolumeForPath("relative/path", v), paramErr);
}

} // namespace
