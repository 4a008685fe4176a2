#pragma once
// The blur objects' effect: techniques "GaussianBlurVFirst", "GaussianBlurH" and
// "GaussianBlurV" over the parameters "TexW", "TexH" and "Texture". Its source is a file of
// the player's resource module; until the module names it by id, a loader hands the text.
#include <optional>
#include <string>
#include <string_view>

#include "platform/d3dx9/effects/d3dx9_effect.h"

// The source's path below the resource module's sources.
inline constexpr std::string_view kGaussianBlurEffectSource = "effects/gaussian_blur.fx";

class EffectSourceLoader {
public:
    virtual ~EffectSourceLoader() = default;
    // The text of the named effect source; nothing when there is none.
    virtual std::optional<std::string> LoadEffectSource(std::string_view name) = 0;
};

// The blur effect compiled on GetRenderDevice(); empty without a device, a source or when
// the source does not compile.
ComPtr<ID3DXEffect> CreateGaussianBlurEffect(EffectSourceLoader& loader);
