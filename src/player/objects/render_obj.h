#pragma once
// Runtime objects: each plays one scene object of a slide. ZQI_RenderObj is what the
// compositor and the slide see; DS_ABObj owns the description clone it plays, registers its
// GUID in the process-wide map and forwards to the clone. Every runtime object class of the
// scene derives from DS_ABObj.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/zqi_string.h"
#include "player/objects/ds_ab_render.h"
#include "player/objects/object_description.h"

class DS_IOF_Archive;

class ZQI_RenderObj {
public:
    explicit ZQI_RenderObj(DS_ABObj_Constructor* description) : description_(description) {}
    ZQI_RenderObj(const ZQI_RenderObj&) = delete;
    ZQI_RenderObj& operator=(const ZQI_RenderObj&) = delete;
    virtual ~ZQI_RenderObj() = default;

    virtual void Draw(DS_ABRender& renderer) { (void)renderer; }
    // An object with a layer count switches once before it draws.
    virtual void DrawLayered(DS_ABRender& renderer, int& layersLeft);
    // How many layer switches the object makes while it draws.
    virtual int LayerCount() { return 0; }
    // Whether the object reads the one object drawn under it as its input.
    virtual bool UsesObjectBelow() { return false; }
    virtual bool OutputsPremultiplied() { return false; }
    virtual void SetEnabled(bool on) { enabled = on; }
    // With the description's reset flag set: the time line resets and the description restarts.
    virtual void ResetIfFlagged();
    virtual void SetOffset(float x, float y, float z)
    {
        (void)x;
        (void)y;
        (void)z;
    }
    // Both clocks back to 0, the time line reset, the description restarted.
    virtual void Restart();
    virtual ZQI_SmartTiming& GetTiming() { return description_->timing; }
    virtual bool QueryDescription(int what) { return description_ ? description_->Query(what) : false; }
    virtual void Update(float localClock) = 0;

    // Once a frame with the slide time: the time line advances, and the local clock by the
    // slide-time step, scaled by the level in timing mode 2 unless the flags say otherwise.
    void Advance(float slideTime);

    DS_ABObj_Constructor* Description() const { return description_; }

    bool enabled = true;
    int reserved = 0;

protected:
    DS_ABObj_Constructor* description_;
};

class DS_ABObj : public ZQI_RenderObj {
public:
    // Takes the clone. Unless it keeps a non-zero guid it gets a new one; the object is then
    // registered under it (replacing whatever the map held there).
    explicit DS_ABObj(std::unique_ptr<DS_ABObj_Constructor> clone);
    // Erases the map's entry under the clone's guid, whichever object it names.
    ~DS_ABObj() override;

    virtual void ForwardToDescription(int a, int b)
    {
        (void)a;
        (void)b;
    }
    virtual void RefreshFromDescription() {}
    virtual int GetKind() { return clone_->GetKind(); }
    virtual bool HitTest(int x, int y)
    {
        (void)x;
        (void)y;
        return false;
    }
    virtual int QueryRuntime() { return clone_->QueryRuntime(*this); }
    virtual bool AddCoveredRect(CoveredRectList& rects) { return clone_->AddCoveredRect(rects); }
    virtual void ForwardOption(int option) { clone_->ApplyOption(option); }
    virtual void PrepareExport(int a, int b)
    {
        (void)a;
        (void)b;
    }
    // Writes the object file "<name>.zqa_obj" when the archive opens it (answer 1): the tag,
    // the clone's record and the current document's resources. Returns the archive's answer.
    virtual int ExportObjectFile(DS_IOF_Archive& ar, zqi_string folder, zqi_string name);
    virtual bool AdoptMembers(int a, int b)
    {
        (void)a;
        (void)b;
        return false;
    }
    // A group appends its members and answers true; the compositor then draws those instead.
    virtual bool FlattenInto(std::vector<DS_ABObj*>& list)
    {
        (void)list;
        return false;
    }
    virtual void ToggleMembers(int a, int b)
    {
        (void)a;
        (void)b;
    }
    virtual int MemberCount() { return 0; }
    virtual bool OffsetMovesObject() { return false; }

    int HoverAt(int x, int y) { return clone_->Hover(x, y); }
    void ClickAt(int x, int y) { clone_->Click(x, y); }

    int reserved2 = 0;

private:
    std::unique_ptr<DS_ABObj_Constructor> clone_;
};
