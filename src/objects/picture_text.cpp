/*
 * Draws text pictures through a module effect: static text with an optional shadow over an
 * optional picture, a link text that selects a slide when clicked, and scrolling text moved by a
 * shift. The static text's save and read levels are shared: the link and scrolling classes write
 * their own header and one value, then the whole text level, through SaveOwnValue and
 * ReadOwnValue. Drawing flows Draw, DrawText, DrawPicture, each pass sending the picture and a
 * Shift pair to the effect and drawing batch 0 with a named technique. Attach must run before
 * drawing, since it fixes the effect link.
 */
#include "objects/picture_text.h"

#include "framework/archive/archive.h"
#include "framework/context/target_point.h"
#include "framework/paramblocks/text_params.h"
#include "framework/params/param_io.h"
#include "particles/classic/current_frame.h"
#include "platform/win32/win_user.h"
#include "player/compositor/ds_2d_light.h"
#include "player/resources/effect_report.h"
#include "player/slides/slide_show.h"
#include "player/slides/thread_slide_show.h"
#include "player/timing/time_line.h"

namespace {

// The drawn frame of picture i of the block, or null when the list has no such picture.
IDirect3DTexture9* PictureFrame(const ClassicParticleParams& params, std::size_t i)
{
    // Index 0 is the text itself and index 1 the picture under it.
    return i < params.sets.size() ? CurrentClassicFrame(&params.sets[i]) : nullptr;
}

void DrawPicture(ZQI_ParticleSystemMech& mech, DS_2D_Light& compositor, ID3DXEffect* effect,
                 IDirect3DTexture9* picture, const float shift[2], const char* technique)
{
    effect->SetTexture("Texture", picture);
    effect->SetFloatArray("Shift", shift, 2);
    mech.DrawBatch(compositor, effect, technique, 0);
}

}  // namespace

std::unique_ptr<ZQI_ParticleSystemCtrl> DS_StaticText::Clone() const { return CloneSystem(*this); }

bool DS_StaticText::SaveTextLevel(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_StaticText", kVersion);
    WriteParam(ar, block.text);
    WriteParam(ar, block.font);
    // The editor values are written raw and read back in the same fixed count.
    for (const std::uint32_t v : block.editorValues) ar.WriteDword(v);
    WriteParam(ar, block.shadowOn);
    WriteColourTranslucency(ar, block.shadowColour);
    WriteParam(ar, block.shadowDistance);
    WriteParam(ar, block.shadowDirection);
    for (const ColorTranslucency& c : block.carriedColours) WriteColourTranslucency(ar, c);
    WriteParam(ar, block.carriedValue1);
    WriteParam(ar, block.carriedValue2);
    return ZQI_StaticObject::Save(ar);
}

bool DS_StaticText::Save(DS_IOF_Archive& ar) { return SaveTextLevel(ar); }

bool DS_StaticText::ReadTextLevel(DS_IOF_Archive& ar)
{
    ReadParamDirect(ar, block.text);
    ReadParamDirect(ar, block.font);
    for (std::uint32_t& v : block.editorValues) v = ar.ReadDword();
    ReadParamDirect(ar, block.shadowOn);
    ReadColourTranslucency(ar, block.shadowColour);
    ReadParamDirect(ar, block.shadowDistance);
    ReadParamDirect(ar, block.shadowDirection);
    // The direction vector ShadowShift reads is refreshed from the value just read.
    block.shadowDirection.UpdateVectors();
    for (ColorTranslucency& c : block.carriedColours) ReadColourTranslucency(ar, c);
    ReadParamDirect(ar, block.carriedValue1);
    ReadParamDirect(ar, block.carriedValue2);
    // This header was written by the base Save and belongs to the static object level.
    const std::uint32_t version = ar.ReadClassHeader();
    return ZQI_StaticObject::Read(ar, version);
}

bool DS_StaticText::Read(DS_IOF_Archive& ar, std::uint32_t) { return ReadTextLevel(ar); }

template <class T>
bool DS_StaticText::SaveOwnValue(DS_IOF_Archive& ar, const char16_t* name, const MediaParamT<T>& value)
{
    // Every own-value level is written as version 1.
    ar.WriteClassHeader(name, 1);
    WriteParam(ar, value);
    return SaveTextLevel(ar);
}

