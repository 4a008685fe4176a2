// The butterfly's flight: the draws it takes at construction, how it keeps to the view
// rectangle, how the channels ease, when it decides, and the body and wing matrices.
#include <gtest/gtest.h>

#include "mesh_fixture.h"
#include "objects/butterfly.h"
#include "objects/mesh_matrices.h"
#include "platform/win32/crt_rand.h"
#include "sprites/sprite_bytes.h"

namespace {

using meshfix::ExpectNearMatrix;
using namespace meshmath;

D3DXMATRIX S(float x, float y, float z) { return Scaling(x, y, z); }
D3DXMATRIX T(float x, float y, float z) { return Translation(x, y, z); }
D3DXMATRIX Rot(char axis, float degrees) { return axis == 'x' ? RotX(degrees) : axis == 'y' ? RotY(degrees) : RotZ(degrees); }

class ButterflyFlight : public ::testing::Test {
protected:
    void SetUp() override
    {
        crt::srand(11);
        // View rectangle: x 200..600, y 150..450 of the 800 x 600 canvas.
        owner.viewLeft = owner.viewTop = 0.25f;
        owner.viewRight = owner.viewBottom = 0.75f;
        node.local = S(0.5f, 0.5f, 0.5f) * Rot('y', 90);
    }

    // Channels at rest at the given values, no time passing.
    void Hold(AC_Butterfly& b, float heading, float speed, float bank)
    {
        b.heading = {heading, heading, 350};
        b.speed = {speed, speed, 350};
        b.bank = {bank, bank, 50};
        b.vertical = {50, 50, 250};
        owner.viewStep = 0.0f;
        owner.viewTime = 0.0f;
    }

