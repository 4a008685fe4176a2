#pragma once
// Texture generators on the headless 64 x 48 compositor: the module effect's link, pictures
// installed in the current document, a plain generator to draw below others, and pixels
// compared by channel.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "background/fx_fixture.h"
#include "sprites/generators/generator_fixture.h"

namespace genfix {

using fxtest::RecordingEffect;

inline const DS_HLSLEffectFile kEffect(u"vantorix.dll", 1110);

// Channels of an ARGB pixel.
struct Rgb {
    int r, g, b;
};
inline Rgb Channels(D3DCOLOR c) { return {int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF)}; }

inline void ExpectNear(D3DCOLOR actual, Rgb expected, int tolerance = 3)
{
    const Rgb a = Channels(actual);
    EXPECT_NEAR(a.r, expected.r, tolerance) << std::hex << actual;
    EXPECT_NEAR(a.g, expected.g, tolerance) << std::hex << actual;
    EXPECT_NEAR(a.b, expected.b, tolerance) << std::hex << actual;
}

class GeneratorDraw : public fxtest::FxTest {
protected:
    // A picture link whose set is one texture.
    DS_ImageFileLink Picture(const char16_t* path, const ComPtr<IDirect3DTexture9>& texture, const std::string& name)
    {
        DS_ImageFileLink link(path, 1);
        document->Tables().linkTextures[link.Key()].frames = {texture};
        names[texture.Get()] = name;
        return link;
    }

    // A generator drawing one opaque white picture, with the module effect or none.
    std::unique_ptr<TestGenerator> Generator(int blend, bool effect)
    {
        auto g = std::make_unique<TestGenerator>();
        g->images.push_back(Picture(u"white.png", SolidTexture(8, 8, 0xFFFFFFFF), "white"));
        if (effect) g->effectLink = kEffect;
        g->blendMode.Set(blend, nullptr);
        g->quadSize = 24.0f;
        return g;
    }

    // One frame with the objects, the first on top.
    d3d9gl::Image Show(DS_2D_Light& light, const std::vector<DS_SafePtr<DS_ABObj>>& objects)
    {
        for (const auto& o : objects) o->Update(0.0f);
        return Frame(light, objects);
    }

    // A frame of object over a green sprite at (12, 24): the sprite stays, object's red
    // particle at (40, 24) shows, the picture stays elsewhere.
    void ExpectRedOverGreenSprite(DS_2D_Light& light, std::unique_ptr<DS_ParticlesObj> object)
    {
        auto sprite = Generator(0, false);
        sprite->firstColour.colour.Set(0x00FF00u, nullptr);
        sprite->quadSize = 12.0f;
        auto below = genfix::Build(*sprite);
        below->Generator().particles.emplace_back(D3DXVECTOR3(12.0f, 24.0f, 0.0f));
        below->Update(0.0f);
        const d3d9gl::Image image = Frame(light, {Share(std::move(object)), Share(std::move(below))});
        ExpectNear(image.At(12, 24), {0, 255, 0});
        ExpectNear(image.At(40, 24), {255, 0, 0});
        ExpectNear(image.At(60, 4), {0x30, 0x60, 0xC0});
    }

    static DS_SafePtr<DS_ABObj> Share(std::unique_ptr<DS_ParticlesObj> object)
    {
        return DS_SafePtr<DS_ABObj>(object.release());
    }
};

}  // namespace genfix
