// Reads arbitrary bytes through the archive: a few leading bytes choose a sequence of read
// operations (value kinds, records, counted vectors, GUIDs and object records by class name),
// the rest is the archive. Every failure must be a DS_Error; an object read in full must save
// to bytes that read back and save again identically.
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/archive/archive.h"
#include "framework/archive/archive_reader.h"
#include "framework/archive/byte_writer.h"
#include "framework/archive/registration.h"

namespace {

// A test class whose Read and Save handle the same fields in the same order, so that anything read
// in full can be written back byte for byte.
struct FuzzLeaf : ZQI_IOF_Item {
    zqi_string name;
    std::vector<float> values;
    GUID id;
    EmbeddedFileRecord file;
    bool flag;
    std::vector<ResourceFileRecord> resources;
    std::uint32_t version;

    bool Read(DS_IOF_Archive& ar, std::uint32_t v)
    {
        // The version read is kept, so Save writes the same header and the same optional tail. A
        // version of 1 reads and writes no resource list; a version of 2 reads and writes both.
        version = v;
        ar.ReadWString(name);
        ar.ReadFloatVector(values);
        ar.ReadGuid(id);
        ar.ReadEmbeddedFile(file);
        ar.ReadBool(flag);
        if (version > 1) ar.ReadResourceFileList(resources);
        return true;
    }
    bool Save(DS_IOF_Archive& ar) override
    {
        ar.WriteClassHeader(u"FuzzLeaf", version);
        ar.WriteWString(name);
        ar.WriteFloatVector(values);
        ar.WriteGuid(id);
        ar.WriteEmbeddedFile(file);
        ar.WriteBool(flag);
        if (version > 1) ar.WriteResourceFileList(resources);
        return true;
    }
};

// A node stores its children before its own leaf part, and that leaf part carries a class header
// of its own.
struct FuzzNode : FuzzLeaf {
    std::vector<std::unique_ptr<ZQI_IOF_Item>> children;
    std::uint32_t nodeVersion;

    bool Read(DS_IOF_Archive& ar, std::uint32_t v)
    {
        nodeVersion = v;
        const std::uint32_t count = ar.ReadDword();
        ar.CheckCount(count, 8);
        for (std::uint32_t i = 0; i < count; ++i) children.push_back(ar.ReadObjectByName<ZQI_IOF_Item>());
        // The leaf part's own header supplies the version that FuzzLeaf::Read keeps.
        // FuzzLeaf::Save later writes that header back under the name FuzzLeaf, with the same
        // version.
        return FuzzLeaf::Read(ar, ar.ReadClassHeader());
    }
    bool Save(DS_IOF_Archive& ar) override
    {
        ar.WriteClassHeader(u"FuzzNode", nodeVersion);
        ar.WriteDword(static_cast<std::uint32_t>(children.size()));
        for (auto& child : children) child->Save(ar);
        return FuzzLeaf::Save(ar);
    }
};

// The top-level record, made of one node and one leaf, each read with ReadItemAs.
struct FuzzItem : DS_IOF_Item {
    std::unique_ptr<FuzzNode> node;
    std::unique_ptr<FuzzLeaf> leaf;

