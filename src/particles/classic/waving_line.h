#pragma once
// A ribbon from a start point towards an end point that waves sideways in time: cut into 100
// segments whose ends are displaced along the line's normal by two standing waves, and cut
// off where its arc length reaches the straight distance between the points. A head particle
// drawn with the object's own block sits at the ribbon's end.
#include <cstdint>

#include "framework/params/media_float.h"
#include "framework/params/scaled_params.h"
#include "particles/classic/line_surface.h"
#include "particles/classic/particle_system_ctrl.h"

// A classic system between two points; only a base.
class DS_StraightLine : public ZQI_ParticleSystemCtrl {
public:
    static constexpr std::uint32_t kVersion = 1;

    bool Save(DS_IOF_Archive& ar) override;
    // This level after the caller read its name and version, then the system level.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    MediaParamT<D3DXVECTOR3> start{D3DXVECTOR3(0.0f, 0.0f, 0.0f)};
    MediaParamT<D3DXVECTOR3> end{D3DXVECTOR3(0.0f, 0.0f, 0.0f)};
};

class ZQI_WavingLine : public DS_StraightLine {
public:
    static constexpr std::uint32_t kVersion = 1;
    static constexpr int kSegments = 100;

    ZQI_WavingLine();
    ZQI_WavingLine(const ZQI_WavingLine& other) = default;
    ~ZQI_WavingLine() override;

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    std::unique_ptr<ZQI_ParticleSystemCtrl> Clone() const override { return CloneSystem(*this); }
    CtrlParticleList Emit(float) override { return {}; }
    int NeedsBackground() override;
    // Textures, the surface, two batches, the line's frame and the head at the end point.
    void Attach(ZQI_ParticleSystemMech* mech) override;
    void Update(float localTime) override;
    // The ribbon (batch 0), then the head (batch 1) when shown.
    void Draw(DS_2D_Light& compositor, int* layersLeft) override;

    // Point i of the wave (c = i / 100) and its unit tangent, at the object's running time.
    D3DXVECTOR3 WavePoint(int i) const;
    D3DXVECTOR3 WaveTangent(int i) const;
    // The ribbon into batch 0; answers the quads written.
    std::uint32_t BuildWave();

    FadeEnvelopeParams widthEnvelope;
    UINTSclaleTo<float> width;
    ClassicParticleParams lineParams;
    LineSurface lineSurface;
    MediaParamT<unsigned int> amplitude{0u};
    UINTSclaleTo<float> secondWaveRatio;
    MediaParamT<int> showHead{0};
    ZQI_MediaFloat headNormalOffset{0.0f};
    ZQI_MediaFloat headTangentOffset{0.0f};
    int segmentCount = kSegments;
    float length = 0.0f;
    D3DXVECTOR3 direction{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 normal{0.0f, 0.0f, 0.0f};
};
