/*
 * Runs mesh objects drawn as many copies of one node tree. CreateRenderObject clones the
 * description, has it build parts in a new DS_3DObjArray, and watches count. OnCountChanged grows
 * or shrinks the list of roots and reattaches them to the parts. Update steps the view clock, then
 * every root; Draw draws each part's node at all of its instances.
 */
#include "objects/mesh_object.h"

#include <algorithm>

#include "framework/archive/archive.h"
#include "player/compositor/ds_2d_light.h"
#include "player/resources/file_link_io.h"
#include "sprites/base_sprite_prop.h"

void AdoptChild(TransformNode& parent, std::unique_ptr<TransformNode> child)
{
    // The parent takes the raw pointer; FreeRoot deletes it.
    parent.children.push_back(child.release());
}

std::unique_ptr<DS_ABObj> DS_3D_Obj_Ctrl::CreateRenderObject()
{
    std::unique_ptr<DS_3D_Obj_Ctrl> clone = Clone();
    DS_3D_Obj_Ctrl* c = clone.get();
    auto array = std::make_unique<DS_3DObjArray>(std::move(clone));
    // The parts are built before the count is watched, so the first OnCountChanged attaches the
    // roots into them.
    c->BuildParts(array->parts);
    using Listener = DS_FunLightCtrl<std::uint32_t, DS_3DObjArray>;
    c->count.AddControl(
        array->callbacks.Add(std::make_unique<Listener>(&DS_3DObjArray::OnCountChanged, array.get(), &c->count)));
    array->OnCountChanged(c->count.value);
    return array;
}

void DS_3D_Obj_Ctrl::AttachRootsAndChildren(const RootList& roots, MeshParts& parts)
{
    // With fewer than two parts, nothing is attached.
    if (parts.size() < 2) return;
    parts[0].instances.assign(roots.begin(), roots.end());
    std::vector<TransformNode*>& children = parts[1].instances;
    children.clear();
    // The roots are walked in reverse, so roots A, B give B's children before A's.
    for (auto root = roots.rbegin(); root != roots.rend(); ++root)
        children.insert(children.end(), (*root)->children.begin(), (*root)->children.end());
}

bool DS_3D_Obj_Ctrl::Write(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_3D_Obj_Ctrl", 1);
    ar.WriteUInt(count.value);
    ar.WriteUInt(size.value);
    WriteSpriteImageLink(ar, texture);
    WriteFileLink(ar, mesh);
    return DS_ViewObjCtrl::Write(ar);
}

bool DS_3D_Obj_Ctrl::Read(DS_IOF_Archive& ar)
{
    ar.ReadClassHeader();
    count.Assign(ar.ReadUInt());
    size.Assign(ar.ReadUInt());
    ReadImageFileLink(ar, texture);
    ReadFileLink(ar, mesh);
    return DS_ViewObjCtrl::Read(ar);
}

DS_3DObjArray::DS_3DObjArray(std::unique_ptr<DS_3D_Obj_Ctrl> clone)
    : DS_ABObj(std::move(clone)), description(static_cast<DS_3D_Obj_Ctrl*>(Description()))
{
    callbacks.SetOwner(this);
}

DS_3DObjArray::~DS_3DObjArray()
{
    for (TransformNode* root : roots) FreeRoot(root);
    roots.clear();
}

void DS_3DObjArray::FreeRoot(TransformNode* root)
{
    if (!root) return;
    for (TransformNode* child : root->children) delete child;
    root->children.clear();
    delete root;
}

void DS_3DObjArray::OnCountChanged(std::uint32_t n)
{
    // The count is capped at kMaxCopies.
    const std::size_t wanted = std::min(n, DS_3D_Obj_Ctrl::kMaxCopies);
    while (roots.size() < wanted) roots.push_back(description->BuildNodeTree().release());
    while (roots.size() > wanted) {
        // The oldest roots are freed first.
        FreeRoot(roots.front());
        roots.pop_front();
    }
    // The roots are reattached after every change, so the parts' instance lists match the roots.
    description->AttachNodes(roots, parts);
}

void DS_3DObjArray::Update(float t)
{
    // The view clock is stepped before any root updates, so every root sees the same time.
    description->StepViewClock(t);
    for (TransformNode* root : roots) root->UpdateWorld(nullptr);
}

void DS_3DObjArray::Draw(DS_ABRender& renderer)
{
    DS_2D_Light& compositor = Compositor(renderer);
    for (MeshInstancePart& part : parts) {
        // A part whose mesh could not be made draws nothing.
        if (part.node.indices.primitiveCount == 0 || part.instances.empty()) continue;
        compositor.DrawMeshInstances(part.node, part.instances);
    }
}

bool DS_3DObjArray::HitTest(int x, int y)
{
    return description->HitTest(static_cast<float>(x), static_cast<float>(y));
}
