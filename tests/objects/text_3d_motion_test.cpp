// How the 3D text moves and how it shows: its placement, the whole-text motion, the letter
// wave and the arc, and on the headless device its lit front and darker sides.
#include <gtest/gtest.h>

#include <cmath>

#include "mesh_fixture.h"
#include "objects/text_3d.h"
#include "text_3d_fixture.h"

namespace {

using namespace text3dfix;

D3DXVECTOR3 Through(const D3DXMATRIX& m, D3DXVECTOR3 p)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &p, &m);
    return out;
}

// A text of two 8 x 10 letters in an 18 x 10 box, or letters in a box of the given width.
void SetBoxes(ZQI_3DTex& t, float width, std::size_t letters)
{
    t.textBox.SetFromCentre(width, 10.0f, D3DXVECTOR3(width / 2, 5.0f, 0.0f));
    t.letterBoxes.assign(letters, MediaQuad());
    for (std::size_t i = 0; i < letters; ++i) {
        const float x = width * (float(i) + 0.5f) / float(letters);
        t.letterBoxes[i].SetFromCentre(4.0f, 10.0f, D3DXVECTOR3(x, 5.0f, 0.0f));
    }
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    t.letterMatrices.assign(letters, identity);
}

TEST(Text3DMotion, TheBaseMatrixPutsTheBoxCentreAtThePositionScaledAndTurnedUpsideDown)
{
    ZQI_3DTex t;
    SetBoxes(t, 18.0f, 2);
    t.text.style.size.value = 2;
    t.position.value = D3DXVECTOR3(32, 24, 5);
    t.Reset();
    t.Update(0.0f);
    D3DXMATRIX expected;
    D3DXMatrixIdentity(&expected);
    expected._11 = 2;
    expected._22 = -2;
    expected._33 = -2;
    expected._41 = 32 - 9 * 2;
    expected._42 = 24 + 5 * 2;
    expected._43 = 5;
    meshfix::ExpectNearMatrix(t.baseMatrix, expected);
    const D3DXVECTOR3 top = Through(t.baseMatrix, D3DXVECTOR3(0, 10, -1));
    EXPECT_NEAR(top.x, 14.0f, 1e-4f);
    EXPECT_NEAR(top.y, 14.0f, 1e-4f);
    EXPECT_NEAR(top.z, 7.0f, 1e-4f);
}

TEST(Text3DMotion, TheArcRadiusFollowsTheBoxWidthAndTheSide)
{
    for (std::int32_t side : {0, 1}) {
        SCOPED_TRACE(side);
        ZQI_3DTex t;
        SetBoxes(t, 100.0f, 5);
        t.arcAngle.Set(90u, nullptr);
        t.arcSide.Set(side, nullptr);
        t.Reset();
        t.Update(0.0f);
        const float radius = side ? 63.66198f : -63.66198f;
        const float pivotY = side ? 10.0f : 0.0f;
        // Letter 4 is 40 units right of the centre: its pivot lands on the circle.
        const float theta = 40.0f / radius;
        const D3DXVECTOR3 pivot = Through(t.letterMatrices[4], D3DXVECTOR3(90, pivotY, 0));
        EXPECT_NEAR(pivot.x, 50.0f + radius * std::sin(theta), 1e-3f);
        EXPECT_NEAR(pivot.y, pivotY + radius * std::cos(theta) - radius, 1e-3f);
        // The middle letter stays where it is.
        const D3DXVECTOR3 middle = Through(t.letterMatrices[2], D3DXVECTOR3(50, 3, 0));
        EXPECT_NEAR(middle.x, 50.0f, 1e-4f);
        EXPECT_NEAR(middle.y, 3.0f, 1e-4f);
    }
}

TEST(Text3DMotion, AnArcOverABoxWithoutWidthLeavesTheLettersWhereTheyAre)
{
    ZQI_3DTex t;
    SetBoxes(t, 0.0f, 2);
    t.arcAngle.Set(90u, nullptr);
    t.Reset();
    t.Update(0.1f);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    for (const D3DXMATRIX& m : t.letterMatrices) meshfix::ExpectNearMatrix(m, identity);
}

