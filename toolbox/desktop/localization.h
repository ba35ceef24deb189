#pragma once
// Localised texts by key. The tables are Qt Linguist translations in ":/translations": for each
// language "velquin_<lang>.qm", whose one context holds every key (the key is the source text, so
// a key missing from the table yields the key itself), and a further "<area>_<lang>.qm" for the
// forms of each area, all installed together.

#include "toolbox/files/types.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class QCoreApplication;

namespace toolbox {

inline constexpr char kLocalizationContext[] = "Velquin";

// Loads the table for language (e.g. "fr", "de_DE"; empty = the user's UI languages, then
// English) and installs it in the application, replacing a table installed before. Returns
// true when a table was found.
bool InstallLocalization(const QString& language = QString());
// The language code of the installed table ("en", "fr", "de"), empty when none.
QString InstalledLocalization();

// The text for key, or the key itself.
QString CopyLocalizedString(std::string_view key);

// The text for key as a length-prefixed UTF-8 string of at most 255 bytes after the length
// byte, cut at a character boundary when longer.
Str255 GetLocalizedString(std::string_view key);

// The text for key into a buffer of bufferBytes bytes, the length byte included (so at most
// bufferBytes - 1 bytes of text). Returns false, leaving out empty, when the text does not
// fit whole; bufferBytes above 256 count as 256.
bool GetLocalizedString(std::string_view key, std::size_t bufferBytes, Str255& out);

// A name's bytes as text to show: valid UTF-8 as it is, and every byte that is not part of a
// valid UTF-8 sequence as "\\xNN" (two hex digits), so that two names that differ only in
// such bytes ("caf\\xE9.txt" and "caf\\xE8.txt") never look the same.
QString DisplayTextFromBytes(std::string_view bytes);

// The bytes of the absolute path a Qt widget (a file dialog) gives as text. Qt decodes file
// names as UTF-8 and cannot give back bytes that are not, so a name that is not found as
// encoded is looked for in its folder among the names Qt would show the same way; exactly
// one match is taken, anything else (none, or several alike) gives no value.
std::optional<std::string> PathBytesFromQtPath(const QString& path);

} // namespace toolbox
