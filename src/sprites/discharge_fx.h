#pragma once
// The discharge bolt: an electric arc between two points drawn as a chain of sprite quads, one
// per segment, with a glow. Ten times a second a new random zigzag path is made, and every
// frame each quad moves from the current path toward the next one, so the arc crawls; the
// texture rows flicker between the picture's two strands.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/params/scaled_params.h"
#include "sprites/fx_controls.h"

// One segment of a path: its quad's centre, unit direction and across vector, and its length.
struct DischargeSegment {
    D3DXVECTOR3 centre{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 direction{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 across{0.0f, 0.0f, 0.0f};
    float length = 0.0f;
};

class DS_DischargeFXConstructor : public DS_GlowEffectCtrl {
public:
    // Module resources of the two styles' pictures: two arc strands one above the other.
    static constexpr std::int32_t kThinStyleImage = 95;
    static constexpr std::int32_t kThickStyleImage = 98;
    // Seconds of view time between two paths.
    static constexpr float kSwitchPeriod = 0.1f;

    // Effect 97 of the module, size 50, additive, pale yellow with an orange glow.
    DS_DischargeFXConstructor();
    DS_DischargeFXConstructor(const DS_DischargeFXConstructor& other) = default;

    bool Save(DS_IOF_Archive& ar) override;
    std::unique_ptr<DS_ParticleSystemCtrl> Clone() const override
    {
        return std::make_unique<DS_DischargeFXConstructor>(*this);
    }
    // The restart of the runtime object: no switch yet, the view clock at 0.
    void Restart() override { Reset(); }
    void Reset();
    // A new sprite resizes both paths to the count; they are made before the next update.
    void InitSprite(SpriteParticle& s) override;
    // Sprite i takes segment i, between the current and the next path.
    void UpdateSprite(SpriteParticle& s) override;
    // The effect, then the style's picture and both textures.
    void LoadEffect() override;
    // Before every step of the glowing object.
    void UpdateEffectState() override { StepPaths(); }

    // The segment counter restarts; every 0.1 s of view time the next path becomes current and
    // a new next path is made.
    void StepPaths();
    // A random zigzag from start to end in as many segments as the path holds; the last
    // segment is not deviated and ends the chain at the end point.
    void BuildPath(std::vector<DischargeSegment>& path) const;
    // The image link becomes the style's module picture; the glow texture comes from the
    // second image, the sprite texture from the image.
    void SetImageAndTextures();

    // "DS_DischargeFXConstructor", 1, its fields, then the glow level.
    bool WriteDischargeLevel(DS_IOF_Archive& ar);
    // After the caller took the level's name and version: the fields (sliders announced),
    // then the glow level inline.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // Canvas pixels.
    MediaParamT<D3DXVECTOR3> start;
    MediaParamT<D3DXVECTOR3> end;
    // result = value x 0.01: a segment's largest sideways deviation, as a fraction of the
    // distance left.
    UINTSclaleTo<float> zigzag;
    // Nonzero: picture 95, 0: picture 98.
    MediaParamT<std::int32_t> style{1};
    // result = 0.1 - value x 0.001 seconds between texture-row changes.
    UINTSclaleTo<float> flicker;
    // result = value x 0.1 per second.
    UINTSclaleTo<float> morphRate;
    std::vector<DischargeSegment> currentPath;
    std::vector<DischargeSegment> nextPath;
    // The sprite being updated in this pass.
    std::uint32_t segmentCounter = 0;
    // View time of the last path switch.
    float lastSwitch = 0.0f;

private:
    // Both paths, when new sprites left them to be made.
    void MakePendingPaths();

    // New sprites leave both paths to be made once, before the next update.
    bool pathsPending_ = false;
};
