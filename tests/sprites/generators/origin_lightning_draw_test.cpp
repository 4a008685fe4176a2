// Smoke, fireworks and lightning on the headless 64 x 48 compositor: the quads they write
// (puffs turned and tinted, glows twice the squares, the bolt's ribbons, caps and end glows
// with their counts and joins, no vertex from a zero length), the layer they ask for, and
// their pixels over the picture and over a sprite below.
#include <cmath>

#include <gtest/gtest.h>

#include "sprites/generators/firework.h"
#include "sprites/generators/generator_draw_fixture.h"
#include "sprites/generators/lightning.h"
#include "sprites/generators/smoke.h"

namespace {

using namespace genfix;

// The vertices of batch i, read back through a lock.
std::vector<DX_V::PCT> Vertices(DS_ParticlesObj& object, std::size_t i)
{
    const std::size_t n = object.QuadCount(i) * 4;
    // No quads, or a failed lock, gives an empty list; otherwise the batch is copied and unlocked,
    // so no lock is left open after the call.
    if (n == 0 || !object.LockBatch(i)) return {};
    const DX_V::PCT* v = object.Batch(i).vertices.Locked<DX_V::PCT>(UINT(n));
    std::vector<DX_V::PCT> out(v, v + n);
    object.UnlockBatch(i);
    return out;
}

// Only the position and texture coordinates are checked; the colour is an integer and cannot be
// non-finite.
bool AllFinite(const std::vector<DX_V::PCT>& vertices)
{
    for (const DX_V::PCT& v : vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) || !std::isfinite(v.u) || !std::isfinite(v.v))
            return false;
    return true;
}

class OriginLightningDraw : public GeneratorDraw {
protected:
    // A straight bolt (detail 0) from (8, 24) to (56, 24), whose end is pulled back to x 40,
    // white, core 4 and glow 8 pixels, drawn with a white picture through the module effect.
    std::unique_ptr<DS_LightningGN> Bolt()
    {
        auto bolt = std::make_unique<DS_LightningGN>();
        bolt->images.push_back(Picture(u"core.png", SolidTexture(8, 8, 0xFFFFFFFF), "core"));
        bolt->effectLink = kEffect;
        bolt->start.Set(D3DXVECTOR3(8.0f, 24.0f, 0.0f), nullptr);
        // With the end pulled back to 0.67 of the way, 8 + 0.67 x 48 = 40.16, so the bolt ends
        // near x 40.
        bolt->end.Set(D3DXVECTOR3(56.0f, 24.0f, 0.0f), nullptr);
        bolt->coreWidth.Set(4u, nullptr);
        bolt->glowWidth.Set(8u, nullptr);
        bolt->branchLength.Set(50u, nullptr);
        bolt->branchAngle.Set(50u, nullptr);
        bolt->jaggedness.Set(50u, nullptr);
        bolt->seed.Set(3u, nullptr);
        return bolt;
    }

    // Fireworks of 8-pixel squares, glow value 25, white picture, the module effect.
    std::unique_ptr<DS_FireworkSimple> Fireworks()
    {
        auto f = std::make_unique<DS_FireworkSimple>();
        f->images.push_back(Picture(u"spark.png", SolidTexture(8, 8, 0xFFFFFFFF), "spark"));
        f->effectLink = kEffect;
        f->shellSize.Set(8u, nullptr);
        f->glowFactor.Set(25u, nullptr);
        f->nextShellTime = 1e9f;
        return f;
    }
};

TEST_F(OriginLightningDraw, EachPuffIsOneTurnedQuadInTheFirstColourByItsAlpha)
{
    DS_Smoke description;
    description.originSize.Set(40u, nullptr);
    description.firstColour.colour.Set(0x0000FFu, nullptr);
    auto object = genfix::Build(description);
    auto& smoke = static_cast<DS_Smoke&>(object->Generator());
    OriginParticle puff;
    puff.position = D3DXVECTOR3(10.0f, 20.0f, 0.0f);
    puff.axisU = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    puff.axisV = D3DXVECTOR3(-1.0f, 0.0f, 0.0f);
    puff.size = 0.5f;
    puff.alpha = 0.5f;
    smoke.originParticles.push_back(puff);
    smoke.BuildQuads(*object);
    const std::vector<DX_V::PCT> v = Vertices(*object, 0);
    ASSERT_EQ(v.size(), 4u);
    // Side 40 x 0.5 about (10, 20), U pointing down the screen and V to the left.
    const float x[4] = {0.0f, 20.0f, 0.0f, 20.0f}, y[4] = {10.0f, 10.0f, 30.0f, 30.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(v[i].x, x[i]) << i;
        EXPECT_FLOAT_EQ(v[i].y, y[i]) << i;
        // Stored colour 0x0000FF comes out as red, and alpha 0.5 gives 0x80 in the top byte.
        EXPECT_EQ(v[i].colour, 0x80FF0000u) << "red at half alpha";
    }
}

