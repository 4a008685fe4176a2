/*
 * Builds and draws the line node. Each segment turns its length and its width and opacity graphs
 * into a run of strip samples. RebuildSamples chains the segments end to end along x, keeping the
 * running end in totalLength. BuildDrawItems rebuilds those samples on every build, then
 * FillStrips gives each particle one strip: ClipSamples trims the samples by the growth mode and
 * the particle's x scale, and EmitLineStrip writes them through the particle's matrix. The segment
 * list keeps the editor's selection, and Save and Read share one byte layout.
 */
#include "particles/trees/line_node.h"

#include <algorithm>
#include <cstdio>

#include "framework/archive/archive.h"
#include "framework/archive/ds_error.h"
#include "framework/params/param_io.h"
#include "particles/engine/geometry/slider_setup.h"
#include "particles/trees/builder_tree.h"
#include "platform/win32/crt_rand.h"

namespace {

// A segment is stored as two ints, its length and two blocks of at least a graph record
// (8 bytes) and two sliders each.
constexpr std::uint64_t kMinSegmentBytes = 12 + 2 * (8 + 8);

// r x (1 - j) + j with a fresh r, j the block's jitter.
float JitterFactor(const JitterGraphBlock& block)
{
    // crt::rand yields 0..32767, so r runs from 0 to 1 and the factor runs from j at r = 0 up to
    // 1; for example, with jitter 0.8 and r 0.5 the factor is 0.9.
    const float r = float(crt::rand()) / 32767.0f;
    return JitteredValue(1.0f, block.pair.jitter.result, r);
}

// The graph's node at index, or false past the last node.
bool NodeOfGraph(const JitterGraphBlock& block, std::uint32_t index, float& x, float& y)
{
    // A block without a graph has no nodes, so the node loops in SampleGraphs stop at once and
    // only the two ends are sampled.
    const ZQI_VGraph* graph = block.graph.value.Get();
    return graph && graph->NodeAt(index, &x, &y);
}

float GraphValue(const JitterGraphBlock& block, float x, std::uint32_t& cursor)
{
    const ZQI_VGraph* graph = block.graph.value.Get();
    // Without a graph the value is a constant 1, which leaves the slider value alone.
    return graph ? graph->ValueAt(x, &cursor) : 1.0f;
}

float GraphValue(const JitterGraphBlock& block, float x)
{
    // A fresh cursor for a one-off lookup, starting at 1 as SampleGraphs' node indices do.
    std::uint32_t cursor = 1;
    return GraphValue(block, x, cursor);
}

}  // namespace

// ---- segment ----

ZQI_StraightWidehtLine::ZQI_StraightWidehtLine()
{
    // Opacity value 0 at scale -0.01 and offset 1 gives the opaque 1 the header describes; width
    // value 25 at scale 1 gives 25.
    SetUpSlider(opacity.pair.value, -0.01f, 1.0f, 0);
    SetUpSlider(width.pair.value, 1.0f, 0.0f, 25);
}

void ZQI_StraightWidehtLine::AppendSamples(std::vector<LineStripSample>& out, float& start) const
{
    LineStripSample s;
    s.position = D3DXVECTOR3(start, 0.0f, 0.0f);
    // Right and left offsets are the -y and +y unit directions, so the edges end up at y =
    // -width/2 and +width/2 once SampleGraphs sets the widths.
    s.rightOffset = s.rightOffsetFar = D3DXVECTOR3(0.0f, -1.0f, 0.0f);
    s.leftOffset = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    s.t = 0.0f;
    s.flag = 1;
    s.textureDistance = start;
    s.width = 1.0f;
    // The end copies the start and differs only in x, t and texture distance; with start 100 and
    // length 50 it sits at x = 150, t = 1.
    LineStripSample e = s;
    const float end = start + float(length.value);
    e.position.x = end;
    e.t = 1.0f;
    e.textureDistance = end;
    SampleGraphs(s, e, out);
    // Moving start on lets RebuildSamples chain the next segment at this one's end.
    start = end;
}

