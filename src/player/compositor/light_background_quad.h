#pragma once
// The root layer's background picture as a textured quad of the picture's size in canvas
// pixels: (0, 0)-(W, H), top row at y = 0. Background effects draw the same quad through
// their own passes, with the picture below them as input.
#include <cstdint>

#include "player/render/simple_mesh.h"
#include "player/render/texture_ref.h"

class DS_ImageFileLink;

class LightBackgroundQuad : public SimpleMesh {
public:
    // A fresh 4-vertex position-UV strip (the old buffer released): two triangles.
    void CreateVertexBuffer();
    // The picture becomes the first texture the current document resolves link to (nothing
    // without a document or a texture: size 0 x 0), then the quad fits it.
    void LoadImage(const DS_ImageFileLink& link);
    // The quad draws ref's texture and spans ref's size; texture coordinates stay.
    void FitToImage(const TextureRef& ref);
    // The picture, the texture and the buffer; then the node's controller and children.
    void Release();

    ComPtr<IDirect3DTexture9> texture;
    std::uint8_t flag = 0;
    TextureRef pictureRef;
};