TEST_F(OriginLightningDraw, FireworkGlowsAreTwiceTheSquaresAndShellsFadeWithTheLevel)
{
    InstallRecorder(kEffect);
    auto description = Fireworks();
    auto object = genfix::Build(*description);
    auto& f = static_cast<DS_FireworkSimple&>(object->Generator());
    EXPECT_EQ(object->LayerCount(), 1) << "the final technique reads the picture below";
    f.timing.SetTimeLine(std::make_unique<ZQI_Timing>());
    // Level 0.5 dims the shell drawn at the source (20, 20); the spark's own alpha 0.5 gives the
    // same 128.
    f.timing.Current()->level = 0.5f;
    f.sources.emplace_back(D3DXVECTOR3(20.0f, 20.0f, 0.0f));
    GeneratorParticle spark(D3DXVECTOR3(40.0f, 20.0f, 0.0f));
    spark.channels[GeneratorParticle::kSize] = 1.5f;
    spark.channels[GeneratorParticle::kAlpha] = 0.5f;
    f.particles.push_back(spark);
    f.BuildQuads(*object);
    const std::vector<DX_V::PCT> squares = Vertices(*object, 0), glows = Vertices(*object, 1);
    ASSERT_EQ(squares.size(), 8u);
    ASSERT_EQ(glows.size(), 8u);
    // The shell is 8 pixels, the shell size; the spark is 12, from 8 x 1.5 on its size channel.
    // Their glows are 16 and 24.
    const float sides[2] = {8.0f, 12.0f};
    for (int q = 0; q < 2; ++q) {
        SCOPED_TRACE(q);
        EXPECT_FLOAT_EQ(squares[4 * q + 2].x - squares[4 * q].x, sides[q]);
        EXPECT_FLOAT_EQ(glows[4 * q + 2].x - glows[4 * q].x, 2.0f * sides[q]);
        EXPECT_EQ(squares[4 * q].colour >> 24, 128u) << "shell 1 x level 0.5, spark its own 0.5";
    }
}

TEST_F(OriginLightningDraw, TheBoltFillsCoreCapsGlowsAndEndGlowsJoinedAtTheirCorners)
{
    auto description = Bolt();
    description->detail.Set(3u, nullptr);
    description->branches1.Set(1u, nullptr);
    description->branches2.Set(1u, nullptr);
    description->branches3.Set(1u, nullptr);
    auto object = genfix::Build(*description);
    auto& bolt = static_cast<DS_LightningGN&>(object->Generator());
    // The first update builds the bolt and fills all three batches: core with caps, glow, and end
    // glows.
    object->Update(0.0f);
    // 16, 8, 4 and 2 nodes: 26 segments and 4 branches of two ends; the third-level branch has
    // no passes left, and still both caps.
    EXPECT_EQ(object->QuadCount(0), 26u + 8u);
    EXPECT_EQ(object->QuadCount(1), 26u);
    EXPECT_EQ(object->QuadCount(2), 8u);
    const std::vector<DX_V::PCT> core = Vertices(*object, 0), glow = Vertices(*object, 1);
    ASSERT_TRUE(AllFinite(core));
    ASSERT_TRUE(AllFinite(Vertices(*object, 2)));
    // The main bolt's start cap meets its first segment at the first node with the same u and
    // the same v at each corner; u grows away from the node both ways.
    const DX_V::PCT* cap = &core[0];
    const DX_V::PCT* first = &core[4];
    // Cap corner 0 meets segment corner 1 and cap corner 1 meets segment corner 0, because the cap
    // faces the other way from the node.
    for (int corner = 0; corner < 2; ++corner) {
        SCOPED_TRACE(corner);
        const DX_V::PCT& c = cap[corner];
        const DX_V::PCT& s = first[1 - corner];
        EXPECT_NEAR(c.x, s.x, 1e-4f);
        EXPECT_NEAR(c.y, s.y, 1e-4f);
        EXPECT_EQ(c.u, s.u);
        EXPECT_EQ(c.v, s.v);
    }
    EXPECT_EQ(first[0].u, 0.0f);
    EXPECT_GT(first[2].u, 0.0f);
    EXPECT_GT(cap[2].u, 0.0f);
    EXPECT_EQ(cap[2].colour >> 24, 0u) << "the cap fades outward";
    // Consecutive segments share their corners, core and glow alike.
    for (const std::vector<DX_V::PCT>* ribbon : {&core, &glow}) {
        // Only the core batch has the cap before its segments; glow segments start at 0. The far
        // corners 2 and 3 of one segment are the near corners 0 and 1 of the next.
        const std::size_t at = ribbon == &core ? 4 : 0;
        const DX_V::PCT* a = &(*ribbon)[at];
        const DX_V::PCT* b = &(*ribbon)[at + 4];
        EXPECT_EQ(a[2].x, b[0].x);
        EXPECT_EQ(a[2].y, b[0].y);
        EXPECT_EQ(a[3].x, b[1].x);
        EXPECT_EQ(a[3].y, b[1].y);
        EXPECT_EQ(a[2].u, b[0].u);
    }
    EXPECT_EQ(DS_LightningGN::CountEnds(bolt.bolt), 8u);
}

