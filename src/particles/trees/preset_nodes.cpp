/*
 * Implements the behaviour every preset-tree node shares: seeding children from a node's
 * particles, linking parents and depths, clearing and loading resources down the subtree, and
 * reading and writing nodes with their child lists. A node's geometry must exist after ReadBody,
 * and its children are linked to it only once both the geometry and the list are read. The stem's
 * update emits for each parent and hands the newborns to its children. It then ages its own
 * particles and updates the children with them as parents.
 */
#include "particles/trees/preset_nodes.h"

#include "framework/archive/archive.h"
#include "framework/archive/ds_error.h"
#include "particles/engine/geometry/point_geometries.h"

namespace {

// A stored node is at least its class name's marker and length and its version.
constexpr std::uint64_t kMinRecordBytes = 8;

}  // namespace

ZQI_PSTree_Node::~ZQI_PSTree_Node()
{
    // A child still pointing here would otherwise keep a link to a destroyed node.
    for (auto& child : children.value)
        if (child && child->parentLink == this) child->parentLink = nullptr;
}

ParticleList& ZQI_PSTree_Node::Particles()
{
    // One empty list is shared by every node without a geometry; it is emptied on each call, so
    // nothing added to it lasts.
    static ParticleList none;
    none.clear();
    return geometry ? geometry->particles : none;
}

void ZQI_PSTree_Node::KillAll()
{
    for (DS_SafePtr<Particle>& p : Particles())
        if (p) p->flags |= kParticleDead;
    // The parent then gives this node fresh initial particles: a node parent hands over its own
    // particles, and the tree root hands over its root particle.
    if (parentLink) parentLink->SpawnChild(*this);
}

void ZQI_PSTree_Node::AddParents(const ParticleList& parents)
{
    for (const DS_SafePtr<Particle>& p : parents) NewParent(p);
}

void ZQI_PSTree_Node::NewParent(const DS_SafePtr<Particle>& parent)
{
    if (!geometry) return;
    const ParticleList made = geometry->CreateInitial(parent);
    for (auto& child : children.value) child->AddParents(made);
}

void ZQI_PSTree_Node::LoadResources()
{
    for (auto& child : children.value) child->LoadResources();
}

void ZQI_PSTree_Node::ClearAll()
{
    if (geometry) geometry->ClearParticles();
    for (auto& child : children.value) child->ClearAll();
}

void ZQI_PSTree_Node::SpawnChild(ZQI_PSTree_Node& child)
{
    // The child may make particles of its own meanwhile, never ours: a copy is still safer
    // than a list another call could grow.
    const ParticleList parents = Particles();
    child.AddParents(parents);
}

void ZQI_PSTree_Node::SetParent(ZQI_PSTree_Node_Parent* parent)
{
    parentLink = parent;
    std::int32_t depth = 0;
    // Counts the links above the parent, so a node under the root gets depth 0 and its child gets
    // 1.
    for (ZQI_PSTree_Node_Parent* above = parent ? parent->ParentLink() : nullptr; above; above = above->ParentLink())
        ++depth;
    if (geometry) geometry->depth = depth;
    // A body links its children before its own parent links it: their depths follow now.
    for (auto& child : children.value) child->SetParent(this);
}

void ZQI_PSTree_Node::ReadNodeList(DS_IOF_Archive& ar, ZQI_SmartVectorPtr<ZQI_PSTree_Node>& list)
{
    const std::int32_t count = ar.ReadInt();
    if (count < 0) throw DS_Error(u"negative node count in a preset tree");
    // Rejects a count that could not fit in the bytes left, at 8 bytes per node, before any node
    // is read.
    ar.CheckCount(std::uint64_t(count), kMinRecordBytes);
    for (std::int32_t i = 0; i < count; ++i) {
        std::unique_ptr<ZQI_PSTree_Node> node = ar.ReadItemAs<ZQI_PSTree_Node>();
        if (!node) throw DS_Error(u"a preset tree's node list holds another class");
        list.value.emplace_back(node.release());
        // The selection follows the last node added, and each addition is announced.
        list.selection.value = static_cast<int>(list.value.size()) - 1;
        list.NotifyChanged(nullptr);
    }
}

void ZQI_PSTree_Node::WriteNodeList(DS_IOF_Archive& ar, const ZQI_SmartVectorPtr<ZQI_PSTree_Node>& list)
{
    ar.WriteInt(static_cast<std::int32_t>(list.value.size()));
    for (const auto& node : list.value) node->Save(ar);
}

void ZQI_PSTree_Node::ReadNodeLevel(DS_IOF_Archive& ar)
{
    (void)ar.ReadClassHeader();
    ReadBody(ar);
}

void ZQI_PSTree_Node::ReadBody(DS_IOF_Archive& ar)
{
    ar.ReadWString(name);
    std::unique_ptr<ZQI_PtclSys_Geometry> read = ar.ReadItemAs<ZQI_PtclSys_Geometry>();
    // A node without a geometry could neither make nor keep particles.
    if (!read) throw DS_Error(u"a preset-tree node holds no birth geometry");
    geometry = DS_SafePtr<ZQI_PtclSys_Geometry>(read.release());
    ReadNodeList(ar, children);
    // The geometry meets its node only after the children are in place, and the children's depths
    // count from this node's current link.
    geometry->AttachNode(this);
    for (auto& child : children.value) child->SetParent(this);
}

void ZQI_PSTree_Node::WriteBody(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PSTree_Node", 1);
    ar.WriteWString(name);
    if (geometry) {
        geometry->Save(ar);
    } else {
        // A node made without one still writes a record that reads back.
        ZQI_PSGeometry_Point().Save(ar);
    }
    WriteNodeList(ar, children);
}

// ---- stem ----

bool ZQI_PSTree_Stem::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PSTree_Stem", 1);
    WriteBody(ar);
    return true;
}

bool ZQI_PSTree_Stem::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    ReadNodeLevel(ar);
    return true;
}

int ZQI_PSTree_Stem::NeedsBackground()
{
    int sum = 0;
    for (auto& child : children.value) sum += child->NeedsBackground();
    return sum;
}

int ZQI_PSTree_Stem::Update(float step, const ParticleList& parents)
{
    ParticleList newborn;
    if (geometry) {
        for (const DS_SafePtr<Particle>& p : parents) {
            const ParticleList due = geometry->Emit(step, p);
            newborn.insert(newborn.end(), due.begin(), due.end());
        }
        // Emission is finished once per frame, and only when there was at least one parent.
        if (!parents.empty()) geometry->FinishEmission();
    }
    for (auto& child : children.value) child->AddParents(newborn);
    ParticleList& own = Particles();
    // The newborns were already handed to the children, and they age with the rest in this same
    // step.
    UpdateParticleVector(own, step);
    int items = 0;
    // The children get this node's particles, newborns included, as their parents.
    for (auto& child : children.value) items += child->Update(step, own);
    return items;
}

void ZQI_PSTree_Stem::BuildVertices(ZQI_PtclSys_Mesh& mesh, int& drawIndex)
{
    // Visits children last to first, the same order as Draw, so both take the same draw items.
    for (auto it = children.value.rbegin(); it != children.value.rend(); ++it) (*it)->BuildVertices(mesh, drawIndex);
}

void ZQI_PSTree_Stem::Draw(ZQI_PtclSys_Mesh& mesh, int& drawIndex, ID3DXEffect* effect, DS_ABRender& compositor,
                           int& layersLeft)
{
    for (auto it = children.value.rbegin(); it != children.value.rend(); ++it)
        (*it)->Draw(mesh, drawIndex, effect, compositor, layersLeft);
}
