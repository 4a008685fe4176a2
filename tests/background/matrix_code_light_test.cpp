// The falling-code light: its stored versions, the glyph rows its texture gives, quad slots
// for every cell in batches, the glyph colours, the picture's brightness in background
// mode 1, what a frame draws by layer order, and viewports pushed through the base.
#include <gtest/gtest.h>

#include "background/background_readers.h"
#include "background/fx_fixture.h"
#include "background/lights/matrix_code_light.h"
#include "framework/archive/byte_writer.h"
#include "platform/win32/crt_rand.h"
#include "player/player_readers.h"

namespace {

using namespace fxtest;

// Readers are registered once for the suite so that ReadObjectByName can build the light and its
// base level from their stored names.
class MatrixCode : public FxTest {
protected:
    static void SetUpTestSuite()
    {
        RegisterPlayerReaders();
        RegisterBackgroundReaders();
    }

    // The canvas becomes w x h: the picture reports that size and the fit is redone.
    static void Canvas(DS_MatrixCodeLight& light, UINT w, UINT h)
    {
        light.backgroundQuad.pictureRef.width = w;
        light.backgroundQuad.pictureRef.height = h;
        // Both sides are set before the fit is redone; the tests then read the capacity, grid and
        // batches that follow from the new size.
        light.SetFitMode(1);
    }

    // glyphs becomes the document's texture for the light's glyph image.
    void InstallGlyphs(DS_MatrixCodeLight& light, const ComPtr<IDirect3DTexture9>& glyphs, UINT w, UINT h)
    {
        // The entry is keyed by the glyph link's key, so the light finds this texture through the
        // document's link table; one frame means the glyph image does not animate.
        LinkTextureSet& set = document->Tables().linkTextures[light.glyphImage.Key()];
        set.frames = {glyphs};
        set.width = w;
        set.height = h;
    }

    // The vertices of batch b as the last frame wrote them.
    static std::vector<DX_V::PCT> Vertices(MatrixGlyphBatch& batch)
    {
        std::vector<DX_V::PCT> out;
        // Exactly four vertices per quad are locked. A failed lock leaves the result empty, which
        // callers catch with ASSERT_FALSE(empty()), and only a successful lock is unlocked.
        if (const DX_V::PCT* v = batch.vertices.Lock<DX_V::PCT>(UINT(4 * batch.quadCount))) {
            out.assign(v, v + 4 * batch.quadCount);
            batch.vertices.Unlock();
        }
        return out;
    }
};

// The base class's level follows the light's own fields: its name and version 1.
Bytes LightLevel() { return Cat({WStr("DS_2D_Light"), Le32(1)}); }

Bytes Stored(std::uint32_t version)
{
    // Field order as the test checks it: cell size 8, density 30, mutator count 5, flicker 1,
    // background mode 1, head mode 0, colour, highlight colour, then 40. Version 1 ends here and
    // is expected to give glyph id 40 and transparency 0.6.
    Bytes b = Cat({WStr("DS_MatrixCodeLight"), Le32(version), Le32(8), Le32(30), Le32(5), Le32(1), Le32(1), Le32(0),
                   Le32(0x00336699), Le32(0x00FFFFFF), Le32(40)});
    // Version 2 adds the glyph image link, "glyphs.png" with id 7, so glyph id 7 is expected from
    // here on.
    if (version > 1) b = Cat({b, WStr("glyphs.png"), Le32(7), Le32(0)});
    // Version 3 adds the layer order, which older versions leave at 0.
    if (version > 2) b = Cat({b, Le32(1)});
    return Cat({b, LightLevel()});
}

TEST_F(MatrixCode, StoredVersions)
{
    struct Case {
        std::uint32_t version;
        std::int64_t glyphId;
        int layerOrder;
    };
    for (const Case& c : {Case{1, 40, 0}, Case{2, 7, 0}, Case{3, 7, 1}}) {
        SCOPED_TRACE(c.version);
        const Bytes bytes = Stored(c.version);
        ArchiveReader reader(bytes.data(), bytes.size());
        auto read = reader.Archive().ReadObjectByName<DS_2D_Light>();
        auto* light = dynamic_cast<DS_MatrixCodeLight*>(read.get());
        ASSERT_TRUE(light);
        EXPECT_EQ(light->cellSize.value, 8u);
        EXPECT_EQ(light->density.value, 30u);
        EXPECT_EQ(light->mutatorCount.value, 5u);
        EXPECT_EQ(light->flicker.value, 1);
        EXPECT_EQ(light->backgroundMode.value, 1);
        EXPECT_EQ(light->headMode.value, 0);
        EXPECT_EQ(light->colour.value, 0x00336699u);
        EXPECT_EQ(light->highlightColour.value, 0x00FFFFFFu);
        EXPECT_FLOAT_EQ(light->transparency.result, 0.6f) << "the brightness follows the slider";
        EXPECT_EQ(light->glyphImage.id, c.glyphId);
        EXPECT_EQ(light->layerOrder.value, c.layerOrder);
        // Every truncation of the stored bytes must make the read fail, whatever field the cut
        // lands in.
        timingfix::ExpectEveryCutFails(bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_2D_Light>(); });
        const Bytes saved = SaveToBytes(*light);
        // Only the newest version is compared byte for byte with its input, and only over the
        // light's own level, since the trailing base level is built separately by LightLevel().
        if (c.version == DS_MatrixCodeLight::kVersion) {
            const Bytes own(bytes.begin(), bytes.end() - std::ptrdiff_t(LightLevel().size()));
            EXPECT_EQ(Bytes(saved.begin(), saved.begin() + std::ptrdiff_t(own.size())), own)
                << "the light's own level as it was read";
        }
        // Reading the saved bytes and saving again must give the same bytes, so a save survives
        // its own reload for every version.
        ArchiveReader again(saved.data(), saved.size());
        auto reread = again.Archive().ReadObjectByName<DS_2D_Light>();
        EXPECT_EQ(SaveToBytes(*reread), saved);
    }
}

