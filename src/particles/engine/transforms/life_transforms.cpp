/*
 * Per-particle update steps for life and channels. The lifetime step advances the life fraction by
 * dt over its period and returns false once it reaches 1, and the inherit steps copy from the
 * parent. The channel scalers multiply one channel by a constant, jitter, graph or envelope
 * factor, and the colour and atlas steps write the colour vector and atlas frame. The steps that
 * read a block do nothing when the block is absent.
 */
#include "particles/engine/transforms/life_transforms.h"

#include <algorithm>
#include <cmath>

#include "framework/helpers/math_helpers.h"

bool PtclTr_MaxAge::Apply(float dt, Particle& p)
{
    if (lifetime == 0.0f) return false;
    float& life = p.Life();
    // Example: a lifetime of 2 s and dt of 0.5 s add 0.25 per update, so from 0 the fourth update
    // reaches 1 and ends the particle.
    life += dt / lifetime;
    if (life >= 1.0f) {
        life = 1.0f;
        return false;
    }
    return true;
}

bool PtclTr_PhoenixLife::Apply(float dt, Particle& p)
{
    float& life = p.Life();
    if (!(period > 0.0f)) {
        life = 0.0f;
        return true;
    }
    life += dt / period;
    // Example: period 1 s, life 0.9 and dt 0.3 give 1.2, which wraps to 0.2.
    if (life >= 1.0f) life -= 1.0f;
    return true;
}

bool PtclTr_InheritAge::Apply(float, Particle& p)
{
    if (const Particle* parent = p.Parent()) p.Life() = parent->Life();
    return true;
}

// Clamping keeps the index inside the vector array for any input; for example, -3 becomes 0.
PtclTr_InheritVectorPrm::PtclTr_InheritVectorPrm(int32_t vectorIndex)
    : index(std::clamp<int32_t>(vectorIndex, 0, kVectorCount - 1))
{
}

bool PtclTr_InheritVectorPrm::Apply(float, Particle& p)
{
    if (const Particle* parent = p.Parent()) p.vectors[index] = parent->vectors[index];
    return true;
}

bool PtclTr_JitterCtrl::Apply(float, Particle& p)
{
    if (!block) return true;
    const float s = Seed(p), j = *block.jitter;
    // With seed s and jitter j the factor is j + s(1 - j): s = 0 gives j and s = 1 gives 1, so j
    // is the lowest fraction of the value that is kept.
    Channel(p) *= ((1.0f - s) * j + s) * *block.value;
    return true;
}

bool PtclTr_JitterUpdater::Apply(float, Particle& p)
{
    if (!block) return true;
    const float s = Seed(p), j = *block.jitter;
    // This is algebraically the same factor as in PtclTr_JitterCtrl, j + s(1 - j).
    Channel(p) *= ((1.0f - j) * s + j) * *block.value;
    return true;
}

bool PtclTr_TimePrm::Apply(float, Particle& p)
{
    // A graph without a value leaves the channel unchanged.
    if (!block || !block->graph.value) return true;
    const float f = block->pair.Jittered(Seed(p));
    Channel(p) *= block->graph.Evaluate(p.Life()) * f;
    return true;
}

bool PtclTr_AgeTransform::Apply(float, Particle& p)
{
    if (block) Channel(p) *= block->AgeFactor(p.Life());
    return true;
}

namespace {

D3DXVECTOR3 ColourBytes(COLORREF c)
{
    return D3DXVECTOR3(static_cast<float>(c & 0xFFu), static_cast<float>((c >> 8) & 0xFFu),
                       static_cast<float>((c >> 16) & 0xFFu));
}

}  // namespace

bool PtclTr_Color::Apply(float, Particle& p)
{
    if (!block) return true;
    const std::vector<COLORREF>& list = block->colours.value;
    // A non-zero source uses the phase fixed at construction in place of the life fraction.
    const float t = block->source.value != 0 ? phase : p.Life();
    const int32_t mode = block->mode.value;
    D3DXVECTOR3& colour = p.vectors[kVectorColour];
    if (list.empty()) return true;
    if (mode == 2) {
        const int64_t n = static_cast<int64_t>(list.size());
        // A NaN or negative position takes the first colour.
        const int64_t index = std::clamp<int64_t>(TruncateFloatToInt(static_cast<float>(n) * t), 0, n - 1);
        // Example: with four colours, t = 0.6 gives index trunc(2.4) = 2, and t = 1 gives 4, which
        // is clamped to the last colour.
        colour = ColourBytes(list[static_cast<size_t>(index)]);
    } else if (mode == 1) {
        if (list.size() < 2) return true;
        const D3DXVECTOR3 a = ColourBytes(list[0]), b = ColourBytes(list[1]);
        // A linear blend of the first two colours; a t outside [0, 1] extrapolates past them.
        colour = a + (b - a) * t;
    } else {
        colour = ColourBytes(list[0]);
    }
    return true;
}

PtclTr_TexAtlasAnimation::PtclTr_TexAtlasAnimation(int32_t atlasColumns, int32_t atlasRows,
                                                   const float* framesPerSecond, const int32_t* repeatMode)
    : columns(std::max(atlasColumns, 1)), rows(std::max(atlasRows, 1)), fps(framesPerSecond), repeat(repeatMode)
{
}

bool PtclTr_TexAtlasAnimation::Apply(float dt, Particle& p)
{
    accumulator += dt;
    // No frame rate, or none above 0, never steps.
    if (!fps || !(*fps > 0.0f)) return true;
    const float frame = 1.0f / *fps;
    // Example: 20 fps gives a 0.05 s frame, and the accumulator must exceed it. Only one frame is
    // subtracted per call, so a long dt is worked off over later calls.
    if (!(accumulator > frame)) return true;
    accumulator -= frame;
    float& column = p.atlasFrame[0];
    // The column and the row are held in elements 0 and 2 of the atlas frame.
    float& row = p.atlasFrame[2];
    column += 1.0f;
    if (column < static_cast<float>(columns)) return true;
    column = 0.0f;
    row += 1.0f;
    if (row < static_cast<float>(rows)) return true;
    row = 0.0f;
    // Past the last row the frame goes back to column 0, row 0, and the particle is kept only when
    // repeat is 1.
    return repeat && *repeat == 1;
}
