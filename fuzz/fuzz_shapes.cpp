// Shapes, emitter figures and gradients read by class name from hostile bytes: every read
// ends in an object or a DS_Error, and asking the object for points ends promptly.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/archive/archive_reader.h"
#include "geometry/figures/figures.h"
#include "geometry/geometry_readers.h"
#include "geometry/gradients/gradients.h"
#include "geometry/shapes/curve_shapes.h"
#include "geometry/shapes/shape.h"
#include "platform/win32/crt_rand.h"

namespace {

// Every query is called with inputs derived from t, and each result is discarded; the run only
// checks that the calls return.
void Exercise(ZQI_VGeom2D& shape, float t)
{
    D3DXVECTOR3 p(t, -t, 0.0f), q, d(1.0f, t, 0.0f), lo, hi;
    // The UV pair is (t, 1 − t). For example, t = 0.25 gives (0.25, 0.75).
    ShapeUV uv(t, 1.0f - t);
    shape.RandomPoint(&q, &uv);
    shape.PointAt(uv, &q, &d);
    shape.Contains(p);
    shape.BorderHit(p, d, &q);
    shape.NormalAt(&q, p);
    shape.NormalFromTangent(p, uv, &q, &d);
    shape.GetBounds(&lo, &hi);
    shape.LengthAlongV(t);
    shape.LengthAlongU(t);
    shape.Centre(&q);
    shape.Clone();
    // Curves are also queried by distance and converted to a loop, and the loop is rebuilt only
    // when the conversion produced one.
    if (auto* curve = dynamic_cast<ZQI_VGeom2D_Curve*>(&shape)) {
        curve->PointAtDistance(t, -t, &q, &d);
        DS_SafePtr<ZQI_VGeom2D_Curve> converted;
        curve->ConvertTo(&converted, "ZQI_VGeom2D_Loop");
        if (converted) converted->Curve().Rebuild();
    }
}

void Exercise(ZQI_VFigure& figure, float t)
{
    D3DXVECTOR3 p(t, t, t), d;
    figure.RandomPointDir(&p, &d, true);
    figure.RandomPoint(&p);
    // The cell count copies the raw bits of t, so it can be any 32-bit value, while the other two
    // arguments stay below 7 and 5. A fixed 3×2×2 grid follows.
    uint32_t cells;
    std::memcpy(&cells, &t, 4);
    figure.GridPoint(&p, cells, cells % 7, cells % 5);
    figure.GridPoint(&p, 3, 2, 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = (RegisterGeometryReaders(), true);
    (void)registered;
    // Byte 0 picks the kind and seeds the random generator, bytes 1–4 are t (which may be NaN or
    // infinite), and the archive starts at byte 5.
    if (size < 5) return 0;
    float t;
    std::memcpy(&t, data + 1, 4);
    const std::uint8_t kind = data[0] % 3;
    ArchiveReader reader(data + 5, size - 5);
    DS_IOF_Archive& ar = reader.Archive();
    // Seeding from the input byte makes random points repeat for the same input.
    crt::srand(data[0]);
    try {
        switch (kind) {
        case 0:
            Exercise(*ar.ReadObjectByName<ZQI_VGeom2D>(), t);
            break;
        case 1:
            Exercise(*ar.ReadObjectByName<ZQI_VFigure>(), t);
            break;
        default:
            ar.ReadObjectByName<ZQI_VGradient>()->ValueAt(D3DXVECTOR3(t, t * 0.5f, 0.0f));
            break;
        }
    } catch (const DS_Error&) {
    }
    return 0;
}
