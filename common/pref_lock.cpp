/*
 * Implements a scoped lock between processes on one file in the Preferences folder. The
 * constructor finds the folder, opens the file and polls flock until it succeeds, fails or times
 * out. It reports failure through status(), which callers must check before writing.
 */
#include "common/pref_lock.h"

#include "common/logging.h"

#include "toolbox/files/files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

using namespace toolbox;

namespace common {

std::string PrefsLockPath() {
    return FolderPath(kPreferencesFolderType) + "/" + kPrefsLockFile;
}

PrefsLock::PrefsLock(bool createFolder) {
    int16_t vRefNum = 0;
    int32_t dirID = 0;
    status_ = FindFolder(kOnSystemDisk, kPreferencesFolderType, createFolder, vRefNum, dirID);
    if (status_ != noErr) return;
    const std::string path = PrefsLockPath();
    // O_NOFOLLOW makes the open fail if the name is a symbolic link.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        status_ = OSErrFromErrno(errno);
        qCWarning(lcCommon) << "the lock file" << path.c_str() << "cannot be opened:" << status_;
        return;
    }
    // Polled rather than blocking, so that a program stuck holding it cannot hang the other.
    const auto deadline = std::chrono::steady_clock::now() + kPrefsLockWait;
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            status_ = OSErrFromErrno(errno);
            break;
        }
        // The deadline is checked after an attempt, so the lock is tried at least once.
        if (std::chrono::steady_clock::now() >= deadline) {
            status_ = fBsyErr;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (status_ != noErr) {
        qCWarning(lcCommon) << "the Preferences folder stays locked:" << status_;
        ::close(fd_);
        // The destructor still runs after a failed wait; -1 keeps it from closing the descriptor
        // twice.
        fd_ = -1;
    }
}

// The lock file stays on disk: removing it could let two programs lock different files under one
// name.
PrefsLock::~PrefsLock() {
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
}

} // namespace common
