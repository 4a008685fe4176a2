// Sprite arrays on the headless 64 x 48 device, the canvas mapped 1:1 onto it: where a sprite
// lands, how it blends, the second-texture pass, frame sets drawn without their padding,
// strip frames, held vertices and the draw count.
#include <gtest/gtest.h>

#include "platform/win32/crt_rand.h"
#include "player/compositor/compositor_fixture.h"
#include "player/player_readers.h"
#include "player/render/mesh_read.h"
#include "sprite_bytes.h"
#include "sprites/flow_constructor.h"
#include "sprites/sprite_array_obj.h"

namespace {

using compositortest::CompositorTest;
using d3d9test::Near;

constexpr D3DCOLOR kGrey = 0xFF808080;

class SpriteDraw : public CompositorTest {
protected:
    static void SetUpTestSuite() { RegisterPlayerReaders(); }
    void SetUp() override
    {
        CompositorTest::SetUp();
        SetThreadDocResManager(&document);
        Prepare(light);
        crt::srand(3);
        flow.count.Assign(1);
        flow.size.Assign(20);
    }
    void TearDown() override
    {
        SetThreadDocResManager(nullptr);
        CompositorTest::TearDown();
    }

    // The runtime object of the flow, its one sprite at (32, 24) showing frame.
    std::unique_ptr<DS_SpriteArrayObj> Build(IDirect3DTexture9* frame)
    {
        std::unique_ptr<DS_ABObj> made = flow.CreateRenderObject();
        auto* sprites = static_cast<DS_SpriteArrayObj*>(made.release());
        std::unique_ptr<DS_SpriteArrayObj> object(sprites);
        object->array.frameSet.frames = {ComPtr<IDirect3DTexture9>::Share(frame)};
        SpriteParticle& s = object->array.sprites[0];
        s.position = {32.0f, 24.0f, 0.0f};
        // Square, whatever picture the empty link found.
        s.halfWidth = s.halfHeight = 10.0f;
        return object;
    }

    // The back buffer after object drew over grey.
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
    DS_FlowConstructor flow;
};

TEST_F(SpriteDraw, ASpriteLandsOnItsCorners)
{
    const auto white = SolidTexture(4, 4, 0xFFFFFFFF);
    auto object = Build(white.Get());
    object->Update(0.1f);
    const d3d9gl::Image image = Frame(*object);
    // 20 x 20 around (32, 24): columns 22..41, rows 14..33.
    struct Probe { UINT x, y; D3DCOLOR expected; };
    for (const Probe& p : {Probe{22, 14, 0xFFFFFFFF}, Probe{41, 33, 0xFFFFFFFF}, Probe{21, 14, kGrey},
                           Probe{22, 13, kGrey}, Probe{42, 33, kGrey}, Probe{41, 34, kGrey}}) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_TRUE(Near(image.At(p.x, p.y), p.expected, 2, false)) << d3d9test::Hex(image.At(p.x, p.y));
    }
}

TEST_F(SpriteDraw, BlendZeroCoversAndBlendOneAdds)
{
    const auto halfGreen = SolidTexture(4, 4, 0x8000FF00);
    struct Case { int blend; D3DCOLOR expected; };
    for (const Case& c : {Case{0, 0xFF40C040}, Case{1, 0xFF80FF80}}) {
        SCOPED_TRACE(c.blend);
        flow.blend.Assign(c.blend);
        auto object = Build(halfGreen.Get());
        object->Update(0.1f);
        const D3DCOLOR centre = Frame(*object).At(32, 24);
        EXPECT_TRUE(Near(centre, c.expected, 2, false)) << d3d9test::Hex(centre);
    }
}

TEST_F(SpriteDraw, TheSecondTextureIsDrawnOverTheFirst)
{
    const auto red = SolidTexture(4, 4, 0xFFFF0000), halfBlue = SolidTexture(4, 4, 0x800000FF);
    auto object = Build(red.Get());
    object->Update(0.1f);
    EXPECT_TRUE(Near(Frame(*object).At(32, 24), 0xFFFF0000, 2, false));
    object->array.secondTexture = ComPtr<IDirect3DTexture9>::Share(halfBlue.Get());
    const D3DCOLOR both = Frame(*object).At(32, 24);
    EXPECT_TRUE(Near(both, 0xFF80007F, 2, false)) << d3d9test::Hex(both);
}

