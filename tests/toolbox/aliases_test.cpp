/*
 * Exercises alias records from their raw bytes up to the resolution of real files in a temporary
 * home folder. One group of tests forges records with RawRecord and checks that malformed bytes
 * are refused with paramErr and left untouched. Others make a record of a real file or folder,
 * rename, move or delete the target, and then resolve the record, which is rewritten in place when
 * the target turns up elsewhere. A fruitless search is remembered between calls, so the order of
 * moves, resolutions and clock steps matters in those tests. The last tests treat symbolic links
 * as alias files and follow them one step or to the end.
 */
#include "toolbox/files/alias_record.h"
#include "toolbox/files/aliases.h"

#include "support/fake_desktop_services.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace toolbox;
using namespace toolbox::alias_detail;
using velquin::testing::FakeServicesTest;
using velquin::testing::HomeTest;
using velquin::testing::writeFile;
namespace fs = std::filesystem;

namespace {

// Writes a record field by field, with no checks, so that tests can forge any bytes.
struct RawRecord {
    // The defaults form a well-formed record of a plain file, so a test changes just the field it
    // is about. The three names must agree with one another: "a.txt" and "u" are the last two
    // parts of the path, and "/" is a mount point above it.
    uint32_t magic = kAliasMagic;
    uint16_t version = kAliasVersion;
    uint8_t kind = 0, flags = 0;
    // Zero leaves the length field true. With the default strings the record is 113 bytes long, so
    // -1 makes the field say 112 while the bytes themselves stay the same.
    int64_t lengthDelta = 0; // added to the true length in the length field
    uint16_t fileType = S_IFREG, reserved = 0;
    uint32_t devMajor = 8, devMinor = 1;
    uint64_t ino = 1234;
    uint32_t parentMajor = 8, parentMinor = 1;
    uint64_t parentIno = 99;
    uint64_t birthSec = 0;
    uint32_t birthNsec = 0;
    // The order is fixed by the layout: path, mount point, volume identity, target name, parent
    // name, volume name. Tests forge a string by its index, so strings[1] is the mount point and
    // strings[5] the volume name.
    std::vector<std::string> strings{"/home/u/a.txt", "/", "fs:ext4:/dev/sda1",
                                     "a.txt",         "u", "Disk"};

    // Builds the record in the order of the layout: 60 bytes of fixed fields, then each string
    // behind a two-byte length. The defaults give 60 + 6 * 2 + 41 = 113 bytes.
    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> out;
        // Appends the low n bytes of v with the highest first, so put(0x0102, 2) appends 01 and
        // then 02. Higher bytes are dropped without notice, which is why n must match the width of
        // the field.
        auto put = [&](uint64_t v, int n) {
            for (int i = n - 1; i >= 0; --i)
                out.push_back(uint8_t(v >> (8 * i)));
        };
        put(magic, 4);
        put(version, 2);
        put(kind, 1);
        put(flags, 1);
        // Holds the place of the length field at offsets 8 to 11, since the total is not known
        // until the strings are in.
        put(0, 4);
        put(fileType, 2);
        put(reserved, 2);
        put(devMajor, 4);
        put(devMinor, 4);
        put(ino, 8);
        put(parentMajor, 4);
        put(parentMinor, 4);
        put(parentIno, 8);
        put(birthSec, 8);
        put(birthNsec, 4);
        for (const auto& s : strings) {
            put(s.size(), 2);
            out.insert(out.end(), s.begin(), s.end());
        }
        // The sum is made in signed 64-bit arithmetic so that a negative delta shortens the length
        // instead of wrapping around before it is cut to 32 bits.
        uint32_t length = uint32_t(int64_t(out.size()) + lengthDelta);
        // Overwrites the four zero bytes put in earlier, again highest first: a length of 113
        // becomes 00 00 00 71 in hexadecimal. The 8 is the sum of the widths before the field, 4 +
        // 2 + 1 + 1, and must follow any change to those.
        for (int i = 0; i < 4; ++i)
            out[8 + i] = uint8_t(length >> (24 - 8 * i));
        return out;
    }
};

// A record that does not parse is reported as a failure, but the test goes on with whatever rec
// then holds, because EXPECT_TRUE does not stop it.
AliasRecord Parsed(const AliasHandle& alias) {
    AliasRecord rec;
    EXPECT_TRUE(ParseAliasRecord(alias, rec));
    return rec;
}

// Unlike RawRecord, this goes through the real serializer, and an empty result is taken as its
// refusal. A test that changes a field here must therefore keep the rest of the record consistent
// with it.
AliasHandle Forged(const AliasRecord& rec) {
    AliasHandle out = SerializeAliasRecord(rec);
    EXPECT_FALSE(out.empty()) << "forged record is not well formed";
    return out;
}

// A successful statx call is not enough: the kernel may succeed and still leave the birth time
// out. The bit in stx_mask tells whether the file system really supplied it.
bool FileSystemKeepsBirthTimes(const fs::path& path) {
    struct statx sx {};
    return ::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME);
}

} // namespace

// ---- Record layout ------------------------------------------------------------------------

