// Texture sources: the six stored kinds, their stored form and copies, and the parameter
// that loads, premultiplies and cycles their frames.
#include "player/resources/texture_source.h"

#include <gtest/gtest.h>

#include "framework/archive/registry_check.h"
#include "framework/archive/registration.h"
#include "player/player_readers.h"
#include "player/render/texture_utils.h"
#include "player/resources/alerter_texture_src.h"
#include "player/resources/doc_fixture.h"
#include "player/resources/file_link_io.h"

namespace {

using namespace resfix;

// Reader registration runs once for the whole suite, before its first test.
class TextureSourceRegistry : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterPlayerReaders(); }
};

TEST_F(TextureSourceRegistry, SixKindsUnderTheirStoredNames)
{
    // The vector is compared in order and the names are checked exactly as stored, spelling
    // included.
    EXPECT_EQ(RegisteredNames<ZQI_TextureSRC>(),
              (std::vector<std::string>{"ZQI_CustomTexure", "ZQI_ImgFileTex", "ZQI_PolygonTex", "ZQI_ResIDTex",
                                        "ZQI_SoftCircleTex", "ZQI_TextTexure"}));
    // Each kind's default object must save under its own name and read back, and every truncated
    // copy of that save must fail to read.
    ExpectDefaultsSaveUnderTheirNamesAndReadBack<ZQI_TextureSRC>();
    ExpectEveryTruncatedDefaultFails<ZQI_TextureSRC>();
}

TEST_F(TextureSourceRegistry, QueriesPerKind)
{
    // generated and own are the values each kind is expected to report from IsGeneratedPicture and
    // IsOwnPicture. Only ZQI_ResIDTex reports false for both of them; ZQI_ImgFileTex is own but
    // not generated.
    struct Case { const char16_t* name; bool generated; bool own; };
    const Case cases[] = {
        {u"ZQI_ResIDTex", false, false},     {u"ZQI_ImgFileTex", false, true}, {u"ZQI_SoftCircleTex", true, true},
        {u"ZQI_TextTexure", true, true},     {u"ZQI_PolygonTex", true, true},  {u"ZQI_CustomTexure", true, true},
    };
    for (const Case& c : cases) {
        auto source = CreateDefaultByName<ZQI_TextureSRC>(c.name);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->IsGeneratedPicture(), c.generated);
        EXPECT_EQ(source->IsOwnPicture(), c.own);
    }
}

// Each new source gets one link whose path is a braced GUID string, 38 characters long, with id 0.
// The source's path copies that link's path, and two sources get different GUIDs.
TEST_F(TextureSourceRegistry, ANewSourceNamesOneLinkByAFreshGuid)
{
    ZQI_ResIDTex a, b;
    ASSERT_EQ(a.links.size(), 1u);
    EXPECT_EQ(a.links[0].path.size(), 38u);
    EXPECT_EQ(a.links[0].path.front(), u'{');
    EXPECT_EQ(a.links[0].id, 0);
    EXPECT_EQ(a.path, a.links[0].path);
    EXPECT_TRUE(a.name.value.empty());
    EXPECT_NE(a.path, b.path);
}

// A polygon source written by hand: its five values, the base level, a one-link list.
Bytes PolygonRecord()
{
    // The polygon class name and version come first, then the five values: 0xFFFFFFFE is read back
    // as -2. Next is the base ZQI_TextureSRC record with its name "poly" and its one-link list.
    return Cat({WStr("ZQI_PolygonTex"), Le32(1), Le32(6), Le32(7), Le32(150), Le32(0xFFFFFFFE), Le32(3),
                WStr("ZQI_TextureSRC"), Le32(1),
                WStr("poly"), Le32(1), WStr("C:\\p.png"), Le64(12), Le32(5), Le32(2), Le32(1), WStr("C:\\p.png"),
                Le64(12), {0}, F32(0), F32(0), F32(0), Le32(0)});
}

