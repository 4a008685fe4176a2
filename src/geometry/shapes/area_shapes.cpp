/*
 * Implements the two-dimensional shapes: rectangle, sector, spiral, sphere, free-form cells and
 * text. Each one writes its parameters to an archive and reads them back in the same order, maps a
 * (u, v) pair to a point, and answers normals, tangents, lengths and random points. For every
 * shape, Save and Read form a pair whose field order must stay in step, and the figure, free-form
 * or base level always comes last. Free-form and text share the cell store and its weighted
 * sampler. Text saves its own values ahead of the free-form level and moves every sampled point by
 * its position.
 */
#include "geometry/shapes/area_shapes.h"

#include <algorithm>
#include <cmath>

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"

using shape_math::kTwoPi;
using shape_math::Random;
using shape_math::UnitOrX;

// ---- rectangle ----

bool ZQI_VGeom2D_Rect::Save(DS_IOF_Archive& ar)
{
    // Read takes width, height and the figure level back in this same order, so the two must
    // change together.
    ar.WriteClassHeader(u"ZQI_VGeom2D_Rect", 1);
    WriteParam(ar, width);
    WriteParam(ar, height);
    SaveFigureLevel(ar);
    return true;
}

bool ZQI_VGeom2D_Rect::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadParamDirect(ar, width);
    ReadParamDirect(ar, height);
    ReadFigureLevel(ar);
    return true;
}

bool ZQI_VGeom2D_Rect::GetBounds(D3DXVECTOR3* outMin, D3DXVECTOR3* outMax)
{
    const float w = static_cast<float>(width.value), h = static_cast<float>(height.value);
    // These are half extents around the origin, and centre is not read here: a 4 by 2 rectangle
    // gives (-2, -1) to (2, 1).
    outMin->x = -w / 2.0f;
    outMin->y = -h / 2.0f;
    outMax->x = w / 2.0f;
    outMax->y = h / 2.0f;
    return true;
}

bool ZQI_VGeom2D_Rect::PointAt(ShapeUV& uv, D3DXVECTOR3* outPoint, D3DXVECTOR3*)
{
    // uv (0.5, 0.5) lands on the centre and (0, 0) on the corner at centre minus half the size.
    // Values outside 0..1 reach beyond the edges.
    const D3DXVECTOR3& c = centre.value;
    const float w = static_cast<float>(width.value), h = static_cast<float>(height.value);
    *outPoint = D3DXVECTOR3(c.x + w * (uv.x - 0.5f), c.y + h * (uv.y - 0.5f), c.z);
    return true;
}

bool ZQI_VGeom2D_Rect::Contains(const D3DXVECTOR3& p)
{
    const D3DXVECTOR3& c = centre.value;
    const float w = static_cast<float>(width.value), h = static_cast<float>(height.value);
    // Edges count as inside: with width 4, a point 2 to either side of the centre passes, since 4
    // >= |2 * 2|.
    return w >= std::fabs(2.0f * (p.x - c.x)) && h >= std::fabs(2.0f * (p.y - c.y));
}

bool ZQI_VGeom2D_Rect::BorderHit(const D3DXVECTOR3& p, const D3DXVECTOR3& d, D3DXVECTOR3* outPoint)
{
    // A point outside gives false and leaves outPoint untouched. A zero direction keeps the point
    // itself as the result.
    if (!Contains(p)) return false;
    const D3DXVECTOR3& c = centre.value;
    const float w = static_cast<float>(width.value), h = static_cast<float>(height.value);
    // In the frame of the top-left corner.
    const D3DXVECTOR3 q(p.x - c.x + w / 2.0f, p.y - c.y + h / 2.0f, p.z - c.z);
    // A hit sets z to 0, so the result lies at the centre's z. Without a hit, p's own z is kept.
    D3DXVECTOR3 out = q;
    // The ray meets the vertical side it heads for (x = w moving right, x = 0 moving left), and
    // counts only within 0..h. Example: w 4, h 2, p at the centre, d (1, 0): q is (2, 1) and the
    // ray meets x 4 at y 1, so the result is the centre plus (2, 0).
    if (d.x != 0.0f) {
        const float x = d.x > 0.0f ? w : 0.0f;
        const float y = (x - q.x) * d.y / d.x + q.y;
        if (y >= 0.0f && y <= h) out = D3DXVECTOR3(x, y, 0.0f);
    }
    if (d.y != 0.0f) {
        // At a corner both sides qualify; this one wins.
        const float y = d.y > 0.0f ? h : 0.0f;
        const float x = (y - q.y) * d.x / d.y + q.x;
        if (x >= 0.0f && x <= w) out = D3DXVECTOR3(x, y, 0.0f);
    }
    *outPoint = D3DXVECTOR3(out.x + c.x - w / 2.0f, out.y + c.y - h / 2.0f, out.z + c.z);
    return true;
}

