// Data forks: creating, opening, reading, writing and deleting files, and replacing a file's
// data atomically. Open files are known by positive 16-bit reference numbers.

#include "toolbox/files/appledouble.h"
#include "toolbox/files/files.h"
#include "toolbox/files/lookup_scope.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace toolbox {

namespace {

struct OpenFile {
    int fd = -1;
    bool canRead = false;
    bool canWrite = false;
};

struct RefNumTable {
    std::mutex mutex;
    std::map<int16_t, OpenFile> files;
    int16_t next = 1;
};

RefNumTable& Refs() {
    static RefNumTable t;
    return t;
}

// Looks up an open file; the fd stays valid while the caller does not close it concurrently.
bool Lookup(int16_t refNum, OpenFile& out) {
    RefNumTable& t = Refs();
    std::lock_guard lock(t.mutex);
    auto it = t.files.find(refNum);
    if (it == t.files.end()) return false;
    out = it->second;
    return true;
}

bool IsLockedMode(mode_t mode) {
    return (mode & 0222) == 0;
}

// The path a specification names, for an operation on a file inside a folder (not a volume
// root). A missing parent folder gives dirNFErr.
OSErr FilePath(const FSSpec& spec, std::string& path) {
    if (spec.parID == fsRtParID || spec.name.empty()) return paramErr;
    return PathFromFSSpec(spec, path);
}

OSErr WriteAll(int fd, const uint8_t* data, size_t size, size_t& written) {
    written = 0;
    while (written < size) {
        ssize_t n = ::write(fd, data + written, size - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return OSErrFromErrno(errno);
        }
        if (n == 0) return dskFulErr;
        written += size_t(n);
    }
    return noErr;
}

// Sets creator and type in the file's sidecar, keeping whatever else it holds. A sidecar that
// cannot be read is left alone and its error returned, so nothing stored in it is lost.
OSErr WriteCreatorAndType(const std::string& path, OSType creator, OSType fileType) {
    OSErr readErr = noErr;
    std::optional<AppleDouble> old = ReadSidecar(path, &readErr);
    if (!old && readErr != noErr) return readErr;
    AppleDouble ad = old ? *old : AppleDouble{};
    ad.setFileCreator(creator);
    ad.setFileType(fileType);
    return WriteSidecar(path, ad);
}

// Random names for temporary files: they start with "." (so file managers hide them) but
// never with "._" (which would make them look like sidecars).
std::string TemporaryName() {
    static std::mutex m;
    static std::mt19937_64 rng{std::random_device{}()};
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::lock_guard lock(m);
    std::string name = ".velquin-";
    for (int i = 0; i < 12; ++i)
        name.push_back(digits[rng() % 36]);
    return name + ".tmp";
}

} // namespace

OSErr FSpCreate(const FSSpec& spec, OSType creator, OSType fileType, ScriptCode) {
    lookups::Forget(); // what was looked at may change now
    std::string path;
    if (OSErr err = FilePath(spec, path); err != noErr) return err;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno == ENOENT ? dirNFErr : OSErrFromErrno(errno);
    ::close(fd);
    if (creator == 0 && fileType == 0) return noErr;
    OSErr err = WriteCreatorAndType(path, creator, fileType);
    if (err != noErr) ::unlink(path.c_str());
    return err;
}

OSErr FSpDirCreate(const FSSpec& spec, ScriptCode, int32_t& createdDirID) {
    lookups::Forget(); // what was looked at may change now
    std::string path;
    if (OSErr err = FilePath(spec, path); err != noErr) return err;
    if (::mkdir(path.c_str(), 0777) != 0) return errno == ENOENT ? dirNFErr : OSErrFromErrno(errno);
    int16_t v = 0;
    return DirIDFromPath(path, v, createdDirID);
}