TEST(AliasRecordLayout, ParsesTheDocumentedByteLayoutAndWritesItBackExactly) {
    RawRecord raw;
    raw.flags = kAliasHasBirthTime;
    // The value needs 33 bits, so a parser or serializer that kept just the low 32 would give
    // 0x23456789 and be noticed.
    raw.birthSec = 0x0000000123456789;
    raw.birthNsec = 42;
    const auto bytes = raw.bytes();
    AliasRecord rec;
    ASSERT_TRUE(ParseAliasRecord(bytes, rec));
    EXPECT_EQ(rec.kind, AliasKind::file);
    EXPECT_EQ(rec.dev, (DevId{8, 1}));
    EXPECT_EQ(rec.ino, 1234u);
    EXPECT_EQ(rec.parentIno, 99u);
    EXPECT_TRUE(rec.hasBirthTime());
    EXPECT_EQ(rec.birthSec, 0x123456789);
    EXPECT_EQ(rec.birthNsec, 42u);
    EXPECT_EQ(rec.path, "/home/u/a.txt");
    EXPECT_EQ(rec.volumeId, "fs:ext4:/dev/sda1");
    EXPECT_EQ(rec.targetName, "a.txt");
    EXPECT_EQ(rec.parentName, "u");
    EXPECT_EQ(rec.volumeName, "Disk");
    // Parsing followed by writing must give the same bytes, so the fields with no check of their
    // own above, such as the parent's device numbers and the mount path, are covered here as well.
    EXPECT_EQ(SerializeAliasRecord(rec), bytes);
}

TEST(AliasRecordLayout, RejectsMalformedRecords) {
    // Each forge function gets a fresh default record and spoils one thing in it, so that a
    // refusal can be laid to that one thing.
    struct Case {
        const char* what;
        std::function<void(RawRecord&)> forge;
    };
    // Some cases sit right at a limit. One billion nanoseconds is the first value past a full
    // second's range, 0 to 999999999. "/ho" is a prefix of "/home/u/a.txt" as text but not a
    // folder above it. The path with a NUL is built with its length of 14, since a plain C string
    // would end after "/home/u/a".
    const Case cases[] = {
        {"wrong magic", [](RawRecord& r) { r.magic = FourCC("VQAL"); }},
        {"unknown version", [](RawRecord& r) { r.version = 2; }},
        {"unknown kind", [](RawRecord& r) { r.kind = 3; }},
        {"unknown flag", [](RawRecord& r) { r.flags = 0x80; }},
        {"length too short", [](RawRecord& r) { r.lengthDelta = -1; }},
        {"length too long", [](RawRecord& r) { r.lengthDelta = 1; }},
        {"reserved bits", [](RawRecord& r) { r.reserved = 1; }},
        {"bad file type", [](RawRecord& r) { r.fileType = 0x1234; }},
        {"folder kind with file type", [](RawRecord& r) { r.kind = 1; }},
        {"file kind with folder type", [](RawRecord& r) { r.fileType = S_IFDIR; }},
        {"nanoseconds out of range", [](RawRecord& r) { r.birthNsec = 1000000000; }},
        {"relative path", [](RawRecord& r) { r.strings[0] = "home/u/a.txt"; }},
        {"dot-dot in path", [](RawRecord& r) { r.strings[0] = "/home/../u/a.txt"; }},
        {"trailing slash", [](RawRecord& r) { r.strings[0] = "/home/u/a.txt/"; }},
        {"NUL in path", [](RawRecord& r) { r.strings[0] = std::string("/home/u/a\0.txt", 14); }},
        {"mount not above path", [](RawRecord& r) { r.strings[1] = "/media/x"; }},
        {"mount is a name prefix only", [](RawRecord& r) { r.strings[1] = "/ho"; }},
        {"name differs from path", [](RawRecord& r) { r.strings[3] = "b.txt"; }},
        {"volume root whose path is not its mount",
         [](RawRecord& r) {
             // The type must become a folder together with the kind. Otherwise the mismatch of
             // kind and type could be the reason for the refusal, and the rule that a volume
             // root's path equals its mount point would go untested.
             r.kind = 2;
             r.fileType = S_IFDIR;
         }},
        {"name too long", [](RawRecord& r) { r.strings[5] = std::string(256, 'v'); }},
        {"a string missing", [](RawRecord& r) { r.strings.pop_back(); }},
        {"an extra string", [](RawRecord& r) { r.strings.push_back("x"); }},
    };
    AliasRecord rec;
    // The unforged record has to be accepted first. If the defaults were malformed themselves, the
    // cases below would pass without showing anything.
    ASSERT_TRUE(ParseAliasRecord(RawRecord{}.bytes(), rec));
    for (const auto& c : cases) {
        RawRecord raw;
        c.forge(raw);
        AliasHandle bytes = raw.bytes();
        EXPECT_FALSE(ParseAliasRecord(bytes, rec)) << c.what;
        Str63 name;
        EXPECT_EQ(GetAliasInfo(bytes, asiAliasName, name), paramErr) << c.what;
        std::string path;
        // Starts as true so that the check below proves the call cleared it on failure.
        bool changed = true;
        EXPECT_EQ(ResolveAliasToPath(bytes, path, changed), paramErr) << c.what;
        EXPECT_FALSE(changed) << c.what;
        EXPECT_EQ(bytes, raw.bytes()) << c.what << ": the caller's bytes were touched";
    }
}

