#pragma once
// File Manager: file specifications, the per-process catalogue of directory IDs, catalogue
// information, folder enumeration, data forks and Finder information.
//
// An FSSpec names an object by volume, parent directory ID and name. Directory IDs are handed
// out by this process on first sight (1 = parent of a volume root, 2 = a volume root) and
// never leave it; only alias records cross process boundaries.

#include "toolbox/files/types.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unordered_set>
#include <vector>

namespace toolbox {

inline constexpr int32_t fsRtParID = 1; // parent of a volume root
inline constexpr int32_t fsRtDirID = 2; // a volume root

struct FSSpec {
    int16_t vRefNum = 0;
    int32_t parID = 0;
    Str255 name;
    bool operator==(const FSSpec&) const = default;
};

// ---- Paths ----------------------------------------------------------------------------------

// The FSSpec of the object at an absolute path (which need not exist; its parent must).
// A missing object in an existing folder gives fnfErr and a usable specification.
[[nodiscard]] OSErr FSSpecFromPath(const std::string& path, FSSpec& spec);
// The absolute path a specification names (the object need not exist).
[[nodiscard]] OSErr PathFromFSSpec(const FSSpec& spec, std::string& path);
// The path of a directory by volume and ID.
[[nodiscard]] OSErr PathFromDirID(int16_t vRefNum, int32_t dirID, std::string& path);
// The directory ID of an existing folder (handing one out on first sight).
[[nodiscard]] OSErr DirIDFromPath(const std::string& path, int16_t& vRefNum, int32_t& dirID);

// FSMakeFSSpec: name is a leaf name of up to 255 bytes, or empty (then the FSSpec names the
// folder dirID itself). A name holding "/" or NUL, or "." or "..", gives bdNamErr; ":" is an
// ordinary character (no partial paths). A missing object in an existing folder gives fnfErr
// with spec filled in; a folder ID whose folder is gone gives dirNFErr. With dirID 1 the name
// is a volume's name and the FSSpec is that volume's root.
[[nodiscard]] OSErr FSMakeFSSpec(int16_t vRefNum, int32_t dirID, std::string_view name,
                                 FSSpec& spec);

// ---- Lookup scope -----------------------------------------------------------------------------

// While a LookupScope is open on a thread, what the File Manager has looked at on that thread
// is taken as standing still: a folder's identity is checked once, not each time its directory
// ID becomes a path or a path becomes its ID again, and LookAt reads an object's status once.
// Open one around work that reads many objects and changes none, such as building a menu; a
// change made through the File Manager meanwhile forgets everything remembered. Scopes nest.
class LookupScope {
public:
    LookupScope();
    ~LookupScope();
    LookupScope(const LookupScope&) = delete;
    LookupScope& operator=(const LookupScope&) = delete;
};

// lstat of path, through the open scope (read once per scope); a plain lstat when none is
// open. On failure errno tells why.
bool LookAt(const std::string& path, struct stat& st);

// ---- Catalogue --------------------------------------------------------------------------------

// Finder flag bits.
inline constexpr uint16_t kIsOnDesk = 0x0001;
inline constexpr uint16_t kHasCustomIcon = 0x0400;
inline constexpr uint16_t kIsStationery = 0x0800;
inline constexpr uint16_t kNameLocked = 0x1000;
inline constexpr uint16_t kHasBundle = 0x2000;
inline constexpr uint16_t kIsInvisible = 0x4000;
inline constexpr uint16_t kIsAlias = 0x8000;

struct CatalogInfo {
    Str255 name; // the object's own name
    int16_t vRefNum = 0;
    int32_t parentDirID = 0;
    int32_t nodeID = 0; // the folder's own directory ID (folders only)
    bool isFolder = false;
    bool isLocked = false;    // no write permission bits
    bool isSymlink = false;   // an alias file on this platform
    uint16_t finderFlags = 0; // includes kIsInvisible for dot names and .hidden entries
    OSType fileType = 0;
    OSType fileCreator = 0;
    uint32_t valence = 0; // entries of a folder (sidecars not counted)
    uint64_t dataLength = 0;
    int64_t modificationTime = 0; // seconds since the Unix epoch
};

// Information about the object a specification names.
OSErr FSGetCatalogInfo(const FSSpec& spec, CatalogInfo& info);
// The index-th entry (1-based) of folder dirID, in the order Linux file managers show names
// (case-insensitive, locale-aware). Reading index 1 reads the folder afresh; later indexes
// come from that one read, so a change made after it shows once index 1 is read again.
// Past the end: fnfErr.
OSErr FSGetCatalogInfoByIndex(int16_t vRefNum, int32_t dirID, uint32_t index, CatalogInfo& info);

// One whole folder listing, in file-manager order: for callers that walk a folder at once.
// Fills only what the listing can give without a stat per entry where the file system tells
// the type in the directory entry; isFolder is always right (symlinks report their own kind).
// Whether a name found in a folder can be an FSSpec's name (255 bytes at most). Some network
// and FUSE file systems return longer names; an FSSpec would cut them, and the cut name would
// name nothing, so such entries are left out of listings and counts altogether (with a
// warning) rather than shown as items that cannot be opened.
bool FitsAnFSSpec(std::string_view name);

struct FolderEntry {
    std::string name;
    bool isFolder = false;
    bool isSymlink = false;
    bool isInvisible = false; // dot name or listed in the folder's .hidden file
    bool hasSidecar = false;  // a "._NAME" sidecar (Finder info, resource fork) is beside it
};
// earlier: an earlier listing of the same folder, or null. It changes nothing in the result;
// the names it shares with the folder are not collated again, which makes reading a long
// folder again after a few changes much cheaper.
OSErr ListFolder(int16_t vRefNum, int32_t dirID, std::vector<FolderEntry>& entries,
                 const std::vector<FolderEntry>* earlier = nullptr);

// ---- Volumes ----------------------------------------------------------------------------------

struct VolumeInfo {
    int16_t vRefNum = 0;
    Str255 name;
    std::string mountPath;
    bool readOnly = false;
    bool removable = false; // on a drive or medium that comes out (a USB stick, a card)
};
// Volumes by 1-based index: 1 is the startup disk (vRefNum -1), then the mounts that Linux
// file managers show. Past the end: nsvErr.
OSErr GetIndVolume(int index, VolumeInfo& info);
OSErr GetVolumeInfo(int16_t vRefNum, VolumeInfo& info);
// The volumes are a snapshot, compared with the mount table at most every 100 ms; one who
// has just seen the mount table change (a volume found at a new place) has the next question
// compare at once.
void RecheckVolumes();
inline constexpr int16_t kStartupDiskVRefNum = -1;

// ---- Folders (Folder Manager) -----------------------------------------------------------------

inline constexpr int16_t kOnSystemDisk = -32768;
inline constexpr int16_t kUserDomain = -32763;
inline constexpr bool kCreateFolder = true;
inline constexpr bool kDontCreateFolder = false;

inline constexpr OSType kPreferencesFolderType = FourCC("pref");
inline constexpr OSType kDesktopFolderType = FourCC("desk");
inline constexpr OSType kFavoritesFolderType = FourCC("favs");
inline constexpr OSType kUsersFolderType = FourCC("usrs");
inline constexpr OSType kCurrentUserFolderType = FourCC("cusr");
inline constexpr OSType kApplicationsFolderType = FourCC("apps");
inline constexpr OSType kDeveloperApplicationsFolderType = FourCC("dapp");
inline constexpr OSType kMenuIconFolderType = FourCC("vqmi"); // where "KRV_Menu.icns" lives

// FindFolder: the folder's volume and directory ID. A missing folder gives fnfErr unless
// createFolder is set (then it is created with its parents).
[[nodiscard]] OSErr FindFolder(int16_t vRefNum, OSType folderType, bool createFolder,
                               int16_t& foundVRefNum, int32_t& foundDirID);
// The path FindFolder would use, whether or not the folder exists.
std::string FolderPath(OSType folderType);

// ---- Data forks -------------------------------------------------------------------------------

inline constexpr int8_t fsCurPerm = 0;
inline constexpr int8_t fsRdPerm = 1;
inline constexpr int8_t fsWrPerm = 2;
inline constexpr int8_t fsRdWrPerm = 3;

// Creates an empty file with the given creator, type and script (dupFNErr if it exists).
[[nodiscard]] OSErr FSpCreate(const FSSpec& spec, OSType creator, OSType fileType,
                              ScriptCode script);
[[nodiscard]] OSErr FSpDirCreate(const FSSpec& spec, ScriptCode script, int32_t& createdDirID);
// Deletes a file with its sidecar, or an empty folder (fBsyErr if not empty; a folder holding
// only sidecars counts as empty). A locked file gives fLckdErr; an alias file (a symbolic
// link) is deleted itself, never its target.
[[nodiscard]] OSErr FSpDelete(const FSSpec& spec);
// fnfErr for a missing file or a folder; permErr for write access to a locked file
// (fsCurPerm then opens it read-only). Reference numbers are positive.
[[nodiscard]] OSErr FSpOpenDF(const FSSpec& spec, int8_t permission, int16_t& refNum);
[[nodiscard]] OSErr FSRead(int16_t refNum, int32_t& count, void* buffer); // eofErr when short
[[nodiscard]] OSErr FSWrite(int16_t refNum, int32_t& count, const void* buffer);
OSErr GetEOF(int16_t refNum, int32_t& logEOF);
[[nodiscard]] OSErr SetEOF(int16_t refNum, int32_t logEOF);
OSErr GetFPos(int16_t refNum, int32_t& position);
OSErr SetFPos(int16_t refNum, int32_t position); // from the start
[[nodiscard]] OSErr FSClose(int16_t refNum);

// Whole-fork helpers for the readers and writers of settings files.
[[nodiscard]] OSErr ReadDataFork(const FSSpec& spec, std::vector<uint8_t>& bytes);
// Replaces the data fork atomically: a temporary file beside it, flushed, renamed over the
// file. The sidecar (Finder info, resource fork) is untouched; a missing file is created
// with creator and type (a sidecar only when either is non-zero). A symbolic link is kept and
// the file it points at replaced; a locked file gives permErr. On failure the old file is
// left as it was, the temporary file removed and the error returned (dskFulErr when the disk
// is full).
[[nodiscard]] OSErr ReplaceDataForkAtomically(const FSSpec& spec, std::span<const uint8_t> bytes,
                                              OSType creator, OSType fileType);

// ---- Finder information -----------------------------------------------------------------------

struct FInfo {
    OSType fdType = 0;
    OSType fdCreator = 0;
    uint16_t fdFlags = 0;
    int16_t fdLocationV = 0;
    int16_t fdLocationH = 0;
    int16_t fdFldr = 0;
};
// Finder info from the sidecar; a file without one reports type/creator 0 and flags derived
// from the file system (kIsInvisible for dot names and .hidden entries).
OSErr FSpGetFInfo(const FSSpec& spec, FInfo& info);
// Writes type, creator and flags to the sidecar. kIsInvisible set/cleared here is stored in
// the sidecar only.
[[nodiscard]] OSErr FSpSetFInfo(const FSSpec& spec, const FInfo& info);
// Locked = no write permission bits. Unlocking gives back the owner's write bit and the
// others the file-creation mask allows.
[[nodiscard]] OSErr FSpSetFLock(const FSSpec& spec);
[[nodiscard]] OSErr FSpRstFLock(const FSSpec& spec);

// ---- Shared helpers ---------------------------------------------------------------------------

// The result code for an errno value, for every File Manager unit: ENOENT fnfErr, ENOTDIR
// dirNFErr, EEXIST dupFNErr, EACCES/EPERM permErr, EROFS wPrErr, ENOSPC/EDQUOT/EFBIG dskFulErr,
// ENOTEMPTY fBsyErr, ENAMETOOLONG bdNamErr, ENOMEM memFullErr, else ioErr.
OSErr OSErrFromErrno(int err);

// An absolute path with "//", "." and ".." resolved lexically and no trailing slash ("/" for
// the root); empty when path is not absolute.
std::string NormalizePath(std::string_view path);
// The last component of a path ("/a/b" -> "b") and the folder that holds it ("/a/b" -> "/a",
// "/a" -> "/"; a name without a folder -> "."). Trailing slashes are ignored.
std::string PathLeaf(std::string_view path);
std::string PathParent(std::string_view path);
// A folder's path and a name within it, joined by one slash ("/" and "a" -> "/a", "/a/" and
// "b" -> "/a/b"; an empty folder stands for the root).
std::string JoinPath(std::string_view folder, std::string_view name);

// The volume a path lies on: the one whose mount path is the longest prefix of it.
OSErr VolumeForPath(const std::string& path, VolumeInfo& info);

// The names a folder's ".hidden" file lists (one per line), as Linux file managers read it.
// Only a regular file of at most kMaxHiddenFileSize bytes is read; anything else hides nothing.
inline constexpr size_t kMaxHiddenFileSize = size_t(1) << 20;
std::unordered_set<std::string> ReadHiddenNames(const std::string& folderPath);
// The names listed in the text of a ".hidden" file: one per line, a trailing CR dropped.
std::unordered_set<std::string> ParseHiddenNames(std::string_view text);

// ---- Reading files that a folder listing names ------------------------------------------------

// A file found in a browsed folder may be a FIFO or a device (anyone can make one in /tmp), or
// far larger than the kind of file it claims to be. These open without ever waiting on the
// other end and keep only regular files (links followed).
//
// Opens path to read: the descriptor (close-on-exec, blocking again once known to be a regular
// file) with st filled in, or -1 with errno set (EINVAL for anything that is not a regular
// file).
int OpenRegularFileToRead(const std::string& path, struct stat& st);
// Reads a regular file whole. ioErr for anything that is not a regular file, memFullErr for a
// file of more than maxBytes (nothing of it is read), else the error of the open or the read.
[[nodiscard]] OSErr ReadRegularFile(const std::string& path, size_t maxBytes,
                                    std::vector<uint8_t>& bytes);
// Reads the first bytes of a regular file, at most count; false when it is not one or
// cannot be read.
bool ReadRegularFileStart(const std::string& path, size_t count, std::vector<uint8_t>& bytes);

} // namespace toolbox
