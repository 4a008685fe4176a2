#include "particles/engine/transforms/crawling_text_transform.h"

#include <algorithm>
#include <cmath>

#include "geometry/shapes/curve_shapes.h"
#include "particles/engine/populations/text_populations.h"

float CrawlCurveLength(ZQI_VGeom2D& shape)
{
    if (auto* curve = dynamic_cast<ZQI_VGeom2D_Curve*>(&shape)) return curve->Length();
    return shape.LengthAlongU(0.0f);
}

bool PtclTr_CrawlingText::Apply(float, Particle& p)
{
    ZQI_VGeom2D* shape = crawl && crawl->shape ? crawl->shape->value.Get() : nullptr;
    if (!shape) return true;
    const float length = CrawlCurveLength(*shape);
    const float span = std::max(length, lineWidth);
    float e = *crawl->position + glyphX;
    const float fade = crawl->endFade->result;
    if (*crawl->freeRunning) {
        // A fade and a curve both of length 0 leave nothing to wrap over.
        const float period = fade + span;
        if (period != 0.0f) {
            if (crawl->direction->value == ZQI_PtclSysPhys_CrawlingText::kRightToLeft) {
                const float wrapped = std::fmod(std::fabs(e), period);
                e = (e < 0.0f ? period - wrapped : wrapped) - fade;
            } else if (crawl->direction->value == ZQI_PtclSysPhys_CrawlingText::kLeftToRight) {
                e = std::fmod(e, period) - fade;
            }
        }
    }
    // A curve of length 0 is all one point; a position that is no number is its start.
    float t = length > 0.0f ? e / length : 0.0f;
    if (!std::isfinite(t)) t = 0.0f;
    D3DXVECTOR3 point(0.0f, 0.0f, 0.0f), tangent(1.0f, 0.0f, 0.0f);
    shape->PointAtUV(t, 0.0f, &point, &tangent);
    D3DXVECTOR3 n(tangent.y, -tangent.x, -0.0f);
    if (D3DXVec3Dot(&n, &n) > 0.0f) D3DXVec3Normalize(&n, &n);
    p.Position() = point + n * (glyphY - lineHeight);
    const D3DXVECTOR3 axis(n.z, 0.0f, -n.x);
    D3DXMATRIX turn;
    if (D3DXVec3Dot(&axis, &axis) < 1e-6f) {
        if (n.y >= 0.0f) turn = IdentityMatrix();
        else D3DXMatrixRotationZ(&turn, 3.1415927f);
    } else {
        D3DXMatrixRotationAxis(&turn, &axis, std::acos(std::clamp(n.y, -1.0f, 1.0f)));
    }
    D3DXMatrixMultiply(&p.rotation, &p.rotation, &turn);
    // Only the part of the glyph on the curve is drawn; a glyph without width is drawn whole.
    if (glyphWidth > 0.0f) {
        p.span[0] = std::min(1.0f, std::max(-e, 0.0f) / glyphWidth);
        p.span[1] = std::min(1.0f, std::max(length - e, 0.0f) / glyphWidth);
    } else {
        p.span[0] = 0.0f;
        p.span[1] = 1.0f;
    }
    p.span[2] = 0.0f;
    p.span[3] = 1.0f;
    return true;
}
