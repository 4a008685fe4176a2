/*
 * Runs the sprite-drawn kinds of text. Each loads the picture the document keeps under the
 * object's GUID, places one sprite at the stored centre and pixel size, and draws it through the
 * effect with that picture as its texture. The scrolling kind moves the sprite's texture ranges
 * once per view time. The link kind maps client clicks into the scene to jump the show to a slide.
 * Saving writes each kind's own level, then the shared static level, then the FX base level, and
 * reading takes them in the same order.
 */
#include "objects/sprite_text.h"

#include <cmath>

#include "framework/archive/archive.h"
#include "platform/win32/win_user.h"
#include "player/compositor/ds_2d_light.h"
#include "player/render/render_context.h"
#include "player/render/render_device.h"
#include "player/resources/doc_canvas.h"
#include "player/resources/doc_res_manager.h"
#include "player/resources/doc_res_tables.h"
#include "player/slides/slide_show.h"
#include "player/slides/thread_slide_show.h"
#include "player/timing/legacy_random_time_line.h"
#include "sprites/particle_geom_array.h"
#include "sprites/sprite_particle.h"

namespace {

// Legacy milliseconds to the time line's hundredths of a second.
std::uint32_t Hundredths(std::uint32_t ms) { return ms / 10u; }

// Old records timed the text themselves: on for L3, off for L4, with fades L1 and L2.
void InstallLegacyTimeLine(ZQI_SmartTiming& timing, const std::uint32_t legacy[4])
{
    // Each value is divided by 10 with truncation, so 2505 ms becomes 250. The off and on values
    // are each passed twice.
    const std::uint32_t off = Hundredths(legacy[3]), on = Hundredths(legacy[2]);
    InstallRandomTimeLine(timing, {off, off, on, on, Hundredths(legacy[0]), Hundredths(legacy[1])});
}

void DrawSprites(DS_ABRender& renderer, ParticleGeomArray& array, ID3DXEffect* effect)
{
    Compositor(renderer).DrawColoredMeshWithEffect(array, &effect);
}

}  // namespace

// Only a new object gets a fresh key. The defaulted copy that Clone uses keeps the source's key,
// so a clone names the same picture.
DS_StaticTextConstructor::DS_StaticTextConstructor() { CoCreateGuid(&pictureKey.id); }

void DS_StaticTextConstructor::LoadEffect()
{
    DS_StatBaseFXCtrl::LoadEffect();
    DS_DocResManager* document = GetCurrentDocResManager();
    // Without a document the picture stays empty, and SetShaderParams then draws nothing.
    picture = document ? document->GetTextureByGuid(pictureKey) : ComPtr<IDirect3DTexture9>();
}

void DS_StaticTextConstructor::PlaceSprite(SpriteParticle& s) const
{
    s.position = centre.value;
    // Halved as floats, so a width of 301 gives a half width of 150.5.
    s.halfWidth = static_cast<float>(width.value) / 2.0f;
    s.halfHeight = static_cast<float>(height.value) / 2.0f;
    s.axisX = {1.0f, 0.0f, 0.0f};
    s.axisY = {0.0f, 1.0f, 0.0f};
    s.colour = SpriteColour(s.alpha);
}

void DS_StaticTextConstructor::UpdateSprite(SpriteParticle& s) { PlaceSprite(s); }

bool DS_StaticTextConstructor::TimeLineOff() const
{
    const ZQI_Timing* line = timing.Current();
    return line && line->GetState() == ZQI_Timing::kOff;
}

bool DS_StaticTextConstructor::SetShaderParams(DS_ABRender& renderer, ParticleGeomArray& array)
{
    // Our sprite effect would show an empty box without the picture.
    if (!picture) return false;
    IDirect3DDevice9* device = GetRenderDevice();
    // Stage 0 multiplies texture by vertex colour for both colour and alpha. The destination
    // blends by inverse source alpha, so the sprite's alpha fades the picture over what lies
    // below.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    effect->SetTechnique("CommonVretexColor");
    effect->SetTexture("Texture1", picture.Get());
    DrawSprites(renderer, array, effect.Get());
    return false;
}

