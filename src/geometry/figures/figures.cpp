/*
 * Places points on emitter figures (the base point, a rectangle, an annular sector, a band around
 * a B-spline path) by random draw or by grid cell, and archives them. The random placements add
 * their point to what the caller passes in *p rather than overwriting it. Each Save writes its own
 * fields and then the base level, and Read takes them back in that order. ZQI_CustomFigure holds
 * the current figure and relinks its parameters whenever the figure is replaced.
 */
#include "geometry/figures/figures.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "framework/archive/archive.h"
#include "framework/archive/class_factory.h"
#include "framework/helpers/string_helpers.h"
#include "framework/params/param_io.h"
#include "geometry/shapes/shape.h"

using shape_math::Random;

namespace {

// Multiplies an angle in degrees into radians.
constexpr float kDegree = 0.017453292f;

// The cell a grid index names: indices past the grid take its last cell. False for a grid
// without rows or columns, which has no cells.
struct GridCell {
    float row, column;
};
bool CellOf(uint32_t index, uint32_t rows, uint32_t columns, GridCell* cell)
{
    if (rows == 0 || columns == 0) return false;
    // The product is formed in 64 bits so large rows × columns cannot wrap. With 2 rows and 3
    // columns, index 4 is row 1, column 1, and index 10 clamps to 5: row 1, column 2.
    const uint64_t last = static_cast<uint64_t>(rows) * columns - 1;
    const uint64_t i = std::min<uint64_t>(index, last);
    *cell = {static_cast<float>(i / columns), static_cast<float>(i % columns)};
    return true;
}

// 360 - direction, with the direction taken modulo a full turn so that it cannot wrap.
float Complement(uint32_t degrees) { return static_cast<float>(360u - degrees % 360u); }

}  // namespace

// ---- base ----

void ZQI_VFigure::LinkParams(OwnedControlList&) {}

// The direction is discarded, and the placement stays planar.
void ZQI_VFigure::RandomPoint(D3DXVECTOR3* p)
{
    D3DXVECTOR3 scratch;
    RandomPointDir(p, &scratch, false);
}

D3DXVECTOR3* ZQI_VFigure::GridPoint(D3DXVECTOR3* outPoint, uint32_t, uint32_t, uint32_t)
{
    *outPoint = position.value;
    return outPoint;
}

void ZQI_VFigure::SaveBaseLevel(DS_IOF_Archive& ar) const
{
    ar.WriteClassHeader(u"ZQI_VFigure", 1);
    WriteParam(ar, position);
}

void ZQI_VFigure::ReadBaseLevel(DS_IOF_Archive& ar)
{
    // The base level carries its own class header, which is read here before the position.
    ar.ReadClassHeader();
    ReadParamDirect(ar, position);
}

// ---- rectangle ----

bool ZQI_VFigure_Rect::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_VFigure_Rect", 1);
    WriteParam(ar, width);
    WriteParam(ar, height);
    SaveBaseLevel(ar);
    return true;
}

bool ZQI_VFigure_Rect::Read(DS_IOF_Archive& ar, uint32_t)
{
    // Reads in Save's order; the rectangle's own class header is not read in this method.
    ReadParamDirect(ar, width);
    ReadParamDirect(ar, height);
    ReadBaseLevel(ar);
    return true;
}

void ZQI_VFigure_Rect::RandomPoint(D3DXVECTOR3* p)
{
    const float w = static_cast<float>(width.value), h = static_cast<float>(height.value);
    // A uniform offset within the width × height box centred on the position.
    const float x = Random() * w - w / 2.0f;
    const float y = Random() * h - h / 2.0f;
    *p += position.value + D3DXVECTOR3(x, y, 0.0f);
}

