// Link resolution: image bytes from modules, the executable, files and image packs; frame
// sets; module texture sets; images made from records; effects.
#include <gtest/gtest.h>

#include <algorithm>

#include "player/resources/doc_fixture.h"
#include "player/resources/effect_report.h"
#include "player/resources/image_pack.h"
#include "player/resources/module_resources.h"

namespace {

using namespace resfix;

// Builds an image pack: the five magic bytes, the tag as a stored wide string, the image count,
// then the packed images. The count is written apart from the images, so a test can make the two
// disagree.
Bytes Pack(std::string_view tag, std::uint32_t count, const Bytes& images)
{
    return Cat({{':', 'Z', 'Q', 'I', ':'}, WStr(tag), Le32(count), images});
}

// One packed image: a 32-bit 1, the byte size, the bytes, then the frame time as a float. The size
// is signed and is not checked against the bytes, so negative or mismatched sizes can be built on
// purpose.
Bytes PackedImage(std::int32_t size, const Bytes& bytes, float frameTime)
{
    return Cat({Le32(1), Le32(std::uint32_t(size)), bytes, F32(frameTime)});
}

class LinkResolutionTest : public DocTest {
protected:
    // Each call writes a new numbered file, so no two calls read the same path. LoadImageBytes
    // must report success even when the list comes back empty, as it does for every rejected pack
    // below.
    ImageList ImagesOfFile(const Bytes& bytes)
    {
        const auto file = dir.Write("picture" + std::to_string(++files) + ".png", bytes);
        ImageList images;
        EXPECT_TRUE(document->LoadImageBytes(DS_FileLink3(U16(file), 0), images));
        return images;
    }

    TempDir dir;
    int files = 0;
};

TEST_F(LinkResolutionTest, FilesAndImagePacks)
{
    // Sizes 3 and 0: the second entry shows that a zero-size image is still listed.
    const Bytes two = Cat({PackedImage(3, {1, 2, 3}, 0.1f), PackedImage(0, {}, 0.25f)});
    struct Case { const char* what; Bytes file; std::vector<std::size_t> sizes; };
    // An empty size list means the file gives no image. Bytes without the magic are taken whole as
    // one image (six bytes give one image of six). The bare five magic bytes give nothing, and so
    // does any tag other than "IMG", including a longer one. A count of 0x40000000 cannot fit in
    // the bytes that follow, so the pack is refused.
    const Case cases[] = {
        {"5-byte file", {':', 'Z', 'Q', 'I', ':'}, {}},
        {"6 bytes without magic", {'a', 'b', 'c', 'd', 'e', 'f'}, {6}},
        {"pack of two", Pack("IMG", 2, two), {3, 0}},
        {"other tag", Pack("IMX", 2, two), {}},
        {"longer tag", Pack("IMGS", 2, two), {}},
        {"negative size", Pack("IMG", 1, PackedImage(-1, {}, 0.0f)), {}},
        {"size past the end", Pack("IMG", 1, Cat({Le32(1), Le32(100), Bytes(10, 7)})), {}},
        {"count past the end", Pack("IMG", 0x40000000, two), {}},
        {"frame time cut off", Pack("IMG", 1, Cat({Le32(1), Le32(2), {1, 2}, {0, 0}})), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ImageList images = ImagesOfFile(c.file);
        ASSERT_EQ(images.size(), c.sizes.size());
        for (std::size_t i = 0; i < images.size(); ++i) EXPECT_EQ(images[i].bytes.Size(), c.sizes[i]);
    }
    // The pack is read again to check that frame times stay in order and that the bytes are copied
    // as written: the third byte of the first image is 3.
    const ImageList pack = ImagesOfFile(Pack("IMG", 2, two));
    EXPECT_FLOAT_EQ(pack[0].frameTime, 0.1f);
    EXPECT_FLOAT_EQ(pack[1].frameTime, 0.25f);
    EXPECT_EQ(pack[0].bytes.Data()[2], 3);
}

TEST_F(LinkResolutionTest, ABadPackLeavesTheListUntouched)
{
    ImageList images(1);
    images[0].name = u"before";
    // The count says two but only one image follows. The read fails and the caller's list keeps
    // its one entry and its name, so nothing is written out before the whole pack parses.
    const Bytes bad = Pack("IMG", 2, PackedImage(4, {1, 2, 3, 4}, 0.0f));
    EXPECT_FALSE(ReadImagePack(bad.data(), bad.size(), images));
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].name, u"before");
}

