// The camera: its stored versions, the random wander inside the zoomed picture, the path
// schedule back and forth with the cosine ease, and the frames it hands the render context.
#include "player/camera/camera.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "framework/archive/byte_writer.h"
#include "platform/win32/crt_rand.h"
#include "player/render/render_context.h"
#include "player/timing/timing_fixtures.h"

namespace {

using namespace timingfix;

// Writes the low 32 bits and then the high 32 bits, so 99 becomes Le32(99) followed by Le32(0).
inline Bytes Le64(std::uint64_t v) { return Cat({Le32(std::uint32_t(v)), Le32(std::uint32_t(v >> 32))}); }

// Builds one path point record: version, x, y, a zero z, time, and then a zoom only when the
// version is above 0. A version-0 record therefore has no zoom field, and the reader keeps the
// point's default zoom.
Bytes PointRecord(std::uint32_t version, float x, float y, float time, std::uint32_t zoom)
{
    return Cat({Le32(version), F32(x), F32(y), F32(0), F32(time), version > 0 ? Le32(zoom) : Bytes{}});
}

// A render context installed for the test, and a picture of the given size.
class CameraTest : public ::testing::Test {
protected:
    // The camera writes its frame size, offset, matrix and moving flag into the thread's render
    // context, so each test reads them from this member.
    void SetUp() override { SetThreadRenderContext(&context); }
    // Cleared so that nothing reads this fixture's context after the fixture is destroyed.
    void TearDown() override { SetThreadRenderContext(nullptr); }

    // Gives the camera a picture of w x h with an empty viewport. At zoom 1.2, a 1000 x 500
    // picture yields an 833 x 416 frame: 1000 / 1.2 = 833.3 and 500 / 1.2 = 416.7, both truncated.
    void Fit(DSM_Camera& camera, UINT w, UINT h)
    {
        TextureRef picture;
        picture.width = w;
        picture.height = h;
        QuadGeometry viewport;
        camera.UpdateViewport(viewport, picture, 1, false);
    }
    // Camera position from the offset it wrote.
    D3DXVECTOR3 Position(const DSM_Camera& camera) const
    {
        // Inverts the offset the camera wrote, which is half the target size minus the position. A
        // 200 x 100 target with zero offset gives (100, 50), the centre.
        return {camera.targetWidth * 0.5f - context.cameraOffset.x, camera.targetHeight * 0.5f - context.cameraOffset.y,
                0.0f};
    }

