/*
 * Runs a preset tree. The root description reads and writes its fields by version, and
 * CreateRenderObject clones it into a ZQI_PtclSys_Mesh that owns the clone. Attach then loads
 * resources and seeds every top node from the single root particle. Each Step moves the clock,
 * updates the nodes, sizes the mesh's draw items to the count they report and builds vertices.
 * Drawing and layer counting walk the top nodes last to first, and TakeMeshItem hands out items by
 * a running index that both walks share.
 */
#include "particles/trees/preset_tree.h"

#include <algorithm>

#include "framework/archive/archive.h"
#include "framework/archive/ds_error.h"
#include "framework/helpers/direction_helpers.h"
#include "framework/params/param_io.h"
#include "player/resources/doc_res_manager.h"
#include "player/resources/effect_report.h"
#include "player/resources/file_link_io.h"

namespace {

// Scale and offset are set before the stored value so that the result is computed with them. The
// constructor's 100 at 0.01 gives a size and speed of 1, and translucency 0 at -0.01 plus 1 gives
// an alpha of 1.
void Scale(UINTSclaleTo<float>& param, float scale, float offset, unsigned int value)
{
    param.scale = scale;
    param.offset = offset;
    param.Recompute();
    param.Set(value, nullptr);
}

// Stored editor values are 4 bytes each.
void ReadWords(DS_IOF_Archive& ar, std::vector<std::uint32_t>& words)
{
    const std::int32_t count = ar.ReadInt();
    if (count < 0) throw DS_Error(u"negative value count in a preset");
    // Rejects a count larger than the bytes left allow at 4 bytes a value.
    ar.CheckCount(std::uint64_t(count), 4);
    words.clear();
    for (std::int32_t i = 0; i < count; ++i) words.push_back(ar.ReadUInt());
}

}  // namespace

ZQI_PSTree_Root::ZQI_PSTree_Root() : rootParticle(new Particle())
{
    Scale(size, 0.01f, 0.0f, 100u);
    Scale(translucency, -0.01f, 1.0f, 0u);
    Scale(speed, 0.01f, 0.0f, 100u);
    Particle& p = *rootParticle;
    p.flags = 0;
    p.Reset();
    p.channels[kChannelOffsetAlong] = 0.0f;
    p.channels[kChannelOffsetAcross] = 0.0f;
}

ZQI_PSTree_Root::ZQI_PSTree_Root(const ZQI_PSTree_Root& other)
    : DS_ABObj_Constructor(other), ZQI_PSTree_Node_Parent(other), parentLink(other.parentLink),
      effectLink(other.effectLink), position(other.position.value), topNodes(other.topNodes),
      restartFlag(other.restartFlag.value), size(other.size), translucency(other.translucency),
      spareInt(other.spareInt), speed(other.speed), mesh(other.mesh), rootParticle(other.rootParticle),
      effect(other.effect)
{
}

ZQI_PSTree_Root::~ZQI_PSTree_Root()
{
    // Nodes shared with another copy must not reach back into this one.
    for (auto& node : topNodes.value)
        if (node && node->parentLink == this) node->parentLink = nullptr;
}

bool ZQI_PSTree_Root::Save(DS_IOF_Archive& ar)
{
    SaveRootLevel(ar);
    return true;
}

void ZQI_PSTree_Root::SaveRootLevel(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PSTree_Root", 4);
    WriteFileLink(ar, effectLink);
    ar.WriteFloat(position.value.x);
    ar.WriteFloat(position.value.y);
    ar.WriteFloat(position.value.z);
    ar.WriteInt(spareInt);
    WriteParam(ar, restartFlag);
    WriteParam(ar, size);
    WriteParam(ar, translucency);
    WriteParam(ar, speed);
    ZQI_PSTree_Node::WriteNodeList(ar, topNodes);
    WriteBody(ar);
}

bool ZQI_PSTree_Root::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    ReadFileLink(ar, effectLink);
    D3DXVECTOR3 at;
    at.x = ar.ReadFloat();
    at.y = ar.ReadFloat();
    at.z = ar.ReadFloat();
    position.value = at;
    spareInt = ar.ReadInt();
    // Older versions lack some fields, which then keep the constructor's values: version 2 adds
    // the restart flag, 3 adds size and translucency, and 4 adds speed.
    if (version > 1) ReadParam(ar, restartFlag);
    if (version > 2) {
        ReadParam(ar, size);
        ReadParam(ar, translucency);
    }
    if (version > 3) ReadParam(ar, speed);
    ZQI_PSTree_Node::ReadNodeList(ar, topNodes);
    for (auto& node : topNodes.value) node->SetParent(this);
    // The base level follows with its own header.
    const std::uint32_t baseVersion = ar.ReadClassHeader();
    return DS_ABObj_Constructor::Read(ar, baseVersion);
}

void ZQI_PSTree_Root::SpawnChild(ZQI_PSTree_Node& child) { child.NewParent(rootParticle); }

void ZQI_PSTree_Root::Restart()
{
    // A zero restart flag leaves the tree running as it is.
    if (restartFlag.value == 0) return;
    for (auto& node : topNodes.value) node->ClearAll();
    // Everything is cleared before the root's age is zeroed and the top nodes are seeded again.
    rootParticle->channels[kChannelAge] = 0.0f;
    for (auto& node : topNodes.value) node->NewParent(rootParticle);
}

