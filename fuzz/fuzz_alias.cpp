// Feeds arbitrary bytes to the alias record reader, GetAliasInfo and the resolver, inside a
// temporary home folder. Inputs whose first byte has the top bit set are spliced into a valid
// record of a file or folder in that home (so that the fuzzer reaches the resolver's search
// without first having to guess a whole record):
//   byte 0: 0x80 splice, 0x01 folder record, 0x02 cut the record after the spliced bytes,
//           0x20 follow link chains, 0x40 search by inode first
//   bytes 1-2: offset of the splice (modulo the record's size + 1); the rest: the bytes.
// Whatever parses must write back to the same bytes; what does not parse must give paramErr
// everywhere and stay untouched; an updated record must parse.

#include "toolbox/files/alias_record.h"
#include "toolbox/files/aliases.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace toolbox;
namespace fs = std::filesystem;

struct Fixture {
    fs::path root;
    AliasHandle fileAlias;
    AliasHandle folderAlias;

    Fixture() {
        std::string tmpl = (fs::temp_directory_path() / "velquin-fuzz-alias-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        root = fs::canonical(tmpl);
        const fs::path home = root / "home";
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
        fs::create_directories(home / "Docs/Sub/Deeper");
        fs::create_directories(home / "Other");
        for (const char* name : {"Docs/a.txt", "Docs/b.txt", "Docs/Sub/c.txt", "Other/d.txt"}) {
            if (FILE* f = std::fopen((home / name).c_str(), "w")) std::fclose(f);
        }
        fs::create_symlink("a.txt", home / "Docs/link");
        fs::create_symlink("loop2", home / "Docs/loop1");
        fs::create_symlink("loop1", home / "Docs/loop2");
        if (NewAliasFromPath((home / "Docs/a.txt").string(), fileAlias) != noErr ||
            NewAliasFromPath((home / "Docs/Sub").string(), folderAlias) != noErr)
            std::abort();
        // Make the records stale so that resolving them searches.
        fs::rename(home / "Docs/a.txt", home / "Docs/a renamed.txt");
        fs::rename(home / "Docs/Sub", home / "Other/Sub");
    }
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture fixture;
    using namespace toolbox::alias_detail;

    const uint8_t mode = size > 0 ? data[0] : 0;
    AliasHandle alias;
    if ((mode & 0x80) && size >= 3) {
        alias = (mode & 0x01) ? fixture.folderAlias : fixture.fileAlias;
        const std::size_t at = ((std::size_t(data[1]) << 8) | data[2]) % (alias.size() + 1);
        const std::size_t n = size - 3;
        if (alias.size() < at + n) alias.resize(at + n);
        std::copy(data + 3, data + size, alias.begin() + std::ptrdiff_t(at));
        if (mode & 0x02) alias.resize(at + n);
    } else {
        alias.assign(data, data + size);
    }

    AliasRecord rec;
    const bool valid = ParseAliasRecord(alias, rec);
    if (valid && SerializeAliasRecord(rec) != alias) std::abort();

    for (int index = -3; index <= 4; ++index) {
        Str63 info;
        const OSErr err = GetAliasInfo(alias, AliasInfoType(index), info);
        if (!valid && err != paramErr) std::abort();
    }

    AliasHandle resolved = alias;
    std::string path;
    bool changed = false;
    const OSErr err = ResolveAliasToPath(resolved, path, changed,
                                         (mode & 0x40) ? kResolveAliasTryFileIDFirst : 0);
    if (!valid && err != paramErr) std::abort();
    if (!changed && resolved != alias) std::abort();
    if (changed) {
        AliasRecord updated;
        if (err != noErr || !ParseAliasRecord(resolved, updated)) std::abort();
    }
    if (err == noErr) {
        bool isFolder = false, wasAliased = false;
        (void)ResolveAliasFilePath(path, (mode & 0x20) != 0, isFolder, wasAliased);
    }
    return 0;
}
