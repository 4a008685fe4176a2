// The layered composition with recording stand-ins for scene objects: how many switches
// happen, which texture each object reads as the picture below it, where it draws and with
// which layer flags; parallax per depth; the viewport stacks.
#include <gtest/gtest.h>

#include "player/compositor/compositor_fixture.h"

namespace {

using namespace compositortest;
using B = FakeObject::Behaviour;

const B kPlain{};
const B kSwitchesItself{1, true, false, false, 100};    // a blend-1 effect
const B kUsesBelow{1, false, true, false, 100};         // a blend-2 effect
const B kPremultiplied{0, false, false, true, 100};     // the node-tree particles

struct Entry {
    std::string name;
    B behaviour;
    bool enabled = true;
};

struct Expected {
    std::string name, target, input;
    DWORD flags;
};

class Layers : public CompositorTest {
protected:
    // Wraps each entry in a FakeObject that records into the shared log through a recorder bound
    // to this light, with its enabled flag set as the entry gives it. The returned order is the
    // stack order, top first.
    std::vector<DS_SafePtr<DS_ABObj>> Objects(DS_2D_Light& light, const std::vector<Entry>& entries)
    {
        std::vector<DS_SafePtr<DS_ABObj>> objects;
        for (const Entry& e : entries) {
            objects.emplace_back(new FakeObject(e.name, e.behaviour, Recorder(light), &log));
            objects.back()->enabled = e.enabled;
        }
        return objects;
    }
};

TEST_F(Layers, EachStackSwitchesAsAnnouncedAndHandsEachObjectThePictureBelow)
{
    // One row per stack: the switches it must cause, and its logged draws in the order they
    // happen.
    struct Case {
        const char* what;
        std::vector<Entry> stack;  // first entry on top
        int switches;
        std::vector<Expected> draws;  // in drawing order
    };
    const Case cases[] = {
        {"no object", {}, 0, {}},
        {"a sprite alone draws straight into the back buffer",
         {{"sprite", kPlain}},
         0,
         {{"sprite", "back buffer", "picture", 0}}},
        {"an effect switching by itself reads the composed picture on the back buffer",
         {{"effect", kSwitchesItself}},
         1,
         {{"effect", "back buffer", "A", kLayerFlagFresh}}},
        {"two such effects: the lower one draws into the other slot",
         {{"upper", kSwitchesItself}, {"lower", kSwitchesItself}},
         2,
         {{"lower", "B", "A", kLayerFlagFresh}, {"upper", "back buffer", "B", kLayerFlagFresh}}},
        {"an effect over a sprite reads the sprite alone, drawn by copy into a layer of its own",
         {{"effect", kUsesBelow}, {"sprite", kPlain}},
         1,
         {{"sprite", "C", "picture", kLayerFlagSeparate}, {"effect", "back buffer", "C", 0}}},
        {"a layer user over premultiplied output adds it unscaled",
         {{"effect", kUsesBelow}, {"particles", kPremultiplied}},
         1,
         {{"particles", "C", "picture", kLayerFlagSeparate},
          {"effect", "back buffer", "C", kLayerFlagPremultipliedBelow | kLayerFlagPremultiplied}}},
        {"a switched-off layer user is passed over: the sprite pairs with the one above it",
         {{"effect", kUsesBelow}, {"off", kUsesBelow, false}, {"sprite", kPlain}},
         1,
         {{"sprite", "C", "picture", kLayerFlagSeparate}, {"effect", "back buffer", "C", 0}}},
    };
    // The light is fresh on every pass, so switch counts and stacks from one case never reach the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // log belongs to the fixture and collects across cases unless it is cleared here.
        log.clear();
        CountingLight light;
        Prepare(light);
        const auto objects = Objects(light, c.stack);
        EXPECT_EQ(RunFrame(light, objects), 0);
        EXPECT_EQ(light.switches, c.switches);
        // ASSERT stops the whole test, not just this case, so the index loop below never reads
        // past either vector.
        ASSERT_EQ(log.size(), c.draws.size());
        for (std::size_t i = 0; i < log.size(); ++i) {
            SCOPED_TRACE(c.draws[i].name);
            EXPECT_EQ(log[i].name, c.draws[i].name);
            EXPECT_EQ(log[i].target, c.draws[i].target);
            EXPECT_EQ(log[i].input, c.draws[i].input);
            // Flags are compared whole, so an extra bit fails the case as surely as a missing one.
            EXPECT_EQ(log[i].flags, c.draws[i].flags);
        }
        EXPECT_EQ(TargetName(light), "back buffer") << "the frame ends in the back buffer";
        // Layer flags set during the frame must be cleared again by the end of it.
        EXPECT_EQ(light.layerFlags, 0u);
    }
}

