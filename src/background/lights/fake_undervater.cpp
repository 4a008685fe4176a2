/*
 * Saves, loads and drives the underwater light's wobble. InitDeviceObjects acquires the wobble's
 * effect and UpdateCamera advances its clock. DrawBorders ends the composition, hands it to the
 * light as background input, renders it through the wobble, then draws the border quads.
 */
#include "background/lights/fake_undervater.h"

#include "background/lights/light_covered_rect.h"
#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "player/render/render_context.h"

bool FakeUndervater::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"FakeUndervater", kVersion);
    wobble.Save(ar);
    return WriteBody(ar);
}

bool FakeUndervater::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    if (version == 1) {
        ReadParam(ar, wobble.speed);
        // The right shift halves the speed: a stored 40 plays as 20.
        wobble.speed.Set(wobble.speed.value >> 1, nullptr);
    } else {
        (void)ar.ReadClassHeader();
        // Amplitude, frequency and the effect's base data are read into a fresh effect; Assign
        // copies it into wobble, then TakeOwnSliders runs.
        DS_UnderwaterFX fresh;
        ReadParam(ar, fresh.amplitude);
        ReadParam(ar, fresh.frequency);
        fresh.DS_FX_Constructor::Read(ar, ar.ReadClassHeader());
        wobble.Assign(fresh);
        wobble.TakeOwnSliders(fresh);
    }
    return DS_2D_Light::Read(ar, ar.ReadClassHeader());
}

void FakeUndervater::InitDeviceObjects()
{
    DS_2D_Light::InitDeviceObjects();
    wobble.AcquireEffect(nullptr);
}

void FakeUndervater::UpdateCamera(float time)
{
    DS_2D_Light::UpdateCamera(time);
    wobble.Advance(time);
}

void FakeUndervater::DrawBorders(int arg)
{
    (void)arg;
    SetBackgroundInput(EndDraw(false));
    wobble.Render(*this);
    if (const RenderContext* context = GetThreadRenderContext()) context->DrawBorderQuads();
}

bool FakeUndervater::AddCoveredRect(CoveredRectList& rects) { return AddWholeCanvasRect(rects); }
