// Balloon leaves: the picture and its two light maps at their opacities through the one
// technique, what a source of fewer frame sets still binds and takes, no layer switch whatever
// glow mode the leaf level stores, and a balloon on the headless device.
#include <gtest/gtest.h>

#include "preset_fixture.h"

namespace {

using namespace presettest;
using rendertest::RecordingEffect;

class PresetBalloon : public PresetTest {
protected:
    // A balloon showing one frame set per given picture, over a geometry that makes nothing.
    ZQI_PartyBalloon& NewBalloon(const std::vector<ComPtr<IDirect3DTexture9>>& pictures)
    {
        auto* balloon = new ZQI_PartyBalloon();
        balloon->geometry = DS_SafePtr<ZQI_PtclSys_Geometry>(new ZQI_PtclSys_Geometry());
        auto* source = new ZQI_ResIDTex();
        source->links.clear();
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            const DS_ImageFileLink link(u"vantorix.dll", std::int64_t(1060 + i));
            source->links.push_back(link);
            TextureFrameSet set;
            set.frames.push_back(pictures[i]);
            set.imageWidth = set.imageHeight = 16;
            document->frameSets[link.Key()] = set;
            names[pictures[i].Get()] = "picture " + std::to_string(i);
        }
        balloon->texture.Assign(DS_SafePtr<ZQI_TextureSRC>(source));
        balloon->quadSize.Assign(16u);
        NewTree();
        return Hang(*tree, balloon);
    }
};

struct BalloonCase {
    const char* what;
    int pictures;
    unsigned first, second;
    std::vector<std::string> bound;
    std::vector<float> opacities;
};

TEST_F(PresetBalloon, ThePictureAndItsMapsAtTheirOpacities)
{
    const BalloonCase cases[] = {
        {"both maps off", 3, 0, 0, {"picture 0", "picture 1", "picture 2"}, {1.0f, 0.0f, 0.0f}},
        {"both maps on", 3, 60, 30, {"picture 0", "picture 1", "picture 2"}, {1.0f, 0.6f, 0.3f}},
        {"one map short", 2, 60, 30, {"picture 0", "picture 1", "none"}, {1.0f, 0.6f, 0.3f}},
        {"the picture alone", 1, 60, 30, {"picture 0", "none", "none"}, {1.0f, 0.6f, 0.3f}},
    };
    for (const BalloonCase& c : cases) {
        SCOPED_TRACE(c.what);
        tree.reset();
        const ComPtr<RecordingEffect> effect = Record(185);
        std::vector<ComPtr<IDirect3DTexture9>> pictures;
        for (int i = 0; i < c.pictures; ++i) pictures.push_back(SolidTexture(4, 4, 0xFFFFFFFF));
        ZQI_PartyBalloon& balloon = NewBalloon(pictures);
        balloon.firstMapOpacity.Set(c.first, nullptr);
        balloon.secondMapOpacity.Set(c.second, nullptr);
        // Whatever glow the leaf level stores, the balloon neither glows nor switches.
        balloon.glowMode.Assign(2);
        auto* after = new ZQI_PSTree_Leaf();
        after->geometry = DS_SafePtr<ZQI_PtclSys_Geometry>(new ZQI_PtclSys_Geometry());
        after->texture.Assign(Source(SolidTexture(4, 4, 0xFFFFFFFF), 16));
        Hang(*tree, after);
        BuildMesh();
        PlaceIn(balloon, 24.0f, 16.0f);
        PlaceIn(*after, 40.0f, 16.0f);
        Run();
        effect->order.clear();
        EXPECT_EQ(mesh->LayerCount(), 0);
        DrawFrame(0xFF000000);
        EXPECT_EQ(light.switches, 0);
        EXPECT_EQ(effect->TextureName("Texture1"), c.bound[1]);
        EXPECT_EQ(effect->TextureName("Texture2"), c.bound[2]);
        const std::vector<float> opacities = effect->floats["LightMapsOpacity"];
        ASSERT_EQ(opacities.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(opacities[i], c.opacities[i]) << i;
        // The leaf drawn first, then the balloon on the next item.
        EXPECT_EQ(effect->order, (std::vector<std::string>{"Texture0", "technique BlendNormal", "Texture0", "Texture1",
                                                           "Texture2", "LightMapsOpacity", "technique PartyBalloon"}));
        EXPECT_EQ(effect->TextureName("Texture0"), c.bound[0]);
        EXPECT_EQ(effect->passesDrawn, 2);
    }
}

TEST_F(PresetBalloon, WithoutAPictureNothingIsDrawnAndTheItemIsTaken)
{
    const ComPtr<RecordingEffect> effect = Record(185);
    NewBalloon({});
    auto* after = new ZQI_PSTree_Leaf();
    after->geometry = DS_SafePtr<ZQI_PtclSys_Geometry>(new ZQI_PtclSys_Geometry());
    after->texture.Assign(Source(SolidTexture(4, 4, 0xFFFFFFFF), 16));
    ZQI_PSTree_Leaf& leaf = Hang(*tree, after);
    BuildMesh();
    PlaceIn(leaf, 24.0f, 16.0f);
    Run();
    effect->order.clear();
    DrawFrame(0xFF000000);
    EXPECT_EQ(effect->order, (std::vector<std::string>{"Texture0", "technique BlendNormal"}));
    EXPECT_EQ(effect->passesDrawn, 1);
}

TEST_F(PresetBalloon, TheMapsLightThePictureOnTheTarget)
{
    Module(185, "radial_glow.fx");
    // A dark picture, a grey map at half and a blue map at full opacity.
    ZQI_PartyBalloon& balloon = NewBalloon(
        {SolidTexture(4, 4, 0xFF202020), SolidTexture(4, 4, 0xFF808080), SolidTexture(4, 4, 0xFF0000FF)});
    balloon.firstMapOpacity.Set(50u, nullptr);
    balloon.secondMapOpacity.Set(100u, nullptr);
    BuildMesh();
    PlaceIn(balloon, 24.0f, 16.0f);
    Run();
    const d3d9gl::Image image = DrawFrame(0xFF000000);
    // 0x20 + 0x80 / 2 = 0x60 in every channel, blue saturated by the second map.
    EXPECT_TRUE(d3d9test::Near(image.At(24, 16), 0xFF6060FF, 3, false)) << d3d9test::Hex(image.At(24, 16));
    EXPECT_EQ(image.At(50, 40), 0xFF000000u);
}

}  // namespace