std::unique_ptr<ZQI_PSTree_Root> ZQI_PSTree_Root::Clone() const { return std::make_unique<ZQI_PSTree_Root>(*this); }

std::unique_ptr<DS_ABObj> ZQI_PSTree_Root::CreateRenderObject()
{
    std::unique_ptr<ZQI_PSTree_Root> clone = Clone();
    ZQI_PSTree_Root* tree = clone.get();
    auto object = std::make_unique<ZQI_PtclSys_Mesh>(std::move(clone));
    // The clone learns its mesh before Attach, since Step builds vertices into it.
    tree->mesh = object.get();
    tree->Attach();
    return object;
}

void ZQI_PSTree_Root::Attach()
{
    DS_DocResManager* document = GetCurrentDocResManager();
    effect = document ? document->GetEffect(effectLink) : nullptr;
    for (auto& node : topNodes.value) {
        node->LoadResources();
        // Initial particles are made before SetParent, so the geometry depths are set after they
        // exist.
        node->NewParent(rootParticle);
        node->SetParent(this);
    }
}

void ZQI_PSTree_Root::Step(float t)
{
    // Backward time gives no step, and a jump is cut to 0.2. From 1.0 to 1.05, dt is 0.05; to 2.0
    // it is 0.2; to 0.5 it is 0.
    const float m = std::min(speed.last, t);
    const float dt = std::min(t - m, 0.2f);
    speed.last = t;
    const float step = speed.result * dt;
    // The first step that moves the clock is still handed on as 0.
    const float handed = speed.total == 0.0f ? 0.0f : step;
    speed.total += step;
    speed.step = step;

    Particle& root = *rootParticle;
    root.Position() = position.value;
    root.channels[kChannelAlpha] = translucency.result;
    // The tree's size scales everything about its position through the root's chain.
    root.chain = MatrixScalingAboutPoint(position.value, size.result, size.result, size.result);

    const ParticleList parents{rootParticle};
    int needed = 0;
    for (auto& node : topNodes.value) needed += node->Update(handed, parents);
    root.channels[kChannelAge] += handed;

    if (!mesh) return;
    // A negative sum gives no items.
    mesh->items.resize(static_cast<std::size_t>(std::max(needed, 0)));
    int drawIndex = 0;
    // Builds last to first, matching DrawLayered, so each node takes the same item in both.
    for (auto it = topNodes.value.rbegin(); it != topNodes.value.rend(); ++it) (*it)->BuildVertices(*mesh, drawIndex);
}

// ---- preset ----

ZQI_PtclSysPreset::ZQI_PtclSysPreset(const ZQI_PtclSysPreset& other)
    : ZQI_PSTree_Root(other), keptValue(other.keptValue), keptWords(other.keptWords), keptParams(other.keptParams)
{
}

bool ZQI_PtclSysPreset::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysPreset", 3);
    ar.WriteUInt(keptValue);
    ar.WriteInt(static_cast<std::int32_t>(keptWords.size()));
    for (std::uint32_t w : keptWords) ar.WriteUInt(w);
    ar.WriteInt(static_cast<std::int32_t>(keptParams.size()));
    for (std::uint32_t w : keptParams) ar.WriteUInt(w);
    SaveRootLevel(ar);
    return true;
}

bool ZQI_PtclSysPreset::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    keptValue = ar.ReadUInt();
    // Version 1 holds only the kept value; version 2 adds the words and version 3 the parameters.
    if (version > 1) ReadWords(ar, keptWords);
    if (version > 2) ReadWords(ar, keptParams);
    const std::uint32_t rootVersion = ar.ReadClassHeader();
    return ZQI_PSTree_Root::Read(ar, rootVersion);
}

std::unique_ptr<ZQI_PSTree_Root> ZQI_PtclSysPreset::Clone() const
{
    return std::make_unique<ZQI_PtclSysPreset>(*this);
}

// ---- runtime object ----

ZQI_PtclSys_Mesh::ZQI_PtclSys_Mesh(std::unique_ptr<ZQI_PSTree_Root> clone)
    : DS_ABObj(std::move(clone)), tree_(static_cast<ZQI_PSTree_Root*>(Description()))
{
}

void ZQI_PtclSys_Mesh::DrawLayered(DS_ABRender& renderer, int& layersLeft)
{
    // Without the shared effect the leaves draw nothing, but they still take their items and
    // make their switches.
    if (!tree_->effect) ReportEffectUnavailable(tree_->effectLink.Key());
    // Items are taken in the same order that BuildVertices used.
    int drawIndex = 0;
    auto& nodes = tree_->topNodes.value;
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        (*it)->Draw(*this, drawIndex, tree_->effect.Get(), renderer, layersLeft);
}

int ZQI_PtclSys_Mesh::LayerCount()
{
    // A disabled mesh asks for no layer switches.
    if (!enabled) return 0;
    int sum = 0;
    auto& nodes = tree_->topNodes.value;
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) sum += (*it)->NeedsBackground();
    return sum;
}

void ZQI_PtclSys_Mesh::Update(float t) { tree_->Step(t); }

PtclDrawItem* TakeMeshItem(ZQI_PtclSys_Mesh& mesh, int& drawIndex)
{
    // The index moves on even when no item is left, so every caller stays in step.
    const int i = drawIndex++;
    return i >= 0 && static_cast<std::size_t>(i) < mesh.items.size() ? &mesh.items[std::size_t(i)] : nullptr;
}
