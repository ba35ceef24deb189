// The Folder Manager: where each special folder lives on this desktop. This table is the one
// place that knows it.

#include "toolbox/files/files.h"

#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace toolbox {

namespace {

std::string HomePath() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return NormalizePath(home);
    if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        return NormalizePath(pw->pw_dir);
    return "/";
}

// An XDG base directory: the variable when it holds an absolute path, else the default under
// home (empty or relative values are ignored, as the base directory rules say).
std::string XdgDir(const char* variable, const char* defaultUnderHome) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return NormalizePath(value);
    return NormalizePath(JoinPath(HomePath(), defaultUnderHome));
}

std::string DesktopPath() {
    QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    std::string path = NormalizePath(desktop.toStdString());
    return path.empty() ? JoinPath(HomePath(), "Desktop") : path;
}

// Folders this program may create for the user; the system's own folders are never made.
bool MayCreate(OSType folderType) {
    return folderType == kPreferencesFolderType || folderType == kDesktopFolderType ||
           folderType == kFavoritesFolderType || folderType == kMenuIconFolderType;
}

// mkdir -p; the folders in between get 0700 as the base directory rules ask of XDG folders.
OSErr MakeFolders(const std::string& path, mode_t leafMode) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? noErr : dupFNErr;
    if (errno != ENOENT) return OSErrFromErrno(errno);
    if (path != "/") {
        if (OSErr err = MakeFolders(PathParent(path), 0700); err != noErr) return err;
    }
    if (mkdir(path.c_str(), leafMode) != 0 && errno != EEXIST) return OSErrFromErrno(errno);
    return noErr;
}

} // namespace

std::string FolderPath(OSType folderType) {
    switch (folderType) {
    case kPreferencesFolderType:
        return JoinPath(XdgDir("XDG_CONFIG_HOME", ".config"), "velquin");
    case kDesktopFolderType:
        return DesktopPath();
    case kCurrentUserFolderType:
        return HomePath();
    case kUsersFolderType:
        return PathParent(HomePath());
    case kFavoritesFolderType:
        return JoinPath(XdgDir("XDG_DATA_HOME", ".local/share"), "velquin/Favorites");
    case kApplicationsFolderType:
        return "/usr/share/applications";
    case kDeveloperApplicationsFolderType:
        return "/Developer/Applications";
    case kMenuIconFolderType:
        return JoinPath(XdgDir("XDG_DATA_HOME", ".local/share"), "velquin");
    default:
        return {};
    }
}

OSErr FindFolder(int16_t vRefNum, OSType folderType, bool createFolder, int16_t& foundVRefNum,
                 int32_t& foundDirID) {
    // Every special folder belongs to the user's domain on the startup disk.
    if (vRefNum != kOnSystemDisk && vRefNum != kUserDomain && vRefNum != kStartupDiskVRefNum &&
        vRefNum != 0)
        return fnfErr;
    std::string path = FolderPath(folderType);
    if (path.empty()) return fnfErr;
    if (createFolder && MayCreate(folderType)) {
        mode_t mode = folderType == kPreferencesFolderType ? 0700 : 0777;
        if (OSErr err = MakeFolders(path, mode); err != noErr) return err;
    }
    OSErr err = DirIDFromPath(path, foundVRefNum, foundDirID);
    return err == dirNFErr ? fnfErr : err;
}

} // namespace toolbox
