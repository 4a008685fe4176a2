#pragma once
// The parameter block of every classic particle system: textures and their atlas, the
// particle effect with its glow pass, size and alpha envelopes, colours, spin, start angle,
// oscillations and physics. It initialises new particles, runs two clocks of its own, writes
// one quad per particle into its owner's batch and draws that batch.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/paramblocks/colour_params.h"
#include "framework/params/media_param_t.h"
#include "framework/params/scaled_params.h"
#include "framework/zqi_string.h"
#include "particles/classic/ctrl_particle.h"
#include "particles/classic/fade_envelope.h"
#include "particles/engine/transforms/oscillation_block.h"
#include "platform/d3dx9/effects/d3dx9_effect.h"
#include "player/render/texture_frame_set.h"
#include "player/resources/file_link.h"
#include "player/resources/named_file_link.h"

class DS_2D_Light;
class DS_IOF_Archive;
class LineSurface;
class ZQI_BlurSurface;
class ZQI_DocResManager;
class ZQI_ParticleSystemMech;

// Everything that is stored and copied; the run-time state is in the block below.
struct ClassicParticleSettings {
    static constexpr std::int32_t kFlagPhysics = 0x1;
    static constexpr std::int32_t kFlagFilteredTextures = 0x2;
    static constexpr std::int32_t kFlagOwnSize = 0x4;
    static constexpr std::int32_t kFlagOwnAlpha = 0x8;
    static constexpr std::int32_t kFlagWobble = 0x10;

    ClassicParticleSettings();
    ClassicParticleSettings(const ClassicParticleSettings&) = default;

    MediaParamT<zqi_string> presetName;
    DS_NamedFileLink textures;
    DS_HLSLEffectFile effectLink;
    MediaSpeedParam frameSpeed;  // clock 1
    MediaParamT<int> frameDirection{0};
    MediaParamT<int> verticalFlip{0};
    MediaParamT<int> horizontalFlip{0};
    ParticleColorParams colour;
    MediaParamT<unsigned int> particleSize{0u};
    FadeEnvelopeParams sizeEnvelope;
    UINTSclaleTo<float> sizeJitter;
    FadeEnvelopeParams alphaEnvelope;
    UINTSclaleTo<float> alphaJitter;
    MediaParamT<int> spinDirection{0};
    MediaSpeedParam spinSpeed;  // clock 2
    ZQI_JitterMediaPrm spinJitter;
    MediaParamT<int> technique{0};
    MediaParamT<int> orientation{0};
    MediaParamT<unsigned int> startAngle{0u};
    MediaParamT<unsigned int> startAngleSpread{0u};
    MediaParamT<int> glowMode{0};
    MediaParamT<unsigned int> glowBlur{50u};
    SmartCOLORREF glowColour{0xFFFFu};
    UINTSclaleTo<float> glowBrightness;
    MediaParamT<int> glowPasses{2};
    OscillationBlock alphaOscillation;
    OscillationBlock sizeOscillation;
    std::int32_t flags = 0;
    MediaParamT<int> gravityDirection{0};
    UINTSclaleTo<float> gravity;
    UINTSclaleTo<float> drag;
    OscillationBlock directionWobble;
    OscillationBlock normalWobble;
};

class ClassicParticleParams : public ClassicParticleSettings {
public:
    // The body version the owners write.
    static constexpr std::int32_t kVersion = 11;

    ClassicParticleParams();
    // The settings; the run-time state starts empty.
    ClassicParticleParams(const ClassicParticleParams& other);
    ClassicParticleParams& operator=(const ClassicParticleParams&) = delete;
    ~ClassicParticleParams();

    // The body of the given stored version (the owner read the version and the name).
    void Read(DS_IOF_Archive& ar, std::int32_t version);
    // The version-11 body (the owner writes the version and the name first).
    void Save(DS_IOF_Archive& ar) const;

    void LoadTextures();
    void LoadEffects();
    void AdvanceClocks(float t);
    void InitParticle(CtrlParticle& particle, RoutineHolder life);
    // Before translucency, 0..1 for ordinary settings.
    float AlphaAt(const CtrlParticle& particle) const;
    float SizeFactor(const CtrlParticle& particle) const;
    // A new atlas cell from the grid: the column drawn first.
    void DrawAtlasCell(CtrlParticle& particle) const;
    void BuildQuads(CtrlParticleList& particles, ZQI_ParticleSystemMech& mech, float size, std::uint8_t batch);
    void Draw(ZQI_ParticleSystemMech& mech, std::uint8_t batch, DS_2D_Light& compositor);
    void DrawGlowPass(ZQI_ParticleSystemMech& mech, std::uint8_t batch, DS_2D_Light& compositor);
    // The batch as a line's ribbon: over the picture, or multiplied into the picture below
    // through the surface; the glow and multiply passes switch layers as announced.
    void DrawLine(ZQI_ParticleSystemMech& mech, std::uint8_t batch, LineSurface& surface, DS_2D_Light& compositor,
                  int* layersLeft);

    // The first loaded set, or null when none was loaded.
    const TextureFrameSet* FirstSet() const { return sets.empty() ? nullptr : &sets.front(); }
    // The opacity byte of the translucency.
    float OpacityByte() const { return float(colour.translucency.result); }
    // 0 or 1: other stored values draw as the nearer one.
    int Technique() const { return technique.value <= 0 ? 0 : 1; }
    std::uint32_t GridColumns() const;
    std::uint32_t GridRows() const;

    std::vector<TextureFrameSet> sets;
    ComPtr<ID3DXEffect> effect;
    // Made for a block that glows. It leaves the device-loss registry of the document it
    // entered, whichever document is current when the block goes.
    std::unique_ptr<ZQI_BlurSurface> blur;
    ZQI_DocResManager* blurDocument = nullptr;
};

// Read and dropped by versions 6 and later: the blur effect is always the module's.
inline constexpr std::int64_t kGlowBlurEffectId = 202;
