#pragma once
// Background effects on the headless 64 x 48 compositor with a current document: a recording
// stand-in for an effect that keeps every upload by name, hand-written stored levels, and the
// compiling of the module's effect sources.
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "background/effects/brush_obj.h"
#include "framework/framework_bytes.h"
#include "player/compositor/compositor_fixture.h"
#include "player/render/recording_effect.h"
#include "player/resources/doc_res_manager.h"
#include "player/timing/timing_fixtures.h"

namespace fxtest {

using rendertest::RecordingEffect;

// Each value within a relative tolerance (absolute near 0), infinities and NaN matched exactly.
inline void ExpectFloats(const std::vector<float>& actual, const std::vector<float>& expected, float tolerance = 1e-5f)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        if (std::isnan(expected[i])) {
            EXPECT_TRUE(std::isnan(actual[i]));
        } else if (std::isinf(expected[i])) {
            EXPECT_EQ(actual[i], expected[i]);
        } else {
            EXPECT_NEAR(actual[i], expected[i], tolerance * std::max(1.0f, std::fabs(expected[i])));
        }
    }
}

// The source text of a module effect.
inline std::string ModuleEffectSource(const std::string& file)
{
    std::ifstream in(std::string(MORVELIN_FIXTURES_DIR) + "/../../resources/module/effects/" + file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The compositor fixture with a current document whose effect table the tests fill.
class FxTest : public compositortest::CompositorTest {
protected:
    void SetUp() override
    {
        CompositorTest::SetUp();
        document = std::make_unique<DS_DocResManager>();
        SetThreadDocResManager(document.get());
    }
    void TearDown() override
    {
        SetThreadDocResManager(nullptr);
        document.reset();
        CompositorTest::TearDown();
    }

    // The recording effect becomes the document's effect for link.
    ComPtr<RecordingEffect> InstallRecorder(const DS_FileLink3& link)
    {
        auto recorder = ComPtr<RecordingEffect>::Attach(new RecordingEffect(&names));
        document->Tables().effects[link.Key()] = ComPtr<ID3DXEffect>::Share(recorder.Get());
        return recorder;
    }

    // The module source compiled on the test device, installed for link.
    ComPtr<ID3DXEffect> InstallModuleEffect(const DS_FileLink3& link, const std::string& file)
    {
        const std::string text = ModuleEffectSource(file);
        ComPtr<ID3DXEffect> effect;
        EXPECT_EQ(D3DXCreateEffect(device.Get(), text.data(), UINT(text.size()), nullptr, nullptr, 0, nullptr,
                                   effect.ReleaseAndGetAddressOf(), nullptr),
                  D3D_OK)
            << file;
        document->Tables().effects[link.Key()] = effect;
        return effect;
    }

    // The runtime object of description, as a slide build makes it.
    DS_SafePtr<DS_ABObj> Build(DS_FX_Constructor& description)
    {
        return DS_SafePtr<DS_ABObj>(description.CreateRenderObject().release());
    }

    // A picture whose rows grow brighter downwards and whose columns grow bluer rightwards.
    ComPtr<IDirect3DTexture9> GradientTexture(UINT w, UINT h)
    {
        ComPtr<IDirect3DTexture9> texture = SolidTexture(w, h, 0);
        D3DLOCKED_RECT locked{};
        texture->LockRect(0, &locked, nullptr, 0);
        for (UINT y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<D3DCOLOR*>(static_cast<char*>(locked.pBits) + std::ptrdiff_t(y) * locked.Pitch);
            for (UINT x = 0; x < w; ++x) row[x] = D3DCOLOR_ARGB(255, (y * 5) & 0xFF, (y * 5) & 0xFF, (x * 3) & 0xFF);
        }
        texture->UnlockRect(0);
        return texture;
    }

    // A 64 x 48 board of 2 x 2 black and white squares.
    ComPtr<IDirect3DTexture9> CheckerboardTexture()
    {
        ComPtr<IDirect3DTexture9> board = SolidTexture(64, 48, 0);
        D3DLOCKED_RECT locked{};
        board->LockRect(0, &locked, nullptr, 0);
        for (UINT y = 0; y < 48; ++y) {
            auto* row = reinterpret_cast<D3DCOLOR*>(static_cast<char*>(locked.pBits) + std::ptrdiff_t(y) * locked.Pitch);
            for (UINT x = 0; x < 64; ++x) row[x] = ((x / 2 + y / 2) & 1) ? 0xFFFFFFFFu : 0xFF000000u;
        }
        board->UnlockRect(0);
        return board;
    }

    // light shows picture 1:1 instead of the fixture's own.
    void ShowPicture(DS_2D_Light& light, const ComPtr<IDirect3DTexture9>& shown)
    {
        Prepare(light);
        TextureRef ref = light.backgroundQuad.pictureRef;
        ref.texture = shown;
        light.backgroundQuad.pictureRef = ref;
        light.backgroundQuad.FitToImage(ref);
        names[shown.Get()] = "picture";
    }

    // One frame of the light with the objects: the colours of the back buffer.
    d3d9gl::Image Frame(DS_2D_Light& light, const std::vector<DS_SafePtr<DS_ABObj>>& objects)
    {
        RunFrame(light, objects);
        return ReadBack();
    }

    static DS_FX_Constructor& EffectOf(const DS_SafePtr<DS_ABObj>& object)
    {
        return static_cast<DS_BrushObj*>(object.Get())->Effect();
    }

    std::unique_ptr<DS_DocResManager> document;
};

// The DS_FX_Constructor level as written with the given values (version 4 layout; older
// versions leave out what they do not carry), then the DS_ABObj_Constructor level.
struct FxLevel {
    std::uint32_t version = 4;
    std::uint32_t speed = 1;
    std::int32_t blend = 0;
    std::string maskGuid = "{00000011-0002-0003-0405-060708090A0B}";
    std::string maskName = "mask";
    bool maskFlag = true;
    std::string effectPath = "";
    std::uint32_t effectId = 0;
    std::uint32_t scale = 50;
    float area[12] = {0, 0, 0, 64, 0, 0, 0, 48, 0, 64, 48, 0};
    std::int32_t extra = 7;
    std::uint32_t phase = 25;

    Bytes Build() const
    {
        Bytes b = Cat({WStr("DS_FX_Constructor"), Le32(version), Le32(speed), Le32(std::uint32_t(blend)), WStr(maskGuid),
                       WStr(maskName), Bytes{std::uint8_t(maskFlag ? 1 : 0)}, WStr(effectPath), Le32(effectId),
                       Le32(0)});
        if (version > 1) b = Cat({b, Le32(scale)});
        if (version > 2) {
            for (float f : area) b = Cat({b, F32(f)});
            b = Cat({b, Le32(std::uint32_t(extra))});
        }
        if (version >= 4) b = Cat({b, Le32(phase)});
        return Cat({b, DescriptionLevel()});
    }

    static Bytes DescriptionLevel()
    {
        return Cat({WStr("DS_ABObj_Constructor"), Le32(4), WStr("fx"), Le32(100), WStr("ZQI_RenderObjData"), Le32(2),
                    WStr("{00000021-0002-0003-0405-060708090A0B}"), WStr("ZQI_SmartTiming"), Le32(1), Le32(0), Le32(0),
                    Le32(0), timingfix::ContinuousRecord(), Le32(0)});
    }
};

// The "DS_CentralBased" level at (x, y, 0) over an effect level.
inline Bytes CentralLevel(float x, float y, const FxLevel& base = {})
{
    return Cat({WStr("DS_CentralBased"), Le32(1), F32(x), F32(y), F32(0), base.Build()});
}

// Reads bytes (the most derived level's head included) through the item registry.
template <class T>
std::unique_ptr<T> ReadRecord(const Bytes& bytes)
{
    ArchiveReader reader(bytes.data(), bytes.size());
    std::unique_ptr<DS_IOF_Item> item = reader.Archive().ReadObjectByName<DS_IOF_Item>();
    auto* typed = dynamic_cast<T*>(item.get());
    if (!typed) return nullptr;
    item.release();
    return std::unique_ptr<T>(typed);
}

}  // namespace fxtest
