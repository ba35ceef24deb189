// GIO first: its headers use names that Qt defines as macros.
#include <gio/gio.h>

#include "toolbox/files/trash.h"

#include "toolbox/files/appledouble.h"
#include "toolbox/files/logging.h"
#include "toolbox/files/lookup_scope.h"

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace toolbox {

namespace {

// Whether a folder holds nothing but sidecars; errno-based error when it cannot be read.
OSErr FolderIsEmpty(const std::string& path, bool& empty) {
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return OSErrFromErrno(errno);
    empty = true;
    while (dirent* e = ::readdir(dir)) {
        std::string_view name = e->d_name;
        if (name == "." || name == ".." || IsSidecarName(name)) continue;
        empty = false;
        break;
    }
    ::closedir(dir);
    return noErr;
}

OSErr OSErrFromGError(const GError* error) {
    if (error->domain != G_IO_ERROR) return ioErr;
    switch (error->code) {
    case G_IO_ERROR_NOT_SUPPORTED:
        return kNoTrashOnVolumeErr;
    case G_IO_ERROR_NOT_FOUND:
        return fnfErr;
    case G_IO_ERROR_PERMISSION_DENIED:
        return permErr;
    case G_IO_ERROR_READ_ONLY:
        return wPrErr;
    case G_IO_ERROR_NO_SPACE:
        return dskFulErr;
    case G_IO_ERROR_BUSY:
        return fBsyErr;
    default:
        return ioErr;
    }
}

// g_file_trash on one path; GIO moves a symbolic link itself.
OSErr TrashPath(const std::string& path, std::string* why) {
    GFile* file = g_file_new_for_path(path.c_str());
    GError* error = nullptr;
    const gboolean moved = g_file_trash(file, nullptr, &error);
    g_object_unref(file);
    if (moved) return noErr;
    OSErr err = error ? OSErrFromGError(error) : ioErr;
    if (error) {
        if (why) *why = error->message;
        g_error_free(error);
    }
    return err;
}

} // namespace

OSErr FSpMoveToTrash(const FSSpec& spec, std::string* why) {
    lookups::Forget(); // what was looked at may change now
    if (spec.parID == fsRtParID) return fBsyErr;
    std::string path;
    if (OSErr err = PathFromFSSpec(spec, path); err != noErr) return err;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return OSErrFromErrno(errno);
    if (S_ISDIR(st.st_mode)) {
        bool empty = false;
        if (OSErr err = FolderIsEmpty(path, empty); err != noErr) return err;
        if (!empty) return fBsyErr;
    } else if (S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0) {
        return fLckdErr; // the lock promises that the file stays
    }
    if (OSErr err = TrashPath(path, why); err != noErr) return err;
    // The sidecar follows, so that restoring both gives the file back whole.
    const std::string sidecar = SidecarPath(path);
    struct stat sst {};
    if (!sidecar.empty() && ::lstat(sidecar.c_str(), &sst) == 0) {
        std::string sidecarWhy;
        if (TrashPath(sidecar, &sidecarWhy) != noErr)
            qCWarning(lcFiles) << "the sidecar" << sidecar.c_str()
                               << "stays behind its trashed file:" << sidecarWhy.c_str();
    }
    return noErr;
}

} // namespace toolbox
