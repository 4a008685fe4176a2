#pragma once
// Resources of a module in the PE resource format, read as data and never executed.
// Every offset and size is checked against the module's bytes, since module files
// come from outside the program.
#include <span>
#include <string>
#include <vector>

#include "platform/win32/win_types.h"

namespace win32 {

// The high bit of a resource directory entry's fields: a named entry, or one that leads to a
// subdirectory.
constexpr DWORD kResourceHighBit = 0x80000000u;

// A resource type or name: a 16-bit id, or a string compared without regard to case.
struct ResourceKey {
    WORD id = 0;
    std::u16string name;

    bool IsId() const { return name.empty(); }
    // From the Win32 convention: a pointer value below 0x10000 is an id, "#123" is id 123.
    static ResourceKey From(LPCWSTR key);
};

class ResourceImage {
public:
    // Views bytes that outlive the image. False when the headers do not describe a
    // resource section that lies inside the bytes.
    bool Open(std::span<const BYTE> bytes);
    // Copies the bytes first (for module files read from disk).
    bool OpenCopy(std::vector<BYTE> bytes);

    // The data entry of the first language of the resource, or null.
    const BYTE* FindEntry(const ResourceKey& type, const ResourceKey& name) const;
    // The bytes a data entry found here describes; empty when they lie outside the module.
    std::span<const BYTE> DataOf(const BYTE* entry) const;
    bool Owns(const BYTE* entry) const;

private:
    const BYTE* FindInDirectory(DWORD dirOffset, const ResourceKey* key) const;
    bool NameMatches(DWORD nameField, const ResourceKey& key) const;
    std::span<const BYTE> RvaSpan(DWORD rva, DWORD size) const;

    std::vector<BYTE> owned_;
    std::span<const BYTE> bytes_;
    std::span<const BYTE> root_;  // the resource directory tree
    struct Section {
        DWORD rva, span, fileOffset;
    };
    std::vector<Section> sections_;
};

// Locates string `index` (0..15) of a string-table block: its first unit's byte offset
// and its length in units, cut to what the block holds. False past the block's end.
bool FindStringInBlock(std::span<const BYTE> block, UINT index, size_t& offset, size_t& length);

}  // namespace win32