    bool Read(DS_IOF_Archive& ar, std::uint32_t)
    {
        node = ar.ReadItemAs<FuzzNode>();
        leaf = ar.ReadItemAs<FuzzLeaf>();
        return true;
    }
    // Only what reads back the same: a part read as another class is gone.
    bool Save(DS_IOF_Archive& ar) override
    {
        // This check comes before the header, so a false return writes nothing at all.
        if (!node || !leaf) return false;
        ar.WriteClassHeader(u"FuzzItem", 1);
        node->Save(ar);
        leaf->Save(ar);
        return true;
    }
};

// Saves the item, reads those bytes back by class name, and aborts unless every byte was used and
// the second save matches the first. An item that saves to no bytes is skipped.
void CheckSaveIsStable(DS_IOF_Item& item)
{
    const auto first = SaveToBytes(item);
    if (first.empty()) return;
    ArchiveReader reader(first.data(), first.size());
    auto again = reader.Archive().ReadObjectByName<DS_IOF_Item>();
    if (reader.Buffer().BytesLeft() != 0 || SaveToBytes(*again) != first) std::abort();
}

void RunOperation(std::uint8_t op, DS_IOF_Archive& ar, ResourceBuffer& buffer)
{
    // One byte chooses among 23 read kinds. For example, op 45 gives 45 % 23 = 22, which falls to
    // the default and reads a ZQI_IOF_Item by name.
    switch (op % 23) {
    case 0: { ResourceFileRecord r; ar.ReadResourceFile(r); break; }
    case 1: { EmbeddedFileRecord r; ar.ReadEmbeddedFile(r); break; }
    case 2: { std::string s; ar.ReadString(s); break; }
    case 3: { zqi_string s = u"x"; ar.ReadWString(s); break; }
    case 4: { std::uint64_t v; ar.ReadQword(v); break; }
    case 5: ar.ReadUInt64(); break;
    case 6: ar.ReadFloat(); break;
    case 7: { POINT p; ar.ReadPoint(p); break; }
    case 8: ar.ReadDword(); break;
    case 9: { char16_t c; ar.ReadWChar(c); break; }
    case 10: ar.ReadUInt(); break;
    case 11: { char c; ar.ReadChar(c); break; }
    case 12: ar.ReadBool(); break;
    case 13: ar.ReadInt(); break;
    // Only ops with op % 23 == 14 reach this case, so the length is 14, 37 or 60 (for ops 14, 37
    // and 60). Each of these fits the 64-byte block.
    case 14: { std::uint8_t block[64]; ar.ReadBytes(op % 64, block); break; }
    case 15: { GUID g; ar.ReadGuid(g); break; }
    case 16: { std::vector<float> v; ar.ReadFloatVector(v); break; }
    case 17: { std::vector<ResourceFileRecord> v; ar.ReadResourceFileList(v); break; }
    case 18: {
        auto item = ar.ReadObjectByName<DS_IOF_Item>();
        CheckSaveIsStable(*item);
        break;
    }
    case 19: ar.ReadItemAs<FuzzNode>(); break;
    case 20: { std::vector<std::uint32_t> v; buffer.ReadUInt32Vector(v); break; }
    case 21: ar.ReadClassHeader(); break;
    default: ar.ReadObjectByName<ZQI_IOF_Item>(); break;
    }
}

const std::string& TempPath()
{
    // The process id in the name keeps fuzzing processes running side by side from writing the
    // same file. The static builds the name once per process.
    static const std::string path = "/tmp/fuzz_archive_" + std::to_string(::getpid());
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RegisterAllReaders();
    RegisterReader<FuzzLeaf, ZQI_IOF_Item>(u"FuzzLeaf");
    // FuzzNode is registered under two names. A record stored under the alias still saves as
    // FuzzNode.
    RegisterReader<FuzzNode, ZQI_IOF_Item>(u"FuzzNode", u"FuzzNodeAlias");
    RegisterReader<FuzzItem>(u"FuzzItem");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    // Byte 0: operation count (low 4 bits) and whether to read from a file (bit 7).
    const std::size_t opCount = (data[0] & 0x0F) + 1;
    const bool fromFile = (data[0] & 0x80) != 0;
    // Example: a first byte of 0x83 gives 4 operations, read from a file, and needs at least 5
    // bytes. The operations are at bytes 1 to 4, and the archive starts at byte 5.
    if (size < 1 + opCount) return 0;
    const std::uint8_t* ops = data + 1;
    const std::uint8_t* body = ops + opCount;
    const std::size_t bodySize = size - 1 - opCount;

    // An exactly sized copy, so a read past the end is seen by the address sanitizer.
    std::vector<std::uint8_t> copy(body, body + bodySize);
    std::unique_ptr<ArchiveReader> reader;
    // The file path exercises the reader's file constructor. The body is written out before the
    // reader opens it.
    if (fromFile) {
        std::ofstream(TempPath(), std::ios::binary).write(reinterpret_cast<const char*>(body), static_cast<std::streamsize>(bodySize));
        reader = std::make_unique<ArchiveReader>(std::filesystem::path(TempPath()));
    } else {
        reader = std::make_unique<ArchiveReader>(copy.data(), copy.size());
    }
    try {
        // A DS_Error stops the remaining operations for this input. Any other exception, or an
        // abort, ends the run as a finding.
        for (std::size_t i = 0; i < opCount; ++i) RunOperation(ops[i], reader->Archive(), reader->Buffer());
    } catch (const DS_Error&) {
    }
    // The reader is destroyed before its file is removed.
    reader.reset();
    if (fromFile) std::remove(TempPath().c_str());
    return 0;
}
