// The lightning's quads: for every branch two end glows, a start cap and an end cap around a
// core ribbon, and a glow ribbon, the ribbons' segments joined at their shared corners. Zero
// lengths make no quad, so no vertex divides by them.
#include <cmath>

#include "framework/noise/noise.h"
#include "player/timing/time_line.h"
#include "sprites/generators/lightning.h"
#include "sprites/generators/particles_obj.h"

namespace {

bool Finite(const GeneratorQuad& quad)
{
    for (const DX_V::PCT& v : quad)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) || !std::isfinite(v.u)) return false;
    return true;
}

std::uint32_t Coloured(const ColorTranslucency& c, float brightness)
{
    return PackGeneratorColour(c.colour.value, float(c.translucency.result) * brightness / 255.0f);
}

void SetUV(GeneratorQuad& quad, const float (&u)[4], const float (&v)[4])
{
    for (int i = 0; i < 4; ++i) {
        quad[i].u = u[i];
        quad[i].v = v[i];
    }
}

// The inner two vertices in the colour, the outer two in it with no alpha.
void FadeOutward(GeneratorQuad& quad, const ColorTranslucency& c, float brightness)
{
    quad[0].colour = quad[1].colour = Coloured(c, brightness);
    quad[2].colour = quad[3].colour = Coloured(c, 0.0f);
}

// A cap from a node away from its neighbour, length L, widths w at the node and outer
// beyond; false when the direction or the length is 0.
bool Cap(GeneratorQuad& quad, const LightningNode& node, const LightningNode& neighbour, float L, float w, float outer)
{
    const D3DXVECTOR3 away = node.point - neighbour.point;
    const float length = D3DXVec3Length(&away);
    if (!(length > 0.0f) || L == 0.0f || !std::isfinite(L)) return false;
    SetSegmentQuadPositions(quad, node.point, away / length * L, w, outer, L);
    return true;
}

}  // namespace

float DS_LightningGN::NodeBrightness(float ramp) const
{
    const ZQI_Timing* line = timing.Current();
    const float level = line ? line->GetLevel() : 1.0f;
    switch (line ? line->GetState() : ZQI_Timing::kOn) {
    case ZQI_Timing::kFadingOut:
        return level * level;
    case ZQI_Timing::kOn:
        // Every node of a frame flickers alike: the noise is taken once per time.
        if (!(noiseTime_ == lastTime)) {
            noise_ = float(OctaveNoise1D(4, double(lastTime) * 1000.0, 75.0, 0.5));
            noiseTime_ = lastTime;
        }
        return 1.0f - (noise_ + 1.0f) * flicker.result * 0.5f;
    case ZQI_Timing::kFadingIn:
        // The start of the main bolt lights first, then the light runs out along it.
        return level > 1.0f - ramp ? 1.0f : (level + ramp - 0.666f) * 3.0f;
    default:
        return level;
    }
}

float DS_LightningGN::TextureAspect() const
{
    if (!CurrentTexture(0)) return 1.0f;
    const float k = textureSets[0].aspect;
    return std::isfinite(k) && k > 0.0f ? k : 1.0f;
}

void DS_LightningGN::Put(std::size_t batch, const GeneratorQuad& quad)
{
    if (!runtime || !Finite(quad) || cursor_.next[batch] >= cursor_.capacity[batch]) return;
    runtime->SetQuad(batch, cursor_.next[batch]++, quad);
}

