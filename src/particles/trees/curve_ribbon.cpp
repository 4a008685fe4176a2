/*
 * Builds a curve leaf's ribbon in three steps run in order: RibbonSamples turns points into
 * arc-length samples with segment normals and join bevels, TrimSamples cuts them to the drawn
 * span, and WriteCurveRibbon emits four transformed vertices per kept sample and fifteen indices
 * per segment. CurveProfile::At supplies the width and alpha factors, reading s as a fraction of
 * the scaled curve length.
 */
#include "particles/trees/curve_ribbon.h"

#include <algorithm>

#include "particles/trees/line_strip.h"
#include "particles/trees/preset_leaf_quads.h"

namespace {

// A section of length 0 has no inside: its graph is read at 0.
float Ratio(float x, float y) { return y != 0.0f ? x / y : 0.0f; }

float Graph(const ZQI_CustomGraph* graph, float x) { return graph ? graph->Evaluate(x) : 1.0f; }

D3DXVECTOR3 Lerp(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float t) { return a + (b - a) * t; }

RibbonSample Between(const RibbonSample& before, const RibbonSample& at, float s)
{
    RibbonSample moved = at;
    // The result keeps at's normals, bevel and flag and moves only its position and s; before.s 0,
    // at.s 0.5 and s 0.25 give t 0.5.
    const float t = Ratio(s - before.s, at.s - before.s);
    moved.position = Lerp(before.position, at.position, t);
    moved.s = s;
    return moved;
}

}  // namespace

std::vector<RibbonSample> RibbonSamples(const std::vector<D3DXVECTOR3>& points, bool normalise)
{
    const std::size_t n = points.size();
    if (n < 2) return {};
    std::vector<RibbonSample> samples(n);
    // Leading zero-length segments keep this starting normal, the one a segment along +x gets: d
    // (1,0) yields (0,-1).
    D3DXVECTOR3 normal(0.0f, -1.0f, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        samples[i].position = points[i];
        if (i + 1 == n) break;
        D3DXVECTOR3 d = points[i + 1] - points[i];
        const float length = D3DXVec3Length(&d);
        samples[i + 1].s = samples[i].s + length;
        if (length > 0.0f) normal = D3DXVECTOR3(d.y / length, -d.x / length, 0.0f);
        samples[i].out = normal;
        samples[i + 1].in = normal;
    }
    const float total = samples[n - 1].s;
    if (!(total > 0.0f)) return {};
    if (normalise)
        for (RibbonSample& sample : samples) sample.s /= total;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        RibbonSample& c = samples[i];
        // Parallel segments, or lines that give no meeting point, leave the bevel opposite the
        // incoming normal.
        c.miter = -c.in;
        D3DXVECTOR3 meet;
        if (c.in != c.out && IntersectLines2D(points[i - 1] + c.in, points[i] + c.in, points[i] + c.out,
                                              points[i + 1] + c.out, meet))
            c.miter = points[i] - meet;
        const D3DXVECTOR3 a = points[i] - points[i - 1], b = points[i + 1] - points[i - 1];
        // A negative cross product of the chords to this point and to the next marks the other
        // turn: all three vectors flip and flag is cleared, which WriteCurveRibbon reads to swap
        // texture sides and index order.
        if (a.x * b.y - a.y * b.x < 0.0f) {
            c.in = -c.in;
            c.out = -c.out;
            c.miter = -c.miter;
            c.flag = false;
        }
    }
    samples[0].in = samples[0].out;
    samples[0].miter = -samples[0].out;
    samples[n - 1].out = samples[n - 1].in;
    samples[n - 1].miter = -samples[n - 1].in;
    return samples;
}

std::vector<RibbonSample> TrimSamples(const std::vector<RibbonSample>& samples, float start, float end)
{
    std::vector<RibbonSample> used;
    std::size_t i = 0;
    while (i < samples.size() && !(samples[i].s >= start)) ++i;
    if (i == samples.size()) return used;
    // samples[i] is replaced by its copy moved back to start, not kept beside it; a first sample
    // already at or past start stays unmoved. Example: s 0, 0.5, 1 with start 0.25 and end 0.75
    // yields the second sample moved to 0.25, then the third moved to 0.75 at t
    // (0.75-0.25)/(1-0.25) = 2/3 from it.
    used.push_back(i == 0 ? samples[0] : Between(samples[i - 1], samples[i], start));
    if (used.back().s > end) return {};
    for (++i; i < samples.size(); ++i) {
        if (samples[i].s > end) {
            // The sample before is the one moved to the start when the part begins there.
            used.push_back(Between(used.back(), samples[i], end));
            break;
        }
        used.push_back(samples[i]);
    }
    return used;
}