D3DXVECTOR3* ZQI_VGeom2D_Rect::NormalAt(D3DXVECTOR3* outDirection, const D3DXVECTOR3& p)
{
    const D3DXVECTOR3& c = centre.value;
    const float w = static_cast<float>(width.value), h = static_cast<float>(height.value);
    const float dx = p.x - c.x, dy = p.y - c.y;
    // ex and ey are the distances to the nearest vertical and horizontal edge. The nearer edge
    // picks the axis, and a tie picks y. Example: w 4, h 2, p at the centre plus (1.5, 0): ex 0.5,
    // ey 1, so the normal is (1, 0, 0).
    const float ex = std::min(w / 2.0f - dx, w / 2.0f + dx);
    const float ey = std::min(h / 2.0f - dy, h / 2.0f + dy);
    if (ey > ex)
        *outDirection = D3DXVECTOR3(std::copysign(1.0f, dx), 0.0f, 0.0f);
    else
        *outDirection = D3DXVECTOR3(0.0f, std::copysign(1.0f, dy), 0.0f);
    return outDirection;
}

// Every point and uv get the same x axis.
bool ZQI_VGeom2D_Rect::TangentAt(const D3DXVECTOR3&, const ShapeUV&, D3DXVECTOR3* outDirection)
{
    *outDirection = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
    return true;
}

float ZQI_VGeom2D_Rect::LengthAlongV(float) { return static_cast<float>(height.value); }

float ZQI_VGeom2D_Rect::LengthAlongU(float) { return static_cast<float>(width.value); }

void ZQI_VGeom2D_Rect::LinkParamsToNode(OwnedControlList& links, NodeCallback callback)
{
    LinkParams(links, callback, {&centre, &width, &height});
}

// ---- sector ----

ZQI_VGeom2D_Sector::ZQI_VGeom2D_Sector() { opening.Set(360u, nullptr); }

bool ZQI_VGeom2D_Sector::Save(DS_IOF_Archive& ar)
{
    // Read expects this order: outer, inner, direction, opening, then the figure level.
    ar.WriteClassHeader(u"ZQI_VGeom2D_Sector", 1);
    WriteParam(ar, outerRadius);
    WriteParam(ar, innerRadius);
    WriteParam(ar, direction);
    WriteParam(ar, opening);
    SaveFigureLevel(ar);
    return true;
}

bool ZQI_VGeom2D_Sector::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadParamDirect(ar, outerRadius);
    ReadParamDirect(ar, innerRadius);
    ReadParam(ar, direction);
    ReadParam(ar, opening);
    ReadFigureLevel(ar);
    return true;
}

bool ZQI_VGeom2D_Sector::PointAt(ShapeUV& uv, D3DXVECTOR3* outPoint, D3DXVECTOR3*)
{
    const D3DXVECTOR3& c = centre.value;
    const float outer = static_cast<float>(outerRadius.value), inner = static_cast<float>(innerRadius.value);
    // uv.x 0 is the outer rim and 1 the inner one. uv.y runs from direction plus half the opening
    // at 0 to direction minus half at 1. The sine is subtracted, so growing angles move towards
    // -y.
    const float r = outer + (inner - outer) * uv.x;
    const float a = direction.radians + opening.result / 2.0f - uv.y * opening.result;
    *outPoint = D3DXVECTOR3(c.x + std::cos(a) * r, c.y - std::sin(a) * r, c.z);
    return true;
}

