/*
 * Loads effects and textures for the effect-drawn sprite controls from the current document, makes
 * their render objects and writes and reads their nested archive levels. Each Write…Level writes
 * its class header and fields and then calls the next level down. A glow control is stored as
 * glow, FX and sprite levels; a stationary control as stat, base FX, FX and sprite levels. Readers
 * run in that same order: Read takes a level whose header the caller already read, and ReadFXLevel
 * and ReadGlowLevel read their own header first.
 */
#include "sprites/fx_controls.h"

#include "framework/archive/archive.h"
#include "player/resources/doc_canvas.h"
#include "player/resources/doc_res_manager.h"
#include "player/resources/file_link_io.h"
#include "sprites/fx_objects.h"

ComPtr<IDirect3DTexture9> CurrentLinkTexture(const DS_ImageFileLink& link)
{
    DS_DocResManager* document = GetCurrentDocResManager();
    if (!document) return {};
    const LinkTextureSet& set = document->GetLinkTextures(link);
    // An index past the end, including any index into an empty set, gives an empty pointer instead
    // of reading out of range.
    return set.currentFrame < set.frames.size() ? set.frames[set.currentFrame] : ComPtr<IDirect3DTexture9>();
}

// The effect pointer is copied, so the copy shares the loaded effect until its own LoadEffect
// replaces it.
DS_FXParticleSystemCtrl::DS_FXParticleSystemCtrl(const DS_FXParticleSystemCtrl& other)
    : DS_ParticleSystemCtrl(other), effectLink(other.effectLink), effect(other.effect)
{
}

void DS_FXParticleSystemCtrl::LoadEffect()
{
    DS_DocResManager* document = GetCurrentDocResManager();
    effect = document ? document->GetEffect(effectLink) : ComPtr<ID3DXEffect>();
}

bool DS_FXParticleSystemCtrl::WriteFXLevel(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_FXParticleSystemCtrl", 1);
    WriteFileLink(ar, effectLink);
    return WriteSpriteLevel(ar);
}

bool DS_FXParticleSystemCtrl::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    ReadFileLink(ar, effectLink);
    // The version is unused; the sprite level's header comes right after the link and is read here
    // for its reader.
    return DS_BaseSpriteProp::Read(ar, ar.ReadClassHeader());
}

bool DS_FXParticleSystemCtrl::ReadFXLevel(DS_IOF_Archive& ar) { return Read(ar, ar.ReadClassHeader()); }

DS_GlowEffectCtrl::DS_GlowEffectCtrl()
{
    glowStrength.scale = 0.01f;
    // A stored value of 100 at scale 0.01 gives a result of 1.0 once recomputed.
    glowStrength.Assign(100u);
    glowStrength.Recompute();
}

DS_GlowEffectCtrl::DS_GlowEffectCtrl(const DS_GlowEffectCtrl& other)
    : DS_FXParticleSystemCtrl(other), glowColour(other.glowColour), glowStrength(other.glowStrength),
      glowTexture(other.glowTexture), spriteTexture(other.spriteTexture)
{
}

std::unique_ptr<DS_ABObj> DS_GlowEffectCtrl::CreateRenderObject()
{
    std::unique_ptr<DS_ParticleSystemCtrl> clone = Clone();
    // The cast relies on Clone returning this class's dynamic type; the render object owns the
    // clone and drives it through this pointer, so drawing never touches the original control.
    auto* control = static_cast<DS_GlowEffectCtrl*>(clone.get());
    return std::make_unique<DS_GlowingObj>(std::move(clone), control);
}

void DS_GlowEffectCtrl::LoadEffect()
{
    DS_FXParticleSystemCtrl::LoadEffect();
    LoadGlowTextures();
}

void DS_GlowEffectCtrl::LoadGlowTextures()
{
    glowTexture = CurrentLinkTexture(secondImage);
    spriteTexture = CurrentLinkTexture(image);
}

bool DS_GlowEffectCtrl::WriteGlowLevel(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_GlowEffectCtrl", 1);
    ar.WriteInt(static_cast<std::int32_t>(glowColour.value));
    ar.WriteUInt(glowStrength.value);
    return WriteFXLevel(ar);
}

bool DS_GlowEffectCtrl::ReadGlowLevel(DS_IOF_Archive& ar)
{
    // The glow level's header is read and dropped, its version unused; colour and strength follow
    // in WriteGlowLevel's order.
    ar.ReadClassHeader();
    glowColour.Assign(static_cast<COLORREF>(ar.ReadInt()));
    glowStrength.Set(ar.ReadUInt(), nullptr);
    return ReadFXLevel(ar);
}

bool DS_BaseFXCtrl::WriteBaseFXLevel(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_BaseFXCtrl", 1);
    return WriteFXLevel(ar);
}

DS_StatBaseFXCtrl::DS_StatBaseFXCtrl()
{
    const DocCanvas& canvas = GetCurrentDocCanvas();
    // A 1920 by 1080 canvas gives a centre of (960, 540, 0).
    centre.Assign({static_cast<float>(canvas.width) * 0.5f, static_cast<float>(canvas.height) * 0.5f, 0.0f});
}

DS_StatBaseFXCtrl::DS_StatBaseFXCtrl(const DS_StatBaseFXCtrl& other)
    : DS_BaseFXCtrl(other), centre(other.centre), height(other.height), width(other.width)
{
}

std::unique_ptr<DS_ABObj> DS_StatBaseFXCtrl::CreateRenderObject()
{
    std::unique_ptr<DS_ParticleSystemCtrl> clone = Clone();
    auto* control = static_cast<DS_StatBaseFXCtrl*>(clone.get());
    return std::make_unique<DS_FXObj>(std::move(clone), control);
}

bool DS_StatBaseFXCtrl::WriteStatLevel(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_StatBaseFXCtrl", 2);
    // The centre goes out as x, y, z, the order Read takes it back in.
    for (float v : {centre.value.x, centre.value.y, centre.value.z}) ar.WriteFloat(v);
    ar.WriteUInt(height.value);
    ar.WriteUInt(width.value);
    return WriteBaseFXLevel(ar);
}

bool DS_StatBaseFXCtrl::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    D3DXVECTOR3 c;
    c.x = ar.ReadFloat();
    c.y = ar.ReadFloat();
    c.z = ar.ReadFloat();
    centre.Assign(c);
    // Version 1 stored no height or width, so they keep their current values, 0 after the default
    // constructor.
    if (version > 1) {
        height.Assign(ar.ReadUInt());
        width.Assign(ar.ReadUInt());
    }
    // This consumes the DS_BaseFXCtrl header that WriteBaseFXLevel wrote, without checking it;
    // ReadFXLevel then reads the DS_FXParticleSystemCtrl header itself.
    ar.ReadClassHeader();
    return ReadFXLevel(ar);
}
