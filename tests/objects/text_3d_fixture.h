#pragma once
// A 3D text record written by hand: two box letters side by side as the editor stores a
// text mesh (XYZ | NORMAL, 16-bit indices, attribute id i + 1 for letter i, y up, front at
// z = 0 facing +z, every face wound counter-clockwise seen from outside).
#include <array>
#include <cstdint>
#include <vector>

#include "sprites/sprite_bytes.h"

namespace text3dfix {

using namespace spritefix;

constexpr std::int32_t kXyzNormal = 0x002 | 0x010;
// Letter i spans x 10 i .. 10 i + 8, y 0 .. 10, z 0 .. -kBoxDepth.
constexpr float kBoxDepth = 10.001f;
// The stored value whose derived depth is kBoxDepth: 2500 x 0.004 + 0.001.
constexpr std::uint32_t kDepthValue = 2500;

struct StoredMeshFields {
    std::int32_t faces = 0;
    std::int32_t vertices = 0;
    std::int32_t options = 0x220;  // managed vertex and index buffers
    std::int32_t fvf = kXyzNormal;
    std::int32_t bytesPerVertex = 24;
    std::vector<float> vertexFloats;
    std::vector<std::uint16_t> indices;
    std::vector<std::uint32_t> attributes;
};

inline void AddFace(StoredMeshFields& m, const std::array<std::array<float, 3>, 4>& corners,
                    const std::array<float, 3>& normal, std::uint32_t id)
{
    const auto base = static_cast<std::uint16_t>(m.vertices);
    for (const auto& c : corners) {
        m.vertexFloats.insert(m.vertexFloats.end(), {c[0], c[1], c[2], normal[0], normal[1], normal[2]});
        ++m.vertices;
    }
    for (std::uint16_t k : {0, 1, 2, 0, 2, 3}) m.indices.push_back(static_cast<std::uint16_t>(base + k));
    m.attributes.insert(m.attributes.end(), {id, id});
    m.faces += 2;
}

// Six faces of the box x0..x1, y0..y1, z 0..-d, corners counter-clockwise seen from outside.
inline void AddBox(StoredMeshFields& m, float x0, float x1, float y0, float y1, float d, std::uint32_t id)
{
    const float z0 = 0.0f, z1 = -d;
    AddFace(m, {{{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}}}, {0, 0, 1}, id);
    AddFace(m, {{{x1, y0, z1}, {x0, y0, z1}, {x0, y1, z1}, {x1, y1, z1}}}, {0, 0, -1}, id);
    AddFace(m, {{{x1, y0, z0}, {x1, y0, z1}, {x1, y1, z1}, {x1, y1, z0}}}, {1, 0, 0}, id);
    AddFace(m, {{{x0, y0, z1}, {x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}}}, {-1, 0, 0}, id);
    AddFace(m, {{{x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}}}, {0, 1, 0}, id);
    AddFace(m, {{{x0, y0, z1}, {x1, y0, z1}, {x1, y0, z0}, {x0, y0, z0}}}, {0, -1, 0}, id);
}

inline StoredMeshFields TwoBoxLetters()
{
    StoredMeshFields m;
    AddBox(m, 0, 8, 0, 10, kBoxDepth, 1);
    AddBox(m, 10, 18, 0, 10, kBoxDepth, 2);
    return m;
}

inline Bytes MeshBytes(const StoredMeshFields& m)
{
    Bytes b = Cat({Le32(std::uint32_t(m.faces)), Le32(std::uint32_t(m.vertices)), Le32(std::uint32_t(m.options)),
                   Le32(std::uint32_t(m.fvf)), Le32(std::uint32_t(m.bytesPerVertex))});
    b.reserve(b.size() + m.vertexFloats.size() * 4 + m.indices.size() * 2 + m.attributes.size() * 4);
    for (float f : m.vertexFloats) {
        const Bytes v = F32(f);
        b.insert(b.end(), v.begin(), v.end());
    }
    for (std::uint16_t i : m.indices) {
        b.push_back(std::uint8_t(i & 0xFF));
        b.push_back(std::uint8_t(i >> 8));
    }
    for (std::uint32_t a : m.attributes) {
        const Bytes v = Le32(a);
        b.insert(b.end(), v.begin(), v.end());
    }
    return b;
}

inline Bytes Quad(float x0, float y0, float x1, float y1)
{
    Bytes b;
    for (float f : {x0, y0, 0.0f, x0, y1, 0.0f, x1, y0, 0.0f, x1, y1, 0.0f}) b = Cat({b, F32(f)});
    return b;
}

struct Text3DFields {
    std::uint32_t version = 2;
    float x = 32, y = 24, z = 0;
    std::uint32_t depth = kDepthValue;
    std::uint32_t ambient = 0, lightB = 90, lightA = 90;
    std::int32_t axis = 1, motionKind = 0;
    std::uint32_t motionAmplitude = 0, motionSpeed = 0;
    std::int32_t letterKind = 0, loopMode = 0;
    std::uint32_t letterAmplitude = 0, letterSpeed = 100, letterDelay = 0, period = 5;
    Bytes mesh = MeshBytes(TwoBoxLetters());
    std::int32_t letterCount = 2;
    std::uint32_t arcAngle = 0;
    std::int32_t arcSide = 0;
    std::uint32_t fontSize = 2;
    std::uint32_t colour = 0x0000FF;  // red
};

// The record: own level, then "ZQI_Text" with the text "AB" and the description base.
inline Bytes Text3DRecord(const Text3DFields& f)
{
    Bytes b = Cat({WStr("ZQI_3DTex"), Le32(f.version), F32(f.x), F32(f.y), F32(f.z), Le32(f.depth), Le32(1),
                   Le32(f.ambient), Le32(f.lightB), Le32(f.lightA), Le32(std::uint32_t(f.axis)),
                   Le32(std::uint32_t(f.motionKind)), Le32(f.motionAmplitude), Le32(f.motionSpeed),
                   Le32(std::uint32_t(f.letterKind)), Le32(std::uint32_t(f.loopMode)), Le32(f.letterAmplitude),
                   Le32(f.letterSpeed), Le32(f.letterDelay), Le32(f.period), f.mesh, Quad(0, 0, 18, 10),
                   Le32(std::uint32_t(f.letterCount))});
    for (std::int32_t i = 0; i < 2 && i < f.letterCount; ++i)
        b = Cat({b, Quad(10.0f * float(i), 0, 10.0f * float(i) + 8, 10)});
    if (f.version >= 2) b = Cat({b, Le32(f.arcAngle), Le32(std::uint32_t(f.arcSide))});
    const Bytes style = Cat({Le32(1), WStr("DejaVu Sans"), Le32(f.fontSize), Le32(700), Le32(0), Le32(f.colour), Le32(0)});
    return Cat({b, WStr("ZQI_Text"), Le32(1), Le32(2), WStr("AB"), style, Le32(0), Le32(0), Le32(0),
                DescriptionBase()});
}

}  // namespace text3dfix
