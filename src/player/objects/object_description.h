#pragma once
// Scene-object descriptions: the saved settings of a scene object, from which it builds the
// runtime object that plays it. ZQI_RenderObjData holds the identity and timing every object
// has; DS_ABObj_Constructor adds name and depth and is the contract every description class
// of the scene implements or inherits.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "framework/archive/item.h"
#include "framework/params/ds_safe_ptr.h"
#include "framework/params/media_param_t.h"
#include "framework/zqi_string.h"
#include "platform/win32/guid.h"
#include "player/timing/smart_timing.h"

class DS_ABObj;
class DS_ImageFileLink;
class ZQI_Timing;

// A canvas rectangle an object covers.
struct CoveredRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};
using CoveredRectList = std::vector<CoveredRect>;

// What a description reports of the picture it draws.
struct DescriptionTextureRecord {
    const DS_ImageFileLink* link = nullptr;
    int mode = 0;
    bool flag = false;
    float scale = 1.0f;
};

// Runtime objects as a slide holds them (shared when descriptions share a GUID), and the map
// of one slide build from GUID to the object made for it.
using RenderObjectHandle = DS_SafePtr<DS_ABObj>;
using RenderObjectVector = std::vector<RenderObjectHandle>;
using BuildGuidMap = std::map<GUID, RenderObjectHandle>;

class ZQI_RenderObjData : public DS_IOF_Item {
public:
    ZQI_RenderObjData() = default;
    ZQI_RenderObjData(const ZQI_RenderObjData& other);
    ZQI_RenderObjData& operator=(const ZQI_RenderObjData&) = delete;

    // Guid, the timing block, and from version 2 the reset flag.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    // The "ZQI_RenderObjData" level, version 2.
    void WriteLevel(DS_IOF_Archive& ar);

    // When not 0, activating the slide restarts the object's time line and description.
    MediaParamT<std::int32_t> resetFlag{1};
    ZQI_SmartTiming timing;
    float lastSlideTime = 0.0f;
    float localClock = 0.0f;
    GUID guid{};
    // A runtime object keeps a non-zero guid; when false its clone draws a new one.
    bool keepGuid = true;
};

class DS_ABObj_Constructor : public ZQI_RenderObjData {
public:
    DS_ABObj_Constructor() = default;
    // Shares the current time line; the link GUID is not copied.
    DS_ABObj_Constructor(const DS_ABObj_Constructor& other);
    ~DS_ABObj_Constructor() override = default;

    bool Save(DS_IOF_Archive& ar) override { return WriteBody(ar); }
    virtual bool Query(int what) { (void)what; return false; }
    virtual bool ApplyToTimeLine(ZQI_Timing& timeLine, int what)
    {
        (void)timeLine;
        (void)what;
        return false;
    }
    virtual void Restart() {}
    virtual void RestoreDeviceObjects() {}
    virtual void ReleaseDeviceObjects() {}
    virtual void MakeDefaultMask() {}
    // Client pixels; a result above 0 means the object set the cursor.
    virtual int Hover(int x, int y)
    {
        (void)x;
        (void)y;
        return 0;
    }
    virtual void Click(int x, int y)
    {
        (void)x;
        (void)y;
    }
    virtual int GetKind() { return 3; }
    virtual DescriptionTextureRecord GetTextureRecord() { return {}; }
    virtual void SetTextureOption(int option) { (void)option; }
    // Appends the whole picture of the render context and answers true.
    virtual bool AddCoveredRect(CoveredRectList& rects);
    virtual void ApplyOption(int option) { (void)option; }
    // Follows linkGuid through the process-wide GUID map to the linked description's own
    // answer; none when nothing is linked, the chain breaks or runs in a circle.
    virtual DS_ABObj_Constructor* GetLinkTarget();
    // Every concrete class makes its runtime object from a clone of itself.
    virtual std::unique_ptr<DS_ABObj> CreateRenderObject();
    // Reuses the object this build already made for the same non-zero guid, else makes one;
    // either way appends it to objects.
    virtual void GetOrCreateRenderObject(RenderObjectVector& objects, BuildGuidMap& made);
    virtual void ResetMask() {}
    virtual bool IsPlain() { return true; }
    virtual void SetPresetOption(int option) { (void)option; }
    virtual void OnPresetsChanged() {}
    virtual zqi_string GetPresetsFolder() { return u"\\Animations Presets\\"; }
    virtual void SetEditOption(int option) { (void)option; }
    virtual int QueryOption(int option)
    {
        (void)option;
        return 0;
    }
    virtual int QueryRuntime(DS_ABObj& object)
    {
        (void)object;
        return 0;
    }

    // The "DS_ABObj_Constructor" level (version 4) and the level below it; every description
    // class's Save ends with it.
    bool WriteBody(DS_IOF_Archive& ar);
    // After the caller took this level's class name and version. Versions above 4 read as 4;
    // below 4 the time line comes from older records.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    MediaParamT<std::uint32_t> depth{100u};
    zqi_string name;
    int category = 0;
    GUID linkGuid{};
};
