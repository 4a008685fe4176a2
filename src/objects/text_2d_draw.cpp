// The 2D text's resources, layout, draw and clock.
#include "background/effects/colour_floats.h"
#include "background/effects/fx_constructor.h"
#include "objects/text_2d.h"
#include "platform/d3dx9/textures/d3dx9_textures.h"
#include "player/compositor/ds_2d_light.h"
#include "player/render/render_context.h"
#include "player/render/render_device.h"
#include "player/resources/doc_res_manager.h"

namespace {

// The box's corners with the window (u0, v0) .. (u0 + du, v0 + dv) of a picture.
void FillBox(RenderMesh& mesh, const MediaQuad& box, float u0, float v0, float du, float dv)
{
    // Corner 0 gets the window's start and corner 3 its far end, while corner 1 takes only the far
    // v and corner 2 only the far u; with u0 = 0.25 and du = 0.5, corners 2 and 3 sample u = 0.75.
    const float u[4] = {u0, u0, u0 + du, u0 + du};
    const float v[4] = {v0, v0 + dv, v0, v0 + dv};
    GridCorner c[4];
    for (int i = 0; i < 4; ++i) {
        const D3DXVECTOR3& p = box.corners[i].value;
        c[i] = {p.x, p.y, p.z, u[i], v[i]};
    }
    mesh.FillGridVertices(c[0], c[1], c[2], c[3]);
}

void SetWorldViewProj(ID3DXEffect* e, const RenderMesh& mesh)
{
    D3DXMATRIX wvp;
    D3DXMatrixIdentity(&wvp);
    // With no render context on the thread the identity matrix is uploaded.
    if (const RenderContext* context = GetThreadRenderContext()) context->GetWorldViewProj(&wvp, mesh.world);
    e->SetMatrix("wvpMatrix", &wvp);
}

// The colour with its translucency's alpha byte, as four floats.
void SetColour(ID3DXEffect* e, const ColorTranslucency& colour)
{
    const D3DXVECTOR3 c = ColourFloats(colour.colour.value);
    // A translucency result of 128 gives an alpha of 128 / 255, about 0.5.
    SetFloats(e, "Color", {c.x, c.y, c.z, static_cast<float>(colour.translucency.result) / 255.0f});
}

}  // namespace

void ZQI_2DTex::LoadResources()
{
    Text2DResources& r = resources;
    DS_DocResManager* document = GetCurrentDocResManager();
    // Without a document the effect is null, and Draw then draws nothing.
    r.effect = document ? document->GetEffect(effectLink) : ComPtr<ID3DXEffect>();
    r.mainMesh.SetGrid(1, 1);
    r.backgroundMesh.SetGrid(1, 1);
    // The time line is shared before Layout so the fades built there follow the same clock that
    // Draw reads.
    timing.ShareRandomTimeLine(randomTimeLine);
    // The fill set is emptied first, so a fill picture from an earlier load does not survive when
    // the link count is not exactly one.
    r.fillSet = TextureFrameSet();
    if (document && fillPicture.value.links.size() == 1)
        r.fillSet = document->GetTextureFrameSet(fillPicture.value.links.front(), D3DX_FILTER_TRIANGLE);
    Layout();
}

TextPictureSize ZQI_2DTex::TextPicture() const
{
    // No current frame gives the default size of 0 x 0, which Layout treats as no main mesh.
    if (!TextFrame(kTextImage)) return {};
    const TextureFrameSet& set = resources.textSets[kTextImage];
    return {static_cast<float>(set.textureWidth), static_cast<float>(set.textureHeight), set.uScale, set.vScale};
}

IDirect3DTexture9* ZQI_2DTex::TextFrame(std::size_t image) const
{
    // An image index past the loaded sets, or a current frame past the frame list, gives null
    // rather than an out-of-range read.
    if (image >= resources.textSets.size()) return nullptr;
    const TextureFrameSet& set = resources.textSets[image];
    return set.currentFrame < set.frames.size() ? set.frames[set.currentFrame].Get() : nullptr;
}

void ZQI_2DTex::Layout()
{
    Text2DResources& r = resources;
    DS_DocResManager* document = GetCurrentDocResManager();
    // Cleared before the document check, so a load without a document leaves neither mesh marked
    // ready.
    r.textSets.clear();
    r.mainReady = r.backgroundReady = false;
    if (!document) return;
    for (const DS_ImageFileLink& link : textImages.value.links)
        r.textSets.push_back(document->GetTextureFrameSet(link, D3DX_FILTER_NONE));
    if (r.textSets.empty()) return;
    const TextPictureSize picture = TextPicture();
    const D3DXVECTOR3& first = box.corners[0].value;
    const D3DXVECTOR3& last = box.corners[3].value;
    // Width and height come from the corners 3 minus 0, with layout2 passed as the horizontal and
    // layout1 as the vertical alignment.
    ComputeTextLayout(r.layout, last.x - first.x, last.y - first.y, picture, text.layout2.value, text.layout1.value);
    // Without a sized text picture there is nothing to divide by: only the background shows.
    r.mainReady = picture.textureWidth > 0.0f && picture.textureHeight > 0.0f;
    const TextLayout& l = r.layout;
    // The main mesh samples only the window that ComputeTextLayout chose.
    if (r.mainReady) FillBox(r.mainMesh, box, l.offU, l.offV, l.scaleU, l.scaleV);
    if (TextFrame(kBackgroundImage)) {
        const TextureFrameSet& background = r.textSets[kBackgroundImage];
        // The background samples the whole share of its texture that the image covers, from 0 to
        // uScale and vScale.
        FillBox(r.backgroundMesh, box, 0.0f, 0.0f, background.uScale, background.vScale);
        r.backgroundReady = true;
    }
    // The slide starts depend on the layout, so the table is rebuilt on every Layout.
    r.fades = MakeFadeTable(l, picture, fadeInKind.value, fadeOutKind.value);
}

