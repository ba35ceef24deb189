// Location files: the readers of the foreign forms (Internet shortcuts, XML and binary property
// lists), the schemes each kind opens, and the Finder opening every form with exactly its
// address, or refusing it with a notice.

#include "toolbox/desktop/location_files.h"

#include "be_bytes.h"
#include "support/fake_desktop_services.h"
#include "support/test_application.h"

#include "toolbox/desktop/apple_events.h"
#include "toolbox/desktop/finder.h"
#include "toolbox/desktop/localization.h"
#include "toolbox/files/appledouble.h"
#include "toolbox/files/resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using namespace toolbox;
using velquin::testing::BeBytes;
using velquin::testing::RecordingLauncher;
using velquin::testing::writeFile;
namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

// A binary property list whose top object is a dictionary of one key and one string, built
// from the format's layout: objects from offset 8, the offset table, the 32-byte trailer.
// The string is ASCII (marker 0x5) or UTF-16 big-endian (0x6).
std::vector<uint8_t> BinaryPlist(const std::string& key, const std::u16string& value, bool utf16) {
    BeBytes b;
    b.str("bplist00");
    // Start of each object in the order written; the index here is the number by which other
    // objects refer to it: 0 the dictionary, 1 the key, 2 the value.
    std::vector<size_t> offsets;
    offsets.push_back(b.size());
    b.u8(0xD1).u8(1).u8(2); // a dictionary: key object 1, value object 2
    offsets.push_back(b.size());
    // The low four bits hold the length, so "URL" gives 0x53. Keys must stay below 15 bytes,
    // because 0xF there announces a separate count.
    b.u8(uint8_t(0x50 | key.size())).str(key);
    offsets.push_back(b.size());
    // The count is written as a one-byte integer (marker 0x10) even for short strings, which
    // limits value to 255 units. For UTF-16 it counts 16-bit units, not bytes.
    b.u8(utf16 ? 0x6F : 0x5F).u8(0x10).u8(uint8_t(value.size())); // count in an integer object
    for (char16_t c : value)
        utf16 ? b.u16(uint16_t(c)) : b.u8(uint8_t(c));
    const size_t table = b.size();
    // One byte per offset, so each object has to start below offset 256.
    for (size_t o : offsets)
        b.u8(uint8_t(o));
    // The trailer is 6 unused bytes, two size bytes and three 8-byte numbers, each written as two
    // 32-bit halves: 8 + 24 = 32 bytes.
    b.zeros(6).u8(1).u8(1);                 // offset and reference sizes
    b.u32(0).u32(uint32_t(offsets.size())); // object count
    b.u32(0).u32(0);                        // top object
    b.u32(0).u32(uint32_t(table));          // offset table
    return b.v;
}

const char kXmlWebloc[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n<dict>\n\t<key>URL</key>\n"
    "\t<string>https://example.org/a?b=c&amp;d=e</string>\n</dict>\n</plist>\n";

} // namespace