template <class T>
bool DS_StaticText::ReadOwnValue(DS_IOF_Archive& ar, MediaParamT<T>& value)
{
    ReadParamDirect(ar, value);
    // The text level's header is consumed here; its version is not used.
    ar.ReadClassHeader();
    return ReadTextLevel(ar);
}

void DS_StaticText::Attach(ZQI_ParticleSystemMech* runtime)
{
    // The link is set before the base attach, which is where the effect is loaded.
    params.effectLink = DS_HLSLEffectFile(u"vantorix.dll", kEffectId);
    ZQI_SingleParticle::Attach(runtime);
}

bool DS_StaticText::TimeLineOff() const
{
    const ZQI_Timing* line = timing.Current();
    // Without a current time line the link counts as on.
    return line && line->GetState() == ZQI_Timing::kOff;
}

ID3DXEffect* DS_StaticText::TextEffect()
{
    // The missing effect is reported but null is still returned, and callers then draw nothing.
    if (!params.effect) ReportEffectUnavailable(params.effectLink.Key());
    return params.effect.Get();
}

void DS_StaticText::ShadowShift(float shiftX, float shiftY, float out[2]) const
{
    const TextureFrameSet* text = params.FirstSet();
    const float d = float(block.shadowDistance.value);
    const D3DXVECTOR4& direction = block.shadowDirection.direction;
    const UINT w = text ? text->textureWidth : 0, h = text ? text->textureHeight : 0;
    // Pixels become texture units: distance 10 along direction (1,0) on a 200-wide texture shifts
    // u by 0.05. A zero-size texture adds no shadow offset; y is negated.
    out[0] = (w ? direction.x * d / float(w) : 0.0f) + shiftX;
    out[1] = (h ? -direction.y * d / float(h) : 0.0f) + shiftY;
}

void DS_StaticText::DrawText(DS_2D_Light& compositor, float shiftX, float shiftY)
{
    ID3DXEffect* effect = TextEffect();
    IDirect3DTexture9* text = PictureFrame(params, 0);
    if (!mech || !effect || !text) return;
    if (block.shadowOn.value != 0) {
        const COLORREF c = block.shadowColour.colour.value;
        const float colour[4] = {float(c & 0xFFu) / 255.0f, float((c >> 8) & 0xFFu) / 255.0f,
                                 float((c >> 16) & 0xFFu) / 255.0f,
                                 float(block.shadowColour.translucency.result) / 255.0f};
        effect->SetFloatArray("Color", colour, 4);
        float shadowShift[2];
        ShadowShift(shiftX, shiftY, shadowShift);
        // The shadow is drawn first so the text lands on top of it.
        DrawPicture(*mech, compositor, effect, text, shadowShift, "Shadow");
    }
    const float shift[2] = {shiftX, shiftY};
    DrawPicture(*mech, compositor, effect, text, shift, "Main");
}

void DS_StaticText::Draw(DS_2D_Light& compositor, int*)
{
    ID3DXEffect* effect = TextEffect();
    // Without the text there is nothing to draw, not even the picture under it.
    if (!mech || !effect || !PictureFrame(params, 0)) return;
    // A list of one picture has nothing to put under the text.
    if (IDirect3DTexture9* under = PictureFrame(params, 1)) {
        const float none[2] = {0.0f, 0.0f};
        DrawPicture(*mech, compositor, effect, under, none, "Main");
    }
    DrawText(compositor, 0.0f, 0.0f);
}

std::unique_ptr<ZQI_ParticleSystemCtrl> DS_TextLink::Clone() const { return CloneSystem(*this); }

bool DS_TextLink::Save(DS_IOF_Archive& ar) { return SaveOwnValue(ar, u"DS_TextLink", targetSlide); }

bool DS_TextLink::Read(DS_IOF_Archive& ar, std::uint32_t) { return ReadOwnValue(ar, targetSlide); }

bool DS_TextLink::HitTest(int x, int y) const
{
    const D3DXVECTOR4 p = MapTargetPointToFrame(float(x), float(y));
    const D3DXVECTOR3& low = quad.corners[0].value;
    const D3DXVECTOR3& high = quad.corners[3].value;
    // Inclusive box in frame coordinates, with corner 0 taken as the low corner and 3 as the high
    // one.
    return low.x <= p.x && p.x <= high.x && low.y <= p.y && p.y <= high.y;
}

