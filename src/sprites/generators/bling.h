#pragma once
// An air brush of sparkles: each point grows, shrinks and starts again on a life clock while
// all of them spin together; every sparkle is drawn twice, image 0 in the second colour and
// image 1 in the first colour over it, joined in the mask and composited by the blend mode.
#include <cstdint>
#include <memory>

#include "sprites/generators/air_brush.h"

class DS_Bling : public DS_AirBrush {
public:
    static constexpr std::uint32_t kVersion = 2;
    // Channels of a sparkle beyond the common ones.
    static constexpr int kSizeScale = 6;
    static constexpr int kPhase = 9;

    DS_Bling();
    DS_Bling(const DS_Bling& other) = default;

    bool Save(DS_IOF_Archive& ar) override;
    std::unique_ptr<DS_ParticleGenerator> Clone() const override { return std::make_unique<DS_Bling>(*this); }
    // Textures, effect, two batches and the mask target; every stroke point becomes a
    // sparkle with its life and a random age within it, so they start at scattered phases.
    void Attach(DS_ParticlesObj& object) override;
    // Both clocks, the lives (an ended one starts again at size 0), then both batches.
    void Update(float t, DS_ParticlesObj& object) override;
    void Draw(DS_ABRender& renderer, DS_ParticlesObj& object) override;
    // A sparkle of size scale a and phase c (turns), aged at random within its life.
    void AddStrokePoint(const D3DXVECTOR3& position, float a, float b, float c, float d) override;

    // The life of one sparkle: grow from 0 to 1 in the grow time, shrink back in the shrink
    // time, then end; returns its length. A zero grow time starts it at full size, a zero
    // shrink time ends it at full size, and with both zero it stays still at full size.
    float AttachLife(GeneratorParticle& point) const;
    // Both batches from the sparkles.
    void BuildQuads();

    // After the registry took the name and version.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // 50 gives 1.0.
    MediaSpeedParam lifeSpeed;
    TimeParam growTime;
    TimeParam shrinkTime;
    // 50 gives 1 radian a second.
    MediaSpeedParam spinSpeed;
    // The fraction of the full size a sparkle keeps at life size 0.
    UINTSclaleTo<float> minimumSize;
    // The living copies of the stroke points, made at attach: playing never changes the
    // stored points, so a played object saves what was read.
    GeneratorParticleList sparkles;

private:
    // Ten passes of the point's processes over a random part of its life of length T.
    static void PreAge(GeneratorParticle& point, float T);
};
