/*
 * Turns the text of a desktop entry into a map of raw key values and answers questions from it.
 * Load reads the bytes and hands them to Parse. Escapes stay in the map and are undone at each
 * value() call, so the other accessors all go through value(). An Exec line passes three stages in
 * a fixed order: string escapes, then quoting in SplitExecLine, then field codes in execArguments.
 * The second half works out the application folders from the environment and decides from a path's
 * place, mode and owner whether an entry counts as an application.
 */
#include "toolbox/desktop/desktop_entry.h"
#include "toolbox/files/files.h"

#include <QLocale>

#include <algorithm>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace toolbox {

namespace {

// The result is a view into the caller's text, so it lives no longer than that text. A carriage
// return is dropped at the end only, which lets files with CRLF line ends parse like others.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// One pass from left to right, so a character made by one escape never starts another: backslash,
// backslash, s gives a backslash and an s, not a blank.
std::string unescape(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        // A lone backslash at the very end has nothing to escape and is kept; this test also keeps
        // raw[++i] in range.
        if (c != '\\' || i + 1 == raw.size()) {
            out += c;
            continue;
        }
        char n = raw[++i];
        switch (n) {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            // Unknown escapes (for example \" inside Exec) stay for the next level to undo.
            out += '\\';
            out += n;
        }
    }
    return out;
}

// lang_COUNTRY.ENCODING@MODIFIER split into its parts (encoding dropped).
struct LocaleParts {
    std::string lang, country, modifier;
};

// The modifier is cut off first because it follows the encoding: de_DE.UTF-8@euro gives modifier
// euro, then loses .UTF-8, then splits into de and DE. Cutting at the dot first would lose the
// modifier. Missing parts stay empty.
LocaleParts splitLocale(std::string_view locale) {
    LocaleParts p;
    auto at = locale.find('@');
    if (at != std::string_view::npos) {
        p.modifier = std::string(locale.substr(at + 1));
        locale = locale.substr(0, at);
    }
    auto dot = locale.find('.');
    if (dot != std::string_view::npos) locale = locale.substr(0, dot);
    auto us = locale.find('_');
    if (us != std::string_view::npos) {
        p.country = std::string(locale.substr(us + 1));
        locale = locale.substr(0, us);
    }
    p.lang = std::string(locale);
    return p;
}

} // namespace

namespace {
// Whether key is one of keys (any key when there are none).
bool KeyWanted(std::string_view key, std::span<const std::string_view> keys) {
    // The comparison is exact, so asking for Name does not keep Name[de]; LocalizedKeys gives the
    // full list to ask for.
    return keys.empty() || std::find(keys.begin(), keys.end(), key) != keys.end();
}
} // namespace

DesktopEntry DesktopEntry::Parse(std::string_view text, std::span<const std::string_view> keys) {
    DesktopEntry entry;
    bool inMain = false;
    bool seenMain = false;
    while (!text.empty()) {
        auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // The last line may lack a newline. Without the npos case, nl + 1 would wrap to 0 and the
        // loop would read the same text forever.
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        line = trim(line);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // Only the first [Desktop Entry] group counts; a repeated one is ignored.
            inMain = line == "[Desktop Entry]" && !seenMain;
            if (inMain) seenMain = true;
            continue;
        }
        if (!inMain) continue;
        // Only the first equals sign separates key and value, so Exec=env A=b prog keeps A=b in
        // its value.
        auto eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view keyText = trim(line.substr(0, eq));
        // Unwanted keys are dropped before any string is allocated for them.
        if (keyText.empty() || !KeyWanted(keyText, keys)) continue;
        std::string key(keyText);
        // The first occurrence of a key wins.
        entry.values_.emplace(std::move(key), std::string(trim(line.substr(eq + 1))));
    }
    // Validity depends on the group header alone: an entry whose keys were all filtered out is
    // still valid.
    entry.hasMainGroup_ = seenMain;
    return entry;
}

// On failure entry keeps what it held before, since it is assigned only after a successful read.
// Errors other than memFullErr and ioErr are reported as fnfErr.
OSErr DesktopEntry::Load(const std::string& path, DesktopEntry& entry,
                         std::span<const std::string_view> keys) {
    std::vector<uint8_t> bytes;
    // Never a FIFO or a device, and nothing larger than a real desktop entry is read.
    if (OSErr err = ReadRegularFile(path, kMaxDesktopEntrySize, bytes); err != noErr)
        return err == memFullErr || err == ioErr ? err : fnfErr;
    entry =
        Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), keys);
    return noErr;
}

// An absent key gives nullopt, while a key written with nothing after the equals sign gives an
// empty string.
std::optional<std::string> DesktopEntry::value(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return unescape(it->second);
}