TEST_F(SpriteDraw, AFrameSetFrameShowsNoPadding)
{
    // A 100 x 50 frame in a 128 x 64 texture: green where the frame is, red padding.
    ComPtr<IDirect3DTexture9> padded = SolidTexture(128, 64, 0xFFFF0000);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(padded->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            reinterpret_cast<D3DCOLOR*>(static_cast<char*>(locked.pBits) + y * locked.Pitch)[x] = 0xFF00FF00;
    padded->UnlockRect(0);
    flow.textureMode = 2;
    flow.size.Assign(40);
    auto object = Build(padded.Get());
    object->array.frameSet.uScale = 100.0f / 128.0f;
    object->array.frameSet.vScale = 50.0f / 64.0f;
    SpriteParticle& s = object->array.sprites[0];
    s.halfWidth = 20.0f;
    s.halfHeight = 10.0f;
    object->Update(0.1f);
    const d3d9gl::Image image = Frame(*object);
    // Columns 12..51, rows 14..33: every corner and edge shows the frame.
    for (UINT x : {12u, 32u, 51u})
        for (UINT y : {14u, 24u, 33u}) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_TRUE(Near(image.At(x, y), 0xFF00FF00, 8, false)) << d3d9test::Hex(image.At(x, y));
        }
}

TEST_F(SpriteDraw, AStripSwitchesFramesByViewTimeAndRestartsWithIt)
{
    flow.strip = true;
    flow.frameCount = 4;
    flow.frameRate = 8.0f;
    const auto white = SolidTexture(4, 4, 0xFFFFFFFF);
    auto object = Build(white.Get());
    auto firstU = [&] { return rendertest::ReadVertices<DX_V::PCT>(object->array.vertices)[0].u; };
    float t = 0.0f;
    const float expected[] = {0.25f, 0.5f, 0.75f, 0.0f, 0.25f};
    for (float u : expected) {
        object->Update(t += 0.126f);
        EXPECT_EQ(firstU(), u);
    }
    object->Update(t += 0.1f);  // under an eighth of a second: the frame stays
    EXPECT_EQ(firstU(), 0.25f);
    object->Restart();
    object->Update(0.1f);  // view time 0.1 is before the last switch: its timing starts over
    EXPECT_EQ(object->array.stripTime, 0.0f);
    object->Update(0.2f);
    EXPECT_EQ(firstU(), 0.5f);
}

TEST_F(SpriteDraw, AFrameCountOfZeroShowsOneFrame)
{
    flow.strip = true;
    flow.frameCount = 0;
    flow.frameRate = 8.0f;
    const auto white = SolidTexture(4, 4, 0xFFFFFFFF);
    auto object = Build(white.Get());
    object->Update(0.2f);
    const auto v = rendertest::ReadVertices<DX_V::PCT>(object->array.vertices);
    EXPECT_EQ(v[0].u, 0.0f);
    EXPECT_EQ(v[3].u, 1.0f);
    EXPECT_EQ(flow.GetTextureRecord().scale, 1.0f);
}

TEST_F(SpriteDraw, HeldVerticesAreBuiltOnceThenMoveOnlyWithTheFrame)
{
    flow.textureMode = 2;
    flow.holdVertices.Assign(1);
    flow.flowSpeed = 100.0f;
    flow.OnDirectionChanged(0);
    const auto white = SolidTexture(4, 4, 0xFFFFFFFF);
    auto object = Build(white.Get());
    object->array.frameSet.frames.push_back(ComPtr<IDirect3DTexture9>::Share(white.Get()));
    object->array.frameSet.durations = {0.35f, 0.35f};
    auto firstX = [&] { return rendertest::ReadVertices<DX_V::PCT>(object->array.vertices)[0].x; };
    // 10 pixels a step to the right; the left edge of the quad 10 pixels left of the centre.
    object->Update(0.1f);
    EXPECT_FLOAT_EQ(firstX(), 32.0f);  // built from the first update on
    object->Update(0.2f);
    object->Update(0.3f);
    EXPECT_FLOAT_EQ(firstX(), 32.0f);  // the sprite moved, its quad did not
    object->Update(0.4f);  // the frame switches
    EXPECT_EQ(object->array.currentFrame, 1u);
    EXPECT_FLOAT_EQ(firstX(), 62.0f);
}

TEST_F(SpriteDraw, TimingModeZeroDrawsSpritesByTheLevel)
{
    flow.count.Assign(10);
    const auto white = SolidTexture(4, 4, 0xFFFFFFFF);
    auto object = Build(white.Get());
    object->Control().timing.Current()->level = 0.35f;
    spritefix::RecordingLight recorder;
    object->Draw(recorder);
    object->Control().timing.mode.Assign(1);
    object->Draw(recorder);
    EXPECT_EQ(recorder.triangles, (std::vector<std::uint32_t>{6, 20}));
}

}  // namespace