OSErr FSpDelete(const FSSpec& spec) {
    lookups::Forget(); // what was looked at may change now
    std::string path;
    if (OSErr err = FilePath(spec, path); err != noErr) return err;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return OSErrFromErrno(errno);
    if (S_ISDIR(st.st_mode)) {
        // A folder that holds nothing but sidecars (of files already gone) counts as empty.
        DIR* dir = ::opendir(path.c_str());
        if (!dir) return OSErrFromErrno(errno);
        std::vector<std::string> sidecars;
        bool empty = true;
        while (dirent* e = ::readdir(dir)) {
            std::string_view name = e->d_name;
            if (name == "." || name == "..") continue;
            if (IsSidecarName(name)) {
                sidecars.emplace_back(name);
            } else {
                empty = false;
                break;
            }
        }
        ::closedir(dir);
        if (!empty) return fBsyErr;
        for (const std::string& s : sidecars)
            ::unlink(JoinPath(path, s).c_str());
        if (::rmdir(path.c_str()) != 0) {
            if (errno == EBUSY) return fBsyErr; // a mount point
            return OSErrFromErrno(errno);
        }
    } else {
        // A locked file stays, as the lock promises; an alias file (a link) is deleted itself.
        if (S_ISREG(st.st_mode) && IsLockedMode(st.st_mode)) return fLckdErr;
        if (::unlink(path.c_str()) != 0) return OSErrFromErrno(errno);
    }
    if (::unlink(SidecarPath(path).c_str()) != 0 && errno != ENOENT) {
        // The object itself is gone; a sidecar that cannot be removed is only an orphan.
    }
    return noErr;
}

OSErr FSpOpenDF(const FSSpec& spec, int8_t permission, int16_t& refNum) {
    if (permission < fsCurPerm || permission > fsRdWrPerm) return paramErr;
    std::string path;
    if (OSErr err = FilePath(spec, path); err != noErr) return err;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return OSErrFromErrno(errno);
    if (S_ISDIR(st.st_mode)) return fnfErr; // a folder has no data fork
    bool locked = IsLockedMode(st.st_mode);
    // Never waits on a FIFO or a device put where a file was expected; only regular files
    // are kept (checked on the open descriptor below).
    int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    OpenFile f;
    switch (permission) {
    case fsRdPerm:
        flags |= O_RDONLY;
        f.canRead = true;
        break;
    case fsWrPerm:
        if (locked) return permErr;
        flags |= O_WRONLY;
        f.canWrite = true;
        break;
    case fsRdWrPerm:
        if (locked) return permErr;
        flags |= O_RDWR;
        f.canRead = f.canWrite = true;
        break;
    default: // fsCurPerm: read and write when allowed, else read only
        flags |= locked ? O_RDONLY : O_RDWR;
        f.canRead = true;
        f.canWrite = !locked;
        break;
    }
    f.fd = ::open(path.c_str(), flags);
    if (f.fd < 0 && permission == fsCurPerm && (errno == EACCES || errno == EROFS)) {
        f.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        f.canWrite = false;
    }
    if (f.fd < 0) return errno == ENXIO ? ioErr : OSErrFromErrno(errno);
    if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool folder = S_ISDIR(st.st_mode);
        ::close(f.fd);
        return folder ? fnfErr : ioErr;
    }
    if (const int fl = ::fcntl(f.fd, F_GETFL); fl >= 0) ::fcntl(f.fd, F_SETFL, fl & ~O_NONBLOCK);
    RefNumTable& t = Refs();
    std::lock_guard lock(t.mutex);
    for (int tries = 0; tries < 32767; ++tries) {
        int16_t candidate = t.next;
        t.next = t.next == 32767 ? 1 : int16_t(t.next + 1);
        if (!t.files.count(candidate)) {
            t.files[candidate] = f;
            refNum = candidate;
            return noErr;
        }
    }
    ::close(f.fd);
    return tmfoErr;
}

