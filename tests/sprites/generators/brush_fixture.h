#pragma once
// Air brushes and the other stroke and anchor generators under test: hand-written stored
// levels, and the quads a built object holds, read back from its batches.
#include <cmath>
#include <cstdint>
#include <vector>

#include "background/fx_fixture.h"
#include "player/player_readers.h"
#include "sprites/generators/generator_fixture.h"

namespace brushfix {

using namespace genfix;

// "DS_AirBrush" of the version, brush size 20, over textured level 3: points (1, 2, 3) and
// (4, 5, 6). Version 1 stores only positions; version 2 one float a pair (the second point
// six pairs, the sixth dropped); version 3 two floats a pair, channels 0.5 + i and 5.5 + i.
inline Bytes AirBrushLevel(std::uint32_t v)
{
    Bytes b = Cat({WStr("DS_AirBrush"), Le32(v), Le32(20), Le32(2)});
    for (int p = 0; p < 2; ++p) {
        b = Cat({b, F32(float(3 * p + 1)), F32(float(3 * p + 2)), F32(float(3 * p + 3))});
        if (v == 1) continue;
        const std::uint32_t pairs = v == 2 && p == 1 ? 6 : 5;
        b = Cat({b, Le32(pairs)});
        for (std::uint32_t i = 0; i < pairs; ++i) {
            b = Cat({b, F32(0.5f + float(i))});
            if (v >= 3) b = Cat({b, F32(5.5f + float(i))});
        }
    }
    return Cat({b, TexLevel(3)});
}

// Quads of a batch, four vertices each, as the object last wrote them.
inline std::vector<DX_V::PCT> Vertices(DS_ParticlesObj& object, std::size_t batch)
{
    std::vector<DX_V::PCT> out;
    const std::uint32_t n = object.QuadCount(batch);
    if (n == 0 || !object.LockBatch(batch)) return out;
    const DX_V::PCT* v = object.Batch(batch).vertices.Locked<DX_V::PCT>(4 * n);
    if (v) out.assign(v, v + 4 * n);
    object.UnlockBatch(batch);
    return out;
}

// Side lengths of quad j: |v2 - v0| and |v1 - v0| (the U and V edges).
inline float EdgeU(const std::vector<DX_V::PCT>& v, std::size_t j)
{
    return std::hypot(v[4 * j + 2].x - v[4 * j].x, v[4 * j + 2].y - v[4 * j].y);
}
inline float EdgeV(const std::vector<DX_V::PCT>& v, std::size_t j)
{
    return std::hypot(v[4 * j + 1].x - v[4 * j].x, v[4 * j + 1].y - v[4 * j].y);
}
// The centre of quad j.
inline D3DXVECTOR3 Centre(const std::vector<DX_V::PCT>& v, std::size_t j)
{
    D3DXVECTOR3 c(0.0f, 0.0f, 0.0f);
    for (int k = 0; k < 4; ++k) c += D3DXVECTOR3(v[4 * j + k].x, v[4 * j + k].y, v[4 * j + k].z);
    return c / 4.0f;
}
inline std::uint32_t Alpha(const DX_V::PCT& v) { return v.colour >> 24; }

// A headless device with a current document, for tests that read quads back.
class GeneratorDeviceTest : public fxtest::FxTest {
protected:
    // Time lines are made by class name: every description needs the registry.
    void SetUp() override
    {
        fxtest::FxTest::SetUp();
        RegisterPlayerReaders();
    }

    using fxtest::FxTest::Build;
    static std::unique_ptr<DS_ParticlesObj> Build(DS_ParticleGenerator& description) { return genfix::Build(description); }

    // A link whose set is the given frames and frame times in the document.
    DS_ImageFileLink FramesLink(const char16_t* path, std::size_t frames, std::vector<float> times, float aspect = 1.0f)
    {
        DS_ImageFileLink link(path, 1);
        LinkTextureSet& set = document->Tables().linkTextures[link.Key()];
        for (std::size_t i = 0; i < frames; ++i) set.frames.push_back(SolidTexture(8, 8, 0xFFFFFFFF));
        set.frameTimes = std::move(times);
        set.aspect = aspect;
        return link;
    }
};

}  // namespace brushfix
