/*
 * Builds and refits the root layer's background quad. CreateVertexBuffer makes the four-vertex
 * strip, and LoadImage resolves a picture through the current document and hands it to FitToImage,
 * which sets the texture and moves the corners to the picture's size.
 */
#include "player/compositor/light_background_quad.h"

#include "player/render/vertex_formats.h"
#include "player/resources/doc_res_manager.h"
#include "player/resources/file_link.h"

void LightBackgroundQuad::CreateVertexBuffer()
{
    vertices.CreateTex1(4);
    primitiveType = D3DPT_TRIANGLESTRIP;
    primitiveCount = 2;
}

void LightBackgroundQuad::LoadImage(const DS_ImageFileLink& link)
{
    // An unresolved link leaves no picture: a 0 x 0 quad that draws nothing.
    pictureRef = TextureRef{};
    if (DS_DocResManager* document = GetCurrentDocResManager())
        pictureRef = document->GetLinkTextures(link).GetFirstTexture();
    FitToImage(pictureRef);
}

void LightBackgroundQuad::FitToImage(const TextureRef& ref)
{
    texture = ref.texture;
    // When the lock yields no vertices, the texture has already changed but the corners keep their
    // old positions.
    PositionUVVertex* v = vertices.Lock<PositionUVVertex>(4);
    if (!v) return;
    const float w = float(ref.width), h = float(ref.height);
    // Corners in strip order (0,h), (0,0), (w,h), (w,0): a 640 x 480 picture gives (0,480), (0,0),
    // (640,480), (640,0).
    const float x[4] = {0.0f, 0.0f, w, w};
    const float y[4] = {h, 0.0f, h, 0.0f};
    for (int i = 0; i < 4; ++i) {
        v[i].x = x[i];
        v[i].y = y[i];
        v[i].z = 0.0f;
    }
    vertices.Unlock();
}

void LightBackgroundQuad::Release()
{
    pictureRef.texture.Reset();
    texture.Reset();
    vertices.Release();
    controller.reset();
    children.clear();
}
