// Finder information (type, creator, flags, position) kept in the AppleDouble sidecar, and
// the lock flag, which on Linux is the absence of write permission bits.

#include "toolbox/files/appledouble.h"
#include "toolbox/files/byte_reader.h"
#include "toolbox/files/files.h"
#include "toolbox/files/lookup_scope.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sys/stat.h>

namespace toolbox {

namespace {

// The existing object a specification names, by path.
OSErr ExistingPath(const FSSpec& spec, std::string& path, struct stat& st, bool follow) {
    if (OSErr err = PathFromFSSpec(spec, path); err != noErr) return err;
    int rc = follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
    if (rc != 0) return OSErrFromErrno(errno);
    return noErr;
}

std::string LeafOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// The process's file-creation mask, read without changing it (umask() would, for a moment,
// for every thread).
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        unsigned mask = 0;
        if (std::sscanf(line.c_str(), "Umask: %o", &mask) == 1) return mode_t(mask);
    }
    return 022;
}

} // namespace

OSErr FSpGetFInfo(const FSSpec& spec, FInfo& info) {
    std::string path;
    struct stat st {};
    if (OSErr err = ExistingPath(spec, path, st, false); err != noErr) return err;
    FInfo out;
    // A sidecar that cannot be read gives what the file system alone tells.
    if (std::optional<AppleDouble> ad = ReadSidecar(path)) {
        out.fdType = ad->fileType();
        out.fdCreator = ad->fileCreator();
        out.fdFlags = ad->finderFlags();
        out.fdLocationV = int16_t(U16Field<10>(ad->finderInfo));
        out.fdLocationH = int16_t(U16Field<12>(ad->finderInfo));
        out.fdFldr = int16_t(U16Field<14>(ad->finderInfo));
    }
    if (spec.parID != fsRtParID) {
        std::string name = LeafOf(path);
        if ((!name.empty() && name[0] == '.') || ReadHiddenNames(PathParent(path)).count(name))
            out.fdFlags |= kIsInvisible;
    }
    info = out;
    return noErr;
}

OSErr FSpSetFInfo(const FSSpec& spec, const FInfo& info) {
    lookups::Forget(); // what was looked at may change now
    std::string path;
    struct stat st {};
    if (OSErr err = ExistingPath(spec, path, st, false); err != noErr) return err;
    if (spec.parID == fsRtParID) return paramErr; // a volume root has no sidecar here
    OSErr readErr = noErr;
    std::optional<AppleDouble> old = ReadSidecar(path, &readErr);
    if (!old && readErr != noErr) return readErr; // never overwrite what cannot be read
    AppleDouble ad = old ? *old : AppleDouble{};
    ad.setFileType(info.fdType);
    ad.setFileCreator(info.fdCreator);
    ad.setFinderFlags(info.fdFlags);
    SetU16Field<10>(ad.finderInfo, uint16_t(info.fdLocationV));
    SetU16Field<12>(ad.finderInfo, uint16_t(info.fdLocationH));
    SetU16Field<14>(ad.finderInfo, uint16_t(info.fdFldr));
    return WriteSidecar(path, ad);
}

OSErr FSpSetFLock(const FSSpec& spec) {
    lookups::Forget(); // what was looked at may change now
    std::string path;
    struct stat st {};
    if (OSErr err = ExistingPath(spec, path, st, true); err != noErr) return err;
    if (::chmod(path.c_str(), st.st_mode & 07777 & ~mode_t(0222)) != 0)
        return OSErrFromErrno(errno);
    return noErr;
}

OSErr FSpRstFLock(const FSSpec& spec) {
    lookups::Forget(); // what was looked at may change now
    std::string path;
    struct stat st {};
    if (OSErr err = ExistingPath(spec, path, st, true); err != noErr) return err;
    if ((st.st_mode & 0222) != 0) return noErr; // not locked: its permissions stay as they are
    mode_t mode = (st.st_mode & 07777) | S_IWUSR | (0222 & ~CurrentUmask());
    if (::chmod(path.c_str(), mode) != 0) return OSErrFromErrno(errno);
    return noErr;
}

} // namespace toolbox
