// The stored document resources: which tables each version fills, what wins on repeated
// keys, GUID images and targets, bad sizes, and the writer.
#include <gtest/gtest.h>

#include "framework/archive/ds_error.h"
#include "player/resources/doc_fixture.h"
#include "player/resources/file_link_io.h"

namespace {

using namespace resfix;

// The same GUID as narrow text, for the serialized bytes, and as UTF-16 text, for lookups. A
// GUID's images are keyed by this braced UTF-16 text with id 0.
constexpr const char* kGuidText = "{01234567-89AB-CDEF-0123-456789ABCDEF}";
constexpr const char16_t* kGuidText16 = u"{01234567-89AB-CDEF-0123-456789ABCDEF}";

// A link key as serialized: the path as a wide string followed by a little-endian 64-bit id, the
// same form the writer is checked against at the end.
Bytes Key(std::string_view path, std::int64_t id) { return Cat({WStr(path), Le64(id)}); }

// The first part holds two links, each as key, record count and records: img.png has one 20 x 10
// picture, and anim.png has three frames of 2 x 2, 4 x 4 and 6 x 3.
Bytes Part1()
{
    return Cat({Le32(2),
                Key("C:\\img.png", 5), Le32(1), Record(0, "", Bmp(20, 10, 0xFF0000), "img.png"),
                Key("anim.png", 1), Le32(3), Record(0, "", Bmp(2, 2), "f0"), Record(0, "", Bmp(4, 4), "f1"),
                Record(0, "", Bmp(6, 3), "f2")});
}

Bytes Part2()
{
    // Frame times per link under the same keys: one time for img.png and three for anim.png.
    return Cat({Le32(2), Key("C:\\img.png", 5), Le32(1), F32(9.0f), Key("anim.png", 1), Le32(3), F32(0.1f), F32(0.2f),
                F32(0.3f)});
}

// img.png again (with other bytes) and an effect link.
Bytes Part3()
{
    // The second img.png entry must lose to the first; a later test expects its path to stay
    // "img.png". fx.fx carries a record with resource id 9 and a module name.
    return Cat({Le32(2), Key("C:\\img.png", 5), Le32(1), Record(0, "", {1, 2, 3}, "other"), Key("fx.fx", 9), Le32(1),
                Record(9, "vantorix.dll", EffectBytes(), "")});
}

// One GUID image: the GUID text, the name "mask", a single byte 1, the size-prefixed 8 x 8 BMP,
// and a file name.
Bytes Part4()
{
    const Bytes bmp = Bmp(8, 8, 0x0000FF);
    return Cat({Le32(1), WStr(kGuidText), WStr("mask"), {1}, Le32(std::uint32_t(bmp.size())), bmp, WStr("mask.bmp")});
}

// One stored image as a leading 1, the byte count, the bytes and a frame time.
Bytes StoredImage(const Bytes& bytes, float time)
{
    return Cat({Le32(1), Le32(std::uint32_t(bytes.size())), bytes, F32(time)});
}

// The GUID's text again (two images, which must not win) and a GIF.
Bytes Part5()
{
    // The GUID key gets two one-byte images here, yet the document still holds part four's single
    // 8 x 8 image afterwards. anim.gif gets two 4 x 4 frames with times 0.1 and 0.2.
    return Cat({Le32(2), Key(kGuidText, 0), Le32(2), StoredImage({1}, 0.0f), StoredImage({2}, 0.0f),
                Key("anim.gif", 1), Le32(2), StoredImage(Bmp(4, 4), 0.1f), StoredImage(Bmp(4, 4), 0.2f)});
}

// Concatenates the first `parts` parts in order, so Body(3) is parts one to three and Body(5) is
// all of them.
Bytes Body(std::uint32_t parts)
{
    const Bytes all[] = {Part1(), Part2(), Part3(), Part4(), Part5()};
    Bytes out;
    for (std::uint32_t i = 0; i < parts; ++i) out = Cat({out, all[i]});
    return out;
}

class DocResStoreTest : public DocTest {
protected:
    // Loads bytes into the document; the reads must take them all.
    void Load(const Bytes& bytes, std::uint32_t version)
    {
        // The check on BytesLeft catches any version whose reads stop short of the end of its
        // input.
        ArchiveReader reader(bytes.data(), bytes.size());
        document->Load(reader.Archive(), version);
        EXPECT_EQ(reader.Buffer().BytesLeft(), 0u);
    }
};

TEST_F(DocResStoreTest, EachVersionFillsExactlyTheTablesItCarries)
{
    struct Case { std::uint32_t version; std::uint32_t parts; };
    // Versions 1, 2 and 3 carry 2, 3 and 4 parts; versions 0, 4 and 5 carry all 5. FreshDocument
    // keeps one case's tables from leaking into the next.
    for (const Case c : {Case{1, 2}, Case{2, 3}, Case{3, 4}, Case{0, 5}, Case{4, 5}, Case{5, 5}}) {
        SCOPED_TRACE(c.version);
        FreshDocument();
        Load(Body(c.parts), c.version);
        DocResTables& t = Tables();
        EXPECT_EQ(t.linkTextures.size(), 2u);
        EXPECT_TRUE(t.liveRecords.count((FileLinkKey{u"C:\\img.png", 5})));
        EXPECT_EQ(t.liveRecords.count((FileLinkKey{u"fx.fx", 9})), c.parts >= 3 ? 1u : 0u);
        EXPECT_EQ(t.guidTextures.size(), c.parts >= 4 ? 1u : 0u);
        EXPECT_EQ(document->images.count((FileLinkKey{kGuidText16, 0})), c.parts >= 4 ? 1u : 0u);
        EXPECT_EQ(document->images.count((FileLinkKey{u"anim.gif", 1})), c.parts >= 5 ? 1u : 0u);
        EXPECT_TRUE(t.imageLinkSaveRecords.empty());
        EXPECT_TRUE(t.guidImages.empty());
        EXPECT_TRUE(document->imageSaves.empty());
        // What an early end read stays; a full read empties the save tables.
        EXPECT_EQ(t.frameTimes.empty(), c.parts == 5);
    }
}

// A one-record link gets one frame and its 20-pixel width but no frame times. The animated link
// takes its size from its last record, 6 x 3, so its aspect is 3 / 6 = 0.5.
TEST_F(DocResStoreTest, ImageLinksGetTheirTexturesAndFrameTimes)
{
    Load(Body(5), 4);
    const LinkTextureSet& single = Tables().linkTextures[(FileLinkKey{u"C:\\img.png", 5})];
    ASSERT_EQ(single.frames.size(), 1u);
    EXPECT_TRUE(single.frames[0]);
    EXPECT_EQ(single.width, 20u);
    EXPECT_TRUE(single.frameTimes.empty());  // one record: its stored time is not taken

    const LinkTextureSet& animated = Tables().linkTextures[(FileLinkKey{u"anim.png", 1})];
    EXPECT_EQ(animated.frames.size(), 3u);
    EXPECT_EQ(animated.frameTimes, (std::vector<float>{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(animated.width, 6u);  // the last record's
    EXPECT_FLOAT_EQ(animated.aspect, 0.5f);
}

// img.png keeps the record loaded first, not part three's "other". fx.fx keeps its module name.
TEST_F(DocResStoreTest, AnImageLinkKeepsItsOwnRecordsOverOtherLinks)
{
    Load(Body(5), 4);
    const auto& records = Tables().liveRecords[(FileLinkKey{u"C:\\img.png", 5})];
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Path(), u"img.png");
    EXPECT_EQ(Tables().liveRecords[(FileLinkKey{u"fx.fx", 9})][0].moduleName, u"vantorix.dll");
}

// The key's GUID is parsed from the same text, and GetTextureByGuid returns the very slot held in
// guidTextures, so both see the same texture pointer.
TEST_F(DocResStoreTest, AGuidImageGivesATextureAndOneImageThatPartFiveKeeps)
{
    Load(Body(5), 4);
    GuidImageKey key{};
    CLSIDFromString(kGuidText16, &key.id);
    ASSERT_EQ(Tables().guidTextures.size(), 1u);
    EXPECT_EQ(Tables().guidTextures.begin()->first.name, u"mask");
    ComPtr<IDirect3DTexture9>& slot = document->GetTextureByGuid(key);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot.Get(), Tables().guidTextures.begin()->second.Get());
    const ImageList& images = document->images[{kGuidText16, 0}];
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].bytes.Size(), Bmp(8, 8).size());
}