    spritefix::CanvasDocument canvas;
    DS_ButterflyConstructor owner;
    TransformNode node;
};

TEST_F(ButterflyFlight, ConstructionDrawsXThenYThenTheHeading)
{
    crt::srand(5);
    const float x = float(crt::rand()) / 32767, y = float(crt::rand()) / 32767, h = float(crt::rand()) / 32767;
    crt::srand(5);
    AC_Butterfly b(&owner);
    EXPECT_FLOAT_EQ(b.position.x, 200 + x * 400);
    EXPECT_FLOAT_EQ(b.position.y, 150 + y * 300);
    EXPECT_FLOAT_EQ(b.heading.current, h * 360);
    EXPECT_EQ(b.heading.target, b.heading.current);
    EXPECT_EQ(b.state, 0);
}

TEST_F(ButterflyFlight, LeavingTheViewPullsItBack)
{
    struct Case {
        const char* where;
        float x, y;
        int requested;
        float verticalTarget, headingTarget, headingRate, speedTarget;
    };
    // At rest: vertical 50, heading 90, speed 50.
    const Case cases[] = {
        {"above", 400, 100, 1, 100, 90, 350, 50},
        {"below", 400, 500, 0, -190, 90, 350, 50},
        {"left", 100, 300, 0, 50, 0, -350, 300},
        {"right", 700, 300, 0, 50, -180, -350, 300},
        {"inside", 400, 300, 0, 50, 90, 350, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        AC_Butterfly b(&owner);
        Hold(b, 90, 50, 0);
        b.position = {c.x, c.y, 0};
        b.KeepInView();
        EXPECT_EQ(b.requestedState, c.requested);
        EXPECT_EQ(b.vertical.target, c.verticalTarget);
        EXPECT_EQ(b.vertical.rate, c.verticalTarget < 50 ? -250 : 250);
        EXPECT_EQ(b.heading.target, c.headingTarget);
        EXPECT_EQ(b.heading.rate, c.headingRate);
        EXPECT_EQ(b.speed.target, c.speedTarget);
        EXPECT_GT(b.speed.rate, 0);
    }
}

TEST_F(ButterflyFlight, ChannelsStopAtTheirTargets)
{
    struct Case {
        ButterflyChannel channel;
        float step, expected;
    };
    const Case cases[] = {
        {{0, 10, 100}, 1, 10},     // would overshoot upward
        {{0, -10, -100}, 1, -10},  // and downward
        {{0, 10, 100}, 0.05f, 5},  // partway
        {{3, 3, 100}, 1, 3},       // at its target it stays
        {{0, 10, -100}, 0.05f, 10},  // a rate pointing away snaps to the target
    };
    for (const Case& c : cases) {
        ButterflyChannel ch = c.channel;
        ch.Step(c.step);
        EXPECT_FLOAT_EQ(ch.current, c.expected);
    }
}

TEST_F(ButterflyFlight, DecisionsWaitAQuarterAndForTheRequestedState)
{
    AC_Butterfly b(&owner);
    Hold(b, 90, 50, 0);
    b.position = {400, 300, 0};
    const auto nextRand = [] {
        const int probe = crt::rand();
        return probe;
    };
    // Not yet a quarter of view time: no draw.
    crt::srand(21);
    owner.viewTime = 0.25f;
    b.Apply(node);
    const int untouched = nextRand();
    crt::srand(21);
    EXPECT_EQ(untouched, crt::rand());
    EXPECT_EQ(b.lastDecision, 0.0f);

    // Past it: a decision, stamped with the view time.
    owner.viewTime = 0.3f;
    b.Apply(node);
    EXPECT_EQ(b.lastDecision, 0.3f);

    // A requested glide the wings are not low enough for yet: no decision, the stroke capped.
    b.requestedState = 1;
    b.state = 0;
    b.flap = 10;
    b.flapRate = 100;
    owner.viewTime = 2.0f;
    b.Apply(node);
    EXPECT_EQ(b.lastDecision, 0.3f);
    EXPECT_EQ(b.state, 0);
    EXPECT_EQ(b.flapMax, 0.0f);
    // Above the capped maximum the wings turn down.
    b.Apply(node);
    EXPECT_EQ(b.flapRate, -160.0f);
    // Low enough: the glide starts with a slow downward stroke.
    b.flap = -30;
    b.flapRate = -160;
    b.Apply(node);
    EXPECT_EQ(b.state, 1);
    EXPECT_FLOAT_EQ(b.flapRate, -1.6f);
}

TEST_F(ButterflyFlight, TheBodyMatrixIsTheProductOfItsChannels)
{
    struct Case {
        float heading, speed, bank, flap;
        float extraPitch;
    };
    const Case cases[] = {{30, 100, 0, 20, 0}, {200, 0, 10, -15, 15}, {90, 50, -5, 0, 7.5f}, {0, 150, 25, 40, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        owner.size.Set(150, nullptr);
        AC_Butterfly b(&owner);
        Hold(b, c.heading, c.speed, c.bank);
        b.flap = c.flap;
        b.position = {400, 300, 0};
        b.Apply(node);
        const D3DXMATRIX expected = S(1.5f, 1.5f, 1.5f) * T(0, -c.flap / 15, 0) * Rot('z', c.bank) * Rot('x', 10) *
                                    Rot('x', c.extraPitch) * Rot('y', c.heading) * node.local * T(400, 300, 0);
        ExpectNearMatrix(node.world, expected);
        ExpectNearMatrix(b.wing1->matrix, Rot('z', c.flap));
        ExpectNearMatrix(b.wing2->matrix, Rot('z', c.flap) * S(-1, 1, 1));
        EXPECT_EQ(b.wing1->flag, c.flap > 0 ? 1 : 0);
        EXPECT_EQ(b.wing2->flag, c.flap < 0 ? 1 : 0);
    }
}

TEST_F(ButterflyFlight, WingsHangUnderTheBodyScaledByTheWingScale)
{
    owner.wingScale = 1.5f;
    std::unique_ptr<TransformNode> body = owner.BuildNodeTree();
    ASSERT_EQ(body->children.size(), 2u);
    auto& b = static_cast<AC_Butterfly&>(*body->controller);
    owner.viewStep = 0.0f;
    b.flap = 20;
    body->UpdateWorld(nullptr);
    const TransformNode& wing2 = *body->children.back();
    ExpectNearMatrix(wing2.world, S(1.5f, 1.5f, 1.5f) * Rot('z', 20) * S(-1, 1, 1) * body->world);
    EXPECT_EQ(wing2.cullFlag, 0);
    for (TransformNode* child : body->children) delete child;
}

}  // namespace
