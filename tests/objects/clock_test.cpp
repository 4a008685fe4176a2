// The clock: hands by the local time of day, the face rectangle kept square about its centre,
// its placement quad and hit test, and what a failing clock source leaves.
#include <gtest/gtest.h>

#include "mesh_fixture.h"
#include "objects/butterfly.h"
#include "objects/clock.h"
#include "objects/mesh_matrices.h"
#include "platform/win32/local_time.h"

namespace {

using namespace meshfix;

// A local time source answering the time set, or failing while `fails`.
class FakeTime {
public:
    FakeTime()
    {
        // The lambda captures this, which is why copying is deleted.
        crt::SetLocalTimeSource([this](crt::LocalTimeOfDay& out) {
            if (fails) return false;
            out = now;
            return true;
        });
    }
    // Clears the source so that later tests never call into a destroyed FakeTime.
    ~FakeTime() { crt::SetLocalTimeSource({}); }
    FakeTime(const FakeTime&) = delete;
    FakeTime& operator=(const FakeTime&) = delete;

    crt::LocalTimeOfDay now{};
    bool fails = false;
};

using meshmath::RotY;

TEST(ClockHands, AnglesFollowTheLocalTime)
{
    FakeTime time;
    struct Case {
        crt::LocalTimeOfDay at;
        float hour, minute;
    };
    // Hour is 30 per hour on a 12-hour dial plus 0.5 per minute, and minute is 6 per minute plus
    // 0.1 per second. For example, 3:30 gives 105 and 180, 15:00 wraps to 90, 0:00:30 gives a
    // minute angle of 3 with the hour angle still 0, and 12:45 gives 22.5 and 270.
    const Case cases[] = {
        {{3, 30, 0}, 105, 180},
        {{15, 0, 0}, 90, 0},
        {{0, 0, 30}, 0, 3},
        {{12, 45, 0}, 22.5f, 270},
    };
    for (const Case& c : cases) {
        time.now = c.at;
        // true selects the hour hand and false the minute hand; both read the same faked time.
        AC_ClockArrow hour(true), minute(false);
        TransformNode node;
        hour.Apply(node);
        minute.Apply(node);
        EXPECT_FLOAT_EQ(hour.angle, c.hour);
        EXPECT_FLOAT_EQ(minute.angle, c.minute);
    }
}

class ClockFace : public ::testing::Test {
protected:
    spritefix::CanvasDocument canvas;
};

TEST_F(ClockFace, ANewClockIsCentredAndItsFaceBuildsTheEdges)
{
    DS_ClockConstructor clock;
    EXPECT_EQ(clock.faceRect.extra1.value, 400);
    EXPECT_EQ(clock.faceRect.extra2.value, 300);
    EXPECT_EQ(clock.size.value, 400u);
    EXPECT_EQ(clock.faceRect.left.value, 0);
    // The edges stay 0 until AC_Static is built over the clock, which derives them from the centre
    // and half the size: 400 - 200 = 200 and 300 - 200 = 100.
    AC_Static face(&clock);
    EXPECT_EQ(clock.faceRect.left.value, 200);
    EXPECT_EQ(clock.faceRect.right.value, 600);
    EXPECT_EQ(clock.faceRect.top.value, 100);
    EXPECT_EQ(clock.faceRect.bottom.value, 500);

    // An odd size gives the edges its integer half about the centre.
    clock.size.Set(401, nullptr);
    // 401 halves to the integer 200, so the edges stay at 200 and 600 while the face matrix scales
    // by the full 401.
    EXPECT_EQ(clock.faceRect.left.value, 200);
    EXPECT_EQ(clock.faceRect.right.value, 600);
    EXPECT_FLOAT_EQ(face.sizeMatrix._11, 401.0f);

    // Moving the centre moves the edges and the face with it.
    clock.faceRect.extra1.Set(100, nullptr);
    // The new centre x of 100 gives 100 - 200 = -100 and 100 + 200 = 300.
    EXPECT_EQ(clock.faceRect.left.value, -100);
    EXPECT_EQ(clock.faceRect.right.value, 300);
    EXPECT_FLOAT_EQ(face.positionMatrix._41, 100.0f);
}

TEST_F(ClockFace, ThePlacementQuadAndHitTestAreTheFaceRectangles)
{
    DS_ClockConstructor clock;
    clock.faceRect.left.value = 10;
    clock.faceRect.right.value = 30;
    clock.faceRect.top.value = 20;
    clock.faceRect.bottom.value = 40;
    QuadGeometry quad;
    clock.GetViewQuad(quad);
    // The corners run left-bottom, left-top, right-bottom, right-top.
    const float expected[4][2] = {{10, 40}, {10, 20}, {30, 40}, {30, 20}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(quad.corners[i].x, expected[i][0]);
        EXPECT_EQ(quad.corners[i].y, expected[i][1]);
    }
    // Through the runtime object; edges are inside (no render context: frame units).
    clock.count.Assign(0);
    std::unique_ptr<DS_ABObj> made = clock.CreateRenderObject();
    struct Probe {
        int x, y;
        bool hit;
    };
    // The edges are inclusive: 30 and 10 hit, while 31, 9 and 41 lie just outside.
    for (const Probe& p : {Probe{30, 30, true}, Probe{31, 30, false}, Probe{10, 20, true}, Probe{9, 20, false},
                           Probe{20, 41, false}}) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(made->HitTest(p.x, p.y), p.hit);
    }
    // A butterfly is never hit.
    DS_ButterflyConstructor butterfly;
    butterfly.count.Assign(0);
    EXPECT_FALSE(butterfly.CreateRenderObject()->HitTest(400, 300));
}

