// A slide of the stroke and anchor generators over the landscape: an aurora across the sky
// with twinkling stars in it, sparkles, a fan of turning rays, a swaying fern, a stroke of an
// animated dab and an animated word. The dab's frames and the word's glyph frames are drawn
// here and stored with the project as animated pictures.
#include <cmath>

#include "demo_show/demo_slides.h"
#include "demo_show/text_pictures.h"
#include "platform/win32/crt_rand.h"
#include "player/resources/doc_res_manager.h"
#include "sprites/generators/animated_font.h"
#include "sprites/generators/aurora.h"
#include "sprites/generators/bling.h"
#include "sprites/generators/custom_air_brush.h"
#include "sprites/generators/plant.h"
#include "sprites/generators/radial_rays.h"
#include "sprites/generators/twinkling_stars.h"

namespace {

// The effect that Generator gives every description it builds; Fern and Word replace it with
// effects of their own.
constexpr float kPi = 3.1415927f;
const DS_HLSLEffectFile kGeneratorEffect(DS_TexParticleGenerator::kModule, 1110);

// A link to one of the generator module's pictures by id.
DS_ImageFileLink ModulePicture(std::int64_t id) { return DS_ImageFileLink(DS_TexParticleGenerator::kModule, id); }

// A soft round dab whose colour runs through four hues, one a frame.
std::vector<std::vector<std::uint8_t>> DabFrames()
{
    // Each row is one frame's red, green and blue from 0 to 1; the four rows make the four frames.
    const float hues[4][3] = {{1.0f, 0.55f, 0.2f}, {1.0f, 0.3f, 0.6f}, {0.6f, 0.4f, 1.0f}, {0.3f, 0.8f, 1.0f}};
    constexpr int kSide = 64;
    std::vector<std::vector<std::uint8_t>> frames;
    for (const auto& hue : hues) {
        std::vector<std::uint8_t> rgba(kSide * kSide * 4);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                // Maps each pixel's centre into -1 .. 1, so the disc is symmetric: pixel 0 of 64
                // lands at -0.984 and pixel 63 at 0.984.
                const float u = (2.0f * float(x) + 1.0f) / kSide - 1.0f, v = (2.0f * float(y) + 1.0f) / kSide - 1.0f;
                const float r2 = u * u + v * v;
                // The alpha falls off as the square of (1 - r²), with nothing outside the unit
                // circle: near the centre it is about 255, and at r² = 0.5 it is 0.25 × 255 + 0.5,
                // stored as 64.
                const float a = r2 >= 1.0f ? 0.0f : std::pow(1.0f - r2, 2.0f);
                std::uint8_t* p = &rgba[std::size_t(y * kSide + x) * 4];
                // The colour is the same over the whole frame and only the alpha makes the dab;
                // for example, 0.55 becomes 140.
                for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(hue[c] * 255.0f + 0.5f);
                p[3] = static_cast<std::uint8_t>(a * 255.0f + 0.5f);
            }
        }
        frames.push_back(PngBytes(kSide, kSide, rgba));
    }
    return frames;
}

// Fills the fields that every generator here shares: name, pictures, effect and blend mode.
// Callers then set their own parameters over these.
template <class T>
std::unique_ptr<T> Generator(const char16_t* name, std::vector<DS_ImageFileLink> images, std::int32_t blend)
{
    auto g = std::make_unique<T>();
    g->name = name;
    g->images = std::move(images);
    g->effectLink = kGeneratorEffect;
    g->blendMode.Set(blend, nullptr);
    return g;
}

std::unique_ptr<DS_Aurora> Aurora()
{
    auto aurora = Generator<DS_Aurora>(u"aurora", {ModulePicture(1118)}, 0);
    aurora->brushSize.Set(48u, nullptr);
    aurora->bandHeight.Set(220u, nullptr);
    aurora->waveSpeed1.Set(20u, nullptr);
    aurora->heightAmplitude.Set(25u, nullptr);
    aurora->heightWavelength.Set(3u, nullptr);
    aurora->waveSpeed2.Set(30u, nullptr);
    aurora->alphaAmplitude.Set(40u, nullptr);
    aurora->alphaWavelength.Set(2u, nullptr);
    aurora->waveSpeed3.Set(25u, nullptr);
    aurora->swayAmplitude.Set(24u, nullptr);
    aurora->swayWavelength.Set(4u, nullptr);
    aurora->swayDirection.Set(90u, nullptr);
    aurora->firstColour.translucency.Set(55u, nullptr);
    // The 48 points run from x = 20 to 20 + 26 × 47 = 1242 along a gentle sine around y = 150, and
    // their last argument grows by 0.6 a point.
    for (int i = 0; i < 48; ++i) {
        const float x = 20.0f + 26.0f * float(i);
        aurora->AddStrokePoint(D3DXVECTOR3(x, 150.0f + 40.0f * std::sin(x / 230.0f), 0.0f), 1.0f, 0.8f, 0.0f,
                               float(i) * 0.6f);
    }
    return aurora;
}