// CoCreateGuid gives a key no loaded data uses. Two images under the GUID give an empty slot; one
// image gives a texture at the file's own 3 x 5 size.
TEST_F(DocResStoreTest, GuidTexturesComeFromASingleStoredImage)
{
    GuidImageKey key{};
    CoCreateGuid(&key.id);
    const Bytes bmp = Bmp(3, 5);
    ImageEntry image;
    image.bytes.Allocate(std::uint32_t(bmp.size()));
    std::memcpy(image.bytes.Data(), bmp.data(), bmp.size());
    document->images[GuidToString(key.id)] = {image, image};
    EXPECT_FALSE(document->GetTextureByGuid(key));
    document->images[GuidToString(key.id)] = {image};
    ComPtr<IDirect3DTexture9>& slot = document->GetTextureByGuid(key);
    ASSERT_TRUE(slot);
    D3DSURFACE_DESC desc{};
    slot->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 3u);  // the file's own size
    EXPECT_EQ(desc.Height, 5u);
}

// A reset after a loss makes the chain again and seeds it; a reset without a loss (as every
// slide's activation calls it) leaves the chain and its drawing alone.
TEST_F(DocResStoreTest, GuidRenderTargetsAre512AndReseededAfterALossOnly)
{
    // The first request makes a 512 x 512 chain seeded from the GUID's image, and a second request
    // returns the same chain.
    Load(Body(5), 4);
    const GuidImageKey key = Tables().guidTextures.begin()->first;
    RenderTargetChain* chain = document->GetRenderTargetByGuid(key);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->Width(), 512u);
    EXPECT_EQ(chain->Height(), 512u);
    EXPECT_EQ(document->GetRenderTargetByGuid(key), chain);
    EXPECT_TRUE(d3d9test::Near(PixelOf(chain->Current(), 100, 400), 0xFF0000FF, 2));

    // Drawing a different colour into the chain shows whether a later reset overwrites it.
    chain->BeginDraw();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFF00, 1.0f, 0);
    chain->EndDraw(false);
    IDirect3DTexture9* const drawn = chain->Current();
    document->OnResetDevice();
    EXPECT_EQ(chain->Current(), drawn);
    EXPECT_TRUE(d3d9test::Near(PixelOf(chain->Current(), 100, 400), 0xFFFFFF00, 2));
    // A lost device leaves the chain without a current texture. The next reset remakes it at 512
    // and reseeds it from the image, dropping the drawing.
    document->OnLostDevice();
    EXPECT_EQ(chain->Current(), nullptr);
    document->OnResetDevice();
    EXPECT_EQ(chain->Width(), 512u);
    EXPECT_TRUE(d3d9test::Near(PixelOf(chain->Current(), 100, 400), 0xFF0000FF, 2));
}