TEST(StoredImageSets, EveryCutIsRefusedWithoutReadingPastIt)
{
    const Bytes pack = Pack("IMG", 2, Cat({PackedImage(3, {1, 2, 3}, 0.1f), PackedImage(1, {4}, 0.2f)}));
    // A stored set: a count of times (1), the time, a count of records (1), then one record.
    const Bytes set = Cat({Le32(1), F32(0.1f), Le32(1), Record(0, "m.dll", {1, 2}, "a.png")});
    // Every strict prefix of the pack, the empty one included, must fail and leave the list's
    // single entry in place.
    for (std::size_t count = 0; count < pack.size(); ++count) {
        const Bytes cut(pack.begin(), pack.begin() + std::ptrdiff_t(count));
        ImageList images(1);
        EXPECT_FALSE(ReadImagePack(cut.data(), cut.size(), images)) << count;
        EXPECT_EQ(images.size(), 1u);
    }
    // For the set, the prefixes start at one byte. The times must still read {9.0f} after each
    // failure, so a refused set leaves its outputs unchanged.
    for (std::size_t count = 1; count < set.size(); ++count) {
        const Bytes cut(set.begin(), set.begin() + std::ptrdiff_t(count));
        std::vector<float> times{9.0f};
        std::vector<ResourceFileRecord> records;
        EXPECT_FALSE(ReadStoredTextureSet(cut, times, records)) << count;
        EXPECT_EQ(times, std::vector<float>{9.0f});
    }
    // The whole pack reads, so the failures above come only from the cuts.
    ImageList whole;
    EXPECT_TRUE(ReadImagePack(pack.data(), pack.size(), whole));
    EXPECT_EQ(whole.size(), 2u);
}

TEST_F(LinkResolutionTest, AMissingModuleFallsBackToTheExecutablesImage)
{
    ImageList images;
    // With the module absent, id 0x10000 + 2000 yields exactly the executable's image 2000, while
    // id 1999 below yields nothing, so the fallback holds only for some ids.
    const DS_FileLink3 link(u"absent_module_for_tests.dll", 0x10000 + 2000);
    document->LoadImageBytes(link, images);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(Bytes(images[0].bytes.Data(), images[0].bytes.Data() + images[0].bytes.Size()), ExeImage2000());
    EXPECT_EQ(images[0].name, u"");  // no backslash in the path

    ImageList none;
    document->LoadImageBytes(DS_FileLink3(u"absent_module_for_tests.dll", 1999), none);
    EXPECT_TRUE(none.empty());
}

TEST_F(LinkResolutionTest, AModuleGivesItsImageOrItsPack)
{
    const Bytes pack = Pack("IMG", 1, PackedImage(2, {9, 9}, 0.5f));
    // The module holds "DDS" resource 2000 as a plain BMP and resource 7 as a one-image pack.
    const auto module =
        dir.Write("images_for_link_tests.DLL", ModuleBuilder().Image(2000, Bmp(2, 2)).Image(7, pack).Build());
    ImageList single, packed;
    document->LoadImageBytes(DS_FileLink3(U16(module), 2000), single);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].bytes.Size(), Bmp(2, 2).size());
    // The bytes of resource 7 are read as a pack, so the single image carries the pack's frame
    // time of 0.5.
    document->LoadImageBytes(DS_FileLink3(U16(module), 7), packed);
    ASSERT_EQ(packed.size(), 1u);
    EXPECT_FLOAT_EQ(packed[0].frameTime, 0.5f);
}

