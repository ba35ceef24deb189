// Lookup scopes: a per-thread memo of folder identities and object status, kept only while a
// scope is open.

#include "toolbox/files/lookup_scope.h"

#include "toolbox/files/files.h"

#include <cerrno>
#include <dirent.h>
#include <unordered_map>

namespace toolbox {

namespace {

struct FolderIdentity {
    dev_t dev;
    ino_t ino;
};

struct Status {
    struct stat st;
    int err;
};

struct FolderSidecars {
    int questions = 0;
    bool read = false;
    bool unreadable = false; // too large to read for this, or not readable at all
    std::unordered_set<std::string> names;
};

struct Memo {
    int depth = 0;
    std::unordered_map<std::string, FolderIdentity> folders;
    std::unordered_map<std::string, Status> objects;
    std::unordered_map<std::string, FolderSidecars> sidecars;
};

// A single look per sidecar is cheaper than a read of the folder until several objects of
// the same folder are asked about; a folder too large to read quickly is never read for this.
constexpr int kQuestionsBeforeReading = 4;
constexpr int kMostEntriesRead = 2048;

bool ReadSidecarNames(const std::string& folder, std::unordered_set<std::string>& names) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    int entries = 0;
    bool complete = true;
    errno = 0;
    while (dirent* e = ::readdir(dir)) {
        if (++entries > kMostEntriesRead) {
            complete = false;
            break;
        }
        if (e->d_name[0] == '.' && e->d_name[1] == '_' && e->d_name[2] != '\0')
            names.emplace(e->d_name + 2);
    }
    if (complete && errno != 0) complete = false; // the read broke off
    ::closedir(dir);
    return complete;
}

thread_local Memo memo;

} // namespace

LookupScope::LookupScope() {
    ++memo.depth;
}

LookupScope::~LookupScope() {
    if (--memo.depth == 0) lookups::Forget();
}

bool LookAt(const std::string& path, struct stat& st) {
    int err = 0;
    if (lookups::RememberedStatus(path, st, err)) {
        errno = err;
        return err == 0;
    }
    err = ::lstat(path.c_str(), &st) == 0 ? 0 : errno;
    lookups::RememberStatus(path, st, err);
    errno = err;
    return err == 0;
}

namespace lookups {

bool Open() {
    return memo.depth > 0;
}

bool RememberedFolder(const std::string& path, dev_t& dev, ino_t& ino) {
    if (!Open()) return false;
    auto it = memo.folders.find(path);
    if (it == memo.folders.end()) return false;
    dev = it->second.dev;
    ino = it->second.ino;
    return true;
}

void RememberFolder(const std::string& path, dev_t dev, ino_t ino) {
    if (Open()) memo.folders[path] = {dev, ino};
}

bool RememberedStatus(const std::string& path, struct stat& st, int& err) {
    if (!Open()) return false;
    auto it = memo.objects.find(path);
    if (it == memo.objects.end()) return false;
    st = it->second.st;
    err = it->second.err;
    return true;
}

void RememberStatus(const std::string& path, const struct stat& st, int err) {
    if (!Open()) return;
    Status status{};
    if (err == 0) status.st = st;
    status.err = err;
    memo.objects[path] = status;
}

const std::unordered_set<std::string>* SidecarNamesIn(const std::string& folder) {
    if (!Open()) return nullptr;
    FolderSidecars& f = memo.sidecars[folder];
    if (f.read) return &f.names;
    if (f.unreadable || ++f.questions < kQuestionsBeforeReading) return nullptr;
    f.read = ReadSidecarNames(folder, f.names);
    f.unreadable = !f.read;
    if (!f.read) f.names.clear();
    return f.read ? &f.names : nullptr;
}

void Forget() {
    // Assigned afresh rather than cleared, so that the tables of a large scope give back their
    // memory and later calls with nothing remembered cost nothing.
    if (!memo.folders.empty()) memo.folders = {};
    if (!memo.objects.empty()) memo.objects = {};
    if (!memo.sidecars.empty()) memo.sidecars = {};
}

} // namespace lookups

} // namespace toolbox
