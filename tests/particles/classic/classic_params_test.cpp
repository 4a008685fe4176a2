// The parameter block's per-particle work: the envelopes, a new particle's settings, the
// corners, texture coordinates and colour of its quad.
#include <gtest/gtest.h>

#include <cmath>

#include "particles/classic/classic_params.h"
#include "particles/classic/classic_quads.h"
#include "particles/classic/life_routines.h"
#include "particles/classic/motion_routines.h"
#include "particles/classic/particle_system_mech.h"
#include "platform/win32/crt_rand.h"

namespace {

TEST(ClassicEnvelope, AlphaFollowsTheEnvelopeAndFadeOutsWithoutLengthEndAtTheEndLevel)
{
    struct Case {
        unsigned fadeInEnd, fadeOutStart, startLevel;
        float lifetime;  // 0: no life routine (a life of 1 s)
        float age;
        float expected;
    };
    const Case cases[] = {
        {0, 100, 0, 0.0f, 0.5f, 1.0f},     // inside the life: the base
        {0, 100, 0, 0.0f, 1.5f, 0.0f},     // past a fade-out of no length: base x end level 0
        {0, 150, 0, 0.0f, 2.0f, 2.0f},     // a start above 100 % keeps the formula: (1-2)/(1-1.5)
        {50, 100, 20, 2.0f, 0.5f, 0.6f},   // half way through the fade in from 0.2
        {0, 50, 0, 4.0f, 3.0f, 0.5f},      // half way through the fade out
        {0, 50, 0, -1.0f, 3.0f, 1.0f},     // a lifetime not above 0 keeps the base
    };
    for (const Case& c : cases) {
        ClassicParticleParams block;
        block.alphaEnvelope.fadeInEnd.Set(c.fadeInEnd, nullptr);
        block.alphaEnvelope.fadeOutStart.Set(c.fadeOutStart, nullptr);
        block.alphaEnvelope.startLevel.Set(c.startLevel, nullptr);
        CtrlParticle p(D3DXVECTOR3(0, 0, 0));
        if (c.lifetime != 0.0f) p.SetLifeRoutine(RoutineHolder(new IPR_ConstantAge(c.lifetime)));
        p.Age() = c.age;
        EXPECT_FLOAT_EQ(block.AlphaAt(p), c.expected) << "age " << c.age << " fade-out " << c.fadeOutStart;
        // The size follows the same shape with its own envelope.
        block.sizeEnvelope = block.alphaEnvelope;
        EXPECT_FLOAT_EQ(block.SizeFactor(p), c.expected);
    }
}

TEST(ClassicEnvelope, JitterChannelsAndOwnValueFlags)
{
    ClassicParticleParams block;
    block.alphaJitter.Set(50, nullptr);
    CtrlParticle p(D3DXVECTOR3(0, 0, 0));
    p.AlphaValue() = 0.5f;
    p.Channel(CtrlParticle::kChannelAlpha) = 0.8f;
    EXPECT_FLOAT_EQ(block.AlphaAt(p), 0.75f * 0.8f);
    block.flags = ClassicParticleSettings::kFlagOwnAlpha | ClassicParticleSettings::kFlagOwnSize;
    EXPECT_FLOAT_EQ(block.AlphaAt(p), 0.5f);
    p.SizeValue() = 0.0f;
    EXPECT_FLOAT_EQ(block.SizeFactor(p), 0.0f) << "a degenerate quad whatever the envelope says";
}

TEST(ClassicNewParticle, InitParticleSetsAtlasColourSpinAngleAndPhysics)
{
    ClassicParticleParams block;
    block.textures.value.gridColumns = 4;
    block.textures.value.gridRows = 2;
    block.colour.colours.Assign({0x0000FF});
    block.spinDirection.Assign(1);
    block.startAngle.Assign(90);
    block.flags = ClassicParticleSettings::kFlagPhysics;
    block.gravityDirection.Assign(2);
    block.gravity.Set(2, nullptr);
    block.drag.Set(50, nullptr);
    crt::srand(3);
    CtrlParticle p(D3DXVECTOR3(0, 0, 0));
    block.InitParticle(p, RoutineHolder(new IPR_ConstantAge(2.0f)));
    EXPECT_FLOAT_EQ(p.atlas[0], 0.25f);
    EXPECT_FLOAT_EQ(p.atlas[1], 0.5f);
    EXPECT_EQ(std::fmod(p.atlas[2], 0.25f), 0.0f);
    EXPECT_EQ(std::fmod(p.atlas[3], 0.5f), 0.0f);
    EXPECT_EQ(p.colour, 0x0000FFu) << "coloured at birth";
    EXPECT_FLOAT_EQ(p.LifeLength(), 2.0f);
    EXPECT_LE(p.SpinFactor(), 0.0f);
    EXPECT_GE(p.SpinFactor(), -1.0f);
    // -90 degrees about z: x turns onto -y.
    EXPECT_NEAR(p.matrix._12, -1.0f, 1e-6f);
    EXPECT_EQ(p.acceleration, D3DXVECTOR3(0, -10, 0));
    ASSERT_EQ(p.routines.size(), 2u);
    EXPECT_NE(dynamic_cast<IPR_AirResist*>(p.routines.back().Get()), nullptr);

    // With the default 1 x 1 atlas the cell is the whole picture, and the two draws are made.
    ClassicParticleParams plain;
    crt::srand(3);
    CtrlParticle q(D3DXVECTOR3(0, 0, 0));
    plain.InitParticle(q, RoutineHolder());
    EXPECT_EQ(q.atlas[0], 1.0f);
    EXPECT_EQ(q.atlas[2], 0.0f);
    EXPECT_EQ(q.SizeValue(), p.SizeValue()) << "the same draws in the same order";
    EXPECT_EQ(q.LifeAge(), nullptr);
}

TEST(ClassicQuad, CornersFollowTheOrientation)
{
    ClassicParticleParams block;
    CtrlParticle p(D3DXVECTOR3(100, 50, 0));
    p.Update(0);
    // No drawn-centre offsets for the check.
    p.Channel(CtrlParticle::kChannelAlong) = 0.0f;
    p.Channel(CtrlParticle::kChannelAcross) = 0.0f;
    DX_V::PCT quad[4] = {};
    struct Case {
        int orientation;
        // m - a + b, a = w/2 along x and b = h/2 along y, turned (orientation 1: x onto the
        // velocity, up)
        D3DXVECTOR3 corner0;
    };
    p.velocity = D3DXVECTOR3(0, 5, 0);
    p.SpinFactor() = 1.0f;
    block.spinSpeed.Set(1, nullptr);
    block.spinSpeed.total = D3DX_PI;  // half a turn
    const Case cases[] = {{0, D3DXVECTOR3(90, 55, 0)}, {1, D3DXVECTOR3(95, 40, 0)}, {2, D3DXVECTOR3(110, 45, 0)}};
    for (const Case& c : cases) {
        block.orientation.Assign(c.orientation);
        WriteParticleQuad(block, p, 20.0f, 10.0f, quad);
        EXPECT_NEAR(quad[0].x, c.corner0.x, 1e-3f) << c.orientation;
        EXPECT_NEAR(quad[0].y, c.corner0.y, 1e-3f) << c.orientation;
        // Corner 3 is opposite corner 0 about the centre.
        EXPECT_NEAR(quad[3].x, 200.0f - c.corner0.x, 1e-3f);
        EXPECT_NEAR(quad[3].y, 100.0f - c.corner0.y, 1e-3f);
    }
    // A spinning quad without spin speed does not turn.
    block.orientation.Assign(2);
    block.spinSpeed.Set(0, nullptr);
    WriteParticleQuad(block, p, 20.0f, 10.0f, quad);
    EXPECT_NEAR(quad[0].x, 90.0f, 1e-3f);
}

TEST(ClassicQuad, TextureCoordinatesFlipAndMoveIntoTheAtlasCell)
{
    DX_V::PCT quad[4] = {};
    FillQuadUVs(quad, 0.5f, 0.25f, true, true);
    const float u[4] = {0.5f, 0.5f, 0, 0}, v[4] = {0, 0.25f, 0, 0.25f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(quad[i].u, u[i]) << i;
        EXPECT_EQ(quad[i].v, v[i]) << i;
    }
    FillQuadUVs(quad, 1.0f, 1.0f, false, false);
    const float cell[4] = {0.25f, 0.5f, 0.75f, 0.5f};
    ApplyAtlasCell(quad, cell);
    EXPECT_EQ(quad[0].u, 0.75f);
    EXPECT_EQ(quad[0].v, 1.0f);
    EXPECT_EQ(quad[3].u, 1.0f);
    EXPECT_EQ(quad[3].v, 0.5f);
}

TEST(ClassicQuad, QuadColoursPackARGBAndMapNoNumberToZero)
{
    DX_V::PCT quad[4] = {};
    struct Case {
        COLORREF colour;
        float alpha;
        D3DCOLOR expected;
    };
    const Case cases[] = {{0xFF, 127.5f, 0x80FF0000}, {0xFF0000, 255.0f, 0xFF0000FF}, {0x00FF00, 1000.0f, 0xFF00FF00},
                          {0x123456, -3.0f, 0x00563412}, {0xFFFFFF, std::nanf(""), 0x00FFFFFF}};
    for (const Case& c : cases) {
        ZQI_ParticleSystemMech::WriteQuadColor(c.colour, c.alpha, quad);
        for (const DX_V::PCT& v : quad) EXPECT_EQ(v.colour, c.expected) << std::hex << c.colour;
    }
}

}  // namespace
