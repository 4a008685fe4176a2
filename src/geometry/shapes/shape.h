#pragma once
// The planar shape interface: points, directions, normals and tangents that particle sources,
// nodes and path objects ask of the shape they hold. y grows downwards; z is carried through.
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "framework/archive/item.h"
#include "framework/params/media_controls.h"
#include "framework/params/media_param_t.h"
#include "platform/d3dx9/math/d3dx9_math.h"

class DS_IOF_Archive;
class ZQI_PtclSys_Node;

class ZQI_VGeom2D_Text;
class ZQI_VGeom2D_Freeform;
class ZQI_VGeom2D_Spiral;
class ZQI_VGeom2D_Sphere;
class ZQI_VGeom2D_Sector;
class ZQI_VGeom2D_Rect;
class ZQI_VGeom2D_Stripe;
class ZQI_VGeom2D_CubicSpline;
class ZQI_VGeom2D_Loop;
class ZQI_VGeom2D_Polyline;
class ZQI_VGeom2D_BSpline;

// Double dispatch over the concrete shapes; code that visits shapes implements it.
class ShapeVisitor {
public:
    virtual ~ShapeVisitor() = default;
    virtual bool VisitText(ZQI_VGeom2D_Text& shape) = 0;
    virtual bool VisitFreeform(ZQI_VGeom2D_Freeform& shape) = 0;
    virtual bool VisitSpiral(ZQI_VGeom2D_Spiral& shape) = 0;
    virtual bool VisitSphere(ZQI_VGeom2D_Sphere& shape) = 0;
    virtual bool VisitSector(ZQI_VGeom2D_Sector& shape) = 0;
    virtual bool VisitRect(ZQI_VGeom2D_Rect& shape) = 0;
    virtual bool VisitStripe(ZQI_VGeom2D_Stripe& shape) = 0;
    virtual bool VisitCubicSpline(ZQI_VGeom2D_CubicSpline& shape) = 0;
    virtual bool VisitLoop(ZQI_VGeom2D_Loop& shape) = 0;
    // Line segments too.
    virtual bool VisitPolyline(ZQI_VGeom2D_Polyline& shape) = 0;
    virtual bool VisitBSpline(ZQI_VGeom2D_BSpline& shape) = 0;
};

// The shape's two parameters in [0, 1].
using ShapeUV = D3DXVECTOR2;

class ZQI_VGeom2D : public DS_IOF_Item {
public:
    using NodeCallback = void (ZQI_PtclSys_Node::*)();

    virtual const char* TypeNameA() const = 0;
    virtual std::unique_ptr<ZQI_VGeom2D> Clone() const = 0;
    virtual bool MakeDefault(D3DXVECTOR3 a, D3DXVECTOR3 b);
    // Writes x and y of both corners.
    virtual bool GetBounds(D3DXVECTOR3* outMin, D3DXVECTOR3* outMax);
    // Draws u, then v, leaves both in the pair and answers PointAt there.
    virtual bool RandomPoint(D3DXVECTOR3* outPoint, ShapeUV* outUV);
    // Some shapes remap the pair in place, hence the reference.
    virtual bool PointAt(ShapeUV& uv, D3DXVECTOR3* outPoint, D3DXVECTOR3* outDirection) = 0;
    virtual bool PointAtUV(float u, float v, D3DXVECTOR3* outPoint, D3DXVECTOR3* outDirection);
    virtual bool Contains(const D3DXVECTOR3& point);
    // Where the ray from an inside point leaves the shape.
    virtual bool BorderHit(const D3DXVECTOR3& point, const D3DXVECTOR3& direction, D3DXVECTOR3* outPoint);
    virtual D3DXVECTOR3* RandomDirection(D3DXVECTOR3* outDirection);
    virtual D3DXVECTOR3* Centre(D3DXVECTOR3* outPoint) = 0;
    virtual D3DXVECTOR3* NormalAt(D3DXVECTOR3* outDirection, const D3DXVECTOR3& point);
    virtual bool HasUVMapping() const { return true; }
    // The tangent, then the normal (-t.y, t.x, 0).
    virtual bool NormalFromTangent(const D3DXVECTOR3& point, const ShapeUV& uv, D3DXVECTOR3* outTangent,
                                   D3DXVECTOR3* outNormal);
    virtual bool TangentAt(const D3DXVECTOR3& point, const ShapeUV& uv, D3DXVECTOR3* outDirection) = 0;
    virtual bool IsClosed() { return false; }
    virtual bool SpareQuery() { return false; }
    // Length of the line of constant u as v runs over [0, 1].
    virtual float LengthAlongV(float u);
    // Length of a line of constant v as u runs over [0, 1]; the argument is not used.
    virtual float LengthAlongU(float unused);
    virtual bool Accept(ShapeVisitor& visitor) = 0;
    // One control per geometric parameter, calling back into the node when it changes.
    virtual void LinkParamsToNode(OwnedControlList& links, NodeCallback callback);

protected:
    // The "ZQI_VGeom2D" level: name and version, no fields.
    static void SaveBaseLevel(DS_IOF_Archive& ar);
    static void ReadBaseLevel(DS_IOF_Archive& ar);
    // Hooks a control on each parameter for the node that owns the list.
    static void LinkParams(OwnedControlList& links, NodeCallback callback, std::initializer_list<MediaParam*> params);
};

// Shapes placed around a centre.
class ZQI_VGeom2D_Figure : public ZQI_VGeom2D {
public:
    D3DXVECTOR3* Centre(D3DXVECTOR3* outPoint) override
    {
        *outPoint = centre.value;
        return outPoint;
    }

    MediaParamT<D3DXVECTOR3> centre{D3DXVECTOR3(0.0f, 0.0f, 0.0f)};

protected:
    // The figure level (centre, read directly), then the base level.
    void SaveFigureLevel(DS_IOF_Archive& ar) const;
    void ReadFigureLevel(DS_IOF_Archive& ar);
};

// The default shape of a registered class name (UTF-8), or null.
std::unique_ptr<ZQI_VGeom2D> CreateVGeom2DByName(const char* name);

namespace shape_math {
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;

// rand() / 32767.
float Random();
// The unit vector along v, or (1, 0, 0) when v has no length: directions asked at a centre.
D3DXVECTOR3 UnitOrX(const D3DXVECTOR3& v);
// (cos a, -sin a, 0): the canvas direction of a counter-clockwise angle.
D3DXVECTOR3 CanvasDirection(float radians);
// v as a row vector times the rotation about y by b.
D3DXVECTOR3 RotateY(const D3DXVECTOR3& v, float b);
// v as a row vector times the rotation about z by a.
D3DXVECTOR3 RotateZ(const D3DXVECTOR3& v, float a);
}  // namespace shape_math
