#pragma once
// Copies of one textured .x mesh scattered over the whole canvas, drifting across it in a
// common direction while they spin and swing, and wrapping round at its edges (falling
// leaves and the like): the description with its mesh and picture stored as resource
// records, and the runtime object whose mesh node holds one child node per copy.
#include <cstdint>
#include <memory>

#include "framework/archive/records.h"
#include "objects/leaf_fall.h"
#include "player/objects/render_obj.h"
#include "player/render/textured_mesh_node.h"

class DS_3D_in_2D_array;

class DS_3D_in_2D_array_Constructor : public DS_ABObj_Constructor {
public:
    // A stored count above this builds this many copies: each copy is a node with its
    // controller, and a hostile count must not exhaust memory or time.
    static constexpr std::uint32_t kMaxCopies = 4096;

    DS_3D_in_2D_array_Constructor() = default;
    // Field by field; the runtime pointer is not copied.
    DS_3D_in_2D_array_Constructor(const DS_3D_in_2D_array_Constructor& other);
    ~DS_3D_in_2D_array_Constructor() override = default;

    bool Save(DS_IOF_Archive& ar) override { return Write(ar); }
    void Restart() override {}
    std::unique_ptr<DS_ABObj> CreateRenderObject() override;

    // "DS_3D_in_2D_array_Constructor" 1: name, count, both records, the motion block, then
    // the description base.
    bool Write(DS_IOF_Archive& ar);
    // Values are stored without announcing them; the angle turns the motion's vectors.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // Set on a clone when its runtime object is built.
    DS_3D_in_2D_array* runtime = nullptr;
    ResourceFileRecord mesh;
    ResourceFileRecord image;
    MediaParamT<std::uint32_t> count{0u};
    LeafFallParams motion;
};

class DS_3D_in_2D_array : public DS_ABObj {
public:
    explicit DS_3D_in_2D_array(std::unique_ptr<DS_3D_in_2D_array_Constructor> clone);
    ~DS_3D_in_2D_array() override;

    // Publishes the time to every leaf-fall controller, then steps every copy.
    void Update(float t) override;
    // Every copy, two-sided; nothing while the mesh has no faces or no size.
    void Draw(DS_ABRender& renderer) override;

    // Makes the copies match the clone's count (at most kMaxCopies): new ones appended, the
    // oldest dropped first.
    void SyncInstances();
    // Whether the mesh loaded with a size the copies can be scaled from.
    bool Drawable() const { return meshNode.indices.primitiveCount > 0 && meshNode.boundRadius > 0.0f; }

    TexturedMeshNode meshNode;
    DS_3D_in_2D_array_Constructor* description;
};
