// The texture cache: what is made once and shared, what falls back, and the built-in picture.
#include "player/resources/texture_cache.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "player/resources/doc_fixture.h"

namespace {

using namespace resfix;

class TextureCacheTest : public DocTest {
protected:
    // An empty byte vector leaves the record without data, so the cache has to get the picture
    // from the path, the module or the executable. A non-empty one is attached to the record as
    // its stored bytes.
    ResourceFileRecord Record(const zqi_string& path, const Bytes& bytes, std::uint32_t id = 0,
                              const zqi_string& module = u"")
    {
        ResourceFileRecord record;
        record.SetPath(path);
        if (!bytes.empty()) record.SetData(bytes.data(), std::uint32_t(bytes.size()));
        record.resourceId = id;
        record.moduleName = module;
        return record;
    }

    // A fresh cache for each test, so nothing made by an earlier test is shared.
    TextureCache cache;
    // Temporary folder for the bitmaps, modules and mesh files that the tests write.
    TempDir dir;
};

// Records that carry only a path share one texture keyed by that path. Records that carry their
// own bytes get a new texture on every call, even under the same path.
TEST_F(TextureCacheTest, FilesAreMadeOnceAndStoredBytesEachTime)
{
    const zqi_string file = U16(dir.Write("shared.bmp", Bmp(30, 15)));
    const TextureRef a = cache.GetTexture(Record(file, {}));
    const TextureRef b = cache.GetTexture(Record(file, {}));
    ASSERT_TRUE(a.texture);
    EXPECT_EQ(a.texture.Get(), b.texture.Get());
    EXPECT_EQ(a.width, 30u);
    EXPECT_EQ(a.height, 15u);
    // The aspect is height over width: 15 / 30 = 0.5.
    EXPECT_FLOAT_EQ(a.aspect, 0.5f);

    const TextureRef c = cache.GetTexture(Record(file, Bmp(8, 8)));
    const TextureRef d = cache.GetTexture(Record(file, Bmp(8, 8)));
    ASSERT_TRUE(c.texture && d.texture);
    EXPECT_NE(c.texture.Get(), d.texture.Get());
}

// The module cannot be loaded, so the record's bytes are decoded, and the result is stored under
// the module name and resource id instead of a path.
TEST_F(TextureCacheTest, AMissingModuleUsesTheRecordsBytesUnderItsName)
{
    const TextureRef a = cache.GetTexture(Record(u"", Bmp(16, 4), 2000, u"absent_module_for_tests.dll"));
    const TextureRef b = cache.GetTexture(Record(u"", {}, 2000, u"absent_module_for_tests.dll"));
    ASSERT_TRUE(a.texture);
    EXPECT_EQ(a.width, 16u);
    EXPECT_EQ(b.texture.Get(), a.texture.Get());  // recorded under (module name, id)

    // No module, no bytes and no path gives a null texture with 800 x 600 fallback sizes, so the
    // aspect is 600 / 800 = 0.75.
    const TextureRef none = cache.GetTexture(Record(u"", {}, 2001, u"absent_module_for_tests.dll"));
    EXPECT_FALSE(none.texture);
    EXPECT_EQ(none.width, 800u);
    EXPECT_EQ(none.height, 600u);
    EXPECT_FLOAT_EQ(none.aspect, 0.75f);
    // A failure is tried again: the same key with bytes now gives a texture.
    EXPECT_TRUE(cache.GetTexture(Record(u"", Bmp(2, 2), 2001, u"absent_module_for_tests.dll")).texture);
}

// A module that holds the resource wins over the record's bytes: image 3 gives 12 pixels of width,
// not the 2 of the record's bitmap.
TEST_F(TextureCacheTest, ModulesAndTheExecutableGiveTheirImages)
{
    const auto module = dir.Write("cache_images_for_tests.dll", ModuleBuilder().Image(3, Bmp(12, 6)).Build());
    const TextureRef fromModule = cache.GetTexture(Record(u"", Bmp(2, 2), 3, U16(module)));
    EXPECT_EQ(fromModule.width, 12u);
    // A resource the module lacks: the record's own bytes.
    EXPECT_EQ(cache.GetTexture(Record(u"", Bmp(2, 2), 4, U16(module))).width, 2u);
    // An empty module name is the executable.
    const TextureRef own = cache.GetTexture(Record(u"", {}, 2000, u""));
    // The test executable's image resource 2000 is 40 pixels wide, and a second request returns
    // the same texture.
    EXPECT_EQ(own.width, 40u);
    EXPECT_EQ(cache.GetTexture(Record(u"", {}, 2000, u"")).texture.Get(), own.texture.Get());
}

// A 512 x 512 picture with every mip level has 10 levels: 512, 256, 128, 64, 32, 16, 8, 4, 2, 1.
TEST_F(TextureCacheTest, TheDefaultTextureIsImageTwoWithAFullMipChain)
{
    const ComPtr<IDirect3DTexture9> first = cache.GetDefaultTexture();
    ASSERT_TRUE(first);
    D3DSURFACE_DESC desc{};
    first->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 512u);
    EXPECT_EQ(desc.Height, 512u);
    EXPECT_EQ(first->GetLevelCount(), 10u);
    // The default texture is made once and handed out again on later calls.
    EXPECT_EQ(cache.GetDefaultTexture().Get(), first.Get());
}

