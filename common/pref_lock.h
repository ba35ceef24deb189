#pragma once
// The lock that Velquin Editor and Velquin Menu take around every read-modify-write of a file
// they share in the Preferences folder: an advisory lock (flock) on the one lock file
// ".Velquin Lock" there, held for the length of one write and never longer. Readers take no
// lock: every writer replaces its file whole and atomically.

#include "toolbox/files/types.h"

#include <chrono>
#include <string>

namespace common {

inline constexpr char kPrefsLockFile[] = ".Velquin Lock";

// How long a writer waits for the other program before it gives up (fBsyErr).
inline constexpr std::chrono::milliseconds kPrefsLockWait{3000};

class PrefsLock {
public:
    // Takes the lock, creating the Preferences folder and the lock file when createFolder is
    // set; waits at most kPrefsLockWait.
    explicit PrefsLock(bool createFolder);
    ~PrefsLock();
    PrefsLock(const PrefsLock&) = delete;
    PrefsLock& operator=(const PrefsLock&) = delete;

    // noErr when held; fnfErr when the folder is missing (and not to be made), fBsyErr when the
    // wait ran out, or the error of opening the lock file.
    toolbox::OSErr status() const { return status_; }

private:
    int fd_ = -1;
    toolbox::OSErr status_ = toolbox::noErr;
};

// The lock file's path.
std::string PrefsLockPath();

} // namespace common