TEST_F(MatrixCode, GlyphRowsComeFromTheGlyphTexture)
{
    struct Case {
        UINT w, h;
        int rows;
    };
    // A 32 x 320 texture gives 12 rows and a 1 x 1000 texture gives 255; with no texture installed
    // (w 0) the light falls back to 1 row and holds no glyph texture.
    for (const Case& c : {Case{32, 320, 12}, Case{1, 1000, 255}, Case{0, 0, 1}}) {
        SCOPED_TRACE(c.h);
        DS_MatrixCodeLight light;
        // Cleared so that a texture installed for an earlier case is not found for this one.
        document->Tables().linkTextures.clear();
        if (c.w > 0) InstallGlyphs(light, SolidTexture(c.w, c.h, 0xFFFFFFFF), c.w, c.h);
        Prepare(light);
        // The settings and the grid must agree on the row count.
        EXPECT_EQ(light.settings.glyphRows, c.rows);
        ASSERT_TRUE(light.grid);
        EXPECT_EQ(light.grid->glyphRows, c.rows);
        EXPECT_EQ(light.glyphTexture.Get() != nullptr, c.w > 0);
    }
}

TEST_F(MatrixCode, EveryCellHasAQuadSlotInBatchesOfAtMost16383)
{
    struct Case {
        UINT w, h;
        std::uint64_t cells;
        std::vector<int> batches;
    };
    // At cell edge 1 the cells number (w + 1) x (h + 1): 127 x 129 = 16383 fills one batch
    // exactly, 128 x 128 = 16384 spills one quad into a second batch, and 254 x 129 = 32766 fills
    // two.
    for (const Case& c : {Case{126, 128, 16383, {16383}}, Case{127, 127, 16384, {16383, 1}},
                          Case{253, 128, 32766, {16383, 16383}}, Case{64, 48, 65 * 49, {65 * 49}}}) {
        SCOPED_TRACE(c.w);
        DS_MatrixCodeLight light;
        light.cellSize.value = 1;
        Prepare(light);
        Canvas(light, c.w, c.h);
        EXPECT_EQ(light.capacity, c.cells);
        EXPECT_EQ(std::uint64_t(light.grid->cols) * light.grid->rows, c.cells);
        std::vector<int> sizes;
        for (const auto& batch : light.batches) {
            sizes.push_back(batch->quadCount);
            EXPECT_EQ(batch->vertices.count, UINT(4 * batch->quadCount));
            // 16-bit indices address at most 65536 vertices; at 4 per quad, 16383 quads use 65532,
            // and 16384 quads would need 65536 vertices, one past the largest 16-bit index.
            EXPECT_EQ(batch->indices.format, D3DFMT_INDEX16);
        }
        // The sizes must match exactly, so a trailing empty batch would fail this check.
        EXPECT_EQ(sizes, c.batches) << "no empty batch";
    }
}

