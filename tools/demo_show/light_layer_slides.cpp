// Slides of three light layers over the module's pictures: flames along the foot of the
// landscape, the slide inside a glass ball on its stand swinging over a dusk ramp, and the
// seascape's lower band turned into a lake mirroring the band above, rippled.
#include <cmath>
#include <cstdint>
#include <vector>

#include "background/lights/fake_lake.h"
#include "background/lights/flame_light.h"
#include "background/lights/glass_ball_light.h"
#include "demo_show/demo_slides.h"
#include "player/resources/doc_res_manager.h"
#include "player/slides/compositor_root_layer.h"

namespace {

// The slide's root layer becomes light.
template <class L>
L& UseLight(DS_SlideContainer& slide, std::unique_ptr<L> light)
{
    L& kept = *light;
    slide.compositor = std::make_unique<CompositorRootLayer>(std::move(light));
    return kept;
}

// The camera frame the flame and lake lights take from their picture when they are set up,
// so that the slide writes the same before and after it is built.
void FrameTheCamera(DS_2D_Light& light)
{
    DS_DocResManager* document = GetCurrentDocResManager();
    if (!document) return;
    const TextureRef picture = document->GetLinkTextures(light.backgroundLink).GetFirstTexture();
    light.camera.SetFrameSize(picture.width, picture.height);
}

// A tileable 128 x 128 bump map of crossing ripples as a DDS file of signed V8U8 texels, as
// an editor keeps the lake's bump texture with the project.
std::vector<std::uint8_t> RippleBumpDds()
{
    constexpr int kSize = 128;
    std::vector<std::uint8_t> out = {'D', 'D', 'S', ' '};
    auto le32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
    };
    // Header: caps, height, width, pitch and pixel format given; no mip levels.
    le32(124);
    le32(0x100F);
    le32(kSize);
    le32(kSize);
    le32(kSize * 2);
    for (int i = 0; i < 13; ++i) le32(0);
    // Pixel format: bump du/dv, 16 bits, u in the low byte.
    for (std::uint32_t v : {32u, 0x80000u, 0u, 16u, 0xFFu, 0xFF00u, 0u, 0u}) le32(v);
    le32(0x1000);
    for (int i = 0; i < 4; ++i) le32(0);
    const double k = 2.0 * 3.14159265358979 / kSize;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Slopes of three wave trains with whole periods across the tile.
            const double a = k * (3 * x + 2 * y), b = k * (-5 * x + 4 * y), c = k * (x - 7 * y);
            const double du = 3 * std::cos(a) * 14 - 5 * std::cos(b) * 6 + std::cos(c) * 8;
            const double dv = 2 * std::cos(a) * 14 + 4 * std::cos(b) * 6 - 7 * std::cos(c) * 8;
            out.push_back(std::uint8_t(std::int8_t(std::lround(du))));
            out.push_back(std::uint8_t(std::int8_t(std::lround(dv))));
        }
    return out;
}

const DemoSlideRegistration kFlame("27-lights-flame", [] {
    auto slide = MakeDemoSlide(1.0f, 6.0f, 1.0f, 0);
    auto light = std::make_unique<DS_FlameLight>();
    light->flameOffset.Set(20u, nullptr);
    // The show is written where the module's effects cannot be compiled, and a light set up
    // without its shimmer effect stores the shimmer as off: the slide shows the flames alone.
    light->distortionFlag.Set(0, nullptr);
    FrameTheCamera(UseLight(*slide, std::move(light)));
    return slide;
});

const DemoSlideRegistration kGlassBall("27-lights-glass-ball", [] {
    auto slide = MakeDemoSlide(1.0f, 6.0f, 1.0f, 0);
    auto ball = std::make_unique<DS_GlassBallLight>();
    ball->stand.Set(1, nullptr);
    ball->size.Set(80u, nullptr);
    ball->position.Set(POINT{0, 40}, nullptr);
    ball->topColour.Set(0x00502010u, nullptr);
    ball->bottomColour.Set(0x00A0C0F0u, nullptr);
    UseLight(*slide, std::move(ball));
    return slide;
});

const DemoSlideRegistration kLake("27-lights-lake", [] {
    auto slide = MakeDemoSlide(1.0f, 6.0f, 1.0f, 0);
    auto lake = std::make_unique<FakeLake2D>();
    CLSIDFromString(reinterpret_cast<LPCWSTR>(u"{1A4E0027-0000-4000-8000-000000000001}"), &lake->bumpGuid);
    lake->horizon.Set(40u, nullptr);
    lake->tint.Set(40u, nullptr);
    lake->colour.Set(0x00604020u, nullptr);
    if (DS_DocResManager* document = GetCurrentDocResManager()) {
        const std::vector<std::uint8_t> dds = RippleBumpDds();
        ImageEntry image;
        image.bytes.Allocate(dds.size());
        std::copy(dds.begin(), dds.end(), image.bytes.Data());
        document->images[GuidToString(lake->bumpGuid)] = ImageList{image};
    }
    FakeLake2D& kept = UseLight(*slide, std::move(lake));
    SetDemoBackground(*slide, kDemoSeascape);
    FrameTheCamera(kept);
    return slide;
});

}  // namespace
