// The water-ring light: its stored versions, the grid tuning its parameters give, the drops
// it lets fall, and lit frames of both surface modes on the headless device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "background/background_readers.h"
#include "background/fx_fixture.h"
#include "background/lights/water_ring_light.h"
#include "framework/archive/byte_writer.h"
#include "platform/win32/crt_rand.h"
#include "player/player_readers.h"

namespace {

using namespace fxtest;

// Registers the player and background readers once for the suite, before any test reads an object
// by its stored name.
class WaterRing : public FxTest {
protected:
    static void SetUpTestSuite()
    {
        RegisterPlayerReaders();
        RegisterBackgroundReaders();
    }
};

// Records how the composition ends.
class EndingWaterRing : public DS_WaterRingLight {
public:
    // Appends the clear flag of each call before passing it on to the light, so a test can see how
    // many times, and how, the composition ended.
    IDirect3DTexture9*& EndDraw(bool clear) override
    {
        ends.push_back(clear);
        return DS_WaterRingLight::EndDraw(clear);
    }
    std::vector<bool> ends;
};

// The base light's record, which follows the water-ring fields: its name and version 1.
Bytes LightLevel() { return Cat({WStr("DS_2D_Light"), Le32(1)}); }

TEST_F(WaterRing, StoredVersions)
{
    // Version 1 stores only its surface mode (1) before the base record. Version 2 stores ten
    // values, with the surface mode (3) last.
    const Bytes v1 = Cat({WStr("DS_WaterRingLight"), Le32(1), Le32(1), LightLevel()});
    const Bytes v2 = Cat({WStr("DS_WaterRingLight"), Le32(2), Le32(10), Le32(20), Le32(30), Le32(40), Le32(60), Le32(35),
                          Le32(60), Le32(50), Le32(25), Le32(3), LightLevel()});
    for (const Bytes* bytes : {&v1, &v2}) {
        SCOPED_TRACE(bytes == &v1 ? "v1" : "v2");
        ArchiveReader reader(bytes->data(), bytes->size());
        auto read = reader.Archive().ReadObjectByName<DS_2D_Light>();
        auto* light = dynamic_cast<DS_WaterRingLight*>(read.get());
        ASSERT_TRUE(light);
        const bool old = bytes == &v1;
        // v1 leaves everything but the surface mode at its defaults, so each pair sets a default
        // beside the value v2 stored.
        EXPECT_EQ(light->surfaceMode.value, old ? 1 : 3);
        EXPECT_EQ(light->speed.value, old ? 0u : 10u);
        EXPECT_EQ(light->rowDensity.value, old ? 0u : 20u);
        EXPECT_EQ(light->columnDensity.value, old ? 0u : 30u);
        EXPECT_EQ(light->dropStrength.value, old ? 50u : 40u);
        EXPECT_EQ(light->damping.value, old ? 50u : 60u);
        EXPECT_EQ(light->depth.value, old ? 20u : 35u);
        EXPECT_FLOAT_EQ(light->dropRate.result, old ? 0.5f : 1.0f);
        EXPECT_FLOAT_EQ(light->specular.result, old ? 0.9f : 0.5f);
        // The v2 power comes out as 25 x 0.79999995, about 20.
        EXPECT_FLOAT_EQ(light->specularPower.result, old ? 40.0f : 25.0f * 0.79999995f);
        EXPECT_EQ(light->NeedsClear(), old) << "only surface mode 1 keeps a layer";
        timingfix::ExpectEveryCutFails(*bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_2D_Light>(); });
        const Bytes saved = SaveToBytes(*light);
        // Only v2 is compared byte for byte: its saved bytes must begin with its own fields as
        // stored, with the base record cut off. v1 is checked only by the round trip below.
        if (!old) {
            const Bytes own(bytes->begin(), bytes->end() - std::ptrdiff_t(LightLevel().size()));
            EXPECT_EQ(Bytes(saved.begin(), saved.begin() + std::ptrdiff_t(own.size())), own);
        }
        // Reading the saved bytes and saving them again must give the same bytes.
        ArchiveReader again(saved.data(), saved.size());
        auto reread = again.Archive().ReadObjectByName<DS_2D_Light>();
        EXPECT_EQ(SaveToBytes(*reread), saved);
    }
}