void ZQI_2DTex::Draw(DS_2D_Light& renderer)
{
    Text2DResources& r = resources;
    ID3DXEffect* e = r.effect.Get();
    if (!e) return;
    // The background is drawn before the time line is checked, so it stays visible while the text
    // is off.
    if (r.backgroundReady) {
        SetWorldViewProj(e, r.backgroundMesh);
        e->SetTexture("TaxtImg", TextFrame(kBackgroundImage));
        e->SetTechnique("Background");
        renderer.DrawIndexedMeshWithEffect(r.backgroundMesh, &e);
    }
    const ZQI_Timing* line = timing.Current();
    // Without a time line the text counts as on at level 1, which gives the neutral fade.
    const int state = line ? line->GetState() : ZQI_Timing::kOn;
    if (state == ZQI_Timing::kOff || !r.mainReady) return;
    const FadeValues fade = FadeAt(r.fades, state, line ? line->GetLevel() : 1.0f);
    e->SetFloat("Fade_Alpha", fade.alpha);
    IDirect3DDevice9* device = GetRenderDevice();
    DWORD clipping = 0;
    if (device) {
        // The clip-plane state is saved here and restored after the last text draw, and only when
        // a device exists.
        device->GetRenderState(D3DRS_CLIPPLANEENABLE, &clipping);
        device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    }
    SetWorldViewProj(e, r.mainMesh);
    e->SetTexture("TaxtImg", TextFrame(kTextImage));
    e->SetTexture("TextEffect", TextFrame(kEffectImage));
    const D3DXVECTOR3& first = box.corners[0].value;
    const D3DXVECTOR3& last = box.corners[3].value;
    // The first two floats are the wipe position, the last two the box centre in scene units.
    SetFloats(e, "fade_pos", {fade.wipe.x, fade.wipe.y, (first.x + last.x) * 0.5f, (first.y + last.y) * 0.5f});
    const TextPictureSize picture = TextPicture();
    const TextDecorParams& shadow = decorations[2];
    if (shadow.enabled.value != 0) {
        SetColour(e, shadow.colour);
        const float distance = static_cast<float>(shadow.amount.value);
        const D3DXVECTOR4& dir = shadowDirection.direction;
        // The distance in texels becomes texture units by dividing by the texture size: direction
        // x 1, distance 4 and width 256 give 0.015625, plus the fade shift. The y part is negated.
        // mainReady guarantees a non-zero size.
        SetFloats(e, "Shift",
                  {dir.x * distance / picture.textureWidth + fade.shift.x,
                   -dir.y * distance / picture.textureHeight + fade.shift.y, 0.0f, 0.0f});
        e->SetTechnique("Shadow");
        // The shadow is drawn first so the text lands on top of it.
        renderer.DrawIndexedMeshWithEffect(r.mainMesh, &e);
    }
    SetColour(e, text.style.colour);
    // z and w carry the shift in scene units: a box 200 wide, a shift of 0.1 and u = 0.5 give 40.
    // A share of 0 uploads 0.
    SetFloats(e, "Shift",
              {fade.shift.x, fade.shift.y, DivOrZero((last.x - first.x) * fade.shift.x, picture.u),
               DivOrZero((last.y - first.y) * fade.shift.y, picture.v)});
    if (fillMode.value == 0) {
        e->SetTechnique("MainColorFill");
    } else {
        // A fill scale of 0 or a fill picture of no size uploads 0 rather than a division by 0,
        // and no picture of another object stays bound as the fill.
        const TextureFrameSet& fill = r.fillSet;
        // A fill scale of 1 and an image 64 wide give 1/64, so the picture repeats every 64 units.
        SetFloats(e, "fill_tex_scale",
                  {DivOrZero(1.0f, fillScale.result * static_cast<float>(fill.imageWidth)),
                   DivOrZero(1.0f, fillScale.result * static_cast<float>(fill.imageHeight))});
        e->SetTexture("Filling", nullptr);
        if (fill.currentFrame < fill.frames.size()) e->SetTexture("Filling", fill.frames[fill.currentFrame].Get());
        e->SetTechnique("MainTexFill");
    }
    renderer.DrawIndexedMeshWithEffect(r.mainMesh, &e);
    if (device) device->SetRenderState(D3DRS_CLIPPLANEENABLE, clipping);
}

void ZQI_2DTex::Update(float time)
{
    // The fill picture advances by the speed clock's running total, and only when it has frames.
    speed.Advance(time);
    TextureFrameSet& fill = resources.fillSet;
    if (!fill.frames.empty()) fill.StepForward(speed.total);
}
