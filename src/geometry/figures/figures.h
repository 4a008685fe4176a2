#pragma once
// Emitter figures: the area a particle emitter releases particles from, and the figure
// parameter emitters hold it through (a rectangle by default).
#include <cstdint>
#include <memory>

#include "framework/archive/item.h"
#include "framework/paramblocks/geometric_params.h"
#include "framework/params/ds_safe_ptr.h"
#include "framework/params/media_controls.h"
#include "framework/params/media_param_t.h"
#include "geometry/curves/paths.h"
#include "platform/d3dx9/math/d3dx9_math.h"

class ZQI_VFigure : public DS_IOF_Item {
public:
    virtual const char* TypeNameA() const = 0;
    // Links the figure's parameters to the holder's list; no figure has any to link.
    virtual void LinkParams(OwnedControlList& links);
    // Adds a random point of the figure to p and gives the launch direction; with spread
    // the two are turned about y by a random angle.
    virtual void RandomPointDir(D3DXVECTOR3* p, D3DXVECTOR3* outDirection, bool spread3D) = 0;
    // Adds a random point of the figure to p.
    virtual void RandomPoint(D3DXVECTOR3* p);
    // The centre of cell i of a rows x columns grid (row by row).
    virtual D3DXVECTOR3* GridPoint(D3DXVECTOR3* outPoint, uint32_t index, uint32_t rows, uint32_t columns);
    virtual float SpareValueOfPair(float, float) { return 0.0f; }
    virtual float SpareValueOfOne(float) { return 0.0f; }
    virtual float SpareValue() { return 0.0f; }
    virtual void SpareHook(void*) {}

    MediaParamT<D3DXVECTOR3> position{D3DXVECTOR3(0.0f, 0.0f, 0.0f)};

protected:
    // The "ZQI_VFigure" level: the position.
    void SaveBaseLevel(DS_IOF_Archive& ar) const;
    void ReadBaseLevel(DS_IOF_Archive& ar);
};

class ZQI_VFigure_Rect : public ZQI_VFigure {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    const char* TypeNameA() const override { return "ZQI_VFigure_Rect"; }
    void RandomPointDir(D3DXVECTOR3* p, D3DXVECTOR3* outDirection, bool spread3D) override;
    void RandomPoint(D3DXVECTOR3* p) override;
    D3DXVECTOR3* GridPoint(D3DXVECTOR3* outPoint, uint32_t index, uint32_t rows, uint32_t columns) override;

    MediaParamT<unsigned int> width{0u};
    MediaParamT<unsigned int> height{0u};
};

// A ring sector around the direction, spread / 2 to either side.
class ZQI_VFigure_Sector : public ZQI_VFigure {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    const char* TypeNameA() const override { return "ZQI_VFigure_Sector"; }
    void RandomPointDir(D3DXVECTOR3* p, D3DXVECTOR3* outDirection, bool spread3D) override;
    // Row 0 lies next to the outer rim.
    D3DXVECTOR3* GridPoint(D3DXVECTOR3* outPoint, uint32_t index, uint32_t rows, uint32_t columns) override;

    MediaParamT<unsigned int> innerRadius{0u};
    MediaParamT<unsigned int> outerRadius{0u};
    MediaSector sector;  // direction and spread in degrees
};

// A band along a spline path: points at a random arc length and a random offset within the
// half-width, launched along the path.
class ZQI_VFigure_BSpline : public ZQI_VFigure {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    const char* TypeNameA() const override { return "ZQI_VFigure_BSpline"; }
    void RandomPointDir(D3DXVECTOR3* p, D3DXVECTOR3* outDirection, bool ignored) override;

    SplinePath path;
    MediaParamT<unsigned int> halfWidth{0u};  // not stored
};

// The default figure of a registered class name (UTF-8), or null.
std::unique_ptr<ZQI_VFigure> CreateVFigureByName(const char* name);

class ZQI_CustomFigure : public MediaParamT<DS_SafePtr<ZQI_VFigure>> {
public:
    // Holds a new rectangle figure.
    ZQI_CustomFigure();
    ZQI_CustomFigure(const ZQI_CustomFigure&) = delete;
    ZQI_CustomFigure& operator=(const ZQI_CustomFigure&) = delete;
    ~ZQI_CustomFigure() override;

    // Announces a different figure; then relinks the held one (an empty holder has nothing
    // to link).
    void SetFigure(const DS_SafePtr<ZQI_VFigure>& figure);
    // A sector figure from three numbers of older emitters; the first argument is not used.
    void SetSector(uint32_t ignored, uint32_t direction, uint32_t spread, uint32_t outerRadius);

    OwnedControlList links;
};
