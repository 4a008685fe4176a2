/*
 * Implements the builder-tree description and its render object. CreateRenderObject clones the
 * description, hands the clone to a ZQI_PtclSys_Obj, and then attaches it, which loads resources
 * and spawns the tree. Every Update calls Step, which moves the clock by the capped, speed-scaled
 * frame time, advances the root and rebuilds the object's draw items. DrawLayered then walks the
 * tree in the same order under the epoch that Step recorded. Reading expects the root, then the
 * speed from version 2 on, then the base level's header; the builder puts its own header in front
 * of all of that.
 */
#include "particles/trees/builder_tree.h"

#include <algorithm>
#include <cassert>

#include "framework/archive/archive.h"
#include "framework/archive/ds_error.h"
#include "player/timing/time_line.h"

namespace {

void SetUpSpeed(MediaSpeedParam& speed)
{
    // With scale 0.01 and offset 0, the slider value 100 set below stands for a speed of 1.
    speed.scale = 0.01f;
    speed.offset = 0.0f;
    speed.Recompute();
    speed.Set(100u, nullptr);
}

}  // namespace

ZQI_PtclSys_Constructor::ZQI_PtclSys_Constructor() : root(new ZQI_PtclSysNode_Root(D3DXVECTOR3(0.0f, 0.0f, 0.0f)))
{
    SetUpSpeed(speed);
}

ZQI_PtclSys_Constructor::ZQI_PtclSys_Constructor(const ZQI_PtclSys_Constructor& other)
    : DS_ABObj_Constructor(other), root(other.root), speed(other.speed), step(other.step), total(other.total),
      lastTime(other.lastTime)
{
}

bool ZQI_PtclSys_Constructor::Save(DS_IOF_Archive& ar)
{
    SaveConstructorLevel(ar);
    return true;
}

void ZQI_PtclSys_Constructor::SaveConstructorLevel(DS_IOF_Archive& ar)
{
    // Read looks for the speed field only when the version is above 1, so this must stay at 2 or
    // higher.
    ar.WriteClassHeader(u"ZQI_PtclSys_Constructor", 2);
    root->Save(ar);
    ar.WriteUInt(speed.value);
    WriteBody(ar);
}

bool ZQI_PtclSys_Constructor::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    std::unique_ptr<ZQI_PtclSysNode_Root> node = ar.ReadItemAs<ZQI_PtclSysNode_Root>();
    if (!node) throw DS_Error(u"a builder tree's root is not a root node");
    root = DS_SafePtr<ZQI_PtclSysNode_Root>(node.release());
    // Version 1 archives carry no speed, so the current speed is kept.
    if (version > 1) speed.Set(ar.ReadUInt(), nullptr);
    const std::uint32_t baseVersion = ar.ReadClassHeader();
    return DS_ABObj_Constructor::Read(ar, baseVersion);
}

void ZQI_PtclSys_Constructor::Restart()
{
    root->Reset();
    // The root spawns from its parent's particles if it has a parent, and with none otherwise.
    root->Spawn(root->parent ? root->parent->GetParticles() : nullptr);
}

std::unique_ptr<ZQI_PtclSys_Constructor> ZQI_PtclSys_Constructor::Clone() const
{
    return std::make_unique<ZQI_PtclSys_Constructor>(*this);
}

std::unique_ptr<DS_ABObj> ZQI_PtclSys_Constructor::CreateRenderObject()
{
    std::unique_ptr<ZQI_PtclSys_Constructor> clone = Clone();
    ZQI_PtclSys_Constructor* tree = clone.get();
    auto object = std::make_unique<ZQI_PtclSys_Obj>(std::move(clone));
    // Attach runs on the clone after the object has taken ownership of it, so resources are loaded
    // into the same tree that the object draws.
    tree->Attach();
    return object;
}

void ZQI_PtclSys_Constructor::Attach()
{
    root->LoadResources(*this);
    root->Spawn(nullptr);
}

void ZQI_PtclSys_Constructor::Step(float t, ZQI_PtclSys_Obj& object)
{
    // If t has gone backwards, lastTime is pulled down to t, so dt comes out as 0 rather than
    // negative.
    lastTime = std::min(lastTime, t);
    const float dt = t - lastTime;
    lastTime = t;
    // The frame time is capped before it is scaled. At speed 1, a 0.5 s gap advances the tree by
    // only 0.2 s.
    step = speed.result * std::min(dt, 0.2f);
    total += step;
    const float level = timing.Current() ? timing.Current()->GetLevel() : 1.0f;
    worldEpoch = WorldMatrixEpoch::Fresh();
    const WorldMatrixEpoch epoch(worldEpoch);
    // Advance returns how many draw items the tree needs; a negative count is treated as zero
    // below.
    const int needed = root->Advance(step, nullptr);
    // In timing mode 1, the alpha of the root's first particle is set to the timeline level after
    // the advance, overriding whatever its transforms wrote.
    if (timing.mode.value == 1) {
        ParticleList& own = root->physics->particles;
        if (!own.empty() && own.front()) own.front()->channels[kChannelAlpha] = level;
    }
    object.items.resize(static_cast<std::size_t>(std::max(needed, 0)));
    int drawIndex = 0;
    // BuildDrawItems fills the items from index 0 and leaves drawIndex at the count used, which
    // DrawLayered later checks against.
    root->BuildDrawItems(object, drawIndex);
    object.builtItems = drawIndex;
}

bool ZQI_PtclSys_Builder::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSys_Builder", 1);
    SaveConstructorLevel(ar);
    return true;
}

bool ZQI_PtclSys_Builder::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    // The builder's own version is passed over, and the next header supplies the version for the
    // constructor level.
    const std::uint32_t version = ar.ReadClassHeader();
    return ZQI_PtclSys_Constructor::Read(ar, version);
}

std::unique_ptr<ZQI_PtclSys_Constructor> ZQI_PtclSys_Builder::Clone() const
{
    return std::make_unique<ZQI_PtclSys_Builder>(*this);
}

ZQI_PtclSys_Obj::ZQI_PtclSys_Obj(std::unique_ptr<ZQI_PtclSys_Constructor> clone)
    : DS_ABObj(std::move(clone)), tree_(static_cast<ZQI_PtclSys_Constructor*>(Description()))
{
}

void ZQI_PtclSys_Obj::DrawLayered(DS_ABRender& renderer, int& layersLeft)
{
    int drawIndex = 0;
    // This reuses the epoch from the last Step, so drawing reads the world matrices computed in
    // that step.
    const WorldMatrixEpoch epoch(tree_->worldEpoch);
    tree_->root->Draw(*this, drawIndex, renderer, layersLeft);
    // Both walks take items in one order; the count of items may leave some unused.
    assert(drawIndex == builtItems && static_cast<std::size_t>(drawIndex) <= items.size());
}

// A disabled object reports no layers.
int ZQI_PtclSys_Obj::LayerCount() { return enabled ? tree_->root->BackgroundPassCount() : 0; }

void ZQI_PtclSys_Obj::SetOffset(float x, float y, float z)
{
    // This writes into the root's physics, which copies of the description share through their
    // common root.
    tree_->root->physics->positionOffset = D3DXVECTOR3(x, y, z);
}

void ZQI_PtclSys_Obj::Update(float t) { tree_->Step(t, *this); }
