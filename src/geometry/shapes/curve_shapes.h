#pragma once
// Shapes over a sampled curve: u runs along the curve by arc length, so points spread evenly
// along a polyline, a B-spline, a closed loop or a cubic spline.
#include <cstdint>
#include <vector>

#include "framework/params/ds_safe_ptr.h"
#include "geometry/curves/smart_curves.h"
#include "geometry/shapes/shape.h"

class ZQI_VGeom2D_Curve : public ZQI_VGeom2D {
public:
    // The curve this shape wraps.
    virtual ZQI_Curve& Curve() = 0;
    const ZQI_Curve& Curve() const { return const_cast<ZQI_VGeom2D_Curve*>(this)->Curve(); }

    bool PointAt(ShapeUV& uv, D3DXVECTOR3* outPoint, D3DXVECTOR3* outTangent) override;
    // The point at half the arc length.
    D3DXVECTOR3* Centre(D3DXVECTOR3* outPoint) override;
    // Across the nearest segment of the curve; (1, 0, 0) when the curve has no segment to
    // offer (its table, its outline and its control polygon all empty).
    D3DXVECTOR3* NormalAt(D3DXVECTOR3* outDirection, const D3DXVECTOR3& point) override;
    // Along the curve at u; curves without a table of their own answer from the segment
    // through their point there.
    bool TangentAt(const D3DXVECTOR3& point, const ShapeUV& uv, D3DXVECTOR3* outDirection) override;

    // A new shape of the named curve class holding this one's nodes (not rebuilt); empty when
    // the name is not a registered curve class.
    virtual void ConvertTo(DS_SafePtr<ZQI_VGeom2D_Curve>* out, const char* name);
    virtual float Length();
    virtual bool PointAtDistance(float arc, float lateral, D3DXVECTOR3* outPoint, D3DXVECTOR3* outTangent);

    // The nearest point of the curve and the unit direction of its segment there.
    bool NearestSegment(const D3DXVECTOR3& point, D3DXVECTOR3* outNearest, D3DXVECTOR3* outDirection);

protected:
    // The control points' positions, the last resort of NearestSegment.
    virtual std::vector<D3DXVECTOR3> ControlPolygon() const = 0;
    // The "ZQI_VGeom2D_Curve" level, then the base level.
    static void SaveCurveLevel(DS_IOF_Archive& ar);
    static void ReadCurveLevel(DS_IOF_Archive& ar);
};

class ZQI_VGeom2D_NodeDefined : public ZQI_VGeom2D_Curve {
public:
    // Null past the last node.
    virtual DX_SmartPnt* NodeAt(uint32_t index);
    // Appends a new point made from the given one, its position and handles (nothing for
    // null); no rebuild.
    virtual void AppendNode(const DX_SmartPnt* point) = 0;
};

// The curve shapes over corner points share their reading, writing and node appending.
template <class SmartCurve>
class CornerPointShape : public ZQI_VGeom2D_NodeDefined {
public:
    ZQI_Curve& Curve() override { return curve; }
    void AppendNode(const DX_SmartPnt* point) override;

    SmartCurve curve;

protected:
    std::vector<D3DXVECTOR3> ControlPolygon() const override { return curve.Positions(); }
    // The point count and records, then the curve level.
    void SavePoints(DS_IOF_Archive& ar) const;
    // Fresh corner points from the records, then the curve is rebuilt.
    void ReadPoints(DS_IOF_Archive& ar);
};

class ZQI_VGeom2D_Polyline : public CornerPointShape<ZQI_SmartOffsetPolyline> {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    const char* TypeNameA() const override { return "ZQI_VGeom2D_Polyline"; }
    std::unique_ptr<ZQI_VGeom2D> Clone() const override { return std::make_unique<ZQI_VGeom2D_Polyline>(*this); }
    // A then B.
    bool MakeDefault(D3DXVECTOR3 a, D3DXVECTOR3 b) override;
    // Over the nodes' x and y (z of the first node); false without nodes.
    bool GetBounds(D3DXVECTOR3* outMin, D3DXVECTOR3* outMax) override;
    bool Accept(ShapeVisitor& visitor) override { return visitor.VisitPolyline(*this); }

protected:
    void SavePolylineLevel(DS_IOF_Archive& ar) const;
};

class ZQI_VGeom2D_LineSegment : public ZQI_VGeom2D_Polyline {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    const char* TypeNameA() const override { return "ZQI_VGeom2D_LineSegment"; }
    std::unique_ptr<ZQI_VGeom2D> Clone() const override { return std::make_unique<ZQI_VGeom2D_LineSegment>(*this); }
    // A segment takes no further nodes.
    void AppendNode(const DX_SmartPnt*) override {}
};

class ZQI_VGeom2D_Loop : public CornerPointShape<ZQI_SmartPolyLoop> {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    const char* TypeNameA() const override { return "ZQI_VGeom2D_Loop"; }
    std::unique_ptr<ZQI_VGeom2D> Clone() const override { return std::make_unique<ZQI_VGeom2D_Loop>(*this); }
    // The rectangle with corners A and B.
    bool MakeDefault(D3DXVECTOR3 a, D3DXVECTOR3 b) override;
    bool IsClosed() override { return true; }
    bool Accept(ShapeVisitor& visitor) override { return visitor.VisitLoop(*this); }
};

class ZQI_VGeom2D_CubicSpline : public CornerPointShape<ZQI_SmartCubicSpline> {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    const char* TypeNameA() const override { return "ZQI_VGeom2D_CubicSpline"; }
    std::unique_ptr<ZQI_VGeom2D> Clone() const override { return std::make_unique<ZQI_VGeom2D_CubicSpline>(*this); }
    bool Accept(ShapeVisitor& visitor) override { return visitor.VisitCubicSpline(*this); }
};

class ZQI_VGeom2D_BSpline : public ZQI_VGeom2D_NodeDefined {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    const char* TypeNameA() const override { return "ZQI_VGeom2D_BSpline"; }
    std::unique_ptr<ZQI_VGeom2D> Clone() const override { return std::make_unique<ZQI_VGeom2D_BSpline>(*this); }
    ZQI_Curve& Curve() override { return curve; }
    // A to B with handles along the chord.
    bool MakeDefault(D3DXVECTOR3 a, D3DXVECTOR3 b) override;
    void AppendNode(const DX_SmartPnt* point) override;
    bool Accept(ShapeVisitor& visitor) override { return visitor.VisitBSpline(*this); }

    ZQI_SmartOffsetBSpline curve;

protected:
    std::vector<D3DXVECTOR3> ControlPolygon() const override { return curve.Positions(); }
};
