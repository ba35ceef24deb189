#pragma once
// Location files: files that stand for a web or mail address rather than holding a document.
// Four forms are read: the Finder's internet location files (Finder type 'il..', the address
// in the resource fork's 'url ' or 'TEXT' 256, in the AppleDouble sidecar), freedesktop
// desktop entries of Type=Link (URL=), Internet shortcuts ("*.url", URL= in the
// [InternetShortcut] group) and "*.webloc" property lists (XML or binary, the URL key).
//
// A location opens only the schemes its kind stands for: a file copied from elsewhere must not
// hand an arbitrary URL handler an address the user never saw. Every reader takes bytes, caps
// what it reads from a file and never waits on a FIFO or a device.

#include "toolbox/files/types.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace toolbox {

// What a location stands for, which decides the schemes it may open.
enum class LocationKind {
    Web,        // http, https: 'ilht', "*.url", "*.webloc"
    Mail,       // mailto: 'ilma'
    WebOrMail,  // http, https, mailto: a Type=Link desktop entry, which tells no kind
    Ftp,        // ftp: 'ilft'
    News,       // news, nntp: 'ilnw'
    AppleShare, // afp: 'ilaf'
    Unknown,    // another 'il..' type: nothing opens
};

struct LocationFile {
    LocationKind kind = LocationKind::Unknown;
    std::string address; // one line, as the file holds it
};

// Finder types and creator of the location files the editor writes.
inline constexpr OSType kWebLocationType = FourCC("ilht");
inline constexpr OSType kMailLocationType = FourCC("ilma");
inline constexpr OSType kLocationCreator = FourCC("MACS");

// The readers of the foreign forms keep to files of at most this size.
inline constexpr std::size_t kMaxLocationFileSize = std::size_t(64) << 10;

// The kind of a Finder location file type ('il..'); nullopt for any other type.
std::optional<LocationKind> LocationKindOfFinderType(OSType fileType);
// The schemes (lower case) that a location of kind opens.
std::vector<std::string_view> SchemesOfKind(LocationKind kind);

// The scheme of an address (RFC 3986: a letter, then letters, digits, "+", "-" or ".", then
// ":"), in lower case; empty when the address has none.
std::string AddressScheme(std::string_view address);
// Whether the address is one line with a scheme (no NUL, CR or LF anywhere).
bool IsUsableAddress(std::string_view address);
// Whether the location's address may open: usable, and its scheme one of its kind's.
bool LocationMayOpen(const LocationFile& location);

// The URL of an Internet shortcut's text: URL= in the [InternetShortcut] group (group and key
// in any case, a UTF-8 byte order mark allowed, CR LF or LF lines). nullopt when there is none.
std::optional<std::string> ParseInternetShortcut(std::string_view text);
// The URL key of a property list, XML or binary ("bplist00"), whose top object is a
// dictionary; nullopt for anything else. Bounded: every offset and count is checked, nothing
// is followed twice.
std::optional<std::string> ParseWeblocPropertyList(std::span<const uint8_t> bytes);

// Reads the location a file stands for, by its form: a Finder location file by its sidecar's
// type, a "*.desktop" file of Type=Link, a "*.url" or "*.webloc" file by its name. nullopt when
// the file is none of these or holds no address (it is then an ordinary document). The
// address is returned as the file holds it, whether or not it may open.
std::optional<LocationFile> ReadLocationFile(const std::string& path);
// Whether a file's name tells a location form that is known by its name alone ("*.url",
// "*.webloc"): the icon a folder listing shows for it.
bool HasLocationSuffix(std::string_view name);

} // namespace toolbox