TEST_F(LinkResolutionTest, FilterNoneKeepsTheImageSizeInItsTexture)
{
    struct Case { DWORD filter; float scale; };
    // A 100x50 image goes into a 128x64 texture. With filter 1, uScale is 100/128 = 0.78125 and
    // vScale is 50/64 = 0.78125. Filters 4 and 2 give a scale of 1. The aspect is 50/100 = 0.5 in
    // every case.
    for (const Case& c : {Case{1, 0.78125f}, Case{4, 1.0f}, Case{2, 1.0f}}) {
        SCOPED_TRACE(c.filter);
        const DS_FileLink3 link(u"stored.png", c.filter);
        // The image is placed straight into the document's table under the link's key. No file
        // named stored.png is written, so the set can only come from that table.
        document->images[link.Key()].resize(1);
        document->images[link.Key()][0].bytes.Allocate(std::uint32_t(Bmp(100, 50).size()));
        const Bytes bmp = Bmp(100, 50);
        std::memcpy(document->images[link.Key()][0].bytes.Data(), bmp.data(), bmp.size());
        const TextureFrameSet& set = document->GetTextureFrameSet(link, c.filter);
        ASSERT_EQ(set.frames.size(), 1u);
        EXPECT_EQ(set.imageWidth, 100u);
        EXPECT_EQ(set.textureWidth, 128u);
        EXPECT_EQ(set.textureHeight, 64u);
        EXPECT_FLOAT_EQ(set.uScale, c.scale);
        EXPECT_FLOAT_EQ(set.vScale, c.scale);
        EXPECT_FLOAT_EQ(set.aspect, 0.5f);
    }
}

TEST_F(LinkResolutionTest, AGifWithoutStoredFramesGivesAnEmptySet)
{
    // The file holds BMP bytes under a .gif name. No frames are stored under its key, so the frame
    // set comes out empty rather than decoding the file.
    const auto file = dir.Write("anim.gif", Bmp(4, 4));
    const TextureFrameSet& set = document->GetTextureFrameSet(DS_FileLink3(U16(file), 0), 1);
    EXPECT_TRUE(set.frames.empty());
}

TEST_F(LinkResolutionTest, StoredFramesOfAGifBecomeDxt1Textures)
{
    // The upper-case extension and the drive path still make this a GIF link. Its frames come from
    // the two images stored under its key, not from disk.
    const DS_FileLink3 link(u"C:\\anim.GIF", 3);
    ImageList& stored = document->images[link.Key()];
    for (float time : {0.1f, 0.3f}) {
        ImageEntry image;
        const Bytes bmp = Bmp(8, 8);
        image.bytes.Allocate(std::uint32_t(bmp.size()));
        std::memcpy(image.bytes.Data(), bmp.data(), bmp.size());
        image.frameTime = time;
        stored.push_back(image);
    }
    const TextureFrameSet& set = document->GetTextureFrameSet(link, 1);
    ASSERT_EQ(set.frames.size(), 2u);
    // Each frame's duration is the frameTime of its stored image, in order.
    EXPECT_EQ(set.durations, (std::vector<float>{0.1f, 0.3f}));
    D3DSURFACE_DESC desc{};
    set.frames[1]->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, D3DFMT_DXT1);
}

