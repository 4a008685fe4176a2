#pragma once
// Blurs the picture so far in three passes: vertical and horizontal into a private pair of
// targets, then the result back onto the compositor's target. The radius follows the time
// line and may pulse with a waveform.
#include "background/effects/fx_constructor.h"
#include "player/render/render_target_chain.h"

class DS_BlureFX : public DS_FX_Constructor {
public:
    DS_BlureFX();
    // The copy makes its own targets when it takes its effect.
    DS_BlureFX(const DS_BlureFX& other);

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    void RestoreDeviceObjects() override { CreateTargets(); }
    void ReleaseDeviceObjects() override { ReleaseTargets(); }
    void AcquireEffect(IDirect3DTexture9* mask) override;
    // Without private targets the picture is put back unblurred.
    void Render(DS_ABRender& renderer) override;
    std::unique_ptr<DS_FX_Constructor> Clone() const override { return std::make_unique<DS_BlureFX>(*this); }

    // (w / 2 + 1 / 2) x radius x level, w the waveform of pulse type + 1.
    float CurrentRadius() const;
    bool CreateTargets();
    void ReleaseTargets() { targets.Release(); }

    MediaParamT<unsigned int> radius{0u};
    MediaParamT<std::int32_t> pulseType{0};
    RenderTargetChain targets;
};
