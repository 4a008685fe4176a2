/*
 * Covers the geometric parameter blocks: a direction with its unit vector and perpendicular, an
 * angle with its axis, radians and inverse matrix, a sector that draws random directions within a
 * spread, a quad of four corners, and a rectangle whose hit test maps points through the thread's
 * render context. Derived values are refreshed by each block's own callback when a change is
 * announced; raw stores leave them stale until an explicit update. ProbeControl reads derived
 * values from a listener added later.
 */
#include "framework/paramblocks/geometric_params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "framework/archive/ds_error.h"
#include "framework/context/render_context_view.h"
#include "framework/paramblocks/block_io.h"
#include "framework/params/recording_control.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr float kTol = 1e-6f;

// Runs a callback on every change it hears, to look at derived values from a later control.
struct ProbeControl : MediaControl {
    explicit ProbeControl(std::function<void()> fn) : fn(std::move(fn)) {}
    void OnChanged(MediaControl*) override { fn(); }
    std::function<void()> fn;
};

void ExpectVec(const D3DXVECTOR4& v, float x, float y, const char* what)
{
    EXPECT_NEAR(v.x, x, kTol) << what;
    EXPECT_NEAR(v.y, y, kTol) << what;
    // The blocks fill only x and y, so z and w are compared exactly.
    EXPECT_EQ(v.z, 0.0f) << what;
    EXPECT_EQ(v.w, 0.0f) << what;
}

TEST(GeometricParams, DirectionAndAngleRotateInOppositeSenses)
{
    struct Case { unsigned degrees; float dx, dy, px, py, ax, ay; };
    // At 90 degrees the direction turns to (0, 1) and its perpendicular to (−1, 0), while the
    // angle's axis turns the other way to (0, −1). 450 gives the same vectors as 90.
    const Case cases[] = {
        {0, 1, 0, 0, 1, 1, 0},
        {90, 0, 1, -1, 0, 0, -1},
        {180, -1, 0, 0, -1, -1, 0},
        {450, 0, 1, -1, 0, 0, -1},
    };
    for (const Case& c : cases) {
        MediaDirection direction;
        ZQI_SmartAngle angle;
        direction.Set(c.degrees, nullptr);
        angle.Set(c.degrees, nullptr);
        ExpectVec(direction.direction, c.dx, c.dy, "direction");
        ExpectVec(direction.perpendicular, c.px, c.py, "perpendicular");
        ExpectVec(angle.axis, c.ax, c.ay, "axis");
        // The radians are not reduced: 450 degrees gives 450 × π / 180, about 7.85.
        EXPECT_FLOAT_EQ(angle.radians, static_cast<float>(c.degrees) * 3.1415927f / 180.0f);
        // The inverse turns the axis back onto x.
        D3DXVECTOR4 back;
        D3DXVec4Transform(&back, &angle.axis, &angle.inverse);
        ExpectVec(back, 1, 0, "inverse");
    }
}

TEST(GeometricParams, DerivedValuesAreCurrentBeforeLaterControlsHearTheChange)
{
    MediaDirection direction;
    ZQI_SmartAngle angle;
    EXPECT_EQ(direction.ControlCount(), 2u);  // undo control, then the own callback
    // −2 is out of range for a unit vector's component, so a value seen near ±1 proves the probe
    // ran.
    float seenDirectionY = -2, seenAxisY = -2;
    ProbeControl onDirection([&] { seenDirectionY = direction.direction.y; });
    ProbeControl onAngle([&] { seenAxisY = angle.axis.y; });
    direction.AddControl(&onDirection);
    angle.AddControl(&onAngle);
    // The own callback sits ahead of the probe in the control list, so the vectors are already
    // updated when the probe reads them.
    direction.Set(90, nullptr);
    angle.Set(90, nullptr);
    EXPECT_NEAR(seenDirectionY, 1.0f, kTol);
    EXPECT_NEAR(seenAxisY, -1.0f, kTol);
    direction.RemoveControl(&onDirection);
    angle.RemoveControl(&onAngle);
}

TEST(GeometricParams, RawStoreLeavesVectorsStaleUntilUpdated)
{
    MediaDirection direction;
    ZQI_SmartAngle angle;
    // Writing value directly skips the announcement, so the vectors keep their 0-degree state
    // until UpdateVectors and UpdateRotation are called.
    direction.value = 90;  // as an owner's raw read does
    angle.value = 90;
    ExpectVec(direction.direction, 1, 0, "stale");
    direction.UpdateVectors();
    angle.UpdateRotation();
    ExpectVec(direction.direction, 0, 1, "updated");
    ExpectVec(angle.axis, 0, -1, "updated axis");
}