TEST_F(WaterRing, ParametersTuneTheGrid)
{
    struct Case {
        unsigned damping;
        float expected;
    };
    // The expected dampings fit one line from 0.9 at 0 to 0.99 at 50, and another from there to
    // 0.999 at 100. So 49 gives 0.9 + 49 x 0.09 / 50 = 0.9882.
    for (const Case& c : {Case{49, 0.98820f}, Case{50, 0.99f}, Case{100, 0.999f}, Case{0, 0.9f}}) {
        SCOPED_TRACE(c.damping);
        DS_WaterRingLight light;
        light.damping.value = c.damping;
        light.speed.value = 50;
        light.dropStrength.value = 100;
        light.depth.value = 40;
        Prepare(light);
        // The sliders are set before InitDeviceObjects, and the checks below read the tuned values
        // from the grid after it.
        light.InitDeviceObjects();
        EXPECT_NEAR(light.grid.damping, c.expected, 1e-6f);
        EXPECT_FLOAT_EQ(light.grid.timeFactor, 2.0f);
        EXPECT_FLOAT_EQ(light.grid.dropStrength, 0.8f);
        EXPECT_FLOAT_EQ(light.grid.depth, 0.4f);
        // The grid points at the one shared refraction table, not a table of its own.
        EXPECT_EQ(light.grid.refraction, &SharedWaterRefractionTable());
    }
}

TEST_F(WaterRing, TheGridFollowsThePictureOrTheCanvasAndCarriesOneDrop)
{
    DS_WaterRingLight light;
    Prepare(light);  // a 64 x 48 picture
    // The 64 x 48 picture has aspect 0.75, the 128 x 96 case of the grid sizing test.
    EXPECT_EQ(light.grid.cols, 128u);
    EXPECT_EQ(light.grid.rows, 96u);
    EXPECT_FLOAT_EQ(light.grid.width, 40.0f);
    EXPECT_TRUE(light.grid.indexBuffer && light.grid.vertexBuffer);
    float sum = 0.0f;
    for (const WaterCell& c : light.grid.cells) sum += c.v;
    EXPECT_NEAR(sum, -0.45f, 1e-5f) << "one drop of the default strength";

    light.backgroundQuad.pictureRef.aspect = 0.0f;  // no picture: the canvas's 3:4
    light.columnDensity.value = 4294967295u;
    light.rowDensity.value = 4294967295u;
    // RebuildGrid picks up both the canvas aspect and the largest densities, which meet the
    // 65536-cell cap at 4 x 16384.
    light.RebuildGrid();
    EXPECT_EQ(light.grid.cols, 4u);
    EXPECT_EQ(light.grid.rows, 16384u);
    EXPECT_EQ(light.grid.cellCount, 65536u);
}