void DS_LightningGN::FillQuads(const std::vector<LightningNode>& nodes, float u0)
{
    if (nodes.size() < 2) return;
    const float k = TextureAspect();
    const float cw = float(coreWidth.value), gw = float(glowWidth.value);
    const LightningNode& first = nodes.front();
    const LightningNode& last = nodes.back();

    for (const LightningNode* node : {&first, &last}) {
        GeneratorQuad glow;
        const float side = node->width * gw;
        SetQuadVerticesPCT(glow, node->point, side, side);
        const std::uint32_t colour = Coloured(secondColour, NodeBrightness(node->ramp));
        for (DX_V::PCT& v : glow) v.colour = colour;
        Put(kEndGlowBatch, glow);
    }

    // Without a core width the core ribbon and its caps have no width: none is made.
    const bool core = cw > 0.0f;
    GeneratorQuad cap;
    const float startWidth = cw * first.width;
    if (core && Cap(cap, first, nodes[1], startWidth * 0.5f, startWidth, startWidth)) {
        SetUV(cap, {u0, u0, u0 + 0.5f * k, u0 + 0.5f * k}, {0.0f, 1.0f, 0.0f, 1.0f});
        FadeOutward(cap, firstColour, NodeBrightness(first.ramp));
        Put(kCoreBatch, cap);
    }

    // Segment quads first, so that each can be joined to the next before it is written.
    struct Segment {
        GeneratorQuad core, glow;
        bool made = false;
    };
    std::vector<Segment> segments(nodes.size() - 1);
    float u = u0;
    for (std::size_t s = 0; s + 1 < nodes.size(); ++s) {
        const LightningNode& a = nodes[s];
        const LightningNode& b = nodes[s + 1];
        Segment& q = segments[s];
        const D3DXVECTOR3 D = b.point - a.point;
        const float L = D3DXVec3Length(&D);
        if (!(L > 0.0f) || !std::isfinite(L)) continue;
        SetSegmentQuadPositions(q.core, a.point, D, a.width * cw, b.width * cw, L);
        SetSegmentQuadPositions(q.glow, a.point, D, a.width * gw, b.width * gw, L);
        // The picture keeps its aspect along the core; without a core width at b it stays put.
        const float across = cw * b.width;
        float m = across != 0.0f ? L / across : 0.0f;
        if (!std::isfinite(m)) m = 0.0f;
        const float du = k * m;
        for (GeneratorQuad* quad : {&q.core, &q.glow}) SetUV(*quad, {u, u, u + du, u + du}, {1.0f, 0.0f, 1.0f, 0.0f});
        const float brightness = NodeBrightness(a.ramp);
        const std::uint32_t coreColour = Coloured(firstColour, brightness);
        const std::uint32_t glowColour = Coloured(secondColour, brightness);
        for (DX_V::PCT& v : q.core) v.colour = coreColour;
        for (DX_V::PCT& v : q.glow) v.colour = glowColour;
        q.made = true;
        u += du;
    }
    for (std::size_t s = 0; s + 1 < segments.size(); ++s) {
        Segment& q = segments[s];
        Segment& next = segments[s + 1];
        if (!q.made || !next.made) continue;
        for (auto [quad, following] : {std::pair{&q.core, &next.core}, std::pair{&q.glow, &next.glow}}) {
            for (int corner = 0; corner < 2; ++corner) {
                DX_V::PCT& end = (*quad)[2 + corner];
                DX_V::PCT& start = (*following)[corner];
                end.x = start.x = (end.x + start.x) / 2.0f;
                end.y = start.y = (end.y + start.y) / 2.0f;
                end.z = start.z = (end.z + start.z) / 2.0f;
            }
        }
    }
    for (const Segment& q : segments) {
        if (!q.made) continue;
        if (core) Put(kCoreBatch, q.core);
        Put(kGlowBatch, q.glow);
    }

    const LightningNode& beforeLast = nodes[nodes.size() - 2];
    const float endWidth = cw * last.width;
    if (core && Cap(cap, last, beforeLast, endWidth * 0.7f, endWidth, endWidth * 0.7f)) {
        SetUV(cap, {u, u, u + 0.7f * k, u + 0.7f * k}, {1.0f, 0.0f, 1.0f, 0.0f});
        FadeOutward(cap, firstColour, NodeBrightness(beforeLast.ramp));
        Put(kCoreBatch, cap);
    }

    for (const LightningNode& node : nodes) FillQuads(node.child, 0.0f);
}
