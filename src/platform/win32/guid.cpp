/*
 * Creates, prints and parses GUIDs. CoCreateGuid takes 16 bytes from getrandom, or from a mixed
 * counter between BeginFixedGuidSequence and EndFixedGuidSequence, and then sets the version and
 * variant bits. StringFromGUID2 and CLSIDFromString walk the text form group by group, using
 * WriteHex and ReadHex with the same field widths.
 */
#include "platform/win32/guid.h"

#include <sys/random.h>

#include <atomic>
#include <cerrno>

#include "platform/win32/guid_sequence.h"
#include "platform/win32/hresult.h"

namespace {
constexpr char16_t kHex[] = u"0123456789ABCDEF";

std::atomic<bool> fixedSequence{false};
std::atomic<std::uint64_t> sequenceNext{0};

// SplitMix64's finaliser: well-spread bytes from consecutive counter values.
std::uint64_t Mixed(std::uint64_t z)
{
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The next 16 bytes of the fixed sequence.
void SequenceBytes(BYTE (&bytes)[16])
{
    // fetch_add reserves two counter values per GUID in one step, so concurrent callers never draw
    // the same pair.
    const std::uint64_t n = sequenceNext.fetch_add(2);
    const std::uint64_t halves[2] = {Mixed(n), Mixed(n + 1)};
    // The two halves are copied in host byte order.
    std::memcpy(bytes, halves, sizeof(bytes));
}

// 16 bytes from the OS random source; false when it gives none.
bool RandomBytes(BYTE (&bytes)[16])
{
    std::size_t got = 0;
    while (got < sizeof(bytes)) {
        // getrandom may return fewer bytes than asked; the loop asks for the rest. EINTR retries,
        // and any other error fails.
        ssize_t n = getrandom(bytes + got, sizeof(bytes) - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        got += static_cast<std::size_t>(n);
    }
    return true;
}

int HexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// The text form's byte groups in print order: Data1 (4), Data2 (2), Data3 (2), Data4 (2 + 6).
void WriteHex(LPWSTR& out, std::uint64_t value, int digits)
{
    // Most significant nibble first: 0x1A2B with 4 digits writes "1A2B".
    for (int i = digits - 1; i >= 0; --i) *out++ = kHex[(value >> (i * 4)) & 0xF];
}

bool ReadHex(LPCWSTR& in, int digits, std::uint64_t& value)
{
    value = 0;
    for (int i = 0; i < digits; ++i) {
        int v = HexValue(*in);
        if (v < 0) return false;  // also stops at the terminator
        value = (value << 4) | static_cast<std::uint64_t>(v);
        ++in;
    }
    return true;
}
}  // namespace

HRESULT CoCreateGuid(GUID* guid)
{
    if (!guid) return E_POINTER;
    BYTE bytes[16];
    if (fixedSequence.load())
        SequenceBytes(bytes);
    else if (!RandomBytes(bytes))
        return E_FAIL;
    bytes[7] = static_cast<BYTE>((bytes[7] & 0x0F) | 0x40);  // version 4 in Data3's high nibble
    bytes[8] = static_cast<BYTE>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    std::memcpy(guid, bytes, sizeof(GUID));
    return S_OK;
}

int StringFromGUID2(REFGUID guid, LPWSTR buffer, int bufferUnits)
{
    constexpr int kUnits = 39;
    // 38 characters plus the terminator.
    if (!buffer || bufferUnits < kUnits) return 0;
    LPWSTR out = buffer;
    *out++ = u'{';
    WriteHex(out, guid.Data1, 8);
    *out++ = u'-';
    WriteHex(out, guid.Data2, 4);
    *out++ = u'-';
    WriteHex(out, guid.Data3, 4);
    *out++ = u'-';
    WriteHex(out, guid.Data4[0], 2);
    WriteHex(out, guid.Data4[1], 2);
    *out++ = u'-';
    // Data4 prints as 2 bytes, a dash, then 6 bytes, matching the parse below.
    for (int i = 2; i < 8; ++i) WriteHex(out, guid.Data4[i], 2);
    *out++ = u'}';
    *out = 0;
    return kUnits;
}

HRESULT CLSIDFromString(LPCWSTR text, CLSID* guid)
{
    // *guid is zeroed before the text is checked, so every failure after this leaves GUID_NULL.
    if (!guid) return E_INVALIDARG;
    *guid = GUID_NULL;
    if (!text) return CO_E_CLASSSTRING;
    LPCWSTR in = text;
    GUID parsed;
    std::uint64_t v = 0;
    // Advances only on a match, so a mismatch at the terminator stops there.
    auto expect = [&in](char16_t c) {
        if (*in != c) return false;
        ++in;
        return true;
    };
    if (!expect(u'{') || !ReadHex(in, 8, v)) return CO_E_CLASSSTRING;
    parsed.Data1 = static_cast<DWORD>(v);
    if (!expect(u'-') || !ReadHex(in, 4, v)) return CO_E_CLASSSTRING;
    parsed.Data2 = static_cast<WORD>(v);
    if (!expect(u'-') || !ReadHex(in, 4, v)) return CO_E_CLASSSTRING;
    parsed.Data3 = static_cast<WORD>(v);
    if (!expect(u'-')) return CO_E_CLASSSTRING;
    for (int i = 0; i < 2; ++i) {
        if (!ReadHex(in, 2, v)) return CO_E_CLASSSTRING;
        parsed.Data4[i] = static_cast<BYTE>(v);
    }
    if (!expect(u'-')) return CO_E_CLASSSTRING;
    for (int i = 2; i < 8; ++i) {
        if (!ReadHex(in, 2, v)) return CO_E_CLASSSTRING;
        parsed.Data4[i] = static_cast<BYTE>(v);
    }
    // Trailing text after the closing brace is refused.
    if (!expect(u'}') || *in != 0) return CO_E_CLASSSTRING;
    *guid = parsed;
    return S_OK;
}

void BeginFixedGuidSequence(std::uint64_t seed)
{
    // Two counter values a GUID: the seed scaled keeps sequences of different seeds apart.
    sequenceNext.store(seed * 0x100000000ull);
    // Set after the counter, so a caller that sees the flag draws from the new start.
    fixedSequence.store(true);
}

void EndFixedGuidSequence() { fixedSequence.store(false); }
