/*
 * Two layer effects share this file. DS_BackgroundCopy draws a shifted copy of either the picture
 * below or another object drawn into private render targets. DS_EraseLayerFX uploads a mask
 * modifier that moves with the level. The copy's AcquireEffect builds the effect before its
 * targets, and Render looks the source object up by GUID on each draw.
 */
#include "background/effects/copy_erase_fx.h"

#include "background/effects/private_targets.h"
#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "player/app/guid_object_map.h"
#include "player/compositor/ds_2d_light.h"
#include "player/objects/render_obj.h"

// ---- DS_BackgroundCopy

DS_BackgroundCopy::DS_BackgroundCopy() { effectLink = DS_HLSLEffectFile(kModule, 75); }

// Members not listed here, such as the private targets and the drawing guard, are not copied, so
// each copy starts with its own.
DS_BackgroundCopy::DS_BackgroundCopy(const DS_BackgroundCopy& other)
    : DS_FX_Constructor(other),
      areaRectangle(other.areaRectangle),
      verticalFlag(other.verticalFlag),
      horizontalFlag(other.horizontalFlag),
      sourceLayer(other.sourceLayer)
{
}

bool DS_BackgroundCopy::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_BackgroundCopy", kVersion);
    WriteMediaRectangle(ar, areaRectangle);
    WriteParam(ar, verticalFlag);
    WriteParam(ar, horizontalFlag);
    WriteParam(ar, sourceLayer);
    return WriteBody(ar);
}

bool DS_BackgroundCopy::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    ReadMediaRectangle(ar, areaRectangle);
    ReadParamDirect(ar, verticalFlag);
    ReadParamDirect(ar, horizontalFlag);
    // Version 1 archives hold no source layer, and the constructed one is kept.
    if (version > 1) ReadParamDirect(ar, sourceLayer);
    return DS_FX_Constructor::Read(ar, ar.ReadClassHeader());
}

bool DS_BackgroundCopy::CreateTargets() { return CreatePrivateTargets(targets); }

void DS_BackgroundCopy::AcquireEffect(IDirect3DTexture9* mask)
{
    DS_FX_Constructor::AcquireEffect(mask);
    // The result is not checked; Render uses the picture below while the targets have no textures.
    CreateTargets();
}

void DS_BackgroundCopy::Render(DS_ABRender& renderer)
{
    // A call made while a draw is under way returns at once, so drawing the source object cannot
    // recurse into this copy.
    if (!effect || drawing_) return;
    drawing_ = true;
    DS_2D_Light& c = Compositor(renderer);
    ID3DXEffect* e = effect.Get();
    const float wt = float(c.GetPictureWidth()), ht = float(c.GetPictureHeight());
    // Example: extra1 = 192 on a 1920-wide picture gives 0.1, or 1.1 with the horizontal flag set.
    SetFloats(e, "offset",
              {DivOrZero(float(areaRectangle.extra1.value), wt) + (horizontalFlag.value != 0 ? 1.0f : 0.0f),
               DivOrZero(float(areaRectangle.extra2.value), ht) + (verticalFlag.value != 0 ? 1.0f : 0.0f)});
    e->SetTechnique(Technique());
    SetMaskPosition(renderer);
    const float s = scale.result;
    SetFloats(e, "Scale", {DivOrZero(DivOrZero(wt, ht), s), DivOrZero(1.0f, s)});
    e->SetTexture("Mask", ShaderMask());
    IDirect3DTexture9* source = c.GetBackgroundInput();
    // Without private targets the copy keeps to the picture so far.
    if (sourceLayer.value != GUID{} && targets.HasTextures()) {
        DS_ABObj* object = nullptr;
        if (GuidObjectMap* map = TheGuidObjectMap()) {
            auto found = map->find(sourceLayer.value);
            if (found != map->end()) object = found->second;
        }
        // Drawing goes to the private targets until End, which returns the texture to copy from. A
        // GUID that is not found still ends the draw, with no object drawn.
        PrivateDraw draw(targets, c);
        // The plain draw: a source that would switch layers itself must not take a switch
        // from the compositor's count here.
        if (object) object->Draw(c);
        source = draw.End();
    }
    e->SetTexture("Background", source);
    c.DrawQuadWithEffect(c.GetBackgroundQuad(), &e);
    drawing_ = false;
}

// ---- DS_EraseLayerFX

DS_EraseLayerFX::DS_EraseLayerFX() { blendMode.value = 2; }

bool DS_EraseLayerFX::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_EraseLayerFX", 1);
    WriteParam(ar, direction);
    return WriteBody(ar);
}

bool DS_EraseLayerFX::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    ReadParamDirect(ar, direction);
    return DS_FX_Constructor::Read(ar, ar.ReadClassHeader());
}

void DS_EraseLayerFX::Render(DS_ABRender& renderer)
{
    if (!effect) return;
    const float level = Level();
    // For a non-zero direction the pair runs from (0, 0) to (0, 1) as the level rises; for
    // direction 0 it runs from (1, 0) to (1, -1).
    if (direction.value != 0)
        SetFloats(effect.Get(), "mask_mod", {0.0f, level});
    else
        SetFloats(effect.Get(), "mask_mod", {1.0f, -level});
    DrawWithEffect(renderer);
}