void ZQI_VFigure_Rect::RandomPointDir(D3DXVECTOR3* p, D3DXVECTOR3* outDirection, bool spread3D)
{
    const float w = static_cast<float>(width.value), h = static_cast<float>(height.value);
    const float x = Random() * w - w / 2.0f;
    const float y = Random() * h - h / 2.0f;
    D3DXVECTOR3 q = position.value + D3DXVECTOR3(x, y, 0.0f);
    // q includes the position, so the direction points from the origin through the drawn point.
    const float l = D3DXVec3Length(&q);
    // The direction from the figure's origin, not from its position.
    if (l > 0.0f)
        *outDirection = q / l;
    else
        *outDirection = shape_math::RotateZ(D3DXVECTOR3(1.0f, 0.0f, 0.0f), -(Random() * 360.0f) * kDegree);
    if (spread3D) {
        // The point and its direction turn together about the Y axis by kTwoPi times a random
        // draw.
        const float b = shape_math::kTwoPi * Random();
        q = shape_math::RotateY(q, b);
        *outDirection = shape_math::RotateY(*outDirection, b);
    }
    *p += q;
}

D3DXVECTOR3* ZQI_VFigure_Rect::GridPoint(D3DXVECTOR3* outPoint, uint32_t index, uint32_t rows, uint32_t columns)
{
    const D3DXVECTOR3& c = position.value;
    GridCell cell;
    if (!CellOf(index, rows, columns, &cell)) return ZQI_VFigure::GridPoint(outPoint, index, rows, columns);
    const float w = static_cast<float>(width.value), h = static_cast<float>(height.value);
    // Cell centres. With w = 100 and 4 columns, cw = 25 and the columns fall at c.x - 37.5, -12.5,
    // 12.5 and 37.5; row 0 is the lowest y.
    const float cw = w / static_cast<float>(columns), ch = h / static_cast<float>(rows);
    *outPoint = D3DXVECTOR3(c.x - (w - cw) / 2.0f + cell.column * cw, c.y - (h - ch) / 2.0f + cell.row * ch, c.z);
    return outPoint;
}

// ---- sector ----

bool ZQI_VFigure_Sector::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_VFigure_Sector", 1);
    WriteParam(ar, innerRadius);
    WriteParam(ar, outerRadius);
    WriteParam(ar, sector);
    WriteParam(ar, sector.spread);
    SaveBaseLevel(ar);
    return true;
}

bool ZQI_VFigure_Sector::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadParamDirect(ar, innerRadius);
    ReadParamDirect(ar, outerRadius);
    // sector's vectors are updated from the value just read, before the spread is read.
    ReadParamDirect(ar, sector);
    sector.UpdateVectors();
    ReadParamDirect(ar, sector.spread);
    ReadBaseLevel(ar);
    return true;
}

void ZQI_VFigure_Sector::RandomPointDir(D3DXVECTOR3* p, D3DXVECTOR3* outDirection, bool spread3D)
{
    const float outer = static_cast<float>(outerRadius.value), inner = static_cast<float>(innerRadius.value);
    float r = 0.0f;
    if (outer != 0.0f) {
        const float k = inner / outer;
        // Drawing r² evenly between inner² and outer² spreads points evenly over the ring's area.
        // With inner 50 and outer 100, k = 0.5 and r lies in [50, 100]. Zero outer radius keeps r
        // at 0.
        r = outer * std::sqrt(Random() * (1.0f - k * k) + k * k);
    }
    const float back = Complement(sector.value);
    const float s = static_cast<float>(sector.spread.value);
    // The angle lies within spread/2 of 360 - direction. With direction 90 and spread 60, that is
    // 240°..300°; the positive sine here matches GridPoint's negated sine at the direction itself.
    const float a = (back - (2.0f * s * Random() - s) / 2.0f) * kDegree;
    D3DXVECTOR3 e(std::cos(a), std::sin(a), 0.0f);
    if (spread3D) {
        // spread3D tilts the direction about Y by a second angle drawn the same way.
        const float b = (back - (2.0f * s * Random() - s) / 2.0f) * kDegree;
        e = shape_math::RotateY(e, b);
    }
    *outDirection = e;
    *p += position.value + e * r;
}