TEST(GeometricParams, CopiesKeepTheirOwnCallbacks)
{
    MediaSector source;
    source.Set(90, nullptr);
    source.spread.Set(15, nullptr);
    MediaSector copy(source);
    ExpectVec(copy.direction, 0, 1, "copied");
    EXPECT_EQ(copy.spread.value, 15u);
    // The copy holds its own undo control and callback, two in all, so its change leaves the
    // source's direction at 90 degrees.
    EXPECT_EQ(copy.ControlCount(), 2u);
    copy.Set(0, nullptr);
    ExpectVec(copy.direction, 1, 0, "copy changed");
    ExpectVec(source.direction, 0, 1, "source untouched");
    ZQI_SmartAngle angle;
    angle.Set(90, nullptr);
    ZQI_SmartAngle angleCopy(angle);
    ExpectVec(angleCopy.axis, 0, -1, "copied axis");
    // Assigning a default angle also resets the derived axis to (1, 0).
    angleCopy = ZQI_SmartAngle();
    ExpectVec(angleCopy.axis, 1, 0, "assigned axis");
}

TEST(GeometricParams, SectorRandomDirectionMirrorsTheDirection)
{
    struct Case { unsigned angle, spread; unsigned seed; };
    const Case cases[] = {{30, 0, 1}, {30, 0, 77}, {0, 90, 1}, {10, 270, 3}};
    for (const Case& c : cases) {
        crt::srand(c.seed);
        // Replays the generator to predict the draw. r in [0, 1] maps to an offset in [−spread,
        // spread] degrees, and the direction is (cos a, −sin a, 0).
        const float r = static_cast<float>(crt::rand()) / 32767.0f;
        const int following = crt::rand();
        const float s = static_cast<float>(c.spread);
        const double a = (c.angle + (r * 2.0f * s - s)) * 3.14159265358979 / 180.0;

        MediaSector sector;
        sector.Set(c.angle, nullptr);
        sector.spread.Set(c.spread, nullptr);
        crt::srand(c.seed);
        const D3DXVECTOR3 d = sector.RandomDirection();
        // The next draw must match the second value of the replayed sequence, so each call uses
        // exactly one draw.
        EXPECT_EQ(crt::rand(), following) << "one draw per call";
        EXPECT_NEAR(d.x, std::cos(a), 1e-4) << c.angle << " " << c.spread;
        EXPECT_NEAR(d.y, -std::sin(a), 1e-4) << c.angle << " " << c.spread;
        EXPECT_EQ(d.z, 0.0f);
    }
    // Reseeding with 1 leaves the shared generator in a fixed state for tests that run later.
    crt::srand(1);
}

TEST(GeometricParams, SectorWithSpreadZeroAlwaysGivesTheSameDirection)
{
    MediaSector sector;
    sector.Set(30, nullptr);
    for (int i = 0; i < 5; ++i) {
        const D3DXVECTOR3 d = sector.RandomDirection();
        // cos 30° ≈ 0.866 and −sin 30° = −0.5 whatever the generator returns, since with spread 0
        // the offset is r × 0 − 0.
        EXPECT_NEAR(d.x, 0.8660254f, 1e-5f);
        EXPECT_NEAR(d.y, -0.5f, 1e-5f);
    }
}

TEST(GeometricParams, QuadFromCentreTellsNoCorner)
{
    MediaQuad quad;
    std::vector<std::string> log;
    RecordingControl listener("corner", &log);
    quad.corners[0].AddControl(&listener);
    quad.SetFromCentre(10, 4, D3DXVECTOR3(1, 2, 3));
    // Width 10 and height 4 about centre (1, 2) span x −4 to 6 and y 0 to 4, with z taken from the
    // centre. The corners run low x with low y, low x with high y, high x with low y, then high x
    // with high y.
    const D3DXVECTOR3 expected[] = {{-4, 0, 3}, {-4, 4, 3}, {6, 0, 3}, {6, 4, 3}};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(quad.corners[i].value, expected[i]) << i;
    EXPECT_TRUE(log.empty());
    MediaQuad copy(quad);
    EXPECT_EQ(copy.corners[3].value, expected[3]);
    // Copied corners carry no controls at all, so the listener on the original is not copied.
    EXPECT_EQ(copy.corners[0].ControlCount(), 0u);
    quad.corners[0].RemoveControl(&listener);
}

