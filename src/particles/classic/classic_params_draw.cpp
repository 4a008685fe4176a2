// The block's quads and drawing: the particles' quads into the owner's batch, the glow
// pass under them and the particles through the effect.
#include "particles/classic/classic_params.h"
#include "particles/classic/classic_quads.h"
#include "particles/classic/current_frame.h"
#include "particles/classic/particle_system_mech.h"
#include "player/compositor/ds_2d_light.h"
#include "player/render/blur_surface.h"
#include "player/resources/effect_report.h"

namespace {
// Indexed by Technique(): 0 blends normally, 1 sums.
const char* const kTechniques[2] = {"BlendNormal", "BlendSum"};
}  // namespace

IDirect3DTexture9* CurrentClassicFrame(const TextureFrameSet* set)
{
    if (!set || set->frames.empty()) return nullptr;
    // A current frame past the end falls back to frame 0.
    const std::size_t i = set->currentFrame < set->frames.size() ? set->currentFrame : 0;
    return set->frames[i].Get();
}

void ClassicParticleParams::BuildQuads(CtrlParticleList& particles, ZQI_ParticleSystemMech& mech, float size,
                                       std::uint8_t batch)
{
    const TextureFrameSet* set = FirstSet();
    const float w = size;
    // The height follows the first set's aspect so a quad keeps its picture's shape; with no set
    // it is square.
    const float h = size * (set ? set->aspect : 1.0f);
    // The batch is sized for every particle before the quads are written into it.
    mech.SetQuadCount(batch, std::int64_t(particles.size()), set, *this);
    mech.WriteQuads(batch, particles, [&](CtrlParticle& p, DX_V::PCT* quad) { WriteParticleQuad(*this, p, w, h, quad); });
}

void ClassicParticleParams::Draw(ZQI_ParticleSystemMech& mech, std::uint8_t batch, DS_2D_Light& compositor)
{
    // A missing effect is reported by its link's key and nothing is drawn, not even the glow.
    if (!effect) {
        ReportEffectUnavailable(effectLink.Key());
        return;
    }
    IDirect3DTexture9* frame = CurrentClassicFrame(FirstSet());
    // Without a picture there is nothing to draw.
    if (!frame) return;
    // The glow is drawn first so the particles land over it.
    DrawGlowPass(mech, batch, compositor);
    // Texture0 is bound again because the glow pass leaves the blurred texture there.
    effect->SetTexture("Texture0", frame);
    mech.DrawBatch(compositor, effect.Get(), kTechniques[Technique()], batch);
}

void ClassicParticleParams::DrawGlowPass(ZQI_ParticleSystemMech& mech, std::uint8_t batch, DS_2D_Light& compositor)
{
    // Skipped when glow is off, when LoadEffects made no blur surface, or without an effect.
    if (glowMode.value <= 0 || !blur || !effect) return;
    IDirect3DTexture9* frame = CurrentClassicFrame(FirstSet());
    if (!frame || !blur->WorkTextureA()) return;
    effect->SetTexture("Texture0", frame);
    // The particles are drawn normally into the blur source, blurred over the clamped pass count,
    // then the blurred texture is drawn as one background-sized quad.
    blur->BeginRenderToSource(compositor);
    mech.DrawBatch(compositor, effect.Get(), "BlendNormal", batch);
    blur->Apply(compositor, ClampedBlurPairs(glowPasses.value));
    ComPtr<IDirect3DTexture9> glow = ComPtr<IDirect3DTexture9>::Share(blur->WorkTextureA());
    effect->SetTexture("Texture0", glow.Get());
    const COLORREF c = glowColour.value;
    // Red is the low byte: the default 0xFFFF gives red 1, green 1, blue 0.
    const float rgb[3] = {float(c & 0xFFu) / 255.0f, float((c >> 8) & 0xFFu) / 255.0f, float((c >> 16) & 0xFFu) / 255.0f};
    effect->SetFloatArray("GlowColor", rgb, 3);
    effect->SetFloat("GlowBrightness", glowBrightness.result);
    IDirect3DTexture9* background = compositor.GetBackgroundInput();
    // Modes above 1 use the screen technique when the compositor has a background; otherwise, and
    // in mode 1, the glow draws normally.
    if (glowMode.value > 1 && compositor.HasBackgroundTexture() && background) {
        effect->SetTexture("Background", background);
        effect->SetTechnique("DrawGlowScreen");
    } else {
        effect->SetTechnique("DrawGlowNormal");
    }
    ID3DXEffect* e = effect.Get();
    compositor.DrawQuadWithEffect(compositor.GetBackgroundQuad(), &e);
}
