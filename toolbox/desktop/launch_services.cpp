#include "toolbox/desktop/launch_services.h"

#include "toolbox/desktop/desktop_entry.h"
#include "toolbox/files/appledouble.h"

#include <QMimeDatabase>

#include <sys/stat.h>

namespace toolbox {

namespace {

bool hasAppSuffix(const std::string& name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".app") == 0;
}

} // namespace

bool NameAllowsProgram(const std::string& name) {
    static const QMimeDatabase db;
    const QMimeType mime =
        db.mimeTypeForFile(QString::fromStdString(name), QMimeDatabase::MatchExtension);
    if (mime.isDefault()) return true; // the name tells no type: the content decides
    static const char* const kProgramTypes[] = {
        "application/x-executable",
        "application/x-shellscript",
        "application/x-perl",
        "text/x-python",
        "text/x-python3",
        "application/x-ruby",
        "application/vnd.appimage",
        "application/x-appimage",
        "text/x-tcl",
        "application/x-php",
        "application/javascript",
        "text/javascript",
    };
    for (const char* type : kProgramTypes)
        if (mime.inherits(QLatin1String(type))) return true;
    return false;
}

bool IsExecutableProgram(const std::string& path) {
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (!(st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH))) return false;
    // "invoice.pdf" that starts with "#!" is a document that lies, not a program.
    if (!NameAllowsProgram(PathLeaf(path))) return false;
    std::vector<uint8_t> magic;
    // Never waits on a FIFO; a file swapped for one since the look above is no program.
    if (!ReadRegularFileStart(path, 4, magic)) return false;
    if (magic.size() >= 4 && magic[0] == 0x7f && magic[1] == 'E' && magic[2] == 'L' &&
        magic[3] == 'F')
        return true;
    return magic.size() >= 2 && magic[0] == '#' && magic[1] == '!';
}

OSStatus LSCopyItemInfoForPath(const std::string& path, LSRequestedInfo which,
                               LSItemInfoRecord& info) {
    info = LSItemInfoRecord();
    struct stat st {};
    if (path.empty() || lstat(path.c_str(), &st) != 0) return fnfErr;
    const std::string name = PathLeaf(path);

    if (S_ISLNK(st.st_mode)) {
        info.flags |= kLSItemInfoIsAliasFile | kLSItemInfoIsSymlink;
    } else if (S_ISDIR(st.st_mode)) {
        info.flags |= kLSItemInfoIsContainer;
        if (hasAppSuffix(name)) info.flags |= kLSItemInfoIsPackage | kLSItemInfoIsApplication;
        // A mount point (the root of another file system, or "/") is a volume.
        struct stat parent {};
        if (path == "/" ||
            (stat(PathParent(path).c_str(), &parent) == 0 && parent.st_dev != st.st_dev))
            info.flags |= kLSItemInfoIsVolume;
    } else if (S_ISREG(st.st_mode)) {
        info.flags |= kLSItemInfoIsPlainFile;
        if (HasDesktopSuffix(name)) {
            DesktopEntry entry;
            if (IsTrustedDesktopEntry(path) && DesktopEntry::Load(path, entry) == noErr &&
                entry.isApplication())
                info.flags |= kLSItemInfoIsApplication;
        } else if (IsExecutableProgram(path)) {
            info.flags |= kLSItemInfoIsApplication;
        }
    } else {
        // Devices, sockets and pipes are plain files to a file manager.
        info.flags |= kLSItemInfoIsPlainFile;
    }
    if (!name.empty() && name[0] == '.') info.flags |= kLSItemInfoIsInvisible;

    if (which & kLSRequestExtension) {
        auto dot = name.rfind('.');
        if (dot != std::string::npos && dot > 0 && dot + 1 < name.size())
            info.extension = name.substr(dot + 1);
    }
    if ((which & kLSRequestTypeCreator) && !S_ISDIR(st.st_mode)) {
        if (auto sidecar = ReadSidecar(path)) {
            info.filetype = sidecar->fileType();
            info.creator = sidecar->fileCreator();
            if (sidecar->finderFlags() & kIsInvisible) info.flags |= kLSItemInfoIsInvisible;
        }
    }
    return noErr;
}

OSStatus LSCopyItemInfoForRef(const FSSpec& item, LSRequestedInfo which, LSItemInfoRecord& info) {
    info = LSItemInfoRecord();
    std::string path;
    OSErr err = PathFromFSSpec(item, path);
    if (err != noErr) return err;
    return LSCopyItemInfoForPath(path, which, info);
}

OSStatus LSCopyDisplayNameForPath(const std::string& path, std::string& displayName) {
    displayName.clear();
    struct stat st {};
    if (path.empty() || lstat(path.c_str(), &st) != 0) return fnfErr;
    std::string name = PathLeaf(path);
    // An entry that is not trusted is a document: it is shown by its file name, so that it
    // cannot pose as something else.
    if (S_ISREG(st.st_mode) && HasDesktopSuffix(name) && IsTrustedDesktopEntry(path)) {
        DesktopEntry entry;
        if (DesktopEntry::Load(path, entry) == noErr && entry.valid()) {
            auto localized = entry.localizedValue("Name");
            if (localized && !localized->empty()) {
                displayName = *localized;
                return noErr;
            }
        }
    }
    displayName = name;
    return noErr;
}

OSStatus LSCopyDisplayNameForRef(const FSSpec& item, std::string& displayName) {
    displayName.clear();
    std::string path;
    OSErr err = PathFromFSSpec(item, path);
    if (err != noErr) return err;
    err = LSCopyDisplayNameForPath(path, displayName);
    // A volume root has no file name of its own: it keeps the volume's name.
    if (err == noErr && (displayName.empty() || displayName == "/")) displayName = item.name.str();
    return err;
}

} // namespace toolbox
