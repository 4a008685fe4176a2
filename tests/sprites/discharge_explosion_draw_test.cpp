// The discharge bolt and the explosion drawn on the headless 64 x 48 compositor with the
// shipped module's effects and pictures: the bolt lights a band along its line and crawls,
// the explosion lights a disc at its centre and nothing while its time line is off; without
// its pictures the bolt adds nothing to the picture.
#include <gtest/gtest.h>

#include <cstdlib>

#include "player/compositor/compositor_fixture.h"
#include "player/player_readers.h"
#include "player/resources/doc_res_manager.h"
#include "sprites/discharge_fx.h"
#include "sprites/explosion_fx.h"
#include "test_support/shipped_module_folder.h"

namespace {

using compositortest::CompositorTest;

// Channels that moved more than 24 away from the picture's.
bool Lit(D3DCOLOR pixel, D3DCOLOR picture)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int((pixel >> shift) & 0xFF) - int((picture >> shift) & 0xFF)) > 24) return true;
    return false;
}

class DischargeExplosionDraw : public CompositorTest {
protected:
    static void SetUpTestSuite() { RegisterPlayerReaders(); }
    void SetUp() override
    {
        CompositorTest::SetUp();
        document.Canvas().width = 64;
        document.Canvas().height = 48;
        SetThreadDocResManager(&document);
        Prepare(light);
    }
    void TearDown() override
    {
        SetThreadDocResManager(nullptr);
        CompositorTest::TearDown();
    }

    // One frame of the object after its update at t.
    d3d9gl::Image Show(DS_SafePtr<DS_ABObj>& object, float t)
    {
        object->Update(t);
        RunFrame(light, {object});
        return ReadBack();
    }

    ShippedModuleFolder shippedModule;
    DS_DocResManager document;
    compositortest::CountingLight light;
};

std::unique_ptr<DS_DischargeFXConstructor> Bolt()
{
    auto bolt = std::make_unique<DS_DischargeFXConstructor>();
    bolt->size.Assign(8u);
    bolt->zigzag.Set(10u, nullptr);
    bolt->count.Assign(6u);
    bolt->start.Assign({8.0f, 24.0f, 0.0f});
    bolt->end.Assign({56.0f, 24.0f, 0.0f});
    bolt->secondImage = DS_ImageFileLink::FromModuleResource(1113, u"vantorix.dll");
    return bolt;
}

TEST_F(DischargeExplosionDraw, TheBoltLightsItsLineAndCrawls)
{
    auto bolt = Bolt();
    DS_SafePtr<DS_ABObj> object(bolt->CreateRenderObject().release());
    const d3d9gl::Image first = Show(object, 0.05f);
    const d3d9gl::Image second = Show(object, 0.1f);
    for (const d3d9gl::Image* image : {&first, &second}) {
        // Lit along the line, every few pixels of it.
        for (int x = 12; x <= 52; x += 4) {
            bool near = false;
            for (int y = 18; y <= 30; ++y) near = near || Lit(image->At(x, y), kPictureColour);
            EXPECT_TRUE(near) << "column " << x;
        }
        // Half the size (4 pixels) and the zigzag's reach stay well within 10 pixels.
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                if (std::abs(y - 24) > 10) {
                    ASSERT_FALSE(Lit(image->At(x, y), kPictureColour)) << x << ", " << y;
                }
    }
    int moved = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) moved += Lit(first.At(x, y), second.At(x, y)) ? 1 : 0;
    EXPECT_GT(moved, 5);
}

TEST_F(DischargeExplosionDraw, WithoutItsPicturesTheBoltAddsNothing)
{
    // A style whose picture the module lacks, and no glow picture.
    auto bolt = Bolt();
    bolt->secondImage = DS_ImageFileLink();
    DS_SafePtr<DS_ABObj> object(bolt->CreateRenderObject().release());
    auto& clone = static_cast<DS_DischargeFXConstructor&>(*object->Description());
    clone.image = DS_ImageFileLink::FromModuleResource(1999, u"vantorix.dll");
    clone.LoadGlowTextures();
    ASSERT_FALSE(clone.spriteTexture);
    ASSERT_FALSE(clone.glowTexture);
    ASSERT_TRUE(clone.effect);
    const d3d9gl::Image image = Show(object, 0.05f);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_FALSE(Lit(image.At(x, y), kPictureColour)) << x << ", " << y;
}

TEST_F(DischargeExplosionDraw, TheExplosionLightsADiscAtItsCentreAndNothingWhileOff)
{
    DS_ExplosionConstructor explosion;
    explosion.size.Assign(32u);
    explosion.centre.Assign({32.0f, 24.0f, 0.0f});
    explosion.colour2.Assign(0x000060FFu);
    explosion.seed.Assign(3u);
    explosion.effectLink = DS_HLSLEffectFile(u"vantorix.dll", 1130);
    explosion.image = DS_ImageFileLink::FromModuleResource(1131, u"vantorix.dll");
    explosion.secondImage = DS_ImageFileLink::FromModuleResource(1132, u"vantorix.dll");
    DS_SafePtr<DS_ABObj> object(explosion.CreateRenderObject().release());
    auto& clone = static_cast<DS_ExplosionConstructor&>(*object->Description());
    ASSERT_TRUE(clone.effect);
    ASSERT_TRUE(clone.gradientTexture);
    ASSERT_TRUE(clone.noiseTexture);

    const d3d9gl::Image on = Show(object, 0.3f);
    EXPECT_TRUE(Lit(on.At(32, 24), kPictureColour)) << d3d9test::Hex(on.At(32, 24));
    int lit = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            const float dx = float(x) + 0.5f - 32.0f, dy = float(y) + 0.5f - 24.0f;
            const bool outside = dx * dx + dy * dy > 17.0f * 17.0f;
            if (!Lit(on.At(x, y), kPictureColour)) continue;
            ++lit;
            EXPECT_FALSE(outside) << x << ", " << y;
        }
    }
    // About 32 pixels across: more than a disc of radius 8, less than one of radius 16.
    EXPECT_GT(lit, 200);
    EXPECT_LT(lit, 805);

    clone.timing.Current()->state = ZQI_Timing::kOff;
    clone.timing.Current()->level = 0.0f;
    const d3d9gl::Image off = Show(object, 0.4f);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_FALSE(Lit(off.At(x, y), kPictureColour)) << x << ", " << y;
}

}  // namespace
