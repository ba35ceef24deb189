// Deleting from the item options window on a volume of its own (see support/loop_volume.h):
// a writable volume has a Trash at its top; a read-only one has none, so the user is asked
// before anything is deleted for good. Needs root; skipped otherwise.

#include "menu_test_support.h"

#include "support/loop_volume.h"

#include "menu/option_window.h"
#include "toolbox/desktop/controls.h"
#include "toolbox/files/services.h"

#include <QAbstractButton>
#include <QTest>

#include <memory>
#include <sys/mount.h>

namespace menu_test {
namespace {

using velquin::testing::LoopVolume;

class TrashOnVolumesTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        toolbox::InstallFileServices(toolbox::LinuxFileServices()); // the real mounts
        volume_ = std::make_unique<LoopVolume>(tempHome.root() / "disk.img", "Shared",
                                               "5e1f0c1a-7d1e-4c9a-9b57-0a11a5000003");
        if (!volume_->ok()) GTEST_SKIP() << volume_->why();
        // In one process, GIO's trash fails (ENOENT) once the loop device has been mounted
        // and unmounted by an earlier test: the cases run in processes of their own (ctest).
        mount = std::string("/media/") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_TRUE(volume_->mountAt(mount));
        menu::SetOptionWindowPrompts(
            {[this](const QString& name) {
                 asked.push_back(name);
                 return deleteForGood;
             },
             [this](const QString& message) { reports.push_back(message); }});
    }
    void TearDown() override {
        menu::SetOptionWindowPrompts({});
        MenuTest::TearDown();
        volume_.reset();
    }
    void remountReadOnly() {
        ASSERT_TRUE(volume_->unmount(mount));
        ASSERT_TRUE(volume_->mountAt(mount, MS_RDONLY));
    }
    void deleteWithTheWindow(const fs::path& item) {
        toolbox::FSSpec spec;
        ASSERT_EQ(toolbox::FSSpecFromPath(item.string(), spec), toolbox::noErr);
        menu::ShowOptionWindow(spec, false);
        auto* trash = qobject_cast<QAbstractButton*>(toolbox::GetControlByID(
            menu::gOptionWindow, {toolbox::FourCC("ZQKJ"), menu::kDeleteRadio}));
        QTest::mouseClick(trash, Qt::LeftButton, {}, QPoint(6, trash->height() / 2));
        QTest::keyClick(menu::gOptionWindow, Qt::Key_Return);
    }

    std::string mount;
    std::unique_ptr<LoopVolume> volume_;
    bool deleteForGood = false;
    std::vector<QString> asked;
    std::vector<QString> reports;
};

TEST_F(TrashOnVolumesTest, AWritableVolumeHasATrashAtItsTop) {
    const fs::path file = makeFile(fs::path(mount) / "report.txt");
    deleteWithTheWindow(file);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(fs::exists(fs::path(mount) / ".Trash-0/files/report.txt"));
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(reports.empty());
}

TEST_F(TrashOnVolumesTest, WithoutATrashTheUserIsAskedAndAFailureIsReported) {
    const fs::path file = makeFile(fs::path(mount) / "report.txt");
    remountReadOnly();
    deleteWithTheWindow(file);
    EXPECT_EQ(asked, std::vector<QString>{"report.txt"});
    EXPECT_TRUE(fs::exists(file)) << "kept when the user says no";
    EXPECT_TRUE(reports.empty());

    deleteForGood = true;
    deleteWithTheWindow(file);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_TRUE(fs::exists(file));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports.front().contains("report.txt")) << reports.front().toStdString();
}

} // namespace
} // namespace menu_test
