/*
 * Keeps a view rectangle in two forms: fractions of the current document canvas and a pixel
 * rectangle of observable edges. LinkViewRectangle first pushes the fractions out as pixels, then
 * registers one listener per edge, so an edit of a pixel edge writes its fraction back. ViewEdges
 * turns the fractions into canvas pixels for the view quad, for random points and for the view
 * clock, which StepViewClock advances once per call.
 */
#include "player/objects/view_obj_ctrl.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "framework/archive/archive.h"
#include "framework/helpers/math_helpers.h"
#include "player/resources/doc_canvas.h"

namespace {

// A fraction as canvas pixels, truncated as the editor shows them.
int PixelOf(float fraction, std::int32_t size)
{
    // Truncates toward zero: 0.5 of a 1921-pixel canvas gives 960.5, shown as 960.
    return static_cast<int>(static_cast<std::uint32_t>(TruncateFloatToInt(fraction * static_cast<float>(size))));
}

// value / size; an empty canvas has no pixels to measure, so the fraction stays.
void FractionFrom(float& fraction, int value, std::int32_t size)
{
    if (size > 0) fraction = static_cast<float>(value) / static_cast<float>(size);
}

void PushEdge(MediaParamT<int>& edge, int pixel)
{
    // An unchanged edge is not notified, so pushing the same pixels again triggers no listeners.
    if (edge.value == pixel) return;
    edge.value = pixel;
    edge.NotifyChanged(nullptr);
}

}  // namespace

DS_ViewObjCtrl::DS_ViewObjCtrl() { LinkViewRectangle(); }

DS_ViewObjCtrl::DS_ViewObjCtrl(const DS_ViewObjCtrl& other)
    : DS_ABObj_Constructor(other), viewRect(other.viewRect), viewSpeed(other.viewSpeed), flag(other.flag),
      viewLeft(other.viewLeft), viewRight(other.viewRight), viewTop(other.viewTop), viewBottom(other.viewBottom),
      viewStep(other.viewStep), viewTime(other.viewTime), viewLast(other.viewLast)
{
    LinkViewRectangle();
}

void DS_ViewObjCtrl::LinkViewRectangle()
{
    // Pushed before the listeners exist, so the truncated pixels do not feed back into the
    // fractions.
    PushPixelRect();
    callbacks_.SetOwner(this);
    using Listener = DS_FunLightCtrl<int, DS_ViewObjCtrl>;
    const struct {
        MediaParamT<int>* edge;
        Listener::Fn fn;
    } edges[] = {{&viewRect.left, &DS_ViewObjCtrl::OnLeftChanged},
                 {&viewRect.right, &DS_ViewObjCtrl::OnRightChanged},
                 {&viewRect.top, &DS_ViewObjCtrl::OnTopChanged},
                 {&viewRect.bottom, &DS_ViewObjCtrl::OnBottomChanged}};
    // callbacks_ keeps each listener bound to this object and its edge; the edge holds the control
    // that Add returns.
    for (const auto& e : edges) e.edge->AddControl(callbacks_.Add(std::make_unique<Listener>(e.fn, this, e.edge)));
}

void DS_ViewObjCtrl::OnLeftChanged(int value) { FractionFrom(viewLeft, value, GetCurrentDocCanvas().width); }
void DS_ViewObjCtrl::OnRightChanged(int value) { FractionFrom(viewRight, value, GetCurrentDocCanvas().width); }
void DS_ViewObjCtrl::OnTopChanged(int value) { FractionFrom(viewTop, value, GetCurrentDocCanvas().height); }
void DS_ViewObjCtrl::OnBottomChanged(int value) { FractionFrom(viewBottom, value, GetCurrentDocCanvas().height); }

void DS_ViewObjCtrl::PushPixelRect()
{
    const DocCanvas& canvas = GetCurrentDocCanvas();
    PushEdge(viewRect.left, PixelOf(viewLeft, canvas.width));
    PushEdge(viewRect.right, PixelOf(viewRight, canvas.width));
    PushEdge(viewRect.top, PixelOf(viewTop, canvas.height));
    PushEdge(viewRect.bottom, PixelOf(viewBottom, canvas.height));
}

DS_ViewObjCtrl::PixelEdges DS_ViewObjCtrl::ViewEdges() const
{
    const DocCanvas& canvas = GetCurrentDocCanvas();
    const float w = static_cast<float>(canvas.width), h = static_cast<float>(canvas.height);
    return {viewLeft * w, viewRight * w, viewTop * h, viewBottom * h};
}

void DS_ViewObjCtrl::GetViewQuad(QuadGeometry& quad)
{
    const PixelEdges e = ViewEdges();
    const float x[4] = {e.left, e.left, e.right, e.right};
    // Same corner order as the background quad: (left,bottom), (left,top), (right,bottom),
    // (right,top).
    const float y[4] = {e.bottom, e.top, e.bottom, e.top};
    for (int i = 0; i < 4; ++i) {
        quad.corners[i].x = x[i];
        quad.corners[i].y = y[i];
    }
}

D3DXVECTOR3 DS_ViewObjCtrl::RandomPointInView() const
{
    const PixelEdges e = ViewEdges();
    const float x = e.left + RandomUnit() * (e.right - e.left);
    const float y = e.top + RandomUnit() * (e.bottom - e.top);
    return {x, y, 0.0f};
}

void DS_ViewObjCtrl::ResetViewClock()
{
    viewStep = 0.0f;
    viewTime = 0.0f;
    viewLast = 0.0f;
}

void DS_ViewObjCtrl::StepViewClock(float t)
{
    // The absolute difference makes a backward jump in t advance the clock by its size too.
    const float d = std::fabs(t - viewLast);
    viewLast = t;
    // The gap is capped at 0.2, so a long pause cannot jump the clock; speed 50 and a gap of 0.04
    // give a step of 50 × 0.02 × 0.04 = 0.04.
    viewStep = static_cast<float>(viewSpeed.value) * 0.02f * std::min(d, 0.2f);
    viewTime += viewStep;
    // stepEdges caches the canvas-pixel edges of this step.
    stepEdges = ViewEdges();
}

bool DS_ViewObjCtrl::Write(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_ViewObjCtrl", 2);
    WriteMediaRectangle(ar, viewRect);
    // The four fractions follow the pixel rectangle in left, right, top, bottom order; Read takes
    // them back in the same order.
    for (float v : {viewLeft, viewRight, viewTop, viewBottom}) ar.WriteFloat(v);
    ar.WriteBool(flag);
    ar.WriteUInt(viewSpeed.value);
    return WriteBody(ar);
}

bool DS_ViewObjCtrl::Read(DS_IOF_Archive& ar)
{
    const std::uint32_t version = ar.ReadClassHeader();
    ReadMediaRectangle(ar, viewRect);
    for (float* v : {&viewLeft, &viewRight, &viewTop, &viewBottom}) *v = ar.ReadFloat();
    flag = ar.ReadBool();
    // Version 1 records carry no speed, so viewSpeed keeps its current value.
    if (version > 1) viewSpeed.Assign(ar.ReadUInt());
    // The description levels follow, each with its own class header.
    return DS_ABObj_Constructor::Read(ar, ar.ReadClassHeader());
}
