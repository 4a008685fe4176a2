#pragma once
// Solid letters made at build time from glyph outlines, as the editor hands a 3D text its
// mesh: DejaVu Sans Bold outlines flattened, front and back caps triangulated with their
// holes, sides extruded between them; XYZ | NORMAL vertices, y up, one em one unit, the
// front cap at z = 0 facing +z and the back cap at z = -depth; attribute id i + 1 for letter
// i. Every face is wound counter-clockwise seen from outside.
#include <cstdint>
#include <string>
#include <vector>

struct TextMeshBox {
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
};

struct TextMesh {
    // Position and normal, six floats a vertex.
    std::vector<float> vertices;
    std::vector<std::uint16_t> indices;
    // One a face.
    std::vector<std::uint32_t> attributes;
    TextMeshBox textBox;
    // One a character, spaces included.
    std::vector<TextMeshBox> letterBoxes;

    std::size_t VertexCount() const { return vertices.size() / 6; }
};

// The mesh of one line of Latin text; stops the tool with a message when the font is missing
// or the mesh would need more than 65535 vertices.
TextMesh MakeTextMesh(const std::string& text, float depth);
