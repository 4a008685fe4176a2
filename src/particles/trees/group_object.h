#pragma once
// A group holds other scene objects (its members) and moves them together: every frame it
// computes one offset, a point travelling along a curve by a time envelope or a fixed place,
// minus a pivot, and hands it to every member. Listed members also stand in the slide's own
// object list (shared through their GUIDs): the group only positions them. Unlisted members
// are advanced by the group and composed in its place.
#include <cstdint>
#include <vector>

#include "framework/chrono/chrono.h"
#include "framework/params/shared_params.h"
#include "geometry/shapes/curve_shapes.h"
#include "particles/trees/tree_nodes.h"
#include "player/objects/render_obj.h"

// The group's motion: a root placed at the middle of the picture, a curve, a mode (1: along
// the curve) and a progress along it, and the pivot subtracted from the place.
class ZQI_GroupNode : public ZQI_PtclSysNode_Root {
public:
    ZQI_GroupNode();

    // "ZQI_GroupNode" version 2, then the root level.
    bool Save(DS_IOF_Archive& ar) override;
    // A stored shape that is no curve leaves the node without one.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // The root's placement, then back by the pivot.
    void MultiplyWorldMatrix(D3DXMATRIX& m) override;
    void WorldToLocal(D3DXVECTOR3& point) override;

    // Along the curve at the progress, or the root's base position; minus the pivot.
    D3DXVECTOR3 Offset();

    MediaParamT<int> mode{0};
    ZQI_SmartGeom<ZQI_VGeom2D_Curve> curve;
    ChronoWrap<UINTSclaleTo<float>> progress;  // x 0.01, 100: the fraction of the curve's length
    D3DXVECTOR3 pivot{0.0f, 0.0f, 0.0f};
};

class ZQI_Group_Constructor : public DS_ABObj_Constructor {
public:
    ZQI_Group_Constructor();
    // Shares the members, the group node and the member descriptions.
    ZQI_Group_Constructor(const ZQI_Group_Constructor& other) = default;
    ZQI_Group_Constructor& operator=(const ZQI_Group_Constructor&) = delete;

    // The member descriptions, or once they are let go after the build, the members' clones.
    bool Save(DS_IOF_Archive& ar) override;
    // Member descriptions of an unknown class or of no scene-object class fail the load, as
    // does a member count beyond the bytes left.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    int GetKind() override { return 10; }
    std::unique_ptr<DS_ABObj> CreateRenderObject() override;
    // The slide's call makes the group's object; that object's own description then builds
    // the members into its member vector, sharing objects already made for their GUIDs.
    void GetOrCreateRenderObject(RenderObjectVector& objects, BuildGuidMap& made) override;
    D3DXVECTOR3 GetOffset();
    std::unique_ptr<ZQI_Group_Constructor> Clone() const;

    MediaParamTB<bool> membersListed{true};
    RenderObjectVector members;
    DS_SafePtr<ZQI_GroupNode> groupNode;
    // Held shared, so copies of one description can each build from them; a copy that has
    // built its members lets its list go.
    std::vector<DS_SafePtr<DS_ABObj_Constructor>> memberDescriptions;
};

class ZQI_Group_Obj : public DS_ABObj {
public:
    explicit ZQI_Group_Obj(std::unique_ptr<ZQI_Group_Constructor> clone);

    // Unlisted members in order; listed ones draw from the slide's list.
    void DrawLayered(DS_ABRender& renderer, int& layersLeft) override;
    int LayerCount() override;
    void SetEnabled(bool on) override;
    // Offsets every member; unlisted members are advanced with t.
    void Update(float t) override;
    int GetKind() override { return 10; }
    // The group is never composed itself: unlisted members are, in its place.
    bool FlattenInto(std::vector<DS_ABObj*>& list) override;
    int MemberCount() override;

    ZQI_Group_Constructor& Group() const { return *group_; }

private:
    bool Listed() const { return group_->membersListed.value; }

    ZQI_Group_Constructor* group_;
};
