/*
 * Gives runtime objects their per-frame clock and their registration. Advance moves the
 * description's time line and local clock and then calls Update; Restart and ResetIfFlagged reset
 * them. DS_ABObj owns the description clone, registers itself in the GUID map under the clone's
 * guid on construction and erases that entry on destruction.
 */
#include "player/objects/render_obj.h"

#include "framework/archive/archive.h"
#include "player/app/guid_object_map.h"
#include "player/resources/doc_res_manager.h"

void ZQI_RenderObj::DrawLayered(DS_ABRender& renderer, int& layersLeft)
{
    if (LayerCount() != 0) renderer.SwitchLayer(layersLeft, true);
    Draw(renderer);
}

void ZQI_RenderObj::ResetIfFlagged()
{
    if (!description_ || description_->resetFlag.value == 0) return;
    if (ZQI_Timing* t = description_->timing.Current()) t->Reset();
    description_->Restart();
}

void ZQI_RenderObj::Restart()
{
    description_->lastSlideTime = 0.0f;
    description_->localClock = 0.0f;
    if (ZQI_Timing* t = description_->timing.Current()) t->Reset();
    description_->Restart();
}

void ZQI_RenderObj::Advance(float slideTime)
{
    DS_ABObj_Constructor& d = *description_;
    // The step is the slide-time difference since the last call; in level-clock mode it is scaled
    // by the time line's level, so a step of 0.04 at level 0.5 adds 0.02 to the local clock.
    float step = slideTime - d.lastSlideTime;
    d.lastSlideTime = slideTime;
    const ZQI_SmartTiming& timing = d.timing;
    if (ZQI_Timing* t = timing.Current()) {
        t->Advance(slideTime);
        if (!(timing.flags & ZQI_SmartTiming::kFlagUnscaledClock) && timing.mode.value == ZQI_SmartTiming::kModeLevelClock)
            step *= t->GetLevel();
    }
    d.localClock += step;
    Update(d.localClock);
}

DS_ABObj::DS_ABObj(std::unique_ptr<DS_ABObj_Constructor> clone) : ZQI_RenderObj(clone.get()), clone_(std::move(clone))
{
    if (!clone_) return;
    if (clone_->guid == GUID_NULL || !clone_->keepGuid) CoCreateGuid(&clone_->guid);
    if (GuidObjectMap* map = TheGuidObjectMap()) (*map)[clone_->guid] = this;
}

DS_ABObj::~DS_ABObj()
{
    if (!clone_) return;
    if (GuidObjectMap* map = TheGuidObjectMap()) map->erase(clone_->guid);
}

int DS_ABObj::ExportObjectFile(DS_IOF_Archive& ar, zqi_string folder, zqi_string name)
{
    const int result = ar.Open(folder, name + u".zqa_obj");
    // Any answer other than 1 is returned with nothing written.
    if (result != 1) return result;
    ar.WriteWString(u"ZQA_OBJ");
    ar.WriteInt(result);
    clone_->Save(ar);
    if (DS_DocResManager* document = GetCurrentDocResManager()) document->Save(ar);
    return result;
}
