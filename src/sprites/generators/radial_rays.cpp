/*
 * Builds and draws the ray fan. Update advances the clock and recomputes the rotation matrix, and
 * Draw rebuilds batch 0 from the settings, that rotation and the time-line level before drawing it
 * through the blend mask. BuildRays walks one vector round the circle, turning it by a fixed or
 * random step per ray and writing one segment quad per ray.
 */
#include "sprites/generators/radial_rays.h"

#include <algorithm>
#include <cmath>

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "platform/win32/crt_rand.h"
#include "sprites/generators/particles_obj.h"

namespace {

float Random01() { return float(crt::rand()) / 32767.0f; }

}  // namespace

DS_RadialRays::DS_RadialRays()
{
    // Each slider's result is its stored value times the first number plus the second: a
    // randomness of 30 gives 0.7.
    InitGeneratorSlider(randomness, -0.01f, 1.0f, 0u);
    InitGeneratorSlider(rotationSpeed, 0.02f, 0.0f, 1u);
    InitGeneratorSlider(levelInfluence, -0.01f, 1.0f, 0u);
    InitGeneratorSlider(swingAmplitude, 0.02f, 0.0f, 0u);
    D3DXMatrixIdentity(&rotation);
}

void DS_RadialRays::Attach(DS_ParticlesObj& object)
{
    DS_StaticGenerator::Attach(object);
    CreateMaskTarget();
    // BuildRays writes only batch 0, and it runs straight after this.
    object.SetBatchCount(1);
    BuildRays();
}

void DS_RadialRays::Update(float t, DS_ParticlesObj& object)
{
    (void)object;
    rotationSpeed.Advance(t);
    const float total = rotationSpeed.total;
    // Mode 2 with amplitude 0.5 at a total of π/2 turns the fan 0.5 radians; the swing repeats
    // every 2π of total.
    const float angle = rotationMode.value == 1   ? -total
                        : rotationMode.value == 2 ? std::sin(total) * swingAmplitude.result
                                                  : total;
    D3DXMatrixRotationZ(&rotation, angle);
}

void DS_RadialRays::Draw(DS_ABRender& renderer, DS_ParticlesObj& object)
{
    // Rebuilt every frame so changes to the level, colour and settings show; reseeding with the
    // same seed keeps random rays from changing between frames.
    BuildRays();
    const std::int32_t i = textureIndex.value;
    DrawBlendMasked(renderer, object, i >= 0 ? CurrentTexture(static_cast<std::size_t>(i)) : nullptr);
}

void DS_RadialRays::BuildRays()
{
    const int r0 = crt::rand();
    const bool random = randomSwitch.value != 0;
    if (random) crt::srand(seed.value);
    if (runtime) {
        // n is read back from the batch rather than taken from count.
        runtime->SetQuadCount(0, count.value);
        const std::uint32_t n = runtime->QuadCount(0);
        if (runtime->LockBatch(0)) {
            float L = float(length.value), W = float(width.value);
            int a = firstColour.translucency.result;
            const float e = levelInfluence.result;
            // k runs from 1 at influence 0 (e = 1) to the level itself at influence 100 (e = 0):
            // at influence 50 and level 0.4, k = 0.5 × 0.4 + 0.5 = 0.7.
            const float k = (1.0f - e) * Level() + e;
            // Timing mode 0 scales length and width by k, mode 1 scales the alpha, and any other
            // mode leaves both as they are.
            if (timing.mode.value == 0) {
                L *= k;
                W *= k;
            } else if (timing.mode.value == 1) {
                // A stored influence far outside 0..100 makes k any size: the alpha stays a byte.
                a = static_cast<int>(std::clamp(float(a) * k, 0.0f, 255.0f));
            }
            D3DXVECTOR3 p;
            const D3DXVECTOR3 first(L, 0.0f, 0.0f);
            D3DXVec3TransformNormal(&p, &first, &rotation);
            // An even share of the full turn for each ray: 8 rays step 0.785 radians. For n of 0
            // the divisor is 1 and the loop runs no times.
            const float step = 2.0f * 3.1415927f / float(n == 0 ? 1 : n);
            const float m = randomness.result;
            D3DXMATRIX R;
            D3DXMatrixRotationZ(&R, step);
            const D3DXVECTOR3 anchor = position.value;
            const std::uint32_t colour = PackGeneratorColour(firstColour.colour.value, float(a) / 255.0f);
            // u runs from the ray's start to its tip and v across it, both kept just inside the
            // picture's edges.
            static constexpr float kU[4] = {0.01f, 0.01f, 0.99f, 0.99f};
            static constexpr float kV[4] = {0.99f, 0.01f, 0.99f, 0.01f};
            for (std::uint32_t i = 0; i < n; ++i) {
                // The length factor o lies between m and 1: randomness 30 gives m = 0.7 and o in
                // 0.7..1.
                const float o = random ? m + (1.0f - m) * Random01() : 1.0f;
                GeneratorQuad quad;
                if (o * L != 0.0f) {
                    SetSegmentQuadPositions(quad, anchor, p * o, o * W, o * W, o * L);
                } else {
                    // No length to divide by: a quad of no area at the anchor.
                    for (DX_V::PCT& v : quad) {
                        v.x = anchor.x;
                        v.y = anchor.y;
                        v.z = anchor.z;
                    }
                }
                for (int c = 0; c < 4; ++c) {
                    quad[c].u = kU[c];
                    quad[c].v = kV[c];
                    quad[c].colour = colour;
                }
                // With the random switch the next turn lies between m × step and (2 − m) × step,
                // one step on average: m = 0.7 and step 0.785 give 0.55..1.02 radians. Two draws
                // per ray in a fixed order keep one seed's pattern the same.
                if (random) D3DXMatrixRotationZ(&R, m * step + Random01() * ((2.0f - m) * step - m * step));
                D3DXVECTOR3 turned;
                D3DXVec3TransformNormal(&turned, &p, &R);
                p = turned;
                runtime->SetQuad(0, i, quad);
            }
            runtime->UnlockBatch(0);
        }
    }
    if (random) crt::srand(static_cast<unsigned>(r0));
}

bool DS_RadialRays::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_RadialRays", kVersion);
    WriteParam(ar, length);
    WriteParam(ar, width);
    WriteParam(ar, count);
    WriteParam(ar, textureIndex);
    WriteParam(ar, randomSwitch);
    WriteParam(ar, seed);
    ar.WriteUInt(randomness.value);
    ar.WriteUInt(rotationSpeed.value);
    WriteParam(ar, rotationMode);
    ar.WriteUInt(levelInfluence.value);
    ar.WriteUInt(swingAmplitude.value);
    return WriteStaticLevel(ar);
}

bool DS_RadialRays::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    ReadParamDirect(ar, length);
    ReadParamDirect(ar, width);
    ReadParamDirect(ar, count);
    ReadParamDirect(ar, textureIndex);
    ReadParamDirect(ar, randomSwitch);
    ReadParamDirect(ar, seed);
    randomness.Set(ar.ReadUInt(), nullptr);
    rotationSpeed.Set(ar.ReadUInt(), nullptr);
    ReadParamDirect(ar, rotationMode);
    levelInfluence.Set(ar.ReadUInt(), nullptr);
    swingAmplitude.Set(ar.ReadUInt(), nullptr);
    // The next class header is the static level's; its version goes to that level's Read.
    return DS_StaticGenerator::Read(ar, ar.ReadClassHeader());
}
