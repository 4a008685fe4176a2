/*
 * Collects resources in two sorted maps, keyed by type and then by name, and Write lays them out
 * as the resource section of a 32-bit PE image with one section. Strings added one at a time are
 * folded into 16-entry string-table blocks only when Write runs, merging with any block added
 * directly. AddIcon splits an .ico file into one resource per image and one group resource that
 * refers to them by id, drawing ids from a counter kept across calls. Write builds the
 * directories, data entries, names and payload in that order, then patches payload addresses once
 * the size of the names is known.
 */
#include "platform/win32/pe_resource_writer.h"

#include <algorithm>

namespace win32 {
namespace {

// Little-endian byte builder: U8, U16 and U32 append, while Put16 and Put32 overwrite bytes
// already reserved, so their offsets must already lie inside data. Align pads with zeros up to a
// multiple of to.
class Bytes {
public:
    std::vector<BYTE> data;

    size_t Size() const { return data.size(); }
    void U8(size_t value) { data.push_back(static_cast<BYTE>(value)); }
    void U16(size_t value) { U8(value), U8(value >> 8); }
    void U32(size_t value) { U16(value & 0xFFFF), U16((value >> 16) & 0xFFFF); }
    void Put16(size_t at, size_t v) { data[at] = BYTE(v), data[at + 1] = BYTE(v >> 8); }
    void Put32(size_t at, size_t v) { Put16(at, v & 0xFFFF), Put16(at + 2, (v >> 16) & 0xFFFF); }
    void Align(size_t to) { data.resize((data.size() + to - 1) / to * to, 0); }
    void Append(std::span<const BYTE> b) { data.insert(data.end(), b.begin(), b.end()); }
};

// Every resource is written under this single language, one language entry per name.
constexpr WORD kLanguage = 0x0409;
// The one section sits at this address, so each data entry's address is this value plus the
// payload's offset within the section.
constexpr DWORD kSectionRva = 0x1000;
constexpr DWORD kFileAlignment = 0x200;

// Little-endian reads from the .ico bytes; callers check the size before each read.
WORD Le16(std::span<const BYTE> b, size_t at) { return static_cast<WORD>(b[at] | (b[at + 1] << 8)); }
DWORD Le32(std::span<const BYTE> b, size_t at) { return DWORD(Le16(b, at)) | (DWORD(Le16(b, at + 2)) << 16); }

}  // namespace

// Named entries sort before ids, as the directory format requires.
bool ResourceModuleWriter::KeyLess::operator()(const ResourceKey& a, const ResourceKey& b) const
{
    if (a.IsId() != b.IsId()) return !a.IsId();
    return a.IsId() ? a.id < b.id : a.name < b.name;
}

void ResourceModuleWriter::Add(const ResourceKey& type, const ResourceKey& name, std::vector<BYTE> data)
{
    // A second Add with the same type and name replaces the earlier data.
    resources_[type][name] = std::move(data);
}

// Adding the same id again replaces its text; nothing is laid out until Write.
void ResourceModuleWriter::AddString(UINT id, std::u16string text) { strings_[id] = std::move(text); }

bool ResourceModuleWriter::AddIcon(WORD id, std::span<const BYTE> ico, std::string& error)
{
    // The .ico header is three 16-bit fields: 0, then 1, then the image count.
    if (ico.size() < 6 || Le16(ico, 0) != 0 || Le16(ico, 2) != 1) {
        error = "not an icon file";
        return false;
    }
    const WORD count = Le16(ico, 4);
    // Each directory entry is 16 bytes after the 6-byte header, so 3 images need at least 6 + 48 =
    // 54 bytes.
    if (count == 0 || ico.size() < 6 + size_t(count) * 16) {
        error = "icon directory is truncated";
        return false;
    }
    Bytes group;
    group.U16(0), group.U16(1), group.U16(count);
    for (WORD i = 0; i < count; ++i) {
        const size_t e = 6 + size_t(i) * 16;
        const DWORD size = Le32(ico, e + 8), offset = Le32(ico, e + 12);
        // Offset is checked first and size is then compared against what remains, so offset + size
        // is never computed and cannot wrap.
        if (offset > ico.size() || size > ico.size() - offset) {
            error = "icon image lies outside the file";
            return false;
        }
        // The counter persists across AddIcon calls, so two icons never share an image id. Images
        // added before a later failure stay added.
        const WORD imageId = nextIconId_++;
        Add(ResourceKey{3, {}}, ResourceKey{imageId, {}},
            std::vector<BYTE>(ico.begin() + offset, ico.begin() + offset + size));
        // The group entry keeps the file entry's first 12 bytes, then ends with the 16-bit image
        // id where the file held its 32-bit offset: 14 bytes per entry.
        group.Append(ico.subspan(e, 12));  // width .. byte count, as stored
        group.U16(imageId);
    }
    Add(ResourceKey{14, {}}, ResourceKey{id, {}}, std::move(group.data));
    return true;
}

std::vector<BYTE> ResourceModuleWriter::Write() const
{
    // Works on a copy, so Write stays const and can be called again; strings are merged into the
    // copy only.
    auto all = resources_;
    for (const auto& [id, text] : strings_) {
        // String id n lives in block n/16 + 1 at slot n%16. For example, id 35 goes to block 3,
        // slot 3.
        auto& block = all[ResourceKey{6, {}}][ResourceKey{static_cast<WORD>((id >> 4) + 1), {}}];
        // A new block starts as 16 zero lengths, which is 32 bytes.
        if (block.empty()) block.assign(32, 0);
        // Rebuild the block with this string in its slot.
        std::vector<std::u16string> slots(16);
        for (UINT index = 0; index < 16; ++index) {
            size_t at = 0, length = 0;
            // Existing strings are read back first, so other entries of the same block survive the
            // rebuild, whether they came from strings_ or from a block added directly.
            if (!FindStringInBlock(block, index, at, length)) break;
            for (size_t i = 0; i < length; ++i) slots[index].push_back(char16_t(Le16(block, at + 2 * i)));
        }
        slots[id & 15] = text;
        Bytes rebuilt;
        for (const auto& slot : slots) {
            // Each slot is its length in units followed by the units, with no terminator; an empty
            // slot is a single zero.
            rebuilt.U16(slot.size());
            for (char16_t c : slot) rebuilt.U16(c);
        }
        block = std::move(rebuilt.data);
    }

    // Layout of the section: the three directory levels, the data entries, the names,
    // then the data itself.
    size_t entryCount = 0, nameDirs = 0;
    for (const auto& [type, names] : all) entryCount += names.size(), ++nameDirs;
    // The sizes are: a root header of 16 plus 8 per type; per type a 16-byte name directory
    // header; 8 per name entry; and per resource a 24-byte language directory (a 16-byte header
    // plus one entry). For example, one type with two names gives 24 + 16 + 16 + 48 = 104, with
    // the 16-byte data entries following from there.
    const size_t directoriesSize = (16 + 8 * all.size()) + nameDirs * 16 + entryCount * 8 + entryCount * (16 + 8);
    Bytes section;
    // Directories and data entries are reserved up front so every Put lands inside data; names are
    // appended after them.
    section.data.resize(directoriesSize + entryCount * 16, 0);
    Bytes names;
    Bytes payload;
    std::vector<std::pair<size_t, size_t>> entryData;  // data-entry offset, payload offset

    // An id's field is the id itself. A name is appended to the name area (length, then units) on
    // every call, so a name used twice is stored twice. Its field is then its section offset with
    // the high bit set, counted from where the names start, just after the data entries.
    auto nameField = [&](const ResourceKey& key) -> size_t {
        if (key.IsId()) return key.id;
        const size_t at = names.Size();
        names.U16(key.name.size());
        for (char16_t c : key.name) names.U16(c);
        return kResourceHighBit | (directoriesSize + entryCount * 16 + at);
    };
    // Fills only the named and id counts of a directory header, at offsets 12 and 14; the header's
    // other fields stay zero.
    auto directory = [&](size_t at, const auto& keys) {
        size_t named = 0;
        for (const auto& key : keys) named += key.IsId() ? 0 : 1;
        section.Put16(at + 12, named);
        section.Put16(at + 14, keys.size() - named);
    };

    size_t next = 16 + 8 * all.size();  // first free byte after the root
    size_t dataEntry = directoriesSize;
    std::vector<ResourceKey> typeKeys;
    for (const auto& [type, items] : all) typeKeys.push_back(type);
    directory(0, typeKeys);
    size_t typeIndex = 0;
    for (const auto& [type, items] : all) {
        const size_t typeEntry = 16 + 8 * typeIndex++;
        section.Put32(typeEntry, nameField(type));
        // The high bit marks the target as a subdirectory rather than a data entry.
        section.Put32(typeEntry + 4, kResourceHighBit | next);
        const size_t nameDir = next;
        std::vector<ResourceKey> nameKeys;
        for (const auto& [name, data] : items) nameKeys.push_back(name);
        directory(nameDir, nameKeys);
        next += 16 + 8 * items.size();
        size_t nameIndex = 0;
        for (const auto& [name, data] : items) {
            const size_t nameEntry = nameDir + 16 + 8 * nameIndex++;
            section.Put32(nameEntry, nameField(name));
            section.Put32(nameEntry + 4, kResourceHighBit | next);
            const size_t languageDir = next;
            // Each language directory holds one id entry, kLanguage. That entry points to its data
            // entry without the high bit, which marks a leaf.
            section.Put16(languageDir + 14, 1);
            section.Put32(languageDir + 16, kLanguage);
            section.Put32(languageDir + 20, dataEntry);
            next += 24;
            // Each item starts on an 8-byte boundary within the payload area. The area itself is
            // aligned before it is appended, so absolute offsets are aligned too.
            payload.Align(8);
            // The data entry's address depends on the names' total size, which is not known yet,
            // so the pair is remembered and patched after the names are appended.
            entryData.emplace_back(dataEntry, payload.Size());
            section.Put32(dataEntry + 4, data.size());
            payload.Append(data);
            dataEntry += 16;
        }
    }
    section.Append(names.data);
    section.Align(8);
    const size_t payloadAt = section.Size();
    // Addresses are relative to the image base: the section address, plus the payload area's
    // offset in the section, plus the item's offset.
    for (const auto& [entry, offset] : entryData) section.Put32(entry, kSectionRva + payloadAt + offset);
    section.Append(payload.data);
    // The virtual size is taken before padding; the padded size becomes the raw size in the
    // section header.
    const size_t virtualSize = section.Size();
    section.Align(kFileAlignment);

    // Headers of a 32-bit data-only module with one section.
    Bytes image;
    // DOS header: the signature, zeros up to 0x3C, then the offset 0x40, where the PE signature
    // follows directly.
    image.U16('M' | ('Z' << 8));
    image.data.resize(0x3C, 0);
    image.U32(0x40);
    image.U8('P'), image.U8('E'), image.U16(0);
    image.U16(0x14C);              // machine
    image.U16(1);                  // sections
    // Timestamp, symbol table offset and symbol count, all zero.
    image.U32(0), image.U32(0), image.U32(0);
    image.U16(224);                // optional header size
    image.U16(0x2102);             // DLL, 32-bit, executable image
    const size_t optional = image.Size();
    image.data.resize(optional + 224, 0);
    image.Put16(optional, 0x10B);
    image.Put32(optional + 32, 0x1000);                                                 // section alignment
    image.Put32(optional + 36, kFileAlignment);                                         // file alignment
    // The image size rounds the section's end up to the 0x1000 alignment. For example, a virtual
    // size of 0x234 gives 0x1000 + 0x1000 = 0x2000.
    image.Put32(optional + 56, kSectionRva + (virtualSize + 0xFFF) / 0x1000 * 0x1000);  // image size
    image.Put32(optional + 60, kFileAlignment);                                         // header size
    image.Put16(optional + 68, 2);                                                      // subsystem
    // There are sixteen data directories; entry 2, at offset 96 + 16, points at the resource
    // section.
    image.Put32(optional + 92, 16);
    image.Put32(optional + 96 + 16, kSectionRva);
    image.Put32(optional + 96 + 20, virtualSize);
    const char name[8] = {'.', 'r', 's', 'r', 'c', 0, 0, 0};
    for (char c : name) image.U8(static_cast<BYTE>(c));
    // Virtual size, address, raw size and raw offset. The raw offset equals the header size
    // because all headers (352 bytes) fit in one 0x200 unit and are padded to it.
    image.U32(virtualSize), image.U32(kSectionRva), image.U32(section.Size()), image.U32(kFileAlignment);
    image.U32(0), image.U32(0), image.U16(0), image.U16(0);
    image.U32(0x40000040);  // initialised data, readable
    image.Align(kFileAlignment);
    image.Append(section.data);
    return std::move(image.data);
}

}  // namespace win32