D3DXVECTOR3* ZQI_VFigure_Sector::GridPoint(D3DXVECTOR3* outPoint, uint32_t index, uint32_t rows, uint32_t columns)
{
    const D3DXVECTOR3& c = position.value;
    GridCell cell;
    if (!CellOf(index, rows, columns, &cell)) return ZQI_VFigure::GridPoint(outPoint, index, rows, columns);
    const float outer = static_cast<float>(outerRadius.value), inner = static_cast<float>(innerRadius.value);
    const float nRows = static_cast<float>(rows);
    // Rows run inward from the outer edge. With inner 0, outer 100 and 2 rows, row 0 sits at
    // radius 75 and row 1 at radius 25.
    const float t = (outer - inner) / nRows * ((nRows - cell.row) - 0.5f) + inner;
    const float s = static_cast<float>(sector.spread.value);
    // Columns split the spread evenly about the direction. With spread 90, 3 columns and direction
    // 0, they lie at -30°, 0° and 30°.
    const float a = (s / static_cast<float>(columns) * (cell.column + 0.5f) + static_cast<float>(sector.value) - s / 2.0f) * kDegree;
    *outPoint = D3DXVECTOR3(c.x + std::cos(a) * t, c.y - std::sin(a) * t, c.z);
    return outPoint;
}

// ---- spline band ----

bool ZQI_VFigure_BSpline::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_VFigure_BSpline", 1);
    WriteBSplinePointVector(ar, path.points);
    SaveBaseLevel(ar);
    return true;
}

bool ZQI_VFigure_BSpline::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadBSplinePointVector(ar, path.points);
    // The samples are rebuilt from the loaded points, so RandomPointDir walks the loaded shape.
    path.Rebuild();
    ReadBaseLevel(ar);
    return true;
}

void ZQI_VFigure_BSpline::RandomPointDir(D3DXVECTOR3* p, D3DXVECTOR3* outDirection, bool)
{
    const float length = CurveTableLength(path.samples);
    const float w = static_cast<float>(halfWidth.value);
    const float s = Random() * length;
    // An arc position along the whole table and a lateral offset within ±halfWidth; spread3D is
    // not used.
    const float o = Random() * 2.0f * w - w;
    CurveCursor cursor;
    cursor.samples = &path.samples;
    D3DXVECTOR3 q(0.0f, 0.0f, 0.0f);
    cursor.SeekOffset(s, o, &q, outDirection);
    *outDirection = shape_math::UnitOrX(*outDirection);
    *p += position.value + q;
}

// ---- creation and the figure parameter ----

std::unique_ptr<ZQI_VFigure> CreateVFigureByName(const char* name)
{
    try {
        // Answers the class factory's default instance of the named class.
        return CreateDefaultByName<ZQI_VFigure>(Utf8ToWide(name));
    } catch (const std::range_error&) {
        return nullptr;  // a name that is not UTF-8 names no class
    }
}

ZQI_CustomFigure::ZQI_CustomFigure()
{
    // The owner is set first, so the default figure's parameters link with it.
    links.owner = this;
    SetFigure(DS_SafePtr<ZQI_VFigure>(CreateVFigureByName("ZQI_VFigure_Rect").release()));
}

ZQI_CustomFigure::~ZQI_CustomFigure() { links.Clear(); }

void ZQI_CustomFigure::SetFigure(const DS_SafePtr<ZQI_VFigure>& figure)
{
    // The old figure's links are cleared before the new figure links its parameters; a null figure
    // leaves the list empty.
    Set(figure, nullptr);
    links.Clear();
    if (value) value->LinkParams(links);
}

void ZQI_CustomFigure::SetSector(uint32_t, uint32_t direction, uint32_t spread, uint32_t outerRadius)
{
    std::unique_ptr<ZQI_VFigure> made = CreateVFigureByName("ZQI_VFigure_Sector");
    auto* sector = dynamic_cast<ZQI_VFigure_Sector*>(made.get());
    if (!sector) return;
    // Inner radius 0 makes the sector a full wedge from the centre. The first argument is not
    // used.
    sector->innerRadius.Assign(0u);
    sector->outerRadius.Assign(outerRadius);
    sector->sector.spread.Assign(spread);
    sector->sector.Set(direction, nullptr);
    // Ownership passes from the unique_ptr to the safe pointer. On the early return above, made
    // still deletes the object.
    made.release();
    SetFigure(DS_SafePtr<ZQI_VFigure>(sector));
}