TEST_F(MatrixCode, ACanvasPastTheCellLimitEnlargesTheCellAndAgesEveryCellOnce)
{
    DS_MatrixCodeLight light;
    light.cellSize.value = 1;
    light.mutatorCount.value = 0;
    light.highlightColour.value = 0x00FFFFFF;
    Prepare(light);
    Canvas(light, 1024, 600);  // 1025 x 601 cells at edge 1
    MatrixCodeGrid& grid = *light.grid;
    // At edge 1 the canvas would need 1025 x 601 cells, so the edge becomes 2: 1024 / 2 + 1 = 513
    // columns and 600 / 2 + 1 = 301 rows.
    EXPECT_EQ(grid.cellSize, 2);
    EXPECT_EQ(grid.cols, 513u);
    EXPECT_EQ(grid.rows, 301u);
    EXPECT_EQ(light.capacity, 513u * 301u);
    // 513 x 301 = 154413 cells fill 9 batches of 16383 (147447 quads) and leave 6966 quads for the
    // tenth.
    ASSERT_EQ(light.batches.size(), 10u);
    EXPECT_EQ(light.batches.back()->quadCount, 154413 - 9 * 16383);

    // Each cell gets 5 in its low byte, 1 in the next byte and the dirty flag. After one step the
    // low 16 bits must read 5, so a cell the step missed would still show 0x105.
    for (std::uint32_t& cell : grid.cells) cell = 5u | (1u << 8) | MatrixCodeGrid::kDirty;
    // With no mutators, the only change the step makes is the ageing being checked.
    light.Step(0.0f);
    // Row 0 took the columns' first blanks; every other cell was visited once.
    for (std::uint32_t r = 1; r < grid.rows; ++r)
        for (std::uint32_t c = 0; c < grid.cols; ++c)
            ASSERT_EQ(grid.Cell(c, r) & 0xFFFFu, 5u) << c << ", " << r;
    // One quad is drawn per cell outside row 0.
    EXPECT_EQ(light.cursor->count, light.capacity - grid.cols);
    const std::vector<DX_V::PCT> last = Vertices(*light.batches.back());
    ASSERT_FALSE(last.empty());
    // The last cell's quad (centre (2 x 512 + 1, 2 x 300 + 1), half edge 1) is the last one
    // drawn; the slots after it repeat it without alpha.
    const std::uint64_t lastShown = light.cursor->count - 1 - 9 * 16383;
    ASSERT_LT(4 * lastShown + 3, last.size());
    // The first vertex sits at the centre minus the half edge in x and plus it in y: (1025 - 1,
    // 601 + 1) = (1024, 602).
    for (const DX_V::PCT* v : {&last[4 * lastShown], &last[last.size() - 4]}) {
        EXPECT_FLOAT_EQ(v->x, 1024.0f);
        EXPECT_FLOAT_EQ(v->y, 602.0f);
    }
    // The drawn quad is opaque white, while the padding slot repeats it with alpha 0.
    EXPECT_EQ(last[4 * lastShown].colour, 0xFFFFFFFFu);
    EXPECT_EQ(last.back().colour, 0x00FFFFFFu);
}

