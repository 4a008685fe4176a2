// The generator picture animations: the path walker's times, turns and degenerate paths, the
// quad's orientations and flips, frames running forward and backward, the static picture's
// frames on the headless device, the Brownian pictures' count, caps and homing, and the stored
// records of every version.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "objects/object_readers.h"
#include "objects/picture_animations.h"
#include "particles/classic/classic_bytes.h"
#include "platform/win32/crt_rand.h"
#include "player/resources/effect_report.h"
#include "player/timing/time_line.h"
#include "framework/paramblocks/block_io.h"
#include "sprites/generators/brush_fixture.h"
#include "sprites/generators/generator_draw_fixture.h"

namespace {

using namespace brushfix;

// Names the normal blend effect by the static picture's own effect id. One test installs it so the
// picture can be drawn.
const DS_HLSLEffectFile kBlendNormal(u"vantorix.dll", DS_StaticAnimation::kEffectId);

class PictureAnimation : public GeneratorDeviceTest {
protected:
    // A picture of w x h pixels whose frames are the colours, each shown for 0.1 s.
    DS_ImageFileLink Picture(std::vector<D3DCOLOR> colours, UINT w = 20, UINT h = 10)
    {
        // Each call takes a fresh key. The table lookup creates or returns a set and appends
        // frames to it, so a reused key would pile frames onto an earlier picture's set.
        static int next = 1;
        DS_ImageFileLink link(u"frames.png", next++);
        LinkTextureSet& set = document->Tables().linkTextures[link.Key()];
        for (D3DCOLOR c : colours) {
            set.frames.push_back(SolidTexture(8, 8, c));
            set.frameTimes.push_back(0.1f);
        }
        // The drawn size, 20 x 10 by default, is separate from the 8 x 8 frame textures.
        set.width = w;
        set.height = h;
        return link;
    }

    // Gives the walker one white picture at size 100, so it is drawn 20 x 10.
    std::unique_ptr<DS_PathAnimtion> Walker(std::initializer_list<D3DXVECTOR3> points, unsigned speed,
                                            int orientation = 0)
    {
        auto a = std::make_unique<DS_PathAnimtion>();
        for (const D3DXVECTOR3& p : points) a->path.points.emplace_back(new DX_SmartPnt(p));
        a->images = {Picture({0xFFFFFFFF})};
        a->pathSpeed.Set(speed, nullptr);
        a->size.Set(100, nullptr);
        a->orientation.Assign(orientation);
        return a;
    }

