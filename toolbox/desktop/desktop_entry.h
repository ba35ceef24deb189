#pragma once
// A small reader for desktop entries (*.desktop files): the [Desktop Entry] group, localised
// keys and the Exec line split into an argument vector. Used to tell applications apart, to
// show their names and to match running processes to them. Launching itself goes through GIO.

#include "toolbox/files/types.h"

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace toolbox {

// Real desktop entries, translations and all, stay well below this.
inline constexpr std::size_t kMaxDesktopEntrySize = std::size_t(1) << 20;

class DesktopEntry {
public:
    // Parses the text of a desktop entry. Lines that are neither groups, keys nor comments
    // are skipped; a file without a [Desktop Entry] group gives an entry that is not valid().
    // With keys, only those keys are kept, as written ("Name", "Name[de]"): a reader that
    // needs a few of them does not keep every translation of every key.
    static DesktopEntry Parse(std::string_view text, std::span<const std::string_view> keys = {});
    // Reads and parses a regular file: fnfErr when it cannot be read, ioErr for a FIFO, a
    // device or anything else that is not a regular file (never waited on), memFullErr for a
    // file larger than kMaxDesktopEntrySize (not read at all).
    static OSErr Load(const std::string& path, DesktopEntry& entry,
                      std::span<const std::string_view> keys = {});

    bool valid() const { return hasMainGroup_; }
    // A key of [Desktop Entry] with its string escapes (\s \n \t \r \\) undone.
    std::optional<std::string> value(std::string_view key) const;
    // Key[locale] by the usual matching order (lang_COUNTRY@MODIFIER, lang_COUNTRY,
    // lang@MODIFIER, lang), then the plain key. An empty locale means the current one.
    std::optional<std::string> localizedValue(std::string_view key,
                                              std::string_view locale = {}) const;
    // The keys localizedValue looks at, in its order (the plain key last).
    static std::vector<std::string> LocalizedKeys(std::string_view key,
                                                  std::string_view locale = {});
    bool boolValue(std::string_view key) const; // "true" only

    std::string type() const { return value("Type").value_or(std::string()); }
    bool isApplication() const { return valid() && type() == "Application"; }
    bool isLink() const { return valid() && type() == "Link"; }
    // The Exec line as arguments, with quoting undone and field codes removed.
    std::vector<std::string> execArguments() const;
    // The base name of the program Exec starts ("env VAR=x prog" gives "prog"), or empty.
    std::string programName() const;
    // The base name of TryExec, or empty.
    std::string tryExecName() const;

private:
    bool hasMainGroup_ = false;
    std::map<std::string, std::string, std::less<>> values_; // raw values of [Desktop Entry]
};

// Splits an Exec value (string escapes already undone) into arguments: blanks separate,
// double quotes group, and inside quotes a backslash escapes " ` $ and \. Field codes are
// left in place. Returns false for an unterminated quote.
bool SplitExecLine(std::string_view exec, std::vector<std::string>& arguments);

// The inverse for a writer of desktop entries: each argument as it is when it needs no quotes,
// else in double quotes with " ` $ and \ escaped (an empty argument as ""). Field codes are
// not touched: a literal % must already be written %%.
std::string JoinExecLine(const std::vector<std::string>& arguments);

// The locale desktop entries are looked up with: the application's default QLocale as
// "lang_COUNTRY".
std::string CurrentDesktopLocale();

// The folders desktop entries of applications live in, most important first:
// $XDG_DATA_HOME/applications, then each of $XDG_DATA_DIRS (default /usr/local/share and
// /usr/share) with "/applications".
std::vector<std::string> ApplicationFolders();

// Whether the folder path lies in (at any depth) is one of ApplicationFolders(), for the
// path as given (its folder's links resolved) or for the file it leads to.
bool IsInApplicationFolder(const std::string& path);

// The rule Linux file managers follow for desktop entries: one is an application (launched
// when opened, shown by its own Name and Icon) only when it lies in an application folder, or
// when it is a regular file with an execute bit owned by the user or by root. Any other one,
// such as an entry on a USB stick or in Downloads, is a document: shown by its file name and
// opened as text, so that it can neither pose as something else nor run a command.
bool IsTrustedDesktopEntry(const std::string& path);

// True for a path ending in ".desktop".
bool HasDesktopSuffix(std::string_view path);

} // namespace toolbox