float CurveProfile::At(float s) const
{
    const float a = startLength, c = endLength;
    // Only the total is scaled; start and end keep their lengths and the middle d takes the rest.
    // Example: start 10, end 10, middle 20, scale 1 give total 40 and d 20; s 0.5 puts e at 20,
    // the middle graph at 0.5; s 0.9 puts e at 36, the end graph at 0.6.
    const float total = (a + c + middleLength) * scale;
    const float e = total * s;
    const float d = total - (a + c);
    if (d <= 0.0f) return Graph(start, Ratio(e, a)) * Graph(end, Ratio(e - a - d, c));
    if (e < a) return Graph(start, Ratio(e, a));
    if (e - a <= d) return Graph(middle, Ratio(e - a, d));
    return Graph(end, Ratio(e - a - d, c));
}

void WriteCurveRibbon(const std::vector<RibbonSample>& used, const Particle& head, CurveRibbonSetup setup,
                      DX_V::PCT* v, PtclIndexCursor& indices, std::uint32_t baseVertex)
{
    // setup is a copy, so these per-curve scales stay local to this call.
    setup.widthProfile.scale = head.line[1];
    setup.alphaProfile.scale = head.line[1];
    const float length = setup.sectionLengths * head.line[1];
    const float width = setup.width * head.line[0];
    const float vScale = Ratio(length, setup.cellAspect * width);
    const float a = head.atlasCellSize[0], b = head.atlasCellOffset[0];
    const float uMid = setup.uExtent * 0.5f * a + b, uFar = setup.uExtent * a + b;
    const float headAlpha = LeafAlpha(head, 1.0f);
    const D3DXVECTOR3 at = head.GetWorldPosition();
    for (const RibbonSample& sample : used) {
        const D3DXVECTOR3 centre((sample.position.x - setup.pivotX) * length, sample.position.y * length,
                                 sample.position.z * length);
        const float h = setup.widthProfile.At(sample.s) * width * 0.5f;
        const D3DXVECTOR3 corners[4] = {centre + sample.miter * h, centre, centre + sample.in * h,
                                        centre + sample.out * h};
        const float alpha = std::clamp(setup.alphaProfile.At(sample.s) * headAlpha, 0.0f, 1.0f);
        const std::uint32_t colour = LeafColour(head, setup.alphaByte * alpha);
        const float vAt = sample.s * vScale;
        // Flipped samples point their vectors the other way, so the bevel and edge u values swap
        // to keep each texture side on the same side of the ribbon.
        const float us[4] = {sample.flag ? b : uFar, uMid, sample.flag ? uFar : b, sample.flag ? uFar : b};
        for (int c = 0; c < 4; ++c) {
            D3DXVECTOR3 p;
            D3DXVec3TransformCoord(&p, &corners[c], &head.rotation);
            p += at;
            D3DXVec3TransformCoord(&p, &p, &head.chain);
            v[c] = DX_V::PCT{p.x, p.y, p.z, colour, us[c], vAt};
        }
        v += 4;
    }
    for (std::size_t j = 0; j + 1 < used.size(); ++j) {
        const std::uint32_t l = baseVertex + 4 * std::uint32_t(j);
        // Per sample the vertices are bevel, centre, inner, outer. With equal flags bevel joins
        // bevel (l, l+4) and outer joins the next inner (l+3, l+6); when flags differ the next
        // inner lies on the bevel side, so l+4 and l+6 trade places. The fifth triangle fills the
        // next sample's join wedge; at the last sample in equals out, so it has no area.
        const std::uint32_t e = used[j].flag == used[j + 1].flag ? 1u : 0u;
        const std::uint32_t triangles[15] = {l,     l + 6 - 2 * e, l + 5, l,     l + 1,         l + 5,
                                             l + 1, l + 5,         l + 4 + 2 * e, l + 1, l + 3, l + 4 + 2 * e,
                                             l + 6, l + 5,         l + 7};
        for (std::uint32_t index : triangles) indices.Put(index);
    }
}
