#pragma once
// Hand-built records of the classic line systems: the growing, sliding, shooting, tear and
// waving levels over their bases, with the line's look stored as a version-1 block (two
// default colours, no glow) and the system's own block as version 11 (three colours, screen
// glow), so that a record whose two blocks change places shows it.
#include <utility>
#include <vector>

#include "particles/classic/classic_bytes.h"

namespace linebytes {

using namespace classicbytes;

// A B-spline point record: the constant 1, the position, both handles zero.
inline Bytes SplinePoint(float x, float y)
{
    return Cat({Le32(1), LeF(x), LeF(y), LeF(0), LeF(0), LeF(0), LeF(0), LeF(0), LeF(0), LeF(0)});
}

inline Bytes SplinePoints(const std::vector<std::pair<float, float>>& points)
{
    Bytes b = Le32(std::uint32_t(points.size()));
    for (const auto& [x, y] : points) b = Cat({b, SplinePoint(x, y)});
    return b;
}

inline Bytes Envelope(std::uint32_t in, std::uint32_t out, std::uint32_t start, std::uint32_t end)
{
    return Cat({Le32(in), Le32(out), Le32(start), Le32(end)});
}

// The line's look as the records below store it: version 1, preset "look".
inline Bytes LookBlock() { return Cat({Le32(1), WStr("look"), BlockBody(1)}); }

inline Bytes LineLevel(std::uint32_t v, const Bytes& points)
{
    return Cat({Header("ZQI_LineCtrl", v), points, Le32(1), LookBlock(), LeF(3.0f), LeF(-4.0f),
                v < 2 ? Le32(77) : Bytes{}, SystemLevel(5)});
}

// Width 12, width envelope 10/90/20/30, opacity envelope 5/95/0/40, over the line level.
inline Bytes StaticLevel(std::uint32_t lineVersion, const Bytes& points)
{
    return Cat({Header("ZQI_StaticLineCtrl", 1), Le32(12), Envelope(10, 90, 20, 30), Envelope(5, 95, 0, 40),
                LineLevel(lineVersion, points)});
}

inline Bytes DefaultPath() { return SplinePoints({{0, 10}, {60, 10}, {60, 40}}); }

// Path envelopes 15/85/25/35 and 0/50/0/60, retract 1 from version 2 on.
inline Bytes GrowingRecord(std::uint32_t v, std::uint32_t lineVersion = 2, const Bytes& points = DefaultPath())
{
    return Cat({Header("ZQI_GrovingLine", v), Envelope(15, 85, 25, 35), Envelope(0, 50, 0, 60),
                v >= 2 ? Le32(1) : Bytes{}, StaticLevel(lineVersion, points)});
}

// Segment 40 px, direction mode 1.
inline Bytes SlidingRecord(const Bytes& points = DefaultPath())
{
    return Cat({Header("ZQI_SlidingLine", 1), Le32(40), Le32(1), StaticLevel(2, points)});
}

// Intervals 0.25 and 0.75 s, speed 120, amplitude 6, tail 50, width 9, tail envelope
// 0/70/10/0, frequency 500, heads shown, floats 1.5 and 2.5.
inline Bytes ShootingLevel(std::uint32_t v, const Bytes& points = DefaultPath())
{
    return Cat({Header("ZQI_ShootingLine", v), points, LookBlock(), LeF(0.25f), LeF(0.75f), Le32(120), Le32(6),
                Le32(50), Le32(9), Envelope(0, 70, 10, 0), Le32(500), Le32(1), LeF(1.5f), LeF(2.5f),
                SystemLevel(5)});
}

inline Bytes TearsRecord() { return Cat({Header("ZQI_Tears", 1), ShootingLevel(2)}); }

// Width 14, envelope 0/80/0/50, amplitude 20, ratio 50, head shown, offsets 2 and -3, from
// (10, 24) to (54, 24).
inline Bytes WavingRecord()
{
    return Cat({Header("ZQI_WavingLine", 1), Le32(14), Envelope(0, 80, 0, 50), LookBlock(), Le32(20), Le32(50), Le32(1),
                LeF(2.0f), LeF(-3.0f), Header("DS_StraightLine", 1), LeF(10), LeF(24), LeF(0), LeF(54), LeF(24), LeF(0),
                SystemLevel(5)});
}

}  // namespace linebytes
