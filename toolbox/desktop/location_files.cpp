/*
 * Gets the internet address out of small files that hold one, whatever their form.
 * ReadLocationFile first tries the Finder type and resource fork from the file's sidecar, then
 * picks a reader by the name's suffix: a desktop entry, an INI-like shortcut, or a property list
 * in XML or binary form. The result pairs the address with a kind. Reading does not compare the
 * address with that kind; LocationMayOpen does so afterwards, through AddressScheme and
 * SchemesOfKind.
 */
#include "toolbox/desktop/location_files.h"

#include "toolbox/desktop/desktop_entry.h"
#include "toolbox/files/appledouble.h"
#include "toolbox/files/byte_reader.h"
#include "toolbox/files/files.h"
#include "toolbox/files/resources.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>

namespace toolbox {

namespace {

// The upper half of a four-character type, 0x696C; LocationKindOfFinderType compares it with the
// type shifted right by 16 bits.
constexpr uint32_t kLocationTypePrefix = (uint32_t('i') << 8) | uint32_t('l');
constexpr int16_t kAddressResourceID = 256;

// Folds ASCII letters only, so the result depends on no locale and the bytes of UTF-8 sequences
// stay as they are.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

// The text must be longer than the suffix: "a.URL" ends with ".url", but a file named just ".url"
// does not.
bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    return text.size() > suffix.size() &&
           EqualsIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

// The result is a view into the caller's text. A carriage return is dropped at the end only, which
// lets lines ending in CR LF be split at the LF alone.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// ---- XML property lists -------------------------------------------------------------------

std::optional<std::string> ParseXmlPropertyList(std::span<const uint8_t> bytes) {
    // fromRawData does not copy, so the bytes must outlive the reader; both stay within this call.
    QXmlStreamReader xml(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                 qsizetype(bytes.size())));
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("plist")) return std::nullopt;
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("dict")) return std::nullopt;
    // True only straight after a key element reading "URL", so that a string belonging to another
    // key is never taken for the address.
    bool urlKeyBefore = false;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("key")) {
            urlKeyBefore = xml.readElementText() == QLatin1String("URL");
            continue;
        }
        if (urlKeyBefore && xml.name() == QLatin1String("string")) {
            const QString url = xml.readElementText();
            // Malformed or cut-off text inside the element sets the error; without this test a
            // partial address would be returned.
            if (xml.hasError()) return std::nullopt;
            return url.toStdString();
        }
        urlKeyBefore = false;
        // Skipping the whole element keeps the loop on the top dictionary's own children: a "URL"
        // key in a nested dictionary does not count.
        xml.skipCurrentElement(); // a value of another key, however deep
    }
    return std::nullopt;
}

// ---- Binary property lists ("bplist00") ---------------------------------------------------

class BinaryPropertyList {
public:
    explicit BinaryPropertyList(std::span<const uint8_t> bytes) : reader_(bytes) {}