    std::unique_ptr<DS_BrownAnimation> Wanderers(unsigned count)
    {
        auto b = std::make_unique<DS_BrownAnimation>();
        b->images = {Picture({0xFFFFFFFF})};
        b->count.Assign(count);
        b->size.Set(100, nullptr);
        b->pack.speed.Set(25, nullptr);           // factor 1
        b->pack.retargetPeriod.Set(50, nullptr);  // 4.25 s
        b->pack.steeringTime.Set(50, nullptr);    // 1.02 s
        // Centred at (300, 200) with size 400 x 300, the region spans x 100..500 and y 50..350.
        // Those are the bounds the placement and homing tests check.
        b->region.SetFromCentre(400, 300, D3DXVECTOR3(300, 200, 0));
        return b;
    }
};

// The walk as the stored design gives it, without guards, from the first point: where
// distance d along the path leaves the picture.
D3DXVECTOR3 UnguardedWalk(const std::vector<D3DXVECTOR3>& p, float d)
{
    int point = 0;
    bool backward = false;
    // Whole segments are consumed while d exceeds their length, and the direction flips at either
    // end. On the 10-long test path, d = 60 is three round trips of 20 and lands back on the first
    // point.
    for (;;) {
        const int next = backward ? point - 1 : point + 1;
        const D3DXVECTOR3 A = p[std::size_t(point)], B = p[std::size_t(next)];
        const float L = std::hypot(B.x - A.x, B.y - A.y);
        // Distance landing exactly on a segment's end returns that end point rather than turning.
        if (!(d > L)) return A + (B - A) * (d / L);
        point = next;
        if (point == 0) backward = false;
        if (point == int(p.size()) - 1) backward = true;
        d -= L;
    }
}

TEST_F(PictureAnimation, NinetyUnitsAtPathSpeedTenTakeThreeSecondsEachWay)
{
    auto walker = Walker({{0, 0, 0}, {90, 0, 0}}, 10);
    auto object = Build(*walker);
    // Path speed 10 walks 30 units a second. The 90-unit path takes 3 s (update 30) each way,
    // putting 45 at updates 15, 45 and 75 and 0 at update 60.
    const std::map<int, float> expected = {{15, 45}, {30, 90}, {45, 45}, {60, 0}, {75, 45}};
    for (int f = 0; f <= 75; ++f) {
        object->Update(0.1f * float(f));
        if (auto it = expected.find(f); it != expected.end()) {
            EXPECT_NEAR(Centre(Vertices(*object, 0), 0).x, it->second, 5e-3f) << f;
        }
    }
}

TEST_F(PictureAnimation, AFastWalkCrossesSegmentsAndTurnsInOneUpdateWhereTheLoopLands)
{
    // Path speed 100: 300 units a second, 60 a 0.2 s step, on a path 10 long (4 then 6).
    const std::vector<D3DXVECTOR3> points = {{0, 0, 0}, {4, 0, 0}, {4, 6, 0}};
    auto walker = Walker({points[0], points[1], points[2]}, 100);
    auto object = Build(*walker);
    // An update at time 0 first, so the distances below count from it.
    object->Update(0.0f);
    float walked = 0.0f;
    // Uneven steps. The first, 0.2 s, walks 60 units and ends on the first point. The next 0.05 s
    // walks 15 more: 4 along x, 6 up, then 5 back down, giving (4, 1).
    const float steps[] = {0.2f, 0.05f, 0.2f, 0.013f, 0.2f, 0.1f};
    float t = 0.0f;
    for (float s : steps) {
        t += s;
        object->Update(t);
        walked += 300.0f * s;
        const D3DXVECTOR3 expected = UnguardedWalk(points, walked);
        const D3DXVECTOR3 centre = Centre(Vertices(*object, 0), 0);
        EXPECT_NEAR(centre.x, expected.x, 2e-3f) << walked;
        EXPECT_NEAR(centre.y, expected.y, 2e-3f) << walked;
    }
    // However long the step, the walk ends at once.
    auto& played = static_cast<DS_PathAnimtion&>(object->Generator());
    // A step of 3e7 units is 1.5 million round trips of the path; it must still return and leave a
    // finite position.
    EXPECT_TRUE(played.MoveAlongPath(3.0e7f));
    EXPECT_TRUE(std::isfinite(played.current.x) && std::isfinite(played.current.y));
}

TEST_F(PictureAnimation, OrientationsTurnAndMirrorTheDrawnFrameOnly)
{
    struct Case {
        int orientation;
        D3DXVECTOR3 to;
        unsigned speed;
        int updates;
        bool mirroredU;
        bool mirroredV;
        D3DXVECTOR3 uAxis;  // over the width
    };
    // Speed 10 walks 6 units a 0.2 s update: past the end of 30 after 6.
    const Case cases[] = {
        {0, {30, 0, 0}, 10, 3, false, false, {1, 0, 0}},
        {1, {0, 30, 0}, 10, 3, false, false, {0, 1, 0}},
        {1, {30, 0, 0}, 10, 8, false, false, {-1, 0, 0}},
        {1, {0, 30, 0}, 0, 3, false, false, {1, 0, 0}},
        {2, {30, 0, 0}, 10, 3, false, false, {1, 0, 0}},
        {2, {30, 0, 0}, 10, 8, true, false, {1, 0, 0}},
        {2, {30, 0, 0}, 0, 3, true, false, {1, 0, 0}},
        {3, {0, 30, 0}, 10, 3, false, true, {1, 0, 0}},
        {3, {0, 30, 0}, 10, 8, false, false, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        for (int stored = 0; stored < 2; ++stored) {
            SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << " updates " << c.updates
                                            << " speed " << c.speed << " stored flips " << stored);
            auto walker = Walker({{0, 0, 0}, c.to}, c.speed, c.orientation);
            // The stored flips are set to both 0 and both 1. A stored flip inverts each expected
            // mirror, hence the comparisons with != below.
            walker->pictureHorizontalFlip.Assign(stored);
            walker->pictureVerticalFlip.Assign(stored);
            auto object = Build(*walker);
            for (int i = 0; i < c.updates; ++i) object->Update(0.2f * float(i));
            const auto v = Vertices(*object, 0);
            ASSERT_EQ(v.size(), 4u);
            // U = 1 at vertex 0 means U runs right to left, which is a horizontal mirror.
            EXPECT_EQ(v[0].u == 1.0f, c.mirroredU != (stored != 0));
            EXPECT_EQ(v[0].v == 0.0f, c.mirroredV != (stored != 0));
            // The edge from vertex 0 to vertex 2, over the 20-unit width, is the unit U axis.
            EXPECT_NEAR((v[2].x - v[0].x) / 20.0f, c.uAxis.x, 1e-4f);
            EXPECT_NEAR((v[2].y - v[0].y) / 20.0f, c.uAxis.y, 1e-4f);
            auto& played = static_cast<DS_PathAnimtion&>(object->Generator());
            EXPECT_EQ(played.pictureHorizontalFlip.value, stored) << "the stored flip never changes";
        }
    }
    // Stopping keeps the last direction of motion.
    auto turned = Walker({{0, 0, 0}, {0, 30, 0}}, 10, 1);
    auto object = Build(*turned);
    for (int i = 0; i < 3; ++i) object->Update(0.2f * float(i));
    // The speed is set to 0 on the running walker after it has turned upward. The U axis must stay
    // (0, 1), that is (0, 20) unnormalised.
    static_cast<DS_PathAnimtion&>(object->Generator()).pathSpeed.Set(0, nullptr);
    for (int i = 3; i < 6; ++i) object->Update(0.2f * float(i));
    const auto v = Vertices(*object, 0);
    EXPECT_NEAR(v[2].x - v[0].x, 0.0f, 1e-4f);
    EXPECT_NEAR(v[2].y - v[0].y, 20.0f, 1e-4f);
}

TEST_F(PictureAnimation, PathsWithoutSegmentsHoldOrHideThePicture)
{
    struct Case {
        const char* name;
        std::initializer_list<D3DXVECTOR3> points;
        D3DXVECTOR3 after;  // after five updates of 6 units
    };
    const Case cases[] = {
        {"one point", {{5, 6, 0}}, {5, 6, 0}},
        {"coincident points", {{5, 6, 0}, {5, 6, 0}}, {5, 6, 0}},
        {"zero-length segments", {{0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {30, 0, 0}}, {24, 0, 0}},
        {"zero-length ends", {{0, 0, 0}, {0, 0, 0}, {20, 0, 0}, {20, 0, 0}}, {16, 0, 0}},
    };
    for (const Case& c : cases) {
        for (int orientation = 0; orientation < 4; ++orientation) {
            SCOPED_TRACE(testing::Message() << c.name << " orientation " << orientation);
            auto walker = Walker(c.points, 10, orientation);
            auto object = Build(*walker);
            for (int i = 0; i < 5; ++i) object->Update(0.2f * float(i));
            const auto v = Vertices(*object, 0);
            ASSERT_EQ(v.size(), 4u);
            EXPECT_NEAR(Centre(v, 0).x, c.after.x, 1e-3f);
            EXPECT_NEAR(Centre(v, 0).y, c.after.y, 1e-3f);
            EXPECT_NEAR(EdgeU(v, 0), 20.0f, 1e-3f) << "a whole picture, no NaN";
        }
    }
    // An empty path draws no quad at all, rather than one held somewhere.
    auto none = Walker({}, 10, 1);
    auto object = Build(*none);
    for (int i = 0; i < 3; ++i) object->Update(0.2f * float(i));
    EXPECT_EQ(object->QuadCount(0), 0u) << "no points, nothing drawn";
    auto pictureless = Walker({{0, 0, 0}, {10, 0, 0}}, 10);
    // Without images there is no picture to draw, even on a valid path.
    pictureless->images.clear();
    auto bare = Build(*pictureless);
    bare->Update(0.0f);
    EXPECT_EQ(bare->QuadCount(0), 0u);
}

TEST_F(PictureAnimation, FramesRunForwardOrBackwardAtTheFrameSpeed)
{
    struct Case {
        std::int32_t backward;
        unsigned frameSpeed;
        std::vector<UINT> frames;  // after updates at 0, 0.15, 0.3, 0.45
    };
    // Each frame lasts 0.1 s. Backward steps down from 0 and wraps to the last frame, 3. Frame
    // speed 50 advances half as often as 100 over the same updates.
    const Case cases[] = {
        {0, 100, {0, 1, 2, 3}},
        {1, 100, {0, 3, 2, 1}},
        {0, 50, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "backward " << c.backward << " speed " << c.frameSpeed);
        DS_StaticAnimation still;
        still.images = {Picture({0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF})};
        still.backward.Assign(c.backward);
        still.frameSpeed.Set(c.frameSpeed, nullptr);
        auto object = Build(still);
        auto& played = static_cast<DS_StaticAnimation&>(object->Generator());
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            object->Update(0.15f * float(i));
            EXPECT_EQ(played.textureSets[0].currentFrame, c.frames[i]) << i;
        }
    }
    // The path animation's frames run forward only.
    auto walker = Walker({{0, 0, 0}, {30, 0, 0}}, 10);
    walker->images = {Picture({0xFFFF0000, 0xFF00FF00, 0xFF0000FF})};
    auto object = Build(*walker);
    for (int i = 0; i < 3; ++i) object->Update(0.15f * float(i));
    // Three updates leave the path animation on frame 2, counting up with no backward option.
    EXPECT_EQ(static_cast<DS_PathAnimtion&>(object->Generator()).textureSets[0].currentFrame, 2u);
}

TEST_F(PictureAnimation, TheStaticPicturesFramesCycleOnScreenTintedAndFaded)
{
    DS_2D_Light light;
    ShowPicture(light, SolidTexture(64, 48, 0xFF000000));
    InstallModuleEffect(kBlendNormal, "blend_normal.fx");
    DS_StaticAnimation still;
    still.effectLink = kBlendNormal;
    still.images = {Picture({0xFFFF0000, 0xFF00FF00, 0xFF0000FF})};
    // The quad spans 16..48 by 12..36, so (32, 24) is its centre and (4, 4) lies outside it on the
    // black background.
    still.quad.SetFromCentre(32, 24, D3DXVECTOR3(32, 24, 0));
    still.firstColour.colour.Set(0xFFFFFFu, nullptr);
    DS_SafePtr<DS_ABObj> object(still.CreateRenderObject().release());
    // Frames change every 0.1 s, so samples 0.15 s apart show red, green, blue and then red again
    // after wrapping.
    const Rgb frames[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        object->Update(0.15f * float(i));
        const d3d9gl::Image image = Frame(light, {object});
        ExpectNear(image.At(32, 24), frames[i]);
        ExpectNear(image.At(4, 4), {0, 0, 0});
    }
    // Tinted by the first colour (red kept, green and blue halved), at half the time line.
    auto& played = static_cast<DS_StaticAnimation&>(static_cast<DS_ParticlesObj&>(*object).Generator());
    // Red sits in the low byte, so 0x8080FF keeps red at 255 and halves green and blue to 128. The
    // time line level 0.5 then halves all three, to 128, 64, 64.
    played.firstColour.colour.Set(0x808080u | 0xFFu, nullptr);
    // Clearing the frame times holds frame 0, and making it white leaves only the tint and the
    // level in the result.
    played.textureSets[0].currentFrame = 0;
    played.textureSets[0].frameTimes.clear();
    played.timing.SetTimeLine(std::make_unique<ZQI_Timing>());
    played.timing.Current()->level = 0.5f;
    played.textureSets[0].frames[0] = SolidTexture(8, 8, 0xFFFFFFFF);
    ExpectNear(Frame(light, {object}).At(32, 24), {128, 64, 64}, 4);
}

TEST_F(PictureAnimation, WithoutItsEffectTheStaticPictureDrawsNothingAndSaysSoOnce)
{
    DS_2D_Light light;
    ShowPicture(light, SolidTexture(64, 48, 0xFF000000));
    DS_StaticAnimation still;
    still.effectLink = DS_HLSLEffectFile(u"vantorix.dll", 99116);
    still.images = {Picture({0xFFFF0000})};
    still.quad.SetFromCentre(32, 24, D3DXVECTOR3(32, 24, 0));
    // Clears the record of reported effects, so an earlier test's report cannot silence this one.
    ForgetReportedEffects();
    testing::internal::CaptureStderr();
    DS_SafePtr<DS_ABObj> object(still.CreateRenderObject().release());
    for (int i = 0; i < 5; ++i) {
        object->Update(0.1f * float(i));
        ExpectNear(Frame(light, {object}).At(32, 24), {0, 0, 0});
    }
    const std::string said = testing::internal::GetCapturedStderr();
    // Five updates and five frames produce a single line on stderr, which names the missing effect
    // id.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("99116"), std::string::npos) << said;
}

TEST_F(PictureAnimation, CountFiveGivesFivePicturesAfterTheFirstUpdateAndTheCountFollows)
{
    // Seeds the generator so the random placement repeats from run to run.
    crt::srand(3);
    auto brown = Wanderers(5);
    brown->firstColour.colour.Set(0x0000FFu, nullptr);  // red
    // Translucency 100 gives alpha 0, so the red first colour packs as 0x00FF0000.
    brown->firstColour.translucency.Set(100, nullptr);  // clear
    auto object = Build(*brown);
    auto& played = static_cast<DS_BrownAnimation&>(object->Generator());
    EXPECT_TRUE(played.sources.empty()) << "made at the first update";
    object->Update(0.0f);
    const auto v = Vertices(*object, 0);
    // Five pictures of four vertices each.
    ASSERT_EQ(v.size(), 20u);
    for (std::size_t j = 0; j < 5; ++j) {
        const D3DXVECTOR3 c = Centre(v, j);
        EXPECT_TRUE(c.x >= 100 && c.x <= 500 && c.y >= 50 && c.y <= 350) << j;
        EXPECT_NEAR(EdgeU(v, j), 20.0f, 1e-4f);
        EXPECT_NEAR(EdgeV(v, j), 10.0f, 1e-4f);
        EXPECT_EQ(v[4 * j].colour, 0x00FF0000u) << "the first colour at its translucency";
    }
    const GeneratorParticle* first = &played.sources.front();
    played.count.Assign(2);
    object->Update(0.1f);
    EXPECT_EQ(object->QuadCount(0), 2u);
    // Cutting the count to 2 keeps the first picture at the same address, so pictures are dropped
    // from the back.
    EXPECT_EQ(&played.sources.front(), first) << "trimmed from the back";
    played.count.Assign(0xFFFFFFFFu);
    object->Update(0.2f);
    // An unbounded count is capped at kMaxPictures.
    EXPECT_EQ(played.sources.size(), DS_BrownAnimation::kMaxPictures);
    EXPECT_EQ(object->QuadCount(0), DS_BrownAnimation::kMaxPictures);
    played.images.clear();
    played.textureSets.clear();
    object->Update(0.3f);
    EXPECT_EQ(object->QuadCount(0), 0u) << "no first picture, nothing drawn";
}

TEST_F(PictureAnimation, APictureLeavingTheRegionTurnsBack)
{
    crt::srand(11);
    auto brown = Wanderers(20);
    auto object = Build(*brown);
    auto& played = static_cast<DS_BrownAnimation&>(object->Generator());
    // Keyed by address. This holds only because the count stays 20 and the pictures stay put,
    // which the assertion below guards.
    std::map<const GeneratorParticle*, float> outside;
    float longest = 0.0f;
    int left = 0;
    for (int f = 0; f <= 1200; ++f) {  // 60 s
        object->Update(0.05f * float(f));
        ASSERT_EQ(played.sources.size(), 20u);
        for (const GeneratorParticle& p : played.sources) {
            float& time = outside[&p];
            if (p.position.x >= 100 && p.position.x <= 500 && p.position.y >= 50 && p.position.y <= 350) {
                time = 0.0f;
                continue;
            }
            if (time == 0.0f) ++left;
            time += 0.05f;
            longest = std::max(longest, time);
        }
    }
    EXPECT_GT(left, 3) << "the walk does leave the region";
    // No picture stays outside for longer than twice the 1.02 s steering time plus 0.5 s.
    EXPECT_LT(longest, 2.0f * 1.02f + 0.5f);
    // A copy of a running object steers by its own settings.
    DS_BrownAnimation copy(played);
    for (const GeneratorParticle& p : copy.sources)
        EXPECT_EQ(static_cast<PBrownian&>(*p.processes.front()).settings, &copy.pack);
}

// ---- stored records

Bytes Points(std::initializer_list<float> xyz)
{
    // The same as the path picture's point list, but with F32 floats.
    Bytes b = Le32(std::uint32_t(xyz.size() / 3));
    for (float f : xyz) b = Cat({b, F32(f)});
    return b;
}

Bytes PathRecord(std::uint32_t v, const Bytes& points)
{
    // The version test reads these fields as: path speed 10 giving 30 units a second, size 50
    // giving 0.5, orientation 2, vertical flip 1 and horizontal flip 0. Version 2 adds frame speed
    // 200, which reads as 2.0.
    Bytes b = Cat({WStr("DS_PathAnimtion"), Le32(v), Le32(10), Le32(50), Le32(2), Le32(1), Le32(0)});
    if (v >= 2) b = Cat({b, Le32(200)});
    return Cat({b, WStr("DS_PathGenerator"), Le32(1), points, TexLevel(3)});
}

Bytes Region()
{
    Bytes b;
    for (float f : {100.f, 50.f, 0.f, 100.f, 350.f, 0.f, 500.f, 50.f, 0.f, 500.f, 350.f, 0.f}) b = Cat({b, F32(f)});
    return b;
}

Bytes BrownRecord(std::uint32_t v)
{
    // Count 5, then size 50 (0.5), speed 25 (factor 1), retarget period 50 (4.25 s) and steering
    // time 50 (1.02 s), as the Brownian version test reads them.
    Bytes b = Cat({WStr("DS_BrownAnimation"), Le32(v), Le32(5), Le32(50), Le32(25), Le32(50), Le32(50)});
    if (v >= 2) b = Cat({b, Le32(200)});
    return Cat({b, WStr("DS_ParticleRctRgnGenerator"), Le32(1), Region(), TexLevel(3)});
}

Bytes StaticRecord()
{
    // Frame speed 50 (0.5) and backward 1, then the rectangle level with its four corners.
    Bytes b = Cat({WStr("DS_StaticAnimation"), Le32(1), Le32(50), Le32(1), WStr("DS_SingleRectGN"), Le32(2)});
    for (float f : {10.f, 20.f, 0.f, 10.f, 40.f, 0.f, 30.f, 20.f, 0.f, 30.f, 40.f, 0.f}) b = Cat({b, F32(f)});
    return Cat({b, WStr("DS_StaticGenerator"), Le32(1), F32(1), F32(2), F32(3), TexLevel(3)});
}

const auto kReadItem = [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); };