void DS_StaticTextConstructor::AddPictureToSaveTables() const
{
    DS_DocResManager* document = GetCurrentDocResManager();
    if (!document) return;
    const auto found = document->images.find(GuidToString(pictureKey.id));
    // Only an image entry holding exactly one picture is copied; a missing GUID or several
    // pictures leaves the save tables as they are.
    if (found == document->images.end() || found->second.size() != 1) return;
    const SharedByteBuffer& bytes = found->second.front().bytes;
    document->Tables().guidImages[pictureKey].SetData(bytes.Data(), static_cast<std::uint32_t>(bytes.Size()));
}

bool DS_StaticTextConstructor::WriteStaticLevel(DS_IOF_Archive& ar)
{
    // The picture goes into the save tables first, so the GUID written below names a picture the
    // document will write too.
    AddPictureToSaveTables();
    ar.WriteClassHeader(u"DS_StaticTextConstructor", 3);
    // The field order here must match Read, which takes version-3 records in this same order.
    ar.WriteInt(firstValue);
    ar.WriteInt(secondValue);
    ar.WriteWString(text);
    ar.WriteInt(font.size);
    ar.WriteUInt(static_cast<std::uint32_t>(font.weight));
    ar.WriteInt(font.third);
    ar.WriteWString(font.face);
    ar.WriteGuid(pictureKey.id);
    ar.WriteWString(pictureKey.name);
    ar.WriteBool(pictureKey.flag);
    return WriteStatLevel(ar);
}

bool DS_StaticTextConstructor::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    firstValue = ar.ReadInt();
    secondValue = ar.ReadInt();
    text = ar.ReadWString();
    font.size = ar.ReadInt();
    font.weight = static_cast<std::int32_t>(ar.ReadUInt());
    font.third = ar.ReadInt();
    font.face = ar.ReadWString();
    // Records of versions 1 and 2 carry no key, so the GUID made by the constructor stays.
    if (version >= 3) {
        // Text that is no GUID names no picture.
        ar.ReadGuid(pictureKey.id);
        pictureKey.name = ar.ReadWString();
        pictureKey.flag = ar.ReadBool();
    }
    // Only version 1 stores four timing values, placed between the text fields and the FX level.
    std::uint32_t legacy[4] = {0, 0, 0, 0};
    if (version == 1)
        for (std::uint32_t& v : legacy) v = ar.ReadUInt();
    const std::uint32_t statVersion = ar.ReadClassHeader();
    // A failed FX level returns false before any legacy timing is installed.
    if (!DS_StatBaseFXCtrl::Read(ar, statVersion)) return false;
    // Installed only after the FX level has been read, and only when the on value (legacy[2]) is
    // non-zero; a zero leaves the timing that level read.
    if (version == 1 && legacy[2] != 0) InstallLegacyTimeLine(timing, legacy);
    return true;
}

bool DS_StaticTextConstructor::ReadStaticLevel(DS_IOF_Archive& ar) { return Read(ar, ar.ReadClassHeader()); }

bool DS_ScrollingTextConstructor::Save(DS_IOF_Archive& ar)
{
    // Version 2 adds the picture size. Version-1 records leave both sizes at 0, which UpdateSprite
    // treats as the whole picture.
    ar.WriteClassHeader(u"DS_ScrollingTextConstructor", 2);
    ar.WriteUInt(period);
    ar.WriteInt(direction);
    ar.WriteFloat(pictureHeight);
    ar.WriteFloat(pictureWidth);
    return WriteStaticLevel(ar);
}

bool DS_ScrollingTextConstructor::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    period = ar.ReadUInt();
    direction = ar.ReadInt();
    if (version >= 2) {
        pictureHeight = ar.ReadFloat();
        pictureWidth = ar.ReadFloat();
    }
    return ReadStaticLevel(ar);
}

