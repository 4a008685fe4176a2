#include "particles/engine/transforms/path_transforms.h"

#include <algorithm>
#include <cmath>

#include "framework/helpers/direction_helpers.h"

namespace {

constexpr float kPi = 3.1415927f;

float Frac(float x)
{
    return x - std::trunc(x);
}

}  // namespace

bool PtclTr_PathTracker::Apply(float dt, Particle& p)
{
    if (!cursor || !speed) return true;
    CurveCursor& c = *cursor;
    const CurveTable* table = c.samples;
    const int n = table ? static_cast<int>(table->size()) : 0;
    const float total = n >= 2 ? (*table)[n - 2].arcEnd : 0.0f;
    if (!(total > 0.0f)) {
        p.Life() = 1.0f;
        return false;
    }
    D3DXVECTOR3 direction(0.0f, 0.0f, 0.0f);
    const bool alive = c.Advance(speed.At(seed) * dt, &p.Position(), &direction);
    p.Velocity() = direction;
    float start = 0.0f;
    if (c.segment > 0) start = (*table)[std::min(c.segment, n - 1) - 1].arcEnd;
    if (c.segment > n - 2) start = (*table)[n - 2].arcEnd;
    p.Life() = (c.distance + start) / total;
    return alive;
}

float EaseCurveParameter(int32_t mode, float t)
{
    switch (mode) {
    case 1: return 1.0f - (std::cos(kPi * t) + 1.0f) * 0.5f;
    case 2: return t * t;
    case 3: return 3.0f * t * t - 2.0f * t * t * t;
    case 4: return t * t * t * ((6.0f * t - 15.0f) * t + 10.0f);
    default: return t;
    }
}

PtclTr_FollowCurve::PtclTr_FollowCurve(const CurveShapeParam* trackParam, const TrackMotionParams* motionBlock,
                                       const FollowTimingRef& timingRef)
    : track(trackParam), motion(motionBlock), timing(timingRef),
      timer(timingRef.startWait ? *timingRef.startWait : 0.0f)
{
}

float PtclTr_FollowCurve::TimingStep(float dt, Particle& p, float curveLength)
{
    const bool oneWay = motion->backAndForth.value == 0;
    float tau = dt;
    for (;;) {
        while (state >= 0 && timer >= 0.0f) {
            timer -= tau;
            if (timer >= 0.0f) {
                const int32_t* hide = state == kWaitingAtEnd ? timing.hideAtEnd : timing.hideAtStart;
                if (hide && *hide != 0) p.channels[kChannelAlpha] = 0.0f;
                return static_cast<float>(state == kWaitingAtEnd ? 1 : 0);
            }
            tau = -timer;
            if (oneWay && state == kWaitingAtEnd) {
                // Straight on to the wait at the start; the loop takes the overshoot off it.
                state = kWaitingAtStart;
                timer = timing.startWait ? *timing.startWait : 0.0f;
            } else {
                state = kMoving;
            }
        }
        travelled += motion->speed.result * tau;
        if (!(curveLength > 0.0f)) return 0.0f;
        const float f = travelled / curveLength;
        if (!std::isfinite(f)) return 0.0f;
        float& life = p.Life();
        if (state >= 0 && std::trunc(life) != std::trunc(f)) {
            if (backwards) {
                state = kWaitingAtStart;
                timer = timing.startWait ? *timing.startWait : 0.0f;
            } else {
                state = kWaitingAtEnd;
                timer = timing.endWait ? *timing.endWait : 0.0f;
            }
            life = f;
            tau = 0.0f;
            continue;
        }
        life = f;
        float t;
        if (oneWay) {
            t = Frac(f);
        } else {
            const float h = Frac(f / 2.0f);
            backwards = h >= 0.5f;
            t = (0.5f - std::fabs(h - 0.5f)) * 2.0f;
        }
        return EaseCurveParameter(motion->easing.value, t);
    }
}

void PtclTr_FollowCurve::Orient(Particle& p, D3DXVECTOR3 tangent) const
{
    D3DXMATRIX turn = IdentityMatrix();
    D3DXMATRIX mirror = IdentityMatrix();
    switch (motion->orientation.value) {
    case 1: {
        D3DXVECTOR3 unit;
        D3DXVec3Normalize(&unit, &tangent);
        turn = MatrixRotationZBetween(unit, D3DXVECTOR3(1.0f, 0.0f, 0.0f));
        if (backwards) mirror._11 = -1.0f;
        break;
    }
    case 2:
        if (backwards) tangent = -tangent;
        if (tangent.x < 0.0f) mirror._11 = -1.0f;
        break;
    case 3:
        if (backwards) tangent = -tangent;
        if (tangent.y > 0.0f) mirror._22 = -1.0f;
        break;
    default: return;
    }
    D3DXMATRIX both;
    D3DXMatrixMultiply(&both, &mirror, &turn);
    D3DXMatrixMultiply(&p.rotation, &p.rotation, &both);
}

