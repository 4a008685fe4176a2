#pragma once
// Stripe lines: at every particle one wavy stroke of varying width along a curve that the
// node's curve population (fractal, random or Perlin) makes for it. The stroke is stretched by
// the particle's x scale or shown through a window that the x scale moves along the curve (a
// travelling dash), and it can be bent onto the parent node's emission shape.
#include <cstdint>
#include <vector>

#include "geometry/offset/straight_skeleton.h"
#include "particles/engine/populations/curve_populations.h"
#include "particles/trees/picture_kinds.h"

class ZQI_PtclSysNode_StripeLine;

struct StrokePoint {
    D3DXVECTOR3 position{0.0f, 0.0f, 0.0f};
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float width = 0.0f;
};

struct StrokeRecord {
    DS_SafePtr<ZQI_StraightSkeletonOffset> offsetter;
    std::vector<StrokePoint> points;
};

// Where the points of one curve go: through its matrix alone (mode 0), or first onto the
// parent's shape along u (mode 1) or along v (mode 2) at the shape place of an ancestor.
struct StrokeTransform {
    // Shape modes other than 0-2, a shape without a parametric form or a missing ancestor
    // particle place the points as mode 0 does.
    static StrokeTransform Init(ZQI_PtclSysNode_StripeLine& node, const Particle& curve);
    D3DXVECTOR3 Apply(const D3DXVECTOR3& p) const;

    D3DXMATRIX matrix;
    ZQI_VGeom2D* shape = nullptr;
    int mode = 0;
    float u = 0.0f, v = 0.0f, w = 0.0f;
};

class ZQI_PtclSysNode_StripeLine : public ZQI_PtclSysNodePic_TexDynamic {
public:
    enum StretchMode : int { kStretchAlong = 0, kTravellingWindow = 1 };

    // "ZQI_PtclSysNode_StripeLine" version 3, then the dynamic-texture level.
    bool Save(DS_IOF_Archive& ar) override;

    // Empties the curves with the node's own particles.
    void Reset() override;
    // The curves' step, then the strokes, then the picture's step.
    int Advance(float dt, const ParticleList* rootParticles) override;
    // One item of bands; the children build nothing.
    void BuildDrawItems(ZQI_PtclSys_Obj& object, int& drawIndex) override;
    // Draws exactly the one item its build took.
    void Draw(ZQI_PtclSys_Obj& object, int& drawIndex, DS_ABRender& compositor, int& layersLeft) override;
    int BackgroundPassCount() override { return OwnGlowPasses(); }
    // The picture's set-up, then the particle's curve.
    void InitNewborn(Particle& particle) override;
    virtual ZQI_PtclSysPhys_Curves& GetCurvePopulation() = 0;

    void RebuildStrokes();
    // The points of a curve between the window's ends, placed by transform, coloured and
    // widened by the population's graphs; an empty stroke when the window is empty.
    void BuildStroke(StrokeRecord& record, const ParticleList& points, const StrokeTransform& transform,
                     const float colour[4], float sx, float sy);
    void AddStrokePoint(StrokeRecord& record, const D3DXVECTOR3& p, const StrokeTransform& transform,
                        const float colour[4], float t);

    // The population's blocks by their stored order: size, width, opacity.
    const JitterGraphBlock& SizeBlock() { return GetCurvePopulation().lineAttribute1; }
    const JitterGraphBlock& WidthBlock() { return GetCurvePopulation().lineAttribute0; }
    const JitterGraphBlock& OpacityBlock() { return GetCurvePopulation().opacity; }

    MediaParamT<int> stretchMode{kStretchAlong};
    MediaParamT<int> shapeMode{0};
    std::vector<StrokeRecord> strokes;

protected:
    // The population's header and body into the population held, then the stripe level.
    void ReadStripeBody(DS_IOF_Archive& ar);
    virtual void ReadCurveBody(DS_IOF_Archive& ar, std::uint32_t version) = 0;
    // The kind's header, its population whole, then the stripe level.
    bool SaveKind(DS_IOF_Archive& ar, const char16_t* kind);
};

// The three kinds differ only in the curves they make.
template <class Curves>
class StripeLineOf : public ZQI_PtclSysNode_StripeLine {
public:
    StripeLineOf() : curves(new Curves()) {}
    ZQI_PtclSysPhys_Curves& GetCurvePopulation() override { return *curves; }

    DS_SafePtr<Curves> curves;

protected:
    void ReadCurveBody(DS_IOF_Archive& ar, std::uint32_t version) override { curves->Read(ar, version); }
};

class ZQI_PtclSysNode_FractalLine : public StripeLineOf<ZQI_PtclSysPhys_FractalCurv> {
public:
    bool Save(DS_IOF_Archive& ar) override { return SaveKind(ar, u"ZQI_PtclSysNode_FractalLine"); }
    bool Read(DS_IOF_Archive& ar, std::uint32_t) { return ReadStripeBody(ar), true; }
};

class ZQI_PtclSysNode_RandomLine : public StripeLineOf<ZQI_PtclSysPhys_RandomCurv> {
public:
    bool Save(DS_IOF_Archive& ar) override { return SaveKind(ar, u"ZQI_PtclSysNode_RandomLine"); }
    bool Read(DS_IOF_Archive& ar, std::uint32_t) { return ReadStripeBody(ar), true; }
};

class ZQI_PtclSysNode_PerlinLine : public StripeLineOf<ZQI_PtclSysPhys_PerlinCurv> {
public:
    bool Save(DS_IOF_Archive& ar) override { return SaveKind(ar, u"ZQI_PtclSysNode_PerlinLine"); }
    bool Read(DS_IOF_Archive& ar, std::uint32_t) { return ReadStripeBody(ar), true; }
};
