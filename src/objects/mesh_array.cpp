/*
 * Scatters copies of one textured mesh over the canvas. The description clones itself into a
 * runtime DS_3D_in_2D_array, which takes its texture and mesh from the current texture cache. That
 * array reports once when the mesh cannot be drawn and builds one child node per copy, each with a
 * DS_LeafFallAnim reading the clone's motion block. Update publishes the time in LeafFallClock
 * before stepping the copies, and Draw hands the children to the compositor. Write and Read keep
 * the same field order.
 */
#include "objects/mesh_array.h"

#include <algorithm>
#include <cstdio>

#include "framework/archive/archive.h"
#include "objects/mesh_matrices.h"
#include "player/compositor/ds_2d_light.h"
#include "player/resources/mesh_loading.h"
#include "player/resources/texture_cache.h"

namespace {

void ReportUndrawableMesh()
{
    // The flag is static, so the message appears once per process however many arrays fail.
    static bool reported = false;
    if (reported) return;
    reported = true;
    std::fprintf(stderr, "morvelin: a scattered mesh array's mesh did not load or has no size: it draws nothing\n");
}

}  // namespace

DS_3D_in_2D_array_Constructor::DS_3D_in_2D_array_Constructor(const DS_3D_in_2D_array_Constructor& other)
    : DS_ABObj_Constructor(other), mesh(other.mesh), image(other.image), count(other.count.value)
{
    // The motion block is copied value by value.
    motion.size.value = other.motion.size.value;
    motion.angle = other.motion.angle;
    motion.direction = other.motion.direction;
    motion.lateral = other.motion.lateral;
    motion.speed.value = other.motion.speed.value;
    motion.swing.value = other.motion.swing.value;
    motion.frequency.value = other.motion.frequency.value;
    motion.spin.value = other.motion.spin.value;
}

std::unique_ptr<DS_ABObj> DS_3D_in_2D_array_Constructor::CreateRenderObject()
{
    // The runtime object owns the clone; c is kept to wire the clone to it.
    auto clone = std::make_unique<DS_3D_in_2D_array_Constructor>(*this);
    DS_3D_in_2D_array_Constructor* c = clone.get();
    auto array = std::make_unique<DS_3D_in_2D_array>(std::move(clone));
    c->runtime = array.get();
    if (TextureCache* cache = GetCurrentTextureCache()) {
        // Without a cache the mesh node keeps its initial state, and Drawable decides whether
        // anything draws.
        array->meshNode.texture = cache->GetTexture(c->image).texture;
        array->meshNode.SetMesh(cache->GetMesh(c->mesh, kMeshVertexStride));
    }
    if (!array->Drawable()) ReportUndrawableMesh();
    // Copies are built after the mesh is set, so each takes the mesh's bound radius and centre.
    // Built earlier, they would get the node's prior radius, and a zero radius shrinks every copy
    // to nothing.
    array->SyncInstances();
    return array;
}

bool DS_3D_in_2D_array_Constructor::Write(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_3D_in_2D_array_Constructor", 1);
    ar.WriteWString(name);
    ar.WriteUInt(count.value);
    ar.WriteResourceFile(mesh);
    ar.WriteResourceFile(image);
    ar.WriteUInt(motion.size.value);
    ar.WriteUInt(motion.speed.value);
    ar.WriteUInt(motion.swing.value);
    ar.WriteUInt(motion.frequency.value);
    ar.WriteUInt(motion.spin.value);
    // The angle is stored alone; Read passes it through SetDirection, which rebuilds both vectors.
    ar.WriteUInt(motion.angle);
    return DS_ABObj_Constructor::WriteBody(ar);
}

bool DS_3D_in_2D_array_Constructor::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    ar.ReadWString(name);
    count.value = ar.ReadUInt();
    ar.ReadResourceFile(mesh);
    ar.ReadResourceFile(image);
    motion.size.value = ar.ReadUInt();
    motion.speed.value = ar.ReadUInt();
    motion.swing.value = ar.ReadUInt();
    motion.frequency.value = ar.ReadUInt();
    motion.spin.value = ar.ReadUInt();
    motion.SetDirection(ar.ReadUInt());
    // The base's class header is read here and its version passed on.
    return DS_ABObj_Constructor::Read(ar, ar.ReadClassHeader());
}

DS_3D_in_2D_array::DS_3D_in_2D_array(std::unique_ptr<DS_3D_in_2D_array_Constructor> clone)
    : DS_ABObj(std::move(clone)), description(static_cast<DS_3D_in_2D_array_Constructor*>(Description()))
{
}

DS_3D_in_2D_array::~DS_3D_in_2D_array() { meshNode.DestroyWithChildren(); }

void DS_3D_in_2D_array::SyncInstances()
{
    // A stored count of 10000 builds only 4096 copies.
    const std::size_t n = std::min(description->count.value, DS_3D_in_2D_array_Constructor::kMaxCopies);
    while (meshNode.children.size() < n) {
        auto copy = std::make_unique<TransformNode>();
        copy->boundRadius = meshNode.boundRadius;
        copy->boundCentre = meshNode.boundCentre;
        // The copy turns about the mesh's own centre.
        copy->local = meshmath::Translation(-meshNode.boundCentre.x, -meshNode.boundCentre.y, -meshNode.boundCentre.z);
        copy->controller = std::make_unique<DS_LeafFallAnim>(&description->motion);
        // The node holds raw pointers; the loop below or DestroyWithChildren in the destructor
        // frees them.
        meshNode.children.push_back(copy.release());
    }
    while (meshNode.children.size() > n) {
        // The oldest copies sit at the front and are dropped first.
        delete meshNode.children.front();
        meshNode.children.pop_front();
    }
}

void DS_3D_in_2D_array::Update(float t)
{
    // LeafFallClock is process-wide and must be set before the update, because each copy's Drift
    // reads it.
    LeafFallClock = t;
    meshNode.UpdateWorld(nullptr);
}

void DS_3D_in_2D_array::Draw(DS_ABRender& renderer)
{
    if (!Drawable()) return;
    Compositor(renderer).DrawMeshChildren(meshNode);
}
