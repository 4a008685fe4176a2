#pragma once
// The sprite controls drawn through an effect: the effect link, the glow control (glow colour
// and strength, its two textures) and the stationary FX base with its centre, on which the
// shader-driven sprite objects stand.
#include <cstdint>
#include <memory>

#include "platform/d3dx9/effects/d3dx9_effect.h"
#include "sprites/base_sprite_prop.h"

class DS_ABRender;
class ParticleGeomArray;

// The current texture of the link's set in the current document; none without one.
ComPtr<IDirect3DTexture9> CurrentLinkTexture(const DS_ImageFileLink& link);

class DS_FXParticleSystemCtrl : public DS_ParticleSystemCtrl {
public:
    DS_FXParticleSystemCtrl() = default;
    DS_FXParticleSystemCtrl(const DS_FXParticleSystemCtrl& other);

    bool Save(DS_IOF_Archive& ar) override { return WriteFXLevel(ar); }
    // The effect of the link from the current document (the module's first, else the one the
    // project stored); none when neither gives one.
    virtual void LoadEffect();

    // "DS_FXParticleSystemCtrl", 1, the link, then the sprite level.
    bool WriteFXLevel(DS_IOF_Archive& ar);
    // After the caller took the level's name and version.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    // The level with its name and version.
    bool ReadFXLevel(DS_IOF_Archive& ar);

    DS_HLSLEffectFile effectLink;
    ComPtr<ID3DXEffect> effect;
};

class DS_GlowEffectCtrl : public DS_FXParticleSystemCtrl {
public:
    DS_GlowEffectCtrl();
    DS_GlowEffectCtrl(const DS_GlowEffectCtrl& other);

    bool Save(DS_IOF_Archive& ar) override { return WriteGlowLevel(ar); }
    // A glowing object: glow pass, composite, sprite pass.
    std::unique_ptr<DS_ABObj> CreateRenderObject() override;
    // The effect, then the glow texture from the second image and the sprite texture from
    // the image.
    void LoadEffect() override;
    // The glow texture from the second image and the sprite texture from the image.
    void LoadGlowTextures();
    // Before every step of the glowing object.
    virtual void UpdateEffectState() {}

    // "DS_GlowEffectCtrl", 1, colour, strength, then the effect level.
    bool WriteGlowLevel(DS_IOF_Archive& ar);
    // The level with its name and version; the strength is announced.
    bool ReadGlowLevel(DS_IOF_Archive& ar);

    SmartCOLORREF glowColour{0u};
    // Percent; result = value x 0.01.
    UINTSclaleTo<float> glowStrength;
    ComPtr<IDirect3DTexture9> glowTexture;
    ComPtr<IDirect3DTexture9> spriteTexture;
};

class DS_BaseFXCtrl : public DS_FXParticleSystemCtrl {
public:
    bool Save(DS_IOF_Archive& ar) override { return WriteBaseFXLevel(ar); }
    // "DS_BaseFXCtrl", 1, then the effect level.
    bool WriteBaseFXLevel(DS_IOF_Archive& ar);
};

class DS_StatBaseFXCtrl : public DS_BaseFXCtrl {
public:
    // The centre of the canvas; the two values 0 until read.
    DS_StatBaseFXCtrl();
    DS_StatBaseFXCtrl(const DS_StatBaseFXCtrl& other);

    bool Save(DS_IOF_Archive& ar) override { return WriteStatLevel(ar); }
    // An FX object drawing the sprites through the effect.
    std::unique_ptr<DS_ABObj> CreateRenderObject() override;
    // Sets every effect parameter and technique for this frame; false draws nothing.
    virtual bool SetShaderParams(DS_ABRender& renderer, ParticleGeomArray& array) = 0;

    // "DS_StatBaseFXCtrl", 2, centre, the two values, then the base FX level.
    bool WriteStatLevel(DS_IOF_Archive& ar);
    // After the caller took the level's name and version: centre, the values from version 2,
    // then the base FX level's name and version and the effect level.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    MediaParamT<D3DXVECTOR3> centre;
    // Canvas pixels, for subclasses that size their sprite by them.
    MediaParamT<std::uint32_t> height{0u};
    MediaParamT<std::uint32_t> width{0u};
};
