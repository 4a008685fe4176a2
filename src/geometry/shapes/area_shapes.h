#pragma once
// Shapes that describe a region of the canvas: rectangle, ring sector, spiral, ball, a free
// form made of weighted rectangles, and a text outline given as such rectangles.
#include <cstdint>
#include <vector>

#include "framework/archive/shared_byte_buffer.h"
#include "framework/paramblocks/geometric_params.h"
#include "framework/paramblocks/text_params.h"
#include "framework/params/scaled_params.h"
#include "framework/zqi_string.h"
#include "geometry/shapes/shape.h"

// (u, v) are x and y across the rectangle.
class ZQI_VGeom2D_Rect : public ZQI_VGeom2D_Figure {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    const char* TypeNameA() const override { return "ZQI_VGeom2D_Rect"; }
    std::unique_ptr<ZQI_VGeom2D> Clone() const override { return std::make_unique<ZQI_VGeom2D_Rect>(*this); }

    // Relative to the centre.
    bool GetBounds(D3DXVECTOR3* outMin, D3DXVECTOR3* outMax) override;
    bool PointAt(ShapeUV& uv, D3DXVECTOR3* outPoint, D3DXVECTOR3* outDirection) override;
    // The border counts as inside; z is ignored.
    bool Contains(const D3DXVECTOR3& point) override;
    bool BorderHit(const D3DXVECTOR3& point, const D3DXVECTOR3& direction, D3DXVECTOR3* outPoint) override;
    // The axis of the nearer side; ties give the vertical axis.
    D3DXVECTOR3* NormalAt(D3DXVECTOR3* outDirection, const D3DXVECTOR3& point) override;
    bool TangentAt(const D3DXVECTOR3& point, const ShapeUV& uv, D3DXVECTOR3* outDirection) override;
    float LengthAlongV(float u) override;
    float LengthAlongU(float unused) override;
    bool Accept(ShapeVisitor& visitor) override { return visitor.VisitRect(*this); }
    void LinkParamsToNode(OwnedControlList& links, NodeCallback callback) override;

    MediaParamT<unsigned int> width{600u};
    MediaParamT<unsigned int> height{400u};
};

// u runs from the outer rim (0) to the inner rim (1), v across the opening.
class ZQI_VGeom2D_Sector : public ZQI_VGeom2D_Figure {
public:
    ZQI_VGeom2D_Sector();
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    const char* TypeNameA() const override { return "ZQI_VGeom2D_Sector"; }
    std::unique_ptr<ZQI_VGeom2D> Clone() const override { return std::make_unique<ZQI_VGeom2D_Sector>(*this); }

    bool PointAt(ShapeUV& uv, D3DXVECTOR3* outPoint, D3DXVECTOR3* outDirection) override;
    // Inward when the inner rim is the nearer one.
    D3DXVECTOR3* NormalAt(D3DXVECTOR3* outDirection, const D3DXVECTOR3& point) override;
    // Towards the centre.
    bool TangentAt(const D3DXVECTOR3& point, const ShapeUV& uv, D3DXVECTOR3* outDirection) override;
    bool NormalFromTangent(const D3DXVECTOR3& point, const ShapeUV& uv, D3DXVECTOR3* outTangent,
                           D3DXVECTOR3* outNormal) override;
    // The arc length at u.
    float LengthAlongV(float u) override;
    // The ring width; negative when the inner radius is the larger.
    float LengthAlongU(float unused) override;
    bool Accept(ShapeVisitor& visitor) override { return visitor.VisitSector(*this); }
    void LinkParamsToNode(OwnedControlList& links, NodeCallback callback) override;
    // Uniform over the area between the rims.
    virtual bool RandomPointInArea(D3DXVECTOR3* outPoint);

    MediaParamT<unsigned int> outerRadius{400u};
    MediaParamT<unsigned int> innerRadius{0u};
    ZQI_SmartAngle direction;
    ZQI_Angle opening;
};

struct SpiralShapeParams {
    SpiralShapeParams();

    ZQI_SmartAngle startAngle;
    ZQI_Angle armAngle;
    MediaParamT<unsigned int> armCount{3u};
    MediaParamT<int> turnDirection{0};  // 0 or 1
    UINTSclaleTo<float> twist;          // turn per unit of radius, in turns
};

// u is the radius fraction, v runs over the arms one after the other.
class ZQI_VGeom2D_Spiral : public ZQI_VGeom2D_Figure {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    // The narrow name differs from the stored one.
    const char* TypeNameA() const override { return "ZQI_VGeom2D_Speral"; }
    std::unique_ptr<ZQI_VGeom2D> Clone() const override { return std::make_unique<ZQI_VGeom2D_Spiral>(*this); }

