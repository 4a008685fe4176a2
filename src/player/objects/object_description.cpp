/*
 * Reads and writes a description's archive levels, follows link chains and builds runtime objects.
 * WriteBody writes the DS_ABObj_Constructor level and then the ZQI_RenderObjData level through
 * WriteLevel; Read mirrors that order and takes the lower level's class header itself.
 * GetOrCreateRenderObject lets descriptions of the same guid share one runtime object within a
 * build.
 */
#include "player/objects/object_description.h"

#include <set>

#include "framework/archive/archive.h"
#include "player/app/guid_object_map.h"
#include "player/objects/render_obj.h"
#include "player/render/render_context.h"
#include "player/timing/time_line_control.h"

// The DS_IOF_Item base is default-constructed rather than copied; only the data fields carry over.
ZQI_RenderObjData::ZQI_RenderObjData(const ZQI_RenderObjData& other)
    : DS_IOF_Item(),
      resetFlag(other.resetFlag),
      timing(other.timing),
      lastSlideTime(other.lastSlideTime),
      localClock(other.localClock),
      guid(other.guid),
      keepGuid(other.keepGuid)
{
}

bool ZQI_RenderObjData::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    ar.ReadGuid(guid);
    timing.Read(ar, ar.ReadClassHeader());
    // Version 1 records end after the timing block, so resetFlag keeps its default of 1.
    if (version > 1) resetFlag.Assign(ar.ReadInt());
    return true;
}

void ZQI_RenderObjData::WriteLevel(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_RenderObjData", 2);
    ar.WriteGuid(guid);
    timing.Save(ar);
    ar.WriteInt(resetFlag.value);
}

DS_ABObj_Constructor::DS_ABObj_Constructor(const DS_ABObj_Constructor& other)
    : ZQI_RenderObjData(other), depth(other.depth), name(other.name), category(other.category)
{
}

bool DS_ABObj_Constructor::WriteBody(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_ABObj_Constructor", 4);
    ar.WriteWString(name);
    ar.WriteUInt(depth.value);
    WriteLevel(ar);
    return true;
}

bool DS_ABObj_Constructor::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    ar.ReadWString(name);
    // The depth field exists from version 3 on; older records keep depth 100.
    if (version > 2) depth.value = ar.ReadUInt();
    // Records below version 2 carry no timing at all: the timing becomes continuous and the change
    // is announced.
    if (version < 2) {
        timing.value = ZQI_SmartTiming::kContinuous;
        timing.NotifyChanged(nullptr);
        return true;
    }
    // Versions 2 and 3 store an older time-line control, which is converted into timing; those
    // records have no ZQI_RenderObjData level after it.
    if (version < 4) {
        DS_TimeLineControl control;
        control.Read(ar, ar.ReadClassHeader());
        ConvertLegacyTimeLine(control, timing);
        return true;
    }
    return ZQI_RenderObjData::Read(ar, ar.ReadClassHeader());
}

bool DS_ABObj_Constructor::AddCoveredRect(CoveredRectList& rects)
{
    const RenderContext* context = GetThreadRenderContext();
    rects.push_back({0.0f, 0.0f, context ? context->pictureWidth : 0.0f, context ? context->pictureHeight : 0.0f});
    return true;
}

DS_ABObj_Constructor* DS_ABObj_Constructor::GetLinkTarget()
{
    // The descriptions on the chain being followed on this thread; meeting one again is a
    // circle, which links nowhere.
    thread_local std::set<const DS_ABObj_Constructor*> following;
    // A description already on this thread's chain answers none, so a chain A to B to A stops when
    // A is met again instead of recursing forever.
    if (linkGuid == GUID_NULL || following.count(this)) return nullptr;
    GuidObjectMap* map = TheGuidObjectMap();
    if (!map) return nullptr;
    const auto it = map->find(linkGuid);
    if (it == map->end() || !it->second) return nullptr;
    DS_ABObj_Constructor* linked = it->second->Description();
    if (!linked) return nullptr;
    following.insert(this);
    DS_ABObj_Constructor* target = nullptr;
    // The catch removes this description from the set even when the recursive call throws, so a
    // later call on it is not mistaken for a circle.
    try {
        target = linked->GetLinkTarget();
    } catch (...) {
        following.erase(this);
        throw;
    }
    following.erase(this);
    return target;
}

std::unique_ptr<DS_ABObj> DS_ABObj_Constructor::CreateRenderObject() { return nullptr; }

void DS_ABObj_Constructor::GetOrCreateRenderObject(RenderObjectVector& objects, BuildGuidMap& made)
{
    // A zero guid is never looked up, so each such description makes its own object; its handle is
    // still stored under the zero guid in made.
    if (guid != GUID_NULL) {
        if (const auto it = made.find(guid); it != made.end()) {
            objects.push_back(it->second);
            return;
        }
    }
    std::unique_ptr<DS_ABObj> object = CreateRenderObject();
    // A class that cannot make an object adds nothing to draw.
    if (!object) return;
    RenderObjectHandle handle(object.release());
    objects.push_back(handle);
    made[guid] = handle;
}
