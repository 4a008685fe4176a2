// Rain on glass and rays of light played and drawn on the headless 64 x 48 device: the drops
// where they landed, the beams across their quad fading towards both ends, and the beam
// batch's counts however many beams a project asks for.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "particles/classic/particle_system_mech.h"
#include "particles/classic/rain_on_glass.h"
#include "particles/classic/rain_ray_bytes.h"
#include "particles/classic/rain_routines.h"
#include "particles/classic/ray_of_light.h"
#include "platform/win32/crt_rand.h"
#include "player/compositor/compositor_fixture.h"
#include "player/timing/smart_timing.h"

namespace {

using namespace compositortest;
using classicbytes::UprightBeamQuad;

constexpr D3DCOLOR kBlue = 0xFF0000FFu;

class RainRaysDraw : public CompositorTest {
protected:
    void SetUp() override
    {
        CompositorTest::SetUp();
        Prepare(light);
        std::ifstream in(std::string(MORVELIN_FIXTURES_DIR "/../../resources/module/effects/classic_particles.fx"));
        const std::string source{std::istreambuf_iterator<char>(in), {}};
        D3DXCreateEffect(device.Get(), source.data(), UINT(source.size()), nullptr, nullptr, 0, nullptr,
                         effect.ReleaseAndGetAddressOf(), nullptr);
        ASSERT_TRUE(effect);
        white.frames.push_back(SolidTexture(4, 4, 0xFFFFFFFF));
    }

    // The runtime object of the description on a manual time line (no pre-roll), with the
    // fixture's effect and picture, updated once at time 0.
    template <class System>
    std::unique_ptr<DS_ABObj> Build(System& description, System*& played)
    {
        description.timing.Set(ZQI_SmartTiming::kManual, nullptr);
        std::unique_ptr<DS_ABObj> object = description.CreateRenderObject();
        played = &static_cast<System&>(static_cast<ZQI_ParticleSystemMech&>(*object).System());
        played->params.effect = effect;
        played->params.sets = {white};
        object->Update(0.0f);
        return object;
    }

    d3d9gl::Image DrawAlone(DS_ABObj& object)
    {
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        object.Draw(light);
        device->EndScene();
        return ReadBack();
    }

    CountingLight light;
    ComPtr<ID3DXEffect> effect;
    TextureFrameSet white;
};

// Pixels with more red than blue inside and outside the rectangle [x0, x1) x [y0, y1).
std::pair<int, int> RedInsideAndOutside(const d3d9gl::Image& image, int x0, int y0, int x1, int y1)
{
    int inside = 0, outside = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const D3DCOLOR c = image.At(x, y);
            if (((c >> 16) & 0xFF) <= (c & 0xFF)) continue;
            const bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
            (in ? inside : outside) += 1;
        }
    return {inside, outside};
}

TEST_F(RainRaysDraw, DropsAreDrawnWhereTheyLandedInsideTheirQuad)
{
    crt::srand(21);
    DS_RainOnGlass rain;
    rain.shape.quad.SetFromCentre(16, 16, D3DXVECTOR3(44, 24, 0));  // x 36..52, y 16..32
    rain.counter.rate.Set(500, nullptr);                            // 100 a second
    rain.params.particleSize.Assign(4);
    rain.params.colour.colours.Assign({0x0000FF});
    DS_RainOnGlass* played = nullptr;
    std::unique_ptr<DS_ABObj> object = Build(rain, played);
    EXPECT_TRUE(played->params.flags & ClassicParticleSettings::kFlagOwnAlpha);
    float t = 0.0f;
    for (int frame = 0; frame < 30; ++frame) object->Update(t += 1.0f / 60.0f);
    // No more drops: the last ones land, and every drop is drawn whole.
    played->counter.rate.Set(0, nullptr);
    for (int frame = 0; frame < 30; ++frame) object->Update(t += 1.0f / 60.0f);
    ASSERT_GT(played->particles.size(), 5u);
    for (const CtrlParticleHolder& p : played->particles) EXPECT_FALSE(p->stateBits & rainbits::kLanding);

    const d3d9gl::Image image = DrawAlone(*object);
    // Drops may sit up to a little over two pixels (half a grown drop) beyond the quad.
    const auto [inside, outside] = RedInsideAndOutside(image, 33, 13, 56, 36);
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(image.At(10, 10), kBlue);
}