TEST_F(LinkResolutionTest, ModuleTextureSets)
{
    const Bytes records = Cat({Record(0, "", Bmp(4, 2), "a.bmp"), Record(0, "", Bmp(6, 3), "b.bmp")});
    // A good set: two times, then a record count of two, then the 4x2 and 6x3 records. The set's
    // width comes out as 6, the width of the 6x3 image.
    const Bytes good = Cat({Le32(2), F32(0.1f), F32(0.2f), Le32(2), records});
    // Only two records follow a record count of 0x7FFFFFFF, and only one float follows a time
    // count of 0x40000000.
    const Bytes countPastEnd = Cat({Le32(2), F32(0.1f), F32(0.2f), Le32(0x7FFFFFFF), records});
    const Bytes timesPastEnd = Cat({Le32(0x40000000), F32(0.1f)});
    const auto module = dir.Write("sets_for_link_tests.dll",
                                  ModuleBuilder().Image(1, good).Image(2, countPastEnd).Image(3, timesPastEnd).Build());

    const LinkTextureSet& set = document->GetModuleTextureSet(DS_FileLink3(U16(module), 1));
    ASSERT_EQ(set.frames.size(), 2u);
    EXPECT_TRUE(set.frames[0] && set.frames[1]);
    EXPECT_EQ(set.frameTimes, (std::vector<float>{0.1f, 0.2f}));
    EXPECT_EQ(set.width, 6u);
    // The records read are kept in the live tables under the link's key.
    EXPECT_EQ(Tables().liveRecords[DS_FileLink3(U16(module), 1).Key()].size(), 2u);

    // Ids 2 and 3 hold the broken sets and id 4 names no resource. Each gives an empty set with no
    // times, asked twice, and leaves no live records behind.
    for (std::int64_t id : {2, 3, 4}) {
        SCOPED_TRACE(id);
        const DS_FileLink3 link(U16(module), id);
        EXPECT_TRUE(document->GetModuleTextureSet(link).frames.empty());
        EXPECT_TRUE(document->GetModuleTextureSet(link).frameTimes.empty());
        EXPECT_TRUE(Tables().liveRecords[link.Key()].empty());
    }
}

