// The lock around the shared files' read-modify-writes, across two processes: emptying the
// recent items is never undone by a recording that read the list before it.

#include "common/pref_lock.h"
#include "common/prefs_files.h"

#include "common_test_support.h"

#include "toolbox/files/aliases.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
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
    std::vector<std::string> paths;
    for (int i = 0; i < kItems; ++i) {
        const auto path = tempHome.home() / "items" / ("item" + std::to_string(i));
        MakeFile(path);
        paths.push_back(path.string());
    }
    ASSERT_EQ(SaveRecentFolder(MakeFile(paths[0])), noErr); // the file exists from the start

    // Velquin Menu's stand-in, a process of its own, records items 1 to kItems - 1 one after
    // the other and reports each one done.
    int done[2];
    ASSERT_EQ(::pipe(done), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, done[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, done[0]);
    std::vector<char*> argv{const_cast<char*>(VELQUIN_RECENT_RECORDER)};
    for (int i = 1; i < kItems; ++i)
        argv.push_back(paths[std::size_t(i)].data());
    argv.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(
        ::posix_spawn(&child, VELQUIN_RECENT_RECORDER, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(done[1]);

    // The editor empties the list right after a recording has finished, while the next one
    // is likely under way. Two recordings later, whatever straddled the emptying has ended:
    // nothing recorded before it may be listed.
    int clearedAfter = -1;
    int checks = 0;
    int i = 0;
    pollfd wait{done[0], POLLIN, 0};
    while (::poll(&wait, 1, 30000) == 1 && ::read(done[0], &i, sizeof i) == sizeof i) {
        if (clearedAfter >= 0 && i >= clearedAfter + 2) {
            for (int index : ListedIndexes())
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
    ::kill(child, SIGKILL); // nothing to end when it finished, as it should have
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(i, kItems - 1) << "the recordings stopped early";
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