    // Area-uniform radius.
    bool RandomPoint(D3DXVECTOR3* outPoint, ShapeUV* outUV) override;
    bool PointAt(ShapeUV& uv, D3DXVECTOR3* outPoint, D3DXVECTOR3* outDirection) override;
    // Along the arm through the point; NormalAt and TangentAt agree.
    D3DXVECTOR3* NormalAt(D3DXVECTOR3* outDirection, const D3DXVECTOR3& point) override;
    bool TangentAt(const D3DXVECTOR3& point, const ShapeUV& uv, D3DXVECTOR3* outDirection) override;
    bool NormalFromTangent(const D3DXVECTOR3& point, const ShapeUV& uv, D3DXVECTOR3* outTangent,
                           D3DXVECTOR3* outNormal) override;
    float LengthAlongU(float unused) override;
    bool Accept(ShapeVisitor& visitor) override { return visitor.VisitSpiral(*this); }
    void LinkParamsToNode(OwnedControlList& links, NodeCallback callback) override;

    MediaParamT<unsigned int> radius{300u};
    SpiralShapeParams spiral;

private:
    D3DXVECTOR3 PointOf(float u, float v) const;
    D3DXVECTOR3 ArmDirection(const D3DXVECTOR3& point) const;
    // 2t - 1: -1 for the default turn direction 0, +1 for 1 (in float: stored ints are untrusted).
    float TurnSign() const { return 2.0f * static_cast<float>(spiral.turnDirection.value) - 1.0f; }
};

class ZQI_VGeom2D_Sphere : public ZQI_VGeom2D_Figure {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    const char* TypeNameA() const override { return "ZQI_VGeom2D_Sphere"; }
    std::unique_ptr<ZQI_VGeom2D> Clone() const override { return std::make_unique<ZQI_VGeom2D_Sphere>(*this); }

    // Uniform along a random ray in the ball; the pair is not written.
    bool RandomPoint(D3DXVECTOR3* outPoint, ShapeUV* outUV) override;
    // u is the radius fraction, v the turn in the plane.
    bool PointAt(ShapeUV& uv, D3DXVECTOR3* outPoint, D3DXVECTOR3* outDirection) override;
    D3DXVECTOR3* RandomDirection(D3DXVECTOR3* outDirection) override;
    D3DXVECTOR3* NormalAt(D3DXVECTOR3* outDirection, const D3DXVECTOR3& point) override;
    bool TangentAt(const D3DXVECTOR3&, const ShapeUV&, D3DXVECTOR3*) override { return false; }
    bool Accept(ShapeVisitor& visitor) override { return visitor.VisitSphere(*this); }

    MediaParamT<unsigned int> radius{200u};
};

struct FreeformCell {
    float x0, y0, x1, y1;
    int32_t flag;
    float cumulativeWeight;  // never decreases along the cells
};

// Weighted rectangles read from the project; no (u, v) mapping.
class ZQI_VGeom2D_Freeform : public ZQI_VGeom2D {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    const char* TypeNameA() const override { return "ZQI_VGeom2D_Freeform"; }
    std::unique_ptr<ZQI_VGeom2D> Clone() const override { return std::make_unique<ZQI_VGeom2D_Freeform>(*this); }

    // A cell picked by weight, then y and x inside it; false without cells.
    bool RandomPoint(D3DXVECTOR3* outPoint, ShapeUV* outUV) override;
    bool PointAt(ShapeUV&, D3DXVECTOR3*, D3DXVECTOR3*) override { return false; }
    D3DXVECTOR3* Centre(D3DXVECTOR3* outPoint) override;
    bool HasUVMapping() const override { return false; }
    bool TangentAt(const D3DXVECTOR3&, const ShapeUV&, D3DXVECTOR3*) override { return false; }
    bool Accept(ShapeVisitor& visitor) override { return visitor.VisitFreeform(*this); }

    int32_t flag = 1;
    float totalWeight = 0.0f;
    std::vector<FreeformCell> cells;
    // Carried for the project's writer only.
    SharedByteBuffer extraBytes;
    float extraValue = 0.0f;
    zqi_string name;  // not stored

protected:
    // Writes/reads the free-form level and the base level after it.
    void SaveFreeformLevel(DS_IOF_Archive& ar) const;
    void ReadFreeformLevel(DS_IOF_Archive& ar);
    // The weighted cell point, or false without cells.
    bool CellPoint(D3DXVECTOR3* outPoint) const;
};

class ZQI_VGeom2D_Text : public ZQI_VGeom2D_Freeform {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    const char* TypeNameA() const override { return "ZQI_VGeom2D_Text"; }
    std::unique_ptr<ZQI_VGeom2D> Clone() const override { return std::make_unique<ZQI_VGeom2D_Text>(*this); }

    // The cell point moved by the position; false without cells.
    bool RandomPoint(D3DXVECTOR3* outPoint, ShapeUV* outUV) override;
    D3DXVECTOR3* Centre(D3DXVECTOR3* outPoint) override;
    bool Accept(ShapeVisitor& visitor) override { return visitor.VisitText(*this); }

    TextParams text;
    MediaParamT<D3DXVECTOR3> position{D3DXVECTOR3(0.0f, 0.0f, 0.0f)};
};
