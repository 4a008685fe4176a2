// The animated font and the plant: their records read by class name and cut at every byte,
// the glyph map's first entry winning, glyph quads at their sources scaled about the anchor,
// glyph frames cycling, and the plant's uploads to its effect.
#include <gtest/gtest.h>

#include "framework/archive/registration.h"
#include "player/player_readers.h"
#include "sprites/generator_readers.h"
#include "sprites/generators/animated_font.h"
#include "sprites/generators/brush_fixture.h"
#include "sprites/generators/plant.h"

namespace {

using namespace brushfix;
using fxtest::RecordingEffect;

Bytes Char16(char16_t c) { return Bytes{std::uint8_t(c & 0xFF), std::uint8_t(c >> 8)}; }

// "DS_AnimatedFont" 1 of "Hi": speed 100, scale 50, layout 1, 2, 3, -4, the map entries
// given, glyph pictures 1150 and 1151, anchor (100, 100), textured level 3 with sources
// (1, 2, 3) and (4, 5, 6).
Bytes FontRecord(const Bytes& entries, std::int32_t entryCount)
{
    // Fields go in the order the reader takes them. The entry count is written apart from the
    // entries, so a test can store a count the entries don't match. -4 goes in as its 32-bit two's
    // complement pattern, which layoutD must read back as -4. Le32(2) is the glyph picture count
    // ahead of the two links.
    return Cat({WStr("DS_AnimatedFont"), Le32(1), WStr("Hi"), Le32(100), Le32(50), Le32(1), Le32(2), Le32(3),
                Le32(std::uint32_t(-4)), Le32(std::uint32_t(entryCount)), entries, Le32(2), Link("vantorix.dll", 1150),
                Link("vantorix.dll", 1151), WStr("DS_StaticGenerator"), Le32(1), F32(100), F32(100), F32(0),
                TexLevel(3)});
}

template <class T>
std::unique_ptr<T> ReadAs(const Bytes& bytes)
{
    ArchiveReader reader(bytes.data(), bytes.size());
    std::unique_ptr<DS_IOF_Item> item = reader.Archive().ReadObjectByName<DS_IOF_Item>();
    if (!dynamic_cast<T*>(item.get())) return nullptr;
    return std::unique_ptr<T>(static_cast<T*>(item.release()));
}

class FontPlantStoredForms : public ::testing::Test {
protected:
    // Runs once before the suite's first test. The class names stored in the records are looked up
    // among the readers these two calls register.
    static void SetUpTestSuite()
    {
        RegisterPlayerReaders();
        RegisterGeneratorReaders();
    }
};

TEST_F(FontPlantStoredForms, TheFontCarriesItsTextLayoutMapAndGlyphs)
{
    const Bytes entries = Cat({Char16(u'H'), Link("h.png", 1), Char16(u'i'), Link("i.png", 2)});
    const Bytes bytes = FontRecord(entries, 2);
    auto font = ReadAs<DS_AnimatedFont>(bytes);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->text.value, u"Hi");
    // Stored sliders read as scaled factors: the speed's 100 gives 1.0 and the scale's 50 gives
    // 0.5.
    EXPECT_FLOAT_EQ(font->glyphSpeed.result, 1.0f);
    EXPECT_FLOAT_EQ(font->textScale.result, 0.5f);
    EXPECT_EQ(font->layoutC.value, 3u);
    EXPECT_EQ(font->layoutD.value, -4);
    ASSERT_EQ(font->glyphMap.size(), 2u);
    EXPECT_EQ(font->glyphMap[u'i'].path, u"i.png");
    ASSERT_EQ(font->glyphImages.size(), 2u);
    EXPECT_EQ(font->glyphImages[1].id, 1151);
    // Position and the two sources come from the static generator block and its textured level at
    // the end of the record.
    EXPECT_EQ(font->position.value, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    EXPECT_EQ(font->sources.size(), 2u);
    // Saving the read font must give back the very bytes it was read from, so no field is dropped
    // or reordered.
    EXPECT_EQ(Saved(*font), bytes);
    // Every shorter prefix of the record must fail to read, so no field at the tail is treated as
    // optional.
    ExpectEveryCutFails(bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
}

TEST_F(FontPlantStoredForms, TheFirstMapEntryOfACharacterWinsAndAHugeCountFails)
{
    // Both entries name 'H'. The second points at other.png with id 3, so a later entry
    // overwriting the first would show.
    const Bytes entries = Cat({Char16(u'H'), Link("h.png", 1), Char16(u'H'), Link("other.png", 3)});
    auto font = ReadAs<DS_AnimatedFont>(FontRecord(entries, 2));
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->glyphMap.size(), 1u);
    EXPECT_EQ(font->glyphMap[u'H'].path, u"h.png");
    EXPECT_EQ(font->glyphMap[u'H'].id, 1);
    // The same two entries under a count of 0x7FFFFFFF: the stored count far exceeds what follows,
    // and the read must end in DS_Error.
    EXPECT_THROW(ReadAs<DS_AnimatedFont>(FontRecord(entries, 0x7FFFFFFF)), DS_Error);
}

TEST_F(FontPlantStoredForms, ThePlantCarriesItsFourValuesOverTheSinglePicture)
{
    Bytes bytes = Cat({WStr("DS_Plant"), Le32(1), Le32(100), Le32(10), Le32(500), Le32(250), WStr("DS_SingleRectGN"),
                       Le32(2)});
    // Twelve floats fill four corners of three coordinates, corner k getting (3k, 3k+1, 3k+2), so
    // corner 3 is (9, 10, 11).
    for (int i = 0; i < 12; ++i) bytes = Cat({bytes, F32(float(i))});
    bytes = Cat({bytes, WStr("DS_StaticGenerator"), Le32(1), F32(5), F32(6), F32(7), TexLevel(3)});
    auto plant = ReadAs<DS_Plant>(bytes);
    ASSERT_NE(plant, nullptr);
    // The four stored values read as factors: 100 gives 2.0, 10 gives 1.0, 500 gives 1.0 and 250
    // gives 0.5.
    EXPECT_FLOAT_EQ(plant->plantSpeed.result, 2.0f);
    EXPECT_FLOAT_EQ(plant->frequency.result, 1.0f);
    EXPECT_FLOAT_EQ(plant->wMagnitude.result, 1.0f);
    EXPECT_FLOAT_EQ(plant->bMagnitude.result, 0.5f);
    EXPECT_EQ(plant->quad.corners[3].value, D3DXVECTOR3(9.0f, 10.0f, 11.0f));
    EXPECT_EQ(Saved(*plant), bytes);
    ExpectEveryCutFails(bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
}

class FontQuads : public GeneratorDeviceTest {
protected:
    // A glyph picture of w x h pixels with the given frame times.
    DS_ImageFileLink Glyph(const char16_t* path, UINT w, UINT h, std::size_t frames = 1, std::vector<float> times = {})
    {
        DS_ImageFileLink link = FramesLink(path, frames, std::move(times));
        // Sets the pixel size on the table entry the link's key selects. The font spans each
        // glyph's quad by this size, so 32 x 48 from source (10, 20) gives corners (10, 20) and
        // (42, 68).
        LinkTextureSet& set = document->Tables().linkTextures[link.Key()];
        set.width = w;
        set.height = h;
        return link;
    }
    static D3DXVECTOR3 Through(const D3DXMATRIX& m, float x, float y)
    {
        D3DXVECTOR3 out;
        const D3DXVECTOR3 in(x, y, 0.0f);
        D3DXVec3TransformCoord(&out, &in, &m);
        return out;
    }
};

TEST_F(FontQuads, AGlyphSpansItsPictureFromItsSourceAndScalesAboutTheAnchor)
{
    struct Case {
        std::uint32_t scale;
        float x0, y0, x1, y1;
    };
    // Anchor (100, 100): at half size (10, 20) goes to (55, 60) and (42, 68) to (71, 84).
    const Case cases[] = {{100, 10, 20, 42, 68}, {50, 55, 60, 71, 84}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        DS_AnimatedFont font;
        font.position.Set(D3DXVECTOR3(100.0f, 100.0f, 0.0f), nullptr);
        font.textScale.Set(c.scale, nullptr);
        font.glyphImages = {Glyph(u"g.png", 32, 48)};
        font.sources.emplace_back(D3DXVECTOR3(10.0f, 20.0f, 0.0f));
        auto object = Build(font);
        const auto v = Vertices(*object, 0);
        ASSERT_EQ(v.size(), 4u);
        // Vertex order is bottom-left, top-left, bottom-right, top-right: x runs from the source
        // 10 to 10 + 32 and y from 20 to 20 + 48, with v at 1 along the bottom. The vertices are
        // opaque white and the same for both scales.
        const float expected[4][4] = {{10, 68, 0, 1}, {10, 20, 0, 0}, {42, 68, 1, 1}, {42, 20, 1, 0}};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(v[k].x, expected[k][0]);
            EXPECT_EQ(v[k].y, expected[k][1]);
            EXPECT_EQ(v[k].u, expected[k][2]);
            EXPECT_EQ(v[k].v, expected[k][3]);
            EXPECT_EQ(v[k].colour, 0xFFFFFFFFu);
        }
        // The scale lives in the batch's world matrix and not in the vertices. At half size x' =
        // 100 + (x - 100) x 0.5, so 42 maps to 71 and 68 to 84.
        const D3DXMATRIX& world = object->Batch(0).world;
        const D3DXVECTOR3 low = Through(world, 10.0f, 20.0f), high = Through(world, 42.0f, 68.0f);
        EXPECT_NEAR(low.x, c.x0, 1e-4f);
        EXPECT_NEAR(low.y, c.y0, 1e-4f);
        EXPECT_NEAR(high.x, c.x1, 1e-4f);
        EXPECT_NEAR(high.y, c.y1, 1e-4f);
        // The outline is read from the generator the object draws with, not from the local font.
        // Its corner 0 follows the scaled low y and corner 3 the scaled high x.
        const auto& built = static_cast<DS_AnimatedFont&>(object->Generator());
        EXPECT_NEAR(built.outlineQuad.corners[3].value.x, c.x1, 1e-4f) << "the outline follows the scale";
        EXPECT_NEAR(built.outlineQuad.corners[0].value.y, c.y0, 1e-4f);
    }
}

TEST_F(FontQuads, ExtraGlyphImagesGetNoQuadAndGlyphFramesCycleOnTheClock)
{
    DS_AnimatedFont font;
    font.textScale.Set(100u, nullptr);
    font.glyphSpeed.Set(100u, nullptr);
    // Three pictures but only two sources below. a.png has two frames of 0.12 s each; the other
    // two have a single frame.
    font.glyphImages = {Glyph(u"a.png", 8, 8, 2, {0.12f, 0.12f}), Glyph(u"b.png", 8, 8), Glyph(u"c.png", 8, 8)};
    font.sources.emplace_back(D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    font.sources.emplace_back(D3DXVECTOR3(10.0f, 0.0f, 0.0f));
    auto object = Build(font);
    auto& built = static_cast<DS_AnimatedFont&>(object->Generator());
    // There is one quad per source: the third picture has no source and gets none, yet every
    // picture still has a glyph set.
    EXPECT_EQ(object->QuadCount(0), 2u) << "three glyphs, two sources";
    EXPECT_EQ(built.glyphSets.size(), 3u);
    // Updates at 0.05 s to 0.30 s: frame 1 is expected from 0.15 s, after the first 0.12 s frame,
    // through 0.25 s, and frame 0 again at 0.30 s.
    const int frames[] = {0, 0, 1, 1, 1, 0};
    object->Update(0.0f);
    for (int i = 0; i < 6; ++i) {
        object->Update(0.05f * float(i + 1));
        EXPECT_EQ(int(built.glyphSets[0].currentFrame), frames[i]) << i;
    }
}

// A glyph effect of a project with its technique under another name: the glyph read from
// the device's first stage, tinted, alpha blended.
const char* const kLettersTechnique =
    "sampler Stage0 : register(s0);\n"
    "float4 Letter(float2 uv : TEXCOORD0, float4 c : COLOR0) : COLOR { return tex2D(Stage0, uv) * c; }\n"
    "technique Letters { pass P0 { AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha;\n"
    "    PixelShader = compile ps_2_0 Letter(); } }\n";

class FontPixels : public GeneratorDeviceTest {
protected:
    // The effect compiled from source, installed for the font's link.
    void InstallSource(const DS_HLSLEffectFile& link, const std::string& source)
    {
        // Compiles the source on the test device and stores the effect under the link's key, where
        // the font finds the effect its effectLink names. A failing ASSERT ends only this helper,
        // not the calling case.
        ComPtr<ID3DXEffect> effect;
        ASSERT_EQ(D3DXCreateEffect(device.Get(), source.data(), UINT(source.size()), nullptr, nullptr, 0, nullptr,
                                   effect.ReleaseAndGetAddressOf(), nullptr),
                  D3D_OK);
        document->Tables().effects[link.Key()] = effect;
    }
};

TEST_F(FontPixels, GlyphsDrawThroughTheEffectsCurrentTechniqueWhateverItsName)
{
    // An opaque red 8 x 8 glyph at (20, 20): red over it, the picture beside it, through the
    // module's glyph effect and through project effects that have no "BlendMask" for glyphs.
    const DS_HLSLEffectFile link(u"project.fx", 7);
    struct Case {
        const char* name;
        std::string source;  // empty: the module's glyph effect
    };
    // The third source adds a technique named BlendMask that paints solid green. The red expected
    // at the glyph shows that glyphs keep to the current technique and do not pick that name.
    const Case cases[] = {
        {"the module's glyph effect", ""},
        {"a project effect whose technique has another name", kLettersTechnique},
        {"a project effect with a \"BlendMask\" of its own that is not current",
         std::string(kLettersTechnique) +
             "float4 Green() : COLOR { return float4(0, 1, 0, 1); }\n"
             "technique BlendMask { pass P0 { PixelShader = compile ps_2_0 Green(); } }\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty source installs the module's glyphs.fx under the same link instead of compiling
        // one.
        if (c.source.empty())
            InstallModuleEffect(link, "glyphs.fx");
        else
            InstallSource(link, c.source);
        DS_ImageFileLink glyph(u"g.png", 1);
        LinkTextureSet& set = document->Tables().linkTextures[glyph.Key()];
        // A single opaque red 8 x 8 frame. With the source at (20, 20) and full scale the glyph
        // covers 20 to 28 on both axes, so (24, 24) lies inside it and (40, 24) outside.
        set.frames = {SolidTexture(8, 8, 0xFFFF0000)};
        set.width = set.height = 8;
        DS_AnimatedFont font;
        font.effectLink = link;
        font.textScale.Set(100u, nullptr);
        font.glyphImages = {glyph};
        font.sources.emplace_back(D3DXVECTOR3(20.0f, 20.0f, 0.0f));
        DS_2D_Light light;
        Prepare(light);
        // Made straight from the font rather than through Build, and held in the DS_SafePtr that
        // Frame takes.
        DS_SafePtr<DS_ABObj> object(font.CreateRenderObject().release());
        object->Update(0.0f);
        const d3d9gl::Image image = Frame(light, {object});
        EXPECT_TRUE(d3d9test::Near(image.At(24, 24), 0xFFFF0000, 3, false)) << d3d9test::Hex(image.At(24, 24));
        EXPECT_TRUE(d3d9test::Near(image.At(40, 24), kPictureColour, 3, false)) << d3d9test::Hex(image.At(40, 24));
    }
}

class PlantUploads : public GeneratorDeviceTest {};

TEST_F(PlantUploads, TimeFrequencyMagnitudesAndColourByTimeLineMode)
{
    const DS_HLSLEffectFile link(u"vantorix.dll", 1140);
    struct Case {
        int mode;
        float alpha;
    };
    const Case cases[] = {{0, 1.0f}, {1, 0.25f}, {2, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ComPtr<RecordingEffect> recorder = InstallRecorder(link);
        DS_Plant plant;
        plant.effectLink = link;
        plant.images = {FramesLink(u"fern.png", 1, {})};
        // Sliders chosen so the uploads come out round: speed 100 is the factor 2 that the time
        // trace uses, and frequency 10 and magnitudes 500 and 250 read as 1, 1 and 0.5.
        plant.plantSpeed.Set(100u, nullptr);
        plant.frequency.Set(10u, nullptr);
        plant.wMagnitude.Set(500u, nullptr);
        plant.bMagnitude.Set(250u, nullptr);
        plant.timing.mode.value = c.mode;
        plant.timing.Current()->level = 0.25f;
        auto object = Build(plant);
        DS_2D_Light light;
        Prepare(light);
        // Naming the fern's first frame lets the recorder report which texture was bound to
        // Texture.
        names[document->Tables().linkTextures[plant.images[0].Key()].frames[0].Get()] = "fern";
        // The 0.2 s clamp comes before the factor 2: 0.4, then 0.1 more.
        const float times[] = {0.0f, 0.5f, 0.55f};
        for (float t : times) object->Update(t);
        object->Draw(light);
        // Raising the level after Draw must not change the recorded colour, so the 0.25 alpha
        // checked for mode 1 is the value uploaded during the draw.
        plant.timing.Current()->level = 1.0f;
        EXPECT_EQ(recorder->technique, "Main");
        EXPECT_EQ(recorder->TextureName("Texture"), "fern");
        // Time is the sum of the clamped steps of the trace above: 0.4 + 0.1.
        EXPECT_NEAR(recorder->floats["Time"].at(0), 0.5f, 1e-5f);
        EXPECT_FLOAT_EQ(recorder->floats["Frequency"].at(0), 1.0f);
        EXPECT_FLOAT_EQ(recorder->floats["WMagnitude"].at(0), 1.0f);
        EXPECT_FLOAT_EQ(recorder->floats["BMagnitude"].at(0), 0.5f);
        EXPECT_EQ(recorder->floats["color"], (std::vector<float>{1.0f, 1.0f, 1.0f, c.alpha}));
        EXPECT_EQ(recorder->passesDrawn, 1);
    }
}

}  // namespace
