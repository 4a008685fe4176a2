#pragma once
// Lines built on the headless device as a slide builds them, with a time line the test sets
// by hand, straight paths of evenly sampled segments, and the quads a batch holds.
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/curves/control_points.h"
#include "particles/classic/particle_system_mech.h"
#include "player/render/render_device_fixture.h"
#include "player/timing/time_line.h"

namespace linetest {

// State, level, fraction and cycle as the test says.
class SetTimeLine : public ZQI_Timing {
public:
    float GetOnFraction() const override { return fraction; }
    float GetCycleLength() const override { return cycle; }
    float fraction = 0.0f;
    float cycle = 1.0f;
};

// Points joined by straight segments (handles a third of the way along each chord), so that
// 100 steps a segment are evenly spaced.
template <class Path>
void SetStraightPath(Path& path, const std::vector<std::pair<float, float>>& points)
{
    path.points.clear();
    for (std::size_t i = 0; i < points.size(); ++i) {
        auto* p = new DX_BSplinePnt(points[i].first, points[i].second);
        const D3DXVECTOR3 at = p->value;
        if (i + 1 < points.size()) {
            const D3DXVECTOR3 next(points[i + 1].first, points[i + 1].second, 0.0f);
            p->outHandle.value = (next - at) / 3.0f;
        }
        if (i > 0) {
            const D3DXVECTOR3 before(points[i - 1].first, points[i - 1].second, 0.0f);
            p->inHandle.value = (before - at) / 3.0f;
        }
        path.points.emplace_back(p);
    }
}

class LineTest : public rendertest::RenderDeviceTest {
protected:
    // The time line the description and its clone share.
    SetTimeLine& UseSetTimeLine(DS_ABObj_Constructor& description)
    {
        auto owned = std::make_unique<SetTimeLine>();
        SetTimeLine* line = owned.get();
        description.timing.SetTimeLine(std::move(owned));
        return *line;
    }

    // The runtime object built as a slide builds it; answers the clone that simulates.
    template <class T>
    T& Build(T& description)
    {
        object = description.CreateRenderObject();
        return static_cast<T&>(Mech().System());
    }

    ZQI_ParticleSystemMech& Mech() { return static_cast<ZQI_ParticleSystemMech&>(*object); }

    // The counted quads of a batch, four vertices each.
    std::vector<DX_V::PCT> Quads(std::uint8_t batch)
    {
        ClassicBatch* b = Mech().Batch(batch);
        const std::uint32_t n = Mech().quadCounts[batch];
        std::vector<DX_V::PCT> out;
        if (!b || n == 0) return out;
        const DX_V::PCT* v = b->vertices.Lock<DX_V::PCT>(4 * n);
        if (v) out.assign(v, v + 4 * n);
        b->vertices.Unlock();
        return out;
    }

    std::unique_ptr<DS_ABObj> object;
};

// The centre of a ribbon vertex pair (left and right edge of one point).
inline D3DXVECTOR3 Centre(const DX_V::PCT& left, const DX_V::PCT& right)
{
    return D3DXVECTOR3((left.x + right.x) / 2, (left.y + right.y) / 2, (left.z + right.z) / 2);
}

}  // namespace linetest
