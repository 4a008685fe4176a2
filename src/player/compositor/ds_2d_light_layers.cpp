// The layered composition of a slide's objects and the viewport stacks.
#include <cassert>

#include "player/compositor/ds_2d_light.h"
#include "player/objects/render_obj.h"
#include "player/render/render_context.h"
#include "player/render/render_device.h"

namespace {

// The rectangle (0, 0)-(w, h) in strip order.
QuadGeometry TargetRect(float w, float h)
{
    QuadGeometry q;
    q.corners[0].y = h;
    q.corners[2].x = w;
    q.corners[2].y = h;
    q.corners[3].x = w;
    return q;
}

// How far an object at depthPercent moves per unit of camera offset: nearer objects (below
// 100) move more, farther ones less. Depth 0 would move infinitely far: it stays put.
float ParallaxFactor(std::uint32_t depthPercent)
{
    if (depthPercent == 0) return 0.0f;
    return 100.0f / float(depthPercent) - 1.0f;
}

// A switched-off entry announces no switch and gets none. One that reads the object below
// is passed over when pairing entries, so the object under it is not set apart for an
// input nobody reads; a switched-off plain entry still stands between its neighbours.
bool PassedOver(DS_ABObj& o) { return !o.enabled && o.UsesObjectBelow(); }

}  // namespace

void DS_2D_Light::Composite(const std::vector<DS_SafePtr<DS_ABObj>>& objects, int& layersLeft)
{
    InputThePicture();
    meshTriangles_.Restart();

    std::vector<DS_ABObj*> flat;
    flat.reserve(objects.size());
    for (const DS_SafePtr<DS_ABObj>& handle : objects)
        if (DS_ABObj* o = handle.Get(); o && !o->FlattenInto(flat)) flat.push_back(o);

    IDirect3DDevice9* d = GetRenderDevice();
    RenderContext* context = GetThreadRenderContext();
    layerFlags = 0;
    bool open = false;
    // The last entry is drawn first; the first ends on top.
    for (std::size_t i = flat.size(); i-- > 0;) {
        DS_ABObj& cur = *flat[i];
        DS_ABObj* next = nullptr;
        for (std::size_t j = i; j-- > 0;)
            if (flat[j] && !PassedOver(*flat[j])) {
                next = flat[j];
                break;
            }
        const bool nextUses = next && next->enabled && next->UsesObjectBelow();
        const bool curUses = cur.UsesObjectBelow();
        const int curCount = cur.LayerCount();

        if (curCount == 0 && nextUses && !curUses) {
            // cur goes alone into a cleared layer; the picture so far waits in the spare.
            chain.Swap(true);
            layerFlags |= kLayerFlagSeparate;
            open = true;
        } else if (open && !nextUses && curUses) {
            SetBackgroundInput(chain.Swap(false));
            layerFlags &= ~kLayerFlagSeparate;
            open = false;
        }

        if (cur.enabled) {
            if (curUses) {
                SwitchLayer(layersLeft, nextUses);
                if (layerFlags & kLayerFlagPremultipliedBelow) layerFlags |= kLayerFlagPremultiplied;
            }
            if (context) {
                const DS_ABObj_Constructor* description = cur.Description();
                const float f = ParallaxFactor(description ? description->depth.value : 100u);
                const D3DXVECTOR3& offset = context->cameraOffset;
                D3DXMatrixTranslation(&context->parallaxMatrix, f * offset.x, f * offset.y, f * offset.z);
            }
            cur.DrawLayered(*this, layersLeft);
            const bool premultipliedBelow = nextUses && (curUses || cur.OutputsPremultiplied());
            layerFlags &= ~(kLayerFlagPremultipliedBelow | kLayerFlagFresh | kLayerFlagPremultiplied);
            if (premultipliedBelow) layerFlags |= kLayerFlagPremultipliedBelow;
        }
        if (!nextUses) InputThePicture();
        if (d) {
            d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        }
    }
    layerFlags = 0;
    assert(layersLeft == (NeedsClear() ? 1 : 0) && "every layer switch an object announces happens");
    FinishOwedLayers(layersLeft);
    layersOwed_ = layersLeft;
}

void DS_2D_Light::InputThePicture()
{
    IDirect3DTexture9* picture = nullptr;
    GetPictureTexture(picture);
    SetBackgroundInput(picture);
    if (picture) picture->Release();
}

void DS_2D_Light::FinishOwedLayers(int& layersLeft)
{
    const int kept = NeedsClear() ? 1 : 0;
    if (layersLeft <= kept) return;
    layersLeft = kept;
    // The light that keeps a layer ends the composition itself.
    if (kept > 0) return;
    IDirect3DTexture9* composed = EndDraw(true);
    SetBackgroundInput(composed);
    DrawCanvasPicture(composed);
}

void DS_2D_Light::SwitchLayer(int& layersLeft, bool fresh)
{
    --layersLeft;
    if (layersLeft > 0) {
        chain.SelectTarget((chain.Index() + 1) & 1, fresh);
        SetBackgroundInput(chain.Slot((chain.Index() + 1) & 1));
    } else {
        // The last switch: the composition ends in the back buffer.
        IDirect3DTexture9* old = backgroundInput;
        backgroundInput = nullptr;
        SetBackgroundInput(EndDraw(true));
        if (!fresh) DrawCanvasPicture(old);
        if (old) old->Release();
    }
    if (fresh)
        layerFlags |= kLayerFlagFresh;
    else
        layerFlags &= ~kLayerFlagSeparate;
}

void DS_2D_Light::BeginDraw()
{
    fitMode = CurrentFitMode();
    chain.BeginDraw();
    viewportStack.push_back(viewport);
    viewport = TargetRect(float(chain.Width()), float(chain.Height()));
    camera.UpdateViewport(viewport, backgroundQuad.pictureRef, 3, false);
}

IDirect3DTexture9*& DS_2D_Light::EndDraw(bool clear)
{
    endDrawResult_ = chain.EndDraw(clear);
    if (!viewportStack.empty()) {
        viewport = viewportStack.back();
        viewportStack.pop_back();
    }
    camera.UpdateViewport(viewport, backgroundQuad.pictureRef, fitMode, false);
    layersOwed_ = 0;
    return endDrawResult_;
}

IDirect3DTexture9*& DS_2D_Light::NextTarget(bool clear)
{
    chain.SelectTarget((chain.Index() + 1) & 1, clear);
    nextTargetResult_ = chain.Slot((chain.Index() + 1) & 1);
    return nextTargetResult_;
}

void DS_2D_Light::PushViewport(UINT width, UINT height, int mode)
{
    modeStack.push_back(CurrentFitMode());
    viewportStack.push_back(viewport);
    ownTargetStack.push_back(ownTarget);
    ownTarget = true;
    viewport = TargetRect(float(width), float(height));
    camera.UpdateViewport(viewport, backgroundQuad.pictureRef, mode, true);
}

void DS_2D_Light::PopViewport()
{
    if (viewportStack.empty() || modeStack.empty() || ownTargetStack.empty()) return;
    viewport = viewportStack.back();
    const int mode = modeStack.back();
    ownTarget = ownTargetStack.back();
    viewportStack.pop_back();
    modeStack.pop_back();
    ownTargetStack.pop_back();
    camera.UpdateViewport(viewport, backgroundQuad.pictureRef, mode, ownTarget);
}
