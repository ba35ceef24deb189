// Browse Volumes with real volumes mounted (see support/loop_volume.h): one file system
// mounted as "Shared", which is listed, and as "Network" and "automount", which never are.
// Needs root; skipped otherwise.

#include "menu_test_support.h"

#include "support/loop_volume.h"

#include <QMenu>

#include <memory>

namespace menu_test {
namespace {

using velquin::testing::LoopVolume;

class MountedVolumesTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        toolbox::InstallFileServices(toolbox::LinuxFileServices()); // the real mounts
        volume_ = std::make_unique<LoopVolume>(tempHome.root() / "disk.img", "Shared",
                                               "5e1f0c1a-7d1e-4c9a-9b57-0a11a5000002");
        if (!volume_->ok()) GTEST_SKIP() << volume_->why();
        for (const char* name : {"Shared", "Network", "automount"})
            ASSERT_TRUE(volume_->mountAt(std::string("/media/") + name)) << name;
        makeFile("/media/Shared/hello.txt");
    }
    void TearDown() override {
        MenuTest::TearDown();
        volume_.reset();
    }
    std::unique_ptr<LoopVolume> volume_;
};

TEST_F(MountedVolumesTest, NetworkAndAutomountAreNeverListed) {
    QMenu* list = point(openStatusMenu(), "menu01");
    ASSERT_TRUE(list);
    const QStringList labels = Labels(list);
    EXPECT_TRUE(labels.contains("Shared>")) << labels.join("|").toStdString();
    EXPECT_FALSE(labels.contains("Network>"));
    EXPECT_FALSE(labels.contains("automount>"));
    // The volume's own entry opens its root.
    EXPECT_TRUE(Labels(point(list, "Shared")).contains("hello.txt"));
}

} // namespace
} // namespace menu_test

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    velquin::testing::EnterPrivateMountNamespace(); // before any thread starts
    return RUN_ALL_TESTS();
}