TEST_F(DocResStoreTest, ABadPartFiveSizeFailsTheLoad)
{
    for (std::uint32_t size : {0xFFFFFFFFu, 0x80000000u, 1000u}) {
        SCOPED_TRACE(size);
        // Each claimed size is bigger than the 8 bytes that actually follow, so reading the image
        // must fail instead of running past the input.
        const Bytes part5 = Cat({Le32(1), Key("x.gif", 1), Le32(1), Le32(1), Le32(size), Bytes(8, 0), F32(0.0f)});
        const Bytes bytes = Cat({Body(4), part5});
        ArchiveReader reader(bytes.data(), bytes.size());
        DS_DocResManager fresh;
        // Loading must throw DS_Error.
        EXPECT_THROW(fresh.Load(reader.Archive(), 4), DS_Error);
    }
}

TEST_F(DocResStoreTest, EveryCutFailsCleanly)
{
    // From one byte on: an empty block is no source at all, which reads as zeros.
    const Bytes bytes = Body(5);
    // Every proper prefix, from 1 byte up to one short of the whole body, must throw DS_Error and
    // never succeed with partial tables.
    for (std::size_t count = 1; count < bytes.size(); ++count) {
        // Each cut copies only the first count bytes, so the reader sees exactly that much input.
        Bytes cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(count));
        cut.shrink_to_fit();
        ArchiveReader reader(cut.data(), cut.size());
        DS_DocResManager fresh;
        EXPECT_THROW(fresh.Load(reader.Archive(), 4), DS_Error) << count;
    }
}