TEST_F(MatrixCode, TheTransparencySliderSetsTheAlphaOfEachKind)
{
    struct Case {
        unsigned slider;
        std::uint32_t highlighted, plain, fading;
    };
    // Slider 0 gives alpha 255 and 50 gives 127, with fading glyphs at half of that; 100 and above
    // give 0, including 4000000000, which must not wrap around.
    for (const Case& c : {Case{0, 255, 255, 127}, Case{50, 127, 127, 63}, Case{100, 0, 0, 0}, Case{150, 0, 0, 0},
                          Case{4000000000u, 0, 0, 0}}) {
        SCOPED_TRACE(c.slider);
        DS_MatrixCodeLight light;
        light.colour.value = 0x00336699;
        light.highlightColour.value = 0x000000FF;
        light.transparency.Set(c.slider, nullptr);
        MatrixGlyphQuad quad;
        quad.kind = MatrixGlyphQuad::kHighlighted;
        // The stored colour's outer bytes trade places: 0x0000FF is drawn as 0xFF0000 and 0x336699
        // as 0x996633.
        EXPECT_EQ(light.GlyphColour(quad), (c.highlighted << 24) | 0xFF0000u);
        quad.kind = MatrixGlyphQuad::kPlain;
        EXPECT_EQ(light.GlyphColour(quad), (c.plain << 24) | 0x996633u);
        quad.kind = MatrixGlyphQuad::kFading;
        EXPECT_EQ(light.GlyphColour(quad), (c.fading << 24) | 0x996633u);
        // This mask clears the alpha byte whatever the slider and kind, which marks a slot past
        // the last glyph.
        quad.mask = 0x00FFFFFF;
        EXPECT_EQ(light.GlyphColour(quad), 0x996633u) << "a slot past the last glyph";
    }
}

TEST_F(MatrixCode, BackgroundModeOneLetsThePictureBrightnessSetThePlainGlyphsAlpha)
{
    // Left half black, right half white.
    ComPtr<IDirect3DTexture9> halves = SolidTexture(64, 48, 0xFF000000);
    D3DLOCKED_RECT locked{};
    halves->LockRect(0, &locked, nullptr, 0);
    // Columns 32 to 63 are made white, row by row, stepping by the locked pitch.
    for (UINT y = 0; y < 48; ++y)
        for (UINT x = 32; x < 64; ++x)
            reinterpret_cast<D3DCOLOR*>(static_cast<char*>(locked.pBits) + std::ptrdiff_t(y) * locked.Pitch)[x] = 0xFFFFFFFF;
    halves->UnlockRect(0);
    picture = halves;

    DS_MatrixCodeLight light;
    light.backgroundMode.value = 1;
    // An 8-pixel edge on 64 x 48 gives 64 / 8 + 1 = 9 columns and 48 / 8 + 1 = 7 rows.
    light.cellSize.value = 8;  // 9 x 7 cells
    light.density.value = 100;
    light.headMode.value = 1;
    light.mutatorCount.value = 0;
    light.colour.value = 0x00FFFFFF;
    light.highlightColour.value = 0x000000FF;
    // A fixed seed keeps the falling columns the same on every run.
    crt::srand(1234);
    Prepare(light);
    light.BuildLuminanceMap();  // of the picture now shown
    Canvas(light, 64, 48);
    int counts[3] = {0, 0, 0};  // highlighted, plain over black, plain over white
    for (int frame = 0; frame < 12; ++frame) {
        light.Step(float(frame) / 30.0f);
        const std::vector<DX_V::PCT> v = Vertices(*light.batches[0]);
        for (std::uint64_t i = 0; i < light.cursor->count; ++i) {
            const DX_V::PCT& q = v[4 * i];
            // The first vertex lies half an edge left of the centre, so adding 4 and dividing by 8
            // recovers the column; columns up to 4 are counted as over black.
            const int col = int((q.x + 4.0f) / 8.0f);
            const std::uint32_t alpha = q.colour >> 24;
            // Highlighted glyphs are told apart by their red (the swapped 0x0000FF); plain glyphs
            // are white.
            if ((q.colour & 0xFFFFFF) == 0xFF0000) {
                EXPECT_EQ(alpha, 255u) << "highlighted glyphs keep their brightness";
                ++counts[0];
            } else if (col <= 4) {
                EXPECT_EQ(alpha, 0u) << col;
                ++counts[1];
            } else {
                EXPECT_GE(alpha, 254u) << col;
                ++counts[2];
            }
        }
    }
    // All three kinds must appear within the 12 frames, so no branch passes vacuously.
    EXPECT_GT(counts[0], 0);
    EXPECT_GT(counts[1], 0);
    EXPECT_GT(counts[2], 0);
}

