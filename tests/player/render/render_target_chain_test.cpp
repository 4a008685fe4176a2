// Render-target chains on the headless device: creation, drawing in and out, and the
// compositor's layer steps.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "player/render/render_device_fixture.h"
#include "player/render/render_target_chain.h"

namespace {

constexpr D3DCOLOR kRed = 0xFFFF0000;
constexpr D3DCOLOR kGreen = 0xFF00FF00;
constexpr D3DCOLOR kBlue = 0xFF0000FF;
constexpr D3DCOLOR kClearBlack = 0x00000000;

class RenderTargetChainTest : public rendertest::RenderDeviceTest {
protected:
    void ClearCurrent(D3DCOLOR colour) { device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0); }
    // Each texture cleared to colour, as a former drawing; then the back buffer is the
    // target again, and is answered.
    ComPtr<IDirect3DSurface9> PaintThenBackBuffer(std::initializer_list<IDirect3DTexture9*> textures, D3DCOLOR colour)
    {
        for (IDirect3DTexture9* t : textures) {
            SetTextureAsRenderTarget(device.Get(), t);
            ClearCurrent(colour);
        }
        ComPtr<IDirect3DSurface9> backBuffer;
        device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, backBuffer.ReleaseAndGetAddressOf());
        device->SetRenderTarget(0, backBuffer.Get());
        return backBuffer;
    }
};

TEST_F(RenderTargetChainTest, ZeroSideStoresTheSizeAndCreatesNothing)
{
    for (auto [w, h] : {std::pair<UINT, UINT>{0, 16}, {16, 0}, {0, 0}}) {
        RenderTargetChain chain;
        EXPECT_FALSE(chain.Create(w, h));
        EXPECT_EQ(chain.Width(), w);
        EXPECT_EQ(chain.Height(), h);
        EXPECT_EQ(chain.Current(), nullptr);
        EXPECT_EQ(chain.Slot(0), nullptr);
        EXPECT_EQ(chain.Spare(), nullptr);
    }
}

TEST_F(RenderTargetChainTest, CreateMakesThreeRenderTargetsAndSelectsTheIndexedSlot)
{
    RenderTargetChain chain;
    ASSERT_TRUE(chain.Create(20, 10));
    EXPECT_EQ(chain.Width(), 20u);
    EXPECT_EQ(chain.Height(), 10u);
    EXPECT_EQ(chain.Current(), chain.Slot(0));
    EXPECT_NE(chain.Slot(0), chain.Slot(1));
    EXPECT_NE(chain.Slot(1), chain.Spare());
    for (IDirect3DTexture9* t : {chain.Slot(0), chain.Slot(1), chain.Spare()}) {
        D3DSURFACE_DESC desc{};
        ASSERT_EQ(t->GetLevelDesc(0, &desc), D3D_OK);
        EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
        EXPECT_EQ(desc.Usage, D3DUSAGE_RENDERTARGET);
        EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
        EXPECT_EQ(t->GetLevelCount(), 1u);
    }

    // Made again after a target switch: the index is kept.
    chain.SelectTarget(1);
    ASSERT_TRUE(chain.Create(8, 8));
    EXPECT_EQ(chain.Current(), chain.Slot(1));
    chain.Release();
    EXPECT_EQ(chain.Current(), nullptr);
    EXPECT_EQ(chain.Spare(), nullptr);
}

