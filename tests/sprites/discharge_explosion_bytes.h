#pragma once
// Stored discharge and explosion records written by hand, above the sprite level of
// sprite_bytes.h.
#include "sprite_bytes.h"

namespace spritefix {

// The effect level over the version-7 sprite level, linking effect id of the module.
inline Bytes FXLevel(std::uint32_t effectId)
{
    return Cat({WStr("DS_FXParticleSystemCtrl"), Le32(1), Link("vantorix.dll", effectId), SpriteLevel(7)});
}

// "DS_DischargeFXConstructor" 1: from (8, 24, 0) to (56, 24, 1), zigzag 10, style 0, flicker
// 40, morph 20; glow colour blue, strength 70.
inline Bytes DischargeRecord()
{
    return Cat({WStr("DS_DischargeFXConstructor"), Le32(1), F32(8), F32(24), F32(0), F32(56), F32(24), F32(1), Le32(10),
                Le32(0), Le32(40), Le32(20), WStr("DS_GlowEffectCtrl"), Le32(1), Le32(0x00FF0000), Le32(70), FXLevel(97)});
}

// "DS_ExplosionConstructor" of the version: noises 30, 20, 50, drift 45, drift speed 80;
// version 1 then phase times 1000, 2000, 3000, 400, 500 ms; seed 99, random 0, colour 2 green;
// the stationary level centres it at (320, 240) with values 10 and 20.
inline Bytes ExplosionRecord(std::uint32_t v)
{
    Bytes b = Cat({WStr("DS_ExplosionConstructor"), Le32(v), Le32(30), Le32(20), Le32(50), Le32(45), Le32(80)});
    if (v < 2) b = Cat({b, Le32(1000), Le32(2000), Le32(3000), Le32(400), Le32(500)});
    return Cat({b, Le32(99), Le32(0), Le32(0x0000FF00), WStr("DS_StatBaseFXCtrl"), Le32(2), F32(320), F32(240), F32(0),
                Le32(10), Le32(20), WStr("DS_BaseFXCtrl"), Le32(1), FXLevel(1130)});
}

}  // namespace spritefix
