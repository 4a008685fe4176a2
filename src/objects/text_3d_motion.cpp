// How the 3D text moves: the base placement, the whole-text motion about the text's centre
// and the wave that runs through the letters, with the arc that bends their line.
#include <cmath>

#include "objects/mesh_matrices.h"
#include "objects/text_3d.h"

using namespace meshmath;

namespace {

constexpr float kPi = 3.14159265358979f;

D3DXMATRIX Translation(const D3DXVECTOR3& v) { return meshmath::Translation(v.x, v.y, v.z); }

// m applied about the point c.
D3DXMATRIX About(const D3DXVECTOR3& c, const D3DXMATRIX& m) { return Translation(-c) * m * Translation(c); }

D3DXMATRIX RotationAxis(const D3DXVECTOR3& axis, float radians)
{
    D3DXMATRIX m;
    D3DXMatrixRotationAxis(&m, &axis, radians);
    return m;
}

// The fractional part with the sign of v.
float SignedFraction(float v) { return v - std::trunc(v); }

}  // namespace

void ZQI_3DTex::Update(float time)
{
    const float s = static_cast<float>(text.style.size.value);
    const D3DXVECTOR2 c = BoxCentre(textBox);
    D3DXMATRIX turn;
    D3DXMatrixRotationX(&turn, kPi);
    // The mesh has y up: the half turn about x puts it into the scene's y-down frame.
    baseMatrix = Scaling(s) * turn *
                 meshmath::Translation(position.value.x - c.x * s, position.value.y + c.y * s, position.value.z);
    objectMatrix = baseMatrix * ObjectMotion(time);

    letterSpeed.Advance(time);
    const float total = letterSpeed.total;
    for (std::size_t i = 0; i < letterMatrices.size() && i < letterBoxes.size(); ++i) {
        float f = total - static_cast<float>(i) * letterDelay.result;
        if (loopMode.value == 1) {
            const float g = period.result * letterSpeed.result;
            if (g == 0.0f) {
                f = 0.0f;
            } else {
                f = SignedFraction(f / g) * g;
                // Each letter moves during the first clock unit of its period and rests after.
                if (f > 1.0f || f < 0.0f) f = 0.0f;
            }
        }
        const float h = SignedFraction(f);
        AnimateLetter(1.0f - 2.0f * h, i);
        BendLetter(i);
    }
}

D3DXMATRIX ZQI_3DTex::ObjectMotion(float time)
{
    const D3DXVECTOR2 c = BoxCentre(textBox);
    D3DXVECTOR3 centre;
    const D3DXVECTOR3 local(c.x, c.y, -depth.result * 0.5f);
    D3DXVec3TransformCoord(&centre, &local, &baseMatrix);

    float d = 0.0f;
    if (motionSpeed.value == 0) {
        motionSpeed.total = 0.0f;
        motionSpeed.last = 0.0f;
        motionSpeed.step = 0.0f;
    } else {
        motionSpeed.Advance(time);
        d = motionSpeed.total;
    }

    // Rotations need an axis; an index outside 0..2 names none and turns nothing.
    const std::int32_t a = axisIndex.value;
    const bool hasAxis = a >= 0 && a <= 2;
    const D3DXVECTOR3 axis(a == 0 ? 1.0f : 0.0f, a == 1 ? 1.0f : 0.0f, a == 2 ? 1.0f : 0.0f);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    switch (motionKind.value) {
    case 1: return hasAxis ? About(centre, RotationAxis(axis, Radians(d))) : identity;
    case 2: return hasAxis ? About(centre, RotationAxis(axis, Radians(-d))) : identity;
    case 3:
        return hasAxis ? About(centre, RotationAxis(axis, Radians(motionAmplitude.result * std::sin(0.1f * d))))
                       : identity;
    case 4: return About(centre, Scaling(1.0f + 0.01f * motionAmplitude.result * std::sin(0.1f * d)));
    default: return identity;
    }
}

void ZQI_3DTex::AnimateLetter(float u, std::size_t i)
{
    const float height = textBox.corners[3].value.y - textBox.corners[0].value.y;
    const float amplitude = static_cast<float>(letterAmplitude.value);
    const D3DXVECTOR2 lc = BoxCentre(letterBoxes[i]);
    const D3DXVECTOR3 c(lc.x, lc.y, -depth.result * 0.5f);
    D3DXMATRIX& m = letterMatrices[i];
    switch (letterKind.value) {
    case 1: m = meshmath::Translation(0.0f, height * 0.01f * amplitude * (1.0f - u * u), 0.0f); break;
    case 2: {
        D3DXMATRIX r;
        D3DXMatrixRotationY(&r, (u - 1.0f) * kPi);
        m = About(c, r);
        break;
    }
    case 3: m = meshmath::Translation(0.0f, std::sin(u * kPi) * height * 0.01f * amplitude, 0.0f); break;
    case 4: m = About(c, RotY(std::sin(u * kPi) * 0.9f * amplitude)); break;
    case 5: m = About(c, Scaling(1.0f + (std::cos(u * kPi) + 1.0f) * amplitude * 0.0025f)); break;
    case 6: m = About(c, Scaling(1.0f - (std::cos(u * kPi) + 1.0f) * amplitude * 0.0025f)); break;
    default: D3DXMatrixIdentity(&m); break;
    }
}

void ZQI_3DTex::BendLetter(std::size_t i)
{
    const float b = static_cast<float>(arcAngle.value);
    if (b == 0.0f) return;
    const float width = textBox.corners[3].value.x - textBox.corners[0].value.x;
    float radius = width / (b * 0.017453292f);
    if (arcSide.value == 0) radius = -radius;
    // A box without width has no arc to follow.
    if (radius == 0.0f || !std::isfinite(radius)) return;
    const float tx0 = BoxCentre(textBox).x;
    const D3DXVECTOR2 lc = BoxCentre(letterBoxes[i]);
    const float theta = (lc.x - tx0) / radius;
    const float pivotY = arcSide.value != 0 ? textBox.corners[3].value.y : textBox.corners[0].value.y;
    const D3DXVECTOR3 pivot(lc.x, pivotY, 0.0f);
    D3DXMATRIX turn;
    D3DXMatrixRotationZ(&turn, -theta);
    letterMatrices[i] = letterMatrices[i] * About(pivot, turn) *
                        meshmath::Translation(radius * std::sin(theta) + tx0 - lc.x,
                                              radius * std::cos(theta) - radius, 0.0f);
}
