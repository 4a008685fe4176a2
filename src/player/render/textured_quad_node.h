#pragma once
// A screen quad with a texture: textured screen vertices, white, texture coordinates from
// the quad geometry.
#include <cstdint>

#include "player/render/quad_node.h"

class TexturedQuadNode : public QuadNode {
public:
    // Keeps texture (the old one released) and builds the quad at quad's corners.
    void Build(IDirect3DTexture9* texture, const QuadGeometry& quad);
    // As Build with the executable's own "DDS" image 0; without it the quad has no texture.
    void BuildWithBuiltinTexture(const QuadGeometry& quad);
    // Corner i -> vertex i = (x, y, 0, rhw = z, u, v), into the locked vertices; colours kept.
    void WriteVertices(const QuadGeometry& quad);
    // The texture and the vertex buffer, then the transform node's part.
    void Release();

    ComPtr<IDirect3DTexture9> texture;
    std::uint8_t flag = 0;
};
