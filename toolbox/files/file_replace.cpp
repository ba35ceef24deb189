// Replacing a file with both its forks: each written beside it under a temporary name, then
// renamed over the old ones, the sidecar first, so that a failure anywhere keeps the old file.

#include "toolbox/files/file_replace.h"

#include "toolbox/files/lookup_scope.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace toolbox {

namespace {

// A temporary file in folder, made from a mkstemp pattern; its path is left in path.
class TemporaryFile {
public:
    TemporaryFile(const std::string& folder, const char* pattern)
        : path_(JoinPath(folder, pattern)) {
        fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
        if (fd_ < 0) err_ = errno;
        created_ = fd_ >= 0;
    }
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (created_ && !kept_) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Writes bytes, sets the mode, flushes and closes; false with errno() set on failure.
    bool Fill(std::span<const uint8_t> bytes, mode_t mode) {
        if (fd_ < 0) return false;
        const uint8_t* p = bytes.data();
        size_t left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(fd_, p, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                err_ = n == 0 ? ENOSPC : errno;
                return false;
            }
            p += n;
            left -= size_t(n);
        }
        // File systems without Unix permissions (FAT) may refuse the mode: theirs stands.
        if ((::fchmod(fd_, mode) != 0 && errno != EPERM && errno != EOPNOTSUPP) ||
            ::fsync(fd_) != 0) {
            err_ = errno;
            return false;
        }
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) {
            err_ = errno;
            return false;
        }
        return true;
    }
    // Moves the file to target; false with errno() set on failure.
    bool RenameTo(const std::string& target) {
        if (::rename(path_.c_str(), target.c_str()) != 0) {
            err_ = errno;
            return false;
        }
        kept_ = true;
        return true;
    }
    int error() const { return err_; }

private:
    std::string path_;
    int fd_ = -1;
    int err_ = 0;
    bool created_ = false;
    bool kept_ = false;
};

// The process's file-creation mask (umask can only be read by setting it).
mode_t CreationMask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

void SyncFolder(const std::string& folder) {
    if (int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

OSErr ReplaceFileAtomically(const FSSpec& spec, std::span<const uint8_t> data,
                            const AppleDouble& sidecar, bool executable) {
    lookups::Forget(); // what was looked at may change now
    if (spec.parID == fsRtParID || spec.name.empty()) return paramErr;
    std::string path;
    if (OSErr err = PathFromFSSpec(spec, path); err != noErr) return err;
    const std::string folder = PathParent(path);
    const std::string sidecarPath = SidecarPath(path);

    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return dupFNErr;
        if (!S_ISLNK(st.st_mode) && (st.st_mode & 0222) == 0) return fLckdErr;
    } else if (errno != ENOENT) {
        return OSErrFromErrno(errno);
    }
    struct stat folderStat {};
    if (::stat(folder.c_str(), &folderStat) != 0 || !S_ISDIR(folderStat.st_mode)) return dirNFErr;

    const mode_t mask = CreationMask();
    const mode_t dataMode = (executable ? 0777 : 0666) & ~mask;
    const mode_t sidecarMode = 0666 & ~mask;

    // The data fork's temporary name starts with "." (hidden), the sidecar's with "._" (never
    // listed), as the other writers' temporaries do.
    TemporaryFile newData(folder, ".velquin-XXXXXX");
    if (!newData.Fill(data, dataMode)) return OSErrFromErrno(newData.error());
    TemporaryFile newSidecar(folder, "._vqtmp.XXXXXX");
    if (!newSidecar.Fill(sidecar.Serialize(), sidecarMode))
        return OSErrFromErrno(newSidecar.error());

    // The old sidecar is kept under a second name until the data fork is in place, so that a
    // failure between the two renames can put it back.
    std::string keptSidecar;
    if (::lstat(sidecarPath.c_str(), &st) == 0) {
        keptSidecar = JoinPath(folder, "._vqold.XXXXXX");
        const int fd = ::mkostemp(keptSidecar.data(), O_CLOEXEC);
        if (fd < 0) return OSErrFromErrno(errno);
        ::close(fd);
        ::unlink(keptSidecar.c_str());
        if (::link(sidecarPath.c_str(), keptSidecar.c_str()) != 0) keptSidecar.clear();
    }
    if (!newSidecar.RenameTo(sidecarPath)) {
        if (!keptSidecar.empty()) ::unlink(keptSidecar.c_str());
        return OSErrFromErrno(newSidecar.error());
    }
    if (!newData.RenameTo(path)) {
        const int err = newData.error();
        if (!keptSidecar.empty())
            ::rename(keptSidecar.c_str(), sidecarPath.c_str());
        else
            ::unlink(sidecarPath.c_str());
        return OSErrFromErrno(err);
    }
    if (!keptSidecar.empty()) ::unlink(keptSidecar.c_str());
    SyncFolder(folder);
    return noErr;
}

} // namespace toolbox