OSErr FSRead(int16_t refNum, int32_t& count, void* buffer) {
    OpenFile f;
    if (!Lookup(refNum, f)) {
        count = 0;
        return rfNumErr;
    }
    if (count < 0 || (count > 0 && !buffer)) {
        count = 0;
        return paramErr;
    }
    if (!f.canRead) {
        count = 0;
        return permErr;
    }
    int32_t done = 0;
    auto* out = static_cast<uint8_t*>(buffer);
    while (done < count) {
        ssize_t n = ::read(f.fd, out + done, size_t(count - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            count = done;
            return ioErr;
        }
        if (n == 0) break;
        done += int32_t(n);
    }
    bool shortRead = done < count;
    count = done;
    return shortRead ? eofErr : noErr;
}

OSErr FSWrite(int16_t refNum, int32_t& count, const void* buffer) {
    lookups::Forget(); // what was looked at may change now
    OpenFile f;
    if (!Lookup(refNum, f)) {
        count = 0;
        return rfNumErr;
    }
    if (count < 0 || (count > 0 && !buffer)) {
        count = 0;
        return paramErr;
    }
    if (!f.canWrite) {
        count = 0;
        return wrPermErr;
    }
    size_t written = 0;
    OSErr err = WriteAll(f.fd, static_cast<const uint8_t*>(buffer), size_t(count), written);
    count = int32_t(written);
    return err;
}

OSErr GetEOF(int16_t refNum, int32_t& logEOF) {
    OpenFile f;
    if (!Lookup(refNum, f)) return rfNumErr;
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) return OSErrFromErrno(errno);
    if (st.st_size > INT32_MAX) return ioErr; // beyond what a 32-bit fork length can say
    logEOF = int32_t(st.st_size);
    return noErr;
}

OSErr SetEOF(int16_t refNum, int32_t logEOF) {
    lookups::Forget(); // what was looked at may change now
    OpenFile f;
    if (!Lookup(refNum, f)) return rfNumErr;
    if (logEOF < 0) return paramErr;
    if (!f.canWrite) return wrPermErr;
    if (::ftruncate(f.fd, logEOF) != 0) return OSErrFromErrno(errno);
    // The mark never stays past the end of the fork.
    off_t pos = ::lseek(f.fd, 0, SEEK_CUR);
    if (pos > logEOF) ::lseek(f.fd, logEOF, SEEK_SET);
    return noErr;
}

OSErr GetFPos(int16_t refNum, int32_t& position) {
    OpenFile f;
    if (!Lookup(refNum, f)) return rfNumErr;
    off_t pos = ::lseek(f.fd, 0, SEEK_CUR);
    if (pos < 0) return OSErrFromErrno(errno);
    if (pos > INT32_MAX) return ioErr;
    position = int32_t(pos);
    return noErr;
}

OSErr SetFPos(int16_t refNum, int32_t position) {
    OpenFile f;
    if (!Lookup(refNum, f)) return rfNumErr;
    if (position < 0) return posErr;
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) return OSErrFromErrno(errno);
    if (position > st.st_size) {
        ::lseek(f.fd, st.st_size, SEEK_SET);
        return eofErr;
    }
    if (::lseek(f.fd, position, SEEK_SET) < 0) return OSErrFromErrno(errno);
    return noErr;
}

OSErr FSClose(int16_t refNum) {
    int fd = -1;
    {
        RefNumTable& t = Refs();
        std::lock_guard lock(t.mutex);
        auto it = t.files.find(refNum);
        if (it == t.files.end()) return rfNumErr;
        fd = it->second.fd;
        t.files.erase(it);
    }
    return ::close(fd) == 0 || errno == EINTR ? noErr : OSErrFromErrno(errno);
}

int OpenRegularFileToRead(const std::string& path, struct stat& st) {
    st = {};
    // Non-blocking, so that opening a FIFO never waits for a writer; O_NOCTTY, so that a
    // terminal device never becomes ours.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int e = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = e;
        return -1;
    }
    // Reads of a regular file do not block anyway; clear the flag so that reads on file
    // systems that honour it (FUSE) wait for their data instead of failing with EAGAIN.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

namespace {

// Reads from fd until the end or until limit bytes are had; false on a read error (errno set).
bool ReadUpTo(int fd, size_t limit, std::vector<uint8_t>& out, size_t expected) {
    out.clear();
    out.reserve(std::min(limit, expected));
    uint8_t chunk[65536];
    while (out.size() < limit) {
        const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, limit - out.size()));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        out.insert(out.end(), chunk, chunk + n);
    }
    return true;
}

} // namespace

