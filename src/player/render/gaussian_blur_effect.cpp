/*
 * Compiles the blur effect from the source text a loader supplies, returning an empty pointer at
 * the first missing piece.
 */
#include "player/render/gaussian_blur_effect.h"

#include "player/render/render_device.h"

ComPtr<ID3DXEffect> CreateGaussianBlurEffect(EffectSourceLoader& loader)
{
    ComPtr<ID3DXEffect> effect;
    IDirect3DDevice9* device = GetRenderDevice();
    if (!device) return effect;
    const std::optional<std::string> source = loader.LoadEffectSource(kGaussianBlurEffectSource);
    if (!source || source->empty()) return effect;
    // A failed compile resets the pointer, so nothing partial is returned.
    if (FAILED(D3DXCreateEffect(device, source->data(), static_cast<UINT>(source->size()), nullptr, nullptr, 0, nullptr,
                                effect.ReleaseAndGetAddressOf(), nullptr))) {
        effect.Reset();
    }
    return effect;
}
