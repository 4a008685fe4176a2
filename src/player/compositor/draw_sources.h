#pragma once
// What the compositor reads of the scene objects whose records it draws itself: a sprite
// array's current batch and a mesh that places itself before it is drawn.
#include <cstdint>

#include "platform/d3d9/d3d9.h"
#include "player/render/simple_mesh.h"

// A sprite array: its batch of quads (position, colour, texture coordinate), the texture of
// its current frame, an optional second texture drawn over the first, and its description's
// blend mode and sprite count.
class ZQI_SpriteFrameSource {
public:
    virtual ~ZQI_SpriteFrameSource() = default;
    virtual IndexedMesh& SpriteBatch() = 0;
    virtual IDirect3DTexture9* FrameTexture() = 0;
    virtual IDirect3DTexture9* SecondTexture() = 0;
    // 0 blends over what lies below; 1 adds.
    virtual int BlendMode() = 0;
    virtual std::uint32_t SpriteCount() = 0;
};

// A position-UV mesh with a texture that computes its own placement when asked to draw.
class ZQI_PlacedMesh {
public:
    virtual ~ZQI_PlacedMesh() = default;
    // Updates the mesh's world matrix for arg.
    virtual void Place(int arg) = 0;
    virtual IndexedMesh& Mesh() = 0;
    virtual IDirect3DTexture9* Texture() = 0;
};