void ZQI_StraightWidehtLine::SampleGraphs(const LineStripSample& s, const LineStripSample& e,
                                          std::vector<LineStripSample>& out) const
{
    // Node y values and graph values are relative; they are scaled by these slider results.
    const float wv = width.pair.value.result, ov = opacity.pair.value.result;
    auto at = [&](float t) {
        LineStripSample m = s;
        // With s.t = 0 and e.t = 1, f equals t: a node at t = 0.5 on a segment starting at x = 100
        // with length 50 lands at x = 125.
        const float f = e.t != s.t ? (t - s.t) / (e.t - s.t) : 0.0f;
        m.t = t;
        m.position = s.position + (e.position - s.position) * f;
        m.textureDistance = s.textureDistance + (e.textureDistance - s.textureDistance) * f;
        return m;
    };
    // An opacity node: its own value, the width graph's there.
    auto opacityNode = [&](float x, float y) {
        LineStripSample m = at(x);
        m.colour[3] = y * ov;
        // The interpolated width gets a fresh jitter factor; the opacity node's own y gets none.
        m.width = GraphValue(width, x) * wv * JitterFactor(width);
        out.push_back(m);
    };

    // iW and iO first serve as the cursors of the t = 0 lookups, which ValueAt may move, and then
    // as the node indices the loops go on from.
    std::uint32_t iW = 1, iO = 1;
    LineStripSample first = s;
    // The start sample takes no jitter factor; later samples take one only on a value that is
    // interpolated rather than read from a node.
    first.width = GraphValue(width, 0.0f, iW) * wv;
    first.colour[3] = GraphValue(opacity, 0.0f, iO) * ov;
    out.push_back(first);
    float xW = 0.0f, yW = 0.0f, xO = 0.0f, yO = 0.0f;
    // Merges the two sorted node lists: before each width node, every opacity node with a smaller
    // x is emitted, so samples come out in increasing t, and an opacity node at the same x as a
    // width node follows it. Nodes at or past e.t are left to the end sample.
    for (;;) {
        const std::uint32_t k = iW++;
        if (!NodeOfGraph(width, k, xW, yW) || !(xW < e.t)) break;
        for (; NodeOfGraph(opacity, iO, xO, yO) && xO < xW; ++iO) opacityNode(xO, yO);
        LineStripSample m = at(xW);
        m.width = yW * wv;
        m.colour[3] = GraphValue(opacity, xW) * ov * JitterFactor(opacity);
        out.push_back(m);
    }
    // Opacity nodes after the last width node that lies before the end.
    for (; NodeOfGraph(opacity, iO, xO, yO) && xO < e.t; ++iO) opacityNode(xO, yO);
    LineStripSample last = e;
    last.width = GraphValue(width, e.t) * wv * JitterFactor(width);
    last.colour[3] = GraphValue(opacity, e.t) * ov * JitterFactor(opacity);
    out.push_back(last);
}

LineStripSample LerpLineStripSample(const LineStripSample& first, const LineStripSample& second, float x)
{
    const float dx = second.position.x - first.position.x;
    // Interpolates on x alone: with first at x 0, second at 100 and x = 25, f = 0.25, so width,
    // colour and texture distance move a quarter of the way.
    const float f = dx != 0.0f ? (x - first.position.x) / dx : 0.0f;
    LineStripSample m = first;
    m.position = first.position + (second.position - first.position) * f;
    m.width = first.width + (second.width - first.width) * f;
    for (int i = 0; i < 4; ++i) m.colour[i] = first.colour[i] + (second.colour[i] - first.colour[i]) * f;
    m.textureDistance = first.textureDistance + (second.textureDistance - first.textureDistance) * f;
    return m;
}

// ---- segment list ----

