#pragma once
// What the light and colour effects share: the 2 x 2 grid over their area, which they draw
// in blend mode 0, and colours uploaded as four floats.
#include <cstdint>

#include "background/effects/fx_constructor.h"

// The effect and the mask, then a 2 x 2 grid filled from the area.
inline void AcquireEffectWithGrid(DS_FX_Constructor& fx, IDirect3DTexture9* mask)
{
    fx.DS_FX_Constructor::AcquireEffect(mask);
    fx.quadMesh.SetGrid(2, 2);
    fx.UpdateQuad();
}

// Red, green and blue of a COLORREF (red in the low byte) over 255, with alpha a.
inline void SetColour(ID3DXEffect* effect, D3DXHANDLE name, std::uint32_t colour, float a)
{
    SetFloats(effect, name,
              {float(colour & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
               float((colour >> 16) & 0xFF) / 255.0f, a});
}
