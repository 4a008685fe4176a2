// One frame's draw of each background effect at 1280 x 720 over a picture of that size, its
// module source compiled from the source tree, against one plain full-screen textured pass
// drawn through the device in the same run (the baseline, run first). The "passes" counter is
// an effect's time over the baseline's: a single-pass effect should stay within 1.5. On a
// shared machine the load drifts between benchmarks, so each effect's frames alternate with
// plain passes timed beside them, and its counter is its time over theirs. The
// underwater light is measured as its whole frame (the picture composed into its layer, then
// drawn through the wobble), so it is about two passes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

#include "background/effects/bend_fx.h"
#include "background/effects/blure_fx.h"
#include "background/effects/brush_obj.h"
#include "background/effects/bump_fx.h"
#include "background/effects/caustic_fx.h"
#include "background/effects/cloud_fx.h"
#include "background/effects/colour_fx.h"
#include "background/effects/copy_erase_fx.h"
#include "background/effects/expand_fx.h"
#include "background/effects/fire_fx.h"
#include "background/effects/heat_distortion_fx.h"
#include "background/effects/light_fx.h"
#include "background/effects/line_distortions_fx.h"
#include "background/effects/move_fx.h"
#include "background/effects/pattern_brush.h"
#include "background/effects/radial_wave_fx.h"
#include "background/effects/rotation_fx.h"
#include "background/effects/tavrisk_fx.h"
#include "background/effects/water_fx.h"
#include "background/effects/waterfall_fx.h"
#include "background/effects/waves_fx.h"
#include "background/lights/fake_undervater.h"
#include "effect_floor_shaders.h"
#include "hand_written_pass.h"
#include "headless_device.h"
#include "platform/d3d9/draw_hook.h"
#include "platform/d3d9/gl_api.h"
#include "player/render/render_context.h"
#include "player/render/render_device.h"
#include "player/render/textured_quad_node.h"
#include "player/resources/doc_res_manager.h"