int DS_TextLink::Hover(int x, int y)
{
    // Returns 1 only while the pointer is over a live link, after switching to the hand cursor.
    if (TimeLineOff() || !HitTest(x, y)) return 0;
    SetCursor(LoadCursorW(nullptr, IDC_HAND));
    return 1;
}

void DS_TextLink::Click(int x, int y)
{
    if (TimeLineOff() || !HitTest(x, y)) return;
    // With no slide show on this thread a click does nothing.
    if (DS_SlideShow_Light* show = GetThreadSlideShow()) show->SelectSlide(targetSlide.value);
}

std::unique_ptr<ZQI_ParticleSystemCtrl> DS_ScrollingTex::Clone() const { return CloneSystem(*this); }

bool DS_ScrollingTex::Save(DS_IOF_Archive& ar) { return SaveOwnValue(ar, u"DS_ScrollingTex", direction); }

bool DS_ScrollingTex::Read(DS_IOF_Archive& ar, std::uint32_t) { return ReadOwnValue(ar, direction); }

void DS_ScrollingTex::LayOutQuad()
{
    const TextureFrameSet* text = params.FirstSet();
    const float uP = text ? text->uScale : 1.0f, vP = text ? text->vScale : 1.0f;
    const UINT iw = text ? text->imageWidth : 0, ih = text ? text->imageHeight : 0;
    const D3DXVECTOR3& low = quad.corners[0].value;
    const D3DXVECTOR3& high = quad.corners[3].value;
    // A picture without a size has no texels to measure the box in: the box shows none of it.
    if (Vertical())
        extent = ih ? vP * (high.y - low.y) / float(ih) : 0.0f;
    else
        extent = iw ? uP * (high.x - low.x) / float(iw) : 0.0f;
    // Along the scroll axis the coordinates run to the extent; across it, to the picture's share.
    const float uMax = Vertical() ? uP : extent, vMax = Vertical() ? extent : vP;
    WithQuad([&](DX_V::PCT* v) {
        WriteQuadPositions(v);
        FillQuadUVs(v, uMax, vMax, false, false);
    });
}

float DS_ScrollingTex::PictureShare() const
{
    const TextureFrameSet* text = params.FirstSet();
    if (!text) return 1.0f;
    return Vertical() ? text->vScale : text->uScale;
}

void DS_ScrollingTex::ResetOffset()
{
    // Directions 0 and 2 start at plus the extent, 1 and 3 at minus the picture's share; any other
    // value keeps the offset as it is.
    switch (direction.value) {
    case 0:
    case 2: offset = extent; break;
    case 1:
    case 3: offset = -PictureShare(); break;
    default: break;
    }
}

void DS_ScrollingTex::Restart()
{
    ZQI_ParticleSystemCtrl::Restart();
    ResetOffset();
}

void DS_ScrollingTex::Update(float localTime)
{
    speed.Advance(localTime);
    const float step = speed.step;
    FadeQuad();
    const ZQI_Timing* line = timing.Current();
    const float cycle = line ? line->GetCycleLength() : 0.0f;
    if (cycle > 0.0f && line->GetState() != ZQI_Timing::kOff) {
        // One cycle covers the share plus the extent: share 0.5, extent 1.0 and a 3-unit cycle
        // give -0.5 per unit of step, and directions 1 and 3 turn it positive.
        scrollSpeed = -(PictureShare() + extent) / cycle;
        if (direction.value == 1 || direction.value == 3) scrollSpeed = -scrollSpeed;
        offset += step * scrollSpeed;
    } else {
        // With no cycle, or with the time line off, every update restarts and holds the start
        // offset.
        ZQI_ParticleSystemCtrl::Restart();
        ResetOffset();
    }
}

void DS_ScrollingTex::Draw(DS_2D_Light& compositor, int*)
{
    // The offset shifts only the text, along the axis the direction picks.
    if (Vertical())
        DrawText(compositor, 0.0f, offset);
    else
        DrawText(compositor, offset, 0.0f);
}