bool ZQI_VGeom2D_Sector::RandomPointInArea(D3DXVECTOR3* outPoint)
{
    const D3DXVECTOR3& c = centre.value;
    const float outer = static_cast<float>(outerRadius.value), inner = static_cast<float>(innerRadius.value);
    const float a = direction.radians + opening.result / 2.0f - opening.result * Random();
    float r = 0.0f;
    // With outer 0 the point stays on the centre, and the division in k is never reached.
    if (outer != 0.0f) {
        const float k = inner / outer;
        // The radius is spread by area. A draw of 0 gives outer * k, which is the inner radius,
        // and a draw of 1 gives outer.
        r = outer * std::sqrt(Random() * (1.0f - k * k) + k * k);
    }
    *outPoint = D3DXVECTOR3(c.x + std::cos(a) * r, c.y - std::sin(a) * r, c.z);
    return true;
}

D3DXVECTOR3* ZQI_VGeom2D_Sector::NormalAt(D3DXVECTOR3* outDirection, const D3DXVECTOR3& p)
{
    const uint32_t outer = outerRadius.value, inner = innerRadius.value;
    const D3DXVECTOR3 d = p - centre.value;
    const D3DXVECTOR3 out = UnitOrX(d);
    // Halfway between the rims in whole units, summed wide so that large radii do not wrap.
    const float middle = static_cast<float>((static_cast<uint64_t>(outer) + inner) / 2u);
    // The outward direction flips inward in the inner half of a ring with a real hole. Example:
    // outer 10, inner 5: middle is 15 / 2 truncated to 7, so a point at distance 6 gets a normal
    // towards the centre and one at 8 gets one away from it.
    if (inner != 0 && inner != outer && D3DXVec3Length(&d) <= middle)
        *outDirection = -out;
    else
        *outDirection = out;
    return outDirection;
}

bool ZQI_VGeom2D_Sector::TangentAt(const D3DXVECTOR3& p, const ShapeUV&, D3DXVECTOR3* outDirection)
{
    *outDirection = UnitOrX(centre.value - p);
    return true;
}

bool ZQI_VGeom2D_Sector::NormalFromTangent(const D3DXVECTOR3& p, const ShapeUV& uv, D3DXVECTOR3* outTangent,
                                           D3DXVECTOR3* outNormal)
{
    // The tangent points at the centre, and the normal is that tangent turned to (y, -x).
    TangentAt(p, uv, outTangent);
    *outNormal = D3DXVECTOR3(outTangent->y, -outTangent->x, 0.0f);
    return true;
}

float ZQI_VGeom2D_Sector::LengthAlongV(float u)
{
    const float outer = static_cast<float>(outerRadius.value), inner = static_cast<float>(innerRadius.value);
    // This is the arc length at the radius PointAt picks for uv.x. u 0 gives outer *
    // opening.result, and u 1 gives inner * opening.result.
    return ((outer - inner) * (1.0f - u) + inner) * opening.result;
}

float ZQI_VGeom2D_Sector::LengthAlongU(float)
{
    return static_cast<float>(outerRadius.value) - static_cast<float>(innerRadius.value);
}

void ZQI_VGeom2D_Sector::LinkParamsToNode(OwnedControlList& links, NodeCallback callback)
{
    LinkParams(links, callback, {&centre, &outerRadius, &innerRadius});
}

// ---- spiral ----

SpiralShapeParams::SpiralShapeParams()
{
    armAngle.Set(45u, nullptr);
    twist.scale = 6.2831855e-6f;
    twist.offset = 0.0f;
    twist.Recompute();
    twist.Set(100u, nullptr);
}