// Made again at the size it has, the chain keeps its textures and they hold what new ones
// hold; the device's target and viewport are left as they were. Another size makes new ones.
TEST_F(RenderTargetChainTest, CreateAtTheSameSizeKeepsTheTexturesClearedAsNew)
{
    RenderTargetChain chain;
    ASSERT_TRUE(chain.Create(16, 8));
    IDirect3DTexture9* made[3] = {chain.Slot(0), chain.Slot(1), chain.Spare()};
    const D3DCOLOR fresh = PixelOf(made[0], 3, 3);
    ComPtr<IDirect3DSurface9> backBuffer = PaintThenBackBuffer({made[0], made[1], made[2]}, kRed);
    const D3DVIEWPORT9 viewport{2, 3, 20, 10, 0.0f, 1.0f};
    device->SetViewport(&viewport);

    chain.SelectTarget(1);
    device->SetRenderTarget(0, backBuffer.Get());
    device->SetViewport(&viewport);
    const RECT scissor{4, 6, 18, 11};  // inside the viewport
    device->SetScissorRect(&scissor);
    ASSERT_TRUE(chain.Create(16, 8));
    EXPECT_EQ(chain.Slot(0), made[0]);
    EXPECT_EQ(chain.Slot(1), made[1]);
    EXPECT_EQ(chain.Spare(), made[2]);
    EXPECT_EQ(chain.Current(), made[1]) << "the index is kept";
    for (IDirect3DTexture9* t : made) {
        EXPECT_EQ(PixelOf(t, 3, 3), fresh);
        EXPECT_EQ(PixelOf(t, 15, 7), fresh);
    }
    EXPECT_EQ(fresh, kClearBlack);
    ComPtr<IDirect3DSurface9> target;
    device->GetRenderTarget(0, target.ReleaseAndGetAddressOf());
    EXPECT_EQ(target.Get(), backBuffer.Get());
    D3DVIEWPORT9 after{};
    device->GetViewport(&after);
    EXPECT_EQ(after.X, 2u);
    EXPECT_EQ(after.Y, 3u);
    EXPECT_EQ(after.Width, 20u);
    EXPECT_EQ(after.Height, 10u);
    // Clears paid on the way leave the caller's scissor rectangle limiting its clears.
    ClearCurrent(kGreen);
    device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    ClearCurrent(kBlue);
    device->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
    const d3d9gl::Image back = ReadBack();
    EXPECT_EQ(back.At(4, 6), kBlue);
    EXPECT_EQ(back.At(17, 10), kBlue);
    EXPECT_EQ(back.At(18, 10), kGreen);
    EXPECT_EQ(back.At(17, 11), kGreen);

    ASSERT_TRUE(chain.Create(8, 8));
    EXPECT_NE(chain.Slot(0), nullptr);
    EXPECT_EQ(chain.Width(), 8u);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(chain.Spare()->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, 8u);
}