std::unique_ptr<DS_TwinklingStars> Stars()
{
    auto stars = Generator<DS_TwinklingStars>(u"twinkling stars", {ModulePicture(1115)}, 1);
    stars->brushSize.Set(26u, nullptr);
    stars->twinkleSpeed.Set(20u, nullptr);
    for (int i = 0; i < 60; ++i) {
        // x first, then y: two draws in one argument list would come in the compiler's order.
        const float x = 1280.0f * float(crt::rand()) / 32767.0f;
        // Both draws take crt::rand() over 32767, so the stars fall across 0 .. 1280 by 0 .. 300.
        // Each star makes three draws in a fixed order, so the seed in the registration fixes
        // every place.
        const float y = 300.0f * float(crt::rand()) / 32767.0f;
        const D3DXVECTOR3 at(x, y, 0.0f);
        // Size factors run from 0.5 to 1.2.
        stars->AddStrokePoint(at, 0.5f + 0.7f * float(crt::rand()) / 32767.0f, 0, 0, 0);
    }
    return stars;
}

std::unique_ptr<DS_Bling> BlingSparkles()
{
    auto bling = Generator<DS_Bling>(u"bling", {ModulePicture(1116), ModulePicture(1117)}, 3);
    bling->brushSize.Set(120u, nullptr);
    bling->growTime.Set(40u, nullptr);
    bling->shrinkTime.Set(90u, nullptr);
    bling->lifeSpeed.Set(50u, nullptr);
    bling->spinSpeed.Set(15u, nullptr);
    bling->minimumSize.Set(30u, nullptr);
    bling->secondColour.colour.Set(0x60C0FFu, nullptr);
    const float spots[8][2] = {{860, 330}, {930, 390}, {1010, 350}, {1080, 420},
                               {900, 470}, {990, 500}, {1120, 340}, {1060, 520}};
    // The size factor cycles through 0.6, 0.7, 0.8 and 0.9, and the fourth argument steps by 1/8
    // from 0 to 0.875.
    for (int i = 0; i < 8; ++i)
        bling->AddStrokePoint(D3DXVECTOR3(spots[i][0], spots[i][1], 0.0f), 0.6f + 0.1f * float(i % 4), 0.0f,
                              float(i) / 8.0f, 0.0f);
    return bling;
}

std::unique_ptr<DS_RadialRays> Rays()
{
    auto rays = Generator<DS_RadialRays>(u"rays", {ModulePicture(1119)}, 1);
    rays->position.Set(D3DXVECTOR3(640.0f, 380.0f, 0.0f), nullptr);
    rays->length.Set(300u, nullptr);
    rays->width.Set(46u, nullptr);
    rays->count.Set(18u, nullptr);
    rays->randomSwitch.Set(1, nullptr);
    rays->seed.Set(2027u, nullptr);
    rays->randomness.Set(55u, nullptr);
    rays->rotationSpeed.Set(6u, nullptr);
    rays->firstColour.colour.Set(0x80E0FFu, nullptr);
    rays->firstColour.translucency.Set(35u, nullptr);
    return rays;
}

std::unique_ptr<DS_Plant> Fern()
{
    auto fern = Generator<DS_Plant>(u"fern", {ModulePicture(1129)}, 0);
    fern->effectLink = DS_HLSLEffectFile(DS_TexParticleGenerator::kModule, 1140);
    fern->quad.SetFromCentre(160.0f, 320.0f, D3DXVECTOR3(150.0f, 560.0f, 0.0f));
    fern->plantSpeed.Set(50u, nullptr);
    fern->frequency.Set(4u, nullptr);
    fern->wMagnitude.Set(30u, nullptr);
    fern->bMagnitude.Set(10u, nullptr);
    return fern;
}

