#pragma once
// The preset-tree particle system: a description holding the first level of a tree of preset
// nodes, one root particle every top node seeds from, a position, size, translucency and speed,
// and the tree's shared effect; and the runtime object that steps the tree once a frame and
// draws the items its leaves fill. Copies of a description share the nodes and the root
// particle.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/params/ds_safe_ptr.h"
#include "framework/params/scaled_params.h"
#include "framework/params/shared_params.h"
#include "particles/trees/draw_item.h"
#include "particles/trees/preset_nodes.h"
#include "player/objects/object_description.h"
#include "player/objects/render_obj.h"
#include "player/resources/file_link.h"

class ZQI_PtclSys_Mesh;

class ZQI_PSTree_Root : public DS_ABObj_Constructor, public ZQI_PSTree_Node_Parent {
public:
    ZQI_PSTree_Root();
    // Copies the parameters and the clock; shares the nodes, the root particle and the effect.
    ZQI_PSTree_Root(const ZQI_PSTree_Root& other);
    ZQI_PSTree_Root& operator=(const ZQI_PSTree_Root&) = delete;
    ~ZQI_PSTree_Root() override;

    // "ZQI_PSTree_Root" version 4, then the description level.
    bool Save(DS_IOF_Archive& ar) override;
    // Every version from 1; the nodes then hang under this description.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    int GetKind() override { return 8; }
    // With the restart flag set: every node emptied and seeded again from the root particle.
    void Restart() override;
    std::unique_ptr<DS_ABObj> CreateRenderObject() override;
    virtual std::unique_ptr<ZQI_PSTree_Root> Clone() const;
    // The shared effect, then every top node's resources, first particles and link.
    void Attach();
    // One frame at absolute time t: the clock, the root particle, the nodes, the draw items.
    void Step(float t);

    void SpawnChild(ZQI_PSTree_Node& child) override;
    void SetParent(ZQI_PSTree_Node_Parent* parent) override { parentLink = parent; }
    ZQI_PSTree_Node_Parent* ParentLink() const override { return parentLink; }

    ZQI_PSTree_Node_Parent* parentLink = nullptr;
    DS_HLSLEffectFile effectLink{u"vantorix.dll", 185};
    MediaParamT<D3DXVECTOR3> position{D3DXVECTOR3(0.0f, 0.0f, 0.0f)};
    ZQI_SmartVectorPtr<ZQI_PSTree_Node> topNodes;
    MediaParamT<int> restartFlag{1};
    UINTSclaleTo<float> size;          // x 0.01, 100
    UINTSclaleTo<float> translucency;  // x -0.01 + 1, 0
    std::int32_t spareInt = 0;
    MediaSpeedParam speed;             // x 0.01, 100; its clock words are the tree's
    ZQI_PtclSys_Mesh* mesh = nullptr;
    DS_SafePtr<Particle> rootParticle;
    ComPtr<ID3DXEffect> effect;

protected:
    void SaveRootLevel(DS_IOF_Archive& ar);
};

// The same tree with three values the player keeps and never uses.
class ZQI_PtclSysPreset : public ZQI_PSTree_Root {
public:
    ZQI_PtclSysPreset() = default;
    ZQI_PtclSysPreset(const ZQI_PtclSysPreset& other);

    // "ZQI_PtclSysPreset" version 3, then the root level.
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    int GetKind() override { return 3; }
    std::unique_ptr<ZQI_PSTree_Root> Clone() const override;

    std::uint32_t keptValue = 0;
    std::vector<std::uint32_t> keptWords;
    std::vector<std::uint32_t> keptParams;
};

class ZQI_PtclSys_Mesh : public DS_ABObj {
public:
    explicit ZQI_PtclSys_Mesh(std::unique_ptr<ZQI_PSTree_Root> clone);

    // The top nodes from the last to the first, each taking its items in turn.
    void DrawLayered(DS_ABRender& renderer, int& layersLeft) override;
    int LayerCount() override;
    // Tree techniques write premultiplied colour.
    bool OutputsPremultiplied() override { return true; }
    void Update(float t) override;

    ZQI_PSTree_Root& Tree() const { return *tree_; }

    std::vector<PtclDrawItem> items;

private:
    ZQI_PSTree_Root* tree_;
};

// The item at the running index, or null past the end; the index moves on either way, so the
// build and the draw stay in step.
PtclDrawItem* TakeMeshItem(ZQI_PtclSys_Mesh& mesh, int& drawIndex);
