#pragma once
// The placement base of effects that push the picture along a direction by an amount.
#include "background/effects/fx_constructor.h"
#include "framework/params/media_controls.h"

class DS_DirectionBased : public DS_FX_Constructor {
public:
    DS_DirectionBased();
    // The vector follows the copied degrees.
    DS_DirectionBased(const DS_DirectionBased& other);

    // (1, 0, 0, 0) turned by (360 - degrees) about z: (cos, sin) of that angle.
    void UpdateDirection();

    // The "DS_DirectionBased" level, then the DS_FX_Constructor level.
    bool WriteBody(DS_IOF_Archive& ar);
    // After the caller took this level's class name and version. The degrees are stored
    // without being announced: the vector stays until a copy is made.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    UINTSclaleTo<float> amount;
    MediaParamT<unsigned int> directionDegrees{0u};
    D3DXVECTOR4 directionVector{1.0f, 0.0f, 0.0f, 0.0f};

private:
    void Watch();
    OwnedControlList controls_;
};
