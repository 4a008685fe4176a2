// Brownian quads on the headless 64 x 48 device: the picture's pixel size at the block's size,
// white without colours, and nothing drawn (the count kept) without a picture.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "particles/classic/brown_animation.h"
#include "particles/classic/particle_system_mech.h"
#include "player/compositor/compositor_fixture.h"

namespace {

using namespace compositortest;
using d3d9test::Near;

// A compositor fixture that loads the classic particle effect and holds one picture. The picture
// is a 4 x 4 white texture that declares itself 16 x 16, so a drawn quad's size shows whether
// drawing uses the declared size or the texel size.
class BrownianDraw : public CompositorTest {
protected:
    void SetUp() override
    {
        CompositorTest::SetUp();
        Prepare(light);
        // The path is relative to the fixtures directory. If the file is missing, the source is
        // empty, effect creation fails and the assertion below stops the test.
        std::ifstream in(MORVELIN_FIXTURES_DIR "/../../resources/module/effects/classic_particles.fx");
        const std::string source{std::istreambuf_iterator<char>(in), {}};
        D3DXCreateEffect(device.Get(), source.data(), UINT(source.size()), nullptr, nullptr, 0, nullptr,
                         effect.ReleaseAndGetAddressOf(), nullptr);
        ASSERT_TRUE(effect);
        white.frames.push_back(SolidTexture(4, 4, 0xFFFFFFFF));
        white.imageWidth = 16;
        white.imageHeight = 16;
    }

    // One still wanderer at (16, 24), its quad 16 x 16 at size 100, no colours.
    std::unique_ptr<DS_ABObj> StillWanderer()
    {
        ZQI_BrownAnimation brown;
        brown.count.Assign(1);
        // All four corners sit at one point, so the region collapses to (16, 24) and the single
        // wanderer starts there.
        for (auto& corner : brown.region.quad.corners) corner.value = D3DXVECTOR3(16, 24, 0);
        brown.params.particleSize.Assign(100);
        brown.params.colour.colours.Assign({});
        std::unique_ptr<DS_ABObj> object = brown.CreateRenderObject();
        // The effect and the picture are set on the played system after CreateRenderObject, so
        // they reach what Draw uses.
        ZQI_ParticleSystemCtrl& played = static_cast<ZQI_ParticleSystemMech&>(*object).System();
        played.params.effect = effect;
        played.params.sets = {white};
        return object;
    }

    d3d9gl::Image Draw(DS_ABObj& object)
    {
        device->BeginScene();
        // Every pixel the quad leaves untouched reads back as exactly 0xFF0000FF.
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
        // Culling is off, so the quad is drawn whichever way its triangles wind.
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        object.Draw(light);
        device->EndScene();
        return ReadBack();
    }

    CountingLight light;
    ComPtr<ID3DXEffect> effect;
    TextureFrameSet white;
};

TEST_F(BrownianDraw, AWandererIsItsPicturesSizeInWhiteWithoutColours)
{
    std::unique_ptr<DS_ABObj> object = StillWanderer();
    object->Update(0.1f);
    const d3d9gl::Image image = Draw(*object);
    EXPECT_TRUE(Near(image.At(16, 24), 0xFFFFFFFF, 2, false)) << d3d9test::Hex(image.At(16, 24));
    // A 16 x 16 quad centred on (16, 24) covers x 8..24 and y 16..32. (22, 30) lies inside it,
    // while (28, 24) and (16, 40) lie outside.
    EXPECT_TRUE(Near(image.At(22, 30), 0xFFFFFFFF, 2, false)) << "within 8 pixels";
    EXPECT_EQ(image.At(28, 24), 0xFF0000FFu) << "16 wide";
    EXPECT_EQ(image.At(16, 40), 0xFF0000FFu);
}

TEST_F(BrownianDraw, WithoutAPictureNothingIsDrawnAndTheCountStays)
{
    std::unique_ptr<DS_ABObj> object = StillWanderer();
    auto& mech = static_cast<ZQI_ParticleSystemMech&>(*object);
    // Emptying the picture sets after creation leaves the system with nothing to texture its quads
    // with.
    mech.System().params.sets.clear();
    object->Update(0.1f);
    // The wanderer is still counted even though nothing is drawn for it.
    EXPECT_EQ(mech.quadCounts[0], 1u);
    EXPECT_EQ(Draw(*object).At(16, 24), 0xFF0000FFu);
}

}  // namespace
