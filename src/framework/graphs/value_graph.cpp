/*
 * Stores and evaluates value graphs, and the graph parameter that holds one. Each graph's Save
 * writes its own class level and then the levels below it, down to the field-less "ZQI_VGraph"
 * level. Read starts after its own header has been taken and reads the next header itself. The
 * line graph keeps a running-maximum index beside its nodes, rebuilt by IndexNodes on every
 * change. ValueAt binary-searches that index when a cursor is fresh, then walks forward.
 * ZQI_CustomGraph evaluates its held graph with a fresh cursor and watches the graph's change
 * source.
 */
#include "framework/graphs/value_graph.h"

#include <algorithm>
#include <cmath>

#include "framework/archive/archive.h"
#include "framework/archive/class_factory.h"
#include "framework/helpers/string_helpers.h"

void ZQI_VGraph::SaveBaseLevel(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_VGraph", 1);
}

bool ZQI_VGraph_Const::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_VGraph_Const", 1);
    SaveBaseLevel(ar);
    return true;
}

bool ZQI_VGraph_Const::Read(DS_IOF_Archive& ar, uint32_t)
{
    ar.ReadClassHeader();  // the "ZQI_VGraph" level, which has no fields
    return true;
}

float ZQI_VGraph_Line::MaxValue() const
{
    return maxValue_;
}

void ZQI_VGraph_Line::IndexNodes()
{
    // Starting at 0 means a graph with no nodes, or only negative y values, reports 0.
    maxValue_ = 0.0f;
    for (const auto& n : nodes_)
        if (n.second > maxValue_) maxValue_ = n.second;
    reach_.clear();
    const size_t n = nodes_.size();
    // A segment counts when its ends differ in x and its upper x is a number: only then can
    // some x be at most its upper x.
    auto counts = [&](size_t i) { return nodes_[i].first != nodes_[i - 1].first && !std::isnan(nodes_[i].first); };
    // Segment i joins nodes i-1 and i, so the scan starts at 1. With fewer than two nodes, or none
    // that count, reach_ stays empty and every fresh lookup finds no segment.
    firstCounting_ = 1;
    while (firstCounting_ < n && !counts(firstCounting_)) ++firstCounting_;
    if (firstCounting_ >= n) return;
    reach_.reserve(n - firstCounting_);
    float reach = nodes_[firstCounting_].first;
    for (size_t i = firstCounting_; i < n; ++i) {
        // Segments that do not count repeat the running maximum, so reach_ never decreases. For
        // the nodes (0,0),(1,1),(1,5),(3,3) it is 1, 1, 3.
        if (counts(i)) reach = std::max(reach, nodes_[i].first);
        reach_.push_back(reach);
    }
}

size_t ZQI_VGraph_Line::FirstSegmentReaching(float x) const
{
    // A NaN x gets no segment at once, because the ordered search needs comparable values.
    if (std::isnan(x) || reach_.empty()) return nodes_.size();
    // Where the running maximum first reaches x, the segment there counts and reaches x itself,
    // and every earlier one fell short.
    const auto it = std::lower_bound(reach_.begin(), reach_.end(), x);
    // With the nodes above and x = 2, the first reach of at least 2 is at offset 2, which is
    // segment 3, (1,5)-(3,3). ValueAt then gives 5 + (2-1)/2*(3-5) = 4.
    return firstCounting_ + static_cast<size_t>(it - reach_.begin());
}

float ZQI_VGraph_Line::ValueAt(float x, uint32_t* cursor) const
{
    uint32_t local = 1;
    if (!cursor) cursor = &local;
    // Node 0 has no node before it: a cursor of 0 starts at the first segment.
    if (*cursor == 0) *cursor = 1;
    const size_t n = nodes_.size();
    size_t i = *cursor;
    // A cursor at or past the node count, or a graph with fewer than two nodes, gives 0 without a
    // search.
    if (i >= n) return 0.0f;
    if (i == 1) {
        i = FirstSegmentReaching(x);
        *cursor = static_cast<uint32_t>(i);
        if (i >= n) return 0.0f;
    }
    while (i < n) {
        const GraphNode& lo = nodes_[i - 1];
        const GraphNode& hi = nodes_[i];
        // Segments of equal x are skipped, which also avoids a zero divisor. An x below lo.first
        // extrapolates: the nodes (0,1),(1,0) at x = -1 give 1 + (-1)(-1) = 2.
        if (hi.first != lo.first && x <= hi.first) return lo.second + (x - lo.first) / (hi.first - lo.first) * (hi.second - lo.second);
        ++i;
        *cursor = static_cast<uint32_t>(i);
    }
    return 0.0f;
}

bool ZQI_VGraph_Line::NodeAt(uint32_t index, float* x, float* y) const
{
    if (index >= nodes_.size()) return false;
    if (x) *x = nodes_[index].first;
    if (y) *y = nodes_[index].second;
    return true;
}