TEST_F(HomeTest, EveryTruncationAndGarbageGiveParamErr) {
    const auto target = writeFile(tempHome.home() / "Documents/report.txt", "x");
    AliasHandle alias;
    ASSERT_EQ(NewAliasFromPath(target, alias), noErr);

    std::vector<AliasHandle> inputs;
    // Cuts the record at each length from 0, the empty handle, to one byte short of the whole.
    // This covers cuts inside the fixed fields, inside a string's length and inside its text.
    for (std::size_t n = 0; n < alias.size(); ++n)
        inputs.emplace_back(alias.begin(), alias.begin() + std::ptrdiff_t(n));
    AliasHandle longer = alias;
    // A single zero byte at the end must be enough for a refusal, though the bytes before it still
    // form a complete record.
    longer.push_back(0);
    inputs.push_back(longer);
    AliasHandle garbage(300);
    // A fixed pattern instead of random bytes keeps the run repeatable. It begins 11, 48, 85 and
    // wraps at 256, so i = 7 gives 270 - 256 = 14.
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = uint8_t(i * 37 + 11);
    inputs.push_back(garbage);
    // This one has the very size of a good record, so size alone cannot be what gives it away.
    inputs.push_back(AliasHandle(alias.size(), 0xFF));

    for (AliasHandle& bytes : inputs) {
        const AliasHandle before = bytes;
        Str63 info;
        // Index 2 asks for the folder above the parent. It is included because it is not one of
        // the named indexes and still has to give paramErr for bad bytes.
        for (auto index : {asiVolumeName, asiAliasName, asiParentName, AliasInfoType(2)})
            EXPECT_EQ(GetAliasInfo(bytes, index, info), paramErr) << bytes.size();
        std::string path;
        bool changed = true;
        EXPECT_EQ(ResolveAliasToPath(bytes, path, changed), paramErr) << bytes.size();
        EXPECT_FALSE(changed);
        FSSpec spec;
        EXPECT_EQ(ResolveAliasWithMountFlags(nullptr, bytes, spec, changed, kResolveAliasFileNoUI),
                  paramErr);
        EXPECT_EQ(bytes, before);
    }
}

// ---- Making records and reading them back -------------------------------------------------

TEST_F(HomeTest, NewAliasRecordsNamesAndRoundTripsThroughFSSpecs) {
    const auto target = writeFile(tempHome.home() / "Documents/report.txt", "x");
    FSSpec spec;
    ASSERT_EQ(FSSpecFromPath(target, spec), noErr);
    AliasHandle alias;
    ASSERT_EQ(NewAlias(nullptr, spec, alias), noErr);
    // The path may count twice in this limit, with 184 bytes over for the fixed fields and the
    // other strings. A 60-byte path therefore allows records of up to 303 bytes.
    EXPECT_LT(alias.size(), 120 + target.string().size() * 2 + 64) << "records stay compact";

    VolumeInfo volume;
    ASSERT_EQ(GetVolumeInfo(spec.vRefNum, volume), noErr);
    struct Case {
        AliasInfoType index;
        std::string expected;
    };
    // Indexes from the parent upwards name one folder each: for Documents/report.txt in the home
    // folder, the parent is "Documents" and index 2 is "home". Server and zone names succeed with
    // an empty string, unlike an index beyond the root, which is an error.
    const Case cases[] = {
        {asiAliasName, "report.txt"}, {asiParentName, "Documents"},
        {AliasInfoType(2), "home"},   {asiVolumeName, volume.name.str()},
        {asiServerName, ""},          {asiZoneName, ""},
    };
    for (const auto& c : cases) {
        // The old text shows that an empty answer is really written: the server and zone cases
        // would fail if the call returned noErr and left "junk" in place.
        Str63 info("junk");
        EXPECT_EQ(GetAliasInfo(alias, c.index, info), noErr) << c.index;
        EXPECT_EQ(info.str(), c.expected) << c.index;
    }
    // Beyond the volume's root folder there is nothing to name.
    Str63 info;
    EXPECT_EQ(GetAliasInfo(alias, AliasInfoType(200), info), paramErr);

    FSSpec resolved;
    bool changed = true;
    ASSERT_EQ(ResolveAliasWithMountFlags(nullptr, alias, resolved, changed, kResolveAliasFileNoUI),
              noErr);
    EXPECT_EQ(resolved, spec);
    EXPECT_FALSE(changed);
}