bool ZQI_VGeom2D_Spiral::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_VGeom2D_Spiral", 1);
    WriteParam(ar, radius);
    // A constant 1 sits between the radius and the spiral values. Read takes one int at the same
    // place and drops it, so both sides must keep it.
    ar.WriteInt(1);
    WriteParam(ar, spiral.startAngle);
    WriteParam(ar, spiral.armAngle);
    WriteParam(ar, spiral.armCount);
    WriteParam(ar, spiral.turnDirection);
    WriteParam(ar, spiral.twist);
    SaveFigureLevel(ar);
    return true;
}

bool ZQI_VGeom2D_Spiral::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadParamDirect(ar, radius);
    ar.ReadInt();
    ReadParam(ar, spiral.startAngle);
    ReadParam(ar, spiral.armAngle);
    ReadParamDirect(ar, spiral.armCount);
    ReadParamDirect(ar, spiral.turnDirection);
    ReadParam(ar, spiral.twist);
    ReadFigureLevel(ar);
    return true;
}

D3DXVECTOR3 ZQI_VGeom2D_Spiral::PointOf(float u, float v) const
{
    const D3DXVECTOR3& c = centre.value;
    const float r = static_cast<float>(radius.value) * u;
    const uint32_t n = spiral.armCount.value;
    const float s = TurnSign();
    float whole = 0.0f;
    // n * v splits into an arm index and a fraction along that arm. Example: 3 arms, v 0.5: 1.5
    // gives arm 1, starting a third of a turn round, and half of armAngle.result along it. v 1
    // gives index 3, which starts a full turn round, on arm 0's start.
    const float f = std::modf(static_cast<float>(n) * v, &whole);
    // Without arms there is no arm offset to spread over (it would be 0 / 0).
    const float armStart = n == 0 ? 0.0f : kTwoPi * whole / static_cast<float>(n);
    // The twist term grows with r, so an arm turns further the farther out the point lies.
    // TurnSign sets which way it turns.
    const float a = armStart + spiral.startAngle.radians + f * spiral.armAngle.result + s * r * kTwoPi * spiral.twist.result;
    return D3DXVECTOR3(c.x + std::cos(a) * r, c.y - std::sin(a) * r, c.z);
}

bool ZQI_VGeom2D_Spiral::RandomPoint(D3DXVECTOR3* outPoint, ShapeUV* outUV)
{
    // The square root pushes u outwards, in step with the disc's area growing as the radius
    // squared.
    outUV->x = std::sqrt(Random());
    outUV->y = Random();
    *outPoint = PointOf(outUV->x, outUV->y);
    return true;
}

bool ZQI_VGeom2D_Spiral::PointAt(ShapeUV& uv, D3DXVECTOR3* outPoint, D3DXVECTOR3*)
{
    *outPoint = PointOf(uv.x, uv.y);
    return true;
}

D3DXVECTOR3 ZQI_VGeom2D_Spiral::ArmDirection(const D3DXVECTOR3& p) const
{
    const D3DXVECTOR3 d = p - centre.value;
    const float l = D3DXVec3Length(&d);
    // At the centre, or for a distance that is no number, the x axis is returned.
    if (!(l > 0.0f)) return D3DXVECTOR3(1.0f, 0.0f, 0.0f);
    const float s = TurnSign();
    const float turn = s * spiral.twist.result;
    // Without twist the arms are straight rays: the limit of the formula is -s d / l.
    if (turn == 0.0f || !std::isfinite(1.0f / (kTwoPi * turn))) return UnitOrX(d * -s);
    // k falls as the twist grows. The check above keeps k finite, so a twist too small for that
    // falls back to the straight ray.
    const float k = 1.0f / (kTwoPi * turn);
    return UnitOrX(D3DXVECTOR3(-d.y - k * d.x / l, d.x - k * d.y / l, 0.0f));
}

D3DXVECTOR3* ZQI_VGeom2D_Spiral::NormalAt(D3DXVECTOR3* outDirection, const D3DXVECTOR3& p)
{
    *outDirection = ArmDirection(p);
    return outDirection;
}

bool ZQI_VGeom2D_Spiral::TangentAt(const D3DXVECTOR3& p, const ShapeUV&, D3DXVECTOR3* outDirection)
{
    *outDirection = ArmDirection(p);
    return true;
}