std::unique_ptr<DS_CustomAirBrush> DabStroke()
{
    // This brush takes no module pictures: its picture is the dab frames stored with the project
    // on the next line.
    auto brush = Generator<DS_CustomAirBrush>(u"dab stroke", {}, 0);
    brush->customImage = StoreDemoFrames("dab", DabFrames(), 0.18f);
    brush->frameSpeed.Set(100u, nullptr);
    brush->brushSize.Set(40u, nullptr);
    for (int i = 0; i < 12; ++i) {
        // t runs 0 .. 1 in eleven steps. x goes from 300 to 660, and y rises from 640 to 590 at t
        // = 0.5 and comes back down.
        const float t = float(i) / 11.0f;
        brush->AddStrokePoint(D3DXVECTOR3(300.0f + 360.0f * t, 640.0f - 50.0f * std::sin(t * kPi), 0.0f), 0, 0, 0, 0);
    }
    // Set after the points exist, because AddStrokePoint is given zero for every extra value. The
    // angle grows with x, from 5 at the first point to 11 at the last.
    for (GeneratorParticle& p : brush->strokePoints) p.channels[GeneratorParticle::kAngle] = p.position.x / 60.0f;
    return brush;
}

std::unique_ptr<DS_AnimatedFont> Word()
{
    auto word = Generator<DS_AnimatedFont>(u"animated word", {}, 0);
    // The glyphs draw through the effect's current technique: an effect of their own, which
    // the mask draws of the other generators never switch.
    word->effectLink = DS_HLSLEffectFile(DS_TexParticleGenerator::kModule, 1141);
    // Each letter of this text gets its own animated picture and its own entry in glyphMap.
    const std::string text = "GLOW";
    word->text.Set(zqi_string(text.begin(), text.end()), nullptr);
    word->position.Set(D3DXVECTOR3(780.0f, 600.0f, 0.0f), nullptr);
    word->glyphSpeed.Set(100u, nullptr);
    word->textScale.Set(100u, nullptr);
    const float tints[4][3] = {{1.0f, 1.0f, 1.0f}, {1.0f, 0.9f, 0.5f}, {1.0f, 0.7f, 0.3f}, {1.0f, 0.9f, 0.5f}};
    float x = 780.0f;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string letter(1, text[i]);
        std::vector<std::vector<std::uint8_t>> frames;
        int width = 0;
        // Each glyph starts its glow one frame later than the one before.
        for (std::size_t f = 0; f < 4; ++f) {
            // The +4 keeps the unsigned sum from wrapping below zero. The white tint lands on
            // frame f = i % 4, so G is white on frame 0, L on frame 1, O on frame 2 and W on frame
            // 3.
            const float* tint = tints[(f + 4 - i % 4) % 4];
            const TextPicture picture = DrawTextPicture(letter, 72, tint[0], tint[1], tint[2]);
            // The width is taken from the last frame drawn. The letter is the same in each frame,
            // with only the tint changing.
            width = picture.width;
            frames.push_back(picture.png);
        }
        const DS_ImageFileLink glyph = StoreDemoFrames(("glyph_" + letter).c_str(), frames, 0.15f);
        word->glyphImages.push_back(glyph);
        word->glyphMap.emplace(char16_t(text[i]), DS_AnimatedFont::GlyphLink{glyph.path, glyph.id});
        word->sources.emplace_back(D3DXVECTOR3(x, 560.0f, 0.0f));
        // Advances by the glyph's width less 8, so neighbouring letters overlap by 8 pixels.
        x += float(width) - 8.0f;
    }
    return word;
}

const DemoSlideRegistration kBrushesStars("71-generators-brushes-stars", [] {
    auto slide = MakeDemoSlide(1.0f, 8.0f, 1.0f, 0);
    // The stars' places and the sparkles' ages come from the C runtime's generator: seeded
    // here, the show's bytes stay the same from build to build.
    crt::srand(71);
    // The slide draws its descriptions in this order, so the aurora and the stars lie beneath the
    // rays, sparkles, fern, dab and word.
    slide->visualDescriptions.push_back(Aurora());
    slide->visualDescriptions.push_back(Stars());
    slide->visualDescriptions.push_back(Rays());
    slide->visualDescriptions.push_back(BlingSparkles());
    slide->visualDescriptions.push_back(Fern());
    slide->visualDescriptions.push_back(DabStroke());
    slide->visualDescriptions.push_back(Word());
    return slide;
});

}  // namespace