TEST_F(HomeTest, NewAliasRefusesMissingTargetsAndRelativeBases) {
    AliasHandle alias;
    FSSpec missing;
    // The specification is used in the next call although this one reports fnfErr, so NewAlias has
    // to find out for itself that the target is not there.
    ASSERT_EQ(FSSpecFromPath(tempHome.home() / "nothing-here", missing), fnfErr);
    EXPECT_EQ(NewAlias(nullptr, missing, alias), fnfErr);
    EXPECT_EQ(NewAliasFromPath((tempHome.home() / "nothing-here").string(), alias), fnfErr);
    EXPECT_EQ(NewAliasFromPath((tempHome.home() / "no/such/folder/x").string(), alias), fnfErr);
    EXPECT_EQ(NewAliasFromPath("relative/path", alias), paramErr);

    FSSpec home;
    ASSERT_EQ(FSSpecFromPath(tempHome.home(), home), noErr);
    // The target exists here, so the refusal can come just from the base: a first argument other
    // than null gives paramErr.
    EXPECT_EQ(NewAlias(&home, home, alias), paramErr);
    // None of the failed calls above may have left bytes in the handle.
    EXPECT_TRUE(alias.empty());
}

// A volume's root folder has a kind of its own and no parent. The target's name and the volume's
// name are then the same, the parent's name is empty but not an error, and index 2 is already
// beyond the end and gives paramErr.
TEST_F(HomeTest, VolumeRootIsAValidTarget) {
    VolumeInfo startup;
    ASSERT_EQ(GetVolumeInfo(kStartupDiskVRefNum, startup), noErr);
    FSSpec root;
    ASSERT_EQ(FSSpecFromPath(startup.mountPath, root), noErr);
    AliasHandle alias;
    ASSERT_EQ(NewAlias(nullptr, root, alias), noErr);
    EXPECT_EQ(Parsed(alias).kind, AliasKind::volumeRoot);

    Str63 name;
    ASSERT_EQ(GetAliasInfo(alias, asiAliasName, name), noErr);
    // The expected name goes through Str63 as well, so a volume name too long for that type is
    // compared in the same form on both sides.
    EXPECT_EQ(name, Str63(startup.name.view()));
    ASSERT_EQ(GetAliasInfo(alias, asiVolumeName, name), noErr);
    EXPECT_EQ(name, Str63(startup.name.view()));
    ASSERT_EQ(GetAliasInfo(alias, asiParentName, name), noErr);
    EXPECT_TRUE(name.empty());
    EXPECT_EQ(GetAliasInfo(alias, AliasInfoType(2), name), paramErr);

    FSSpec resolved;
    bool changed = true;
    ASSERT_EQ(ResolveAliasWithMountFlags(nullptr, alias, resolved, changed, 0), noErr);
    EXPECT_EQ(resolved, root);
    EXPECT_FALSE(changed);
}

// ---- Resolution ---------------------------------------------------------------------------