std::vector<std::string> DesktopEntry::LocalizedKeys(std::string_view key,
                                                     std::string_view locale) {
    // Owns the text that locale points to once the default is used, so it must outlive the
    // splitting below.
    std::string current;
    if (locale.empty()) {
        current = CurrentDesktopLocale();
        locale = current;
    }
    // For key Name and sr_RS@latin the result is Name[sr_RS@latin], Name[sr_RS], Name[sr@latin],
    // Name[sr], Name. A locale without a language leaves just the plain key.
    LocaleParts p = splitLocale(locale);
    std::vector<std::string> candidates;
    if (!p.lang.empty()) {
        if (!p.country.empty() && !p.modifier.empty())
            candidates.push_back(p.lang + "_" + p.country + "@" + p.modifier);
        if (!p.country.empty()) candidates.push_back(p.lang + "_" + p.country);
        if (!p.modifier.empty()) candidates.push_back(p.lang + "@" + p.modifier);
        candidates.push_back(p.lang);
    }
    std::vector<std::string> keys;
    for (const auto& c : candidates)
        keys.push_back(std::string(key) + "[" + c + "]");
    keys.emplace_back(key);
    return keys;
}

std::optional<std::string> DesktopEntry::localizedValue(std::string_view key,
                                                        std::string_view locale) const {
    // The first key present wins, even when its value is empty.
    for (const std::string& k : LocalizedKeys(key, locale))
        if (auto v = value(k)) return v;
    return std::nullopt;
}

bool DesktopEntry::boolValue(std::string_view key) const {
    return value(key) == "true";
}

// Quotes may start or end within an argument: a"b c"d is the single argument ab cd. Outside quotes
// a backslash is an ordinary character.
bool SplitExecLine(std::string_view exec, std::vector<std::string>& arguments) {
    arguments.clear();
    std::string current;
    // Kept apart from current being empty, so that "" yields an empty argument instead of nothing.
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        char c = exec[i];
        if (quoted) {
            if (c == '\\' && i + 1 < exec.size() &&
                (exec[i + 1] == '"' || exec[i + 1] == '`' || exec[i + 1] == '$' ||
                 exec[i + 1] == '\\')) {
                current += exec[++i];
            } else if (c == '"') {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == ' ' || c == '\t' || c == '\n') {
            if (inArgument) {
                arguments.push_back(std::move(current));
                current.clear();
                inArgument = false;
            }
        } else if (c == '"') {
            quoted = true;
            inArgument = true;
        } else {
            current += c;
            inArgument = true;
        }
    }
    // No partial list is handed out when a quote stays open.
    if (quoted) {
        arguments.clear();
        return false;
    }
    if (inArgument) arguments.push_back(std::move(current));
    return true;
}

// An argument such as a $b becomes "a \$b", which SplitExecLine turns back into a $b. The result
// is at the level that function reads, with string escapes not applied.
std::string JoinExecLine(const std::vector<std::string>& arguments) {
    // The characters that make an argument need quotes.
    constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
    std::string line;
    for (const std::string& argument : arguments) {
        // An empty line means no argument was written yet, since even an empty argument adds two
        // quotes.
        if (!line.empty()) line += ' ';
        if (!argument.empty() && argument.find_first_of(kReserved) == std::string::npos) {
            line += argument;
            continue;
        }
        line += '"';
        for (const char c : argument) {
            if (c == '"' || c == '`' || c == '$' || c == '\\') line += '\\';
            line += c;
        }
        line += '"';
    }
    return line;
}

// Splitting comes before the field codes, so a code can never change where arguments end. For prog
// --file=%f %U 50%% the result is prog, --file=, 50%. A missing or badly quoted Exec gives an
// empty list.
std::vector<std::string> DesktopEntry::execArguments() const {
    std::vector<std::string> raw;
    auto exec = value("Exec");
    if (!exec || !SplitExecLine(*exec, raw)) return {};
    std::vector<std::string> out;
    for (const auto& arg : raw) {
        std::string expanded;
        // Stays true for an argument made of nothing but removed codes, which is then dropped
        // whole. An argument written as "" starts false and is kept.
        bool onlyCodes = !arg.empty();
        for (std::size_t i = 0; i < arg.size(); ++i) {
            // A percent sign at the very end has no code after it and is copied as it is.
            if (arg[i] == '%' && i + 1 < arg.size()) {
                char code = arg[++i];
                if (code == '%') {
                    expanded += '%';
                    onlyCodes = false;
                }
                // Every other field code stands for files, icons or names given at launch.
                continue;
            }
            expanded += arg[i];
            onlyCodes = false;
        }
        if (!onlyCodes) out.push_back(std::move(expanded));
    }
    return out;
}