TEST_F(RainRaysDraw, BeamsCrossTheirQuadAndFadeTowardsBothEnds)
{
    crt::srand(8);
    DS_RayOfLight rays;
    // Near edge along y = 40 (corners 2 to 0), far edge along y = 8 (corners 3 to 1).
    UprightBeamQuad(rays, 4, 28, 40, 8);
    rays.beamCount.value = 3;
    rays.lifetime.Set(100, nullptr);
    rays.width.Set(6, nullptr);
    rays.headFade.Set(50, nullptr);
    rays.tailFade.Set(50, nullptr);
    rays.params.colour.colours.Assign({0x0000FF});
    DS_RayOfLight* played = nullptr;
    std::unique_ptr<DS_ABObj> object = Build(rays, played);
    ASSERT_EQ(played->particles.size(), 3u);
    for (const CtrlParticleHolder& beam : played->particles) beam->AlphaValue() = 1.0f;
    played->WriteBeams();

    const d3d9gl::Image image = DrawAlone(*object);
    const auto [inside, outside] = RedInsideAndOutside(image, 0, 7, 32, 41);
    EXPECT_GT(inside, 40);
    EXPECT_EQ(outside, 0);
    const int column = int(4.0f + 24.0f * played->particles.front()->position.x);
    const auto red = [&](int y) { return int((image.At(column, y) >> 16) & 0xFF); };
    EXPECT_GT(red(24), 200) << "whole in the middle";
    EXPECT_LT(red(39), 60) << "faded at the near end";
    EXPECT_LT(red(9), 60) << "faded at the far end";
}

TEST_F(RainRaysDraw, BeamCountsQuadCountsAndReplacementAfterEveryUpdate)
{
    crt::srand(2);
    DS_RayOfLight rays;
    rays.beamCount.value = 5;
    rays.lifetime.Set(3, nullptr);  // 0.3 s, jittered down to a tenth of that
    rays.lifetime.jitter.Set(90, nullptr);
    DS_RayOfLight* played = nullptr;
    std::unique_ptr<DS_ABObj> object = Build(rays, played);
    ZQI_ParticleSystemMech& mech = static_cast<ZQI_ParticleSystemMech&>(*object);
    for (int frame = 1; frame <= 30; ++frame) {
        object->Update(0.05f * float(frame));
        ASSERT_EQ(played->particles.size(), 5u) << frame;
        ASSERT_EQ(mech.quadCounts[0], 15u) << frame;
    }

    // Lifetime 0: every beam ends at its first non-zero step and is replaced in that frame.
    played->lifetime.Set(0, nullptr);
    object->Update(2.0f);
    object->Update(2.1f);
    ASSERT_EQ(played->particles.size(), 5u);
    for (const CtrlParticleHolder& beam : played->particles) EXPECT_EQ(beam->Age(), 0.0f);

    // The largest stored count: as many beams as one batch of 65 535 quads can draw.
    played->beamCount.value = 0xFFFFFFFFu;
    object->Update(2.2f);
    EXPECT_EQ(played->particles.size(), 21845u);
    EXPECT_EQ(mech.quadCounts[0], 65535u);
}

TEST_F(RainRaysDraw, BeamsWithoutAColourAreWhiteAndWithoutAPictureNotDrawn)
{
    DS_RayOfLight rays;
    UprightBeamQuad(rays, 0, 64, 48, 0);
    rays.beamCount.value = 40;
    rays.lifetime.Set(100, nullptr);
    rays.width.Set(64, nullptr);
    DS_RayOfLight* played = nullptr;
    std::unique_ptr<DS_ABObj> object = Build(rays, played);
    played->params.colour.colours.Assign({});
    for (const CtrlParticleHolder& beam : played->particles) beam->AlphaValue() = 1.0f;
    played->WriteBeams();
    EXPECT_TRUE(d3d9test::Near(DrawAlone(*object).At(32, 24), 0xFFFFFFFF, 2, false));

    played->params.sets.clear();
    object->Update(0.1f);
    EXPECT_EQ(static_cast<ZQI_ParticleSystemMech&>(*object).quadCounts[0], 120u) << "counts kept";
    EXPECT_EQ(DrawAlone(*object).At(32, 24), kBlue);
}

}  // namespace
