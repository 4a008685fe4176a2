// Draw states recorded on one device and rehearsed on another: what a draw that made the
// renderer build something leaves in the record, and that rehearsing it writes no pixel and
// leaves every state the caller set as it was, so the frames that follow are the same.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

#include <unistd.h>

#include "platform/d3d9/device_fixture.h"
#include "platform/d3d9/draw_rehearsal.h"
#include "platform/d3d9/draw_state_book.h"

namespace d3d9test {
namespace {

constexpr double kNoLimit = std::numeric_limits<double>::infinity();
constexpr D3DCOLOR kPattern = 0xFF3070B0;

d3d9gl::DrawStateBook& Book(IDirect3DDevice9* device) { return static_cast<d3d9gl::Device*>(device)->DrawStates(); }

// Draws the test's scenes: each the first draw of its kind on a new device, so the renderer
// builds its program and variant in it and the device records it.
struct Scene {
    const char* name;
    std::function<void(IDirect3DDevice9*)> draw;
};

void BlendedTexturedQuad(IDirect3DDevice9* device)
{
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    ComPtr<IDirect3DTexture9> texture = MakeTexture(device, 3, 2, std::vector<std::uint32_t>(6, 0x80FF8040));
    device->SetTexture(0, texture.Get());
    DrawQuad(device, FullScreenQuad());
    device->SetTexture(0, nullptr);
}

void DepthTestedQuad(IDirect3DDevice9* device)
{
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    DrawQuad(device, FullScreenQuad(0xFF00FF00));
}

void QuadIntoFloatTarget(IDirect3DDevice9* device)
{
    ComPtr<IDirect3DTexture9> target;
    ASSERT_EQ(device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A16B16G16R16F, D3DPOOL_DEFAULT,
                                    target.ReleaseAndGetAddressOf(), nullptr),
              D3D_OK);
    ComPtr<IDirect3DSurface9> back, level;
    device->GetRenderTarget(0, back.ReleaseAndGetAddressOf());
    target->GetSurfaceLevel(0, level.ReleaseAndGetAddressOf());
    device->SetRenderTarget(0, level.Get());
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    DrawQuad(device, MakeScreenQuad(0, 0, 16, 16, 0xFF102030));
    device->SetRenderTarget(0, back.Get());
}

void Points(IDirect3DDevice9* device)
{
    const ScreenVertex points[3] = {{4, 4, 0.5f, 1, 0xFFFFFFFF}, {9, 9, 0.5f, 1, 0xFFFF0000}, {20, 7, 0.5f, 1, 0xFF0000FF}};
    device->SetFVF(kScreenFvf);
    device->DrawPrimitiveUP(D3DPT_POINTLIST, 3, points, sizeof(ScreenVertex));
}

const Scene kScenes[] = {
    {"blended textured quad", BlendedTexturedQuad},
    {"depth-tested quad", DepthTestedQuad},
    {"quad into a float target", QuadIntoFloatTarget},
    {"points", Points},
};

// Another device beside the test's own, as a later run would make it.
struct SecondDevice : FlatDeviceTest {
    SecondDevice() { SetUp(); }
    void TestBody() override {}
    IDirect3DDevice9* Get() const { return device.Get(); }
};

// What a fresh device records while it draws scene under scope.
std::vector<std::uint8_t> Recorded(const Scene& scene, std::uint32_t scope)
{
    SecondDevice other;
    d3d9gl::SetDrawScope(other.Get(), scope);
    scene.draw(other.Get());
    return d3d9gl::ChangedDrawStates(other.Get());
}

// A 2 x 2 texture the caller draws with.
ComPtr<IDirect3DTexture9> CallerTexture(IDirect3DDevice9* device)
{
    return MakeTexture(device, 2, 2, {0xFF808080, 0xFF404040, 0xFF202020, 0xFFFFFFFF});
}

// The state a caller has set before the spare time in which rehearsal runs.
void SetCallerState(IDirect3DDevice9* device, IDirect3DTexture9* texture)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kPattern, 0.25f, 0);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_DESTCOLOR);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_GREATER);
    device->SetTexture(0, texture);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
    device->SetFVF(kScreenTexFvf);
}

using DrawRehearsalTest = FlatDeviceTest;

