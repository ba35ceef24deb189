#pragma once
// Basic types of the platform the programs were designed for: four-character codes,
// length-prefixed strings and result codes with the platform's own values.

#include <algorithm>
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace toolbox {

// ---- Result codes -------------------------------------------------------------------------

using OSErr = int16_t;
using OSStatus = int32_t;

inline constexpr OSErr noErr = 0;
inline constexpr OSErr dirFulErr = -33;
inline constexpr OSErr dskFulErr = -34;
inline constexpr OSErr nsvErr = -35;     // no such volume
inline constexpr OSErr ioErr = -36;
inline constexpr OSErr bdNamErr = -37;   // bad file name
inline constexpr OSErr fnOpnErr = -38;   // file not open
inline constexpr OSErr eofErr = -39;
inline constexpr OSErr posErr = -40;
inline constexpr OSErr tmfoErr = -42;    // too many files open
inline constexpr OSErr fnfErr = -43;     // file not found
inline constexpr OSErr wPrErr = -44;     // volume write-protected
inline constexpr OSErr fLckdErr = -45;   // file locked
inline constexpr OSErr vLckdErr = -46;   // volume locked
inline constexpr OSErr fBsyErr = -47;    // file busy (e.g. folder not empty)
inline constexpr OSErr dupFNErr = -48;   // file already exists
inline constexpr OSErr opWrErr = -49;    // already open for writing
inline constexpr OSErr paramErr = -50;
inline constexpr OSErr rfNumErr = -51;   // bad reference number
inline constexpr OSErr permErr = -54;
inline constexpr OSErr wrPermErr = -61;
inline constexpr OSErr memFullErr = -108;
inline constexpr OSErr dirNFErr = -120;  // directory not found
inline constexpr OSErr userCanceledErr = -128;
inline constexpr OSErr resNotFound = -192;
inline constexpr OSErr resFNotFound = -193;
inline constexpr OSErr addResFailed = -194;
inline constexpr OSErr rmvResFailed = -196;
inline constexpr OSErr resAttrErr = -198;
inline constexpr OSErr mapReadErr = -199;
inline constexpr OSErr procNotFound = -600;
inline constexpr OSErr connectionInvalid = -609;
inline constexpr OSErr errAECoercionFail = -1700;
inline constexpr OSErr errAEDescNotFound = -1701;
inline constexpr OSErr errAEEventNotHandled = -1708;
inline constexpr OSErr errAEUnknownSendMode = -1715;
inline constexpr OSErr dragNotAcceptedErr = -1857;
inline constexpr OSStatus eventNotHandledErr = -9874;
inline constexpr OSStatus eventInternalErr = -9868;
inline constexpr OSStatus errFSBadFSRef = -35;

// ---- Four-character codes -----------------------------------------------------------------

// A four-character code, held as a big-endian 32-bit value: 'APPL' is 0x4150504C.
// Case matters: 'LMOD' and 'LmOD' are different codes.
using OSType = uint32_t;
using ResType = OSType;
using ScriptCode = int16_t;

consteval OSType FourCC(const char (&s)[5]) {
    return (OSType(uint8_t(s[0])) << 24) | (OSType(uint8_t(s[1])) << 16) |
           (OSType(uint8_t(s[2])) << 8) | OSType(uint8_t(s[3]));
}

// Runtime form for codes that come from data (exactly four bytes, else 0).
inline OSType FourCCFromString(std::string_view s) {
    if (s.size() != 4) return 0;
    return (OSType(uint8_t(s[0])) << 24) | (OSType(uint8_t(s[1])) << 16) |
           (OSType(uint8_t(s[2])) << 8) | OSType(uint8_t(s[3]));
}

inline std::string FourCCToString(OSType code) {
    std::string s(4, '\0');
    s[0] = char(code >> 24);
    s[1] = char(code >> 16);
    s[2] = char(code >> 8);
    s[3] = char(code);
    return s;
}

namespace literals {
// "APPL"_4cc
template <std::size_t N> struct FourCCLiteral {
    char chars[N];
    consteval FourCCLiteral(const char (&s)[N]) { std::copy_n(s, N, chars); }
};
template <FourCCLiteral L> consteval OSType operator""_4cc() {
    static_assert(sizeof(L.chars) == 5, "a four-character code has exactly four characters");
    return (OSType(uint8_t(L.chars[0])) << 24) | (OSType(uint8_t(L.chars[1])) << 16) |
           (OSType(uint8_t(L.chars[2])) << 8) | OSType(uint8_t(L.chars[3]));
}
} // namespace literals

inline constexpr ScriptCode smSystemScript = -1;

// ---- Length-prefixed strings --------------------------------------------------------------

// A length byte followed by up to Capacity bytes of UTF-8 (the "system script" here).
// Limits count bytes, not characters. Comparison is byte for byte.
template <std::size_t Capacity> class PString {
    static_assert(Capacity >= 1 && Capacity <= 255);

public:
    constexpr PString() = default;
    // Takes as much of text as fits, never splitting a UTF-8 sequence.
    PString(std::string_view text) { assign(text); }

    // Returns false when text had to be cut to fit.
    bool assign(std::string_view text) {
        std::size_t n = std::min(text.size(), Capacity);
        if (n < text.size()) {
            // Back up over continuation bytes so a multi-byte character is never split.
            while (n > 0 && (uint8_t(text[n]) & 0xC0) == 0x80) --n;
        }
        bytes_[0] = uint8_t(n);
        std::memcpy(bytes_.data() + 1, text.data(), n);
        return n == text.size();
    }

    // Raw form: byte 0 is the length.
    static PString fromRaw(const uint8_t* raw) {
        PString p;
        std::size_t n = std::min<std::size_t>(raw[0], Capacity);
        p.bytes_[0] = uint8_t(n);
        std::memcpy(p.bytes_.data() + 1, raw + 1, n);
        return p;
    }

    static constexpr std::size_t capacity() { return Capacity; }
    std::size_t size() const { return bytes_[0]; }
    bool empty() const { return bytes_[0] == 0; }
    const char* data() const { return reinterpret_cast<const char*>(bytes_.data() + 1); }
    std::string_view view() const { return {data(), size()}; }
    std::string str() const { return std::string(view()); }
    const uint8_t* raw() const { return bytes_.data(); } // length byte first

    bool operator==(const PString& o) const { return view() == o.view(); }
    bool operator==(std::string_view o) const { return view() == o; }
    auto operator<=>(const PString& o) const { return view() <=> o.view(); }

private:
    std::array<uint8_t, Capacity + 1> bytes_{};
};

using Str255 = PString<255>;
using Str63 = PString<63>;
using Str31 = PString<31>;
using Str32 = PString<32>;

} // namespace toolbox