namespace {

constexpr UINT kWidth = 1280;
constexpr UINT kHeight = 720;

// The source beside this file's tree, found from the source path the compiler gave, the
// working folder (the tree's root when scripts/bench runs) or the program's build folder.
std::string EffectSource(const char* file)
{
    namespace fs = std::filesystem;
    const fs::path tail = fs::path("resources") / "module" / "effects" / file;
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    for (const fs::path& root : {fs::path(__FILE__).parent_path() / "..", fs::current_path(),
                                 program.parent_path() / ".." / ".." / ".."}) {
        std::ifstream in(root / tail);
        if (!in) continue;
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    return {};
}

struct Scene {
    ComPtr<IDirect3D9> d3d;
    ComPtr<IDirect3DDevice9> device;
    ComPtr<IDirect3DTexture9> picture;
    RenderContext context;
    std::unique_ptr<DS_DocResManager> document;
    TexturedQuadNode screenQuad;
    std::unique_ptr<DS_2D_Light> plain;  // draws the plain passes

    Scene()
    {
        device = CreateHeadlessBenchDevice(d3d, kWidth, kHeight);
        if (!device) return;
        SetRenderDevice(device.Get());
        SetThreadRenderContext(&context);
        document = std::make_unique<DS_DocResManager>();
        SetThreadDocResManager(document.get());
        device->CreateTexture(kWidth, kHeight, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, picture.ReleaseAndGetAddressOf(),
                              nullptr);
        D3DLOCKED_RECT lr;
        picture->LockRect(0, &lr, nullptr, 0);
        for (UINT y = 0; y < kHeight; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch);
            for (UINT x = 0; x < kWidth; ++x) row[x] = 0xFF000000u | (x * 0x01F3u + y * 0x0A31u) * 2654435761u >> 8;
        }
        picture->UnlockRect(0);
        QuadGeometry screen;
        screen.SetToBackBuffer();
        screenQuad.Build(picture.Get(), screen);
        plain = std::make_unique<DS_2D_Light>();
        Show(*plain);
    }

    // The effect source becomes the document's effect for link.
    void Install(const DS_FileLink3& link, const char* file)
    {
        const std::string text = EffectSource(file);
        ComPtr<ID3DXEffect>& slot = document->Tables().effects[link.Key()];
        D3DXCreateEffect(device.Get(), text.data(), UINT(text.size()), nullptr, nullptr, 0, nullptr,
                         slot.ReleaseAndGetAddressOf(), nullptr);
    }

    // light shows the picture 1:1 on the whole back buffer.
    void Show(DS_2D_Light& light)
    {
        light.InitDeviceObjects();
        TextureRef ref;
        ref.texture = picture;
        ref.width = kWidth;
        ref.height = kHeight;
        ref.aspect = float(kHeight) / float(kWidth);
        light.backgroundQuad.pictureRef = ref;
        light.backgroundQuad.FitToImage(ref);
        light.SetDefaultRenderStates();
        QuadGeometry screen;
        screen.SetToBackBuffer();
        light.UpdateViewport(screen);
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void Wait(IDirect3DDevice9* device)
{
    d3d9gl::MakeDeviceContextCurrent(device);
    glFinish();
}

// Seconds one scene of draw takes, finished.
double Timed(Scene& s, const std::function<void()>& draw)
{
    const auto start = std::chrono::steady_clock::now();
    s.device->BeginScene();
    draw();
    s.device->EndScene();
    Wait(s.device.Get());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One plain pass into the current target, with the states it changes put back, so that the
// effect's frame after it draws as it would without it.
void PlainPass(Scene& s)
{
    DS_2D_Light& light = *s.plain;
    IDirect3DDevice9* d = s.device.Get();
    static constexpr D3DRENDERSTATETYPE kChanged[] = {D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND, D3DRS_DESTBLEND,
                                                      D3DRS_ZENABLE};
    DWORD saved[std::size(kChanged)] = {};
    for (std::size_t i = 0; i < std::size(kChanged); ++i) d->GetRenderState(kChanged[i], &saved[i]);
    DWORD alphaOp = 0;
    d->GetTextureStageState(0, D3DTSS_ALPHAOP, &alphaOp);
    ComPtr<IDirect3DBaseTexture9> texture;
    d->GetTexture(0, texture.ReleaseAndGetAddressOf());
    light.DrawScreenTexturedQuad(s.screenQuad);
    for (std::size_t i = 0; i < std::size(kChanged); ++i) d->SetRenderState(kChanged[i], saved[i]);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, alphaOp);
    d->SetTexture(0, texture.Get());
}

// The pixels of render target 0 as draw leaves it.
std::vector<std::uint32_t> Drawn(Scene& s, const std::function<void()>& draw)
{
    s.device->BeginScene();
    draw();
    s.device->EndScene();
    ComPtr<IDirect3DSurface9> target, copy;
    s.device->GetRenderTarget(0, target.ReleaseAndGetAddressOf());
    s.device->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                          copy.ReleaseAndGetAddressOf(), nullptr);
    std::vector<std::uint32_t> pixels(std::size_t(kWidth) * kHeight);
    if (!target || !copy || FAILED(s.device->GetRenderTargetData(target.Get(), copy.Get()))) return pixels;
    D3DLOCKED_RECT lr;
    if (FAILED(copy->LockRect(&lr, nullptr, D3DLOCK_READONLY))) return pixels;
    for (UINT y = 0; y < kHeight; ++y)
        std::memcpy(&pixels[std::size_t(y) * kWidth], static_cast<BYTE*>(lr.pBits) + y * lr.Pitch, kWidth * 4);
    copy->UnlockRect();
    return pixels;
}

// The largest difference of a channel between what a and b draw: 0 when the floor computes
// exactly what the effect does, a step or two where the driver rounds its math differently.
double MaxDifference(Scene& s, const std::function<void()>& a, const std::function<void()>& b)
{
    const std::vector<std::uint32_t> x = Drawn(s, a), y = Drawn(s, b);
    int most = 0;
    for (std::size_t i = 0; i < x.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            most = std::max(most, std::abs(int((x[i] >> shift) & 0xFF) - int((y[i] >> shift) & 0xFF)));
    return most;
}

// Runs frame once per iteration, each after a plain pass timed apart, and reports the frames'
// time over the plain passes' as "passes". The baseline itself is frame. With a floor, each
// frame is also followed by the floor's draw timed apart, reported over the plain passes as
// "floor" and under the frames as "over_floor".
void Measure(benchmark::State& state, Scene& s, const std::function<void()>& frame, bool baseline = false,
             const std::function<void()>& floor = {})
{
    frame();
    if (floor) state.counters["floor_max_difference"] = MaxDifference(s, frame, floor);
    Wait(s.device.Get());
    double total = 0.0, plainTotal = 0.0, floorTotal = 0.0;
    for (auto _ : state) {
        if (!baseline) {
            state.PauseTiming();
            plainTotal += Timed(s, [&] { PlainPass(s); });
            state.ResumeTiming();
        }
        total += Timed(s, frame);
        if (floor) {
            state.PauseTiming();
            floorTotal += Timed(s, floor);
            state.ResumeTiming();
        }
    }
    if (baseline) plainTotal = total;
    if (plainTotal > 0.0) state.counters["passes"] = total / plainTotal;
    if (plainTotal > 0.0 && floorTotal > 0.0) {
        state.counters["floor"] = floorTotal / plainTotal;
        state.counters["over_floor"] = total / floorTotal;
    }
}

void BM_PlainFullScreenPass(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.device) return state.SkipWithError("no device");
    Measure(state, s, [&] { s.plain->DrawScreenTexturedQuad(s.screenQuad); }, true);
}
BENCHMARK(BM_PlainFullScreenPass)->Unit(benchmark::kMillisecond)->UseRealTime();

// The effect's own draw of one frame over the picture, as the compositor calls it; with a
// floor, beside the least shader of the same math drawn over the same input.
void EffectFrame(benchmark::State& state, std::unique_ptr<DS_FX_Constructor> description, const char* file,
                 const FloorShader* floor = nullptr)
{
    Scene& s = TheScene();
    if (!s.device) return state.SkipWithError("no device");
    description->area.SetFromCentre(float(kWidth), float(kHeight), D3DXVECTOR3(kWidth / 2.0f, kHeight / 2.0f, 0));
    s.Install(description->effectLink, file);
    DS_2D_Light light;
    s.Show(light);
    int layers = 0;
    light.Composite({}, layers);  // the picture becomes the effects' input
    std::unique_ptr<DS_ABObj> object = description->CreateRenderObject();
    object->Update(0.0f);
    object->Update(0.1f);
    ID3DXEffect* effect = static_cast<DS_BrushObj*>(object.get())->Effect().effect.Get();
    if (!effect) return state.SkipWithError("no effect");
    if (!floor) return Measure(state, s, [&] { object->Draw(light); });
    HandWrittenPass pass(s.device.Get(), kWidth, kHeight, true, floor->fragment,
                         [&](GLuint program) { floor->setUniforms(program, effect); });
    Measure(state, s, [&] { object->Draw(light); }, false,
            [&] { pass.Draw(light.GetBackgroundInput(), floor->address); });
}

template <class T>
std::unique_ptr<DS_FX_Constructor> Make(std::int64_t id = 0)
{
    auto fx = std::make_unique<T>();
    if (id) fx->effectLink = DS_HLSLEffectFile(DS_FX_Constructor::kModule, id);
    return fx;
}

void BM_Waves(benchmark::State& state) { EffectFrame(state, Make<DS_WavesFX>(), "waves.fx"); }
BENCHMARK(BM_Waves)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_Water(benchmark::State& state) { EffectFrame(state, Make<DS_WaterFX>(), "water.fx"); }
BENCHMARK(BM_Water)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_Expand(benchmark::State& state) { EffectFrame(state, Make<DS_ExpandFX>(), "expand.fx"); }
BENCHMARK(BM_Expand)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_RadialWave(benchmark::State& state) { EffectFrame(state, Make<DS_RadialWaveFX>(), "radial_wave.fx"); }
BENCHMARK(BM_RadialWave)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_Rotation(benchmark::State& state) { EffectFrame(state, Make<DS_RotationFX>(1100), "rotation.fx"); }
BENCHMARK(BM_Rotation)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_BendGrid(benchmark::State& state) { EffectFrame(state, Make<DS_BendFX>(1101), "bend.fx"); }
BENCHMARK(BM_BendGrid)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_TavriskRadialGrid(benchmark::State& state) { EffectFrame(state, Make<DS_TavriskRadial>(1102), "tavrisk_radial.fx"); }
BENCHMARK(BM_TavriskRadialGrid)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_TavriskVorticalGrid(benchmark::State& state)
{
    EffectFrame(state, Make<DS_TavriskVortical>(1103), "tavrisk_vortical.fx");
}
BENCHMARK(BM_TavriskVorticalGrid)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_TavriskVorticalFloor(benchmark::State& state)
{
    const FloorShader floor = VorticalFloor();
    EffectFrame(state, Make<DS_TavriskVortical>(1103), "tavrisk_vortical.fx", &floor);
}
BENCHMARK(BM_TavriskVorticalFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// Lights, colours, patterns, copies and blur. The blur is three passes (two into its own
// targets and one back); the others one.
void BM_Light(benchmark::State& state) { EffectFrame(state, Make<DS_LightFX>(), "light.fx"); }
BENCHMARK(BM_Light)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_LightBlendScreen(benchmark::State& state)
{
    auto fx = Make<DS_LightFX_II>(DS_LightFX_II::kOldSourceId);
    static_cast<DS_LightFX_II&>(*fx).blendTechnique.Set(1, nullptr);
    EffectFrame(state, std::move(fx), "light_blend.fx");
}
BENCHMARK(BM_LightBlendScreen)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_LightWaveBand(benchmark::State& state)
{
    auto fx = Make<DS_LightWaveFX>(DS_LightFX_II::kOldSourceId);
    auto& wave = static_cast<DS_LightWaveFX&>(*fx);
    wave.endPoint.Set(D3DXVECTOR3(float(kWidth), 0.0f, 0.0f), nullptr);
    wave.waveLength.Set(200u, nullptr);
    EffectFrame(state, std::move(fx), "light_blend.fx");
}
BENCHMARK(BM_LightWaveBand)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_ColorShift(benchmark::State& state) { EffectFrame(state, Make<DS_ColorShiftFX>(1210), "colour_shift.fx"); }
BENCHMARK(BM_ColorShift)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_SaturationWaveGrid(benchmark::State& state)
{
    EffectFrame(state, Make<DS_SaturationWaveFX>(1211), "saturation_wave.fx");
}
BENCHMARK(BM_SaturationWaveGrid)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_SaturationPulseGrid(benchmark::State& state)
{
    EffectFrame(state, Make<DS_SaturationFX>(1211), "saturation_wave.fx");
}
BENCHMARK(BM_SaturationPulseGrid)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_DayToNightGrid(benchmark::State& state) { EffectFrame(state, Make<DS_DayToNight>(1212), "day_to_night.fx"); }
BENCHMARK(BM_DayToNightGrid)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_Pattern(benchmark::State& state)
{
    if (!TheScene().device) return state.SkipWithError("no device");
    auto fx = Make<DS_PatternBrush>();
    auto& pattern = static_cast<DS_PatternBrush&>(*fx);
    pattern.patternLink = DS_ImageFileLink(u"bench_pattern.png", 1);
    pattern.rotation.Set(30u, nullptr);
    // A 128 x 72 tile of its own, shown 10 x 10 times.
    Scene& s = TheScene();
    ComPtr<IDirect3DTexture9> tile;
    s.device->CreateTexture(kWidth / 10, kHeight / 10, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                            tile.ReleaseAndGetAddressOf(), nullptr);
    D3DLOCKED_RECT lr;
    tile->LockRect(0, &lr, nullptr, 0);
    for (UINT y = 0; y < kHeight / 10; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch);
        for (UINT x = 0; x < kWidth / 10; ++x) row[x] = ((x / 8 + y / 8) & 1) ? 0x80FFFFFFu : 0x00000000u;
    }
    tile->UnlockRect(0);
    LinkTextureSet& set = s.document->Tables().linkTextures[pattern.patternLink.Key()];
    set.frames = {tile};
    set.width = kWidth / 10;
    set.height = kHeight / 10;
    EffectFrame(state, std::move(fx), "pattern.fx");
}
BENCHMARK(BM_Pattern)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_BackgroundCopy(benchmark::State& state) { EffectFrame(state, Make<DS_BackgroundCopy>(), "background_copy.fx"); }
BENCHMARK(BM_BackgroundCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_EraseLayer(benchmark::State& state) { EffectFrame(state, Make<DS_EraseLayerFX>(1213), "erase_layer.fx"); }
BENCHMARK(BM_EraseLayer)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_BlurThreePasses(benchmark::State& state)
{
    auto fx = Make<DS_BlureFX>(1214);
    static_cast<DS_BlureFX&>(*fx).radius.Set(12u, nullptr);
    EffectFrame(state, std::move(fx), "blur_passes.fx");
}
BENCHMARK(BM_BlurThreePasses)->Unit(benchmark::kMillisecond)->UseRealTime();

// The underwater light's whole frame: background into its layer, then the wobble.
void BM_UnderwaterLightFrame(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.device) return state.SkipWithError("no device");
    FakeUndervater light;
    s.Install(light.wobble.effectLink, "underwater.fx");
    s.Show(light);
    if (!light.wobble.effect) return state.SkipWithError("no effect");
    Measure(state, s, [&] {
        int layers = 1;
        s.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
        light.BeginDraw();
        light.DrawBackground(0);
        light.Composite({}, layers);
        light.FinishFrame(0);
    });
}
BENCHMARK(BM_UnderwaterLightFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The distortion and pattern effects, each from its module source over the same picture.
void BM_Move(benchmark::State& state) { EffectFrame(state, Make<DS_MoveFX>(), "move.fx"); }
BENCHMARK(BM_Move)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_TavriskLinearGrid(benchmark::State& state) { EffectFrame(state, Make<DS_TavriskLinear>(1120), "tavrisk_linear.fx"); }
BENCHMARK(BM_TavriskLinearGrid)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_TavriskLinearFloor(benchmark::State& state)
{
    const FloorShader floor = LinearFloor();
    EffectFrame(state, Make<DS_TavriskLinear>(1120), "tavrisk_linear.fx", &floor);
}
BENCHMARK(BM_TavriskLinearFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_PerspectiveGrid(benchmark::State& state) { EffectFrame(state, Make<DS_PerspectiveFX>(1121), "perspective.fx"); }
BENCHMARK(BM_PerspectiveGrid)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_StretchGrid(benchmark::State& state) { EffectFrame(state, Make<DS_StretchFX>(1122), "stretch.fx"); }
BENCHMARK(BM_StretchGrid)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_TurnGrid(benchmark::State& state) { EffectFrame(state, Make<DS_TurnFX>(1123), "turn.fx"); }
BENCHMARK(BM_TurnGrid)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_Caustic(benchmark::State& state) { EffectFrame(state, Make<DS_CausticFX>(1124), "caustic.fx"); }
BENCHMARK(BM_Caustic)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_CausticFloor(benchmark::State& state)
{
    const FloorShader floor = CausticFloor();
    EffectFrame(state, Make<DS_CausticFX>(1124), "caustic.fx", &floor);
}
BENCHMARK(BM_CausticFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_HeatDistortionGrid(benchmark::State& state)
{
    EffectFrame(state, Make<DS_HeatDistortion>(1125), "heat_distortion.fx");
}
BENCHMARK(BM_HeatDistortionGrid)->Unit(benchmark::kMillisecond)->UseRealTime();
// The noise pass and three colour waves: four passes.
void BM_WaterfallFourPasses(benchmark::State& state)
{
    auto fx = std::make_unique<DS_WaterfallFX>();
    fx->effectLink = DS_HLSLEffectFile(DS_FX_Constructor::kModule, 1126);
    fx->waveCount.Set(3u, nullptr);
    fx->noiseAmplitude.Set(100u, nullptr);
    EffectFrame(state, std::move(fx), "waterfall.fx");
}
BENCHMARK(BM_WaterfallFourPasses)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_FireGrid(benchmark::State& state) { EffectFrame(state, Make<DS_FireFX>(), "fire.fx"); }
BENCHMARK(BM_FireGrid)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_CloudsGrid(benchmark::State& state) { EffectFrame(state, Make<DS_CloudFX>(1127), "clouds.fx"); }
BENCHMARK(BM_CloudsGrid)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_BumpGrid(benchmark::State& state) { EffectFrame(state, Make<DS_BumpFX>(1128), "bump.fx"); }
BENCHMARK(BM_BumpGrid)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
