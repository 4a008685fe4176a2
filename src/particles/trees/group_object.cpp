/*
 * Implements a group's three layers: the node that computes the group's offset, the description
 * that stores member descriptions and builds them into member objects, and the runtime object that
 * passes the offset, enable state and frame updates to those members. The description clone owned
 * by the runtime object holds the members; the listed flag decides whether the group draws and
 * advances them or leaves that to the slide's list.
 */
#include "particles/trees/group_object.h"

#include "framework/archive/archive.h"
#include "framework/archive/ds_error.h"
#include "framework/chrono/chrono_wrap_io.h"
#include "particles/engine/geometry/slider_setup.h"
#include "player/render/render_context.h"

namespace {

// A description record is at least its class name's marker and length and its version.
constexpr std::uint64_t kMinDescriptionBytes = 8;

D3DXVECTOR3 PictureMiddle()
{
    const RenderContext* context = GetThreadRenderContext();
    return context ? D3DXVECTOR3(context->pictureWidth / 2.0f, context->pictureHeight / 2.0f, 0.0f)
                   : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
}

D3DXMATRIX Translation(const D3DXVECTOR3& v)
{
    D3DXMATRIX t;
    D3DXMatrixTranslation(&t, v.x, v.y, v.z);
    return t;
}

DS_SafePtr<ZQI_VGeom2D_Curve> AsCurve(std::unique_ptr<ZQI_VGeom2D> shape)
{
    // A shape that is not a curve is deleted when shape leaves scope; a curve's ownership moves to
    // the safe pointer.
    auto* curve = dynamic_cast<ZQI_VGeom2D_Curve*>(shape.get());
    if (!curve) return {};
    shape.release();
    return DS_SafePtr<ZQI_VGeom2D_Curve>(curve);
}

}  // namespace

// ---- group node ----

ZQI_GroupNode::ZQI_GroupNode() : ZQI_PtclSysNode_Root(PictureMiddle()), pivot(physics->position.value)
{
    // The pivot starts at the root's base position, so the offset is zero until that position or
    // the pivot changes; the default curve is a B-spline.
    curve.Set(AsCurve(CreateVGeom2DByName("ZQI_VGeom2D_BSpline")), nullptr);
    SetUpSlider(progress, 0.01f, 0.0f, 100);
}

bool ZQI_GroupNode::Save(DS_IOF_Archive& ar)
{
    // Field order is the one Read expects: pivot, curve, mode, progress, then the root's own
    // record.
    ar.WriteClassHeader(u"ZQI_GroupNode", 2);
    ar.WriteFloat(pivot.x);
    ar.WriteFloat(pivot.y);
    ar.WriteFloat(pivot.z);
    if (curve.value) {
        curve.value->Save(ar);
    } else {
        // The record needs a curve; an empty holder is written as a default one.
        CreateVGeom2DByName("ZQI_VGeom2D_BSpline")->Save(ar);
    }
    ar.WriteInt(mode.value);
    WriteChronoWrap(ar, progress);
    return ZQI_PtclSysNode_Root::Save(ar);
}

bool ZQI_GroupNode::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    pivot.x = ar.ReadFloat();
    pivot.y = ar.ReadFloat();
    pivot.z = ar.ReadFloat();
    // Version 1 records hold no curve, and the node keeps the one it had.
    if (version > 1) curve.Set(AsCurve(ar.ReadObjectByName<ZQI_VGeom2D>()), nullptr);
    mode.value = ar.ReadInt();
    ReadChronoWrap(ar, progress);
    const std::uint32_t rootVersion = ar.ReadClassHeader();
    return ZQI_PtclSysNode_Root::Read(ar, rootVersion);
}

void ZQI_GroupNode::MultiplyWorldMatrix(D3DXMATRIX& m)
{
    ZQI_PtclSysNode_Root::MultiplyWorldMatrix(m);
    m = m * Translation(-pivot);
}

void ZQI_GroupNode::WorldToLocal(D3DXVECTOR3& point)
{
    ZQI_PtclSysNode_Root::WorldToLocal(point);
    // The inverse of the pivot step in MultiplyWorldMatrix: the root's inverse first, then the
    // pivot added back.
    point += pivot;
}

D3DXVECTOR3 ZQI_GroupNode::Offset()
{
    D3DXVECTOR3 p = physics->position.value;
    if (mode.value == 1 && curve.value) {
        ZQI_VGeom2D_Curve& path = *curve.value;
        D3DXVECTOR3 along;
        // Example: progress 0.5 on a curve of length 200 asks for the point 100 along; if the
        // curve gives none the base position stays.
        if (path.PointAtDistance(progress.Current() * path.Length(), 0.0f, &along, nullptr)) p = along;
    }
    return p - pivot;
}

// ---- description ----

ZQI_Group_Constructor::ZQI_Group_Constructor() : groupNode(new ZQI_GroupNode()) {}

