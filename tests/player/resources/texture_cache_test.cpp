// The texture cache: what is made once and shared, what falls back, and the built-in picture.
#include "player/resources/texture_cache.h"

#include <gtest/gtest.h>

#include "player/resources/doc_fixture.h"

namespace {

using namespace resfix;

class TextureCacheTest : public DocTest {
protected:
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

    TextureCache cache;
    TempDir dir;
};

TEST_F(TextureCacheTest, FilesAreMadeOnceAndStoredBytesEachTime)
{
    const zqi_string file = U16(dir.Write("shared.bmp", Bmp(30, 15)));
    const TextureRef a = cache.GetTexture(Record(file, {}));
    const TextureRef b = cache.GetTexture(Record(file, {}));
    ASSERT_TRUE(a.texture);
    EXPECT_EQ(a.texture.Get(), b.texture.Get());
    EXPECT_EQ(a.width, 30u);
    EXPECT_EQ(a.height, 15u);
    EXPECT_FLOAT_EQ(a.aspect, 0.5f);

    const TextureRef c = cache.GetTexture(Record(file, Bmp(8, 8)));
    const TextureRef d = cache.GetTexture(Record(file, Bmp(8, 8)));
    ASSERT_TRUE(c.texture && d.texture);
    EXPECT_NE(c.texture.Get(), d.texture.Get());
}

TEST_F(TextureCacheTest, AMissingModuleUsesTheRecordsBytesUnderItsName)
{
    const TextureRef a = cache.GetTexture(Record(u"", Bmp(16, 4), 2000, u"absent_module_for_tests.dll"));
    const TextureRef b = cache.GetTexture(Record(u"", {}, 2000, u"absent_module_for_tests.dll"));
    ASSERT_TRUE(a.texture);
    EXPECT_EQ(a.width, 16u);
    EXPECT_EQ(b.texture.Get(), a.texture.Get());  // recorded under (module name, id)

    const TextureRef none = cache.GetTexture(Record(u"", {}, 2001, u"absent_module_for_tests.dll"));
    EXPECT_FALSE(none.texture);
    EXPECT_EQ(none.width, 800u);
    EXPECT_EQ(none.height, 600u);
    EXPECT_FLOAT_EQ(none.aspect, 0.75f);
    // A failure is tried again: the same key with bytes now gives a texture.
    EXPECT_TRUE(cache.GetTexture(Record(u"", Bmp(2, 2), 2001, u"absent_module_for_tests.dll")).texture);
}

TEST_F(TextureCacheTest, ModulesAndTheExecutableGiveTheirImages)
{
    const auto module = dir.Write("cache_images_for_tests.dll", ModuleBuilder().Image(3, Bmp(12, 6)).Build());
    const TextureRef fromModule = cache.GetTexture(Record(u"", Bmp(2, 2), 3, U16(module)));
    EXPECT_EQ(fromModule.width, 12u);
    // A resource the module lacks: the record's own bytes.
    EXPECT_EQ(cache.GetTexture(Record(u"", Bmp(2, 2), 4, U16(module))).width, 2u);
    // An empty module name is the executable.
    const TextureRef own = cache.GetTexture(Record(u"", {}, 2000, u""));
    EXPECT_EQ(own.width, 40u);
    EXPECT_EQ(cache.GetTexture(Record(u"", {}, 2000, u"")).texture.Get(), own.texture.Get());
}

TEST_F(TextureCacheTest, TheDefaultTextureIsImageTwoWithAFullMipChain)
{
    const ComPtr<IDirect3DTexture9> first = cache.GetDefaultTexture();
    ASSERT_TRUE(first);
    D3DSURFACE_DESC desc{};
    first->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 512u);
    EXPECT_EQ(desc.Height, 512u);
    EXPECT_EQ(first->GetLevelCount(), 10u);
    EXPECT_EQ(cache.GetDefaultTexture().Get(), first.Get());
}

TEST_F(TextureCacheTest, WithoutTheBuiltInImageTheDefaultIsNull)
{
    SetExecutableResources({});
    EXPECT_FALSE(cache.GetDefaultTexture());
    ComPtr<IDirect3DTexture9> texture;
    EXPECT_EQ(LoadExeImageResource(2, texture, false), E_FAIL);
}

TEST_F(TextureCacheTest, EachDocumentMakesItsCacheCurrent)
{
    EXPECT_EQ(GetCurrentTextureCache(), &document->Cache());
    {
        DS_DocResManager next;
        EXPECT_EQ(GetCurrentTextureCache(), &next.Cache());
    }
    EXPECT_EQ(GetCurrentTextureCache(), nullptr);
}

}  // namespace
