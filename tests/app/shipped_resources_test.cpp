// The resources the build ships: the module beside the player and the executable's own
// table hold every resource their listings name, every effect source compiles, every
// picture decodes and every mesh loads.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/d3d9/device_fixture.h"
#include "platform/d3dx9/effects/d3dx9_effect.h"
#include "platform/d3dx9/mesh/d3dx9_mesh.h"
#include "platform/d3dx9/textures/d3dx9_textures.h"
#include "platform/win32/resources.h"
#include "platform/win32/text_encoding.h"

namespace {

// Holds one checked listing line: the type word, the numeric id and the file name.
struct Listed {
    std::string type;
    WORD id;
    std::string file;
};

// Reads a listing the resource writer also reads. Blank lines fail the first extraction and are
// skipped, as are lines starting with '#' and string and icon lines. If the id does not parse, it
// stays 0 and the file stays empty. Ids are cut to 16 bits, so 65537 would come back as 1.
std::vector<Listed> ReadListing(const std::string& path)
{
    std::vector<Listed> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        Listed entry;
        // entry.type[0] is only read after a successful extraction, which guarantees a non-empty
        // word.
        if (!(words >> entry.type) || entry.type[0] == '#' || entry.type == "string" || entry.type == "icon") continue;
        unsigned id = 0;
        words >> id >> entry.file;
        entry.id = WORD(id);
        out.push_back(entry);
    }
    return out;
}

// Copies a resource's bytes out of the module. An empty vector means no bytes came back, and
// callers test for that with empty().
std::vector<BYTE> ResourceOf(HMODULE module, WORD id, LPCWSTR type)
{
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), type);
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    return bytes ? std::vector<BYTE>(bytes, bytes + SizeofResource(module, found)) : std::vector<BYTE>{};
}

// The Direct3D device from DeviceTest is what compiles the effects, loads the meshes and builds
// the texture. The two build outputs are opened as data-only modules, so only their resource
// tables are read.
class ShippedResources : public d3d9test::DeviceTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so the device exists before any resource is checked against
        // it. A failed ASSERT here skips the test body.
        DeviceTest::SetUp();
        module = LoadLibraryExW(Utf8ToUtf16(MORVELIN_BINARY_DIR "/src/vantorix.dll").c_str(), nullptr,
                                LOAD_LIBRARY_AS_DATAFILE);
        executable = LoadLibraryExW(Utf8ToUtf16(MORVELIN_BINARY_DIR "/resources/morvelin_exe.res").c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module, nullptr);
        ASSERT_NE(executable, nullptr);
    }
    void TearDown() override
    {
        FreeLibrary(module);
        FreeLibrary(executable);
    }

    // Every listed image decodes and every listed mesh loads; returns the images' sizes by id.
    void CheckListed(HMODULE from, const std::string& listing)
    {
        // Image sizes are written into the sizes member, keyed by id. They build up across calls
        // within one test.
        const std::vector<Listed> entries = ReadListing(listing);
        // An empty list would make the loop below check nothing, so a moved or unreadable listing
        // fails here instead.
        ASSERT_FALSE(entries.empty()) << listing;
        for (const Listed& entry : entries) {
            SCOPED_TRACE(entry.type + " " + std::to_string(entry.id) + " " + entry.file);
            // RCDATA entries are effect sources and are found under RT_RCDATA. Every other type is
            // looked up under the name "DDS".
            const bool effect = entry.type == "RCDATA";
            const std::vector<BYTE> bytes = ResourceOf(from, entry.id, effect ? RT_RCDATA : u"DDS");
            ASSERT_FALSE(bytes.empty());
            // The branch is chosen by type first and then by extension. Effects must compile, .x
            // files must load as meshes, .kvt files are skipped, and everything else must be a PNG
            // image.
            if (effect) {
                ComPtr<ID3DXEffect> compiled;
                EXPECT_EQ(D3DXCreateEffect(device.Get(), bytes.data(), UINT(bytes.size()), nullptr, nullptr, 0, nullptr,
                                           compiled.ReleaseAndGetAddressOf(), nullptr),
                          D3D_OK);
            } else if (entry.file.ends_with(".x")) {
                ComPtr<ID3DXMesh> mesh;
                EXPECT_EQ(D3DXLoadMeshFromXInMemory(bytes.data(), DWORD(bytes.size()), D3DXMESH_MANAGED, device.Get(),
                                                    nullptr, nullptr, nullptr, nullptr, mesh.ReleaseAndGetAddressOf()),
                          D3D_OK);
            } else if (entry.file.ends_with(".kvt")) {
                // The embedded show, which has a test of its own.
            } else {
                D3DXIMAGE_INFO info;
                ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(bytes.data(), UINT(bytes.size()), &info), D3D_OK);
                EXPECT_EQ(info.ImageFileFormat, D3DXIFF_PNG);
                // Only pictures reach this line, so meshes, effects and the show never appear in
                // sizes.
                sizes[entry.id] = {info.Width, info.Height};
            }
        }
    }

    HMODULE module = nullptr;
    HMODULE executable = nullptr;
    // Width and height per image id. Reading an absent id with operator[] inserts {0, 0}, so
    // sizes[5] compares as 0 x 0 when image 5 was never decoded.
    std::map<WORD, std::pair<UINT, UINT>> sizes;
};

const std::string kSources = MORVELIN_FIXTURES_DIR "/../../resources";

TEST_F(ShippedResources, TheModuleHoldsItsListingWithEffectsThatCompileAndALandscapeBackground)
{
    CheckListed(module, kSources + "/module/resources.list");
    // Slides show image 5 until a project names its own picture: a 16:9 landscape.
    EXPECT_EQ(sizes[5], (std::pair<UINT, UINT>{1280, 720}));
    // Id 202 is checked directly because CheckListed only looks at ids the listing names.
    EXPECT_TRUE(ResourceOf(module, 202, RT_RCDATA).size() > 0) << "the blur objects' effect";
}

TEST_F(ShippedResources, TheExecutableHoldsTheBuiltInPictureAndTheFallbackImages)
{
    CheckListed(executable, kSources + "/exe/resources.list");
    // Every id from 2000 to 2040 inclusive, 41 pictures, must have decoded. count is used so the
    // check adds nothing to the map.
    for (WORD id = 2000; id <= 2040; ++id) EXPECT_TRUE(sizes.count(id)) << id;
    for (WORD id : {58, 59, 62, 71, 72, 89}) EXPECT_TRUE(sizes.count(id)) << id;
    // No effect source: without the module, effects come from the project.
    EXPECT_TRUE(ResourceOf(executable, 202, RT_RCDATA).empty());

    // The built-in picture loads as the texture cache loads it: 512 x 512 with every mip level.
    const std::vector<BYTE> builtIn = ResourceOf(executable, 2, u"DDS");
    ComPtr<IDirect3DTexture9> texture;
    // Default sizes and mip levels with no filter keep the file's own dimensions. A 512-pixel top
    // level then yields levels 512, 256 and so on down to 1, which is the 10 checked below.
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device.Get(), builtIn.data(), UINT(builtIn.size()), D3DX_DEFAULT,
                                                  D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                                  D3DX_FILTER_NONE, D3DX_DEFAULT, 0, nullptr, nullptr,
                                                  texture.ReleaseAndGetAddressOf()),
              D3D_OK);
    D3DSURFACE_DESC top;
    texture->GetLevelDesc(0, &top);
    EXPECT_EQ(top.Width, 512u);
    EXPECT_EQ(top.Height, 512u);
    EXPECT_EQ(texture->GetLevelCount(), 10u);
}

}  // namespace
