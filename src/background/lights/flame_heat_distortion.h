#pragma once
// The flame light's heat shimmer: the composed slide redrawn over the whole picture through
// a bump picture that scrolls on a clock of its own.
#include "framework/params/scaled_params.h"
#include "platform/d3dx9/effects/d3dx9_effect.h"
#include "player/render/simple_mesh.h"
#include "player/render/vertex_formats.h"
#include "player/resources/file_link.h"

class FlameHeatDistortion {
public:
    FlameHeatDistortion();

    // The full-picture quad of an 800 x 600 picture, the bump picture's current frame and
    // the effect from the current document; answers whether there is an effect.
    bool InitDevice();
    // The quad spans (0, 0)-(width, height); aspect = height / width (0 without a width).
    void Resize(UINT width, UINT height);
    // One step of the scroll clock at absolute time t, then the uploads of the scroll,
    // strength and bump scale; nothing without an effect.
    void Advance(float t);
    // texture through the distortion over the quad, with the device's transforms set by
    // the caller; nothing without an effect.
    void Draw(IDirect3DTexture9* texture);

    DS_SimpleMesh<PositionUVVertex> quad;
    DS_ImageFileLink bumpImage;
    DS_HLSLEffectFile effectLink;
    MediaSpeedParam speed;
    UINTSclaleTo<float> strength;
    UINTSclaleTo<float> bumpScale;
    ComPtr<ID3DXEffect> effect;
    ComPtr<IDirect3DTexture9> bumpTexture;
    float aspect = 1.0f;
};