void ZQI_PtclSysNode_Line::LineSegments::AddItem()
{
    // An index outside the list counts as no selection: the new segment goes to the end and
    // becomes selected. Otherwise it goes right after the selected one and the selection stays
    // put.
    const bool none = selected < 0 || selected >= GetItemCount();
    auto at = none ? items.end() : items.begin() + selected + 1;
    items.emplace(at, new ZQI_StraightWidehtLine());
    if (none) selected = 0;
}

void ZQI_PtclSysNode_Line::LineSegments::RemoveItem(int index)
{
    // Out-of-range indices are ignored; the selected index is not changed here.
    if (index >= 0 && index < GetItemCount()) items.erase(items.begin() + index);
}

int ZQI_PtclSysNode_Line::LineSegments::MoveItemUp(int index)
{
    // Returns 1 only when a swap happened; index 0 and indices past the end return 0.
    if (index <= 0 || index >= GetItemCount()) return 0;
    std::swap(items[std::size_t(index)], items[std::size_t(index - 1)]);
    return 1;
}

int ZQI_PtclSysNode_Line::LineSegments::MoveItemDown(int index)
{
    // The last index has no successor, so it returns 0.
    if (index < 0 || index + 1 >= GetItemCount()) return 0;
    std::swap(items[std::size_t(index)], items[std::size_t(index + 1)]);
    return 1;
}

zqi_string ZQI_PtclSysNode_Line::LineSegments::DisplayName(int index)
{
    char text[24];
    // The number is one-based and padded to two digits: index 0 gives Segment 01.
    std::snprintf(text, sizeof text, "Segment %02d", index + 1);
    return zqi_string(text, text + std::char_traits<char>::length(text));
}

// ---- line node ----

ZQI_PtclSysNode_Line::ZQI_PtclSysNode_Line()
{
    SetUpSlider(origin, -0.01f, 0.0f, 0);
    SetUpSlider(textureRepeat, 0.01f, 1.0f, 100);
    // A new node starts with one selected segment, so it draws without editing.
    segments.Push(new ZQI_StraightWidehtLine());
    segments.selected = 0;
}

bool ZQI_PtclSysNode_Line::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysNode_Line", 2);
    ar.WriteUInt(origin.value);
    ar.WriteInt(std::int32_t(segments.items.size()));
    for (const auto& segment : segments.items) {
        // The two stored ints go out in reverse order; Read discards both, so only their byte
        // positions matter to it.
        ar.WriteInt(segment->storedInts[1]);
        ar.WriteInt(segment->storedInts[0]);
        ar.WriteUInt(segment->length.value);
        WriteJitterGraphBlock(ar, segment->opacity);
        WriteJitterGraphBlock(ar, segment->width);
    }
    // Growth mode and texture repeat come after the segments; Read takes them only from version 2
    // on.
    ar.WriteInt(growthMode.value);
    ar.WriteUInt(textureRepeat.value);
    return ZQI_PtclSysNodePic_TexDynamic::Save(ar);
}

bool ZQI_PtclSysNode_Line::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    ReadParam(ar, origin);
    const std::int32_t count = ar.ReadInt();
    // A negative count is rejected before it can reach CheckCount as a huge unsigned value.
    if (count < 0) throw DS_Error(u"negative segment count in a line node");
    // Each segment needs at least kMinSegmentBytes (44), so a count of 1000 is checked against
    // 44000 bytes left before any segment is allocated.
    ar.CheckCount(std::uint64_t(count), kMinSegmentBytes);
    // Existing segments, including the constructor's default, are dropped before loading.
    segments.ClearItems();
    for (std::int32_t i = 0; i < count; ++i) {
        auto* segment = new ZQI_StraightWidehtLine();
        // The segment is pushed before its fields are read, so the list already holds it if a
        // later read throws.
        segments.Push(segment);
        (void)ar.ReadInt();
        (void)ar.ReadInt();
        segment->length.value = ar.ReadUInt();
        ReadJitterGraphBlock(ar, segment->opacity);
        ReadJitterGraphBlock(ar, segment->width);
    }
    segments.Command(0, nullptr);
    // Version 1 files keep the constructor's stretch mode and texture repeat.
    if (version > 1) {
        growthMode.value = ar.ReadInt();
        ReadParam(ar, textureRepeat);
    }
    ReadTexDynamicLevel(ar);
    return true;
}

