#pragma once
// Stored records of the single picture and the picture texts over a version-5 system level,
// with distinct values so that each field read can be told from its neighbours.
#include "objects/object_readers.h"
#include "particles/classic/rain_ray_bytes.h"

namespace picturebytes {

using namespace classicbytes;

// Turning speed 25 the other way round, over the quad (8, 4) .. (40, 20) at z 2.
inline Bytes StaticObjectRecord()
{
    Bytes b = Cat({Header("ZQI_StaticObject", 1), Le32(25), Le32(1), Header("ZQI_SingleParticle", 1)});
    for (float f : {8.f, 4.f, 2.f, 8.f, 20.f, 2.f, 40.f, 4.f, 2.f, 40.f, 20.f, 2.f}) b = Cat({b, LeF(f)});
    return Cat({b, SystemLevel(5, 11, 14)});
}

// The text block's 26 values: the strings, 13 editor values 101..113, the shadow on in
// 0x336699 at 40 % over 4 texels towards 90 degrees, the carried colours 0x112233 at 10 % and
// 0x445566 at 20 %, and the carried values 31 and 32.
inline Bytes TextBlock()
{
    Bytes b = Cat({WStr("Hello"), WStr("DejaVu Sans")});
    for (std::uint32_t v = 101; v <= 113; ++v) b = Cat({b, Le32(v)});
    b = Cat({b, Le32(1), Le32(0x336699), Le32(40), Le32(4), Le32(90)});
    return Cat({b, Le32(0x112233), Le32(10), Le32(0x445566), Le32(20), Le32(31), Le32(32)});
}

inline Bytes StaticTextRecord() { return Cat({Header("DS_StaticText", 1), TextBlock(), StaticObjectRecord()}); }

inline Bytes TextLinkRecord(std::uint32_t target = 2)
{
    return Cat({Header("DS_TextLink", 1), Le32(target), StaticTextRecord()});
}

inline Bytes ScrollingTextRecord(std::int32_t direction = 3)
{
    return Cat({Header("DS_ScrollingTex", 1), Le32(std::uint32_t(direction)), StaticTextRecord()});
}

inline void RegisterPictures()
{
    RegisterClassic();
    RegisterSceneObjectReaders();
}

}  // namespace picturebytes
