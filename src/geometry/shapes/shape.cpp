/*
 * Gives the planar shape base class its fallback answers, along with the vector helpers that the
 * shapes share. Several fallbacks answer false, zero or a fixed direction, so a concrete shape
 * overrides only what it can answer. RandomPoint and PointAtUV pack their input into a ShapeUV and
 * pass it to the subclass's PointAt, and NormalFromTangent builds on the subclass's TangentAt. The
 * figure level writes its header, then its centre, then the base level, and reading walks the same
 * order. CreateVGeom2DByName turns a UTF-8 class name into a default-built shape.
 */
#include "geometry/shapes/shape.h"

#include <cmath>
#include <stdexcept>

#include "framework/archive/archive.h"
#include "framework/archive/class_factory.h"
#include "framework/helpers/math_helpers.h"
#include "framework/helpers/string_helpers.h"
#include "framework/params/param_io.h"

namespace shape_math {

float Random() { return RandomUnit(); }

D3DXVECTOR3 UnitOrX(const D3DXVECTOR3& v)
{
    const float l = D3DXVec3Length(&v);
    // The negated comparison also catches a NaN length, because l > 0 is false for NaN. For
    // example, (0, 0, 0) and (inf, 0, 0) both give (1, 0, 0) instead of a division by zero or by
    // infinity.
    if (!(l > 0.0f) || !std::isfinite(l)) return D3DXVECTOR3(1.0f, 0.0f, 0.0f);
    return D3DXVECTOR3(v.x / l, v.y / l, v.z / l);
}

// Negating sin maps a counter-clockwise angle onto a canvas whose y grows downwards. For example,
// pi/2 gives (0, -1, 0), which points up on screen.
D3DXVECTOR3 CanvasDirection(float radians) { return D3DXVECTOR3(std::cos(radians), -std::sin(radians), 0.0f); }

namespace {
// Shared body of RotateY and RotateZ. TransformNormal ignores the matrix's translation row, so
// only the direction turns.
D3DXVECTOR3 Rotated(const D3DXVECTOR3& v, D3DXMATRIX* (*rotation)(D3DXMATRIX*, float), float angle)
{
    D3DXMATRIX m;
    rotation(&m, angle);
    D3DXVECTOR3 out;
    D3DXVec3TransformNormal(&out, &v, &m);
    return out;
}
}  // namespace

D3DXVECTOR3 RotateY(const D3DXVECTOR3& v, float b) { return Rotated(v, D3DXMatrixRotationY, b); }

D3DXVECTOR3 RotateZ(const D3DXVECTOR3& v, float a) { return Rotated(v, D3DXMatrixRotationZ, a); }

}  // namespace shape_math

bool ZQI_VGeom2D::MakeDefault(D3DXVECTOR3, D3DXVECTOR3) { return false; }

bool ZQI_VGeom2D::GetBounds(D3DXVECTOR3*, D3DXVECTOR3*) { return false; }

// The pair is handed to PointAt by reference, so any in-place remap by the shape is what the
// caller finds in outUV afterwards. No direction is requested.
bool ZQI_VGeom2D::RandomPoint(D3DXVECTOR3* outPoint, ShapeUV* outUV)
{
    outUV->x = shape_math::Random();
    outUV->y = shape_math::Random();
    return PointAt(*outUV, outPoint, nullptr);
}

bool ZQI_VGeom2D::PointAtUV(float u, float v, D3DXVECTOR3* outPoint, D3DXVECTOR3* outDirection)
{
    ShapeUV uv(u, v);
    return PointAt(uv, outPoint, outDirection);
}

bool ZQI_VGeom2D::Contains(const D3DXVECTOR3&) { return false; }

bool ZQI_VGeom2D::BorderHit(const D3DXVECTOR3&, const D3DXVECTOR3&, D3DXVECTOR3*) { return false; }

// The angle is uniform over [0, 2pi], so every in-plane direction is equally likely, and z stays
// 0.
D3DXVECTOR3* ZQI_VGeom2D::RandomDirection(D3DXVECTOR3* outDirection)
{
    *outDirection = shape_math::CanvasDirection(shape_math::Random() * shape_math::kTwoPi);
    return outDirection;
}

D3DXVECTOR3* ZQI_VGeom2D::NormalAt(D3DXVECTOR3* outDirection, const D3DXVECTOR3&)
{
    *outDirection = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
    return outDirection;
}

// The normal is the tangent turned a quarter turn; for example, tangent (1, 0, 0) gives normal (0,
// 1, 0). outNormal is left untouched when the shape has no tangent there.
bool ZQI_VGeom2D::NormalFromTangent(const D3DXVECTOR3& point, const ShapeUV& uv, D3DXVECTOR3* outTangent,
                                    D3DXVECTOR3* outNormal)
{
    if (!TangentAt(point, uv, outTangent)) return false;
    *outNormal = D3DXVECTOR3(-outTangent->y, outTangent->x, 0.0f);
    return true;
}

float ZQI_VGeom2D::LengthAlongV(float) { return 0.0f; }

float ZQI_VGeom2D::LengthAlongU(float) { return 0.0f; }

void ZQI_VGeom2D::LinkParamsToNode(OwnedControlList&, NodeCallback) {}

void ZQI_VGeom2D::SaveBaseLevel(DS_IOF_Archive& ar) { ar.WriteClassHeader(u"ZQI_VGeom2D", 1); }

void ZQI_VGeom2D::ReadBaseLevel(DS_IOF_Archive& ar) { ar.ReadClassHeader(); }

void ZQI_VGeom2D::LinkParams(OwnedControlList& links, NodeCallback callback, std::initializer_list<MediaParam*> params)
{
    // The cast is unchecked, so the list's owner must really be a ZQI_PtclSys_Node.
    auto* node = static_cast<ZQI_PtclSys_Node*>(links.owner);
    for (MediaParam* param : params) {
        // Each parameter gets its own control, added to and held by the list, and that control
        // then watches the parameter.
        auto* control = links.Add(std::make_unique<SmartCalbackCtrl<ZQI_PtclSys_Node>>(callback, node, nullptr));
        control->Watch(param);
    }
}

// The order here (header, centre, base level) must match ReadFigureLevel field for field.
void ZQI_VGeom2D_Figure::SaveFigureLevel(DS_IOF_Archive& ar) const
{
    ar.WriteClassHeader(u"ZQI_VGeom2D_Figure", 1);
    WriteParam(ar, centre);
    SaveBaseLevel(ar);
}

void ZQI_VGeom2D_Figure::ReadFigureLevel(DS_IOF_Archive& ar)
{
    ar.ReadClassHeader();
    ReadParamDirect(ar, centre);
    ReadBaseLevel(ar);
}

std::unique_ptr<ZQI_VGeom2D> CreateVGeom2DByName(const char* name)
{
    try {
        return CreateDefaultByName<ZQI_VGeom2D>(Utf8ToWide(name));
    } catch (const std::range_error&) {
        return nullptr;  // a name that is not UTF-8 names no class
    }
}
