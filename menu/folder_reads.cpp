#include "menu/folder_reads.h"

#include <array>
#include <ctime>
#include <deque>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>

namespace menu {

namespace {

// What a listing depends on, as stat gives it for the folder and its .hidden file.
struct Signature {
    struct Part {
        bool present = false;
        dev_t dev = 0;
        ino_t ino = 0;
        off_t size = 0;
        timespec mtime{};
        timespec ctime{};
    };
    Part folder;
    Part hidden;
};

bool operator==(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool operator==(const Signature::Part& a, const Signature::Part& b) {
    return a.present == b.present && a.dev == b.dev && a.ino == b.ino && a.size == b.size &&
           a.mtime == b.mtime && a.ctime == b.ctime;
}

bool operator==(const Signature& a, const Signature& b) {
    return a.folder == b.folder && a.hidden == b.hidden;
}

Signature::Part PartOf(const std::string& path) {
    Signature::Part part;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return part;
    part = {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    return part;
}

Signature SignatureOf(const std::string& folder) {
    return {PartOf(folder), PartOf(folder + "/.hidden")};
}

// Local file systems whose times come from this machine's clock.
bool HasExactTimes(const std::string& folder) {
    struct statfs fs {};
    if (::statfs(folder.c_str(), &fs) != 0) return false;
    constexpr std::array<long, 5> kinds = {EXT4_SUPER_MAGIC, XFS_SUPER_MAGIC, BTRFS_SUPER_MAGIC,
                                           TMPFS_MAGIC, F2FS_SUPER_MAGIC};
    for (long kind : kinds)
        if (long(fs.f_type) == kind) return true;
    return false;
}

// Whether nothing in the signature changed within kSettledSeconds before now.
bool Settled(const Signature& signature, const timespec& now) {
    auto old = [&](const timespec& t) { return now.tv_sec - t.tv_sec > kSettledSeconds; };
    for (const Signature::Part* part : {&signature.folder, &signature.hidden})
        if (part->present && !(old(part->mtime) && old(part->ctime))) return false;
    return true;
}

struct Kept {
    std::string path;
    Signature signature;
    std::shared_ptr<const FolderEntries> entries;
    bool reusable = false; // the signature can be trusted: taken as is while it matches
};

constexpr std::size_t kKeptListings = 2;
std::deque<Kept> gKept; // newest first
std::function<timespec()> gClock;
int gReads = 0;

timespec Now() {
    if (gClock) return gClock();
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

} // namespace

toolbox::OSErr ReadFolderEntries(const std::string& path, int16_t vRefNum, int32_t dirID,
                                 std::shared_ptr<const FolderEntries>& entries) {
    // Taken before the read: a change during it shows as a new signature next time.
    const Signature signature = SignatureOf(path);
    std::shared_ptr<const FolderEntries> earlier;
    for (const Kept& kept : gKept) {
        if (kept.path != path) continue;
        if (kept.reusable && signature.folder.present && kept.signature == signature) {
            entries = kept.entries;
            return toolbox::noErr;
        }
        earlier = kept.entries;
    }
    const timespec now = Now();
    ++gReads;
    auto read = std::make_shared<FolderEntries>();
    // An earlier listing of a folder that changed since still spares collating the names it
    // shares with the folder now.
    if (toolbox::OSErr err = toolbox::ListFolder(vRefNum, dirID, *read, earlier.get());
        err != toolbox::noErr)
        return err;
    entries = read;
    std::erase_if(gKept, [&](const Kept& kept) { return kept.path == path; });
    if (read->size() >= kKeptListingLength) {
        const bool reusable =
            signature.folder.present && Settled(signature, now) && HasExactTimes(path);
        gKept.push_front({path, signature, read, reusable});
        if (gKept.size() > kKeptListings) gKept.pop_back();
    }
    return toolbox::noErr;
}

void SetListingClock(std::function<timespec()> clock) {
    gClock = std::move(clock);
}

int FolderReadCount() {
    return gReads;
}

void ForgetKeptListings() {
    gKept.clear();
}

} // namespace menu