void DS_ScrollingTextConstructor::StepScroll()
{
    // Repeated calls at the same view time leave the offsets alone, so the text moves once per
    // view time however often UpdateSprite runs.
    if (viewTime == scrolledAt) return;
    scrolledAt = viewTime;
    if (TimeLineOff()) {
        // Both offsets go to 0 while the time line is off, including offsetY, which starts at 1/3.
        offsetX = offsetY = 0.0f;
        return;
    }
    // A period of 0 stops the scroll and keeps the division below from running.
    if (period == 0) return;
    // For example, a view step of 0.5 with a period of 10 moves the offset 0.05 a step, so it
    // passes a whole unit every 20 steps.
    const float a = viewStep / static_cast<float>(period);
    switch (direction) {
    case 0: offsetX += a; break;
    case 1: offsetX -= a; break;
    case 2: offsetY += a; break;
    case 3: offsetY -= a; break;
    default: break;
    }
    // Only the fraction matters: keep the offsets small so their precision lasts.
    offsetX = std::fmod(offsetX, 1.0f);
    offsetY = std::fmod(offsetY, 1.0f);
}

float DS_ScrollingTextConstructor::Phase() const
{
    const float offset = direction < 2 ? offsetX : offsetY;
    const float f = offset - std::trunc(offset);
    // For f = 0.5 the phase is 0.5, for f = -0.5 it is -0.5, and at f = 0 it is 1. The starting
    // offsetY of 1/3 gives phase 0 for directions 2 and 3.
    return f > 0.0f ? 3.0f * f - 1.0f : 3.0f * f + 1.0f;
}

void DS_ScrollingTextConstructor::UpdateSprite(SpriteParticle& s)
{
    PlaceSprite(s);
    StepScroll();
    // A picture size of 0 (old records store none) shows the whole picture on that axis.
    const float u = pictureWidth > 0.0f ? static_cast<float>(width.value) / pictureWidth : 1.0f;
    const float v = pictureHeight > 0.0f ? static_cast<float>(height.value) / pictureHeight : 1.0f;
    const float phase = Phase();
    // Directions 0 and 1 shift only u, every other direction only v.
    const float du = direction < 2 ? phase : 0.0f, dv = direction < 2 ? 0.0f : phase;
    s.uRange[0] = du;
    s.uRange[1] = du + u;
    s.vRange[0] = dv;
    s.vRange[1] = dv + v;
}

bool DS_ScrollingTextConstructor::SetShaderParams(DS_ABRender& renderer, ParticleGeomArray& array)
{
    // Without a picture nothing is drawn; otherwise the ScrollText technique draws the sprites
    // with the picture.
    if (!picture) return false;
    effect->SetTechnique("ScrollText");
    effect->SetTexture("Texture1", picture.Get());
    DrawSprites(renderer, array, effect.Get());
    return false;
}

bool DS_TextLinkConstructor::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_TextLinkConstructor", 1);
    ar.WriteUInt(targetSlide);
    return WriteStaticLevel(ar);
}

bool DS_TextLinkConstructor::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    targetSlide = ar.ReadUInt();
    return ReadStaticLevel(ar);
}

bool DS_TextLinkConstructor::HitTest(float x, float y)
{
    DocCanvas& canvas = GetCurrentDocCanvas();
    // Client pixels are scaled by the canvas factors before being mapped through the canvas quad
    // into the scene.
    const D3DXVECTOR3 window(x * canvas.scaleX, y * canvas.scaleY, 0.0f);
    const D3DXVECTOR3 p = MapWindowPointToScene(canvas.quad, canvas.width, canvas.height, window);
    // Halved as integers before conversion, so a width of 301 gives a half width of 150 here.
    const float hx = static_cast<float>(width.value / 2u), hy = static_cast<float>(height.value / 2u);
    const D3DXVECTOR3& c = centre.value;
    // The comparisons are inclusive, so a point on any edge hits.
    return c.x - hx <= p.x && p.x <= c.x + hx && c.y - hy <= p.y && p.y <= c.y + hy;
}

int DS_TextLinkConstructor::Hover(int x, int y)
{
    // Answers 0 and leaves the cursor alone while the time line is off or the point misses.
    if (TimeLineOff() || !HitTest(static_cast<float>(x), static_cast<float>(y))) return 0;
    SetCursor(LoadCursorW(nullptr, IDC_HAND));
    return 1;
}

void DS_TextLinkConstructor::Click(int x, int y)
{
    if (TimeLineOff() || !HitTest(static_cast<float>(x), static_cast<float>(y))) return;
    // Without a thread slide show the click does nothing. The 0-based target goes straight to
    // SelectSlide.
    if (DS_SlideShow_Light* show = GetThreadSlideShow()) show->SelectSlide(targetSlide);
}