// For env -i LANG=C /usr/bin/prog --x the index moves past env, -i and LANG=C and the result is
// prog. When nothing follows env the result is empty.
std::string DesktopEntry::programName() const {
    auto args = execArguments();
    std::size_t i = 0;
    if (i < args.size() && PathLeaf(args[i]) == "env") {
        ++i;
        // Skip env's options and VAR=value assignments.
        while (i < args.size() &&
               (args[i].find('=') != std::string::npos || (!args[i].empty() && args[i][0] == '-')))
            ++i;
    }
    return i < args.size() ? PathLeaf(args[i]) : std::string();
}

std::string DesktopEntry::tryExecName() const {
    auto v = value("TryExec");
    return v ? PathLeaf(*v) : std::string();
}

std::string CurrentDesktopLocale() {
    return QLocale().name().toStdString();
}

std::vector<std::string> ApplicationFolders() {
    std::vector<std::string> out;
    auto env = [](const char* name) -> std::string {
        const char* v = std::getenv(name);
        return v ? std::string(v) : std::string();
    };
    std::string dataHome = env("XDG_DATA_HOME");
    // An unset or relative XDG_DATA_HOME is replaced by .local/share in the home folder when HOME
    // is set.
    if (dataHome.empty() || dataHome[0] != '/') {
        std::string home = env("HOME");
        if (!home.empty()) dataHome = JoinPath(home, ".local/share");
    }
    if (!dataHome.empty()) out.push_back(JoinPath(dataHome, "applications"));
    std::string dirs = env("XDG_DATA_DIRS");
    if (dirs.empty()) dirs = "/usr/local/share/:/usr/share/";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        auto colon = dirs.find(':', start);
        std::string dir =
            dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        // Relative entries are not valid in these lists.
        if (!dir.empty() && dir[0] == '/') {
            // Trailing slashes go so that /usr/share/ and /usr/share count as one folder; the size
            // test keeps a plain / whole.
            while (dir.size() > 1 && dir.back() == '/')
                dir.pop_back();
            std::string folder = JoinPath(dir, "applications");
            // A repeated folder keeps its first, more important place.
            bool seen = false;
            for (const auto& f : out)
                seen = seen || f == folder;
            if (!seen) out.push_back(folder);
        }
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return out;
}

namespace {

// The real path of an existing object, or empty.
std::string RealPath(const std::string& path) {
    // With a null buffer realpath allocates the result, which is released below. It fails, giving
    // an empty string, for a path that does not exist.
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return {};
    std::string out = real;
    ::free(real);
    return out;
}

// Compares text only, so both paths must be normalised already. The folder itself is not inside,
// and the slash test keeps /usr/share/applications-old/x out of /usr/share/applications.
bool IsInside(const std::string& path, const std::string& folder) {
    if (path.empty() || folder.empty()) return false;
    // The root already ends in the slash that the general test looks for after the folder.
    if (folder == "/") return path.size() > 1 && path[0] == '/';
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

} // namespace

bool IsInApplicationFolder(const std::string& path) {
    if (path.empty() || path[0] != '/') return false;
    // The link itself or the file it leads to: a link the user put into an application
    // folder counts, and so does a link elsewhere that leads to an installed entry.
    const std::string given = JoinPath(RealPath(PathParent(path)), PathLeaf(path));
    // Empty for a link that leads nowhere; IsInside then says no and only the link's own place
    // counts.
    const std::string target = RealPath(path);
    for (const std::string& folder : ApplicationFolders()) {
        const std::string realFolder = RealPath(folder);
        // Each folder is tried as written and with its links resolved, since an application folder
        // may itself be reached through a link.
        for (const std::string& f : {NormalizePath(folder), realFolder})
            if (IsInside(given, f) || IsInside(target, f)) return true;
    }
    return false;
}

// Place is checked first, so an entry in an application folder needs neither the execute bit nor a
// particular owner.
bool IsTrustedDesktopEntry(const std::string& path) {
    if (!HasDesktopSuffix(path)) return false;
    if (IsInApplicationFolder(path)) return true;
    struct stat st {};
    // stat follows links, so the type, mode and owner tested are those of the file a link leads
    // to.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const bool executable = (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
    const bool ownedByUserOrRoot = st.st_uid == ::geteuid() || st.st_uid == 0;
    return executable && ownedByUserOrRoot;
}

bool HasDesktopSuffix(std::string_view path) {
    constexpr std::string_view suffix = ".desktop";
    // The size test keeps the subtraction from wrapping and refuses a bare .desktop with no name
    // before it. Case matters.
    return path.size() > suffix.size() && path.substr(path.size() - suffix.size()) == suffix;
}

} // namespace toolbox
