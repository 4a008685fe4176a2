#pragma once
// Small fixtures of the resource tests: one-colour BMP files, stored archive pieces, module
// files, temporary folders, and an archive over bytes.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/archive/archive_reader.h"
#include "framework/archive/byte_fixtures.h"
#include "framework/archive/byte_writer.h"
#include "platform/win32/pe_resource_writer.h"
#include "test_support/unique_temp_folder.h"

namespace resfix {

// A 24-bit bottom-up BMP of w x h in one colour (0xRRGGBB).
inline Bytes Bmp(std::uint32_t w, std::uint32_t h, std::uint32_t rgb = 0x204080)
{
    const std::uint32_t rowBytes = (w * 3 + 3) & ~3u;
    const std::uint32_t pixelBytes = rowBytes * h;
    Bytes out = {'B', 'M'};
    auto le16 = [&](std::uint16_t v) { out.insert(out.end(), {std::uint8_t(v), std::uint8_t(v >> 8)}); };
    auto le32 = [&](std::uint32_t v) { const Bytes b = Le32(v); out.insert(out.end(), b.begin(), b.end()); };
    le32(54 + pixelBytes);
    le32(0);
    le32(54);
    le32(40);
    le32(w);
    le32(h);
    le16(1);
    le16(24);
    le32(0);
    le32(pixelBytes);
    le32(2835);
    le32(2835);
    le32(0);
    le32(0);
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x)
            out.insert(out.end(), {std::uint8_t(rgb), std::uint8_t(rgb >> 8), std::uint8_t(rgb >> 16)});
        out.insert(out.end(), rowBytes - w * 3, 0);
    }
    return out;
}

inline Bytes Le64(std::int64_t v)
{
    return Cat({Le32(std::uint32_t(std::uint64_t(v))), Le32(std::uint32_t(std::uint64_t(v) >> 32))});
}

inline Bytes F32(float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return Le32(u);
}

// A stored resource-file record: id, module name, size, bytes, path.
inline Bytes Record(std::uint32_t id, std::string_view module, const Bytes& data, std::string_view path)
{
    return Cat({Le32(id), WStr(module), Le32(std::uint32_t(data.size())), data, WStr(path)});
}

// A folder of its own under the temporary folder, removed with its contents.
class TempDir {
public:
    TempDir() : folder_("morvelin_resources"), path_(folder_.Path()) {}

    // Writes bytes to name in the folder; answers its path.
    std::filesystem::path Write(const std::string& name, const Bytes& bytes) const
    {
        const auto file = path_ / name;
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<std::streamsize>(bytes.size()));
        return file;
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    UniqueTempFolder folder_;
    std::filesystem::path path_;
};

inline std::u16string U16(const std::filesystem::path& path) { return path.u16string(); }

// Module bytes with "DDS" and RT_RCDATA resources.
struct ModuleBuilder {
    ModuleBuilder& Image(WORD id, Bytes bytes)
    {
        writer.Add(win32::ResourceKey::From(u"DDS"), win32::ResourceKey{id, {}}, std::move(bytes));
        return *this;
    }
    ModuleBuilder& Data(WORD id, Bytes bytes)
    {
        writer.Add(win32::ResourceKey{10, {}}, win32::ResourceKey{id, {}}, std::move(bytes));
        return *this;
    }
    Bytes Build() const { return writer.Write(); }

    win32::ResourceModuleWriter writer;
};

}  // namespace resfix