    // readTrailer must come first: it fills the sizes and offsets that each later lookup relies
    // on.
    std::optional<std::string> urlOfTopDictionary() {
        if (!readTrailer()) return std::nullopt;
        uint64_t top = 0;
        if (!objectOffset(topObject_, top)) return std::nullopt;
        uint8_t marker = 0;
        uint64_t count = 0, refsAt = 0;
        if (!reader_.u8At(top, marker) || (marker >> 4) != 0xD) return std::nullopt;
        // The count can be any 64-bit number from the file. It is compared with the file size
        // before it is multiplied, so that the product cannot wrap round and pass the fit test.
        if (!countOf(top, marker, count, refsAt)) return std::nullopt;
        // Keys first, then values, each a reference of refSize_ bytes.
        if (count > reader_.size() || !reader_.fits(refsAt, 2 * count * refSize_))
            return std::nullopt;
        // Key i belongs to the reference count places further on. With marker 0xD2 and one-byte
        // references, the keys' references are at top + 1 and top + 2, the values' at top + 3 and
        // top + 4.
        for (uint64_t i = 0; i < count; ++i) {
            uint64_t keyRef = 0, valueRef = 0;
            if (!unsignedAt(refsAt + i * refSize_, refSize_, keyRef) ||
                !unsignedAt(refsAt + (count + i) * refSize_, refSize_, valueRef))
                return std::nullopt;
            // A key that is no readable string gives no value, which differs from "URL", so it is
            // passed over. The first "URL" key decides, even when its value is not a string.
            if (stringObject(keyRef) != std::optional<std::string>("URL")) continue;
            return stringObject(valueRef);
        }
        return std::nullopt;
    }

private:
    bool readTrailer() {
        // Seven characters of the eight-byte header are compared; the last one may be anything.
        static constexpr std::string_view kMagic = "bplist0";
        constexpr uint64_t kTrailerSize = 32;
        std::span<const uint8_t> magic;
        if (!reader_.bytesAt(0, kMagic.size(), magic) ||
            !std::equal(magic.begin(), magic.end(), kMagic.begin()))
            return false;
        // At least 40 bytes; this also keeps the subtraction below from wrapping.
        if (reader_.size() < 8 + kTrailerSize) return false;
        const uint64_t trailer = reader_.size() - kTrailerSize;
        uint8_t offsetSize = 0, refSize = 0;
        if (!reader_.u8At(trailer + 6, offsetSize) || !reader_.u8At(trailer + 7, refSize))
            return false;
        // unsignedAt gathers its bytes in 64 bits, so a width above 8 would lose the leading ones.
        if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8) return false;
        offsetSize_ = offsetSize;
        refSize_ = refSize;
        if (!unsignedAt(trailer + 8, 8, objectCount_) || !unsignedAt(trailer + 16, 8, topObject_) ||
            !unsignedAt(trailer + 24, 8, tableOffset_))
            return false;
        // The offset table lies between the header and the trailer.
        return objectCount_ <= trailer && topObject_ < objectCount_ && tableOffset_ >= 8 &&
               tableOffset_ <= trailer && objectCount_ * offsetSize_ <= trailer - tableOffset_;
    }

    // An object's offset, which must lie between the header and the offset table.
    bool objectOffset(uint64_t ref, uint64_t& at) const {
        // A reference is an index into the offset table, not a position. With two-byte offsets and
        // the table at 50, reference 3 is read from bytes 56 and 57.
        if (ref >= objectCount_) return false;
        if (!unsignedAt(tableOffset_ + ref * offsetSize_, offsetSize_, at)) return false;
        return at >= 8 && at < tableOffset_;
    }

    // Reads a big-endian number: the bytes 01 2C give 300. The width must not exceed 8.
    bool unsignedAt(uint64_t at, uint64_t width, uint64_t& value) const {
        std::span<const uint8_t> b;
        if (!reader_.bytesAt(at, width, b)) return false;
        value = 0;
        for (uint8_t byte : b)
            value = (value << 8) | byte;
        return true;
    }

    // The count in an object's marker, or in the integer object after it when the marker says
    // 0xF; dataAt is where the object's contents start.
    bool countOf(uint64_t at, uint8_t marker, uint64_t& count, uint64_t& dataAt) const {
        // Counts up to 14 fit in the marker: 0x53 is a string of 3 whose contents start at the
        // next byte.
        if ((marker & 0x0F) != 0x0F) {
            count = marker & 0x0F;
            dataAt = at + 1;
            return true;
        }
        uint8_t intMarker = 0;
        if (!reader_.u8At(at + 1, intMarker) || (intMarker >> 4) != 0x1) return false;
        // The integer's low four bits are the power of two of its width. 5F 10 14 is a string of
        // 20: the width is 1 and the contents start at + 3.
        const uint64_t width = uint64_t(1) << (intMarker & 0x0F);
        if (width > 8 || !unsignedAt(at + 2, width, count)) return false;
        dataAt = at + 2 + width;
        return true;
    }

    // An ASCII (0x5), UTF-16 (0x6) or UTF-8 (0x7) string object as UTF-8.
    std::optional<std::string> stringObject(uint64_t ref) const {
        uint64_t at = 0, count = 0, dataAt = 0;
        uint8_t marker = 0;
        if (!objectOffset(ref, at) || !reader_.u8At(at, marker)) return std::nullopt;
        const uint8_t type = marker >> 4;
        if (type < 0x5 || type > 0x7 || !countOf(at, marker, count, dataAt)) return std::nullopt;
        // For UTF-16 the count is in two-byte units, not bytes.
        const uint64_t unit = type == 0x6 ? 2 : 1;
        std::span<const uint8_t> b;
        if (count > reader_.size() || !reader_.bytesAt(dataAt, count * unit, b))
            return std::nullopt;
        if (type != 0x6) return std::string(b.begin(), b.end());
        std::u16string utf16(std::size_t(count), u'\0');
        for (std::size_t i = 0; i < utf16.size(); ++i)
            utf16[i] = char16_t((b[2 * i] << 8) | b[2 * i + 1]);
        return QString::fromStdU16String(utf16).toStdString();
    }

    ByteReader reader_;
    // Zero until readTrailer has run; with an object count of 0, objectOffset refuses every
    // reference.
    uint64_t offsetSize_ = 0, refSize_ = 0, objectCount_ = 0, topObject_ = 0, tableOffset_ = 0;
};