TEST_F(ClockFace, WithoutARuntimeObjectATextureChangeDoesNothing)
{
    DS_ClockConstructor clock;
    clock.texture.path = u"other.dll";
    clock.texture.NotifyChanged(nullptr);
    // With no runtime object, parts stays null after the change.
    EXPECT_EQ(clock.parts, nullptr);
}

TEST_F(ClockFace, AFailingClockKeepsTheLastGoodAngleUnderTheFaceOnce)
{
    FakeTime time;
    struct Case {
        bool goodFirst;
        float hour, minute;
    };
    for (const Case& c : {Case{true, 90, 0}, Case{false, 0, 0}}) {
        SCOPED_TRACE(c.goodFirst);
        DS_ClockConstructor clock;
        std::unique_ptr<TransformNode> face = clock.BuildNodeTree();
        time.now = {3, 0, 0};
        // The first frame either reads 3:00 or fails; the next ten frames all fail.
        time.fails = !c.goodFirst;
        face->UpdateWorld(nullptr);
        time.fails = true;
        for (int frame = 0; frame < 10; ++frame) face->UpdateWorld(nullptr);
        const TransformNode& hour = *face->children.front();
        const TransformNode& minute = *face->children.back();
        // Each hand's world is its local matrix times the last good angle times the face's world,
        // applied once. A good first frame keeps 90 and 0, and a failing first frame leaves both
        // at 0.
        ExpectNearMatrix(hour.world, hour.local * RotY(c.hour) * face->world);
        ExpectNearMatrix(minute.world, minute.local * RotY(c.minute) * face->world);
        // The test frees the child nodes itself.
        for (TransformNode* child : face->children) delete child;
    }
}

TEST_F(MeshTest, UnderTheCompositorsOneToOneViewTheFaceEdgesAreInside)
{
    DS_ClockConstructor clock;
    clock.count.Assign(0);
    clock.size.Set(20, nullptr);
    clock.faceRect.extra1.value = 32;
    clock.faceRect.extra2.value = 24;
    clock.count.Assign(1);
    std::unique_ptr<DS_ABObj> made = clock.CreateRenderObject();
    // The face builds edges 22, 42, 14, 34 about (32, 24).
    EXPECT_TRUE(made->HitTest(42, 24));
    // 43 is one past the right edge, 42.
    EXPECT_FALSE(made->HitTest(43, 24));
    EXPECT_TRUE(made->HitTest(22, 14));
    // 35 is one past the bottom edge, 34.
    EXPECT_FALSE(made->HitTest(32, 35));
}

TEST_F(MeshTest, AFaceTextureChangeRebindsTheFaceOnly)
{
    DS_ClockConstructor clock;
    std::unique_ptr<DS_ABObj> made = clock.CreateRenderObject();
    auto& array = static_cast<DS_3DObjArray&>(*made);
    IDirect3DTexture9* face = array.parts[0].node.texture.Get();
    IDirect3DTexture9* hands = array.parts[1].node.texture.Get();
    ASSERT_TRUE(face && hands);
    DS_ImageFileLink& texture = array.description->texture;
    texture.id = 6;
    // Changing the id rebinds part 0 to a new non-null texture, while part 1, the hands, keeps its
    // own.
    texture.NotifyChanged(nullptr);
    EXPECT_NE(array.parts[0].node.texture.Get(), face);
    EXPECT_TRUE(array.parts[0].node.texture);
    EXPECT_EQ(array.parts[1].node.texture.Get(), hands);
}

TEST_F(MeshTest, AtThreeTheHandsPointUpAndRight)
{
    FakeTime time;
    // At 3:00 the hour hand points right (+x) and the minute hand points up.
    time.now = {3, 0, 0};
    DS_ClockConstructor clock;
    clock.size.Set(200, nullptr);
    clock.faceRect.extra1.value = 32;
    clock.faceRect.extra2.value = 24;
    std::unique_ptr<DS_ABObj> made = clock.CreateRenderObject();
    auto& array = static_cast<DS_3DObjArray&>(*made);
    const auto blue = SolidTexture(4, 4, 0xFF0000FF), red = SolidTexture(4, 4, 0xFFFF0000);
    array.parts[0].node.texture = blue;
    array.parts[1].node.texture = red;
    made->Update(0.1f);
    const d3d9gl::Image image = Frame(*made);
    struct Probe {
        UINT x, y;
        D3DCOLOR expected;
    };
    // Face 200 px across; hour hand 2 px wide from 10 left of the centre to 50 right of it,
    // the minute hand from 12 below to 64 above.
    for (const Probe& p : {Probe{52, 24, 0xFFFF0000}, Probe{62, 23, 0xFFFF0000}, Probe{32, 4, 0xFFFF0000},
                           Probe{31, 10, 0xFFFF0000}, Probe{52, 10, 0xFF0000FF}, Probe{8, 24, 0xFF0000FF},
                           Probe{32, 44, 0xFF0000FF}, Probe{52, 30, 0xFF0000FF}}) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        // Each probe allows a difference of 2 in every channel, and the hex value of the pixel is
        // printed on failure.
        EXPECT_TRUE(d3d9test::Near(image.At(p.x, p.y), p.expected, 2, false)) << d3d9test::Hex(image.At(p.x, p.y));
    }
}

}  // namespace
