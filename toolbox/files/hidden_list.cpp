#include "toolbox/files/hidden_list.h"

#include "toolbox/files/files.h"
#include "toolbox/files/lookup_scope.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace toolbox {

namespace {

constexpr off_t kLargestHiddenFile = 1 << 20;

// The whole .hidden file. A missing file reads as empty (exists false). Neither a FIFO nor a
// link is opened for reading: the read never blocks and never leaves the folder.
OSErr ReadHiddenFile(const std::string& path, std::string& text, bool& exists, mode_t& mode) {
    text.clear();
    exists = false;
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? noErr : errno == ELOOP ? paramErr : OSErrFromErrno(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kLargestHiddenFile) {
        ::close(fd);
        return paramErr;
    }
    exists = true;
    mode = st.st_mode & 07777;
    char chunk[8192];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int err = errno;
            ::close(fd);
            return OSErrFromErrno(err);
        }
        if (n == 0) break;
        text.append(chunk, size_t(n));
        if (text.size() > size_t(kLargestHiddenFile)) {
            ::close(fd);
            return paramErr;
        }
    }
    ::close(fd);
    return noErr;
}

OSErr WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return OSErrFromErrno(errno);
        done += size_t(n);
    }
    return noErr;
}

// Replaces path with text: a temporary file beside it, flushed, renamed over it.
OSErr ReplaceFile(const std::string& path, const std::string& text, mode_t mode) {
    std::string temp = path + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return OSErrFromErrno(errno);
    OSErr err = WriteAll(fd, text);
    if (err == noErr && ::fchmod(fd, mode) != 0) err = OSErrFromErrno(errno);
    if (err == noErr && ::fsync(fd) != 0) err = OSErrFromErrno(errno);
    if (::close(fd) != 0 && err == noErr) err = OSErrFromErrno(errno);
    if (err == noErr && ::rename(temp.c_str(), path.c_str()) != 0) err = OSErrFromErrno(errno);
    if (err != noErr) ::unlink(temp.c_str());
    return err;
}

bool LineNames(std::string_view line, std::string_view name) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line == name;
}

} // namespace

OSErr SetListedInHidden(const std::string& folderPath, const std::string& name, bool hidden) {
    if (name.empty() || name.find('\n') != std::string::npos) return bdNamErr;
    lookups::Forget(); // what was looked at may change now
    const std::string path = JoinPath(folderPath, ".hidden");
    std::string text;
    bool exists = false;
    mode_t mode = 0644;
    if (OSErr err = ReadHiddenFile(path, text, exists, mode); err != noErr) return err;

    std::string kept;
    bool listed = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const bool lastLine = end == std::string::npos;
        if (lastLine) end = text.size();
        std::string_view line(text.data() + start, end - start);
        if (LineNames(line, name)) {
            listed = true;
            if (hidden) kept.append(text, start, end - start + (lastLine ? 0 : 1));
        } else {
            kept.append(text, start, end - start + (lastLine ? 0 : 1));
        }
        start = end + 1;
    }
    if (hidden == listed) return noErr; // already as asked: the file is not touched
    if (hidden) {
        if (!kept.empty() && kept.back() != '\n') kept.push_back('\n');
        kept += name;
        kept.push_back('\n');
    }
    if (!exists) mode = 0644; // readable by the file managers of every user, as they make it
    return ReplaceFile(path, kept, mode);
}

} // namespace toolbox