// ---- Reading by form ------------------------------------------------------------------------

std::optional<LocationFile> FinderLocation(const std::string& path) {
    auto sidecar = ReadSidecar(path);
    if (!sidecar) return std::nullopt;
    // Other types with the "il" prefix give Unknown, not nothing, so their address is still read,
    // though LocationMayOpen refuses it.
    const std::optional<LocationKind> kind = LocationKindOfFinderType(sidecar->fileType());
    if (!kind) return std::nullopt;
    ResourceFork fork;
    if (ResourceFork::Parse(sidecar->resourceFork, fork) != noErr) return std::nullopt;
    const ResourceFork::Resource* r = fork.Get(FourCC("url "), kAddressResourceID);
    // An absent or empty "url " resource falls back to the "TEXT" one of the same ID.
    if (!r || r->data.empty()) r = fork.Get(FourCC("TEXT"), kAddressResourceID);
    if (!r || r->data.empty()) return std::nullopt;
    return LocationFile{*kind, std::string(r->data.begin(), r->data.end())};
}

std::optional<LocationFile> DesktopLinkLocation(const std::string& path) {
    DesktopEntry entry;
    if (DesktopEntry::Load(path, entry) != noErr || !entry.isLink()) return std::nullopt;
    auto url = entry.value("URL");
    if (!url || url->empty()) return std::nullopt;
    // The entry does not say whether its link is a page or a mail address, so the kind admits
    // both.
    return LocationFile{LocationKind::WebOrMail, *url};
}

std::optional<LocationFile> NamedLocation(const std::string& path, bool webloc) {
    std::vector<uint8_t> bytes;
    if (ReadRegularFile(path, kMaxLocationFileSize, bytes) != noErr) return std::nullopt;
    std::optional<std::string> url =
        webloc ? ParseWeblocPropertyList(bytes)
               : ParseInternetShortcut(
                     std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!url || url->empty()) return std::nullopt;
    // Both forms count as Web, so a "mailto:" address in them is read but does not pass
    // LocationMayOpen.
    return LocationFile{LocationKind::Web, *url};
}

} // namespace

std::optional<LocationKind> LocationKindOfFinderType(OSType fileType) {
    if ((fileType >> 16) != kLocationTypePrefix) return std::nullopt;
    switch (fileType) {
    case kWebLocationType:
        return LocationKind::Web;
    case kMailLocationType:
        return LocationKind::Mail;
    case FourCC("ilft"):
        return LocationKind::Ftp;
    case FourCC("ilnw"):
        return LocationKind::News;
    case FourCC("ilaf"):
        return LocationKind::AppleShare;
    default:
        return LocationKind::Unknown;
    }
}

