#pragma once
// A band along a curve shape whose width follows a value graph along the curve.
#include <cstdint>

#include "framework/params/jitter_graph_block.h"
#include "framework/params/shared_params.h"
#include "geometry/shapes/curve_shapes.h"

// u runs along the curve between from and to, v across the band.
class ZQI_VGeom2D_Stripe : public ZQI_VGeom2D {
public:
    // A polyline without nodes, from 0 to 100 %.
    ZQI_VGeom2D_Stripe();
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    const char* TypeNameA() const override { return "ZQI_VGeom2D_Stripe"; }
    // Shares the curve shape and the width graph.
    std::unique_ptr<ZQI_VGeom2D> Clone() const override { return std::make_unique<ZQI_VGeom2D_Stripe>(*this); }

    // u is remapped into [from, to] and written back; the direction points away from the
    // centre line on the side of the point. False where the curve has no point at that
    // offset.
    bool PointAt(ShapeUV& uv, D3DXVECTOR3* outPoint, D3DXVECTOR3* outDirection) override;
    // As PointAt without the remapping.
    bool PointAtUV(float u, float v, D3DXVECTOR3* outPoint, D3DXVECTOR3* outDirection) override;
    D3DXVECTOR3* Centre(D3DXVECTOR3* outPoint) override;
    // On the side of the curve where the point lies; (1, 0, 0) when the curve has no segment.
    D3DXVECTOR3* NormalAt(D3DXVECTOR3* outDirection, const D3DXVECTOR3& point) override;
    bool TangentAt(const D3DXVECTOR3& point, const ShapeUV& uv, D3DXVECTOR3* outDirection) override;
    bool IsClosed() override;
    bool SpareQuery() override;
    // The band width at u.
    float LengthAlongV(float u) override;
    // The curve's length.
    float LengthAlongU(float unused) override;
    bool Accept(ShapeVisitor& visitor) override { return visitor.VisitStripe(*this); }

    // Lays the curve's offset outline out to the band's widest half.
    void BuildOutline();
    // V x j: the width before the graph.
    float WidthFactor() const { return width.pair.Jittered(0.0f); }

    ZQI_SmartGeom<ZQI_VGeom2D_Curve> curveShape;
    JitterGraphBlock width;
    UINTSclaleTo<float> from;  // percent of the curve
    UINTSclaleTo<float> to;

private:
    bool BandPoint(float u, float v, D3DXVECTOR3* outPoint, D3DXVECTOR3* outDirection);
};