TEST_F(WaterRing, ActivatingAgainKeepsTheBuffersWhileTheGridSizeHolds)
{
    DS_WaterRingLight light;
    Prepare(light);  // a 64 x 48 picture: 128 x 96
    // Held here, so that buffers made again could not reuse their addresses.
    const ComPtr<IDirect3DIndexBuffer9> index = light.grid.indexBuffer;
    const ComPtr<IDirect3DVertexBuffer9> vertex = light.grid.vertexBuffer;
    ASSERT_TRUE(index && vertex);
    // A step comes first, so the checks afterwards show that the activation reset the cells. The
    // heights it made are gone, and only one new drop's velocities remain.
    light.grid.Step(D3DXVECTOR3(0, 40, 0));
    light.SetDefaultRenderStates();  // as every activation does
    EXPECT_EQ(light.grid.indexBuffer.Get(), index.Get());
    EXPECT_EQ(light.grid.vertexBuffer.Get(), vertex.Get());
    float sum = 0.0f, height = 0.0f;
    for (const WaterCell& c : light.grid.cells) {
        sum += c.v;
        height += std::fabs(c.h);
    }
    EXPECT_NEAR(sum, -0.45f, 1e-5f) << "fresh cells and one drop";
    EXPECT_EQ(height, 0.0f);

    struct Case {
        std::uint32_t columnDensity, rowDensity;
    };
    // Two other sizes, then back to the default 128 x 96; after each rebuild, the buffers must
    // match the grid.
    for (const Case& c : {Case{50, 0}, Case{50, 100}, Case{0, 0}}) {
        light.columnDensity.value = c.columnDensity;
        light.rowDensity.value = c.rowDensity;
        light.RebuildGrid();
        SCOPED_TRACE(std::to_string(light.grid.cols) + " x " + std::to_string(light.grid.rows));
        ASSERT_TRUE(light.grid.indexBuffer && light.grid.vertexBuffer);
        D3DINDEXBUFFER_DESC indexDesc{};
        D3DVERTEXBUFFER_DESC vertexDesc{};
        light.grid.indexBuffer->GetDesc(&indexDesc);
        light.grid.vertexBuffer->GetDesc(&vertexDesc);
        // Four bytes of index per cell hold the 2 x cells 16-bit entries of the spiral strip; the
        // vertex buffer holds one WaterVertex per cell.
        EXPECT_EQ(indexDesc.Size, 4u * light.grid.cellCount);
        EXPECT_EQ(vertexDesc.Size, sizeof(WaterVertex) * light.grid.cellCount);
    }
    EXPECT_EQ(light.grid.cols, 128u);  // back at the first size, in buffers made for it again
    // The buffers were made again for the other sizes, so reaching 128 x 96 again does not bring
    // back the first vertex buffer, which is still held above.
    EXPECT_NE(light.grid.vertexBuffer.Get(), vertex.Get());
}

TEST_F(WaterRing, DropsFallAtTheRateAndResumeWhenTimeGoesBack)
{
    struct Case {
        unsigned slider;
        std::vector<float> times;
        int drops;
    };
    // At slider 30, five frames up to 4.2 seconds give two drops. Slider 0 gives none, even at 100
    // seconds. At slider 60 the clock runs back from 5.0 to 1.0, and two of the three frames still
    // drop.
    for (const Case& c : {Case{30, {0.5f, 1.0f, 2.1f, 2.5f, 4.2f}, 2}, Case{0, {1.0f, 100.0f}, 0},
                          Case{60, {5.0f, 1.0f, 2.5f}, 2}}) {
        SCOPED_TRACE(c.slider);
        DS_WaterRingLight light;
        light.dropRate.Set(c.slider, nullptr);
        Prepare(light);
        // A drop takes two draws of rand(); nothing else in a frame takes any.
        crt::srand(1);
        // The first and third values after srand(1) tell the two outcomes apart: after a frame
        // without a drop the next draw is the first value, and after a frame with one it is the
        // third.
        const int first = crt::rand();
        crt::rand();
        const int third = crt::rand();
        int drops = 0;
        for (float t : c.times) {
            // Reseeding before each frame makes every frame start from the same draws, so each
            // frame is judged on its own.
            crt::srand(1);
            light.UpdateCamera(t);
            const int next = crt::rand();
            if (next == third)
                ++drops;
            else
                EXPECT_EQ(next, first);
        }
        EXPECT_EQ(drops, c.drops);
    }
}

TEST_F(WaterRing, RunawayTuningValuesStepAndDrawAFrame)
{
    // A stored damping of 2^32 - 1 makes every pass multiply the velocities by some 770,000:
    // within a few frames the heights overflow to infinity and then NaN.
    DS_WaterRingLight light;
    light.damping.value = 4294967295u;
    light.speed.value = 4294967295u;
    Prepare(light);
    crt::srand(5);
    // Eight frames at 0.1-second steps; the seed set above makes the runaway repeat from run to
    // run.
    for (int i = 1; i <= 8; ++i) light.UpdateCamera(float(i) * 0.1f);
    const bool ranAway = std::any_of(light.grid.cells.begin(), light.grid.cells.end(),
                                     [](const WaterCell& c) { return std::isnan(c.h); });
    ASSERT_TRUE(ranAway) << "the fixture must reach NaN heights";
    // The vertices of the runaway cells take the edge-on refraction entry, and the frame draws.
    void* data = nullptr;
    // A read-only lock of the whole buffer (offset and size 0), to inspect the vertices the last
    // frame wrote.
    ASSERT_TRUE(SUCCEEDED(light.grid.vertexBuffer->Lock(0, 0, &data, D3DLOCK_READONLY)));
    const auto* vertices = static_cast<const WaterVertex*>(data);
    int nanVertices = 0;
    for (std::uint32_t i = 0; i < light.grid.vertexCount; ++i)
        if (std::isnan(vertices[i].y)) {
            ++nanVertices;
            EXPECT_EQ(vertices[i].diffuse, SharedWaterRefractionTable().entries[0].colour);
        }
    light.grid.vertexBuffer->Unlock();
    EXPECT_GT(nanVertices, 0);
    // Drawing with no objects must still return a full frame of width x height pixels.
    const d3d9gl::Image frame = Frame(light, {});
    EXPECT_EQ(frame.pixels.size(), std::size_t(frame.width) * frame.height);
}

