#pragma once
// Ribbons animated along their path by the object's time line: the growing line grows from
// the path's start to its end as the level rises (and may retract from its start while it
// fades out); the sliding line slides a segment of fixed length over the whole path as the
// fraction runs from 0 to 1, reversing the path on every new run if asked.
#include <cstdint>

#include "particles/classic/line_ctrl.h"

class ZQI_GrovingLine : public ZQI_StaticLineCtrl {
public:
    static constexpr std::uint32_t kVersion = 2;

    ZQI_GrovingLine() = default;
    ZQI_GrovingLine(const ZQI_GrovingLine& other) = default;
    ~ZQI_GrovingLine() override;

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    std::unique_ptr<ZQI_ParticleSystemCtrl> Clone() const override { return CloneSystem(*this); }
    void Update(float localTime) override;
    float WidthAt(float x) override;
    float OpacityAt(float x) override;

    FadeEnvelopeParams pathWidthEnvelope;
    FadeEnvelopeParams pathOpacityEnvelope;
    MediaParamT<int> retract{0};
    float grownLength = 0.0f;
    int previousState = 1;
};

class ZQI_SlidingLine : public ZQI_StaticLineCtrl {
public:
    static constexpr std::uint32_t kVersion = 1;

    ZQI_SlidingLine() = default;
    ZQI_SlidingLine(const ZQI_SlidingLine& other) = default;
    ~ZQI_SlidingLine() override;

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    std::unique_ptr<ZQI_ParticleSystemCtrl> Clone() const override { return CloneSystem(*this); }
    void Update(float localTime) override;
    float WidthAt(float x) override;
    float OpacityAt(float x) override;

    MediaParamT<unsigned int> segmentLength{0u};
    MediaParamT<int> directionMode{0};
    std::uint8_t armed = 0;
};
