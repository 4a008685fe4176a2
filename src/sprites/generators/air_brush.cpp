/*
 * Implements the air-brush base: stroke points held in a list, one batch of rotated quads rebuilt
 * from them, and the stored form. A paint call adds a point only when both the generator's own cap
 * and the shared spawn budget allow it, then rebuilds the whole batch. Reading accepts three
 * layouts: version 1 holds positions only, version 2 one float per channel pair, version 3 both
 * floats.
 */
#include "sprites/generators/air_brush.h"

#include <algorithm>

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "particles/engine/particle/spawn_budget.h"
#include "sprites/generators/particles_obj.h"

namespace {

// The smallest stored point: its position and pair count.
constexpr std::uint64_t kMinPointBytes = 16;

}  // namespace

void DS_AirBrush::Attach(DS_ParticlesObj& object)
{
    DS_TexParticleGenerator::Attach(object);
    object.SetBatchCount(1);
}

void DS_AirBrush::Draw(DS_ABRender& renderer, DS_ParticlesObj& object)
{
    DrawBlendMasked(renderer, object, CurrentTexture(0));
}

bool DS_AirBrush::HasRoomForOnePoint() const
{
    // The size test runs first, so the budget is consulted only while this generator is under its
    // own cap.
    return strokePoints.size() < kMaxLive && SpawnAllowance(1) == 1;
}

void DS_AirBrush::AddStrokePoint(const D3DXVECTOR3& position, float, float, float, float)
{
    if (!HasRoomForOnePoint()) return;
    strokePoints.emplace_back(position);
    RebuildQuads();
}

void DS_AirBrush::RebuildQuads()
{
    // Without an attached runtime there is nothing to fill; the points remain and are built on a
    // later call.
    if (!runtime) return;
    runtime->SetQuadCount(0, strokePoints.size());
    if (!runtime->LockBatch(0)) return;
    const float size = float(brushSize.value);
    const float level = Level();
    // QuadCount can be lower than the point count when the batch is capped, so the loop walks the
    // list only that far.
    const std::size_t n = runtime->QuadCount(0);
    std::size_t i = 0;
    for (auto p = strokePoints.begin(); i < n; ++p, ++i)
        runtime->AddRotatedParticleQuad(i, *p, size, aspect * size, level, firstColour);
    runtime->UnlockBatch(0);
}

bool DS_AirBrush::WriteAirBrushLevel(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_AirBrush", kVersion);
    WriteParam(ar, brushSize);
    ar.WriteUInt(static_cast<std::uint32_t>(strokePoints.size()));
    for (const GeneratorParticle& p : strokePoints) {
        WriteStoredValue(ar, p.position);
        ar.WriteUInt(kStoredPairs);
        for (std::size_t i = 0; i < kStoredPairs; ++i) {
            ar.WriteFloat(p.channels[i]);
            ar.WriteFloat(p.channels[kStoredPairs + i]);
        }
    }
    return WriteTexLevel(ar);
}

bool DS_AirBrush::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    ReadParamDirect(ar, brushSize);
    strokePoints.clear();
    if (version == 1) {
        const std::int32_t count = ar.ReadInt();
        // A negative count is checked as 0 and the loop does not run; version 1 points are
        // positions only, so their channels keep their defaults.
        ar.CheckCount(count > 0 ? std::uint64_t(count) : 0u, 12);
        for (std::int32_t i = 0; i < count; ++i) {
            D3DXVECTOR3 at;
            ReadStoredValue(ar, at);
            strokePoints.emplace_back(at);
        }
    } else {
        const std::uint32_t count = ar.ReadUInt();
        ar.CheckCount(count, kMinPointBytes);
        // A version 3 pair is two floats (8 bytes) and a version 2 pair one float (4 bytes); e.g.
        // a version 2 point with 3 pairs takes 4 + 12 bytes after its position.
        const std::uint64_t pairBytes = version >= 3 ? 8 : 4;
        for (std::uint32_t i = 0; i < count; ++i) {
            GeneratorParticle p;
            ReadStoredValue(ar, p.position);
            const std::uint32_t pairs = ar.ReadUInt();
            ar.CheckCount(pairs, pairBytes);
            for (std::uint32_t k = 0; k < pairs; ++k) {
                const float first = ar.ReadFloat();
                const float second = version >= 3 ? ar.ReadFloat() : 0.0f;
                // Pairs past the fifth are read and dropped.
                if (k >= kStoredPairs) continue;
                p.channels[k] = first;
                // Version 2 stores no second values, so those channels keep their defaults.
                if (version >= 3) p.channels[kStoredPairs + k] = second;
            }
            // Version 2 also clears channel 9, the second value of the fifth pair.
            if (version == 2) p.channels[9] = 0.0f;
            strokePoints.push_back(std::move(p));
        }
    }
    // The textured level's header follows the points and goes to that level's reader.
    return DS_TexParticleGenerator::Read(ar, ar.ReadClassHeader());
}