bool ZQI_Group_Constructor::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_Group_Constructor", 2);
    ar.WriteBool(membersListed.value);
    groupNode->Save(ar);
    // A group that has built its members has let their descriptions go: the members' own
    // clones stand for them, so a built group still writes what it holds.
    std::vector<DS_ABObj_Constructor*> written;
    // Null descriptions are skipped; the members are used only when the description list is empty,
    // not when it holds only nulls.
    for (const auto& member : memberDescriptions)
        if (member) written.push_back(member.Get());
    if (memberDescriptions.empty())
        for (const auto& member : members)
            if (member && member->Description()) written.push_back(member->Description());
    ar.WriteInt(std::int32_t(written.size()));
    for (DS_ABObj_Constructor* member : written) member->Save(ar);
    return WriteBody(ar);
}

bool ZQI_Group_Constructor::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    membersListed.value = ar.ReadBool();
    if (version > 1) {
        // A node of another class keeps the default motion.
        std::unique_ptr<ZQI_GroupNode> node = ar.ReadItemAs<ZQI_GroupNode>();
        if (node) groupNode = DS_SafePtr<ZQI_GroupNode>(node.release());
    }
    const std::int32_t count = ar.ReadInt();
    if (count < 0) throw DS_Error(u"negative member count in a group");
    // Each description takes at least 8 bytes, so a count needing more than the bytes left fails
    // before any is read.
    ar.CheckCount(std::uint64_t(count), kMinDescriptionBytes);
    memberDescriptions.clear();
    for (std::int32_t i = 0; i < count; ++i) {
        std::unique_ptr<DS_IOF_Item> item = ar.ReadObjectByName<DS_IOF_Item>();
        auto* member = dynamic_cast<DS_ABObj_Constructor*>(item.get());
        // The rejected item is deleted by item as the throw leaves this scope; members read before
        // it stay in memberDescriptions.
        if (!member) throw DS_Error(u"a group member is not a scene object");
        item.release();
        memberDescriptions.emplace_back(member);
    }
    const std::uint32_t baseVersion = ar.ReadClassHeader();
    return DS_ABObj_Constructor::Read(ar, baseVersion);
}

std::unique_ptr<ZQI_Group_Constructor> ZQI_Group_Constructor::Clone() const
{
    return std::make_unique<ZQI_Group_Constructor>(*this);
}

std::unique_ptr<DS_ABObj> ZQI_Group_Constructor::CreateRenderObject()
{
    return std::make_unique<ZQI_Group_Obj>(Clone());
}

void ZQI_Group_Constructor::GetOrCreateRenderObject(RenderObjectVector& objects, BuildGuidMap& made)
{
    // Second pass: this description's own object is already last, so the members are built into
    // members, each built member's description is linked to this group's guid, and the list is let
    // go so a later call cannot build them again.
    if (!objects.empty() && objects.back() && objects.back()->Description() == this) {
        for (const auto& member : memberDescriptions) {
            if (!member) continue;
            member->GetOrCreateRenderObject(members, made);
            if (!members.empty() && members.back() && members.back()->Description())
                members.back()->Description()->linkGuid = guid;
        }
        memberDescriptions.clear();
        return;
    }
    const std::size_t before = objects.size();
    // First pass: the base adds the group's object, and the call goes on to that object's clone,
    // which takes the branch above.
    DS_ABObj_Constructor::GetOrCreateRenderObject(objects, made);
    if (objects.size() == before || !objects.back()) return;
    if (DS_ABObj_Constructor* own = objects.back()->Description()) own->GetOrCreateRenderObject(objects, made);
}

D3DXVECTOR3 ZQI_Group_Constructor::GetOffset()
{
    return groupNode ? groupNode->Offset() : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
}

// ---- runtime object ----

ZQI_Group_Obj::ZQI_Group_Obj(std::unique_ptr<ZQI_Group_Constructor> clone)
    : DS_ABObj(std::move(clone)), group_(static_cast<ZQI_Group_Constructor*>(Description()))
{
}

void ZQI_Group_Obj::DrawLayered(DS_ABRender& renderer, int& layersLeft)
{
    if (Listed()) return;
    for (const auto& member : group_->members)
        if (member) member->DrawLayered(renderer, layersLeft);
}

int ZQI_Group_Obj::LayerCount()
{
    if (Listed()) return 0;
    int count = 0;
    for (const auto& member : group_->members)
        if (member) count += member->LayerCount();
    return count;
}

void ZQI_Group_Obj::SetEnabled(bool on)
{
    // Enable state goes to every member, listed or not.
    enabled = on;
    for (const auto& member : group_->members)
        if (member) member->SetEnabled(on);
}

void ZQI_Group_Obj::Update(float t)
{
    // The offset reaches listed members too, since the group positions them; only advancing is
    // left to the slide for those.
    const D3DXVECTOR3 offset = group_->GetOffset();
    for (const auto& member : group_->members)
        if (member) member->SetOffset(offset.x, offset.y, offset.z);
    if (Listed()) return;
    for (const auto& member : group_->members)
        if (member) member->Advance(t);
}

bool ZQI_Group_Obj::FlattenInto(std::vector<DS_ABObj*>& list)
{
    if (!Listed())
        for (const auto& member : group_->members)
            if (member) list.push_back(member.Get());
    // true even when nothing was added: the group itself is never placed in the list.
    return true;
}

// Counts null entries too, and only for listed members; unlisted ones report 0.
int ZQI_Group_Obj::MemberCount() { return Listed() ? int(group_->members.size()) : 0; }