void ZQI_VGraph_Line::SetNodes(const std::vector<GraphNode>& nodes)
{
    // Passing Nodes() back skips the self-copy but still rebuilds the index.
    if (&nodes != &nodes_) nodes_ = nodes;
    IndexNodes();
}

void ZQI_VGraph_Line::SaveNodes(DS_IOF_Archive& ar) const
{
    ar.WriteDword(static_cast<uint32_t>(nodes_.size()));
    for (const auto& n : nodes_) {
        ar.WriteFloat(n.first);
        ar.WriteFloat(n.second);
    }
}

void ZQI_VGraph_Line::ReadNodes(DS_IOF_Archive& ar)
{
    const uint32_t count = ar.ReadDword();
    // A node is stored as two 4-byte floats, hence 8 bytes per counted node. The count is checked
    // before reserve sizes the list from it.
    ar.CheckCount(count, 8);
    nodes_.clear();
    // Indexing the emptied list means the old nodes' index is never paired with the newly read
    // nodes.
    IndexNodes();
    nodes_.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        float x = ar.ReadFloat();
        float y = ar.ReadFloat();
        nodes_.emplace_back(x, y);
    }
    IndexNodes();
}

bool ZQI_VGraph_Line::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_VGraph_Line", 1);
    SaveNodes(ar);
    SaveBaseLevel(ar);
    return true;
}

bool ZQI_VGraph_Line::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadNodes(ar);
    ar.ReadClassHeader();
    return true;
}

bool ZQI_VGraph_StraightLine::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_VGraph_StraightLine", 1);
    // The nodes go into this level itself; no "ZQI_VGraph_Line" header is written, which matches
    // Read handing over to the line's Read.
    SaveNodes(ar);
    SaveBaseLevel(ar);
    return true;
}

bool ZQI_VGraph_StraightLine::Read(DS_IOF_Archive& ar, uint32_t version)
{
    return ZQI_VGraph_Line::Read(ar, version);
}

bool ZQI_VGraph_GradientLine::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_VGraph_GradientLine", 1);
    for (float v : {a, b, c, d}) ar.WriteFloat(v);
    return ZQI_VGraph_Line::Save(ar);
}

bool ZQI_VGraph_GradientLine::Read(DS_IOF_Archive& ar, uint32_t)
{
    for (float* v : {&a, &b, &c, &d}) ar.ReadFloat(*v);
    // The header read here is the "ZQI_VGraph_Line" level that Save wrote through
    // ZQI_VGraph_Line::Save. Its version is passed on.
    return ZQI_VGraph_Line::Read(ar, ar.ReadClassHeader());
}

bool ZQI_VGraph_QBezier::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_VGraph_QBezier", 1);
    for (float v : params) ar.WriteFloat(v);
    return ZQI_VGraph_Line::Save(ar);
}

bool ZQI_VGraph_QBezier::Read(DS_IOF_Archive& ar, uint32_t)
{
    for (float& v : params) ar.ReadFloat(v);
    return ZQI_VGraph_Line::Read(ar, ar.ReadClassHeader());
}

std::unique_ptr<ZQI_VGraph> CreateVGraphByName(const char* name)
{
    // The UTF-8 name is widened before the registry lookup.
    return CreateDefaultByName<ZQI_VGraph>(Utf8ToWide(name));
}

ZQI_CustomGraph::ZQI_CustomGraph()
{
    // The constant graph is the registry's default for its name; built directly, so a graph
    // parameter never holds nothing, whatever has been registered.
    SetGraph(DS_SafePtr<ZQI_VGraph>(new ZQI_VGraph_Const));
}

ZQI_CustomGraph::ZQI_CustomGraph(const ZQI_CustomGraph& other) : MediaParamT<DS_SafePtr<ZQI_VGraph>>(other)
{
    // The member initialiser has already bound watch_ to this copy. It then watches the same
    // source as the original's watch.
    watch_.Watch(other.watch_.Param());
}

ZQI_CustomGraph& ZQI_CustomGraph::operator=(const ZQI_CustomGraph& other)
{
    if (this != &other) {
        Assign(other.value);
        // The watch follows the newly shared graph's change source, or watches nothing when the
        // graph is null.
        watch_.Watch(value ? value->ChangeSource() : nullptr);
    }
    return *this;
}

void ZQI_CustomGraph::SetGraph(DS_SafePtr<ZQI_VGraph> graph)
{
    watch_.Watch(graph ? graph->ChangeSource() : nullptr);
    Set(graph, nullptr);
}

float ZQI_CustomGraph::Evaluate(float x) const
{
    if (!value) return 0.0f;
    // A fresh cursor on each call means a binary search every time, with no position carried
    // between calls.
    uint32_t cursor = 1;
    return value->ValueAt(x, &cursor);
}
