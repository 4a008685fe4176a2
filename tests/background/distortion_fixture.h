#pragma once
// The distortion effects' tests: a 64 x 48 light, the uploads of one drawn frame through a
// recording effect, hand-written placement levels, stored forms that read back, save to the
// same bytes and fail at every cut, and frames drawn through the module's own sources.
#include <cmath>
#include <functional>

#include "background/background_readers.h"
#include "background/fx_fixture.h"
#include "framework/archive/byte_writer.h"
#include "player/player_readers.h"

namespace fxtest {

class DistortionTest : public FxTest {
protected:
    static void SetUpTestSuite()
    {
        RegisterPlayerReaders();
        RegisterBackgroundReaders();
    }

    DS_2D_Light& Light()
    {
        if (!light_) {
            light_ = std::make_unique<DS_2D_Light>();
            Prepare(*light_);
        }
        return *light_;
    }

    // The clone of description drawn once after the clock steps, at the given level.
    ComPtr<RecordingEffect> Uploads(DS_FX_Constructor& description, const std::vector<float>& clocks,
                                    float level = 1.0f)
    {
        if (description.effectLink.path.empty()) description.effectLink = DS_HLSLEffectFile(u"test.fx", 5);
        auto recorder = InstallRecorder(description.effectLink);
        DS_2D_Light& light = Light();
        object = Build(description);
        EffectOf(object).timing.Current()->level = level;
        for (float t : clocks) object->Update(t);
        device->BeginScene();
        object->Draw(light);
        device->EndScene();
        return recorder;
    }

    // One frame of description drawn through the module source file over the gradient
    // picture, with the picture as it shows plainly.
    d3d9gl::Image DrawnThrough(DS_FX_Constructor& description, const char* file, d3d9gl::Image* plain = nullptr,
                               const std::function<void(DS_FX_Constructor&)>& prepare = {})
    {
        const ComPtr<IDirect3DTexture9> shown = GradientTexture(64, 48);
        if (plain) *plain = ReadTarget(shown.Get());
        description.effectLink = DS_HLSLEffectFile(u"module", std::int64_t(std::hash<std::string>{}(file) & 0xFFFF));
        description.area.SetFromCentre(64, 48, D3DXVECTOR3(32, 24, 0));
        InstallModuleEffect(description.effectLink, file);
        DS_2D_Light light;
        ShowPicture(light, shown);
        auto drawn = Build(description);
        if (prepare) prepare(EffectOf(drawn));
        drawn->Update(0.0f);
        return Frame(light, {drawn});
    }

    DS_SafePtr<DS_ABObj> object;

private:
    std::unique_ptr<DS_2D_Light> light_;
};

// Pixels whose red or green channel moved by more than 6 from plain.
inline int ChangedPixels(const d3d9gl::Image& frame, const d3d9gl::Image& plain)
{
    int changed = 0;
    for (UINT y = 0; y < 48; ++y)
        for (UINT x = 0; x < 64; ++x) {
            const D3DCOLOR got = frame.At(x, y), want = plain.At(x, y);
            if (std::abs(int(got & 0xFF) - int(want & 0xFF)) > 6 ||
                std::abs(int((got >> 8) & 0xFF) - int((want >> 8) & 0xFF)) > 6)
                ++changed;
        }
    return changed;
}

// Every pixel opaque: a NaN or an infinity reaching the colour shows as a lost alpha.
inline void ExpectOpaque(const d3d9gl::Image& frame)
{
    for (UINT y = 0; y < 48; ++y)
        for (UINT x = 0; x < 64; ++x) ASSERT_EQ(frame.At(x, y) >> 24, 0xFFu) << x << "," << y;
}

// The "DS_DirectionBased" level over an effect level.
inline Bytes DirectionLevel(std::uint32_t amount, std::uint32_t degrees, const FxLevel& base = {})
{
    return Cat({WStr("DS_DirectionBased"), Le32(1), Le32(amount), Le32(degrees), base.Build()});
}

// The "DS_LineBased" level at (x, y, 0).
inline Bytes LineLevel(std::uint32_t degrees, float x, float y, const FxLevel& base = {})
{
    return Cat({WStr("DS_LineBased"), Le32(1), Le32(degrees), F32(x), F32(y), F32(0), base.Build()});
}

// The "DS_PerspectiveBased" level at (x, y, 0).
inline Bytes PerspectiveLevel(std::uint32_t tilt, std::uint32_t distance, std::uint32_t degrees, float x, float y,
                              const FxLevel& base = {})
{
    return Cat({WStr("DS_PerspectiveBased"), Le32(1), Le32(tilt), Le32(distance), Le32(degrees), F32(x), F32(y),
                F32(0), base.Build()});
}

template <class T>
void ExpectStoredForm(const Bytes& bytes)
{
    auto read = ReadRecord<T>(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(SaveToBytes(*read), bytes);
    timingfix::ExpectEveryCutFails(bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
}

}  // namespace fxtest
