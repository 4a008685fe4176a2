#pragma once
// The mesh objects that keep a number of identical copies, each a small tree of transform
// nodes driven by animation controllers, drawn with one or more mesh parts: the description
// base they share and the runtime object it builds.
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "framework/params/media_controls.h"
#include "player/objects/render_obj.h"
#include "player/objects/view_obj_ctrl.h"
#include "player/render/textured_mesh_node.h"
#include "player/resources/file_link.h"

// One mesh drawn at the world matrix of each of its instance nodes, in list order.
struct MeshInstancePart {
    TexturedMeshNode node;
    // Not owned: the nodes belong to the runtime object's root trees.
    std::vector<TransformNode*> instances;
};

using MeshParts = std::vector<MeshInstancePart>;
using RootList = std::list<TransformNode*>;

class DS_3D_Obj_Ctrl : public DS_ViewObjCtrl {
public:
    // A stored count above this builds this many copies: each copy is a node tree with
    // controllers, and a hostile count must not exhaust memory.
    static constexpr std::uint32_t kMaxCopies = 1024;

    DS_3D_Obj_Ctrl() = default;
    DS_3D_Obj_Ctrl(const DS_3D_Obj_Ctrl& other) = default;
    ~DS_3D_Obj_Ctrl() override = default;

    bool Save(DS_IOF_Archive& ar) override { return Write(ar); }
    std::unique_ptr<DS_ABObj> CreateRenderObject() override;

    // Sizes parts and binds each part's mesh and texture.
    virtual void BuildParts(MeshParts& parts) = 0;
    // Fills every part's instance list from the root trees.
    virtual void AttachNodes(const RootList& roots, MeshParts& parts)
    {
        (void)roots;
        (void)parts;
    }
    // One copy's node tree with its controllers.
    virtual std::unique_ptr<TransformNode> BuildNodeTree() = 0;
    virtual std::unique_ptr<DS_3D_Obj_Ctrl> Clone() const = 0;

    // "DS_3D_Obj_Ctrl" 1: count, size, texture link, mesh link, then the view level.
    bool Write(DS_IOF_Archive& ar);
    // The level's class name and version (not compared), count and size unannounced, both
    // links, then the view level.
    bool Read(DS_IOF_Archive& ar);

    MediaParamT<std::uint32_t> count{1u};
    // Pixels; the subclasses' controllers read it.
    MediaParamT<std::uint32_t> size{50u};
    DS_ImageFileLink texture;
    DS_MeshFile mesh;

protected:
    // Part 0 draws at every root, oldest first; part 1 at the roots' children, newest copy
    // first and each copy's children in their order.
    static void AttachRootsAndChildren(const RootList& roots, MeshParts& parts);
};

class DS_3DObjArray : public DS_ABObj {
public:
    explicit DS_3DObjArray(std::unique_ptr<DS_3D_Obj_Ctrl> clone);
    ~DS_3DObjArray() override;

    // t is the object's local clock: the view clock steps, then every copy's node tree.
    void Update(float t) override;
    void Draw(DS_ABRender& renderer) override;
    bool HitTest(int x, int y) override;

    // Grows the copies to n (at most kMaxCopies) or drops the oldest down to n, then
    // attaches the parts again.
    void OnCountChanged(std::uint32_t n);
    // Deletes the root's direct children (with their controllers), then the root.
    static void FreeRoot(TransformNode* root);

    DS_3D_Obj_Ctrl* description;
    // Oldest first; owned with their direct children.
    RootList roots;
    MeshParts parts;
    MediaControlSet callbacks;
};

// child becomes the last of parent's children, owned from now on by parent's tree.
void AdoptChild(TransformNode& parent, std::unique_ptr<TransformNode> child);
