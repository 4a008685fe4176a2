#pragma once
// Value graphs: y = f(x) evaluated at a position such as a particle's age. Either the
// constant 1 or a list of (x, y) nodes joined by straight lines.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "framework/archive/item.h"
#include "framework/params/ds_safe_ptr.h"
#include "framework/params/media_controls.h"

class ZQI_VGraph : public DS_IOF_Item {
public:
    // A parameter whose changes change the graph, or null (no graph has one).
    virtual MediaParam* ChangeSource() { return nullptr; }
    virtual const char* TypeNameA() const = 0;
    virtual float MaxValue() const = 0;
    // cursor: the upper node of the current segment; callers start it at 1 and it only
    // moves forward, so growing x resumes from the last segment.
    virtual float ValueAt(float x, uint32_t* cursor) const = 0;
    virtual bool NodeAt(uint32_t index, float* x, float* y) const = 0;

protected:
    // The "ZQI_VGraph" level: a name and a version, no fields.
    static void SaveBaseLevel(DS_IOF_Archive& ar);
};

class ZQI_VGraph_Const : public ZQI_VGraph {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    const char* TypeNameA() const override { return "ZQI_VGraph_Const"; }
    float MaxValue() const override { return 1.0f; }
    float ValueAt(float, uint32_t*) const override { return 1.0f; }
    bool NodeAt(uint32_t, float*, float*) const override { return false; }
};

using GraphNode = std::pair<float, float>;

class ZQI_VGraph_Line : public ZQI_VGraph {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    const char* TypeNameA() const override { return "ZQI_VGraph_Line"; }
    // The largest node y, but at least 0.
    float MaxValue() const override;
    // Linear between the nodes, extrapolated before the first and from the cursor's segment;
    // 0 past the last node. Nodes with equal x are skipped as a segment.
    float ValueAt(float x, uint32_t* cursor) const override;
    bool NodeAt(uint32_t index, float* x, float* y) const override;
    void SetNodes(const std::vector<GraphNode>& nodes);
    const std::vector<GraphNode>& Nodes() const { return nodes_; }

protected:
    // The node count and nodes, as stored at the head of a line level.
    void SaveNodes(DS_IOF_Archive& ar) const;
    void ReadNodes(DS_IOF_Archive& ar);

private:
    // Works out reach_ and maxValue_ from the nodes.
    void IndexNodes();
    // The segment a fresh cursor finds for x: the first from node 1 on whose upper x is at
    // least x, skipping segments of equal x and those whose upper x is NaN; nodes_.size() when
    // there is none.
    size_t FirstSegmentReaching(float x) const;

    std::vector<GraphNode> nodes_;
    // For the segments from firstCounting_ on: the largest upper x of the segments that count
    // up to and including each one, so the search above is a binary search. A fresh cursor
    // therefore costs log n however many nodes a file stores.
    std::vector<float> reach_;
    size_t firstCounting_ = 0;
    float maxValue_ = 0.0f;
};

class ZQI_VGraph_StraightLine : public ZQI_VGraph_Line {
public:
    // From (0, 1) to (1, 0).
    ZQI_VGraph_StraightLine() : ZQI_VGraph_StraightLine(1.0f, 0.0f) {}
    ZQI_VGraph_StraightLine(float a, float b) { SetNodes({{0.0f, a}, {1.0f, b}}); }
    // Its level holds the nodes itself and hands over to "ZQI_VGraph" directly.
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    const char* TypeNameA() const override { return "ZQI_VGraph_StraightLine"; }
};

// Its four floats are carried with the graph; the nodes are what is evaluated.
class ZQI_VGraph_GradientLine : public ZQI_VGraph_Line {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    const char* TypeNameA() const override { return "ZQI_VGraph_GradientLine"; }

    float a = 0.0f, b = 1.0f, c = 1.0f, d = 0.0f;
};

// Its six floats are carried with the graph; the nodes are what is evaluated.
class ZQI_VGraph_QBezier : public ZQI_VGraph_Line {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    const char* TypeNameA() const override { return "ZQI_VGraph_QBezier"; }

    float params[6] = {};
};

// The default graph of a registered class name (UTF-8), or null.
std::unique_ptr<ZQI_VGraph> CreateVGraphByName(const char* name);

// A graph parameter: holds the constant graph 1 by default, and announces itself when the
// held graph's change source changes.
class ZQI_CustomGraph : public MediaParamT<DS_SafePtr<ZQI_VGraph>> {
public:
    ZQI_CustomGraph();
    // Shares the graph; the copy has its own undo control and its own watch.
    ZQI_CustomGraph(const ZQI_CustomGraph& other);
    ZQI_CustomGraph& operator=(const ZQI_CustomGraph& other);

    // Installs a newly read graph: the watch moves to its change source, then the graph is
    // set with a null sender.
    void SetGraph(DS_SafePtr<ZQI_VGraph> graph);
    // The graph at x with a fresh cursor.
    float Evaluate(float x) const;

    void NotifyThunk() { NotifyChanged(nullptr); }

private:
    ZQI_SmartCalbackCtrl<ZQI_CustomGraph> watch_{&ZQI_CustomGraph::NotifyThunk, this, nullptr};
};
