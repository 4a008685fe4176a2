/*
 * Reads the resource tree of a PE image held in memory. Open walks the DOS, COFF and optional
 * headers to find the resource directory's address, records each section's address and file
 * extent, and sets root_ to the bytes from that address to the end of its section. FindEntry then
 * descends the type, name and language directories through FindInDirectory and NameMatches. DataOf
 * maps the data entry it returns to file bytes through the section table. Reads are bounded by
 * Fits or by explicit checks against the bytes or root_.
 */
#include "platform/win32/pe_resources.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/win32/case_fold.h"

namespace win32 {
namespace {

WORD ReadU16(std::span<const BYTE> b, size_t at)
{
    return static_cast<WORD>(b[at] | (b[at + 1] << 8));
}

DWORD ReadU32(std::span<const BYTE> b, size_t at)
{
    return DWORD(b[at]) | (DWORD(b[at + 1]) << 8) | (DWORD(b[at + 2]) << 16) | (DWORD(b[at + 3]) << 24);
}

// True when count bytes starting at at lie inside size; subtracting rather than adding keeps at +
// count from wrapping.
bool Fits(size_t size, size_t at, size_t count) { return at <= size && count <= size - at; }


constexpr size_t kCoffHeaderSize = 20;
constexpr size_t kSectionHeaderSize = 40;
constexpr DWORD kResourceDirectoryIndex = 2;
// A directory holds at most this many entries: names and ids are 16-bit.
constexpr DWORD kMaxEntries = 0x20000;

}  // namespace

ResourceKey ResourceKey::From(LPCWSTR key)
{
    ResourceKey k;
    auto value = reinterpret_cast<std::uintptr_t>(key);
    // A pointer value whose upper bits are all zero carries an id in its low 16 bits.
    if ((value >> 16) == 0) {
        k.id = static_cast<WORD>(value);
        return k;
    }
    std::u16string text(key);
    // A lone "#" stays a name. Values above 0xFFFF or any non-digit also leave a name: "#70000"
    // and "#12a" are both kept as upper-cased names.
    if (text.size() > 1 && text[0] == u'#') {
        DWORD id = 0;
        bool digits = true;
        for (size_t i = 1; i < text.size() && digits; ++i) {
            digits = text[i] >= u'0' && text[i] <= u'9';
            id = id * 10 + DWORD(text[i] - u'0');
            if (id > 0xFFFF) digits = false;
        }
        if (digits) {
            k.id = static_cast<WORD>(id);
            return k;
        }
    }
    // Names are folded with UpperCaseUnit; NameMatches folds the stored side the same way before
    // comparing.
    for (auto& c : text) c = UpperCaseUnit(c);
    k.name = std::move(text);
    return k;
}

bool ResourceImage::OpenCopy(std::vector<BYTE> bytes)
{
    // The copy must sit in owned_ before Open, since Open only keeps a view of the bytes it is
    // given.
    owned_ = std::move(bytes);
    return Open(owned_);
}

bool ResourceImage::Open(std::span<const BYTE> b)
{
    bytes_ = b;
    // State from an earlier Open is cleared first, so after a failed Open that never found the
    // section, root_ is empty and lookups return null.
    root_ = {};
    sections_.clear();
    if (b.size() < 64 || b[0] != 'M' || b[1] != 'Z') return false;
    const DWORD pe = ReadU32(b, 0x3C);
    // The PE offset comes from the file itself, so the signature and COFF header are checked to
    // lie inside the bytes before anything is read from them.
    if (!Fits(b.size(), pe, 4 + kCoffHeaderSize)) return false;
    if (std::memcmp(&b[pe], "PE\0\0", 4) != 0) return false;
    const size_t coff = pe + 4;
    const WORD sectionCount = ReadU16(b, coff + 2);
    const WORD optionalSize = ReadU16(b, coff + 16);
    const size_t opt = coff + kCoffHeaderSize;
    // optionalSize must at least hold the 2-byte magic; the directory fields are checked against
    // it below.
    if (!Fits(b.size(), opt, optionalSize) || optionalSize < 2) return false;

    size_t countAt = 0, dirsAt = 0;
    // The two header forms keep the directory count and the directory table at different offsets.
    switch (ReadU16(b, opt)) {
    case 0x10B: countAt = 92; dirsAt = 96; break;   // PE32
    case 0x20B: countAt = 108; dirsAt = 112; break;  // PE32+
    default: return false;
    }
    // Entry 2's 8 bytes must lie within the optional header, and the header's own directory count
    // must reach past entry 2.
    if (optionalSize < dirsAt + 8 * (kResourceDirectoryIndex + 1)) return false;
    if (ReadU32(b, opt + countAt) <= kResourceDirectoryIndex) return false;
    const DWORD resourceRva = ReadU32(b, opt + dirsAt + 8 * kResourceDirectoryIndex);
    const DWORD resourceSize = ReadU32(b, opt + dirsAt + 8 * kResourceDirectoryIndex + 4);

    const size_t table = opt + optionalSize;
    if (!Fits(b.size(), table, size_t(sectionCount) * kSectionHeaderSize)) return false;
    for (WORD i = 0; i < sectionCount; ++i) {
        const size_t s = table + size_t(i) * kSectionHeaderSize;
        const DWORD rva = ReadU32(b, s + 12);
        DWORD rawSize = ReadU32(b, s + 16);
        const DWORD rawAt = ReadU32(b, s + 20);
        // Sections whose raw data starts beyond the file are skipped, so addresses inside them
        // resolve to nothing.
        if (rawAt >= b.size()) continue;
        // Only what the file really holds is readable.
        rawSize = static_cast<DWORD>(std::min<size_t>(rawSize, b.size() - rawAt));
        sections_.push_back({rva, rawSize, rawAt});
    }
    if (resourceRva == 0) return false;
    // The directory tree may be followed by data anywhere in the section, so the view
    // reaches to the end of the section rather than stopping at the declared size.
    for (const Section& s : sections_) {
        // Comparing rva - s.rva against the span avoids computing s.rva + span, which could wrap.
        if (resourceRva >= s.rva && resourceRva - s.rva < s.span) {
            const DWORD skip = resourceRva - s.rva;
            root_ = b.subspan(s.fileOffset + skip, s.span - skip);
            break;
        }
    }
    (void)resourceSize;
    // The root needs at least one 16-byte directory header.
    return root_.size() >= 16;
}

std::span<const BYTE> ResourceImage::RvaSpan(DWORD rva, DWORD size) const
{
    for (const Section& s : sections_) {
        if (rva >= s.rva && rva - s.rva < s.span) {
            const DWORD skip = rva - s.rva;
            // A block running past its section's file bytes gives an empty span, never a shortened
            // one.
            if (size > s.span - skip) return {};
            return bytes_.subspan(s.fileOffset + skip, size);
        }
    }
    return {};
}

bool ResourceImage::NameMatches(DWORD nameField, const ResourceKey& key) const
{
    // An id field matches only an id key of the same value. The nameField <= 0xFFFF test rejects
    // larger fields that would otherwise match after the WORD cast.
    if (!(nameField & kResourceHighBit)) return key.IsId() && static_cast<WORD>(nameField) == key.id && nameField <= 0xFFFF;
    if (key.IsId()) return false;
    // Name offsets are relative to root_ and point at a 16-bit length followed by that many UTF-16
    // units.
    const DWORD at = nameField & ~kResourceHighBit;
    if (!Fits(root_.size(), at, 2)) return false;
    const WORD length = ReadU16(root_, at);
    if (length != key.name.size() || !Fits(root_.size(), at + 2, size_t(length) * 2)) return false;
    for (WORD i = 0; i < length; ++i) {
        // Only the stored side is folded here, so a key matches only when its name already holds
        // the folded form that From produces.
        if (UpperCaseUnit(ReadU16(root_, at + 2 + size_t(i) * 2)) != key.name[i]) return false;
    }
    return true;
}

// Looks a key up in one directory; without a key takes its first entry. Returns the
// pointer to the matching entry's 8 bytes.
const BYTE* ResourceImage::FindInDirectory(DWORD dirOffset, const ResourceKey* key) const
{
    if (!Fits(root_.size(), dirOffset, 16)) return nullptr;
    const DWORD count = DWORD(ReadU16(root_, dirOffset + 12)) + ReadU16(root_, dirOffset + 14);
    if (count > kMaxEntries || !Fits(root_.size(), dirOffset + 16, size_t(count) * 8)) return nullptr;
    for (DWORD i = 0; i < count; ++i) {
        const size_t entry = dirOffset + 16 + size_t(i) * 8;
        // With no key the first entry wins, whatever it is; FindEntry relies on this to take the
        // first language.
        if (!key || NameMatches(ReadU32(root_, entry), *key)) return &root_[entry];
    }
    return nullptr;
}

const BYTE* ResourceImage::FindEntry(const ResourceKey& type, const ResourceKey& name) const
{
    if (root_.empty()) return nullptr;
    // An entry leads on only when its target has the high bit set; a leaf at the type or name
    // level ends the search with null.
    auto subdirectory = [this](const BYTE* entry, DWORD& offset) {
        if (!entry) return false;
        const DWORD target = ReadU32(root_, size_t(entry - root_.data()) + 4);
        if (!(target & kResourceHighBit)) return false;
        offset = target & ~kResourceHighBit;
        return true;
    };
    DWORD names = 0, languages = 0;
    if (!subdirectory(FindInDirectory(0, &type), names)) return nullptr;
    if (!subdirectory(FindInDirectory(names, &name), languages)) return nullptr;
    const BYTE* language = FindInDirectory(languages, nullptr);
    if (!language) return nullptr;
    const DWORD target = ReadU32(root_, size_t(language - root_.data()) + 4);
    // The language entry must be a leaf, its target the root_-relative offset of a 16-byte data
    // entry.
    if ((target & kResourceHighBit) || !Fits(root_.size(), target, 16)) return nullptr;
    return &root_[target];
}

bool ResourceImage::Owns(const BYTE* entry) const
{
    if (!entry || root_.empty()) return false;
    auto begin = reinterpret_cast<std::uintptr_t>(root_.data());
    auto at = reinterpret_cast<std::uintptr_t>(entry);
    // The entry's 16 bytes must lie wholly inside root_.
    return at >= begin && at - begin <= root_.size() - 16;
}

std::span<const BYTE> ResourceImage::DataOf(const BYTE* entry) const
{
    if (!Owns(entry)) return {};
    const size_t at = size_t(entry - root_.data());
    // A data entry begins with the data's address and size. The address is resolved through the
    // section table, not within root_.
    return RvaSpan(ReadU32(root_, at), ReadU32(root_, at + 4));
}

bool FindStringInBlock(std::span<const BYTE> block, UINT index, size_t& offset, size_t& length)
{
    // Slots are stored back to back as a length and its units, so reaching slot index means
    // skipping every earlier one.
    size_t at = 0;
    for (UINT i = 0;; ++i) {
        if (!Fits(block.size(), at, 2)) return false;
        // A length larger than what remains is cut: in an 8-byte block, a length of 10 at offset 0
        // becomes (8 - 0 - 2) / 2 = 3.
        length = std::min<size_t>(ReadU16(block, at), (block.size() - at - 2) / 2);
        at += 2;
        if (i == index) break;
        at += length * 2;
    }
    offset = at;
    return true;
}

}  // namespace win32