// A chain that takes another's textures holds them (and their size) in place of its own,
// with its own index; the other holds nothing. Made again at that size it keeps them, at
// another size it makes new ones.
TEST_F(RenderTargetChainTest, TakenTexturesReplaceTheChainsOwnAndAreKeptAtTheirSize)
{
    struct Case {
        const char* what;
        UINT width, height;
        bool kept;
    };
    const Case cases[] = {
        {"the size they have", 16, 8, true},
        {"another width", 8, 8, false},
        {"another height", 16, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderTargetChain from, to;
        ASSERT_TRUE(from.Create(16, 8));
        ASSERT_TRUE(to.Create(4, 4));
        to.SelectTarget(1);
        IDirect3DTexture9* held[3] = {from.Slot(0), from.Slot(1), from.Spare()};
        held[0]->AddRef();
        SetTextureAsRenderTarget(device.Get(), held[0]);
        ClearCurrent(kRed);

        to.TakeTextures(from);
        EXPECT_EQ(from.Current(), nullptr);
        EXPECT_EQ(from.Slot(0), nullptr);
        EXPECT_EQ(from.Slot(1), nullptr);
        EXPECT_EQ(from.Spare(), nullptr);
        EXPECT_EQ(to.Slot(0), held[0]);
        EXPECT_EQ(to.Slot(1), held[1]);
        EXPECT_EQ(to.Spare(), held[2]);
        EXPECT_EQ(to.Current(), held[1]) << "the index is the taking chain's";
        EXPECT_EQ(to.Width(), 16u);
        EXPECT_EQ(to.Height(), 8u);

        ASSERT_TRUE(to.Create(c.width, c.height));
        EXPECT_EQ(to.Slot(0) == held[0], c.kept);
        EXPECT_TRUE(HasLevelSize(to.Slot(0), c.width, c.height));
        EXPECT_TRUE(HasLevelSize(to.Spare(), c.width, c.height));
        EXPECT_EQ(PixelOf(to.Slot(0), 2, 2), kClearBlack);
        held[0]->Release();
    }
    RenderTargetChain chain;
    ASSERT_TRUE(chain.Create(8, 8));
    IDirect3DTexture9* own = chain.Slot(0);
    chain.TakeTextures(chain);
    EXPECT_EQ(chain.Slot(0), own) << "a chain that takes its own textures keeps them";
}

// One way into a chain whose textures a former slide drew into: what it does, and the
// textures (named by their place when taken: T0, T1, S) it then shows to a reader or binds.
struct TakenTextureRead {
    const char* entry;
    std::function<std::vector<int>(RenderTargetChain&, RenderTargetChain& other)> act;
    D3DCOLOR reads;
};

// A chain that takes over red textures and is made again at their size reads transparent
// black wherever they surface (bound as the target or handed out), however it is entered
// first; a colour drawn into a bound target after that stays.
TEST_F(RenderTargetChainTest, TakenTexturesReadAsNewAtEveryWayIn)
{
    auto drawn = [this](D3DCOLOR colour) { device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0); };
    ComPtr<IDirect3DTexture9> blueSource = SolidTexture(2, 2, kBlue);
    using Chain = RenderTargetChain;
    const TakenTextureRead cases[] = {
        {"BeginDraw binds T0", [](Chain& c, Chain&) { return c.BeginDraw(), std::vector{0}; }, kClearBlack},
        {"SelectTarget binds T1", [](Chain& c, Chain&) { return c.SelectTarget(1), std::vector{1}; }, kClearBlack},
        {"Swap new layer binds S, answers T1", [](Chain& c, Chain&) { return c.Swap(true), std::vector{2, 1}; },
         kClearBlack},
        {"Swap keep answers S", [](Chain& c, Chain&) { return c.Swap(false), std::vector{2}; }, kClearBlack},
        {"EndDraw without BeginDraw answers T0", [](Chain& c, Chain&) { return c.EndDraw(false), std::vector{0}; },
         kClearBlack},
        {"Current", [](Chain& c, Chain&) { return c.Current(), std::vector{0}; }, kClearBlack},
        {"Slot 1", [](Chain& c, Chain&) { return c.Slot(1), std::vector{1}; }, kClearBlack},
        {"Spare", [](Chain& c, Chain&) { return c.Spare(), std::vector{2}; }, kClearBlack},
        {"CreateFrom without a source",
         [](Chain& c, Chain&) { return c.CreateFrom(nullptr, 16, 8), c.Current(), std::vector{0}; }, kClearBlack},
        // The copy is the first thing drawn: the clear owed comes before it, never after.
        {"CreateFrom a source, then BeginDraw",
         [&blueSource](Chain& c, Chain&) {
             return c.CreateFrom(blueSource.Get(), 16, 8), c.BeginDraw(), std::vector{0};
         },
         kBlue},
        {"taken on by another chain that binds them",
         [](Chain& c, Chain& other) {
             other.TakeTextures(c);
             other.BeginDraw();
             other.SelectTarget(1);
             other.Swap(false);
             other.EndDraw(false);
             return std::vector{0, 1, 2};
         },
         kClearBlack},
        {"drawn after BeginDraw",
         [&drawn](Chain& c, Chain&) { return c.BeginDraw(), drawn(kGreen), c.EndDraw(false), std::vector{0}; },
         kGreen},
        {"drawn after SelectTarget",
         [&drawn](Chain& c, Chain&) { return c.SelectTarget(1), drawn(kBlue), c.Slot(1), std::vector{1}; }, kBlue},
        {"drawn into the new layer",
         [&drawn](Chain& c, Chain&) { return c.Swap(true), drawn(kGreen), c.Current(), std::vector{2}; }, kGreen},
    };
    for (const TakenTextureRead& c : cases) {
        SCOPED_TRACE(c.entry);
        RenderTargetChain from, chain, other;
        ASSERT_TRUE(from.Create(16, 8));
        IDirect3DTexture9* held[3] = {from.Slot(0), from.Slot(1), from.Spare()};
        PaintThenBackBuffer({held[0], held[1], held[2]}, kRed);
        chain.TakeTextures(from);
        ASSERT_TRUE(chain.Create(16, 8));

        const char* names[3] = {"T0", "T1", "S"};
        for (int i : c.act(chain, other)) {
            EXPECT_EQ(PixelOf(held[i], 3, 3), c.reads) << names[i] << " " << d3d9test::Hex(PixelOf(held[i], 3, 3));
            EXPECT_EQ(PixelOf(held[i], 15, 7), c.reads) << names[i];
        }
    }
}