template <class T>
std::unique_ptr<T> ReadByName(const Bytes& bytes)
{
    // Registers the readers on every call, so each test can read on its own.
    RegisterSceneObjectReaders();
    return classicbytes::ReadDescription<T>(bytes);
}

TEST(PictureAnimationRecords, PathAnimationVersionsOneAndTwo)
{
    for (std::uint32_t v : {1u, 2u}) {
        SCOPED_TRACE(v);
        const Bytes bytes = PathRecord(v, Points({1, 2, 0, 30, 40, 0, 50, 60, 0}));
        auto read = ReadByName<DS_PathAnimtion>(bytes);
        ASSERT_TRUE(read);
        EXPECT_FLOAT_EQ(read->pathSpeed.result, 30.0f);
        EXPECT_FLOAT_EQ(read->size.result, 0.5f);
        EXPECT_EQ(read->orientation.value, 2);
        EXPECT_EQ(read->pictureVerticalFlip.value, 1);
        EXPECT_EQ(read->pictureHorizontalFlip.value, 0);
        EXPECT_FLOAT_EQ(read->frameSpeed.result, v >= 2 ? 2.0f : 1.0f) << "100 % without the field";
        ASSERT_EQ(read->path.points.size(), 3u);
        EXPECT_EQ(read->path.points[2]->value, D3DXVECTOR3(50, 60, 0));
        ASSERT_EQ(read->images.size(), 2u) << "the textured level below";
        EXPECT_EQ(read->blendMode.value, 2);
        if (v == 2) {
            EXPECT_EQ(Saved(*read), bytes);
        }
        ExpectEveryCutFails(bytes, kReadItem);
    }
    // A count of 0x08000000 points followed by only three floats must throw.
    EXPECT_THROW(ReadByName<DS_PathAnimtion>(PathRecord(2, Cat({Le32(0x08000000u), F32(1), F32(2), F32(3)}))), DS_Error);
}

