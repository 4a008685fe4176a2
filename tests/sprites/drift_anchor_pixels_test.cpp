// Anchored and swimming sprites on the headless 64 x 48 device, the canvas mapped 1:1 onto
// it: grass blades keep their roots on the view's bottom edge while their tops move between
// two frames, and a fish's picture is mirrored once it turns.
#include <cmath>

#include <gtest/gtest.h>

#include "platform/win32/crt_rand.h"
#include "player/compositor/compositor_fixture.h"
#include "player/player_readers.h"
#include "player/resources/doc_res_manager.h"
#include "sprites/grass_constructor.h"
#include "sprites/sprite_array_obj.h"
#include "sprites/swimming_sprites.h"

namespace {

using compositortest::CompositorTest;
using d3d9test::Near;

constexpr D3DCOLOR kGrey = 0xFF808080;

class DriftAnchorPixels : public CompositorTest {
protected:
    static void SetUpTestSuite() { RegisterPlayerReaders(); }
    void SetUp() override
    {
        CompositorTest::SetUp();
        document.Canvas().width = 64;
        document.Canvas().height = 48;
        SetThreadDocResManager(&document);
        Prepare(light);
        crt::srand(3);
    }
    void TearDown() override
    {
        SetThreadDocResManager(nullptr);
        CompositorTest::TearDown();
    }

    // The description's runtime object, its sprites drawing texture.
    std::unique_ptr<DS_SpriteArrayObj> Build(DS_ParticleSystemCtrl& description, IDirect3DTexture9* texture)
    {
        std::unique_ptr<DS_ABObj> made = description.CreateRenderObject();
        std::unique_ptr<DS_SpriteArrayObj> object(static_cast<DS_SpriteArrayObj*>(made.release()));
        object->array.frameSet.frames = {ComPtr<IDirect3DTexture9>::Share(texture)};
        return object;
    }

    d3d9gl::Image Frame(DS_SpriteArrayObj& object)
    {
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, kGrey, 1.0f, 0);
        object.Draw(light);
        device->EndScene();
        return ReadBack();
    }

    DS_DocResManager document;
    DS_2D_Light light;
};

// The middle of the white pixels of row y between x0 and x1, or -1 without any.
float WhiteCentre(const d3d9gl::Image& image, UINT y, int x0, int x1)
{
    float sum = 0.0f;
    int n = 0;
    for (int x = std::max(x0, 0); x <= std::min(x1, int(image.width) - 1); ++x)
        if (Near(image.At(UINT(x), y), 0xFFFFFFFF, 24, false)) sum += float(x) + 0.5f, ++n;
    return n ? sum / float(n) : -1.0f;
}

TEST_F(DriftAnchorPixels, GrassRootsStayOnTheBottomEdgeWhileTheTopsMove)
{
    DS_GrassConstructor grass;
    grass.count.Assign(2);
    grass.size.Assign(20);
    grass.amplitude = 20.0f;
    const auto white = SolidTexture(4, 4, 0xFFFFFFFF);
    auto object = Build(grass, white.Get());
    const float roots[] = {16.0f, 48.0f};
    for (int i = 0; i < 2; ++i) {
        SpriteParticle& s = object->array.sprites[std::size_t(i)];
        s.jitter = s.position.x = roots[i];
        s.kindWords[1] = 0.0f;
        EXPECT_EQ(s.position.y, 48.0f - s.halfHeight) << "standing on the bottom edge";
    }
    float t = 0.0f;
    for (int i = 0; i < 2; ++i) object->Update(t += 0.1f);
    const d3d9gl::Image first = Frame(*object);
    for (int i = 0; i < 7; ++i) object->Update(t += 0.2f);
    const d3d9gl::Image second = Frame(*object);
    // The row just below the blades' tops.
    const UINT topRow = UINT(48.0f - 2.0f * object->array.sprites[0].halfHeight) + 1;
    for (float root : roots) {
        SCOPED_TRACE(root);
        const int from = int(root) - 16, to = int(root) + 16;
        EXPECT_NEAR(WhiteCentre(first, 47, from, to), root, 1.0f);
        EXPECT_NEAR(WhiteCentre(second, 47, from, to), root, 1.0f);
        const float topFirst = WhiteCentre(first, topRow, from, to), topSecond = WhiteCentre(second, topRow, from, to);
        ASSERT_GE(topFirst, 0.0f);
        ASSERT_GE(topSecond, 0.0f);
        EXPECT_GT(std::fabs(topFirst - topSecond), 3.0f);
    }
    // Nothing above the blades.
    EXPECT_TRUE(Near(second.At(16, topRow - 3), kGrey, 2, false));
}

TEST_F(DriftAnchorPixels, AFishPictureIsMirroredWhenItTurns)
{
    // Red on the left, green on the right: the picture faces right.
    ComPtr<IDirect3DTexture9> facing = SolidTexture(4, 4, 0xFF00FF00);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(facing->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x)
            reinterpret_cast<D3DCOLOR*>(static_cast<char*>(locked.pBits) + y * locked.Pitch)[x] = 0xFFFF0000;
    facing->UnlockRect(0);

    DS_FishConstructor fish;
    fish.size.Assign(16);
    fish.viewRight = 0.5f;  // the view ends at x = 32; the fish is drawn beyond it too
    auto object = Build(fish, facing.Get());
    SpriteParticle& s = object->array.sprites[0];
    s.position = {28.0f, 24.0f, 0.0f};
    s.halfWidth = s.halfHeight = 8.0f;
    s.kindWords[0] = 40.0f;
    s.kindWords[1] = 0.0f;
    s.kindTime = 1e9f;
    float t = 0.0f;
    object->Update(t += 0.05f);
    ASSERT_GT(s.kindWords[0], 0.0f);
    const float x0 = s.position.x;
    const d3d9gl::Image before = Frame(*object);
    EXPECT_TRUE(Near(before.At(UINT(x0 - 4.0f), 24), 0xFFFF0000, 8, false)) << d3d9test::Hex(before.At(UINT(x0 - 4.0f), 24));
    EXPECT_TRUE(Near(before.At(UINT(x0 + 4.0f), 24), 0xFF00FF00, 8, false));
    for (int frame = 0; frame < 20 && s.kindWords[0] > 0.0f; ++frame) object->Update(t += 0.05f);
    ASSERT_LT(s.kindWords[0], 0.0f) << "turned at the right edge";
    const float x1 = s.position.x;
    const d3d9gl::Image after = Frame(*object);
    EXPECT_TRUE(Near(after.At(UINT(x1 - 4.0f), 24), 0xFF00FF00, 8, false)) << d3d9test::Hex(after.At(UINT(x1 - 4.0f), 24));
    EXPECT_TRUE(Near(after.At(UINT(x1 + 4.0f), 24), 0xFFFF0000, 8, false));
}

}  // namespace
