// The placement bases and the effects that distort the picture about a centre: their stored
// levels and older versions, the values they upload frame by frame, and what their module
// sources draw.
#include <gtest/gtest.h>

#include "background/background_readers.h"
#include "background/effects/bend_fx.h"
#include "background/effects/direction_based.h"
#include "background/effects/expand_fx.h"
#include "background/effects/radial_wave_fx.h"
#include "background/effects/rotation_fx.h"
#include "background/effects/tavrisk_fx.h"
#include "background/fx_fixture.h"
#include "framework/archive/byte_writer.h"
#include "player/player_readers.h"

namespace {

using namespace fxtest;

// Reads records by class name, builds effect objects over a shared light, draws them once, and
// inspects the values a recording effect captured.
class Central : public FxTest {
protected:
    static void SetUpTestSuite()
    {
        // Both reader sets are registered once for the whole suite, before any test reads a record
        // by name.
        RegisterPlayerReaders();
        RegisterBackgroundReaders();
    }

    // A light showing the fixture's 64 x 48 picture, as a slide shows it.
    DS_2D_Light& Light()
    {
        // The light is built on first use, and later calls return the same one. Changes made
        // through Light(), such as the radial wave's picture size, therefore last for the rest of
        // the test.
        if (!light_) {
            light_ = std::make_unique<DS_2D_Light>();
            Prepare(*light_);
        }
        return *light_;
    }

    // The clone of description drawn once after the clock steps, at the given level.
    ComPtr<RecordingEffect> Uploads(DS_FX_Constructor& description, std::initializer_list<float> clocks,
                                    float level = 1.0f)
    {
        // A description without an effect file gets a fixed link, so the recorder always has a
        // link to be installed under.
        if (description.effectLink.path.empty()) description.effectLink = DS_HLSLEffectFile(u"test.fx", 5);
        // The recorder is installed under the link before Build, and it is returned so the caller
        // can read what the one draw uploaded.
        auto recorder = InstallRecorder(description.effectLink);
        DS_2D_Light& light = Light();
        object = Build(description);
        // The level is set on the built clone's current timing, not on the description. The
        // description stays reusable across calls.
        EffectOf(object).timing.Current()->level = level;
        // Update runs once per clock value, in the given order. An empty list draws without any
        // Update, as the Tavrisk cases do.
        for (float t : clocks) object->Update(t);
        device->BeginScene();
        object->Draw(light);
        device->EndScene();
        return recorder;
    }

