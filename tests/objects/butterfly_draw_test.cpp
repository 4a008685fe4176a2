// Butterflies on the headless 64 x 48 compositor with the module's body and wing meshes.
#include <gtest/gtest.h>

#include "mesh_fixture.h"
#include "objects/butterfly.h"

namespace {

using namespace meshfix;

class ButterflyDraw : public MeshTest {
protected:
    // One butterfly at the buffer's centre with its channels at rest, beating nothing.
    std::unique_ptr<DS_ABObj> Build(float heading)
    {
        std::unique_ptr<DS_ABObj> made = butterfly.CreateRenderObject();
        auto& array = static_cast<DS_3DObjArray&>(*made);
        auto& flight = static_cast<AC_Butterfly&>(*array.roots.front()->controller);
        flight.position = {32, 24, 0};
        flight.heading = {heading, heading, 350};
        flight.speed = {100, 100, 350};
        flight.vertical = {0, 0, 250};
        return made;
    }

    // Coloured pixels of the frame.
    static int Covered(const d3d9gl::Image& image)
    {
        int n = 0;
        for (UINT y = 0; y < 48; ++y)
            for (UINT x = 0; x < 64; ++x) n += (image.At(x, y) & 0x00FFFFFF) != 0;
        return n;
    }

    DS_ButterflyConstructor butterfly;
};

TEST_F(ButterflyDraw, ItShowsFlyingEitherWay)
{
    const auto red = SolidTexture(4, 4, 0xFFFF0000), blue = SolidTexture(4, 4, 0xFF0000FF);
    for (float heading : {0.0f, 180.0f}) {
        SCOPED_TRACE(heading);
        std::unique_ptr<DS_ABObj> made = Build(heading);
        auto& array = static_cast<DS_3DObjArray&>(*made);
        array.parts[0].node.texture = red;
        array.parts[1].node.texture = blue;
        made->Update(0.0f);
        const d3d9gl::Image image = Frame(*made);
        // A body 40 px long across the centre.
        EXPECT_GT(Covered(image), 80);
        EXPECT_EQ(image.At(32, 24) & 0x00FFFFFF, 0xFF0000u) << d3d9test::Hex(image.At(32, 24));
        EXPECT_EQ(image.At(32, 2) & 0x00FFFFFF, 0u);
    }
}

TEST_F(ButterflyDraw, TheBodyShowsItsOutsideThroughCulling)
{
    // Left half of the picture red, right half green: around the body u is a quarter at
    // its +x side, three quarters at -x, and heading 0 turns +x to the viewer.
    ComPtr<IDirect3DTexture9> split = SolidTexture(8, 8, 0xFF00FF00);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(split->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x) reinterpret_cast<D3DCOLOR*>(static_cast<char*>(locked.pBits) + y * locked.Pitch)[x] = 0xFFFF0000;
    split->UnlockRect(0);
    const auto clear = SolidTexture(4, 4, 0x00000000);
    struct Case {
        float heading;
        D3DCOLOR near;
    };
    for (const Case& c : {Case{0, 0xFFFF0000}, Case{180, 0xFF00FF00}}) {
        SCOPED_TRACE(c.heading);
        std::unique_ptr<DS_ABObj> made = Build(c.heading);
        auto& array = static_cast<DS_3DObjArray&>(*made);
        array.parts[0].node.texture = split;
        array.parts[1].node.texture = clear;
        made->Update(0.0f);
        const D3DCOLOR centre = Frame(*made).At(32, 24);
        EXPECT_TRUE(d3d9test::Near(centre, c.near, 8, false)) << d3d9test::Hex(centre);
    }
}

}  // namespace