// The read must use up every byte. The clone must keep both the stored values and the derived
// results, and saving the clone must give back exactly the bytes that were read.
TEST_F(TextureSourceRegistry, APolygonSourceReadsItsValuesAndCopies)
{
    const Bytes bytes = PolygonRecord();
    ArchiveReader reader(bytes.data(), bytes.size());
    auto read = reader.Archive().ReadObjectByName<ZQI_TextureSRC>();
    EXPECT_EQ(reader.Buffer().BytesLeft(), 0u);
    auto* polygon = dynamic_cast<ZQI_PolygonTex*>(read.get());
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(polygon->first.value, 6u);
    EXPECT_EQ(polygon->second.value, 7u);
    EXPECT_EQ(polygon->third.value, 150u);
    EXPECT_FLOAT_EQ(polygon->third.result, 150.0f);
    EXPECT_EQ(polygon->fourth.value, -2);
    EXPECT_EQ(polygon->fifth.value, 3);
    EXPECT_EQ(polygon->gridColumns, 2u);

    auto copy = polygon->Clone();
    auto* same = dynamic_cast<ZQI_PolygonTex*>(copy.get());
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->third.value, 150u);
    EXPECT_FLOAT_EQ(same->third.result, 150.0f);
    EXPECT_EQ(same->fourth.value, -2);
    ASSERT_EQ(same->links.size(), 1u);
    EXPECT_EQ(same->links[0].Key(), (FileLinkKey{u"C:\\p.png", 12}));
    // The clone's link controls point to the clone's own undo, not to the original's.
    EXPECT_EQ(same->links[0].Controls().front(), &same->links[0].undo);
    EXPECT_EQ(same->third.ControlCount(), 2u);  // its own undo and derived-value controls
    EXPECT_EQ(SaveToBytes(*same), bytes);
}

// An alerter record is a full texture-source record followed by the frame speed and the direction.
// A stored speed of 250 gives a derived rate of 250 / 100 = 2.5.
TEST_F(TextureSourceRegistry, AnAlerterReadsItsSourceSpeedAndDirection)
{
    const Bytes bytes = Cat({PolygonRecord(), Le32(250), Le32(1)});
    ArchiveReader reader(bytes.data(), bytes.size());
    ZQI_AlerterTextureSRC param;
    ReadAlerterTextureSRC(reader.Archive(), param);
    EXPECT_EQ(reader.Buffer().BytesLeft(), 0u);
    ASSERT_TRUE(param.value.Get());
    EXPECT_EQ(param.value.UseCount(), 2);  // the parameter and its undo snapshot
    EXPECT_EQ(param.frameSpeed.value, 250u);
    EXPECT_FLOAT_EQ(param.frameSpeed.result, 2.5f);
    EXPECT_EQ(param.direction.value, 1);

    // Every prefix shorter than the whole record must throw DS_Error; the failing length is
    // printed with the failure.
    for (std::size_t count = 1; count < bytes.size(); ++count) {
        Bytes cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(count));
        cut.shrink_to_fit();
        ArchiveReader short_(cut.data(), cut.size());
        ZQI_AlerterTextureSRC fresh;
        EXPECT_THROW(ReadAlerterTextureSRC(short_.Archive(), fresh), DS_Error) << count;
    }

    // An unknown class name in the source record is refused with DS_Error.
    const Bytes unknown = Cat({WStr("ZQI_NoSuchTex"), Le32(1)});
    ArchiveReader bad(unknown.data(), unknown.size());
    EXPECT_THROW(ReadAlerterTextureSRC(bad.Archive(), param), DS_Error);
}

// With the default speed of 100 the rate is 1.0. A 0.5 s step is capped to 0.2, and a following
// 0.1 s step brings the total to 0.3.
TEST(AlerterTextureSRC, AdvanceCapsTheStepAtAFifthOfASecond)
{
    ZQI_AlerterTextureSRC param;
    EXPECT_EQ(param.frameSpeed.value, 100u);
    param.Advance(0.5f);
    EXPECT_FLOAT_EQ(param.frameSpeed.total, 0.2f);
    param.Advance(0.1f);
    EXPECT_FLOAT_EQ(param.frameSpeed.total, 0.3f);
}

TEST(AlerterTextureSRC, FramesCycleForwardOrBackward)
{
    ZQI_AlerterTextureSRC forward, backward;
    backward.direction.value = 1;
    for (ZQI_AlerterTextureSRC* p : {&forward, &backward}) {
        p->frames.resize(2);
        for (TextureFrameSet& set : p->frames) set.durations = {0.1f, 0.1f, 0.1f};
    }
    std::vector<UINT> shown;
    for (int i = 0; i < 3; ++i) {
        forward.Advance(0.05f + (i == 0 ? 0.0f : 0.05f));
        shown.push_back(forward.frames[1].currentFrame);
    }
    EXPECT_EQ(shown, (std::vector<UINT>{0, 1, 2}));
    // With direction 1, the same 0.15 s shows frame 2 in both sets, since the sets share one
    // timer.
    backward.Advance(0.15f);
    EXPECT_EQ(backward.frames[0].currentFrame, 2u);
    EXPECT_EQ(backward.frames[1].currentFrame, 2u);
}

