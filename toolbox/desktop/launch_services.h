#pragma once
// Launch Services: what kind of thing an object is (application, folder, package, ...) and
// the name the desktop shows for it.
//
// An application is a trusted desktop entry (*.desktop with Type=Application, see
// IsTrustedDesktopEntry), an executable program
// (a regular file with an execute bit that is an ELF binary or starts with "#!"; data files
// on file systems that mark everything executable are not programs), or a folder named *.app; a
// container is a folder; a package is a folder named *.app. A symbolic link is an alias file and is
// reported as such, not by what it points to.

#include "toolbox/files/files.h"

#include <cstdint>
#include <string>

namespace toolbox {

using LSRequestedInfo = uint32_t;
using LSItemInfoFlags = uint32_t;

inline constexpr LSRequestedInfo kLSRequestExtension = 0x00000001;
inline constexpr LSRequestedInfo kLSRequestTypeCreator = 0x00000002;
inline constexpr LSRequestedInfo kLSRequestBasicFlagsOnly = 0x00000004;
inline constexpr LSRequestedInfo kLSRequestAppTypeFlags = 0x00000008;
inline constexpr LSRequestedInfo kLSRequestAllFlags = 0x00000010;
inline constexpr LSRequestedInfo kLSRequestAllInfo = 0xFFFFFFFF;

inline constexpr LSItemInfoFlags kLSItemInfoIsPlainFile = 0x00000001;
inline constexpr LSItemInfoFlags kLSItemInfoIsPackage = 0x00000002;
inline constexpr LSItemInfoFlags kLSItemInfoIsApplication = 0x00000004;
inline constexpr LSItemInfoFlags kLSItemInfoIsContainer = 0x00000008;
inline constexpr LSItemInfoFlags kLSItemInfoIsAliasFile = 0x00000010;
inline constexpr LSItemInfoFlags kLSItemInfoIsSymlink = 0x00000020;
inline constexpr LSItemInfoFlags kLSItemInfoIsInvisible = 0x00000040;
inline constexpr LSItemInfoFlags kLSItemInfoIsVolume = 0x00001000;

struct LSItemInfoRecord {
    LSItemInfoFlags flags = 0;
    OSType filetype = 0; // with kLSRequestTypeCreator: from the Finder information
    OSType creator = 0;
    std::string extension; // with kLSRequestExtension: the text after the last dot, or empty
};

// The object's kind. fnfErr when it does not exist.
OSStatus LSCopyItemInfoForRef(const FSSpec& item, LSRequestedInfo which, LSItemInfoRecord& info);
OSStatus LSCopyItemInfoForPath(const std::string& path, LSRequestedInfo which,
                               LSItemInfoRecord& info);

// A regular file (symbolic links followed) with an execute bit that is an ELF binary or a
// script starting with "#!", whose name agrees: it names no known type, or a type of program
// (a script or an executable). A file whose name says document is opened as that document.
bool IsExecutableProgram(const std::string& path);
// Whether a file of this name may be a program: its name tells no type (by extension), or a
// type of program.
bool NameAllowsProgram(const std::string& name);

// The name the desktop shows: a desktop entry's localised Name (when it has one), otherwise
// the file's own name. The object's FSSpec name stays its file name. fnfErr when missing.
OSStatus LSCopyDisplayNameForRef(const FSSpec& item, std::string& displayName);
OSStatus LSCopyDisplayNameForPath(const std::string& path, std::string& displayName);

} // namespace toolbox