bool ZQI_VGeom2D_Spiral::NormalFromTangent(const D3DXVECTOR3& p, const ShapeUV& uv, D3DXVECTOR3* outTangent,
                                           D3DXVECTOR3* outNormal)
{
    TangentAt(p, uv, outTangent);
    // Unlike the tangent, the normal comes from the radial direction turned to (y, -x), not from
    // the arm direction.
    const D3DXVECTOR3 g = UnitOrX(p - centre.value);
    *outNormal = D3DXVECTOR3(g.y, -g.x, 0.0f);
    return true;
}

float ZQI_VGeom2D_Spiral::LengthAlongU(float) { return static_cast<float>(radius.value); }

void ZQI_VGeom2D_Spiral::LinkParamsToNode(OwnedControlList& links, NodeCallback callback)
{
    LinkParams(links, callback, {&centre, &radius});
}

// ---- sphere ----

bool ZQI_VGeom2D_Sphere::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_VGeom2D_Sphere", 1);
    WriteParam(ar, radius);
    SaveFigureLevel(ar);
    return true;
}

bool ZQI_VGeom2D_Sphere::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadParamDirect(ar, radius);
    ReadFigureLevel(ar);
    return true;
}

bool ZQI_VGeom2D_Sphere::RandomPoint(D3DXVECTOR3* outPoint, ShapeUV*)
{
    // The radius scales linearly with its draw. The direction is a canvas angle a over a full
    // turn, turned by RotateY through b, which is up to pi times its draw.
    const float r = static_cast<float>(radius.value) * Random();
    const float a = kTwoPi * Random();
    const float b = shape_math::kPi * Random();
    const D3DXVECTOR3 e = shape_math::RotateY(shape_math::CanvasDirection(a), b);
    *outPoint = centre.value + e * r;
    return true;
}

bool ZQI_VGeom2D_Sphere::PointAt(ShapeUV& uv, D3DXVECTOR3* outPoint, D3DXVECTOR3*)
{
    // uv.x scales the radius and uv.y is the canvas angle as a fraction of a full turn. Unlike
    // RandomPoint, no RotateY turn is applied.
    const float r = static_cast<float>(radius.value) * uv.x;
    *outPoint = centre.value + shape_math::CanvasDirection(kTwoPi * uv.y) * r;
    return true;
}

D3DXVECTOR3* ZQI_VGeom2D_Sphere::RandomDirection(D3DXVECTOR3* outDirection)
{
    // This is the same direction draw as RandomPoint, without the radius.
    const float a = kTwoPi * Random();
    const float b = shape_math::kPi * Random();
    *outDirection = shape_math::RotateY(shape_math::CanvasDirection(a), b);
    return outDirection;
}

D3DXVECTOR3* ZQI_VGeom2D_Sphere::NormalAt(D3DXVECTOR3* outDirection, const D3DXVECTOR3& p)
{
    *outDirection = UnitOrX(p - centre.value);
    return outDirection;
}

// ---- free form ----

bool ZQI_VGeom2D_Freeform::Save(DS_IOF_Archive& ar)
{
    SaveFreeformLevel(ar);
    return true;
}

bool ZQI_VGeom2D_Freeform::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadFreeformLevel(ar);
    return true;
}

void ZQI_VGeom2D_Freeform::SaveFreeformLevel(DS_IOF_Archive& ar) const
{
    ar.WriteClassHeader(u"ZQI_VGeom2D_Freeform", 1);
    // Layout: flag, total weight, the cell count and six values per cell, a constant 1, the extra
    // byte count and bytes, the extra value, then the base level. ReadFreeformLevel reads the same
    // sequence after the header.
    ar.WriteInt(flag);
    ar.WriteFloat(totalWeight);
    ar.WriteDword(static_cast<uint32_t>(cells.size()));
    for (const FreeformCell& cell : cells) {
        ar.WriteInt(cell.flag);
        ar.WriteFloat(cell.x0);
        ar.WriteFloat(cell.y0);
        ar.WriteFloat(cell.x1);
        ar.WriteFloat(cell.y1);
        ar.WriteFloat(cell.cumulativeWeight);
    }
    ar.WriteInt(1);
    ar.WriteDword(extraBytes.Size());
    if (extraBytes.Size() != 0) ar.WriteBytes(extraBytes.Size(), extraBytes.Data());
    ar.WriteFloat(extraValue);
    SaveBaseLevel(ar);
}