TEST_F(LinkResolutionTest, ImageLinksFromRecords)
{
    ResourceFileRecord record;
    record.SetPath(u"made.bmp");
    const Bytes bmp = Bmp(10, 5);
    record.SetData(bmp.data(), std::uint32_t(bmp.size()));
    const DS_ImageFileLink first = document->MakeImageLinkFromEntry(record);
    // Each call makes a new link whose id is one above the one before, and whose path is the
    // record's path.
    const DS_ImageFileLink second = document->MakeImageLinkFromEntry(record);
    EXPECT_EQ(first.path, u"made.bmp");
    EXPECT_EQ(second.id, first.id + 1);
    const LinkTextureSet& set = document->GetLinkTextures(first);
    ASSERT_EQ(set.frames.size(), 1u);
    EXPECT_EQ(set.width, 10u);
    // The aspect is 5/10 = 0.5.
    EXPECT_FLOAT_EQ(set.aspect, 0.5f);

    // Three records with three times give three frames, and all three records are kept live under
    // the new link's key.
    const DS_ImageFileLink animated = document->MakeImageLinkFromEntries({record, record, record}, {0.1f, 0.2f, 0.3f});
    const LinkTextureSet& frames = document->GetLinkTextures(animated);
    EXPECT_EQ(frames.frames.size(), 3u);
    EXPECT_EQ(frames.frameTimes, (std::vector<float>{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(Tables().liveRecords[animated.Key()].size(), 3u);
}

TEST_F(LinkResolutionTest, LinkTexturesOfAMissingModuleHaveOnlyTheRecordsBytes)
{
    const DS_FileLink3 link(u"absent_module_for_tests.dll", 2000);
    const LinkTextureSet& set = document->GetLinkTextures(link);
    ASSERT_EQ(set.frames.size(), 1u);
    // The record names the module, which cannot be loaded, and has no bytes of its own.
    EXPECT_FALSE(set.frames[0]);
    // The width still reads 800, even though no texture could be made.
    EXPECT_EQ(set.width, 800u);
    ASSERT_EQ(Tables().liveRecords[link.Key()].size(), 1u);
    EXPECT_EQ(Tables().liveRecords[link.Key()][0].moduleName, u"absent_module_for_tests.dll");

    // An empty path with the same id 2000 gives a real texture 40 wide.
    const LinkTextureSet& own = document->GetLinkTextures(DS_FileLink3(u"", 2000));
    ASSERT_EQ(own.frames.size(), 1u);
    EXPECT_TRUE(own.frames[0]);
    EXPECT_EQ(own.width, 40u);
}

TEST_F(LinkResolutionTest, AModuleTextureLinkKeepsOneRecordHoweverOftenItIsLoadedAndSaved)
{
    struct Case {
        const char* what;
        bool heldByProject;
    };
    // The first case uses id 2002, which no table holds. The second seeds the live tables with a
    // record for id 2001 before any use.
    for (const Case& c : {Case{"a link new to the document", false}, Case{"a link the project's tables hold", true}}) {
        SCOPED_TRACE(c.what);
        const DS_FileLink3 link(u"absent_module_for_tests.dll", c.heldByProject ? 2001 : 2002);
        if (c.heldByProject) {
            ResourceFileRecord stored;
            stored.moduleName = link.path;
            stored.resourceId = 2001;
            Tables().liveRecords[link.Key()].push_back(stored);
        }
        // Two rounds of loading and saving must still leave exactly one save record, naming the
        // module, in either case.
        for (int use = 0; use < 2; ++use) {
            EXPECT_EQ(document->GetLinkTextures(link).frames.size(), 1u);
            EXPECT_TRUE(document->AddImageLinkToSaveTables(link));
        }
        ASSERT_EQ(Tables().imageLinkSaveRecords[link.Key()].size(), 1u);
        EXPECT_EQ(Tables().imageLinkSaveRecords[link.Key()][0].moduleName, link.path);
    }
}

TEST_F(LinkResolutionTest, EffectsFromTheModuleElseFromTheProject)
{
    const auto module = dir.Write("effects_for_link_tests.dll", ModuleBuilder().Data(5, EffectBytes()).Build());
    // The module's RCDATA resource 5 compiles as an effect.
    EXPECT_TRUE(document->GetEffect(DS_FileLink3(U16(module), 5)));

    const DS_FileLink3 stored(u"absent_module_for_tests.dll", 6);
    ResourceFileRecord record;
    const Bytes source = EffectBytes();
    record.SetData(source.data(), std::uint32_t(source.size()));
    // The module is absent, so the effect compiles from the live record's bytes. The second call
    // returns the same object, so the first result is kept and reused.
    Tables().liveRecords[stored.Key()].push_back(record);
    const ComPtr<ID3DXEffect> effect = document->GetEffect(stored);
    ASSERT_TRUE(effect);
    EXPECT_EQ(document->GetEffect(stored).Get(), effect.Get());
}

TEST_F(LinkResolutionTest, AnEffectLinkWithNoSourceIsReportedOnce)
{
    const DS_FileLink3 link(u"absent_module_for_tests.dll", 4242);
    // Clears the set of links already reported, so a report from an earlier test cannot hide this
    // one.
    ForgetReportedEffects();
    testing::internal::CaptureStderr();
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(document->GetEffect(link));
    const std::string err = testing::internal::GetCapturedStderr();
    // Five failed calls write exactly one stderr line, and that line names the module.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("absent_module_for_tests.dll"), std::string::npos);
}

TEST_F(LinkResolutionTest, AnEmptyEffectLinkGivesNoEffectQuietly)
{
    // A project that stores no effect for an object chose none: nothing to report.
    testing::internal::CaptureStderr();
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(document->GetEffect(DS_HLSLEffectFile()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(LinkResolutionTest, RecordsTakeModuleBytesOfEitherType)
{
    // "DDS" resource 3 holds three bytes and RCDATA resource 4 holds two. A record finds either
    // one by id alone.
    const auto module = dir.Write("records_for_link_tests.dll",
                                  ModuleBuilder().Image(3, {1, 2, 3}).Data(4, {4, 5}).Build());
    for (auto [id, size] : {std::pair<std::uint32_t, std::uint32_t>{3, 3}, {4, 2}}) {
        ResourceFileRecord record;
        record.resourceId = id;
        record.moduleName = U16(module);
        EXPECT_TRUE(LoadRecordFromModule(record));
        EXPECT_EQ(record.Size(), size);
    }
    ResourceFileRecord missing;
    missing.resourceId = 9;
    missing.moduleName = u"absent_module_for_tests.dll";
    missing.SetData("ab", 2);
    // When the module cannot be loaded, the call fails and the record keeps the two bytes it
    // already had.
    EXPECT_FALSE(LoadRecordFromModule(missing));
    EXPECT_EQ(missing.Size(), 2u);
}

}  // namespace
