/*
 * Works out the largest multiple of the back-buffer size that render targets may use. A valid
 * decimal value in MORVELIN_RT_SCALE wins. Without one, a software rasteriser gets a cap of 1 and
 * any other renderer gets no cap. A software rasteriser is recognised by substrings of the GL
 * renderer string.
 */
#include "platform/d3d9/render_target_scale.h"

#include <cstdlib>
#include <cstring>

#include "platform/d3d9/draw_hook.h"
#include "platform/d3d9/gl_api.h"

namespace d3d9gl {

UINT RenderTargetScaleCapFrom(const char* switchText, bool softwareRenderer)
{
    if (switchText && *switchText) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(switchText, &end, 10);
        // strtoul accepts leading spaces, signs and trailing text, so the text must start with a
        // digit and be read to its end: "2" gives 2, while " 2", "-2" and "2x" count as unset.
        const bool digitsOnly = switchText[0] >= '0' && switchText[0] <= '9' && end && *end == 0;
        if (digitsOnly && value >= 1 && value < kNoRenderTargetScaleCap) return static_cast<UINT>(value);
    }
    return softwareRenderer ? 1u : kNoRenderTargetScaleCap;
}

bool IsSoftwareRenderer(IDirect3DDevice9* device)
{
    if (!device || !MakeDeviceContextCurrent(device)) return false;
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer) return false;
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (std::strstr(renderer, name)) return true;
    }
    return false;
}

UINT RenderTargetScaleCap(IDirect3DDevice9* device)
{
    const char* text = std::getenv("MORVELIN_RT_SCALE");
    // The renderer is asked only when the switch does not decide.
    const UINT fromSwitch = RenderTargetScaleCapFrom(text, false);
    if (fromSwitch != kNoRenderTargetScaleCap) return fromSwitch;
    return RenderTargetScaleCapFrom(nullptr, IsSoftwareRenderer(device));
}

} // namespace d3d9gl