void ZQI_VGeom2D_Freeform::ReadFreeformLevel(DS_IOF_Archive& ar)
{
    flag = ar.ReadInt();
    totalWeight = ar.ReadFloat();
    const uint32_t n = ar.ReadDword();
    ar.CheckCount(n, 24);
    // Old cells are dropped before the new ones are read, so a read replaces the cells rather than
    // appending to them.
    cells.clear();
    cells.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        FreeformCell cell{};
        cell.flag = ar.ReadInt();
        cell.x0 = ar.ReadFloat();
        cell.y0 = ar.ReadFloat();
        cell.x1 = ar.ReadFloat();
        cell.y1 = ar.ReadFloat();
        cell.cumulativeWeight = ar.ReadFloat();
        cells.push_back(cell);
    }
    ar.ReadInt();
    const uint32_t m = ar.ReadDword();
    ar.CheckCount(m, 1);
    // A zero count releases any old extra bytes instead of allocating an empty block.
    if (m == 0) {
        extraBytes.Release();
    } else {
        extraBytes.Allocate(m);
        ar.ReadBytes(m, extraBytes.Data());
    }
    extraValue = ar.ReadFloat();
    ReadBaseLevel(ar);
}

bool ZQI_VGeom2D_Freeform::CellPoint(D3DXVECTOR3* outPoint) const
{
    if (cells.empty()) return false;
    // This is a weighted draw. lower_bound needs the cells sorted by rising cumulativeWeight and
    // takes the first whose total reaches t. Example: cumulative weights 2, 5, 10 with totalWeight
    // 10 and t 4 pick the second cell.
    const float t = Random() * totalWeight;
    const auto it = std::lower_bound(cells.begin(), cells.end(), t,
                                     [](const FreeformCell& cell, float w) { return cell.cumulativeWeight < w; });
    // A t beyond the last cumulative weight yields the origin, still reported as a success.
    if (it == cells.end()) {
        *outPoint = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        return true;
    }
    // The point is spread over the chosen cell's box. y is drawn before x, which fixes the order
    // of the Random calls.
    const float y = it->y0 + Random() * (it->y1 - it->y0);
    const float x = it->x0 + Random() * (it->x1 - it->x0);
    *outPoint = D3DXVECTOR3(x, y, 0.0f);
    return true;
}

bool ZQI_VGeom2D_Freeform::RandomPoint(D3DXVECTOR3* outPoint, ShapeUV*) { return CellPoint(outPoint); }

D3DXVECTOR3* ZQI_VGeom2D_Freeform::Centre(D3DXVECTOR3* outPoint)
{
    *outPoint = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    return outPoint;
}

// ---- text ----

bool ZQI_VGeom2D_Text::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_VGeom2D_Text", 1);
    // SaveFreeformLevel writes its own class header after the text values, which is why Read reads
    // a class header before ReadFreeformLevel.
    WriteTextParams(ar, text);
    WriteParam(ar, position);
    SaveFreeformLevel(ar);
    return true;
}

bool ZQI_VGeom2D_Text::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadTextParams(ar, text);
    ReadParamDirect(ar, position);
    ar.ReadClassHeader();
    ReadFreeformLevel(ar);
    return true;
}

bool ZQI_VGeom2D_Text::RandomPoint(D3DXVECTOR3* outPoint, ShapeUV*)
{
    // Cell points are relative. The text's position moves them into place, the same position
    // Centre returns.
    if (!CellPoint(outPoint)) return false;
    *outPoint += position.value;
    return true;
}

D3DXVECTOR3* ZQI_VGeom2D_Text::Centre(D3DXVECTOR3* outPoint)
{
    *outPoint = position.value;
    return outPoint;
}