TEST_F(OriginLightningDraw, ZeroLengthsAndNoCoreWidthMakeNoQuadAndNoBadVertex)
{
    struct Case {
        const char* what;
        bool samePoints;
        std::uint32_t coreWidth;
        std::uint32_t core, glow;
    };
    // Detail 2 without branches: 8 nodes, 7 segments, 2 ends.
    const Case cases[] = {{"start = end", true, 4, 0, 0}, {"core width 0", false, 0, 0, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto description = Bolt();
        description->detail.Set(2u, nullptr);
        if (c.samePoints) description->end.Set(description->start.value, nullptr);
        description->coreWidth.Set(c.coreWidth, nullptr);
        auto object = genfix::Build(*description);
        object->Update(0.0f);
        EXPECT_EQ(object->QuadCount(0), c.core);
        EXPECT_EQ(object->QuadCount(1), c.glow);
        EXPECT_EQ(object->QuadCount(2), 2u) << "the end glows stand";
        for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(AllFinite(Vertices(*object, i))) << i;
        // Glow u is stepped by the core width, so a width of 0 keeps every u at 0.
        for (const DX_V::PCT& v : Vertices(*object, 1)) EXPECT_EQ(v.u, 0.0f) << "u step 0 without a core width";
    }
}

TEST_F(OriginLightningDraw, ManyLongBranchesWriteNoQuadPastTheBatchBound)
{
    auto description = Bolt();
    // Detail 12 with 16 first-level records keeps detail 12, giving more segments than one batch
    // can hold.
    description->detail.Set(12u, nullptr);
    description->branches1.Set(16u, nullptr);
    auto object = genfix::Build(*description);
    object->Update(0.0f);
    auto& bolt = static_cast<DS_LightningGN&>(object->Generator());
    ASSERT_GT(DS_LightningGN::CountSegments(bolt.bolt), DS_ParticlesObj::kMaxQuadsPerBatch);
    // The core and glow batches stop at the bound, while the end glows still count every end.
    EXPECT_EQ(object->QuadCount(0), DS_ParticlesObj::kMaxQuadsPerBatch);
    EXPECT_EQ(object->QuadCount(1), DS_ParticlesObj::kMaxQuadsPerBatch);
    EXPECT_EQ(object->QuadCount(2), DS_LightningGN::CountEnds(bolt.bolt));
}

TEST_F(OriginLightningDraw, ABoltLightsPixelsAlongItAndLeavesThePictureElsewhere)
{
    InstallModuleEffect(kEffect, "generator.fx");
    for (bool picture : {true, false}) {
        SCOPED_TRACE(picture);
        DS_2D_Light light;
        Prepare(light);
        auto description = Bolt();
        // Without a picture, nothing of the bolt shows: the pixels along it keep the background.
        if (!picture) description->images.clear();
        auto object = genfix::Build(*description);
        EXPECT_EQ(object->LayerCount(), 1);
        const d3d9gl::Image image = Show(light, {Share(std::move(object))});
        const Rgb along = picture ? Rgb{255, 255, 255} : Rgb{0x30, 0x60, 0xC0};
        // Points (16, 24) and (32, 24) lie on the bolt between x 8 and x 40. Points (16, 8) and
        // (60, 44) lie off it and must keep the background.
        ExpectNear(image.At(16, 24), along, 8);
        ExpectNear(image.At(32, 24), along, 8);
        ExpectNear(image.At(16, 8), {0x30, 0x60, 0xC0});
        ExpectNear(image.At(60, 44), {0x30, 0x60, 0xC0});
    }
}

TEST_F(OriginLightningDraw, FireworksShowOverASpriteDrawnBelowThem)
{
    InstallModuleEffect(kEffect, "generator.fx");
    DS_2D_Light light;
    Prepare(light);
    auto description = Fireworks();
    // The first colour 0x0000FF draws as red over the green sprite; the second colour is black.
    description->firstColour.colour.Set(0x0000FFu, nullptr);
    description->secondColour.colour.Set(0x000000u, nullptr);
    auto object = genfix::Build(*description);
    auto& f = static_cast<DS_FireworkSimple&>(object->Generator());
    f.sources.emplace_back(D3DXVECTOR3(40.0f, 24.0f, 0.0f));
    f.BuildQuads(*object);
    ExpectRedOverGreenSprite(light, std::move(object));
}

TEST_F(OriginLightningDraw, WithoutAnEffectNoLayerIsAskedFor)
{
    auto fireworks = Fireworks();
    // This is a link other than kEffect, whose effect this test never installs, so neither
    // generator asks for a layer.
    fireworks->effectLink = DS_HLSLEffectFile(u"vantorix.dll", 4321);
    EXPECT_EQ(genfix::Build(*fireworks)->LayerCount(), 0);
    auto bolt = Bolt();
    bolt->effectLink = DS_HLSLEffectFile(u"vantorix.dll", 4321);
    EXPECT_EQ(genfix::Build(*bolt)->LayerCount(), 0);
}

}  // namespace
