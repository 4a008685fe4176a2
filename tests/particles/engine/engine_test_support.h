#pragma once
// Small pieces shared by the engine's tests: a transform that records its calls, particle
// makers, a straight curve shape and matrix comparison.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/shapes/curve_shapes.h"
#include "particles/engine/particle/particle.h"
#include "particles/engine/transforms/transform.h"

// Logs "name:dt" on Apply and "name:restart" on Restart; answers `result` from Apply.
class RecordingTransform : public ZQI_PtclTransform {
public:
    RecordingTransform(std::string n, std::vector<std::string>* l, bool r = true) : name(std::move(n)), log(l), result(r) {}
    bool Apply(float dt, Particle&) override
    {
        log->push_back(name + ":" + std::to_string(dt).substr(0, 4));
        return result;
    }
    void Restart(Particle&) override { log->push_back(name + ":restart"); }

    std::string name;
    std::vector<std::string>* log;
    bool result;
};

// Runs a function as its Apply.
class LambdaTransform : public ZQI_PtclTransform {
public:
    explicit LambdaTransform(std::function<bool(float, Particle&)> f) : fn(std::move(f)) {}
    bool Apply(float dt, Particle& p) override { return fn(dt, p); }

    std::function<bool(float, Particle&)> fn;
};

// A held, Reset particle at a position.
inline DS_SafePtr<Particle> NewParticle(const D3DXVECTOR3& position = D3DXVECTOR3(0.0f, 0.0f, 0.0f))
{
    return DS_SafePtr<Particle>(new Particle(position));
}

// A held, Reset child of a parent with the given flags.
inline DS_SafePtr<Particle> NewChild(const DS_SafePtr<Particle>& parent, uint32_t flags,
                                     const D3DXVECTOR3& position = D3DXVECTOR3(0.0f, 0.0f, 0.0f))
{
    DS_SafePtr<Particle> child = NewParticle(position);
    child->parent = parent;
    child->flags = flags;
    return child;
}

// A straight line from a to b as a curve shape (a two-node spline), its table built.
inline std::unique_ptr<ZQI_VGeom2D_CubicSpline> StraightLine(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    auto line = std::make_unique<ZQI_VGeom2D_CubicSpline>();
    const DX_SmartPnt from(a), to(b);
    line->AppendNode(&from);
    line->AppendNode(&to);
    line->Curve().Rebuild();
    return line;
}

inline void ExpectVectorNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void ExpectMatrixNear(const D3DXMATRIX& actual, const D3DXMATRIX& expected, float tolerance = 1e-4f)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual.m[r][c], expected.m[r][c], tolerance) << r << "," << c;
}
