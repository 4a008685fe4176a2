// The lines drawn through the compositor: the layer switches every line announces against
// the ones its draw makes, and on the headless 64 x 48 device a multiply line that darkens
// the picture below under its ribbon and nowhere else.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "particles/classic/growing_sliding_lines.h"
#include "particles/classic/line_fixture.h"
#include "particles/classic/shooting_line.h"
#include "particles/classic/waving_line.h"
#include "player/compositor/compositor_fixture.h"

namespace {

using namespace compositortest;
using d3d9test::Near;

std::string EffectSource(const char* file)
{
    std::ifstream in(std::string(MORVELIN_FIXTURES_DIR "/../../resources/module/effects/") + file);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Counts the batches drawn through it besides the layer switches, and notes whether each
// switch asked for a fresh layer.
class DrawCountingLight : public CountingLight {
public:
    void SwitchLayer(int& layersLeft, bool fresh) override
    {
        freshSwitches.push_back(fresh);
        CountingLight::SwitchLayer(layersLeft, fresh);
    }
    void DrawIndexedWithTechnique(IndexedMesh& mesh, ID3DXEffect** effect, D3DXHANDLE technique, UINT primitives) override
    {
        ++batchesDrawn;
        CountingLight::DrawIndexedWithTechnique(mesh, effect, technique, primitives);
    }
    int batchesDrawn = 0;
    std::vector<bool> freshSwitches;
};

class LineDraw : public CompositorTest {
protected:
    void SetUp() override
    {
        CompositorTest::SetUp();
        Prepare(light);
        const std::string source = EffectSource("classic_particles.fx");
        D3DXCreateEffect(device.Get(), source.data(), UINT(source.size()), nullptr, nullptr, 0, nullptr,
                         effect.ReleaseAndGetAddressOf(), nullptr);
        ASSERT_TRUE(effect);
        white.frames.push_back(SolidTexture(4, 4, 0xFFFFFFFF));
    }

    // The look every block of a built line draws with: the effect and a white picture.
    void Dress(ClassicParticleParams& block)
    {
        block.effect = effect;
        block.sets = {white};
    }

    template <class T>
    ZQI_ParticleSystemMech& BuildObject(T& description)
    {
        objects = {DS_SafePtr<DS_ABObj>(description.CreateRenderObject().release())};
        return static_cast<ZQI_ParticleSystemMech&>(*objects.front());
    }

    DrawCountingLight light;
    ComPtr<ID3DXEffect> effect;
    TextureFrameSet white;
    std::vector<DS_SafePtr<DS_ABObj>> objects;
};

// Every mix of the line's technique (values past both ends too), the line's glow, the
// heads' glow and whether they are shown, on each kind of line.
TEST_F(LineDraw, EveryLineMakesTheLayerSwitchesItAnnounces)
{
    struct Mix {
        int technique, lineGlow, headGlow, showHeads, switches;
    };
    const Mix mixes[] = {{0, 0, 0, 1, 0}, {1, 0, 0, 1, 1}, {7, 0, 0, 0, 1}, {-3, 2, 0, 0, 1}, {0, 0, 2, 1, 1},
                         {0, 0, 2, 0, 0}, {1, 2, 2, 1, 3}, {1, 2, 2, 0, 2}, {0, 1, 1, 1, 0}};
    for (const Mix& m : mixes) {
        SCOPED_TRACE(testing::Message() << "technique " << m.technique << " glows " << m.lineGlow << "/" << m.headGlow
                                        << " heads " << m.showHeads);
        ZQI_GrovingLine growing;
        linetest::SetStraightPath(growing.path, {{0, 24}, {64, 24}});
        growing.showHead.value = m.showHeads;
        ZQI_ShootingLine shooting;
        linetest::SetStraightPath(shooting.path, {{0, 24}, {64, 24}});
        shooting.showHeads.value = m.showHeads;
        ZQI_WavingLine waving;
        waving.end.value = D3DXVECTOR3(64, 24, 0);
        waving.showHead.value = m.showHeads;
        const std::pair<ZQI_ParticleSystemCtrl*, ClassicParticleParams*> lines[] = {
            {&growing, &growing.lineParams}, {&shooting, &shooting.lineParams}, {&waving, &waving.lineParams}};
        for (const auto& [line, look] : lines) {
            look->technique.Assign(m.technique);
            look->glowMode.Assign(m.lineGlow);
            line->params.glowMode.Assign(m.headGlow);
            EXPECT_EQ(line->NeedsBackground(), m.switches);
            ZQI_ParticleSystemMech& object = BuildObject(*line);
            object.Update(0.0f);
            object.Update(0.5f);
            light.switches = 0;
            EXPECT_EQ(RunFrame(light, objects), 0) << "every announced layer was switched";
            EXPECT_EQ(light.switches, m.switches);
        }
    }
}

// The ribbon's passes keep the picture so far; the heads' screen glow opens a fresh layer for
// the shots and the waving line's head, and keeps it for the heads of the path lines.
TEST_F(LineDraw, OnlyTheShotsAndTheWavingHeadOpenAFreshLayerForTheirGlow)
{
    ZQI_GrovingLine growing;
    linetest::SetStraightPath(growing.path, {{0, 24}, {64, 24}});
    growing.showHead.value = 1;
    ZQI_ShootingLine shooting;
    linetest::SetStraightPath(shooting.path, {{0, 24}, {64, 24}});
    shooting.showHeads.value = 1;
    ZQI_WavingLine waving;
    waving.end.value = D3DXVECTOR3(64, 24, 0);
    waving.showHead.value = 1;
    struct Case {
        ZQI_ParticleSystemCtrl* line;
        ClassicParticleParams* look;
        bool freshHeads;
    };
    for (const Case& c : {Case{&growing, &growing.lineParams, false}, Case{&shooting, &shooting.lineParams, true},
                          Case{&waving, &waving.lineParams, true}}) {
        c.look->technique.Assign(1);
        c.look->glowMode.Assign(2);
        c.line->params.glowMode.Assign(2);
        ZQI_ParticleSystemMech& object = BuildObject(*c.line);
        object.Update(0.0f);
        object.Update(0.5f);
        light.freshSwitches.clear();
        EXPECT_EQ(RunFrame(light, objects), 0);
        // The line's glow, its multiply pass, then the heads' glow.
        EXPECT_EQ(light.freshSwitches, (std::vector<bool>{false, false, c.freshHeads}));
    }
}

TEST_F(LineDraw, AMultiplyLineDarkensThePictureBelowOnlyUnderItsRibbon)
{
    ZQI_GrovingLine description;
    linetest::SetStraightPath(description.path, {{0, 24}, {64, 24}});
    description.width.Set(8, nullptr);
    description.lineParams.technique.Assign(1);
    description.lineParams.colour.colours.Assign({0x000080});  // half red, no green or blue
    ZQI_ParticleSystemMech& object = BuildObject(description);
    auto& line = static_cast<ZQI_GrovingLine&>(object.System());
    Dress(line.lineParams);
    line.lineSurface.Create(64, 48);
    ASSERT_TRUE(line.lineSurface.Texture());
    object.Update(0.0f);
    ASSERT_GT(object.quadCounts[0], 0u);

    EXPECT_EQ(object.LayerCount(), 1);
    EXPECT_EQ(RunFrame(light, objects), 0);
    EXPECT_EQ(light.switches, 1);
    const d3d9gl::Image image = ReadBack();
    // Under the ribbon: the picture (0x30, 0x60, 0xC0) times (0.5, 0, 0).
    EXPECT_TRUE(Near(image.At(32, 24), 0xFF180000, 2, false)) << d3d9test::Hex(image.At(32, 24));
    for (const auto& [x, y] : {std::pair{32, 10}, std::pair{5, 40}, std::pair{60, 2}})
        EXPECT_TRUE(Near(image.At(x, y), kPictureColour, 2, false)) << x << "," << y << " " << d3d9test::Hex(image.At(x, y));

    // Without its surface the line cannot be multiplied: the picture stays, the switch is made.
    line.lineSurface.Release();
    light.switches = 0;
    EXPECT_EQ(RunFrame(light, objects), 0);
    EXPECT_EQ(light.switches, 1);
    EXPECT_TRUE(Near(ReadBack().At(32, 24), kPictureColour, 2, false));
}

TEST_F(LineDraw, ANormalLineDrawsOverThePictureAndHiddenHeadsAreBuiltButNotDrawn)
{
    ZQI_WavingLine description;
    description.start.value = D3DXVECTOR3(0, 24, 0);
    description.end.value = D3DXVECTOR3(64, 24, 0);
    description.width.Set(8, nullptr);
    description.lineParams.colour.colours.Assign({0x0000FF});
    description.params.particleSize.Assign(16);
    ZQI_ParticleSystemMech& object = BuildObject(description);
    auto& line = static_cast<ZQI_WavingLine&>(object.System());
    Dress(line.lineParams);
    Dress(line.params);
    object.Update(0.0f);
    EXPECT_EQ(object.quadCounts[1], 1u) << "the head's quad is built";
    light.batchesDrawn = 0;
    RunFrame(light, objects);
    EXPECT_EQ(light.batchesDrawn, 1) << "only the ribbon is drawn";
    const d3d9gl::Image image = ReadBack();
    EXPECT_TRUE(Near(image.At(32, 24), 0xFFFF0000, 2, false)) << d3d9test::Hex(image.At(32, 24));
    EXPECT_TRUE(Near(image.At(32, 10), kPictureColour, 2, false));
    line.showHead.value = 1;
    light.batchesDrawn = 0;
    RunFrame(light, objects);
    EXPECT_EQ(light.batchesDrawn, 2) << "shown, the head is drawn too";
}

}  // namespace