TEST_F(Layers, AGroupIsComposedAsItsMembersAndASwitchedOffGroupAsNothing)
{
    // The same group is run enabled and disabled. Disabled, it must behave like an empty stack: no
    // switch and no draw.
    for (bool groupOn : {true, false}) {
        SCOPED_TRACE(groupOn);
        log.clear();
        CountingLight light;
        Prepare(light);
        auto group = new FakeGroup;
        group->members = Objects(light, {{"effect", kUsesBelow}, {"sprite", kPlain}});
        group->enabled = groupOn;
        std::vector<DS_SafePtr<DS_ABObj>> objects{DS_SafePtr<DS_ABObj>(group)};
        EXPECT_EQ(RunFrame(light, objects), 0);
        EXPECT_EQ(light.switches, groupOn ? 1 : 0);
        ASSERT_EQ(log.size(), groupOn ? 2u : 0u);
        if (groupOn) {
            // Enabled, the group behaves like its members on their own: the effect, drawn second,
            // reads the sprite's separate layer C.
            EXPECT_EQ(log[1].input, "C");
        }
    }
}

// A light that keeps one layer and ends the composition in its DrawBorders.
class ClearingLight : public CountingLight {
public:
    // Asking for a clear makes the frame keep a layer open until DrawBorders. DrawBorders closes
    // it with EndDraw and draws the result before the base borders.
    bool NeedsClear() override { return true; }
    void DrawBorders(int arg) override
    {
        DrawCanvasPicture(EndDraw(false));
        DS_2D_Light::DrawBorders(arg);
    }
};

TEST_F(Layers, ALightThatKeepsALayerEndsTheCompositionInItsBorders)
{
    ClearingLight light;
    Prepare(light);
    const auto objects = Objects(light, {{"effect", kSwitchesItself}});
    // With the composition ended in DrawBorders, RunFrame returns 1 here, where the stacks in the
    // first test return 0.
    EXPECT_EQ(RunFrame(light, objects), 1);
    EXPECT_EQ(light.LayersOwed(), 0);
    EXPECT_EQ(light.switches, 1);
    ASSERT_EQ(log.size(), 1u);
    // The closing EndDraw is a switch of its own, so the effect lands in slot B, as the lower of
    // two effects does in the first test.
    EXPECT_EQ(log[0].target, "B") << "the effect's switch is not the last one";
    EXPECT_EQ(TargetName(light), "back buffer");
}

TEST_F(Layers, AnObjectThatSkipsItsSwitchStillLeavesTheFrameInTheBackBuffer)
{
    // An effect announcing a layer it never switches to (its draw was skipped).
    const B kSkips{1, false, false, false, 100};
    // The frame runs again in a child process of its own, away from this one's GL threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CountingLight light;
    Prepare(light);
    const auto objects = Objects(light, {{"broken", kSkips}});
    // In debug builds the frame must die with a message about layer switches. Under NDEBUG the
    // statement simply runs, and the checks below confirm the frame still recovers to the back
    // buffer with the picture shown.
    EXPECT_DEBUG_DEATH(RunFrame(light, objects), "every layer switch");
#ifdef NDEBUG
    EXPECT_EQ(TargetName(light), "back buffer");
    EXPECT_EQ(light.LayersOwed(), 0);
    // Reads back a pixel at (10, 10) and compares it with the composed picture colour, within 2.
    EXPECT_TRUE(d3d9test::Near(ReadBack().At(10, 10), kPictureColour, 2)) << "the composed picture is shown";
#endif
}

