#pragma once
// Effects that move or remove picture content: a copy of the picture so far, or of another
// object of the slide drawn alone, shifted by an offset (DS_BackgroundCopy); and a layer
// erased or brought back with the time line (DS_EraseLayerFX). Both follow their object's
// offset.
#include "background/effects/fx_constructor.h"
#include "player/render/render_target_chain.h"

class DS_BackgroundCopy : public DS_FX_Constructor {
public:
    static constexpr std::uint32_t kVersion = 2;

    DS_BackgroundCopy();
    // The copy makes its own targets when it takes its effect.
    DS_BackgroundCopy(const DS_BackgroundCopy& other);

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    void RestoreDeviceObjects() override { CreateTargets(); }
    void ReleaseDeviceObjects() override { ReleaseTargets(); }
    void AcquireEffect(IDirect3DTexture9* mask) override;
    // Draws the source into the private target (when it names an object and the target
    // exists), then the copy of it through the effect.
    void Render(DS_ABRender& renderer) override;
    bool IsOffsetMovable() override { return true; }
    std::unique_ptr<DS_FX_Constructor> Clone() const override { return std::make_unique<DS_BackgroundCopy>(*this); }

    bool CreateTargets();
    void ReleaseTargets() { targets.Release(); }

    MediaRectangle areaRectangle;
    MediaParamT<std::int32_t> verticalFlag{0};
    MediaParamT<std::int32_t> horizontalFlag{0};
    MediaParamT<GUID> sourceLayer{GUID{}};
    RenderTargetChain targets;

private:
    // Set while the copy draws: a source that is the copy itself, or copies it back, draws
    // nothing the second time round.
    bool drawing_ = false;
};

class DS_EraseLayerFX : public DS_FX_Constructor {
public:
    DS_EraseLayerFX();
    DS_EraseLayerFX(const DS_EraseLayerFX& other) = default;

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    void Render(DS_ABRender& renderer) override;
    bool IsOffsetMovable() override { return true; }
    std::unique_ptr<DS_FX_Constructor> Clone() const override { return std::make_unique<DS_EraseLayerFX>(*this); }

    // 0 erases as the level rises; anything else reveals.
    MediaParamT<std::int32_t> direction{0};
};
