#pragma once
// A texture with the picture size it stands for; copies share the texture (one counted
// reference each). A new reference is {none, 0, 0, 1.0}.
#include "platform/d3d9/d3d9.h"

struct TextureRef {
    ComPtr<IDirect3DTexture9> texture;
    UINT width = 0;
    UINT height = 0;
    // height / width
    float aspect = 1.0f;
};