bool PtclTr_FollowCurve::Apply(float dt, Particle& p)
{
    ZQI_VGeom2D_Curve* curve = track ? track->value.Get() : nullptr;
    if (!curve || !motion) return true;
    const float length = curve->Length();
    const float t = TimingStep(dt, p, length);
    D3DXVECTOR3 tangent(1.0f, 0.0f, 0.0f);
    curve->PointAtDistance(t * length, 0.0f, &p.Position(), &tangent);
    Orient(p, tangent);
    return true;
}

PtclTr_PerspectivePath::PtclTr_PerspectivePath(const CurveShapeParam* pathParam, const TrackMotionParams* motionBlock,
                                               const FollowTimingRef& timingRef)
    : PtclTr_FollowCurve(nullptr, motionBlock, timingRef), path(pathParam)
{
    auto* line = new ZQI_VGeom2D_LineSegment();
    segment.SetObject(line);
    line->MakeDefault(D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR3(100.0f, 0.0f, 0.0f));
    track = &segment;
}

bool PtclTr_PerspectivePath::Apply(float dt, Particle& p)
{
    ZQI_VGeom2D_Curve* curve = path ? path->value.Get() : nullptr;
    ZQI_VGeom2D_Curve* timed = segment.value.Get();
    if (!curve || !motion || !timed) return true;
    const float c = curve->Length();
    float h = motion->hold.value != 0 ? motion->holdPosition.result : TimingStep(dt, p, timed->Length());
    if (motion->reverse.value != 0) h = 1.0f - h;
    // A hold position beyond the path's end would put the depth denominator through zero.
    h = std::clamp(h, 0.0f, 1.0f);
    const float e = motion->depth.result;
    const float depth = e * h + 1.0f;
    p.channels[kChannelSize] = 1.0f / depth;
    float l = c * h * (1.0f + e) / depth;
    if (motion->reverse.value != 0) l = c - l;
    D3DXVECTOR3 tangent(1.0f, 0.0f, 0.0f);
    curve->PointAtDistance(l, 0.0f, &p.Position(), &tangent);
    Orient(p, tangent);
    return true;
}

namespace {

// How far an edge moving along direction x (turned into canvas space) drifts along the axis n
// per unit of distance it travels away from the axis; 0 for an edge that runs along the axis.
float EdgeDrift(const D3DXVECTOR4& x, const D3DXVECTOR3& n)
{
    const D3DXVECTOR3 canvas(x.x, -x.y, x.z);
    const float away = std::fabs(canvas.x * n.y - canvas.y * n.x);
    if (away == 0.0f) return 0.0f;
    return D3DXVec3Dot(&canvas, &n) / away;
}

}  // namespace

float PtclTr_PerspectiveFlow::Attenuation(const D3DXVECTOR3& p) const
{
    const PerspectiveFlowRef& s = *stream;
    if (!s.perspective || *s.perspective == 0 || !s.axisA || !s.axisB || !s.origin || !s.left || !s.right)
        return 1.0f;
    const D3DXVECTOR3& a = *s.axisA;
    const D3DXVECTOR3 ab = *s.axisB - a;
    const float length = D3DXVec3Length(&ab);
    if (!(length > 0.0f)) return 1.0f;
    const D3DXVECTOR3 n = ab / length;
    const D3DXVECTOR3& o = *s.origin;
    // Distance of the particle from the axis through A, in axis lengths.
    const float w =
        std::fabs((p.y - o.y) * n.x - n.y * (p.x - o.x) + (n.y + a.y) * a.x - (n.x + a.x) * a.y) / length;
    // The stream's width there over its width at the axis: the edge at B drifts along the axis
    // away from the edge at A when the stream widens, towards it when it narrows. Measuring
    // the drift against the distance travelled (not its signed side) gives the same answer
    // whichever end the stream is drawn from and whichever way it flows.
    const float factor = 1.0f + w * (EdgeDrift(*s.right, n) - EdgeDrift(*s.left, n));
    // Past the vanishing point the stream would turn back and grow again.
    return factor > 0.0f ? factor : 0.0f;
}

bool PtclTr_PerspectiveFlow::Apply(float, Particle& p)
{
    if (!stream || !stream->speed) return true;
    const float a = Attenuation(p.Position());
    const float f = stream->speed.At(seed);
    p.Velocity() = p.Direction() * f * a;
    p.channels[kChannelSize] *= a;
    return true;
}

bool PtclTr_PerspectiveField::Apply(float, Particle& p)
{
    if (!field || !field->width || !field->height || !field->tilt || !field->origin) return true;
    const float u = p.Velocity().x, v = p.Velocity().y;
    const float k = std::clamp(*field->tilt, -1.0f, 1.0f);
    const float depth = std::sqrt(1.0f - k * k) * v + 1.0f;
    // Field coordinates stay within [-0.5, 0.5]; anything else has no place on the plane.
    if (!(depth > 0.0f)) return true;
    const float g = 1.0f / depth;
    const float w = static_cast<float>(*field->width), h = static_cast<float>(*field->height);
    const D3DXVECTOR3& o = *field->origin;
    p.Position() = D3DXVECTOR3(w * u * g + o.x, v * h * g * k + o.y, o.z);
    p.channels[kChannelSize] *= g;
    return true;
}