OSErr ReadRegularFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes) {
    struct stat st {};
    const int fd = OpenRegularFileToRead(path, st);
    if (fd < 0) return errno == EINVAL ? ioErr : errno == EISDIR ? fnfErr : OSErrFromErrno(errno);
    if (uint64_t(st.st_size) > maxBytes) {
        ::close(fd);
        return memFullErr;
    }
    std::vector<uint8_t> data;
    // One byte past the limit tells a file that grew beyond it since it was looked at.
    const size_t limit = maxBytes == SIZE_MAX ? SIZE_MAX : maxBytes + 1;
    const bool ok = ReadUpTo(fd, limit, data, size_t(st.st_size));
    const int e = errno;
    ::close(fd);
    if (!ok) return OSErrFromErrno(e);
    if (data.size() > maxBytes) return memFullErr;
    bytes = std::move(data);
    return noErr;
}

bool ReadRegularFileStart(const std::string& path, size_t count, std::vector<uint8_t>& bytes) {
    struct stat st {};
    const int fd = OpenRegularFileToRead(path, st);
    if (fd < 0) return false;
    const bool ok = ReadUpTo(fd, count, bytes, count);
    ::close(fd);
    return ok;
}

OSErr ReadDataFork(const FSSpec& spec, std::vector<uint8_t>& bytes) {
    std::string path;
    if (OSErr err = FilePath(spec, path); err != noErr) return err;
    return ReadRegularFile(path, SIZE_MAX, bytes);
}

OSErr ReplaceDataForkAtomically(const FSSpec& spec, std::span<const uint8_t> bytes, OSType creator,
                                OSType fileType) {
    lookups::Forget(); // what was looked at may change now
    std::string path;
    if (OSErr err = FilePath(spec, path); err != noErr) return err;
    // A link (an alias file) is kept: the file it points at is the one replaced.
    struct stat st {};
    bool exists = ::lstat(path.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return OSErrFromErrno(errno);
    if (exists && S_ISLNK(st.st_mode)) {
        char* real = ::realpath(path.c_str(), nullptr);
        if (real) {
            path = real;
            ::free(real);
            exists = ::lstat(path.c_str(), &st) == 0;
        } else if (errno == ENOENT) {
            return fnfErr; // a dangling link is not replaced by a file
        } else {
            return OSErrFromErrno(errno);
        }
    }
    if (exists && S_ISDIR(st.st_mode)) return fnfErr; // a folder has no data fork
    if (exists && !S_ISREG(st.st_mode)) return paramErr;
    if (exists && IsLockedMode(st.st_mode)) return permErr;

    const std::string folder = PathParent(path);
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = JoinPath(folder, TemporaryName());
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return errno == ENOENT ? dirNFErr : OSErrFromErrno(errno);

    auto fail = [&](OSErr err) {
        ::close(fd);
        ::unlink(temp.c_str());
        return err;
    };
    size_t written = 0;
    if (OSErr err = WriteAll(fd, bytes.data(), bytes.size(), written); err != noErr)
        return fail(err);
    if (exists) {
        // Keep the file's permissions and, where allowed, its owner.
        if (::fchmod(fd, st.st_mode & 07777) != 0) return fail(OSErrFromErrno(errno));
        if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
        } // best effort: an ordinary user cannot give files away
    }
    if (::fsync(fd) != 0) return fail(OSErrFromErrno(errno));
    if (::close(fd) != 0) {
        ::unlink(temp.c_str());
        return OSErrFromErrno(errno);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        OSErr err = OSErrFromErrno(errno);
        ::unlink(temp.c_str());
        return err;
    }
    // Make the rename itself durable.
    if (int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    if (!exists && (creator != 0 || fileType != 0))
        return WriteCreatorAndType(path, creator, fileType);
    return noErr;
}

} // namespace toolbox