    RenderContext context;
};

TEST_F(CameraTest, DefaultsAndAFrameJumpOfThreeSecondsAdvancesAFifth)
{
    DSM_Camera camera;
    EXPECT_EQ(camera.mode.value, 0);
    EXPECT_FLOAT_EQ(camera.zoom.result, 1.2f);
    EXPECT_FLOAT_EQ(camera.speed.result, 1.0f);
    EXPECT_EQ(camera.icon.path, u"vantorix.dll");
    EXPECT_EQ(camera.icon.id, 6);
    // The gap from 1 s to 4 s is three seconds, yet at speed 1 it adds only 0.2 to speed.total.
    // Mode 0 leaves the camera not moving.
    camera.Update(1.0f);
    const float before = camera.speed.total;
    camera.Update(4.0f);
    EXPECT_FLOAT_EQ(camera.speed.total - before, 0.2f);
    EXPECT_FALSE(context.cameraMoving);
}

TEST_F(CameraTest, SetFrameSizeTakesEightyPercentTruncated)
{
    DSM_Camera camera;
    // Eighty percent, truncated: 1024 * 0.8 = 819.2 gives 819, and 768 * 0.8 = 614.4 gives 614.
    camera.SetFrameSize(1024, 768);
    EXPECT_EQ(camera.frameWidth.value, 819u);
    EXPECT_EQ(camera.frameHeight.value, 614u);
}

TEST_F(CameraTest, RandomTargetsKeepTheZoomedFrameInsideThePicture)
{
    // Seeding the CRT generator makes the wander the same on every run.
    crt::srand(31);
    DSM_Camera camera;
    camera.mode.Assign(DSM_Camera::kRandom);
    camera.Restart(true);
    Fit(camera, 1000, 500);
    EXPECT_EQ(context.frameWidth, 833.0f);
    EXPECT_EQ(context.frameHeight, 416.0f);

    int moves = 0;
    float lastEnd = -1.0f;
    for (int frame = 0; frame < 4000; ++frame) {
        camera.Update(static_cast<float>(frame) * 0.1f);
        ASSERT_TRUE(context.cameraMoving);
        // Each segment is checked once, on the first frame where segEnd changes.
        if (camera.segEnd == lastEnd) continue;
        lastEnd = camera.segEnd;
        const float length = camera.segEnd - camera.segStart;
        if (camera.from == camera.to && std::fabs(length - 0.5f) < 1e-4f) continue;  // a rest
        ++moves;
        EXPECT_GE(length, 5.0f - 1e-4f);
        EXPECT_LE(length, 7.0f + 1e-4f);
        // The 833.3 x 416.7 frame must stay inside the 1000 x 500 picture. Its centre therefore
        // lies within half a frame of each edge: x in [416.67, 583.33] and y in [208.33, 291.67].
        EXPECT_GE(camera.to.x, 416.666f);
        EXPECT_LE(camera.to.x, 583.334f);
        EXPECT_GE(camera.to.y, 208.333f);
        EXPECT_LE(camera.to.y, 291.667f);
    }
    // Over 400 seconds of 5 to 7 s moves, more than 20 moves must come from the generator rather
    // than rests.
    EXPECT_GT(moves, 20);
}

TEST_F(CameraTest, ThePathRunsBackAndForthTakingTheLeavingPointsTime)
{
    DSM_Camera camera;
    camera.mode.Assign(DSM_Camera::kPath);
    const float times[] = {2, 4, 1};
    for (int i = 0; i < 3; ++i) {
        DX_CamPathPnt* p = camera.path.AppendPoint(DX_SmartPnt(D3DXVECTOR3(100.0f * (i + 1), 50.0f, 0.0f)), nullptr);
        // A new point starts with time 5 before the test gives it 2, 4 and 1, with zooms 100, 150
        // and 200.
        EXPECT_EQ(p->time.value, 5.0f);
        p->time.Assign(times[i]);
        p->zoom.Assign(100u + 50u * static_cast<unsigned>(i));
    }
    // The 1000 x 500 frame size is stored as 800 x 400, which the check below confirms reaches the
    // context.
    camera.SetFrameSize(1000, 500);
    camera.Restart(true);
    Fit(camera, 1000, 500);
    EXPECT_EQ(context.frameWidth, 800.0f);
    camera.speed.last = 0.0f;

    struct Leg { float length; float toX; };
    // Each leg lasts the time of the lower-indexed point of its pair. P1 to P2 takes 2 s and P2 to
    // P3 takes 4 s, both ways, so P3's time of 1 s is never used.
    const Leg legs[] = {{2, 200}, {4, 300}, {4, 200}, {2, 100}, {2, 200}};
    std::vector<Leg> seen;
    float lastEnd = -1.0f;
    bool checkedMiddle = false;
    for (int frame = 0; frame <= 150 && seen.size() < 5; ++frame) {
        camera.Update(static_cast<float>(frame) * 0.1f);
        if (camera.segEnd != lastEnd) {
            lastEnd = camera.segEnd;
            seen.push_back({camera.segEnd - camera.segStart, camera.to.x});
        }
        // Halfway through the second leg (P2 -> P3, from 2 s to 6 s): halfway in place and zoom.
        if (frame == 40) {
            // Frame 40 is 4 s, halfway through the 2 s to 6 s leg, where the cosine ease gives
            // 0.5. x is then between 200 and 300, at 250, and the zoom is between 150 and 200, at
            // 175, a scale of 1.75.
            EXPECT_NEAR(Position(camera).x, 250.0f, 0.01f);
            EXPECT_NEAR(context.cameraMatrix._11, 1.75f, 1e-4f);
            // The camera's point lands on the centre of the 800 x 400 frame.
            D3DXVECTOR3 shown;
            const D3DXVECTOR3 at(250.0f, 50.0f, 0.0f);
            D3DXVec3TransformCoord(&shown, &at, &context.cameraMatrix);
            EXPECT_NEAR(shown.x, 400.0f, 0.01f);
            EXPECT_NEAR(shown.y, 200.0f, 0.01f);
            checkedMiddle = true;
        }
    }
    EXPECT_TRUE(checkedMiddle);
    ASSERT_EQ(seen.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(seen[i].length, legs[i].length, 1e-4f);
        EXPECT_EQ(seen[i].toX, legs[i].toX);
    }
}

TEST_F(CameraTest, APathOfOnePointOrNoneStaysWithZoomOne)
{
    // With no point the camera stays at the picture centre, (100, 50). With one point it stays on
    // that point. Both cases keep zoom 1.
    for (int points : {0, 1}) {
        SCOPED_TRACE(points);
        DSM_Camera camera;
        camera.mode.Assign(DSM_Camera::kPath);
        if (points) camera.path.AppendPoint(DX_SmartPnt(D3DXVECTOR3(70.0f, 30.0f, 0.0f)), nullptr);
        Fit(camera, 200, 100);
        camera.Restart(true);
        for (int frame = 0; frame < 5; ++frame) camera.Update(static_cast<float>(frame) * 0.1f);
        const D3DXVECTOR3 at = Position(camera);
        EXPECT_FLOAT_EQ(at.x, points ? 70.0f : 100.0f);
        EXPECT_FLOAT_EQ(at.y, points ? 30.0f : 50.0f);
        EXPECT_FLOAT_EQ(context.cameraMatrix._11, 1.0f);
    }
}

TEST_F(CameraTest, ARandomWanderWithZoomZeroStaysAtTheCentre)
{
    DSM_Camera camera;
    camera.mode.Assign(DSM_Camera::kRandom);
    // At zoom 0 the random wander must never leave the centre over 20 seconds.
    camera.zoom.Set(0u, nullptr);
    Fit(camera, 200, 100);
    camera.Restart(true);
    for (int frame = 0; frame < 200; ++frame) {
        camera.Update(static_cast<float>(frame) * 0.1f);
        ASSERT_FLOAT_EQ(Position(camera).x, 100.0f);
        ASSERT_FLOAT_EQ(Position(camera).y, 50.0f);
    }
}

TEST_F(CameraTest, SegmentsOfNoLengthAndSpeedZeroStayFinite)
{
    for (std::uint32_t speed : {50u, 0u}) {
        DSM_Camera camera;
        camera.mode.Assign(DSM_Camera::kPath);
        // Points with time 0 make segments of no length. Together with speed 0, the offset and
        // matrix must still come out finite.
        for (float x : {10.0f, 20.0f}) camera.path.AppendPoint(DX_SmartPnt(D3DXVECTOR3(x, 5.0f, 0.0f)), nullptr)->time.Assign(0.0f);
        camera.speed.Set(speed, nullptr);
        Fit(camera, 40, 20);
        camera.Restart(true);
        for (int frame = 0; frame < 5; ++frame) {
            camera.Update(static_cast<float>(frame) * 0.1f);
            ASSERT_TRUE(std::isfinite(context.cameraOffset.x)) << speed;
            ASSERT_TRUE(std::isfinite(context.cameraMatrix._11)) << speed;
        }
    }
}

Bytes CameraBodyV3()
{
    // Mode 2, frame 640 x 480, two points (one version-1 record and one version-0 record), raw
    // zoom 130 and speed 100 (read back as 1.3 and 2.0), the icon path, and a 64-bit value.
    return Cat({Le32(2), Le32(640), Le32(480), Le32(2), PointRecord(1, 1, 2, 3.5f, 150), PointRecord(0, 4, 5, 6, 0),
                Le32(130), Le32(100), WStr("C:\\icon.png"), Le64(99)});
}

TEST_F(CameraTest, EveryVersionReadsWhatItCarriesAndFourReadsAsThree)
{
    struct Case { std::uint32_t version; Bytes body; std::int32_t mode; std::size_t points; bool icon; };
    // Version 1 carries mode, zoom and speed only. Version 2 adds the icon path and the 64-bit
    // value. Version 3 adds the frame size and points, and version 4 reads the same bytes as
    // version 3.
    const Case cases[] = {
        {1, Cat({Le32(5), Le32(130), Le32(100)}), 1, 0, false},
        {2, Cat({Le32(0), Le32(130), Le32(100), WStr("C:\\icon.png"), Le64(99)}), 0, 0, true},
        {3, CameraBodyV3(), 2, 2, true},
        {4, CameraBodyV3(), 2, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        ArchiveReader reader(c.body.data(), c.body.size());
        DSM_Camera camera;
        ASSERT_NO_THROW(camera.Read(reader.Archive(), c.version));
        // The read must consume every byte of the body, no more and no less.
        EXPECT_EQ(reader.Buffer().BytesLeft(), 0u);
        EXPECT_EQ(camera.mode.value, c.mode);
        EXPECT_FLOAT_EQ(camera.zoom.result, 1.3f);
        EXPECT_FLOAT_EQ(camera.speed.result, 2.0f);
        EXPECT_EQ(camera.path.points.size(), c.points);
        EXPECT_EQ(camera.icon.path, c.icon ? u"C:\\icon.png" : u"vantorix.dll");
        // A fresh camera reads each cut of the body, and every one of those reads must fail.
        ExpectEveryCutFails(c.body, [&](DS_IOF_Archive& ar) {
            DSM_Camera cut;
            cut.Read(ar, c.version);
        });
    }
    const Bytes body = CameraBodyV3();
    ArchiveReader again(body.data(), body.size());
    DSM_Camera camera;
    camera.Read(again.Archive(), 3);
    EXPECT_EQ(camera.frameWidth.value, 640u);
    EXPECT_EQ(camera.path.points[0]->zoom.value, 150u);
    EXPECT_EQ(camera.path.points[0]->time.value, 3.5f);
    EXPECT_EQ(camera.path.points[1]->zoom.value, 100u);  // a version-0 record keeps the default
    // Written back, every point record is version 1.
    const Bytes expected = Cat({Le32(2), Le32(640), Le32(480), Le32(2), PointRecord(1, 1, 2, 3.5f, 150),
                                PointRecord(1, 4, 5, 6, 100), Le32(130), Le32(100), WStr("C:\\icon.png"), Le64(99)});
    // Saving prefixes the class name and version 3. The version-0 point comes back as a version-1
    // record holding its default zoom of 100.
    EXPECT_EQ(SaveToBytes(camera), Cat({WStr("DSM_Camera"), Le32(3), expected}));
}

TEST_F(CameraTest, APointCountPastTheEndFailsBeforeAnyPointIsMade)
{
    // One million points are announced with only one record present. The read must throw and leave
    // the path empty, never partly filled.
    const Bytes body = Cat({Le32(2), Le32(1), Le32(1), Le32(1000000), PointRecord(1, 1, 2, 3, 100)});
    ArchiveReader reader(body.data(), body.size());
    DSM_Camera camera;
    EXPECT_THROW(camera.Read(reader.Archive(), 3), DS_Error);
    EXPECT_TRUE(camera.path.points.empty());
}

TEST_F(CameraTest, ACopySharesThePathPointsAndTakesTheValues)
{
    DSM_Camera source;
    source.mode.Assign(DSM_Camera::kPath);
    source.zoom.Set(200u, nullptr);
    source.path.AppendPoint(DX_SmartPnt(D3DXVECTOR3(1.0f, 2.0f, 0.0f)), nullptr);
    source.SetFrameSize(100, 50);
    DSM_Camera copy;
    copy.CopyFrom(source);
    EXPECT_EQ(copy.mode.value, DSM_Camera::kPath);
    EXPECT_FLOAT_EQ(copy.zoom.result, 2.0f);
    EXPECT_EQ(copy.frameWidth.value, 80u);
    ASSERT_EQ(copy.path.points.size(), 1u);
    // The copy holds the very same point object as the source. It takes the mode, zoom and frame
    // size, with 100 stored as 80.
    EXPECT_EQ(copy.path.points[0].Get(), source.path.points[0].Get());
}

}  // namespace
