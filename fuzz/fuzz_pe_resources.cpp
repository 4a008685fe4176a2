// Resource modules are files from outside the program: no input may make a lookup read
// outside the module's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/win32/pe_resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    win32::ResourceImage image;
    if (!image.Open(std::span<const BYTE>(data, size))) return 0;
    const win32::ResourceKey lookups[][2] = {
        {win32::ResourceKey{6, {}}, win32::ResourceKey{1, {}}},
        {win32::ResourceKey::From(u"DDS"), win32::ResourceKey{107, {}}},
        {win32::ResourceKey::From(u"DDS"), win32::ResourceKey::From(u"NAMED")},
        {win32::ResourceKey{14, {}}, win32::ResourceKey{1, {}}},
        {win32::ResourceKey{3, {}}, win32::ResourceKey{1, {}}},
    };
    for (const auto& lookup : lookups) {
        auto bytes = image.DataOf(image.FindEntry(lookup[0], lookup[1]));
        if (!bytes.empty() && (bytes.data() < data || bytes.data() + bytes.size() > data + size)) std::abort();
    }
    // String blocks of any module: every slot stays inside the block.
    auto strings = image.DataOf(image.FindEntry(win32::ResourceKey{6, {}}, win32::ResourceKey{1, {}}));
    for (UINT index = 0; index < 16; ++index) {
        size_t at = 0, length = 0;
        if (win32::FindStringInBlock(strings, index, at, length) && at + 2 * length > strings.size()) std::abort();
    }
    return 0;
}