class AlerterFramesTest : public DocTest {
protected:
    // Puts the bytes into the document's image table under the link's key, so that LoadFrames
    // finds them without reading a file.
    void StoreImage(const DS_FileLink3& link, const Bytes& bytes)
    {
        ImageEntry image;
        image.bytes.Allocate(std::uint32_t(bytes.size()));
        std::memcpy(image.bytes.Data(), bytes.data(), bytes.size());
        document->images[link.Key()] = {image};
    }
};

// LoadFrames builds one frame set per link, in link order, each with its own image width.
// CopyFrameSet hands out the same texture objects rather than new ones.
TEST_F(AlerterFramesTest, OneFrameSetPerLinkInOrder)
{
    auto source = std::make_unique<ZQI_ImgFileTex>();
    source->links = {DS_ImageFileLink(u"first.bmp", 1), DS_ImageFileLink(u"second.bmp", 2)};
    StoreImage(source->links[0], Bmp(8, 4));
    StoreImage(source->links[1], Bmp(2, 8));
    ZQI_AlerterTextureSRC param;
    param.Set(DS_SafePtr<ZQI_TextureSRC>(source.release()), nullptr);
    EXPECT_TRUE(param.LoadFrames(1));
    ASSERT_EQ(param.frames.size(), 2u);
    EXPECT_EQ(param.frames[0].imageWidth, 8u);
    EXPECT_EQ(param.frames[1].imageWidth, 2u);
    EXPECT_EQ(param.CopyFrameSet(1).frames[0].Get(), param.frames[1].frames[0].Get());
    // Loaded again: rebuilt, not appended.
    param.LoadFrames(1);
    EXPECT_EQ(param.frames.size(), 2u);
}

TEST_F(AlerterFramesTest, IntParamZeroTakesTheSpeedUnscaled)
{
    auto source = std::make_unique<ZQI_CustomTexure>();
    source->intParam.value = 0;
    ZQI_AlerterTextureSRC param;
    param.Set(DS_SafePtr<ZQI_TextureSRC>(source.release()), nullptr);
    param.LoadFrames(1);
    param.Advance(0.1f);
    EXPECT_FLOAT_EQ(param.frameSpeed.total, 10.0f);
    param.frameSpeed.Set(50, nullptr);
    EXPECT_FLOAT_EQ(param.frameSpeed.result, 50.0f);
}

// A texture shared by two parameters is premultiplied only once, however many times
// PremultiplyFrames runs. Alpha 0x80 scales 0xFF to 0x7F and 0x80 to 0x40; a second pass would
// have scaled them again.
TEST_F(AlerterFramesTest, PremultipliesEachTextureOnce)
{
    ZQI_AlerterTextureSRC first, second;
    first.Set(DS_SafePtr<ZQI_TextureSRC>(new ZQI_CustomTexure), nullptr);
    second.Set(DS_SafePtr<ZQI_TextureSRC>(new ZQI_CustomTexure), nullptr);
    const ComPtr<IDirect3DTexture9> shared = SolidTexture(4, 4, 0x80FF8000);
    for (ZQI_AlerterTextureSRC* p : {&first, &second}) {
        p->frames.resize(1);
        p->frames[0].frames = {shared};
    }
    first.PremultiplyFrames();
    first.PremultiplyFrames();
    second.PremultiplyFrames();
    EXPECT_EQ(PixelOf(shared.Get(), 1, 1), 0x807F4000u);

    // A source already marked as premultiplied leaves its pixels untouched, but its texture still
    // gets the private-data tag set to 1.
    ZQI_AlerterTextureSRC already;
    auto marked = std::make_unique<ZQI_CustomTexure>();
    marked->premultiplied = true;
    already.Set(DS_SafePtr<ZQI_TextureSRC>(marked.release()), nullptr);
    const ComPtr<IDirect3DTexture9> own = SolidTexture(4, 4, 0x80FF8000);
    already.frames.resize(1);
    already.frames[0].frames = {own};
    already.PremultiplyFrames();
    EXPECT_EQ(PixelOf(own.Get(), 1, 1), 0x80FF8000u);
    WORD tag = 0;
    DWORD size = 2;
    ASSERT_EQ(own->GetPrivateData(kPremultipliedTag, &tag, &size), D3D_OK);
    EXPECT_EQ(tag, 1);
}

}  // namespace