// Schemes are in lower case, as AddressScheme returns them. Unknown has none, so nothing of that
// kind may open.
std::vector<std::string_view> SchemesOfKind(LocationKind kind) {
    switch (kind) {
    case LocationKind::Web:
        return {"http", "https"};
    case LocationKind::Mail:
        return {"mailto"};
    case LocationKind::WebOrMail:
        return {"http", "https", "mailto"};
    case LocationKind::Ftp:
        return {"ftp"};
    case LocationKind::News:
        return {"news", "nntp"};
    case LocationKind::AppleShare:
        return {"afp"};
    case LocationKind::Unknown:
        break;
    }
    return {};
}

std::string AddressScheme(std::string_view address) {
    const auto isAlpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (address.empty() || !isAlpha(address.front())) return {};
    for (std::size_t i = 1; i < address.size(); ++i) {
        const char c = address[i];
        if (c == ':') {
            std::string scheme(address.substr(0, i));
            std::transform(scheme.begin(), scheme.end(), scheme.begin(), Lower);
            return scheme;
        }
        if (!isAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return {};
    }
    return {};
}

bool IsUsableAddress(std::string_view address) {
    // The length is given because the set starts with a NUL; measured as a C string it would be
    // empty and match nothing.
    return address.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos &&
           !AddressScheme(address).empty();
}

bool LocationMayOpen(const LocationFile& location) {
    if (!IsUsableAddress(location.address)) return false;
    const std::string scheme = AddressScheme(location.address);
    const auto schemes = SchemesOfKind(location.kind);
    return std::find(schemes.begin(), schemes.end(), scheme) != schemes.end();
}

std::optional<std::string> ParseInternetShortcut(std::string_view text) {
    static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // Left in place, the mark would stick to the first line, and a group header there would not be
    // recognised.
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());
    bool inShortcutGroup = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            // Each header sets the flag anew, so a "URL" key in another group is ignored.
            inShortcutGroup = EqualsIgnoringCase(line, "[InternetShortcut]");
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inShortcutGroup || equals == std::string_view::npos) continue;
        if (!EqualsIgnoringCase(Trimmed(line.substr(0, equals)), "URL")) continue;
        const std::string_view url = Trimmed(line.substr(equals + 1));
        // An empty value does not end the search; a later "URL" line may still supply the address.
        if (!url.empty()) return std::string(url);
    }
    return std::nullopt;
}

std::optional<std::string> ParseWeblocPropertyList(std::span<const uint8_t> bytes) {
    static constexpr std::string_view kBinaryMagic = "bplist";
    // The leading bytes choose the parser, and a binary list that fails is not tried again as XML.
    if (bytes.size() >= kBinaryMagic.size() &&
        std::equal(kBinaryMagic.begin(), kBinaryMagic.end(), bytes.begin()))
        return BinaryPropertyList(bytes).urlOfTopDictionary();
    return ParseXmlPropertyList(bytes);
}

bool HasLocationSuffix(std::string_view name) {
    return EndsWithIgnoringCase(name, ".url") || EndsWithIgnoringCase(name, ".webloc");
}

std::optional<LocationFile> ReadLocationFile(const std::string& path) {
    // The Finder information goes before the name, so the suffix matters only when the sidecar
    // yields no address. After that one form is tried, with no fallback to another.
    if (auto location = FinderLocation(path)) return location;
    const std::string name = PathLeaf(path);
    if (HasDesktopSuffix(name)) return DesktopLinkLocation(path);
    if (EndsWithIgnoringCase(name, ".url")) return NamedLocation(path, false);
    if (EndsWithIgnoringCase(name, ".webloc")) return NamedLocation(path, true);
    return std::nullopt;
}

} // namespace toolbox
