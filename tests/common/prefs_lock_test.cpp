// The lock around the shared files' read-modify-writes, across two processes: emptying the
// recent items is never undone by a recording that read the list before it.

#include "common/pref_lock.h"
#include "common/prefs_files.h"

#include "common_test_support.h"

#include "toolbox/files/aliases.h"

#include <sys/wait.h>
#include <unistd.h>

#include <set>

using namespace common;
using namespace common_test;
using namespace toolbox;
using velquin::testing::HomeTest;

namespace {

class PrefsLockRace : public HomeTest {
protected:
    // The indexes of the items "item<i>" the recent list names now.
    std::set<int> ListedIndexes() {
        std::set<int> indexes;
        for (AliasHandle& record : ReadRecentRecords(100).records) {
            FSSpec target;
            bool changed = false;
            if (ResolveAliasWithMountFlags(nullptr, record, target, changed,
                                           kResolveAliasFileNoUI) == noErr)
                indexes.insert(std::stoi(target.name.str().substr(4)));
        }
        return indexes;
    }
};

TEST_F(PrefsLockRace, AnEmptyingIsNeverUndoneByARecordingThatReadBeforeIt) {
    constexpr int kItems = 160;
    std::vector<FSSpec> items;
    for (int i = 0; i < kItems; ++i)
        items.push_back(MakeFile(tempHome.home() / "items" / ("item" + std::to_string(i))));
    ASSERT_EQ(SaveRecentFolder(items[0]), noErr); // the file exists from the start

    int done[2];
    ASSERT_EQ(::pipe(done), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Velquin Menu recording one opened item after the other.
        ::close(done[0]);
        for (int i = 1; i < kItems; ++i) {
            if (SaveRecentFolder(items[std::size_t(i)]) != noErr) ::_exit(2);
            if (::write(done[1], &i, sizeof i) != sizeof i) ::_exit(3);
        }
        ::_exit(0);
    }
    ::close(done[1]);

    // The editor empties the list right after a recording has finished, while the next one
    // is likely under way. Two recordings later, whatever straddled the emptying has ended:
    // nothing recorded before it may be listed.
    int clearedAfter = -1;
    int checks = 0;
    int i = 0;
    while (::read(done[0], &i, sizeof i) == sizeof i) {
        if (clearedAfter >= 0 && i >= clearedAfter + 2) {
            const std::set<int> listed = ListedIndexes();
            for (int index : listed)
                EXPECT_GT(index, clearedAfter) << "item " << index << " came back after the "
                                               << "list was emptied past item " << clearedAfter;
            clearedAfter = -1;
            ++checks;
        }
        if (clearedAfter < 0 && i % 4 == 0) {
            ASSERT_EQ(ClearRecentPref(), noErr);
            clearedAfter = i;
        }
    }
    ::close(done[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_GE(checks, 20);
}

TEST_F(PrefsLockRace, TheLockFileIsMadeOnlyWhereThePreferencesFolderMayBe) {
    {
        PrefsLock lock(kDontCreateFolder);
        EXPECT_EQ(lock.status(), fnfErr);
    }
    EXPECT_FALSE(std::filesystem::exists(tempHome.preferences()));
    {
        PrefsLock lock(kCreateFolder);
        EXPECT_EQ(lock.status(), noErr);
    }
    EXPECT_TRUE(std::filesystem::exists(PrefsLockPath()));
}

} // namespace