TEST_F(Layers, ParallaxMovesByHundredOverDepthLessOneTimesTheCameraOffset)
{
    struct Case {
        std::uint32_t depth;
        float factor;
    };
    // The factor is 100/depth - 1, for example 100/50 - 1 = 1 and 100/200 - 1 = -0.5. Depth 0 is a
    // special case that gives 0, not a division by zero.
    const Case cases[] = {{100, 0.0f}, {50, 1.0f}, {200, -0.5f}, {0, 0.0f}};
    CountingLight light;
    Prepare(light);
    std::vector<Entry> stack;
    for (const Case& c : cases) stack.push_back({std::to_string(c.depth), B{0, false, false, false, c.depth}});
    const auto objects = Objects(light, stack);
    // With a camera offset of (10, -4), depth 50 must draw shifted by (10, -4) and depth 200 by
    // (-5, 2).
    context.cameraOffset = D3DXVECTOR3(10.0f, -4.0f, 0.0f);
    RunFrame(light, objects);
    ASSERT_EQ(log.size(), 4u);
    // Drawn from the last entry to the first.
    for (std::size_t i = 0; i < 4; ++i) {
        // The log runs bottom of the stack first, so log entry i belongs to case 3 - i.
        const Case& c = cases[3 - i];
        SCOPED_TRACE(c.depth);
        EXPECT_FLOAT_EQ(log[i].parallaxX, 10.0f * c.factor);
        EXPECT_FLOAT_EQ(log[i].parallaxY, -4.0f * c.factor);
    }
}

// Compares only the x and y of the four corners, exactly, with no tolerance.
bool SameQuad(const QuadGeometry& a, const QuadGeometry& b)
{
    for (int i = 0; i < 4; ++i)
        if (a.corners[i].x != b.corners[i].x || a.corners[i].y != b.corners[i].y) return false;
    return true;
}

TEST_F(Layers, EndDrawAndPopViewportRestoreTheViewportBeforeThem)
{
    CountingLight light;
    Prepare(light);
    QuadGeometry before;
    before.FitImage(64.0f, 48.0f, 40, 40);
    // Sets the viewport to a known quad first, so the test can prove EndDraw brings back this quad
    // and not just some default one.
    light.UpdateViewport(before);
    ASSERT_TRUE(SameQuad(light.viewport, before));

    light.BeginDraw();
    // BeginDraw widens the viewport to the swap chain, so corner 3's x becomes the chain width.
    EXPECT_EQ(light.viewport.corners[3].x, float(light.chain.Width()));
    light.PushViewport(16, 12, 3);
    // Pushing a 16x12 viewport narrows it and marks the target as the light's own; popping clears
    // that mark again.
    EXPECT_EQ(light.viewport.corners[3].x, 16.0f);
    EXPECT_TRUE(light.ownTarget);
    light.PopViewport();
    EXPECT_FALSE(light.ownTarget);
    light.EndDraw(false);
    EXPECT_TRUE(SameQuad(light.viewport, before));
    EXPECT_EQ(TargetName(light), "back buffer");

    // Nothing saved: nothing changes.
    light.PopViewport();
    light.EndDraw(false);
    EXPECT_TRUE(SameQuad(light.viewport, before));
}

TEST_F(Layers, ReleasingDeviceObjectsEmptiesTheStacksAndKeepsThePictureQuad)
{
    CountingLight light;
    Prepare(light);
    light.PushViewport(16, 12, 3);
    light.BeginDraw();
    // Called while a viewport is pushed and drawing has begun, so every stack has something in it
    // to drop.
    light.ReleaseDeviceObjects();
    EXPECT_TRUE(light.viewportStack.empty());
    EXPECT_TRUE(light.modeStack.empty());
    EXPECT_TRUE(light.ownTargetStack.empty());
    EXPECT_EQ(light.GetBackgroundInput(), nullptr);
    EXPECT_EQ(light.chain.Current(), nullptr);
    // The quad's vertex buffer survives the release, unlike the chain's current target and the
    // background input.
    EXPECT_TRUE(light.backgroundQuad.vertices.buffer);
}

}  // namespace