int ZQI_PtclSysNode_Line::Advance(float dt, const ParticleList* rootParticles)
{
    // With no segment the base is not advanced and 0 is returned.
    if (segments.items.empty()) return 0;
    return ZQI_PtclSysNode_Picture::Advance(dt, rootParticles);
}

void ZQI_PtclSysNode_Line::RebuildSamples()
{
    samples.clear();
    // Starting at 0 makes the first segment begin at x = 0; lengths 100 and 50 put the second at
    // 100 and leave totalLength at 150.
    totalLength = 0.0f;
    for (const auto& segment : segments.items)
        if (segment) segment->AppendSamples(samples, totalLength);
}

std::vector<LineStripSample> ZQI_PtclSysNode_Line::ClipSamples(float s) const
{
    const float length = totalLength;
    float a = 0.0f, b = length, shift = 0.0f;
    switch (growthMode.value) {
    // Stretch keeps every sample; FillStrips applies the x scale through the matrix instead.
    case kStretch: return samples;
    case kGrow:
        // Grow reveals the line up to s times the length: s = 0.5 on length 100 shows 0..50, and
        // past 1 the window moves on, so s = 1.5 shows 50..100.
        a = std::max(0.0f, (s - 1.0f) * length);
        b = s * length;
        break;
    // Slide moves the samples by (s - 1) times the length under the fixed window 0..length. For
    // example, s = 0.5 shifts them by -50, so the original 50..100 is shown at 0..50.
    case kSlide: shift = (s - 1.0f) * length; break;
    // Any other mode keeps the full window and no shift.
    default: break;
    }
    std::vector<LineStripSample> out;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        LineStripSample here = samples[i];
        here.position.x += shift;
        const float x = here.position.x;
        // The first sample past the window's end is replaced by a cut at b, interpolated from the
        // last kept sample, and the scan stops.
        if (x > b) {
            if (!out.empty()) out.push_back(LerpLineStripSample(out.back(), here, b));
            break;
        }
        if (x < a) continue;
        // The first kept sample after skipped ones gets a cut at a before it, so the strip starts
        // exactly at the window's edge.
        if (out.empty() && i > 0) {
            LineStripSample previous = samples[i - 1];
            previous.position.x += shift;
            out.push_back(LerpLineStripSample(previous, here, a));
        }
        out.push_back(here);
    }
    return out;
}

float ZQI_PtclSysNode_Line::TextureScale() const
{
    // Without a frame, or with a zero image width, v stays 0 instead of dividing by zero.
    if (texture.frames.empty() || texture.frames.front().imageWidth == 0) return 0.0f;
    // With a repeat of 2 and an image 256 wide, k = 2 / 256, so 256 units of line span v = 2.
    return textureRepeat.result / float(texture.frames.front().imageWidth);
}

void ZQI_PtclSysNode_Line::BuildDrawItems(ZQI_PtclSys_Obj& object, int& drawIndex)
{
    if (segments.items.empty()) return;
    // Samples are rebuilt on every build so segment edits show at once.
    RebuildSamples();
    // Children with 0 are built before the line's own item and those with 1 after it, the same
    // order Draw uses.
    BuildChildren(object, drawIndex, 0);
    static const ParticleList kNone;
    // Without physics the strips are filled for an empty particle list.
    if (PtclDrawItem* item = TakeItem(object, drawIndex)) FillStrips(*item, physics ? physics->particles : kNone);
    BuildChildren(object, drawIndex, 1);
}

