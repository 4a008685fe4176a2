/*
 * Tiles an image pattern over the picture. AcquireEffect copies the pattern's frames, frame times
 * and size from the current document. Advance steps the frame index against the effect clock.
 * Render works out how many tiles span the picture, builds a 2 x 2 transform of scale and rotation
 * with optional flips, and draws through DrawWithEffect. DS_PatternBrushC puts its own header
 * before the whole record.
 */
#include "background/effects/pattern_brush.h"

#include <algorithm>

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "player/compositor/ds_2d_light.h"
#include "player/resources/doc_res_manager.h"
#include "player/resources/file_link_io.h"

DS_PatternBrush::DS_PatternBrush()
{
    effectLink = DS_HLSLEffectFile(kModule, 78);
    InitSlider(speed, 0.02f, 0.0f, 50u);
    timing.mode.value = 1;
    timing.flags |= 0x1;
    category = 6;
    InitSlider(patternScale, 0.01f, 0.0f, 100u);
    InitSlider(offsetX, -0.01f, 0.0f, 0u);
    InitSlider(offsetY, 0.01f, 0.0f, 0u);
}

void DS_PatternBrush::WriteLevel(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_PatternBrush", 1);
    // The link joins the document's save tables before its path and id are written.
    if (DS_DocResManager* document = GetCurrentDocResManager()) document->AddImageLinkToSaveTables(patternLink);
    ar.WriteWString(patternLink.path);
    ar.WriteUInt64(static_cast<std::uint64_t>(patternLink.id));
    WriteParam(ar, flipVertical);
    WriteParam(ar, flipHorizontal);
    WriteParam(ar, rotation);
    WriteParam(ar, patternScale);
    WriteParam(ar, offsetX);
    WriteParam(ar, offsetY);
}

bool DS_PatternBrush::Save(DS_IOF_Archive& ar)
{
    WriteLevel(ar);
    return WriteBody(ar);
}

bool DS_PatternBrush::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    ReadImageFileLink(ar, patternLink);
    ReadParamDirect(ar, flipVertical);
    ReadParamDirect(ar, flipHorizontal);
    ReadParamDirect(ar, rotation);
    ReadParam(ar, patternScale);
    ReadParam(ar, offsetX);
    ReadParam(ar, offsetY);
    return DS_FX_Constructor::Read(ar, ar.ReadClassHeader());
}

void DS_PatternBrush::AcquireEffect(IDirect3DTexture9* mask)
{
    DS_FX_Constructor::AcquireEffect(mask);
    if (DS_DocResManager* document = GetCurrentDocResManager()) {
        const LinkTextureSet& set =
            patternLink.IsNotDll() ? document->GetLinkTextures(patternLink) : document->GetModuleTextureSet(patternLink);
        frames = set.frames;
        frameTimes = set.frameTimes;
        patternWidth = set.width;
        patternHeight = set.height;
        patternAspect = set.aspect;
    }
    // Without a document, the frames and size keep their previous values; only the frame index
    // starts over.
    currentFrame = 0;
}

void DS_PatternBrush::Advance(float t)
{
    DS_FX_Constructor::Advance(t);
    const float time = EffectTime();
    // If the clock runs backwards, frameStart is reset to the current time, so the elapsed time is
    // never negative.
    if (time - frameStart < 0.0f) frameStart = time;
    if (frameTimes.empty()) return;
    // Frames cycle over the shorter of the two lists.
    const std::size_t count = frames.empty() ? frameTimes.size() : std::min(frames.size(), frameTimes.size());
    // Once the current frame's time is exceeded, the index moves one frame per call, even if
    // several durations have passed.
    if (frameTimes[currentFrame % frameTimes.size()] < time - frameStart) {
        frameStart = time;
        currentFrame = (currentFrame + 1) % count;
    }
}

IDirect3DTexture9* DS_PatternBrush::CurrentFrame() const
{
    // The modulo keeps the index in range if the frame list is shorter than the cycle.
    return frames.empty() ? nullptr : frames[currentFrame % frames.size()].Get();
}

void DS_PatternBrush::Render(DS_ABRender& renderer)
{
    if (!effect) return;
    ID3DXEffect* e = effect.Get();
    // The alpha follows the level only in timing mode 1. "mix_color" is uploaded even when the
    // height check below skips the draw.
    SetFloats(e, "mix_color", {1.0f, 1.0f, 1.0f, timing.mode.value == 1 ? Level() : 1.0f});
    // A zero height ends the call before anything is divided by it.
    if (patternHeight == 0) return;
    if (IDirect3DTexture9* frame = CurrentFrame()) e->SetTexture("Pattern", frame);
    DS_2D_Light& c = Compositor(renderer);
    const float w = float(patternWidth), h = float(patternHeight), s = patternScale.result;
    const float wt = float(c.GetPictureWidth()), ht = float(c.GetPictureHeight());
    // For example, a 1920-wide picture with a 256-wide pattern at scale 0.5 gives 15 tiles.
    tilesX = DivOrZero(wt, w * s);
    tilesY = DivOrZero(ht, h * s);
    SetFloats(e, "scale", {w / h, 1.0f});
    SetFloats(e, "offset", {offsetX.result, offsetY.result});
    const float sx = flipHorizontal.value != 0 ? -tilesX : tilesX;
    const float sy = flipVertical.value != 0 ? -tilesY : tilesY;
    D3DXMATRIX scaling, turn, m;
    D3DXMatrixScaling(&scaling, sx, sy, 1.0f);
    // Converts the rotation from degrees to radians.
    D3DXMatrixRotationZ(&turn, float(rotation.value) * 3.1415927f / 180.0f);
    D3DXMatrixMultiply(&m, &scaling, &turn);
    // Uploads the upper-left 2 x 2 of scale times rotation.
    SetFloats(e, "coord_transf", {m._11, m._12, m._21, m._22});
    DrawWithEffect(renderer);
}

bool DS_PatternBrushC::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_PatternBrushC", 1);
    // Writes its own header, then the full DS_PatternBrush record with its header.
    return DS_PatternBrush::Save(ar);
}

bool DS_PatternBrushC::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    // Reads the next header and passes its version on to the pattern brush level.
    return DS_PatternBrush::Read(ar, ar.ReadClassHeader());
}