TEST_F(MatrixCode, LayerOrderPutsTheGlyphsUnderOrOverTheObjectsOrNowhere)
{
    struct Case {
        int layerOrder;
        bool glyphs;
    };
    // Orders 0 and 1 draw the glyphs; order 2 draws none.
    for (const Case& c : {Case{0, true}, Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.layerOrder);
        DS_MatrixCodeLight light;
        light.layerOrder.value = c.layerOrder;
        light.backgroundMode.value = 1;  // a transparent clear instead of the picture
        light.cellSize.value = 8;
        light.density.value = 100;
        light.headMode.value = 1;
        light.colour.value = 0x0000FF00;
        light.highlightColour.value = 0x0000FF00;
        // A solid white 8 x 8 glyph makes every glyph a full square of its green colour.
        InstallGlyphs(light, SolidTexture(8, 8, 0xFFFFFFFF), 8, 8);
        crt::srand(99);
        Prepare(light);
        Canvas(light, 64, 48);
        // Fully bright glyphs wherever they fall: the map of the default picture is not shown.
        light.backgroundMode.value = 2;
        d3d9gl::Image frame;
        for (int i = 0; i < 10; ++i) {
            // Ten steps let the columns fall into view, and only the last frame is examined.
            light.UpdateCamera(float(i) / 30.0f);
            // Each frame starts from opaque black, so any pixel that is not black came from this
            // frame's drawing.
            device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
            frame = Frame(light, {});
        }
        int green = 0, other = 0;
        for (UINT y = 0; y < 48; ++y)
            for (UINT x = 0; x < 64; ++x) {
                const D3DCOLOR p = frame.At(x, y) & 0xFFFFFF;
                if (p == 0x00FF00) ++green;
                else if (p != 0) ++other;
            }
        EXPECT_EQ(green > 0, c.glyphs) << green;
        // Any pixel that is neither green nor black would mean the picture or another layer
        // reached the frame.
        EXPECT_EQ(other, 0) << "only glyphs over the frame's own clear";
    }
}

TEST_F(MatrixCode, AnObjectPushingAViewportGoesThroughTheBaseStacks)
{
    DS_MatrixCodeLight light;
    Prepare(light);
    // Kept so the test can check that the fit mode is restored after the frame.
    const int fit = light.fitMode;
    std::vector<std::size_t> depths;
    std::vector<DS_SafePtr<DS_ABObj>> objects{DS_SafePtr<DS_ABObj>(new compositortest::FakeObject(
        "pusher", {},
        [&](DS_ABRender& renderer) {
            // A viewport pushed through the compositor must land on the light's own stack, move
            // drawing to its own target and set corner 3's x to 32.
            Compositor(renderer).PushViewport(32, 16, 3);
            depths.push_back(light.viewportStack.size());
            EXPECT_TRUE(light.ownTarget);
            EXPECT_EQ(light.viewport.corners[3].x, 32.0f);
            Compositor(renderer).PopViewport();
            depths.push_back(light.viewportStack.size());
            return compositortest::DrawRecord{};
        },
        &log))};
    RunFrame(light, objects);
    // One level deep while pushed, none after the pop.
    EXPECT_EQ(depths, (std::vector<std::size_t>{1, 0}));
    // After the frame nothing pushed remains: the own target is off, the mode stack is empty and
    // the fit mode is unchanged.
    EXPECT_FALSE(light.ownTarget);
    EXPECT_TRUE(light.modeStack.empty());
    EXPECT_EQ(light.fitMode, fit);
}

}  // namespace