TEST(PictureAnimationRecords, BrownianVersionsOneAndTwo)
{
    for (std::uint32_t v : {1u, 2u}) {
        SCOPED_TRACE(v);
        const Bytes bytes = BrownRecord(v);
        auto read = ReadByName<DS_BrownAnimation>(bytes);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->count.value, 5u);
        EXPECT_FLOAT_EQ(read->size.result, 0.5f);
        EXPECT_FLOAT_EQ(read->pack.speed.result, 1.0f);
        EXPECT_FLOAT_EQ(read->pack.retargetPeriod.result, 4.25f);
        EXPECT_FLOAT_EQ(read->pack.steeringTime.result, 1.02f);
        EXPECT_FLOAT_EQ(read->frameSpeed.result, v >= 2 ? 2.0f : 1.0f);
        EXPECT_EQ(read->region.corners[3].value, D3DXVECTOR3(500, 350, 0));
        ASSERT_EQ(read->images.size(), 2u);
        if (v == 2) {
            EXPECT_EQ(Saved(*read), bytes);
        }
        ExpectEveryCutFails(bytes, kReadItem);
    }
}

TEST(PictureAnimationRecords, StaticAnimationReadsOverTheModuleEffectAndSavesBack)
{
    const Bytes bytes = StaticRecord();
    auto read = ReadByName<DS_StaticAnimation>(bytes);
    ASSERT_TRUE(read);
    EXPECT_FLOAT_EQ(read->frameSpeed.result, 0.5f);
    EXPECT_EQ(read->backward.value, 1);
    EXPECT_EQ(read->quad.corners[3].value, D3DXVECTOR3(30, 40, 0));
    EXPECT_EQ(read->effectLink.id, 1110) << "the stored link over the default";
    EXPECT_EQ(Saved(*read), bytes);
    ExpectEveryCutFails(bytes, kReadItem);
}

}  // namespace