// Kept only at the same size; anything else (or nothing) gives a new render target.
TEST_F(RenderTargetChainTest, KeepOrCreateKeepsATargetOfTheSizeOnly)
{
    ComPtr<IDirect3DTexture9> texture;
    KeepOrCreateRenderTarget(texture, device.Get(), 12, 6);
    ASSERT_TRUE(texture);
    IDirect3DTexture9* first = texture.Get();
    KeepOrCreateRenderTarget(texture, device.Get(), 12, 6);
    EXPECT_EQ(texture.Get(), first);
    KeepOrCreateRenderTarget(texture, device.Get(), 6, 12);
    EXPECT_TRUE(HasLevelSize(texture.Get(), 6, 12));
    EXPECT_FALSE(HasLevelSize(texture.Get(), 12, 6));
    EXPECT_FALSE(HasLevelSize(nullptr, 0, 0));
}

TEST_F(RenderTargetChainTest, EndDrawRestoresTheDeviceTargetsAndClearsOnlyThem)
{
    RenderTargetChain chain;
    ASSERT_TRUE(chain.Create(16, 16));
    ComPtr<IDirect3DSurface9> backBuffer, depth;
    device->GetRenderTarget(0, backBuffer.ReleaseAndGetAddressOf());
    device->GetDepthStencilSurface(depth.ReleaseAndGetAddressOf());
    ASSERT_TRUE(depth);
    ClearCurrent(kBlue);

    chain.BeginDraw();
    EXPECT_TRUE(IsRenderTarget(chain.Current()));
    ComPtr<IDirect3DSurface9> noDepth;
    device->GetDepthStencilSurface(noDepth.ReleaseAndGetAddressOf());
    EXPECT_EQ(noDepth.Get(), nullptr);
    ClearCurrent(kRed);

    EXPECT_EQ(chain.EndDraw(true), chain.Current());
    ComPtr<IDirect3DSurface9> target, restoredDepth;
    device->GetRenderTarget(0, target.ReleaseAndGetAddressOf());
    device->GetDepthStencilSurface(restoredDepth.ReleaseAndGetAddressOf());
    EXPECT_EQ(target.Get(), backBuffer.Get());
    EXPECT_EQ(restoredDepth.Get(), depth.Get());
    EXPECT_EQ(ReadBack().At(5, 5), 0x00FFFFFFu) << "the restored target is cleared to transparent white";
    EXPECT_EQ(PixelOf(chain.Current(), 5, 5), kRed) << "the chain's own picture stays";

    // Without the flag the restored target keeps what it had.
    ClearCurrent(kBlue);
    chain.BeginDraw();
    chain.EndDraw(false);
    EXPECT_EQ(ReadBack().At(5, 5), kBlue);
}