TEST_F(DocResStoreTest, SaveWritesWhatTheLinksResolvedToAndEmptiesItsTables)
{
    Load(Body(5), 4);
    // Marking img.png and fx.fx for saving, and resolving anim.gif's frame set before it is
    // marked, fills the save tables the writer reads from.
    document->AddImageLinkToSaveTables(DS_FileLink3(u"C:\\img.png", 5));
    document->GetTextureFrameSet(DS_FileLink3(u"anim.gif", 1), 1);
    document->AddImageLinkToSaveTables(DS_FileLink3(u"anim.gif", 1));
    document->KeepLinkRecordsForSave(DS_FileLink3(u"fx.fx", 9));
    const std::vector<std::uint8_t> saved = SaveToBytes(*document);
    EXPECT_TRUE(Tables().imageLinkSaveRecords.empty());
    EXPECT_TRUE(Tables().linkSaveRecords.empty());
    EXPECT_TRUE(Tables().frameTimes.empty());
    EXPECT_TRUE(document->imageSaves.empty());

    ArchiveReader reader(saved.data(), saved.size());
    // The saved bytes start with a class header whose version, 4, is then passed to Load, just as
    // for a stored document.
    const std::uint32_t version = reader.Archive().ReadClassHeader();
    EXPECT_EQ(version, 4u);
    // Reloading into a fresh document gets back img.png's width, fx.fx's effect bytes, and
    // anim.gif's two images with the second frame time, 0.2.
    DS_DocResManager back;
    back.Load(reader.Archive(), version);
    EXPECT_EQ(reader.Buffer().BytesLeft(), 0u);
    EXPECT_EQ(back.Tables().linkTextures[(FileLinkKey{u"C:\\img.png", 5})].width, 20u);
    EXPECT_EQ(back.Tables().liveRecords[(FileLinkKey{u"fx.fx", 9})][0].Size(), EffectBytes().size());
    EXPECT_EQ(back.images[(FileLinkKey{u"anim.gif", 1})].size(), 2u);
    EXPECT_FLOAT_EQ(back.images[(FileLinkKey{u"anim.gif", 1})][1].frameTime, 0.2f);
}

TEST_F(DocResStoreTest, WritingLinksKeepsWhatTheyResolvedToForSaving)
{
    Load(Body(5), 4);
    // The archive takes ownership of the writer through the unique_ptr; the raw pointer is kept
    // only to read the bytes back.
    DS_IOF_ByteWriter* writer = new DS_IOF_ByteWriter;
    DS_IOF_Archive ar{std::unique_ptr<DS_IOF_Virtual>(writer)};
    WriteImageFileLinkVector(ar, {DS_ImageFileLink(u"anim.png", 1), DS_ImageFileLink(u"", 0)});
    WriteFileLink(ar, DS_FileLink3(u"fx.fx", 9));
    WriteFileLink(ar, DS_FileLink3(u"", 3));
    // Links with an empty path are still written but add nothing to the save tables, so each table
    // holds one entry. anim.png brings its three records and its three frame times.
    EXPECT_EQ(Tables().imageLinkSaveRecords.size(), 1u);
    EXPECT_EQ(Tables().imageLinkSaveRecords[(FileLinkKey{u"anim.png", 1})].size(), 3u);
    EXPECT_EQ(Tables().frameTimes[(FileLinkKey{u"anim.png", 1})], (std::vector<float>{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(Tables().linkSaveRecords.size(), 1u);
    EXPECT_EQ(Tables().linkSaveRecords[(FileLinkKey{u"fx.fx", 9})].size(), 1u);
    // The vector is written as a count of 2 and then its two keys, followed by each single link's
    // key.
    EXPECT_EQ(writer->Bytes(), Cat({Le32(2), Key("anim.png", 1), Key("", 0), Key("fx.fx", 9), Key("", 3)}));
}

// With no current document, GetCurrentDocCanvas returns one default canvas, zero-filled and equal
// to a fresh QuadGeometry. The same object comes back on every call.
TEST(DocCanvas, WithoutADocumentTheDefaultCanvas)
{
    SetThreadDocResManager(nullptr);
    const DocCanvas& canvas = GetCurrentDocCanvas();
    EXPECT_EQ(canvas.width, 0);
    EXPECT_EQ(canvas.height, 0);
    EXPECT_EQ(canvas.scaleX, 0.0f);
    const QuadGeometry fresh;
    EXPECT_EQ(std::memcmp(&canvas.quad, &fresh, sizeof fresh), 0);
    EXPECT_EQ(&GetCurrentDocCanvas(), &canvas);

    // A bare registry in the slot is no document either.
    ZQI_DocResManager registry;
    // A ZQI_DocResManager in the thread slot still yields the default canvas.
    SetThreadDocResManager(&registry);
    EXPECT_EQ(&GetCurrentDocCanvas(), &canvas);
    SetThreadDocResManager(nullptr);
}

TEST_F(DocResStoreTest, TheCurrentDocumentsCanvas)
{
    // The canvas reported is the current document's own, so a change to it shows up straight away.
    document->Canvas().width = 640;
    EXPECT_EQ(GetCurrentDocCanvas().width, 640);
}

}  // namespace