    // Holds the object from the latest Uploads or Build, so tests can reach its clone through
    // EffectOf and draw it again.
    DS_SafePtr<DS_ABObj> object;

private:
    std::unique_ptr<DS_2D_Light> light_;
};

// A placement base made drawable, for its own operations.
template <class Base>
struct Placed : Base {
    // Render does nothing and Clone copies the whole Placed. This makes an otherwise abstract base
    // buildable, so its own line, direction and perspective operations can be called.
    void Render(DS_ABRender&) override {}
    std::unique_ptr<DS_FX_Constructor> Clone() const override { return std::make_unique<Placed>(*this); }
};

// Reading the bytes and saving the result must give the same bytes back. Every shortened copy of
// the bytes must fail to read by name.
template <class T>
void ExpectStoredForm(const Bytes& bytes)
{
    auto read = ReadRecord<T>(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(SaveToBytes(*read), bytes);
    timingfix::ExpectEveryCutFails(bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
}

// On an 800 x 600 picture, a centre at 400,300 lies at 0.5,0.5 in texture units. The lines through
// it are 0x + 1y - 0.5 and 1x + 0y - 0.5.
TEST_F(Central, LinesThroughTheCentreInTextureUnits)
{
    context.pictureWidth = 800.0f;
    context.pictureHeight = 600.0f;
    Placed<DS_LineBased> line;
    line.centre.value = D3DXVECTOR3(400, 300, 0);
    line.UpdateLines();
    ExpectFloats({line.ln, line.ln + 3}, {0, 1, -0.5f});
    ExpectFloats({line.lt, line.lt + 3}, {1, 0, -0.5f});

    // Offsets move the full-screen quad's lines only; with blend mode 0 the grid moves itself.
    struct MovableLine : Placed<DS_LineBased> {
        bool IsOffsetMovable() override { return true; }
    } moved;
    moved.centre.value = D3DXVECTOR3(400, 300, 0);
    // With the default blend mode, the 80,60 offset leaves ln alone. In mode 1 the constant
    // becomes -(300 + 60) / 600 = -0.6.
    moved.SetOffset(80, 60, 0);
    moved.UpdateLines();
    ExpectFloats({moved.ln, moved.ln + 3}, {0, 1, -0.5f});
    moved.blendMode.value = 1;
    moved.UpdateLines();
    // The constant term cancels digits: a few units of the fifth place.
    ExpectFloats({moved.ln, moved.ln + 3}, {0, 1, -0.6f}, 1e-4f);

    // 90 degrees gives a line direction with y = 1 and a perpendicular with x = -1. The direction
    // base instead maps 90 degrees to y = -1.
    line.lineDirection.Set(90u, nullptr);
    EXPECT_NEAR(line.lineDirection.direction.y, 1.0f, 1e-6f);
    EXPECT_NEAR(line.lineDirection.perpendicular.x, -1.0f, 1e-6f);
    Placed<DS_DirectionBased> direction;
    direction.directionDegrees.Set(90u, nullptr);
    EXPECT_NEAR(direction.directionVector.x, 0.0f, 1e-6f);
    EXPECT_NEAR(direction.directionVector.y, -1.0f, 1e-6f);
    Placed<DS_PerspectiveBased> plane;
    // A fresh perspective base starts with its line direction at 90 and its depth factor at 0.8.
    EXPECT_EQ(plane.lineDirection.value, 90u);
    EXPECT_FLOAT_EQ(plane.depthFactor.result, 0.8f);
}

TEST_F(Central, RotationAndPerspectiveMatricesTurnAboutThePointAndBack)
{
    auto recorder = ComPtr<RecordingEffect>::Attach(new RecordingEffect);
    DS_2D_Light& light = Light();  // a 64 x 48 picture
    // The centre 16,36 on the 64 x 48 picture is 0.25,0.75 in texture units. r_matrix2 moves that
    // point to the origin, and r_matrix5 must undo it, so their product is the identity.
    UploadRotationMatrices(light, recorder.Get(), 30.0f, D3DXVECTOR3(16, 36, 0));
    const D3DXMATRIX& r2 = recorder->matrices["r_matrix2"];
    const D3DXMATRIX& r5 = recorder->matrices["r_matrix5"];
    D3DXMATRIX product;
    D3DXMatrixMultiply(&product, &r2, &r5);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(product.m[i][j], i == j ? 1.0f : 0.0f, 1e-6f) << i << j;
    // The point itself, in texture units, goes to the origin.
    const D3DXVECTOR4 point(0.25f, 0.75f, 1.0f, 0.0f);
    D3DXVECTOR4 moved;
    D3DXVec4Transform(&moved, &point, &r2);
    EXPECT_NEAR(moved.x, 0.0f, 1e-6f);
    EXPECT_NEAR(moved.y, 0.0f, 1e-6f);

    Placed<DS_PerspectiveBased> plane;
    plane.effect = ComPtr<ID3DXEffect>::Share(recorder.Get());
    plane.tilt.Set(30u, nullptr);
    plane.distance.Set(50u, nullptr);
    plane.UploadPerspective(light);
    // For a 30 degree tilt, sin(a) is 0.5, so q = 1. Then k = 0.8 * cos(a) is about 0.693, and the
    // last value is about 0.866 - 0.693 = 0.173.
    const float a = 30 * 0.017453292f, q = std::sin(a) / 0.5f, k = 0.8f * std::cos(a) / q;
    ExpectFloats(recorder->floats["Perspective"], {std::cos(a), q, k, std::cos(a) / q - k});
    EXPECT_EQ(recorder->matrices.count("WorldViewProj"), 1u);
}

TEST_F(Central, ACentreNeverPlacedIsTheCanvasMiddleAndAStoredOneStays)
{
    // A centre counts as placed only through centrePlaced. The fresh effect takes the middle of
    // the 64 x 48 canvas, 32,24,0, while the placed one keeps 10,20,3, including its z.
    DS_ExpandFX placed;
    placed.centre.Set(D3DXVECTOR3(10, 20, 3), nullptr);
    placed.centrePlaced = true;
    DS_ExpandFX fresh;
    Light();
    auto freshObject = Build(fresh);
    auto placedObject = Build(placed);
    const D3DXVECTOR3 middle = static_cast<DS_CentralBased&>(EffectOf(freshObject)).centre.value;
    EXPECT_EQ(middle, D3DXVECTOR3(32, 24, 0));
    EXPECT_EQ(static_cast<DS_CentralBased&>(EffectOf(placedObject)).centre.value, D3DXVECTOR3(10, 20, 3));
    // A stored centre of 5,6 is kept at build time, with z = 0, even though no centrePlaced flag
    // is set in code.
    auto read = ReadRecord<DS_ExpandFX>(
        Cat({WStr("DS_ExpandFX"), Le32(2), Le32(50), Le32(0), Le32(0), CentralLevel(5, 6)}));
    auto readObject = Build(*read);
    EXPECT_EQ(static_cast<DS_CentralBased&>(EffectOf(readObject)).centre.value, D3DXVECTOR3(5, 6, 0));
}

TEST_F(Central, ExpandAmplitudesByMotionType)
{
    struct Case {
        std::int32_t type;
        std::uint32_t forward, back;
        float level;
        std::vector<float> uploaded;
    };
    // In type 0, forward 50 uploads 0.25 to the first value. In type 1, back 40 uploads 0.2 to the
    // second, and -3 behaves like 1. The level scales both. In type 2 at time 0, the value is the
    // mean of -0.2 and 0.25, which is 0.025.
    const Case cases[] = {
        {0, 50, 0, 1.0f, {0.25f, 0.0f}},
        {0, 50, 0, 0.5f, {0.125f, 0.0f}},
        {1, 50, 40, 1.0f, {0.0f, 0.2f}},
        {1, 50, 40, 0.5f, {0.0f, 0.1f}},
        {-3, 50, 40, 1.0f, {0.0f, 0.2f}},
        {2, 50, 40, 1.0f, {0.025f, 0.0f}},  // the triangle at time 0: midway between -lo and hi
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " level " << c.level);
        DS_ExpandFX expand;
        expand.motionType.value = c.type;
        expand.forward.Set(c.forward, nullptr);
        expand.back.Set(c.back, nullptr);
        expand.centrePlaced = true;
        expand.centre.value = D3DXVECTOR3(16, 12, 0);
        auto recorder = Uploads(expand, {0.0f}, c.level);
        ExpectFloats(recorder->floats["amplitude"], c.uploaded);
        // The placed centre 16,12 over 64 x 48 gives 0.25,0.25.
        ExpectFloats(recorder->floats["Center"], {0.25f, 0.25f});
        EXPECT_EQ(recorder->floats["Scale"].size(), 2u) << "the full-screen draw sets the two-float scale last";
    }
    const Bytes v1 = Cat({WStr("DS_ExpandFX"), Le32(1), Le32(50), Le32(20), Le32(0), CentralLevel(32, 24)});
    // A version-1 record stores no motion type field, so its type 0 is read as 2.
    EXPECT_EQ(ReadRecord<DS_ExpandFX>(v1)->motionType.value, 2) << "a version-1 type 0 is the triangle";
    ExpectStoredForm<DS_ExpandFX>(Cat({WStr("DS_ExpandFX"), Le32(2), Le32(50), Le32(20), Le32(3), CentralLevel(32, 24)}));
}

TEST_F(Central, BendAnglesByMotionTypeAndItsGrid)
{
    struct Case {
        std::int32_t type;
        float angle;
    };
    // Types 1 and -1 give the same positive angle, type 0 negates it, and type 2 gives 0.05. Each
    // is halved by the level of 0.5, while Bend is not scaled by the level.
    for (const Case& c : {Case{0, -0.2f}, Case{1, 0.2f}, Case{-1, 0.2f}, Case{2, 0.05f}}) {
        SCOPED_TRACE(c.type);
        DS_BendFX bend;
        bend.motionType.value = c.type;
        bend.bendAngle.Set(100u, nullptr);
        bend.backAngle.Set(50u, nullptr);
        bend.bendStrength.Set(40u, nullptr);
        auto recorder = Uploads(bend, {0.0f}, 0.5f);
        ExpectFloats(recorder->floats["Angle"], {c.angle * 0.5f});
        ExpectFloats(recorder->floats["Bend"], {0.8f});
        EXPECT_EQ(recorder->technique, "Main");
    }
    const Bytes v1 = Cat({WStr("DS_BendFX"), Le32(1), Le32(1), Le32(2), Le32(3), Le32(0), CentralLevel(32, 24)});
    // Version 1 reads type 0 as 3, the sine, while version 2 stores the type as written.
    EXPECT_EQ(ReadRecord<DS_BendFX>(v1)->motionType.value, 3) << "a version-1 type 0 is the sine";
    ExpectStoredForm<DS_BendFX>(Cat({WStr("DS_BendFX"), Le32(2), Le32(1), Le32(2), Le32(3), Le32(4), CentralLevel(32, 24)}));

    // The grid spans the area and is moved by the offset in mode 0.
    DS_BendFX bend;
    // With the area spanning the whole 64 x 48 picture, the mesh has 2 columns and 8 primitives.
    bend.area.SetFromCentre(64, 48, D3DXVECTOR3(32, 24, 0));
    Uploads(bend, {0.0f});
    DS_FX_Constructor& clone = EffectOf(object);
    EXPECT_EQ(clone.quadMesh.cols, 2);
    EXPECT_EQ(clone.quadMesh.indices.primitiveCount, 8u);
    // In mode 0 a new offset reaches the grid's world translation on the next draw, without any
    // Update.
    object->SetOffset(5, 6, 0);
    object->Draw(Light());
    EXPECT_EQ(clone.quadMesh.world._41, 5.0f);
    EXPECT_EQ(clone.quadMesh.world._42, 6.0f);
}

TEST_F(Central, RadialWaveUploads)
{
    DS_RadialWaveFX wave;
    wave.centrePlaced = true;
    wave.centre.value = D3DXVECTOR3(16, 36, 0);
    // A 1600 x 900 picture gives a scale of 900 / 1600 = 0.5625 on y. These sizes stay on the
    // shared light for the second Uploads too.
    Light().backgroundQuad.pictureRef.width = 1600;
    Light().backgroundQuad.pictureRef.height = 900;
    auto recorder = Uploads(wave, {0.0f, 0.1f}, 0.5f);
    ExpectFloats(recorder->floats["bg_scale_factor"], {1.0f, 0.5625f});
    ExpectFloats(recorder->floats["center"], {0.25f, 0.75f});
    // The frequency is the reciprocal of the wavelength. After clocks 0 and 0.1, time is 50 * 0.1
    // * -0.08 = -0.4, and timeSign 1 flips it to +0.4.
    ExpectFloats(recorder->floats["frequency"], {1.0f / 0.006f});
    ExpectFloats(recorder->floats["amplitude"], {0.0125f * 0.5f});
    ExpectFloats(recorder->floats["time"], {50 * 0.1f * -0.08f});
    wave.timeSign.value = 1;
    recorder = Uploads(wave, {0.0f, 0.1f});
    ExpectFloats(recorder->floats["time"], {50 * 0.1f * 0.08f});

    // A version-1 record carries only the centre. Amplitude, wavelength, ring scale and time sign
    // take the values checked here.
    auto v1 = ReadRecord<DS_RadialWaveFX>(Cat({WStr("DS_RadialWaveFX"), Le32(1), CentralLevel(1, 2)}));
    EXPECT_FLOAT_EQ(v1->amplitude.result, 0.0125f);
    EXPECT_FLOAT_EQ(v1->wavelength.result, 0.006f);
    EXPECT_FLOAT_EQ(v1->ringScale.result, 75.0f);
    EXPECT_EQ(v1->timeSign.value, 0);
    ExpectStoredForm<DS_RadialWaveFX>(
        Cat({WStr("DS_RadialWaveFX"), Le32(3), Le32(10), Le32(20), Le32(30), Le32(1), CentralLevel(1, 2)}));
}

TEST_F(Central, RotationTurnsSqueezesFollowsTheLevelAndTints)
{
    const float quarter = 1.5707964f;
    DS_RotationFX plain;
    plain.squeeze.Set(1000u, nullptr);
    plain.angleOffset.Set(90u, nullptr);
    plain.centrePlaced = true;
    // The centre 16,12 over 64 x 48 yields an offset of -0.25,-0.25. An angle offset of 90 gives
    // the quarter-turn matrix.
    plain.centre.value = D3DXVECTOR3(16, 12, 0);
    auto recorder = Uploads(plain, {0.0f});
    ExpectFloats(recorder->floats["coord_transf"], {std::cos(quarter), std::sin(quarter), -std::sin(quarter),
                                                    std::cos(quarter)});
    ExpectFloats(recorder->floats["offset"], {-0.25f, -0.25f});
    // Level mode 2 keeps the tint opaque.
    ExpectFloats(recorder->floats["mix_color"], {1, 1, 1, 1});

    // The copy keeps every setting of plain. Following the level at 0.5 with reverse set turns by
    // minus half the 90 degree offset.
    DS_RotationFX follow = plain;
    follow.followLevel.value = 1;
    follow.reverse.value = 1;
    Uploads(follow, {0.0f}, 0.5f);
    EXPECT_NEAR(static_cast<DS_RotationFX&>(EffectOf(object)).angle, -0.5f * quarter, 1e-6f);

    DS_RotationFX running;
    running.speed.Set(200u, nullptr);  // one radian a second
    running.reverse.value = 1;
    // Speed 200 is one radian a second, so after the clock reaches 0.2 a reversed turn stands at
    // -0.2.
    Uploads(running, {0.0f, 0.1f, 0.2f});
    EXPECT_NEAR(static_cast<DS_RotationFX&>(EffectOf(object)).angle, -0.2f, 1e-5f) << "reverse runs backwards";

    DS_RotationFX unsqueezed;  // squeeze 0 turns without squeezing
    unsqueezed.angleOffset.Set(90u, nullptr);
    // Timing mode 1 fades the tint's alpha to the level, 0.25 here.
    unsqueezed.timing.mode.value = 1;
    recorder = Uploads(unsqueezed, {0.0f}, 0.25f);
    ExpectFloats(recorder->floats["coord_transf"], {std::cos(quarter), std::sin(quarter), -std::sin(quarter),
                                                    std::cos(quarter)});
    // Level mode 1 fades the tint.
    ExpectFloats(recorder->floats["mix_color"], {1, 1, 1, 0.25f});

    ExpectStoredForm<DS_RotationFX>(
        Cat({WStr("DS_RotationFX"), Le32(2), Le32(500), Le32(30), Le32(1), Le32(0), Le32(45), CentralLevel(3, 4)}));
    // A version-1 record lacks the follow-level and angle-offset fields, which read as 0. Its
    // second field still lands in axis.
    auto v1 = ReadRecord<DS_RotationFX>(
        Cat({WStr("DS_RotationFX"), Le32(1), Le32(500), Le32(30), Le32(1), CentralLevel(3, 4)}));
    EXPECT_EQ(v1->followLevel.value, 0);
    EXPECT_EQ(v1->angleOffset.value, 0u);
    EXPECT_EQ(v1->axis.value, 30u);
}

TEST_F(Central, TavriskShiftsAmplitudesAndFrames)
{
    const float pi = 3.1415927f;
    DS_TavriskRadial rings;
    rings.amplitude.Set(40u, nullptr);
    rings.speed.total = pi;
    // Inwards, and the level does not count.
    auto recorder = Uploads(rings, {}, 0.3f);
    ExpectFloats(recorder->floats["Amplitude"], {0.0f, 0.2f});
    ExpectFloats(recorder->floats["Shift"], {0.5f});
    // Setting the clone's total to a full turn and drawing again wraps the shift to 0, with no
    // Update needed.
    EffectOf(object).speed.total = 2 * pi;
    object->Draw(Light());
    EXPECT_NEAR(recorder->floats["Shift"].at(0), 0.0f, 1e-6f);
    auto v1 = ReadRecord<DS_TavriskRadial>(Cat({WStr("DS_TavriskRadial"), Le32(1), Le32(40), CentralLevel(1, 2)}));
    EXPECT_EQ(v1->outward.value, 0);
    ExpectStoredForm<DS_TavriskRadial>(Cat({WStr("DS_TavriskRadial"), Le32(2), Le32(40), Le32(1), CentralLevel(1, 2)}));

    // Only reverse 1 negates the amplitude; 0 and 2 upload the same value. An axis of 90 makes
    // r_matrix2 a quarter turn and r_matrix3 its inverse.
    for (std::int32_t reverse : {0, 1, 2}) {
        SCOPED_TRACE(reverse);
        DS_TavriskVortical swirl;
        swirl.amplitude.Set(20u, nullptr);
        swirl.reverse.value = reverse;
        swirl.axis.value = 90;
        swirl.ellipseDeform.Set(300u, nullptr);
        recorder = Uploads(swirl, {}, 0.3f);
        ExpectFloats(recorder->floats["Amplitude"], {reverse == 1 ? -0.1f : 0.1f});
        ExpectFloats(recorder->floats["ElipsDeform"], {0.3f});
        const D3DXMATRIX& turn = recorder->matrices["r_matrix2"];
        const D3DXMATRIX& back = recorder->matrices["r_matrix3"];
        EXPECT_NEAR(turn._12, 1.0f, 1e-6f);
        EXPECT_NEAR(turn._21, -1.0f, 1e-6f);
        EXPECT_NEAR(turn._11, 0.0f, 1e-6f);
        EXPECT_NEAR(back._12, -1.0f, 1e-6f);
        EXPECT_NEAR(back._21, 1.0f, 1e-6f);
    }
    ExpectStoredForm<DS_TavriskVortical>(
        Cat({WStr("DS_TavriskVortical"), Le32(1), Le32(300), Le32(90), Le32(1), Le32(40), CentralLevel(1, 2)}));
}

// Each module source over the gradient picture: finite, opaque colours from the picture, and
// a picture that changes near the centre.
TEST_F(Central, ModuleSourcesDistortAboutTheCentre)
{
    struct Case {
        const char* file;
        std::function<std::unique_ptr<DS_FX_Constructor>()> make;
    };
    const Case cases[] = {
        {"expand.fx", [] { auto e = std::make_unique<DS_ExpandFX>(); e->forward.Set(100u, nullptr); return e; }},
        {"radial_wave.fx",
         [] { auto e = std::make_unique<DS_RadialWaveFX>(); e->amplitude.Set(200u, nullptr); e->wavelength.Set(500u, nullptr); return e; }},
        {"rotation.fx",
         [] { auto e = std::make_unique<DS_RotationFX>(); e->angleOffset.Set(30u, nullptr); e->squeeze.Set(1000u, nullptr); return e; }},
        {"bend.fx", [] { auto e = std::make_unique<DS_BendFX>(); e->bendAngle.Set(300u, nullptr); e->bendStrength.Set(50u, nullptr); return e; }},
        {"tavrisk_radial.fx",
         [] { auto e = std::make_unique<DS_TavriskRadial>(); e->amplitude.Set(100u, nullptr); e->speed.total = 1.0f; return e; }},
        {"tavrisk_vortical.fx",
         [] { auto e = std::make_unique<DS_TavriskVortical>(); e->amplitude.Set(100u, nullptr); e->axis.value = 30; e->ellipseDeform.Set(500u, nullptr); e->speed.total = 1.5f; return e; }},
    };
    const ComPtr<IDirect3DTexture9> shown = GradientTexture(64, 48);
    const d3d9gl::Image plain = ReadTarget(shown.Get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::unique_ptr<DS_FX_Constructor> fx = c.make();
        // The effect link id comes from the file name's hash cut to 16 bits, so each case installs
        // its source under its own link.
        fx->effectLink = DS_HLSLEffectFile(u"module", std::int64_t(std::hash<std::string>{}(c.file) & 0xFFFF));
        fx->area.SetFromCentre(64, 48, D3DXVECTOR3(32, 24, 0));
        InstallModuleEffect(fx->effectLink, c.file);
        // Each case draws over a fresh light showing the same gradient, so no case sees another's
        // drawing.
        DS_2D_Light light;
        ShowPicture(light, shown);
        auto drawn = Build(*fx);
        drawn->Update(0.0f);
        const d3d9gl::Image frame = Frame(light, {drawn});
        int changed = 0;
        for (UINT y = 0; y < 48; ++y)
            for (UINT x = 0; x < 64; ++x) {
                const D3DCOLOR got = frame.At(x, y), want = plain.At(x, y);
                // D3DCOLOR keeps alpha in the top byte, so this requires every pixel to be fully
                // opaque.
                EXPECT_EQ(got >> 24, 0xFFu) << x << "," << y;
                // The low byte is blue and the next byte is green. A pixel counts as changed when
                // either channel moves more than 6 from the plain gradient.
                if (std::abs(int(got & 0xFF) - int(want & 0xFF)) > 6 || std::abs(int((got >> 8) & 0xFF) - int((want >> 8) & 0xFF)) > 6)
                    ++changed;
            }
        // More than 100 of the 3072 pixels must change, while the green value at the centre pixel
        // must stay within 12.
        EXPECT_GT(changed, 100);
        EXPECT_NEAR(int(frame.At(32, 24) >> 8 & 0xFF), int(plain.At(32, 24) >> 8 & 0xFF), 12) << "the centre stays";
    }
}

}  // namespace