TEST(LocationReaders, InternetShortcuts) {
    // The cases also cover a leading byte order mark, group and key names in other letter case,
    // and blanks around the value, which are dropped. BASEURL must not be taken for URL.
    const struct {
        const char* text;
        std::optional<std::string> url;
    } cases[] = {
        {"[InternetShortcut]\r\nURL=https://example.org/\r\n", "https://example.org/"},
        {"\xEF\xBB\xBF[internetshortcut]\nIconIndex=0\nurl = http://x.example/ \n",
         "http://x.example/"},
        {"[DEFAULT]\nBASEURL=http://a/\n[InternetShortcut]\nURL=http://b/\n", "http://b/"},
        // Only the shortcut's own group counts, and an empty value is no address.
        {"[Other]\nURL=http://elsewhere/\n[InternetShortcut]\nIconFile=x\n", std::nullopt},
        {"[InternetShortcut]\nURL=\n", std::nullopt},
        {"URL=http://no-group/\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseInternetShortcut(c.text), c.url) << c.text;
}

TEST(LocationReaders, PropertyLists) {
    // The accented letters need UTF-16 in the list, while the reader returns UTF-8: U+00E9 becomes
    // C3 A9.
    const std::u16string accented = u"https://ex.org/\u00e9t\u00e9";
    // The cases below patch single bytes of this list. Its layout is the magic at 0, the
    // dictionary at 8, the key at 11, the value at 15 with its characters from 18 to 36, the
    // offset table at 37 and the trailer at 40, 72 bytes in all.
    const auto good = BinaryPlist("URL", u"http://example.com/", false);
    auto badTop = good;
    // The trailer ends with the top object and the table offset, 8 bytes each and big-endian, so
    // the lowest byte of the top object is the ninth from the end. Valid numbers are 0 to 2.
    badTop[badTop.size() - 9] = 7; // top object 7 of 3
    auto badTable = good;
    // 0xF0 is 240, far beyond the 72 bytes of the list.
    badTable[badTable.size() - 1] = 0xF0; // offset table past the end
    auto hugeCount = good;
    hugeCount[16] = 0x13; // the value's count an 8-byte integer, far past the end
    auto selfKey = good;
    // Byte 9 is the dictionary's reference to its key. Pointing it at object 0 must end in a
    // refusal, not in endless recursion.
    selfKey[9] = 0; // the key is the dictionary itself

    // Just the top dictionary's own URL key counts, whatever nested dictionaries hold. The binary
    // list cut short lacks its last byte, which shifts the whole trailer, since that is located
    // from the end.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        std::optional<std::string> url;
    } cases[] = {
        {"XML", Bytes(kXmlWebloc), "https://example.org/a?b=c&d=e"},
        {"XML, another key with a nested value first",
         Bytes("<plist><dict><key>A</key><dict><key>URL</key><string>http://inner/</string>"
               "</dict><key>URL</key><string>http://outer/</string></dict></plist>"),
         "http://outer/"},
        {"XML, the key only inside a nested dictionary",
         Bytes("<plist><dict><key>A</key><dict><key>URL</key><string>http://inner/</string>"
               "</dict></dict></plist>"),
         std::nullopt},
        {"XML, the value no string", Bytes("<plist><dict><key>URL</key><true/></dict></plist>"),
         std::nullopt},
        {"XML cut short", Bytes("<plist><dict><key>URL</key><string>http://cut"), std::nullopt},
        {"XML of another root",
         Bytes("<html><dict><key>URL</key><string>x:</string></dict></html>"), std::nullopt},
        {"binary ASCII", good, "http://example.com/"},
        {"binary UTF-16", BinaryPlist("URL", accented, true), "https://ex.org/\xC3\xA9t\xC3\xA9"},
        {"binary, another key", BinaryPlist("URI", u"http://x/", false), std::nullopt},
        {"binary cut short", std::vector<uint8_t>(good.begin(), good.end() - 1), std::nullopt},
        {"binary, top object out of range", badTop, std::nullopt},
        {"binary, offset table past the end", badTable, std::nullopt},
        {"binary, count past the end", hugeCount, std::nullopt},
        {"binary, the key refers to the dictionary", selfKey, std::nullopt},
        {"only the magic", Bytes("bplist00"), std::nullopt},
        {"empty", {}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseWeblocPropertyList(c.bytes), c.url) << c.what;
}

TEST(LocationReaders, EachKindOpensItsOwnSchemesOnly) {
    using K = LocationKind;
    // Schemes match in any letter case but must start with a letter, and an address without a
    // scheme or with a line break opens nothing. The Unknown kind refuses even a plain http
    // address.
    const struct {
        LocationKind kind;
        const char* address;
        bool opens;
    } cases[] = {
        {K::Web, "http://example.org/", true},
        {K::Web, "HTTPS://example.org/", true},
        {K::Web, "mailto:someone@example.org", false},
        {K::Web, "file:///usr/bin/xterm", false},
        {K::Web, "javascript:alert(1)", false},
        {K::Web, "//example.org/", false},
        {K::Web, "1http://example.org/", false},
        {K::Web, "http://example.org/\nsecond line", false},
        {K::Mail, "mailto:someone@example.org", true},
        {K::Mail, "MailTo:someone@example.org", true},
        {K::Mail, "http://example.org/", false},
        {K::WebOrMail, "https://example.org/", true},
        {K::WebOrMail, "mailto:someone@example.org", true},
        {K::WebOrMail, "smb://server/share", false},
        {K::Ftp, "ftp://example.org/", true},
        {K::Ftp, "http://example.org/", false},
        {K::News, "news:comp.lang.c", true},
        {K::AppleShare, "afp://server/", true},
        {K::Unknown, "http://example.org/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocationMayOpen({c.kind, c.address}), c.opens) << c.address;
    EXPECT_EQ(LocationKindOfFinderType(FourCC("ilht")), LocationKind::Web);
    EXPECT_EQ(LocationKindOfFinderType(FourCC("ilma")), LocationKind::Mail);
    // Unknown and nullopt differ: Unknown is a location whose address may not be opened, nullopt
    // is no location at all. The opening tests below show the effect, a notice for the first kind
    // of file and opening as a document for files that hold no location.
    EXPECT_EQ(LocationKindOfFinderType(FourCC("ilge")), LocationKind::Unknown);
    EXPECT_EQ(LocationKindOfFinderType(FourCC("TEXT")), std::nullopt);
}

// ---- Opening ----------------------------------------------------------------------------------

namespace {

// Opens items through the Finder with the desktop replaced by a recording launcher, so a test can
// compare exactly what would have been started or shown.
class LocationOpening : public velquin::testing::FakeServicesTest {
protected:
    void SetUp() override {
        velquin::testing::EnsureTestApplication();
        ASSERT_TRUE(InstallLocalization(QStringLiteral("en")));
        fs::create_directories(dir());
    }
    fs::path dir() const { return tempHome.home() / "Downloads"; }

    // A Finder location file; with extendedShape the sidecar is in the shape current macOS
    // writes (Finder info followed by an extended-attribute area), else the plain one.
    fs::path finderLocation(const std::string& name, const std::string& type,
                            const std::string& address, bool extendedShape = false) {
        // The data file stays empty; the address exists only in the resource fork inside the
        // sidecar written below.
        const fs::path path = writeFile(dir() / name, "");
        ResourceFork fork;
        EXPECT_EQ(fork.Add(FourCC("url "), 256, std::nullopt, Bytes(address)), noErr);
        const std::vector<uint8_t> forkBytes = fork.Serialize();
        BeBytes b;
        // The AppleDouble header: magic, version, a 16-byte filler and the number of entries, 26
        // bytes. Two 12-byte entry descriptors follow, so the first entry's data starts at 26 + 24
        // = 50.
        b.u32(0x00051607).u32(0x00020000).str("Mac OS X        ").u16(2);
        // The extended shape adds 2 bytes of padding and a 36-byte attribute header to the 32
        // bytes of Finder info, 70 in all. The resource fork then starts at 120 instead of 82.
        const uint32_t finderLength = extendedShape ? 32 + 2 + 36 : 32;
        // Each descriptor is an entry ID, an offset and a length. ID 9 is the Finder info and ID 2
        // the resource fork, placed directly behind it.
        b.u32(9).u32(50).u32(finderLength);
        b.u32(2).u32(50 + finderLength).u32(uint32_t(forkBytes.size()));
        // 4 + 4 + 24 = 32 bytes of Finder info. The type must be exactly four characters long, or
        // the offsets above no longer fit.
        b.str(type).str("MACS").zeros(24);
        if (extendedShape) // pad, then an ATTR header with no attributes
            b.zeros(2)
                .u32(0x41545452)
                .u32(0)
                .u32(50 + finderLength)
                .u32(50 + finderLength)
                .u32(0)
                .zeros(12)
                .u16(0)
                .u16(0);
        b.bytes(forkBytes);
        // The sidecar lies beside the file under the same name with "._" in front, which is how
        // the two are matched.
        writeFile(dir() / ("._" + name), std::string(b.v.begin(), b.v.end()));
        return path;
    }
    fs::path file(const std::string& name, const std::string& content) {
        return writeFile(dir() / name, content);
    }
    // Opens path as a choice in the menu or the editor does: an open event to the Finder.
    void open(const fs::path& path) {
        FSSpec spec;
        // ASSERT_EQ returns from this helper alone, not from the test that called it.
        ASSERT_EQ(FSSpecFromPath(path.string(), spec), noErr);
        AppleEvent event;
        AECreateAppleEvent(kCoreEventClass, kAEOpenDocuments, AEDescFromSignature(kFinderSignature),
                           kAutoGenerateReturnID, kAnyTransactionID, event);
        AEPutParamDesc(event, keyDirectObject, AEDescFromFSSpec(spec));
        // With kAENoReply this tells only that the event was sent: it is noErr for refused
        // locations too, which is why the tests look at the launcher's calls.
        EXPECT_EQ(AESend(event, nullptr, kAENoReply, kAEHighPriority, kAEDefaultTimeout), noErr);
    }

    RecordingLauncher& launcher() { return fakeDesktop.launcher(); }
};

std::string LinkEntry(const std::string& url) {
    return "[Desktop Entry]\nType=Link\nName=Somewhere\nURL=" + url + "\n";
}

std::string Shortcut(const std::string& url) {
    return "[InternetShortcut]\r\nURL=" + url + "\r\n";
}

} // namespace

TEST_F(LocationOpening, EveryFormOpensExactlyItsAddress) {
    // Blanks, quotes and shell syntax must arrive unchanged as a single argument, neither split
    // nor expanded.
    const std::string hostile = "https://example.org/a b;$(touch pwned)`x`";
    const auto binary = BinaryPlist("URL", u"http://example.com/binary", false);
    // The two .webloc files differ in content alone, so the reader has to tell XML from binary by
    // the bytes. Shortcut.URL checks that the extension counts in capitals too.
    const struct {
        fs::path item;
        std::string address;
    } cases[] = {
        {finderLocation("Web Location", "ilht", hostile), hostile},
        {finderLocation("Mail Address", "ilma", "mailto:someone@example.org"),
         "mailto:someone@example.org"},
        {finderLocation("From a Mac", "ilht", "http://example.org/mac", true),
         "http://example.org/mac"},
        {finderLocation("Files", "ilft", "ftp://example.org/pub/"), "ftp://example.org/pub/"},
        // A link from anywhere (not executable, outside the application folders) is a location.
        {file("site.desktop", LinkEntry("https://example.org/link")), "https://example.org/link"},
        {file("mail.desktop", LinkEntry("mailto:a@example.org")), "mailto:a@example.org"},
        {file("Shortcut.URL", Shortcut("https://example.org/url")), "https://example.org/url"},
        {file("Page.webloc", kXmlWebloc), "https://example.org/a?b=c&d=e"},
        {file("Binary.webloc", std::string(binary.begin(), binary.end())),
         "http://example.com/binary"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item.filename().string());
        // The launcher keeps adding to its list, so it is emptied before each case.
        launcher().calls.clear();
        open(c.item);
        // Comparing the whole list shows that the address was opened once, with no notice and no
        // second call.
        EXPECT_EQ(launcher().calls, (std::vector<RecordingLauncher::Call>{{"open", {c.address}}}));
    }
}

TEST_F(LocationOpening, AnotherSchemeNeverReachesTheHandlerAndTheUserIsTold) {
    // Each file here is a well-formed location whose address does not suit its kind: a web
    // location with a file address, a mail location with a web address, a generic one that may
    // open nothing.
    const fs::path cases[] = {
        finderLocation("Web Location", "ilht", "file:///usr/bin/xterm"),
        finderLocation("Mail Address", "ilma", "http://example.org/"),
        finderLocation("Generic", "ilge", "http://example.org/"),
        finderLocation("Shaped", "ilht", "smb://server/share", true),
        file("run.desktop", LinkEntry("file:///home/user/run.sh")),
        file("Shortcut.url", Shortcut("javascript:alert(1)")),
        file("Page.webloc", "<plist><dict><key>URL</key><string>x-handler:arg</string></dict>"
                            "</plist>"),
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.filename().string());
        launcher().calls.clear();
        open(item);
        // One call in all means that the notice came instead of an open. The assertion also guards
        // the index on the next line, as the one on args does for args[1].
        ASSERT_EQ(launcher().calls.size(), 1u);
        const auto& call = launcher().calls[0];
        EXPECT_EQ(call.what, "notice");
        ASSERT_EQ(call.args.size(), 2u);
        EXPECT_NE(call.args[0].find(item.filename().string()), std::string::npos) << call.args[0];
        // The second text is checked just for a colon, which each address above contains.
        EXPECT_NE(call.args[1].find(":"), std::string::npos) << call.args[1];
        // The event path hides the result, so the error is checked by a direct call. Whatever that
        // call records is cleared before the next case.
        EXPECT_EQ(FinderOpen(item.string()), permErr);
    }
}

TEST_F(LocationOpening, FilesThatOnlyLookLikeLocationsAreDocuments) {
    // Here no usable address can be read: the content is plain text, cut short, one byte over the
    // size limit, or has two lines. Such files are opened like other documents instead of being
    // refused with a notice.
    const fs::path cases[] = {
        file("notes.url", "just some text\n"),
        file("broken.webloc", "<plist><dict><key>URL</key>"),
        file("huge.webloc", std::string(kMaxLocationFileSize + 1, ' ')),
        // An address of several lines is no address.
        finderLocation("Two Lines", "ilht", "http://x/\nrm -rf ~"),
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.filename().string());
        launcher().calls.clear();
        open(item);
        // The launcher gets the URI of the file itself, not an address taken from its content.
        EXPECT_EQ(launcher().calls, (std::vector<RecordingLauncher::Call>{
                                        {"open", {FileUriFromPath(item.string())}}}));
    }
    // A FIFO named like a shortcut is never read (the read would wait for a writer).
    const fs::path fifo = dir() / "pipe.url";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Calls the reader directly; a blocking open of the FIFO would hang the test here, so
    // returning at all is part of the check.
    EXPECT_EQ(ReadLocationFile(fifo.string()), std::nullopt);
}