TEST_F(DrawRehearsalTest, ADrawThatBuiltSomethingIsRecordedWithWhatShapedIt)
{
    d3d9gl::DrawStateRecord record;
    ASSERT_TRUE(d3d9gl::ReadDrawStateRecord(Recorded(kScenes[0], 7), record));
    ASSERT_EQ(record.scopes.size(), 1u);
    EXPECT_EQ(record.scopes[0].scope, 7u);
    ASSERT_FALSE(record.scopes[0].draws.empty());
    const d3d9gl::RecordedDraw& draw = record.scopes[0].draws[0];
    d3d9gl::FixedFunctionKey key;
    EXPECT_TRUE(draw.fixedFunction && d3d9gl::FixedFunctionKey::FromBytes(draw.fixedFunctionKey, key));
    EXPECT_TRUE(key.rhw && key.diffuse && key.texCoordCount == 1);
    EXPECT_EQ(draw.primitive, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(draw.targets[0], D3DFMT_A8R8G8B8);
    EXPECT_EQ(draw.depth, D3DFMT_UNKNOWN);  // no depth test: none attached
    ASSERT_EQ(draw.stages.size(), 1u);
    EXPECT_EQ(draw.stages[0].format, D3DFMT_A8R8G8B8);
    EXPECT_FALSE(draw.stages[0].powerOfTwoWidth);
    EXPECT_TRUE(draw.stages[0].powerOfTwoHeight);
    EXPECT_FALSE(draw.stages[0].mipmapped);
    // A user-pointer draw: its own stride, stream 0 only.
    EXPECT_EQ(draw.strides[0], sizeof(ScreenTexVertex));
    EXPECT_EQ(draw.elements.size(), 3u);
    bool blend = false;
    for (const auto& [type, value] : draw.renderStates) blend = blend || (type == D3DRS_ALPHABLENDENABLE && value);
    EXPECT_TRUE(blend);
}

TEST_F(DrawRehearsalTest, RehearsalWritesNoPixelAndLeavesTheCallersState)
{
    ComPtr<IDirect3DTexture9> texture = CallerTexture(device.Get());
    // The same frame on a device that rehearses nothing.
    SecondDevice plain;
    ComPtr<IDirect3DTexture9> plainTexture = CallerTexture(plain.Get());
    SetCallerState(plain.Get(), plainTexture.Get());
    DrawQuad(plain.Get(), MakeScreenQuad(8, 8, 40, 30, 0xFFFFFFFF));
    d3d9gl::Image expected;
    ASSERT_EQ(d3d9gl::ReadBackBuffer(plain.Get(), &expected), D3D_OK);

    for (const Scene& scene : kScenes) {
        SCOPED_TRACE(scene.name);
        const std::vector<std::uint8_t> bytes = Recorded(scene, 2);
        ASSERT_FALSE(bytes.empty());
        SetCallerState(device.Get(), texture.Get());
        ComPtr<IDirect3DSurface9> target, depth;
        device->GetRenderTarget(0, target.ReleaseAndGetAddressOf());
        device->GetDepthStencilSurface(depth.ReleaseAndGetAddressOf());

        ASSERT_TRUE(d3d9gl::LoadDrawStates(device.Get(), bytes));
        EXPECT_TRUE(Book(device.Get()).Pending(2));
        EXPECT_TRUE(d3d9gl::RehearseDraws(device.Get(), 2, kNoLimit));
        EXPECT_FALSE(Book(device.Get()).Pending(2));

        const d3d9gl::Image untouched = ReadBack();
        for (std::uint32_t pixel : untouched.pixels) ASSERT_EQ(Hex(pixel), Hex(kPattern));
        DWORD value = 0;
        device->GetRenderState(D3DRS_SRCBLEND, &value);
        EXPECT_EQ(value, DWORD(D3DBLEND_DESTCOLOR));
        device->GetRenderState(D3DRS_ZFUNC, &value);
        EXPECT_EQ(value, DWORD(D3DCMP_GREATER));
        device->GetSamplerState(0, D3DSAMP_ADDRESSU, &value);
        EXPECT_EQ(value, DWORD(D3DTADDRESS_MIRROR));
        ComPtr<IDirect3DBaseTexture9> bound;
        ComPtr<IDirect3DSurface9> nowTarget, nowDepth;
        device->GetTexture(0, bound.ReleaseAndGetAddressOf());
        device->GetRenderTarget(0, nowTarget.ReleaseAndGetAddressOf());
        device->GetDepthStencilSurface(nowDepth.ReleaseAndGetAddressOf());
        EXPECT_EQ(bound.Get(), static_cast<IDirect3DBaseTexture9*>(texture.Get()));
        EXPECT_EQ(nowTarget.Get(), target.Get());
        EXPECT_EQ(nowDepth.Get(), depth.Get());

        // The draw after it: the same pixels as without rehearsal.
        DrawQuad(device.Get(), MakeScreenQuad(8, 8, 40, 30, 0xFFFFFFFF));
        const d3d9gl::Image drawn = ReadBack();
        EXPECT_EQ(drawn.pixels, expected.pixels);
    }
}

// A record from another build or machine may name what this device cannot make or link.
TEST_F(DrawRehearsalTest, DrawsThisDeviceCannotMakeAreSkipped)
{
    d3d9gl::DrawStateRecord record;
    record.recipes.push_back({false, "not a shader", "nor this", {}, "", 0});
    d3d9gl::RecordedDraw unknownFormat;
    unknownFormat.fixedFunctionKey = d3d9gl::FixedFunctionKey().Bytes();
    unknownFormat.targets[0] = D3DFMT_A8R8G8B8;
    unknownFormat.stages.push_back({0, D3DFORMAT(12345), true, true, false, {}});
    d3d9gl::RecordedDraw noTarget = unknownFormat;
    noTarget.stages.clear();
    noTarget.targets[0] = D3DFMT_UNKNOWN;
    d3d9gl::RecordedDraw badKey = noTarget;
    badKey.targets[0] = D3DFMT_A8R8G8B8;
    badKey.fixedFunctionKey = "xx";
    d3d9gl::RecordedDraw unlinkable = badKey;
    unlinkable.fixedFunction = false;
    unlinkable.recipe = 0;
    record.scopes.push_back({0, {unknownFormat, noTarget, badKey, unlinkable}});

    device->Clear(0, nullptr, D3DCLEAR_TARGET, kPattern, 1.0f, 0);
    ASSERT_TRUE(d3d9gl::LoadDrawStates(device.Get(), d3d9gl::WriteDrawStateRecord(record)));
    EXPECT_TRUE(d3d9gl::RehearseDraws(device.Get(), 0, kNoLimit));
    for (std::uint32_t pixel : ReadBack().pixels) ASSERT_EQ(Hex(pixel), Hex(kPattern));
    EXPECT_FALSE(d3d9gl::LoadDrawStates(device.Get(), std::vector<std::uint8_t>{1, 2, 3}));
}

// A frame's spare time goes to the slide playing, then to the one after it, the last slide
// followed by the first; the others wait.
TEST_F(DrawRehearsalTest, ComingDrawsAreThoseOfTheSlidePlayingThenOfTheNext)
{
    d3d9gl::RecordedDraw draw;
    draw.fixedFunctionKey = d3d9gl::FixedFunctionKey().Bytes();
    draw.targets[0] = D3DFMT_A8R8G8B8;
    d3d9gl::DrawStateRecord record;
    for (std::uint32_t slide = 0; slide < 4; ++slide) record.scopes.push_back({slide, {draw}});
    const std::vector<std::uint8_t> bytes = d3d9gl::WriteDrawStateRecord(record);
    // Ample for the draws of two slides; bounded, so that a draw handed out again and again fails
    // the test instead of hanging it.
    constexpr double kAmple = 10.0;

    struct Case {
        const char* what;
        int index;
        double seconds;
        const char* pending;  // per slide of four: 'p' pending, '-' rehearsed, '.' not asked
    };
    const Case cases[] = {
        {"before the first slide", -1, kAmple, "-.pp"},
        {"the second slide", 1, kAmple, "p--p"},
        {"the last slide", 3, kAmple, "-pp-"},
        {"no time left after the slide playing", 3, 0.0, "ppp-"},
        {"past the last slide", 4, kAmple, "pppp"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(d3d9gl::LoadDrawStates(device.Get(), bytes));
        d3d9gl::RehearseComingDraws(device.Get(), c.index, 4, c.seconds);
        std::string pending = c.pending;
        for (std::uint32_t slide = 0; slide < 4; ++slide) {
            if (pending[slide] != '.') pending[slide] = Book(device.Get()).Pending(slide) ? 'p' : '-';
        }
        EXPECT_EQ(pending, c.pending) << c.what;
    }
}

TEST_F(DrawRehearsalTest, TheCacheFolderKeepsTheRecordBetweenRuns)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("morvelin_rehearsal_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const char* was = std::getenv("XDG_CACHE_HOME");
    const std::string saved = was ? was : "";
    setenv("XDG_CACHE_HOME", folder.c_str(), 1);
    const std::filesystem::path file = folder / "morvelin" / "draw-states-show.bin";

    // Nothing recorded: nothing written.
    d3d9gl::SaveDrawStateCache(device.Get(), "show");
    EXPECT_FALSE(std::filesystem::exists(file));
    {
        SecondDevice earlier;
        d3d9gl::SetDrawScope(earlier.Get(), 4);
        BlendedTexturedQuad(earlier.Get());
        d3d9gl::SaveDrawStateCache(earlier.Get(), "show");
    }
    EXPECT_TRUE(std::filesystem::exists(file));
    d3d9gl::LoadDrawStateCache(device.Get(), "another show");
    EXPECT_FALSE(Book(device.Get()).Pending(4));
    d3d9gl::LoadDrawStateCache(device.Get(), "show");
    EXPECT_TRUE(Book(device.Get()).Pending(4));

    // A damaged file is not a record: nothing is taken from it.
    SecondDevice later;
    { std::ofstream(file, std::ios::binary | std::ios::trunc) << "MVDS damaged"; }
    d3d9gl::LoadDrawStateCache(later.Get(), "show");
    EXPECT_FALSE(Book(later.Get()).Pending(4));

    std::filesystem::remove_all(folder);
    if (was) {
        setenv("XDG_CACHE_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_CACHE_HOME");
    }
}

} // namespace
} // namespace d3d9test
