// The stored levels of the sprite descriptions, written by hand: every version reads what it
// carries and keeps the defaults of what it does not, every cut fails, and the current
// versions save back to the same bytes.
#include <gtest/gtest.h>

#include "framework/archive/archive.h"
#include "player/player_readers.h"
#include "sprite_bytes.h"
#include "sprites/flow_constructor.h"
#include "sprites/sprite_readers.h"
#include "sprites/fx_controls.h"
#include "sprites/sprite_array_obj.h"

namespace {

using namespace spritefix;

// Registers the player and sprite readers once for the whole suite; the tests that read objects by
// class name rely on this.
class StoredSprites : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterPlayerReaders();
        RegisterSpriteReaders();
    }
};

TEST_F(StoredSprites, EverySpriteLevelVersionReadsWhatItCarries)
{
    struct Case {
        std::uint32_t version;
        std::uint32_t viewSpeed;
        std::int32_t textureMode;
        std::int32_t verticalFlip;
        std::int32_t hold;
        std::uint32_t speed;
        const char16_t* image;
    };
    // Versions 1 and 2 keep view speed 60 in the sprite level, while later ones take 40 from the
    // view level. Version 1 stores legacy image records instead of a link. Texture mode appears
    // from version 4, the flip from 5, held vertices from 6 and speed 150 from 7; older versions
    // keep the default speed of 100.
    const Case cases[] = {
        {1, 60, 0, 0, 0, 100, u""},
        {2, 60, 0, 0, 0, 100, u"a.png"},
        {3, 40, 0, 0, 0, 100, u"a.png"},
        {5, 40, 2, 1, 0, 100, u"a.png"},
        {7, 40, 2, 1, 1, 150, u"a.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const Bytes bytes = SpriteLevel(c.version);
        ArchiveReader reader(bytes.data(), bytes.size());
        DS_BaseSpriteProp sprite;
        // ReadClassHeader consumes the class name and version and returns the version. Read then
        // reads the body laid out for that version.
        const std::uint32_t version = reader.Archive().ReadClassHeader();
        sprite.Read(reader.Archive(), version);
        // No bytes left shows that each version read exactly the fields it carries.
        EXPECT_EQ(reader.Buffer().BytesLeft(), 0u);
        EXPECT_EQ(sprite.viewSpeed.value, c.viewSpeed);
        EXPECT_EQ(sprite.count.value, 3u);
        EXPECT_EQ(sprite.size.value, 40u);
        EXPECT_EQ(sprite.translucency.result, 204);  // 255 - 2.55 x 20
        EXPECT_EQ(sprite.blend.value, 1);
        EXPECT_EQ(sprite.colour.value, 0x0000FFu);
        EXPECT_EQ(sprite.sizeMax, 1.5f);
        EXPECT_EQ(sprite.image.path, c.image);
        EXPECT_EQ(sprite.frameCount, 4u);
        EXPECT_TRUE(sprite.strip);
        EXPECT_EQ(sprite.textureMode, c.textureMode);
        EXPECT_EQ(sprite.verticalFlip.value, c.verticalFlip);
        EXPECT_EQ(sprite.holdVertices.value, c.hold);
        EXPECT_EQ(sprite.speed.value, c.speed);
        // The speed result is the stored percentage times 0.01: 150 gives 1.5.
        EXPECT_FLOAT_EQ(sprite.speed.result, float(c.speed) * 0.01f);
        EXPECT_EQ(sprite.viewRight, 0.75f);
        // Only version 1 carries the two frame ids, 10 and 20, which land in legacyFrameIds.
        EXPECT_EQ(sprite.legacyFrameIds.size(), c.version == 1 ? 2u : 0u);
        // Every shorter prefix of the bytes must fail to read, not read partway.
        ExpectEveryCutFails(bytes, [](DS_IOF_Archive& ar) {
            DS_BaseSpriteProp cut;
            cut.Read(ar, ar.ReadClassHeader());
        });
    }
}

TEST_F(StoredSprites, LegacyFrameIdsAreCountedAgainstTheBytesLeft)
{
    Bytes bytes = SpriteLevel(1);
    // The frame-id count (2) is the fourth word from the end: claim a billion instead.
    const std::size_t at = bytes.size() - 12;
    const Bytes huge = Le32(1u << 30);
    std::copy(huge.begin(), huge.end(), bytes.begin() + std::ptrdiff_t(at));
    ArchiveReader reader(bytes.data(), bytes.size());
    DS_BaseSpriteProp sprite;
    // 2^30 ids of four bytes each are far more than the bytes left, and the read is expected to
    // throw DS_Error.
    EXPECT_THROW(sprite.Read(reader.Archive(), reader.Archive().ReadClassHeader()), DS_Error);
}

TEST_F(StoredSprites, FlowVersionsReadByClassName)
{
    struct Case {
        std::uint32_t version;
        std::int32_t orientation;
        std::int32_t bottomMode;
        std::uint32_t topFadeOut;
    };
    // Version 1 has no orientation word and keeps 0. Version 2 reads the stored word 3 as true
    // (1), and version 3 keeps 3. Only version 4 has the four edge records, in the order top,
    // bottom, left, right, which gives top fade-out 100 and bottom mode 1.
    for (const Case& c : {Case{1, 0, 0, 0}, Case{2, 1, 0, 0}, Case{3, 3, 0, 0}, Case{4, 3, 1, 100}}) {
        SCOPED_TRACE(c.version);
        const Bytes bytes = Cat({WStr("DS_FlowConstructor"), Le32(c.version), FlowBody(c.version)});
        ArchiveReader reader(bytes.data(), bytes.size());
        // ReadObjectByName reads the class name and version and builds the registered type for
        // that name.
        auto item = reader.Archive().ReadObjectByName<DS_IOF_Item>();
        EXPECT_EQ(reader.Buffer().BytesLeft(), 0u);
        auto* flow = dynamic_cast<DS_FlowConstructor*>(item.get());
        ASSERT_NE(flow, nullptr);
        EXPECT_EQ(flow->direction.value, 90u);
        EXPECT_EQ(flow->flowSpeed, 100.0f);
        EXPECT_EQ(flow->orientation.value, c.orientation);
        EXPECT_EQ(flow->bottom.mode.value, c.bottomMode);
        EXPECT_EQ(flow->top.fadeOutTime.value, c.topFadeOut);
        // The bottom rule knows its edge in every version, including those that carry no edge
        // records.
        EXPECT_EQ(flow->bottom.edge, DS_BoundControl::kBottom);
        // Read without announcing; a clone works the derived values out again.
        const auto clone = flow->Clone();
        auto& copy = static_cast<DS_FlowConstructor&>(*clone);
        // From wander 2 and rate 4, the clone's derived results are 6 and 1. Direction 90 at speed
        // 100 gives the flow vector y = -100.
        EXPECT_FLOAT_EQ(copy.wander.result, 6.0f);
        EXPECT_FLOAT_EQ(copy.wanderRate.result, 1.0f);
        EXPECT_NEAR(copy.flowVector.y, -100.0f, 1e-3f);
        EXPECT_EQ(copy.bottom.mode.value, c.bottomMode);
        ExpectEveryCutFails(bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
    }
}

TEST_F(StoredSprites, FlowAndRainSaveWhatTheyRead)
{
    const Bytes flow = Cat({WStr("DS_FlowConstructor"), Le32(4), FlowBody(4)});
    // The rain's stored form is its own name and version 1 followed by the whole flow object, name
    // included.
    const Bytes rain = Cat({WStr("DS_RainConstructor"), Le32(1), flow});
    for (const Bytes* bytes : {&flow, &rain}) {
        ArchiveReader reader(bytes->data(), bytes->size());
        auto item = reader.Archive().ReadObjectByName<DS_IOF_Item>();
        // Saving after reading gives the very bytes that were read, for both classes.
        EXPECT_EQ(Saved(*item), *bytes);
    }
    ArchiveReader reader(rain.data(), rain.size());
    auto item = reader.Archive().ReadObjectByName<DS_IOF_Item>();
    EXPECT_NE(dynamic_cast<DS_RainConstructor*>(item.get()), nullptr);
    ExpectEveryCutFails(rain, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
}

// The smallest stationary FX control.
class TestStatFX : public DS_StatBaseFXCtrl {
public:
    // Clone copies the whole test object. SetShaderParams reports success without touching the
    // render or the array.
    std::unique_ptr<DS_ParticleSystemCtrl> Clone() const override { return std::make_unique<TestStatFX>(*this); }
    bool SetShaderParams(DS_ABRender&, ParticleGeomArray&) override { return true; }
};

TEST_F(StoredSprites, StatFXVersionsOneAndTwo)
{
    // Below the stationary level come the base FX level, the FX particle-system level with its
    // effect link, fx.dll id 202, and a version-7 sprite level.
    const Bytes below = Cat({WStr("DS_BaseFXCtrl"), Le32(1), WStr("DS_FXParticleSystemCtrl"), Le32(1),
                             Link("fx.dll", 202), SpriteLevel(7)});
    const Bytes v1 = Cat({F32(10), F32(20), F32(0), below});
    // Version 2 adds two words after the centre; the first is read as the height, 64. Version 1
    // leaves the height at 0.
    const Bytes v2 = Cat({F32(10), F32(20), F32(0), Le32(64), Le32(32), below});
    struct Case { std::uint32_t version; const Bytes* body; std::uint32_t height; };
    for (const Case& c : {Case{1, &v1, 0}, Case{2, &v2, 64}}) {
        SCOPED_TRACE(c.version);
        ArchiveReader reader(c.body->data(), c.body->size());
        TestStatFX fx;
        // The body has no class header, so the version is passed in directly.
        fx.Read(reader.Archive(), c.version);
        EXPECT_EQ(reader.Buffer().BytesLeft(), 0u);
        EXPECT_EQ(fx.centre.value.y, 20.0f);
        EXPECT_EQ(fx.height.value, c.height);
        EXPECT_EQ(fx.effectLink.id, 202);
        EXPECT_EQ(fx.count.value, 3u);
        ExpectEveryCutFails(*c.body, [v = c.version](DS_IOF_Archive& ar) {
            TestStatFX cut;
            cut.Read(ar, v);
        });
    }
    ArchiveReader reader(v2.data(), v2.size());
    TestStatFX fx;
    fx.Read(reader.Archive(), 2);
    // The save writes the class name and version 2 ahead of the same body it read.
    EXPECT_EQ(Saved(fx), Cat({WStr("DS_StatBaseFXCtrl"), Le32(2), v2}));
}

TEST_F(StoredSprites, GlowLevelAnnouncesItsStrength)
{
    const Bytes bytes = Cat({WStr("DS_GlowEffectCtrl"), Le32(1), Le32(0x00FF8000), Le32(50),
                             WStr("DS_FXParticleSystemCtrl"), Le32(1), Link("fx.dll", 202), SpriteLevel(7)});
    // The local subclass supplies Clone so that the glow control can be made on the stack.
    class TestGlow : public DS_GlowEffectCtrl {
    public:
        std::unique_ptr<DS_ParticleSystemCtrl> Clone() const override { return std::make_unique<TestGlow>(*this); }
    };
    ArchiveReader reader(bytes.data(), bytes.size());
    TestGlow glow;
    // Before reading, the strength result is 1. The stored 50 gives 0.5, so the result is the
    // value over 100.
    EXPECT_FLOAT_EQ(glow.glowStrength.result, 1.0f);
    glow.ReadGlowLevel(reader.Archive());
    EXPECT_EQ(reader.Buffer().BytesLeft(), 0u);
    EXPECT_FLOAT_EQ(glow.glowStrength.result, 0.5f);
    EXPECT_EQ(glow.glowColour.value, 0x00FF8000u);
    EXPECT_EQ(Saved(glow), bytes);
    ExpectEveryCutFails(bytes, [](DS_IOF_Archive& ar) {
        TestGlow cut;
        cut.ReadGlowLevel(ar);
    });
}

}  // namespace

namespace {

TEST_F(StoredSprites, OldPicturesBecomeImageLinksWhenTheObjectIsBuilt)
{
    CanvasDocument canvas;
    // A version-1 sprite level whose one legacy picture is a module resource, with frame ids.
    Bytes level = Cat({WStr("DS_BaseSpriteProp"), Le32(1), ViewLevel(40), Le32(2), Le32(60), Le32(40), Le32(0),
                       Le32(0), Le32(0xFFFFFF), F32(0), F32(0), F32(1), F32(1), F32(1)});
    // One legacy record with resource 1101 in vantorix.dll, an empty second picture, and then one
    // frame id, 250.
    level = Cat({level, Le32(1), Le32(1101), WStr("vantorix.dll"), Le32(0), WStr(""),  // the records
                 Le32(0), WStr(""), Le32(0), WStr(""),  // no second picture
                 Le32(1), F32(0), Le32(1), F32(0), {0}, Le32(1), Le32(250)});
    // A version-1 flow body with direction, wander, rate and speed all 0, followed by that level.
    const Bytes bytes = Cat({WStr("DS_FlowConstructor"), Le32(1), Le32(0), Le32(0), Le32(0), F32(0), level});
    ArchiveReader reader(bytes.data(), bytes.size());
    auto item = reader.Archive().ReadObjectByName<DS_IOF_Item>();
    EXPECT_EQ(reader.Buffer().BytesLeft(), 0u);
    auto& flow = dynamic_cast<DS_FlowConstructor&>(*item);
    ASSERT_EQ(flow.legacyImageRecords.size(), 1u);
    EXPECT_EQ(flow.legacyFrameIds, std::vector<std::uint32_t>{250});
    std::unique_ptr<DS_ABObj> object = flow.CreateRenderObject();
    ASSERT_NE(object, nullptr);
    // The description held by the built object shows the legacy record turned into an image link,
    // and both legacy lists emptied.
    auto& clone = static_cast<DS_FlowConstructor&>(*object->Description());
    EXPECT_EQ(clone.image.path, u"vantorix.dll");
    EXPECT_EQ(clone.image.ResourceId(), 1101);
    EXPECT_TRUE(clone.legacyImageRecords.empty());
    EXPECT_TRUE(clone.legacyFrameIds.empty());
    // Two sprites, each covering its own box.
    CoveredRectList rects;
    // The level's count of 2 gives two covered rectangles, each the box of its sprite: x from the
    // centre minus the half-width, and height twice the half-height.
    EXPECT_TRUE(object->AddCoveredRect(rects));
    ASSERT_EQ(rects.size(), 2u);
    const SpriteParticle& s = static_cast<DS_SpriteArrayObj&>(*object).array.sprites[0];
    EXPECT_FLOAT_EQ(rects[0].x, s.position.x - s.halfWidth);
    EXPECT_FLOAT_EQ(rects[0].height, 2.0f * s.halfHeight);
}

}  // namespace