TEST_F(TextureCacheTest, WithoutTheBuiltInImageTheDefaultIsNull)
{
    // With the executable's resources emptied, the built-in image can't be found, so the default
    // is null and the loader returns E_FAIL instead of throwing.
    SetExecutableResources({});
    EXPECT_FALSE(cache.GetDefaultTexture());
    ComPtr<IDirect3DTexture9> texture;
    EXPECT_EQ(LoadExeImageResource(2, texture, false), E_FAIL);
}

TEST_F(TextureCacheTest, EachDocumentMakesItsCacheCurrent)
{
    // Making a document makes its cache current. When the newer document is destroyed, the current
    // cache becomes null, not the earlier document's cache.
    EXPECT_EQ(GetCurrentTextureCache(), &document->Cache());
    {
        DS_DocResManager next;
        EXPECT_EQ(GetCurrentTextureCache(), &next.Cache());
    }
    EXPECT_EQ(GetCurrentTextureCache(), nullptr);
}

Bytes CubeX()
{
    // If the fixture file is missing, the stream reads nothing and the mesh bytes are empty.
    std::ifstream in(std::string(MORVELIN_FIXTURES_DIR) + "/meshes/cube.x", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes TriangleX()
{
    // A minimal text mesh with three vertices and one triangle, so its face count is 1.
    const std::string text = "xof 0303txt 0032\nMesh {\n3;\n0;0;0;,\n1;0;0;,\n0;1;0;;\n1;\n3;0,1,2;;\n}\n";
    return Bytes(text.begin(), text.end());
}

// Both modules store a mesh under id 5, yet the second request returns the cube's buffers. A mesh
// from a loaded module is cached by resource id alone.
TEST_F(TextureCacheTest, ModuleMeshesAreMadeOncePerResourceId)
{
    const auto cubes = dir.Write("cube_meshes_for_tests.dll", ModuleBuilder().Image(5, CubeX()).Build());
    const auto triangles = dir.Write("triangle_meshes_for_tests.dll", ModuleBuilder().Image(5, TriangleX()).Build());
    // 32 is the vertex stride in bytes that the vertex buffer is laid out with.
    const MeshBuffers cube = cache.GetMesh(Record(u"", {}, 5, U16(cubes)), 32);
    ASSERT_TRUE(cube.vertexBuffer && cube.indexBuffer);
    EXPECT_EQ(cube.faceCount, 12u);
    EXPECT_EQ(cube.vertexCount, 24u);
    D3DINDEXBUFFER_DESC indexDesc{};
    cube.indexBuffer->GetDesc(&indexDesc);
    EXPECT_EQ(indexDesc.Format, D3DFMT_INDEX16);
    // Indices are 16 bits, so 12 faces take 12 * 3 * 2 = 72 bytes.
    EXPECT_EQ(indexDesc.Size, cube.faceCount * 3 * 2);
    EXPECT_EQ(indexDesc.Pool, D3DPOOL_MANAGED);
    D3DVERTEXBUFFER_DESC vertexDesc{};
    cube.vertexBuffer->GetDesc(&vertexDesc);
    // 24 vertices at a 32-byte stride take 768 bytes.
    EXPECT_EQ(vertexDesc.Size, cube.vertexCount * 32);
    // The cube of side 2 raised by 2: centred at (0, 2, 0), corners sqrt(3) away.
    EXPECT_NEAR(cube.boundCentreY, 2.0f, 1e-5f);
    EXPECT_NEAR(cube.boundRadius, 1.7320508f, 1e-5f);

    const MeshBuffers again = cache.GetMesh(Record(u"", {}, 5, U16(triangles)), 32);
    EXPECT_EQ(again.vertexBuffer.Get(), cube.vertexBuffer.Get());
    EXPECT_EQ(again.faceCount, 12u);
}

// When the module is missing, meshes are built from the record's bytes or file. Different bytes
// under one id become separate cached meshes, and each is reused when the same bytes come again.
TEST_F(TextureCacheTest, MeshesOfAMissingModuleAreMadeOnceFromTheirBytesOrFile)
{
    const zqi_string absent = u"absent_module_for_tests.dll";
    const MeshBuffers a = cache.GetMesh(Record(u"", TriangleX(), 6, absent), 32);
    const MeshBuffers b = cache.GetMesh(Record(u"", TriangleX(), 6, absent), 32);
    ASSERT_TRUE(a.vertexBuffer && b.vertexBuffer);
    EXPECT_EQ(a.faceCount, 1u);
    EXPECT_EQ(a.vertexBuffer.Get(), b.vertexBuffer.Get());

    // Other bytes under the same name are their own mesh, and the first is still there.
    const MeshBuffers cube = cache.GetMesh(Record(u"", CubeX(), 6, absent), 32);
    EXPECT_EQ(cube.faceCount, 12u);
    EXPECT_EQ(cache.GetMesh(Record(u"", TriangleX(), 6, absent), 32).vertexBuffer.Get(), a.vertexBuffer.Get());
    EXPECT_EQ(cache.GetMesh(Record(u"", CubeX(), 6, absent), 32).vertexBuffer.Get(), cube.vertexBuffer.Get());

    // A stride wider than the mesh's vertices is padded, never read past them.
    const MeshBuffers wide = cache.GetMesh(Record(u"", TriangleX(), 6, absent), 48);
    D3DVERTEXBUFFER_DESC desc{};
    wide.vertexBuffer->GetDesc(&desc);
    EXPECT_EQ(desc.Size, 3u * 48u);

    // A file is read once: the cube stays even after the file is overwritten.
    const zqi_string file = U16(dir.Write("cube.x", CubeX()));
    // A mesh read from a file is cached by path, so overwriting the file afterwards does not
    // change what comes back.
    const MeshBuffers fromFile = cache.GetMesh(Record(file, {}, 7, absent), 32);
    EXPECT_EQ(fromFile.faceCount, 12u);
    dir.Write("cube.x", TriangleX());
    EXPECT_EQ(cache.GetMesh(Record(file, {}, 7, absent), 32).vertexBuffer.Get(), fromFile.vertexBuffer.Get());

    // Three bytes are not a parsable mesh, so no buffers are made and both counts stay zero.
    const MeshBuffers bad = cache.GetMesh(Record(u"", {'x', 'o', 'f'}, 8, absent), 32);
    EXPECT_FALSE(bad.vertexBuffer || bad.indexBuffer);
    EXPECT_EQ(bad.vertexCount, 0u);
    EXPECT_EQ(bad.faceCount, 0u);

    // A failure is remembered too: a file that appears later is not looked at again.
    const zqi_string late = U16(dir.Path() / "late.x");
    EXPECT_FALSE(cache.GetMesh(Record(late, {}, 9, absent), 32).vertexBuffer);
    dir.Write("late.x", CubeX());
    EXPECT_FALSE(cache.GetMesh(Record(late, {}, 9, absent), 32).vertexBuffer);
}

}  // namespace