void ZQI_PtclSysNode_Line::FillStrips(PtclDrawItem& item, const ParticleList& particles)
{
    const std::uint64_t vertsEach = LineStripVertices(samples.size());
    const std::uint64_t trisEach = LineStripTriangles(samples.size());
    // Room is reserved per particle for the unclipped sample list; clipped strips use less, and
    // triangleCount counts only what was written.
    const std::uint64_t drawn = vertsEach == 0 ? 0 : PtclDrawItem::ParticlesThatFit(particles.size(), vertsEach);
    item.Resize(int(drawn * vertsEach), int(drawn * trisEach));
    item.triangleCount = 0;
    // triangleCount stays 0 when nothing fits or a lock fails.
    if (drawn == 0) return;
    LineStripCursor cursor;
    cursor.vertex = item.vertices.Lock<PtclQuadVertex>(UINT(drawn * vertsEach));
    if (!cursor.vertex) return;
    cursor.index = item.LockIndices();
    // The vertex lock is released when the index lock fails.
    if (!cursor.index.data) {
        item.vertices.Unlock();
        return;
    }
    const float k = TextureScale();
    const COLORREF c = colour.colour.value;
    const float alphaByte = float(colour.translucency.result) / 255.0f;
    D3DXMATRIX shiftBack;
    // origin's result is a share of the length and is negative at scale -0.01: value 50 gives
    // -0.5, so a line of length 150 moves back 75 and is centred on the particle.
    D3DXMatrixTranslation(&shiftBack, totalLength * origin.result, 0.0f, 0.0f);
    for (std::uint64_t i = 0; i < drawn; ++i) {
        const Particle* p = particles[i].Get();
        // A null particle keeps its reserved room but writes nothing.
        if (!p) continue;
        const D3DXVECTOR3& scale = p->vectors[kVectorScale];
        D3DXMATRIX stretch, m;
        // x is scaled only in stretch mode, because the other modes use scale.x in ClipSamples; y
        // always scales the width.
        D3DXMatrixScaling(&stretch, growthMode.value == kStretch ? scale.x : 1.0f, scale.y, 1.0f);
        const D3DXMATRIX world = p->ComputeWorldMatrix();
        // With D3DX row vectors the origin shift applies first, then the stretch, then the
        // particle's world matrix.
        m = shiftBack * stretch * world;
        const std::vector<LineStripSample> visible = ClipSamples(scale.x);
        // The clip never adds samples; the item was sized for the full list.
        if (visible.size() > samples.size()) continue;
        const D3DXVECTOR3& tint = p->vectors[kVectorColour];
        const float parentAlpha = p->Parent() ? p->Parent()->GetWorldAlpha() : 1.0f;
        // COLORREF keeps red in the low byte, then green and blue, each tinted by the particle's
        // colour vector. Alpha is the translucency byte over 255 times the particle's alpha times
        // its parent's, with that product capped at 1.
        const float multiplier[4] = {float(c & 0xFFu) / 255.0f * tint.x, float((c >> 8) & 0xFFu) / 255.0f * tint.y,
                                     float((c >> 16) & 0xFFu) / 255.0f * tint.z,
                                     alphaByte * std::min(1.0f, p->channels[kChannelAlpha] * parentAlpha)};
        EmitLineStrip(visible, m, multiplier, k, cursor);
    }
    item.UnlockIndices();
    item.vertices.Unlock();
    // Each triangle took three indices, so the count follows what was actually written.
    item.triangleCount = int(cursor.indexCount / 3);
}

void ZQI_PtclSysNode_Line::Draw(ZQI_PtclSys_Obj& object, int& drawIndex, DS_ABRender& compositor, int& layersLeft)
{
    if (segments.items.empty()) return;
    // Items are drawn in the build's order so each one meets its draw index.
    DrawChildren(object, drawIndex, compositor, layersLeft, 0);
    DrawOwnItem(object, drawIndex, compositor, layersLeft);
    DrawChildren(object, drawIndex, compositor, layersLeft, 1);
}

int ZQI_PtclSysNode_Line::BackgroundPassCount()
{
    // Without a segment there are no background passes.
    return segments.items.empty() ? 0 : ZQI_PtclSysNode_Picture::BackgroundPassCount();
}