// One step of the compositor's layer sequence and what the chain holds afterwards. The
// textures are named T0, T1 (the slots as made) and S (the spare as made).
struct LayerStep {
    const char* action;        // "swap new", "swap keep", "select 0", "select 1"
    D3DCOLOR drawAfter;        // cleared into the render target after the step (0: nothing)
    const char* returned;      // what Swap answered ("" for a select)
    const char* current;
    const char* spare;
    D3DCOLOR currentReads;     // read back after drawAfter
    D3DCOLOR spareReads;
};

TEST_F(RenderTargetChainTest, LayerStepsMoveThePictureSoFarToTheSpareAndClearTheNewLayer)
{
    RenderTargetChain chain;
    ASSERT_TRUE(chain.Create(8, 8));
    std::map<IDirect3DTexture9*, std::string> names{{chain.Slot(0), "T0"}, {chain.Slot(1), "T1"}, {chain.Spare(), "S"}};
    chain.BeginDraw();
    ClearCurrent(kRed);  // the picture composed so far, in T0

    const LayerStep steps[] = {
        // The composed picture is set aside; the former spare is the new, cleared layer.
        {"swap new", kGreen, "T1", "S", "T0", kGreen, kRed},
        // Again: the set-aside red picture is the new layer now and is cleared away.
        {"swap new", 0, "T1", "T0", "S", kClearBlack, kGreen},
        // Something drawn into the new layer...
        {"select 0", kBlue, "", "T0", "S", kBlue, kGreen},
        // ...stays through a keep: the other slot and the spare trade; the current texture
        // and the target stay, uncleared.
        {"swap keep", 0, "S", "T0", "T1", kBlue, 0},
        // Selecting the other slot shows what it holds, uncleared.
        {"select 1", 0, "", "S", "T1", kGreen, 0},
        {"swap new", kBlue, "T0", "T1", "S", kBlue, kGreen},
    };
    for (const LayerStep& step : steps) {
        SCOPED_TRACE(step.action);
        const std::string action = step.action;
        IDirect3DTexture9* returned = nullptr;
        if (action == "swap new") returned = chain.Swap(true);
        if (action == "swap keep") returned = chain.Swap(false);
        if (action == "select 0") chain.SelectTarget(0);
        if (action == "select 1") chain.SelectTarget(1);
        if (step.drawAfter) ClearCurrent(step.drawAfter);

        if (returned) {
            EXPECT_EQ(names[returned], step.returned);
        }
        EXPECT_EQ(names[chain.Current()], step.current);
        EXPECT_EQ(names[chain.Spare()], step.spare);
        EXPECT_TRUE(IsRenderTarget(chain.Current()));
        EXPECT_EQ(PixelOf(chain.Current(), 3, 3), step.currentReads) << d3d9test::Hex(PixelOf(chain.Current(), 3, 3));
        if (step.spareReads) {
            EXPECT_EQ(PixelOf(chain.Spare(), 3, 3), step.spareReads);
        }
    }
    chain.EndDraw(false);
}

TEST_F(RenderTargetChainTest, CreateFromScalesTheSourceIntoTheCurrentTexture)
{
    ComPtr<IDirect3DTexture9> source = SolidTexture(2, 2, kBlue);
    RenderTargetChain chain;
    chain.CreateFrom(source.Get(), 16, 12);
    ASSERT_NE(chain.Current(), nullptr);
    EXPECT_EQ(chain.Width(), 16u);
    EXPECT_EQ(chain.Height(), 12u);
    EXPECT_EQ(PixelOf(chain.Current(), 0, 0), kBlue);
    EXPECT_EQ(PixelOf(chain.Current(), 15, 11), kBlue);

    // Without a source the chain is made and left as it was made (transparent black).
    RenderTargetChain plain;
    plain.CreateFrom(nullptr, 4, 4);
    ASSERT_NE(plain.Current(), nullptr);
    EXPECT_EQ(PixelOf(plain.Current(), 1, 1), kClearBlack);
}

} // namespace