TEST_F(HomeTest, ResolutionFollowsTheTargetNearby) {
    // One change made to the folder tree after the record was taken, and what the resolution must
    // then say. An empty expected path stands for fnfErr, in which case changed has to be false.
    struct Case {
        const char* what;
        bool folderTarget;
        std::function<void(const fs::path& home)> change;
        std::string expected; // relative to home; empty: fnfErr
        bool changed;
        uint32_t flags = 0;
    };
    // Without flags the recorded path is tried first, so a new file of the same kind under the old
    // name is accepted and the record is updated to it. A folder under a file's name is not. The
    // inode decides when nothing suitable is at the path, or at once with
    // kResolveAliasTryFileIDFirst.
    const Case cases[] = {
        {"live", false, [](const fs::path&) {}, "Work/Project/notes.txt", false},
        {"renamed in its folder", false,
         [](const fs::path& h) {
             fs::rename(h / "Work/Project/notes.txt", h / "Work/Project/a much longer name.txt");
         },
         "Work/Project/a much longer name.txt", true},
        {"moved to a subfolder of its folder", false,
         [](const fs::path& h) {
             fs::rename(h / "Work/Project/notes.txt", h / "Work/Project/Old/notes.txt");
         },
         "Work/Project/Old/notes.txt", true},
        {"moved to a sibling folder", false,
         [](const fs::path& h) {
             fs::rename(h / "Work/Project/notes.txt", h / "Work/Other/renamed.txt");
         },
         "Work/Other/renamed.txt", true},
        {"moved into a subfolder of a sibling folder", false,
         [](const fs::path& h) {
             fs::rename(h / "Work/Project/notes.txt", h / "Work/Other/Deep/notes.txt");
         },
         "Work/Other/Deep/notes.txt", true},
        {"moved up to the folder above", false,
         [](const fs::path& h) { fs::rename(h / "Work/Project/notes.txt", h / "Work/notes.txt"); },
         "Work/notes.txt", true},
        {"parent folder renamed", false,
         [](const fs::path& h) { fs::rename(h / "Work/Project", h / "Work/Project 2"); },
         "Work/Project 2/notes.txt", true},
        {"parent folder moved two levels down, found again by its own inode", false,
         [](const fs::path& h) { fs::rename(h / "Work/Project", h / "Work/Other/Deep/Project"); },
         "Work/Other/Deep/Project/notes.txt", true},
        {"parent folder renamed and moved under a sibling", false,
         [](const fs::path& h) { fs::rename(h / "Work/Project", h / "Work/Other/Archived"); },
         "Work/Other/Archived/notes.txt", true},
        {"deleted", false, [](const fs::path& h) { fs::remove(h / "Work/Project/notes.txt"); }, "",
         false},
        {"moved out of reach", false,
         [](const fs::path& h) {
             // The distance is the point: the file still exists with its inode on the same volume,
             // yet the search covers only folders near the recorded one and must give up with
             // fnfErr.
             fs::create_directories(h / "Far/A/B/C/D");
             fs::rename(h / "Work/Project/notes.txt", h / "Far/A/B/C/D/notes.txt");
         },
         "", false},
        {"replaced by a new file of the same name", false,
         [](const fs::path& h) {
             // The new file is written while the old one still exists, so the two cannot share an
             // inode number. Removing the old file first could hand its number to the new one, and
             // the record might then need no change.
             writeFile(h / "Work/Project/notes.txt.tmp", "new contents");
             fs::rename(h / "Work/Project/notes.txt.tmp", h / "Work/Project/notes.txt");
         },
         "Work/Project/notes.txt", true},
        {"renamed and a new file made under the old name: the path wins", false,
         [](const fs::path& h) {
             // The rename comes first, so the old file lives on under its new name and both
             // answers, by path and by inode, are possible at the same time.
             fs::rename(h / "Work/Project/notes.txt", h / "Work/Project/old notes.txt");
             writeFile(h / "Work/Project/notes.txt", "new");
         },
         "Work/Project/notes.txt", true},
        {"renamed and a new file made under the old name: the inode wins when asked first", false,
         [](const fs::path& h) {
             fs::rename(h / "Work/Project/notes.txt", h / "Work/Project/old notes.txt");
             writeFile(h / "Work/Project/notes.txt", "new");
         },
         "Work/Project/old notes.txt", true, kResolveAliasTryFileIDFirst},
        {"replaced by a folder of the same name", false,
         [](const fs::path& h) {
             fs::remove(h / "Work/Project/notes.txt");
             fs::create_directory(h / "Work/Project/notes.txt");
         },
         "", false},
        {"folder target live", true, [](const fs::path&) {}, "Work/Project", false},
        {"folder target renamed", true,
         [](const fs::path& h) { fs::rename(h / "Work/Project", h / "Work/Renamed Project"); },
         "Work/Renamed Project", true},
        {"folder target moved into a sibling", true,
         [](const fs::path& h) { fs::rename(h / "Work/Project", h / "Work/Other/Project"); },
         "Work/Other/Project", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The path is made canonical because the results are compared as text, and a temporary
        // folder may itself be reached through a link.
        const fs::path home = fs::canonical(tempHome.home()) / "case";
        // Each case starts from the same fresh tree. Without this, a file moved by one case would
        // still lie about in the next.
        fs::remove_all(home);
        writeFile(home / "Work/Project/notes.txt", "notes");
        writeFile(home / "Work/Project/other.txt", "other");
        fs::create_directories(home / "Work/Project/Old");
        fs::create_directories(home / "Work/Other/Deep");
        const fs::path target =
            c.folderTarget ? home / "Work/Project" : home / "Work/Project/notes.txt";

        AliasHandle alias;
        ASSERT_EQ(NewAliasFromPath(target, alias), noErr);
        // Resolution may rewrite the handle in place, so a copy is kept to prove that it did not
        // where nothing should change.
        const AliasHandle original = alias;
        c.change(home);

        std::string path;
        // Starts as the opposite of the expected value, so a call that does not set it fails the
        // check.
        bool changed = !c.changed;
        const OSErr err = ResolveAliasToPath(alias, path, changed, c.flags);
        // A target that is not found must cost the caller nothing: the bytes stay the same and the
        // recorded name can still be read, for instance to tell the user what is missing.
        if (c.expected.empty()) {
            EXPECT_EQ(err, fnfErr);
            EXPECT_FALSE(changed);
            EXPECT_EQ(alias, original) << "a dead record is left as it was";
            Str63 name;
            ASSERT_EQ(GetAliasInfo(alias, asiAliasName, name), noErr);
            EXPECT_EQ(name.str(), target.filename().string());
            continue;
        }
        ASSERT_EQ(err, noErr);
        EXPECT_EQ(path, (home / c.expected).string());
        EXPECT_EQ(changed, c.changed);
        if (!c.changed) {
            EXPECT_EQ(alias, original);
            continue;
        }
        // The record now describes the target where it is and resolves on its own.
        const AliasRecord updated = Parsed(alias);
        EXPECT_EQ(updated.path, path);
        EXPECT_EQ(updated.targetName, fs::path(path).filename().string());
        EXPECT_EQ(updated.parentName, fs::path(path).parent_path().filename().string());
        std::string again;
        bool changedAgain = true;
        // Resolves the updated record without the case's flags. It must now succeed by what was
        // written into it and report no further change, or each use of the alias would rewrite it
        // again.
        ASSERT_EQ(ResolveAliasToPath(alias, again, changedAgain), noErr);
        EXPECT_EQ(again, path);
        EXPECT_FALSE(changedAgain);
    }
}

// notes.txt recorded in Work/Project, then moved out of the search's reach (Far/A/B/C/D),
// searched for in vain, and moved within reach (Work/Other) without its recorded folder
// changing.
struct FruitlessSearch {
    // The order of these members matters, because they are initialized in the order of declaration
    // and the other three paths are built from home.
    fs::path home, recorded, far, near;
    AliasHandle alias;
    std::string path;
    bool changed = false;

    explicit FruitlessSearch(const fs::path& homeFolder)
        : home(fs::canonical(homeFolder)), recorded(home / "Work/Project/notes.txt"),
          far(home / "Far/A/B/C/D/notes.txt"), near(home / "Work/Other/notes.txt") {
        writeFile(recorded, "x");
        // Both destination folders are made before the record is taken and before any move, so the
        // later renames do not fail for want of a folder.
        fs::create_directories(near.parent_path());
        fs::create_directories(far.parent_path());
        EXPECT_EQ(NewAliasFromPath(recorded, alias), noErr);
        moveOutAndBackWithinReach();
    }
    // The failed resolution in the middle is what gets remembered. It has to come after the move
    // out, which changes the recorded folder, and before the move to Work/Other, which touches the
    // folders Far/A/B/C/D and Work/Other but not Work/Project.
    void moveOutAndBackWithinReach() {
        fs::rename(recorded, far);
        EXPECT_EQ(resolve(), fnfErr) << "out of reach";
        fs::rename(far, near);
    }
    // Works on the one shared handle, so a success at a new place also changes the record used by
    // later calls.
    OSErr resolve() { return ResolveAliasToPath(alias, path, changed); }
};

// A search that found nothing is kept for a while: the object seen again at its recorded
// path, or its recorded folder changing, ends that at once.
TEST_F(HomeTest, AFruitlessSearchIsNotRepeatedUntilTheRecordedFolderChanges) {
    FruitlessSearch search(tempHome.home());
    const fs::path& home = search.home;
    EXPECT_EQ(search.resolve(), fnfErr)
        << "within reach again, but nothing changed in its recorded folder";

    fs::rename(search.near, search.recorded); // back where it was recorded
    ASSERT_EQ(search.resolve(), noErr);
    EXPECT_EQ(search.path, search.recorded.string());

    // The second round needs the object back at its recorded path, which the rename above saw to.
    // Because it was found there, the record still names Work/Project.
    search.moveOutAndBackWithinReach();
    // The recorded folder changes; its time is set apart as well, for file systems whose
    // clock would give the same coarse time as the move out did a moment ago.
    writeFile(home / "Work/Project/new.txt", "y");
    // Two seconds is a step that file systems with coarse timestamps can also tell apart. Writing
    // new.txt changes the folder's time too, but perhaps to a value equal to the remembered one.
    fs::last_write_time(home / "Work/Project",
                        fs::last_write_time(home / "Work/Project") + std::chrono::seconds(2));
    ASSERT_EQ(search.resolve(), noErr);
    EXPECT_EQ(search.path, search.near.string());
    EXPECT_TRUE(search.changed);
}

// Thirty seconds on the installed clock, a search that found nothing is made again, though
// nothing changed in the recorded folder.
TEST_F(FakeServicesTest, AFruitlessSearchIsMadeAgainAfterThirtySeconds) {
    // The fruitless search is made inside the constructor, so the thirty seconds count from here.
    FruitlessSearch search(tempHome.home());
    fakeFiles.clock().advance(std::chrono::seconds(30) - std::chrono::milliseconds(1));
    EXPECT_EQ(search.resolve(), fnfErr) << "a moment short of 30 s";
    // This makes exactly 30 s in all. The call at 29.999 s was answered from memory and must not
    // have started the period afresh, or the search would still be withheld now.
    fakeFiles.clock().advance(std::chrono::milliseconds(1));
    ASSERT_EQ(search.resolve(), noErr);
    EXPECT_EQ(search.path, search.near.string());
}

// On a machine where every look at the clock finds the time up, the recorded folder is still
// searched, and no folder after it is opened.
TEST_F(FakeServicesTest, TheSearchLooksAtItsClockBeforeEveryFolderAfterTheFirst) {
    const fs::path home = fs::canonical(tempHome.home());
    const fs::path recorded = writeFile(home / "Work/Project/notes.txt", "x");
    const fs::path renamed = home / "Work/Project/renamed.txt";
    const fs::path below = home / "Work/Project/Sub/notes.txt";
    fs::create_directories(below.parent_path());
    AliasHandle alias;
    ASSERT_EQ(NewAliasFromPath(recorded, alias), noErr);
    std::string path;
    bool changed = false;
    // Each reading jumps ahead by twice the time allowed, so the first check after the start
    // already finds the time used up, however fast the machine is.
    fakeFiles.clock().advanceOnEveryReading(std::chrono::milliseconds(kAliasSearchMaxMillis * 2));

    fs::rename(recorded, renamed);
    // A copy is resolved because success rewrites the handle. The original goes on naming
    // notes.txt in Work/Project, so the later searches start from the same recorded folder.
    AliasHandle copy = alias;
    ASSERT_EQ(ResolveAliasToPath(copy, path, changed), noErr) << "renamed in place";
    EXPECT_EQ(path, renamed.string());

    // The file is now in Sub, one folder below the recorded one. Finding it would take opening a
    // second folder, which the clock no longer allows.
    fs::rename(renamed, below);
    copy = alias;
    EXPECT_EQ(ResolveAliasToPath(copy, path, changed), fnfErr) << "one folder down, out of time";

    // With time to spare the same search finds it (once the fruitless answer has expired).
    fakeFiles.clock().advanceOnEveryReading({});
    // The failure just above was remembered as well, so the clock must pass its thirty seconds
    // before a new search is made.
    fakeFiles.clock().advance(std::chrono::seconds(31));
    copy = alias;
    ASSERT_EQ(ResolveAliasToPath(copy, path, changed), noErr);
    EXPECT_EQ(path, below.string());
}

TEST_F(HomeTest, AReusedInodeWithAnotherBirthTimeIsNotTheTarget) {
    const fs::path home = fs::canonical(tempHome.home());
    const auto target = writeFile(home / "Docs/letter.txt", "x");
    if (!FileSystemKeepsBirthTimes(target)) GTEST_SKIP() << "no birth times on this file system";
    AliasHandle alias;
    ASSERT_EQ(NewAliasFromPath(target, alias), noErr);
    // Same inode, another birth: what a new file that got the number of a deleted one looks like.
    AliasRecord rec = Parsed(alias);
    rec.birthSec -= 1000;
    AliasHandle stale = Forged(rec);
    // The file must leave its recorded path. Otherwise the path alone could find it, and the
    // comparison of birth times would not be put to the test.
    fs::rename(target, home / "Docs/renamed.txt");

    std::string path;
    bool changed = true;
    EXPECT_EQ(ResolveAliasToPath(stale, path, changed), fnfErr);
    EXPECT_FALSE(changed);
    // The genuine record finds it.
    ASSERT_EQ(ResolveAliasToPath(alias, path, changed), noErr);
    EXPECT_EQ(path, (home / "Docs/renamed.txt").string());
}

TEST_F(HomeTest, AVolumeThatIsNotMountedGivesNsvErr) {
    const auto target = writeFile(tempHome.home() / "Docs/letter.txt", "x");
    AliasHandle alias;
    ASSERT_EQ(NewAliasFromPath(target, alias), noErr);
    AliasRecord rec = Parsed(alias);
    rec.mountPath = "/velquin-unmounted-volume";
    // The path is moved along with the mount point and keeps its last two parts, so it still lies
    // below the mount and agrees with the recorded names, as a well-formed record requires.
    rec.path = rec.mountPath + "/Docs/letter.txt";
    rec.volumeId = "uuid:0badf00d-0000-4000-8000-000000000000";
    rec.volumeName = "Backup Disk";
    // The identity alone would not do: a volume is also recognized by its device number, so both
    // have to be unlike those of a mounted volume to get nsvErr.
    rec.dev = rec.parentDev = {4095, 1048575};
    AliasHandle forged = Forged(rec);
    const AliasHandle before = forged;

    std::string path;
    bool changed = true;
    EXPECT_EQ(ResolveAliasToPath(forged, path, changed), nsvErr);
    EXPECT_FALSE(changed);
    EXPECT_EQ(forged, before);
    FSSpec spec;
    EXPECT_EQ(ResolveAliasWithMountFlags(nullptr, forged, spec, changed, 0), nsvErr);
    Str63 name;
    // The names come from the record itself and need no mounted volume, so they can still be shown
    // while the disk is away.
    ASSERT_EQ(GetAliasInfo(forged, asiVolumeName, name), noErr);
    EXPECT_EQ(name.str(), "Backup Disk");
    ASSERT_EQ(GetAliasInfo(forged, asiAliasName, name), noErr);
    EXPECT_EQ(name.str(), "letter.txt");
}

TEST_F(HomeTest, ARecordOfTheMountedVolumeUnderAnotherIdentityIsStillFoundByDevice) {
    // A file system whose identity could not be told again (no UUID published, a source that
    // changed its name) is still the recorded one while it has the recorded device number.
    const fs::path home = fs::canonical(tempHome.home());
    const auto target = writeFile(home / "Docs/letter.txt", "x");
    AliasHandle alias;
    ASSERT_EQ(NewAliasFromPath(target, alias), noErr);
    AliasRecord rec = Parsed(alias);
    // The device number is left as it was, and it alone ties the record to the mounted volume. The
    // rename below then forces a search on that volume instead of a plain lookup of the path.
    rec.volumeId = "fs:unknown:elsewhere";
    AliasHandle forged = Forged(rec);
    fs::rename(target, home / "Docs/renamed.txt");
    std::string path;
    bool changed = false;
    ASSERT_EQ(ResolveAliasToPath(forged, path, changed), noErr);
    EXPECT_EQ(path, (home / "Docs/renamed.txt").string());
    EXPECT_TRUE(changed);
    EXPECT_EQ(Parsed(forged).volumeId, "fs:unknown:elsewhere") << "the identity is kept";
}

// ---- Alias files (symbolic links) -----------------------------------------------------------

TEST_F(HomeTest, AliasFilesAreSymbolicLinks) {
    const fs::path h = fs::canonical(tempHome.home());
    writeFile(h / "Docs/file.txt", "x");
    fs::create_directories(h / "Docs/Folder");
    fs::create_directories(h / "Links");
    fs::create_symlink(h / "Docs/file.txt", h / "Links/abs"); // absolute
    fs::create_symlink("abs", h / "Links/chain");             // relative, to a link
    fs::create_symlink("../Docs/Folder", h / "Links/folder"); // relative, to a folder
    fs::create_symlink("chain", h / "Links/chain2");          // two links deep
    fs::create_symlink("loopB", h / "Links/loopA");
    fs::create_symlink("loopA", h / "Links/loopB");
    fs::create_symlink("missing.txt", h / "Links/dangling");
    fs::create_symlink("dangling", h / "Links/toDangling");
    fs::create_symlink(h / "Links", h / "LinkedDir"); // a folder reached by a link
    fs::create_symlink("../Docs/file.txt", h / "Links/viaParent");

    struct Case {
        std::string path;
        bool chains;
        OSErr err;
        std::string result; // expected path afterwards
        bool isFolder, wasAliased;
    };
    const std::string F = (h / "Docs/file.txt").string(), L = (h / "Links").string();
    // Without chains one link is followed, and its target merely has to exist, even as a link that
    // leads nowhere: toDangling gives dangling. With chains the whole way must end at a real
    // object, so loops and dead ends give fnfErr. On failure both flags are expected to be false,
    // even though the path named a link.
    const Case cases[] = {
        {F, false, noErr, F, false, false},
        {(h / "Docs/Folder").string(), true, noErr, (h / "Docs/Folder").string(), true, false},
        {L + "/abs", false, noErr, F, false, true},
        {L + "/chain", false, noErr, L + "/abs", false, true},
        {L + "/chain", true, noErr, F, false, true},
        {L + "/chain2", false, noErr, L + "/chain", false, true},
        {L + "/chain2", true, noErr, F, false, true},
        {L + "/folder", false, noErr, (h / "Docs/Folder").string(), true, true},
        {L + "/viaParent", true, noErr, F, false, true},
        {(h / "LinkedDir/viaParent").string(), true, noErr, F, false, true},
        {L + "/loopA", false, noErr, L + "/loopB", false, true},
        {L + "/loopA", true, fnfErr, "", false, false},
        {L + "/dangling", false, fnfErr, "", false, false},
        {L + "/toDangling", false, noErr, L + "/dangling", false, true},
        {L + "/toDangling", true, fnfErr, "", false, false},
        {L + "/missing", false, fnfErr, "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + (c.chains ? " (chains)" : ""));
        std::string path = c.path;
        // Both flags start as the opposite of what is expected, so a call that leaves one of them
        // alone is noticed.
        bool isFolder = !c.isFolder, wasAliased = !c.wasAliased;
        ASSERT_EQ(ResolveAliasFilePath(path, c.chains, isFolder, wasAliased), c.err);
        EXPECT_EQ(isFolder, c.isFolder);
        EXPECT_EQ(wasAliased, c.wasAliased);
        if (c.err == noErr) {
            EXPECT_EQ(path, c.result);
        }

        // The same through file specifications.
        FSSpec spec;
        // A path with nothing at it, such as Links/missing, has no usable specification, so just
        // the check by path applies to it.
        if (FSSpecFromPath(c.path, spec) != noErr) continue;
        const FSSpec before = spec;
        ASSERT_EQ(ResolveAliasFileWithMountFlagsNoUI(spec, c.chains, isFolder, wasAliased,
                                                     kResolveAliasFileNoUI),
                  c.err);
        EXPECT_EQ(isFolder, c.isFolder);
        EXPECT_EQ(wasAliased, c.wasAliased);
        // On failure the specification has to stay as it was; on success it must equal the one
        // made from the expected path.
        FSSpec expected = before;
        if (c.err == noErr) {
            ASSERT_EQ(FSSpecFromPath(c.result, expected), noErr);
        }
        EXPECT_EQ(spec, expected);
    }
}

TEST_F(HomeTest, AnAliasToAnAliasFileRecordsTheLinkItself) {
    const fs::path h = fs::canonical(tempHome.home());
    writeFile(h / "file.txt", "x");
    fs::create_symlink("file.txt", h / "link");
    AliasHandle alias;
    ASSERT_EQ(NewAliasFromPath(h / "link", alias), noErr);
    // Renames the link and leaves file.txt alone. Had the record been made for the file behind the
    // link, it would resolve to file.txt and not to the new name of the link.
    fs::rename(h / "link", h / "renamed link");
    std::string path;
    bool changed = false;
    ASSERT_EQ(ResolveAliasToPath(alias, path, changed), noErr);
    EXPECT_EQ(path, (h / "renamed link").string());
    EXPECT_EQ(Parsed(alias).fileType, S_IFLNK);
}
