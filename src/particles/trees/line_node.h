#pragma once
// The line node: at every particle a straight wide line made of a chain of segments, each
// with a length and width and opacity graphs along it. The line lies along the particle's x
// axis, partly behind it by the origin, as wide as its y scale, and stretched by its x scale
// or revealed by it (grow) or slid through a window by it (slide).
#include <cstdint>
#include <vector>

#include "framework/params/jitter_graph_block.h"
#include "framework/params/shared_params.h"
#include "particles/trees/line_strip.h"
#include "particles/trees/picture_kinds.h"

// One segment of a line.
class ZQI_StraightWidehtLine {
public:
    // Length 100, opaque, width 25, no jitter, constant graphs.
    ZQI_StraightWidehtLine();

    // Its samples, starting at x = start; start moves on by the length.
    void AppendSamples(std::vector<LineStripSample>& samples, float& start) const;
    // Both ends and a sample at every interior node of either graph, in increasing t.
    void SampleGraphs(const LineStripSample& s, const LineStripSample& e, std::vector<LineStripSample>& out) const;

    MediaParamT<unsigned int> length{100u};
    JitterGraphBlock opacity;  // derived 1 - transparency / 100
    JitterGraphBlock width;
    std::int32_t storedInts[2] = {1, 1};
};

// The sample between first and second at x; offsets, t and flag are the first's. Samples of
// equal x give the first.
LineStripSample LerpLineStripSample(const LineStripSample& first, const LineStripSample& second, float x);

class ZQI_PtclSysNode_Line : public ZQI_PtclSysNodePic_TexDynamic {
public:
    // The editor's list of segments with a selected index.
    class LineSegments : public AListMediaParam {
    public:
        void AddItem() override;
        void RemoveItem(int index) override;
        int MoveItemUp(int index) override;
        int MoveItemDown(int index) override;
        int GetItemCount() override { return int(items.size()); }
        void ClearItems() override { items.clear(); }
        // "Segment %02d" of item index.
        static zqi_string DisplayName(int index);
        void Push(ZQI_StraightWidehtLine* segment) { items.emplace_back(segment); }

        std::vector<DS_SafePtr<ZQI_StraightWidehtLine>> items;
    };

    enum GrowthMode : int { kStretch = 0, kGrow = 1, kSlide = 2 };

    // One default segment, selected.
    ZQI_PtclSysNode_Line();

    // "ZQI_PtclSysNode_Line" version 2, then the dynamic-texture level.
    bool Save(DS_IOF_Archive& ar) override;
    // From version 2 the growth mode and texture repeat; the segment count is checked against
    // the bytes left.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // Without a segment nothing advances and no item is counted.
    int Advance(float dt, const ParticleList* rootParticles) override;
    // The children's items in their place, then one item of strips; none without a segment.
    void BuildDrawItems(ZQI_PtclSys_Obj& object, int& drawIndex) override;
    // The same items as the build: the children's and the strips, no radial glow.
    void Draw(ZQI_PtclSys_Obj& object, int& drawIndex, DS_ABRender& compositor, int& layersLeft) override;
    int BackgroundPassCount() override;

    // Every segment's samples, from x = 0 on.
    void RebuildSamples();
    // The samples the growth mode leaves visible for a particle of x scale s.
    std::vector<LineStripSample> ClipSamples(float s) const;

    UINTSclaleTo<float> origin;         // x -0.01: the part of the length behind the particle
    MediaParamT<int> growthMode{kStretch};
    UINTSclaleTo<float> textureRepeat;  // x 0.01 + 1: texture v per line unit times the image width
    std::vector<LineStripSample> samples;
    float totalLength = 0.0f;
    LineSegments segments;

private:
    void FillStrips(PtclDrawItem& item, const ParticleList& particles);
    // Texture v per line unit; 0 without a frame set or an image width.
    float TextureScale() const;
};
