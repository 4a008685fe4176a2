#pragma once
// A picture the editor painted as a stroke of points: every stroke point is one rotated
// textured quad of the brush's size. The base keeps the points, stores them and builds the
// quads; its concrete classes add a clock and what the points do with it.
#include <cstdint>

#include "sprites/generators/tex_particle_generator.h"

class DS_AirBrush : public DS_TexParticleGenerator {
public:
    static constexpr std::uint32_t kVersion = 3;
    // Channel pairs (i, 5 + i) a stored point carries.
    static constexpr std::uint32_t kStoredPairs = 5;

    bool Save(DS_IOF_Archive& ar) override { return WriteAirBrushLevel(ar); }
    // Nothing moves without a clock.
    void Update(float t, DS_ParticlesObj& object) override
    {
        (void)t;
        (void)object;
    }
    // Textures and effect, one batch.
    void Attach(DS_ParticlesObj& object) override;
    void Draw(DS_ABRender& renderer, DS_ParticlesObj& object) override;
    // The editor's paint call: a point at the position with default channels, then the quads
    // again. The four values are the concrete classes' own.
    virtual void AddStrokePoint(const D3DXVECTOR3& position, float a, float b, float c, float d);

    // Batch 0 from the stroke points in order: brush size x channel 1 wide, aspect times that
    // high, turned by channel 4, alpha channel 2 x the time-line level x the first colour's
    // translucency. Points past the batch cap get no quad.
    void RebuildQuads();
    // Whether one more stroke point may be made: within this generator's bound and the
    // process-wide budget.
    bool HasRoomForOnePoint() const;

    // ---- stored form
    // "DS_AirBrush", 3, brush size, the points with their five channel pairs, then the
    // textured level.
    bool WriteAirBrushLevel(DS_IOF_Archive& ar);
    // After the caller took this level's class name and version.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    MediaParamT<std::uint32_t> brushSize{0u};
    float aspect = 1.0f;
    GeneratorParticleList strokePoints;
};