TEST(Text3DMotion, LetterPhases)
{
    struct Case {
        const char* what;
        std::int32_t loopMode;
        std::uint32_t period;
        std::uint32_t delayMs;
        float time;
        // Letter 1's hop of amplitude 10 on a 10-high box: 1 - u² at phase u.
        float hop;
    };
    const Case cases[] = {
        // Period x speed 0 in loop mode 1: every letter rests at phase 1.
        {"loop without a period", 1, 0, 0, 0.15f, 0.0f},
        // Continuous, letter 1 a second behind: f = 0.2 - 1 = -0.8, h = -0.8, u = 2.6.
        {"start ahead", 0, 5, 1000, 0.2f, 1.0f - 2.6f * 2.6f},
        // Continuous, no delay: f = 0.2, u = 0.6.
        {"moving", 0, 5, 0, 0.2f, 1.0f - 0.6f * 0.6f},
        // Loop mode 1, period 10 x 0.2 = 2 clock units at speed 1: at f = 0.2 it moves.
        {"loop moving", 1, 10, 0, 0.2f, 1.0f - 0.6f * 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZQI_3DTex t;
        SetBoxes(t, 18.0f, 2);
        t.letterKind.Set(1, nullptr);
        t.letterAmplitude.Set(10u, nullptr);
        t.letterSpeed.Set(100u, nullptr);
        t.loopMode.Set(c.loopMode, nullptr);
        t.period.Set(c.period, nullptr);
        t.letterDelay.Set(c.delayMs, nullptr);
        t.Reset();
        t.Update(c.time);
        EXPECT_NEAR(t.letterMatrices[1]._42, 10.0f * 0.01f * 10.0f * c.hop, 1e-4f);
    }
    // Every kind rests at phase 1.
    for (std::int32_t kind = 1; kind <= 6; ++kind) {
        SCOPED_TRACE(kind);
        ZQI_3DTex t;
        SetBoxes(t, 18.0f, 2);
        t.letterKind.Set(kind, nullptr);
        t.letterAmplitude.Set(40u, nullptr);
        t.AnimateLetter(1.0f, 0);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        meshfix::ExpectNearMatrix(t.letterMatrices[0], identity);
    }
}

TEST(Text3DMotion, WholeTextMotion)
{
    struct Case {
        const char* what;
        std::int32_t kind;
        std::int32_t axis;
        std::uint32_t speed;
        // Where the box's corner (0, 0, 0) goes, relative to where M puts it.
        bool moves;
    };
    const Case cases[] = {
        {"turn about y", 1, 1, 100, true},
        {"axis 7 turns nothing", 1, 7, 100, false},
        {"axis -1 swings nothing", 3, -1, 100, false},
        {"axis 7 still pulses", 4, 7, 100, true},
        {"speed 0 stops", 1, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZQI_3DTex t;
        SetBoxes(t, 18.0f, 2);
        t.text.style.size.value = 2;
        t.motionKind.Set(c.kind, nullptr);
        t.axisIndex.Set(c.axis, nullptr);
        t.motionAmplitude.Set(50u, nullptr);
        t.motionSpeed.Set(c.speed, nullptr);
        t.Reset();
        t.motionSpeed.total = 5.0f;
        t.Update(0.2f);
        const D3DXVECTOR3 placed = Through(t.baseMatrix, D3DXVECTOR3(0, 0, 0));
        const D3DXVECTOR3 moved = Through(t.objectMatrix, D3DXVECTOR3(0, 0, 0));
        const D3DXVECTOR3 shift = moved - placed;
        EXPECT_EQ(D3DXVec3Length(&shift) > 0.01f, c.moves);
        if (c.speed == 0) {
            EXPECT_EQ(t.motionSpeed.total, 0.0f);
            EXPECT_EQ(t.motionSpeed.last, 0.0f);
        }
        if (c.kind == 4) {
            // d = 5 + 100 x 0.2 = 25: scale 1 + 0.5 sin 2.5 about the centre.
            const D3DXMATRIX motion = t.ObjectMotion(0.2f);
            EXPECT_NEAR(motion._11, 1.0f + 0.5f * std::sin(2.5f), 1e-4f);
        }
    }
}

TEST(Text3DMotion, LightAnglesOf90And90LightStraightIntoThePicture)
{
    const D3DXVECTOR3 d = LightDirection3DText(90, 90);
    EXPECT_NEAR(d.x, 0.0f, 1e-6f);
    EXPECT_NEAR(d.y, 0.0f, 1e-6f);
    EXPECT_NEAR(d.z, 1.0f, 1e-6f);
    // Along the picture's plane the rest never goes below zero.
    const D3DXVECTOR3 flat = LightDirection3DText(0, 0);
    EXPECT_FALSE(std::isnan(flat.z));
}

class Text3DPixels : public meshfix::MeshTest {
protected:
    d3d9gl::Image Show(const Text3DFields& f, float time)
    {
        std::unique_ptr<ZQI_3DTex> t = meshfix::ReadRecord<ZQI_3DTex>(Text3DRecord(f));
        EXPECT_TRUE(t && t->Mesh());
        std::unique_ptr<DS_ABObj> made = t->CreateRenderObject();
        made->Update(time);
        return Frame(*made);
    }
};

TEST_F(Text3DPixels, TheFrontShowsTheTextColourLiftedByTheAmbientAndTheSidesAreDarker)
{
    struct Case {
        std::uint32_t ambient;
        D3DCOLOR front;
    };
    // Colour (0x80, 0x40, 0x40) x (1 + a / 255), clamped.
    for (const Case& c : {Case{0, 0xFF804040}, Case{100, 0xFFB25959}, Case{255, 0xFFFF8080}}) {
        SCOPED_TRACE(c.ambient);
        Text3DFields f;
        f.colour = 0x404080;
        f.ambient = c.ambient;
        const d3d9gl::Image image = Show(f, 0.0f);
        // Letter A covers x 14..30, y 14..34; the gap between the letters stays clear.
        EXPECT_TRUE(d3d9test::Near(image.At(22, 24), c.front, 3)) << d3d9test::Hex(image.At(22, 24));
        EXPECT_TRUE(d3d9test::Near(image.At(42, 24), c.front, 3)) << d3d9test::Hex(image.At(42, 24));
        EXPECT_EQ(image.At(32, 24) & 0xFFFFFF, 0u) << d3d9test::Hex(image.At(32, 24));
        EXPECT_EQ(image.At(22, 40) & 0xFFFFFF, 0u);
    }

    // Turned 30 degrees about y: fronts at cos 30 of the colour, the sides that came into
    // view at sin 30; the inner and back faces stay culled.
    Text3DFields f;
    f.colour = 0x0000FF;
    f.motionKind = 1;
    f.motionSpeed = 150;
    const d3d9gl::Image image = Show(f, 0.2f);
    int front = 0, side = 0, other = 0;
    for (UINT x = 0; x < 64; ++x) {
        const unsigned red = (image.At(x, 24) >> 16) & 0xFF;
        if (red == 0) continue;
        if (red > 210 && red < 232) ++front;
        else if (red > 117 && red < 139) ++side;
        else ++other;
    }
    EXPECT_GT(front, 16);
    EXPECT_GT(side, 8);
    EXPECT_LE(other, 4);
}

}  // namespace
