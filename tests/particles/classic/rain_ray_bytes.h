#pragma once
// Stored records of the rain-on-glass and ray-of-light systems over a version-5 system level,
// with distinct values so that each field read can be told from its neighbours.
#include "particles/classic/classic_bytes.h"
#include "particles/classic/ray_of_light.h"

namespace classicbytes {

// Rate 50 (10 drops a second), a 64 x 48 quad, slide speed 30 at 90 degrees.
inline Bytes RainRecord()
{
    Bytes b = Cat({Header("DS_RainOnGlass", 1), Le32(50)});
    for (float f : {0.f, 0.f, 0.f, 0.f, 48.f, 0.f, 64.f, 0.f, 0.f, 64.f, 48.f, 0.f}) b = Cat({b, LeF(f)});
    return Cat({b, Le32(30), Le32(90), SystemLevel(5, 11, 14)});
}

// Beams across a unit-like quad: count, lifetime 20 / jitter 10, width 8 / 20, drift 50 / 30,
// spread 20, head fade 10, tail fade 25, side fade 40, reserved -7.
inline Bytes RayRecord(std::uint32_t count = 6)
{
    Bytes b = Header("DS_RayOfLight", 1);
    for (float f : {1.f, 0.f, 0.f, 1.f, 1.f, 0.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f}) b = Cat({b, LeF(f)});
    b = Cat({b, Le32(count), Le32(20), Le32(10), Le32(8), Le32(20), Le32(50), Le32(30)});
    b = Cat({b, Le32(20), Le32(10), Le32(25), Le32(40), Le32(std::uint32_t(-7))});
    return Cat({b, SystemLevel(5, 11, 14)});
}

// What the description saves repeats the record it was read from up to the description level
// (which carries a GUID drawn at build time).
inline void ExpectSavesTheRecordItWasReadFrom(DS_IOF_Item& item, const Bytes& bytes)
{
    const Bytes saved = SaveToBytes(item);
    const Bytes head(bytes.begin(), bytes.end() - std::ptrdiff_t(DescriptionLevel().size()));
    ASSERT_GE(saved.size(), head.size());
    for (std::size_t i = 0; i < head.size(); ++i) ASSERT_EQ(saved[i], head[i]) << "byte " << i;
}

// Beams between x = left (corners 2 and 3) and x = right (corners 0 and 1), from the near edge
// at nearY to the far edge at farY.
inline void UprightBeamQuad(DS_RayOfLight& rays, float left, float right, float nearY, float farY)
{
    rays.quad.corners[0].value = D3DXVECTOR3(right, nearY, 0);
    rays.quad.corners[1].value = D3DXVECTOR3(right, farY, 0);
    rays.quad.corners[2].value = D3DXVECTOR3(left, nearY, 0);
    rays.quad.corners[3].value = D3DXVECTOR3(left, farY, 0);
}

}  // namespace classicbytes
