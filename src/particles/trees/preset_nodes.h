#pragma once
// The preset tree's nodes. Each node owns a birth geometry that makes and keeps its particles,
// and a list of child nodes; its parent is the tree's description or another node, reached
// through the two-operation parent interface. Stems emit around their parents' particles every
// frame and hand the newborns to their children; leaves make particles only when a parent
// particle arrives, and draw. Updating visits children first to last; building and drawing
// visit them last to first, and both of those take draw items in the same order.
#include <cstdint>

#include "framework/archive/item.h"
#include "framework/params/ds_safe_ptr.h"
#include "framework/params/shared_params.h"
#include "framework/zqi_string.h"
#include "particles/engine/geometry/birth_geometry.h"
#include "particles/engine/particle/particle.h"
#include "platform/d3dx9/effects/d3dx9_effect.h"

class DS_ABRender;
class DS_IOF_Archive;
class ZQI_PSTree_Node;
class ZQI_PtclSys_Mesh;

class ZQI_PSTree_Node_Parent {
public:
    virtual ~ZQI_PSTree_Node_Parent() = default;
    // Seeds the child again from this parent's current particles.
    virtual void SpawnChild(ZQI_PSTree_Node& child) = 0;
    virtual void SetParent(ZQI_PSTree_Node_Parent* parent) = 0;
    // The link SetParent stored; null at the top.
    virtual ZQI_PSTree_Node_Parent* ParentLink() const = 0;
};

class ZQI_PSTree_Node : public ZQI_IOF_Item, public ZQI_PSTree_Node_Parent {
public:
    ZQI_PSTree_Node() = default;
    ZQI_PSTree_Node(const ZQI_PSTree_Node&) = delete;
    ZQI_PSTree_Node& operator=(const ZQI_PSTree_Node&) = delete;
    ~ZQI_PSTree_Node() override;

    // Marks every particle dead and has the parent seed this node again.
    virtual void KillAll();
    // Layer switches the subtree makes while it draws.
    virtual int NeedsBackground() { return 0; }
    virtual void AddParents(const ParticleList& parents);
    // The geometry's first particles for a newly arrived parent, handed on to every child.
    virtual void NewParent(const DS_SafePtr<Particle>& parent);
    // One frame: the draw items the subtree takes.
    virtual int Update(float step, const ParticleList& parents) = 0;
    virtual void BuildVertices(ZQI_PtclSys_Mesh& mesh, int& drawIndex) = 0;
    virtual void Draw(ZQI_PtclSys_Mesh& mesh, int& drawIndex, ID3DXEffect* effect, DS_ABRender& compositor,
                      int& layersLeft) = 0;
    virtual void LoadResources();
    // Lets go of every particle of the subtree.
    virtual void ClearAll();

    void SpawnChild(ZQI_PSTree_Node& child) override;
    // Stores the link and the number of links above it as the geometry's depth.
    void SetParent(ZQI_PSTree_Node_Parent* parent) override;
    ZQI_PSTree_Node_Parent* ParentLink() const override { return parentLink; }

    // The geometry's particles, or none without a geometry.
    ParticleList& Particles();

    // Name, geometry (of the geometry family, or the load fails), children; then the geometry
    // meets its node and every child its parent.
    void ReadBody(DS_IOF_Archive& ar);
    // "ZQI_PSTree_Node" version 1, name, geometry, children.
    void WriteBody(DS_IOF_Archive& ar);
    // The count (against the bytes left), then that many nodes by class name; a class the
    // registry does not know or one of another family fails the load.
    static void ReadNodeList(DS_IOF_Archive& ar, ZQI_SmartVectorPtr<ZQI_PSTree_Node>& list);
    static void WriteNodeList(DS_IOF_Archive& ar, const ZQI_SmartVectorPtr<ZQI_PSTree_Node>& list);

    ZQI_PSTree_Node_Parent* parentLink = nullptr;
    zqi_string name;
    DS_SafePtr<ZQI_PtclSys_Geometry> geometry;
    ZQI_SmartVectorPtr<ZQI_PSTree_Node> children;

protected:
    // The level's header, not checked, then the body.
    void ReadNodeLevel(DS_IOF_Archive& ar);
};

// Emits around every parent particle each frame; draws nothing itself.
class ZQI_PSTree_Stem : public ZQI_PSTree_Node {
public:
    bool Save(DS_IOF_Archive& ar) override;
    // The node level; the stem's own version is not used.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    int NeedsBackground() override;
    int Update(float step, const ParticleList& parents) override;
    void BuildVertices(ZQI_PtclSys_Mesh& mesh, int& drawIndex) override;
    void Draw(ZQI_PtclSys_Mesh& mesh, int& drawIndex, ID3DXEffect* effect, DS_ABRender& compositor,
              int& layersLeft) override;
};