TEST_F(WaterRing, ALitFrameOfEachSurfaceMode)
{
    // plain is the picture as it is, the reference the unlit water is compared with.
    const ComPtr<IDirect3DTexture9> shown = GradientTexture(64, 48);
    const d3d9gl::Image plain = ReadTarget(shown.Get());
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        d3d9gl::Image frames[2];
        for (unsigned specularSlider : {0u, 100u}) {
            EndingWaterRing light;
            light.surfaceMode.value = mode;
            // Sliders 0 and 100 give the unlit and the lit frame of each mode.
            light.specular.Set(specularSlider, nullptr);
            light.specularPower.Set(5u, nullptr);  // a broad highlight
            ShowPicture(light, shown);
            light.RebuildGrid();
            // The same seed and the same twenty steps for both specular settings, so the two
            // frames differ only by the highlight.
            crt::srand(17);
            for (int i = 1; i <= 20; ++i) light.UpdateCamera(float(i) * 0.1f);
            // The fake object logs the target it is drawn into, which tells the two modes apart.
            const std::vector<DS_SafePtr<DS_ABObj>> objects{DS_SafePtr<DS_ABObj>(
                new compositortest::FakeObject("sprite", {}, Recorder(light), &log))};
            log.clear();
            frames[specularSlider ? 1 : 0] = Frame(light, objects);
            ASSERT_EQ(log.size(), 1u);
            // Mode 1 composes the slide in the light's layer and lays it on the water at the end.
            EXPECT_EQ(log[0].target, mode == 1 ? "A" : "back buffer");
            // Mode 1 ends the composition once, with clear true; mode 0 never calls EndDraw.
            EXPECT_EQ(light.ends, mode == 1 ? std::vector<bool>{true} : std::vector<bool>{});
            // Starts at 1, so the check fails unless the device really reports FALSE after the
            // frame.
            DWORD lighting = 1;
            device->GetRenderState(D3DRS_LIGHTING, &lighting);
            EXPECT_EQ(lighting, DWORD(FALSE));
        }
        // Unlit by the specular, the water shows the picture, bent only a little by the ripples.
        int close = 0, brighter = 0;
        // The inner 32 x 48 block, leaving out an 8-pixel border on each side.
        for (UINT y = 8; y < 40; ++y)
            for (UINT x = 8; x < 56; ++x) {
                const D3DCOLOR got = frames[0].At(x, y), want = plain.At(x, y);
                int off = 0;
                // The largest difference over the three colour channels.
                for (int s : {0, 8, 16}) off = std::max(off, std::abs(int((got >> s) & 0xFF) - int((want >> s) & 0xFF)));
                if (off <= 24) ++close;
                const D3DCOLOR lit = frames[1].At(x, y);
                // A pixel counts as brighter when the lit frame gains more than 8 in blue or in
                // green over the unlit one.
                if (int(lit & 0xFF) > int(got & 0xFF) + 8 || int((lit >> 8) & 0xFF) > int((got >> 8) & 0xFF) + 8) ++brighter;
            }
        // More than 80% of the 1536 inner pixels (1228) must lie within 24 of the picture in every
        // channel.
        EXPECT_GT(close, 32 * 48 * 8 / 10) << "the refracted picture";
        EXPECT_GT(brighter, 100) << "the specular light on the water";
    }
}

}  // namespace