TEST(GeometricParams, RectangleHitTestThroughTheRenderContext)
{
    MediaRectangle rect;
    rect.left.Set(10, nullptr);
    rect.right.Set(20, nullptr);
    rect.top.Set(5, nullptr);
    rect.bottom.Set(15, nullptr);

    struct Case { float x, y; bool inside; };
    const Case inFrameUnits[] = {
        {10, 5, true}, {20, 15, true}, {15, 10, true},  // edges included
        {9.99f, 10, false}, {20.01f, 10, false}, {15, 4.99f, false}, {15, 15.01f, false},
    };
    // The player installs its whole render context; the hit test reads only this view of it.
    const auto install = [](RenderContextView* view) { TlsSetValue(RenderContextSlot(), view); };
    RenderContextView identity;
    install(&identity);
    for (const Case& c : inFrameUnits) EXPECT_EQ(rect.HitTest(c.x, c.y), c.inside) << c.x << "," << c.y;

    // Target pixels at twice the frame scale, offset by (100, 0): the point maps back first.
    RenderContextView fitted;
    D3DXMATRIX scale, shift, view;
    D3DXMatrixScaling(&scale, 2, 2, 1);
    D3DXMatrixTranslation(&shift, 100, 0, 0);
    // D3DX uses row vectors, so scale × shift scales first and then shifts: frame (15, 10) becomes
    // pixel (130, 20), and the inverse maps it back.
    view = scale * shift;
    D3DXMatrixInverse(&fitted.inverseView, nullptr, &view);
    install(&fitted);
    EXPECT_TRUE(rect.HitTest(130, 20));   // frame (15, 10)
    EXPECT_FALSE(rect.HitTest(15, 10));   // frame (-42.5, 5)
    // Clearing the slot keeps later code from reading the local views after they are gone.
    install(nullptr);
    EXPECT_TRUE(rect.HitTest(15, 10));    // no context: frame units
}

TEST(GeometricParams, DestroyingADirectionTellsForeignControlsOnce)
{
    std::vector<std::string> log;
    RecordingControl listener("listener", &log);
    {
        MediaSector sector;
        sector.AddControl(&listener);
        sector.Set(45, nullptr);
    }
    // There is one entry for the announced Set and one when the sector is destroyed.
    EXPECT_EQ(log, (std::vector<std::string>{"listener", "listener destroyed"}));
}

TEST(GeometricParams, AngleSliderKeepsRadians)
{
    ZQI_Angle angle;
    EXPECT_EQ(angle.result, 0.0f);
    EXPECT_EQ(angle.ControlCount(), 2u);
    angle.Set(180, nullptr);
    // Setting 180 degrees leaves π in result.
    EXPECT_FLOAT_EQ(angle.result, 3.1415927f);
    ZQI_Angle copy(angle);
    EXPECT_FLOAT_EQ(copy.result, 3.1415927f);
}

TEST(GeometricParamsIO, QuadIsReadStraightIntoTheCorners)
{
    Bytes bytes;
    // Twelve floats give x, y and z for each of the four corners in order.
    for (float f : {1.5f, -2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, -10.0f, 11.0f, 0.25f})
        bytes = Cat({bytes, LeF(f)});
    MediaQuad quad;
    std::vector<std::string> log;
    RecordingControl listener("corner", &log);
    quad.corners[3].AddControl(&listener);
    EXPECT_EQ(ReadFrom(bytes, [&](DS_IOF_Archive& ar) { ReadMediaQuad(ar, quad); }), 0u);
    EXPECT_EQ(quad.corners[0].value, D3DXVECTOR3(1.5f, -2.0f, 3.0f));
    EXPECT_EQ(quad.corners[3].value, D3DXVECTOR3(-10.0f, 11.0f, 0.25f));
    // The read stores straight into the corners without announcing, and writing gives back the
    // same bytes.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(WriteWith([&](DS_IOF_Archive& ar) { WriteMediaQuad(ar, quad); }), bytes);
    quad.corners[3].RemoveControl(&listener);

    const Bytes shortBytes(bytes.begin(), bytes.end() - 1);
    MediaQuad other;
    // One byte short of the last float makes the read throw DS_Error.
    EXPECT_THROW(ReadFrom(shortBytes, [&](DS_IOF_Archive& ar) { ReadMediaQuad(ar, other); }), DS_Error);
}

TEST(GeometricParamsIO, RectangleEdgesThenExtras)
{
    // The edges come in the order left, right, top, bottom, then the two extra values, each a
    // 32-bit word; −5 is stored in two's complement.
    const Bytes bytes = Cat({Le32(10), Le32(20), Le32(static_cast<std::uint32_t>(-5)), Le32(15), Le32(7), Le32(8)});
    MediaRectangle rect;
    std::vector<std::string> log;
    RecordingControl listener("left", &log);
    rect.left.AddControl(&listener);
    EXPECT_EQ(ReadFrom(bytes, [&](DS_IOF_Archive& ar) { ReadMediaRectangle(ar, rect); }), 0u);
    EXPECT_EQ(rect.left.value, 10);
    EXPECT_EQ(rect.right.value, 20);
    EXPECT_EQ(rect.top.value, -5);
    EXPECT_EQ(rect.bottom.value, 15);
    EXPECT_EQ(rect.extra1.value, 7);
    EXPECT_EQ(rect.extra2.value, 8);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(rect.HitTest(10, -5));
    EXPECT_EQ(WriteWith([&](DS_IOF_Archive& ar) { WriteMediaRectangle(ar, rect); }), bytes);
    rect.left.RemoveControl(&listener);
}

}  // namespace
