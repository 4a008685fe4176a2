#pragma once
// The builder-tree particle system: a description holding a node tree under one root and a
// speed, and the runtime object that steps the tree once a frame and draws the items its
// drawing nodes fill. Copies of a description share the tree.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/params/ds_safe_ptr.h"
#include "framework/params/scaled_params.h"
#include "particles/trees/draw_item.h"
#include "particles/trees/tree_nodes.h"
#include "player/objects/object_description.h"
#include "player/objects/render_obj.h"

class ZQI_PtclSys_Obj;

class ZQI_PtclSys_Constructor : public DS_ABObj_Constructor {
public:
    // A root at (0, 0, 0), speed 100 %.
    ZQI_PtclSys_Constructor();
    // Shares the root; copies the speed and the clock.
    ZQI_PtclSys_Constructor(const ZQI_PtclSys_Constructor& other);
    ZQI_PtclSys_Constructor& operator=(const ZQI_PtclSys_Constructor&) = delete;

    bool Save(DS_IOF_Archive& ar) override;
    // The root node by class name (anything but a root fails the load), from version 2 the
    // speed, then the description level.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    int GetKind() override { return 8; }
    // Empties and re-seeds the whole tree.
    void Restart() override;
    std::unique_ptr<DS_ABObj> CreateRenderObject() override;
    virtual std::unique_ptr<ZQI_PtclSys_Constructor> Clone() const;
    // Loads every node's resources and seeds the tree.
    void Attach();
    // One frame at local time t: the clock, the tree, the draw items.
    void Step(float t, ZQI_PtclSys_Obj& object);

    DS_SafePtr<ZQI_PtclSysNode_Root> root;
    MediaSpeedParam speed;
    float step = 0.0f;
    float total = 0.0f;
    float lastTime = 0.0f;
    // The world-matrix epoch of the last Step, under which its drawing reads the particles.
    std::uint64_t worldEpoch = 0;

protected:
    void SaveConstructorLevel(DS_IOF_Archive& ar);
};

// The same description under the name the builder stores.
class ZQI_PtclSys_Builder : public ZQI_PtclSys_Constructor {
public:
    ZQI_PtclSys_Builder() = default;
    ZQI_PtclSys_Builder(const ZQI_PtclSys_Builder&) = default;

    bool Save(DS_IOF_Archive& ar) override;
    // The constructor level's header, then that level; the builder's own version is not used.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    std::unique_ptr<ZQI_PtclSys_Constructor> Clone() const override;
};

class ZQI_PtclSys_Obj : public DS_ABObj {
public:
    explicit ZQI_PtclSys_Obj(std::unique_ptr<ZQI_PtclSys_Constructor> clone);

    // The tree draws its items from the first on.
    void DrawLayered(DS_ABRender& renderer, int& layersLeft) override;
    int LayerCount() override;
    // Tree techniques write premultiplied colour.
    bool OutputsPremultiplied() override { return true; }
    // The root particle sits at its base position plus (x, y, z) from its next update.
    void SetOffset(float x, float y, float z) override;
    void Update(float t) override;

    ZQI_PtclSys_Constructor& Tree() const { return *tree_; }

    std::vector<PtclDrawItem> items;
    // The draw index the last build of items ended at.
    int builtItems = 0;

private:
    ZQI_PtclSys_Constructor* tree_;
};
