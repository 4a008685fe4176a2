/*
 * Turns each curve that the node's curve population grows for its particles into a stroke: points
 * that are placed, coloured and widened, cut to a window along x, and outlined into a band by a
 * straight-skeleton offsetter. Advance steps the population, then RebuildStrokes rebuilds every
 * stroke from scratch, with one record per curve, including empty ones. BuildDrawItems feeds each
 * stroke's offsetter to a StripeItemWriter, tinted by the node colour, and Draw draws the one item
 * it took. StrokeTransform decides for each curve whether its points only pass through a matrix or
 * are first bent onto the parent's emission shape.
 */
#include "particles/trees/stripe_line.h"

#include <algorithm>

#include "framework/archive/archive.h"
#include "geometry/shapes/shape.h"
#include "particles/trees/builder_tree.h"
#include "particles/trees/colour_bytes.h"
#include "particles/trees/stripe_item.h"
#include "platform/win32/crt_rand.h"

namespace {

// r x (1 - j) + j with a fresh r, j the block's jitter.
float JitterFactor(const JitterGraphBlock& block)
{
    // Dividing by 32767 maps the CRT rand range onto 0 to 1.
    const float r = float(crt::rand()) / 32767.0f;
    return JitteredValue(1.0f, block.pair.jitter.result, r);
}

// graph(x) x value x a fresh jitter factor.
float Jittered(const JitterGraphBlock& block, float x)
{
    // Each call draws a new random factor, so two calls with the same x can return different
    // values.
    return block.graph.Evaluate(x) * block.pair.value.result * JitterFactor(block);
}

D3DXVECTOR3 Between(const D3DXVECTOR3& from, const D3DXVECTOR3& to, float x)
{
    const float dx = to.x - from.x;
    // Interpolates by x alone: with from.x 0.2, to.x 0.6 and x 0.3, f is 0.25; equal x values
    // return from.
    const float f = dx != 0.0f ? (x - from.x) / dx : 0.0f;
    return from + (to - from) * f;
}

}  // namespace

// ---- placement ----

StrokeTransform StrokeTransform::Init(ZQI_PtclSysNode_StripeLine& node, const Particle& curve)
{
    StrokeTransform t;
    // Without a parent node there is no shape, so the mode falls to 0.
    t.shape = node.parent ? node.parent->GetEmissionShape() : nullptr;
    const int wanted = node.shapeMode.value;
    // Modes 1 and 2 need a shape with UV mapping; every other case uses mode 0.
    t.mode = t.shape && t.shape->HasUVMapping() && (wanted == 1 || wanted == 2) ? wanted : 0;
    t.matrix = curve.ComputeWorldMatrix();
    if (t.mode != 0) {
        // In shape modes the owner is the curve's grandparent, which stores the shape UV, and the
        // owner's parent supplies the matrix.
        const Particle* owner = curve.Parent() ? curve.Parent()->Parent() : nullptr;
        const Particle* above = owner ? owner->Parent() : nullptr;
        if (above) {
            t.matrix = above->ComputeWorldMatrix();
            const D3DXVECTOR3& uvw = owner->vectors[kVectorShapeUV];
            t.u = uvw.x, t.v = uvw.y, t.w = uvw.z;
            return t;
        }
        // Without that chain of ancestors the curve falls back to mode 0 and gets the size scaling
        // below.
        t.mode = 0;
    }
    // Size is the size graph at 0, times its value, times a fresh jitter, applied evenly before
    // the curve's own matrix.
    const float h = Jittered(node.SizeBlock(), 0.0f);
    D3DXMATRIX scale;
    D3DXMatrixScaling(&scale, h, h, h);
    t.matrix = scale * t.matrix;
    // Stretching along multiplies x by the owner's x scale; without an owner the factor is 1.
    if (node.stretchMode.value == ZQI_PtclSysNode_StripeLine::kStretchAlong) {
        const Particle* owner = curve.Parent();
        D3DXMatrixScaling(&scale, owner ? owner->vectors[kVectorScale].x : 1.0f, 1.0f, 1.0f);
        t.matrix = scale * t.matrix;
    }
    return t;
}

D3DXVECTOR3 StrokeTransform::Apply(const D3DXVECTOR3& p) const
{
    D3DXVECTOR3 q = p;
    if (mode != 0) {
        // Mode 1 walks along u at a fixed v, using the point's x; mode 2 walks along v at a fixed
        // u.
        const ShapeUV uv = mode == 1 ? ShapeUV(p.x, v) : ShapeUV(u, p.x);
        D3DXVECTOR3 tangent(1.0f, 0.0f, 0.0f);
        shape->PointAtUV(uv.x, uv.y, &q, nullptr);
        shape->TangentAt(q, uv, &tangent);
        const float extent = mode == 1 ? shape->LengthAlongU(v) : shape->LengthAlongV(u);
        // The point's y moves it off the shape, perpendicular to the tangent in the xy plane,
        // scaled by the shape's length in the walked direction.
        q += D3DXVECTOR3(-tangent.y, tangent.x, 0.0f) * (p.y * extent);
    }
    // Every mode ends with the matrix.
    D3DXVec3TransformCoord(&q, &q, &matrix);
    return q;
}

// ---- stored form ----

bool ZQI_PtclSysNode_StripeLine::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysNode_StripeLine", 3);
    ar.WriteInt(stretchMode.value);
    // Read expects these two ints in this order after the header.
    ar.WriteInt(shapeMode.value);
    return ZQI_PtclSysNodePic_TexDynamic::Save(ar);
}

bool ZQI_PtclSysNode_StripeLine::SaveKind(DS_IOF_Archive& ar, const char16_t* kind)
{
    // Kind header at version 1, then the whole population, then the stripe level.
    ar.WriteClassHeader(kind, 1);
    GetCurvePopulation().Save(ar);
    return ZQI_PtclSysNode_StripeLine::Save(ar);
}

void ZQI_PtclSysNode_StripeLine::ReadStripeBody(DS_IOF_Archive& ar)
{
    ReadCurveBody(ar, ar.ReadClassHeader());
    const std::uint32_t version = ar.ReadClassHeader();
    // Older versions keep the defaults: the stretch mode is stored from version 2, the shape mode
    // from version 3.
    if (version > 1) stretchMode.value = ar.ReadInt();
    if (version > 2) shapeMode.value = ar.ReadInt();
    ReadTexDynamicLevel(ar);
}

// ---- stepping ----

void ZQI_PtclSysNode_StripeLine::Reset()
{
    ZQI_PtclSysNodePic_TexDynamic::Reset();
    // Curves and strokes are cleared together with the node's particles.
    GetCurvePopulation().Clear();
    strokes.clear();
}

void ZQI_PtclSysNode_StripeLine::InitNewborn(Particle& particle)
{
    ZQI_PtclSysNodePic_TexDynamic::InitNewborn(particle);
    if (!physics) return;
    // The population takes a list, so the particle's own holder is wrapped as a one-element list;
    // if the holder is not found, nothing is spawned.
    const ParticleList one{HolderOf(physics->particles, particle)};
    if (one.front()) (void)GetCurvePopulation().SpawnFor(&one);
}

int ZQI_PtclSysNode_StripeLine::Advance(float dt, const ParticleList* rootParticles)
{
    (void)GetCurvePopulation().Update(rootParticles, dt);
    // Strokes are rebuilt after the population step, so they use this frame's curve points.
    RebuildStrokes();
    return ZQI_PtclSysNodePic_TexDynamic::Advance(dt, rootParticles);
}

void ZQI_PtclSysNode_StripeLine::RebuildStrokes()
{
    strokes.clear();
    const std::vector<StripeRecord> curves = GetCurvePopulation().records;
    strokes.reserve(curves.size());
    for (const StripeRecord& curve : curves) {
        strokes.emplace_back();
        // The curve's owner is the node particle it was made for.
        const Particle* owner = curve.head ? curve.head->Parent() : nullptr;
        // A curve without an owner or points still leaves its empty record.
        if (!owner || !curve.points) continue;
        // The owner's x scale drives the window or the stretch, and its y scale multiplies every
        // width.
        const D3DXVECTOR3& scale = owner->vectors[kVectorScale];
        const StrokeTransform transform = StrokeTransform::Init(*this, *curve.head);
        const D3DXVECTOR3& rgb = owner->vectors[kVectorColour];
        const float parentAlpha = owner->Parent() ? owner->Parent()->GetWorldAlpha() : 1.0f;
        // Alpha is the owner's alpha times its parent's world alpha, capped at 1: 0.8 x 1.5 gives
        // 1.
        const float colour[4] = {rgb.x, rgb.y, rgb.z, std::min(1.0f, owner->channels[kChannelAlpha] * parentAlpha)};
        BuildStroke(strokes.back(), curve.points->particles, transform, colour, scale.x, scale.y);
    }
}

void ZQI_PtclSysNode_StripeLine::BuildStroke(StrokeRecord& record, const ParticleList& points,
                                             const StrokeTransform& transform, const float colour[4], float sx,
                                             float sy)
{
    // In shape modes h is the size at 0 divided by 100, otherwise 1.
    const float h = shapeMode.value != 0 ? Jittered(SizeBlock(), 0.0f) / 100.0f : 1.0f;
    float a = 0.0f, b = 1.0f;
    if (stretchMode.value == kTravellingWindow) {
        // With sx 0.7 and h 1 the window is 0 to 0.7; with sx 1.3 and h 0.5 it is 0.8 to 1.
        a = std::max(0.0f, sx - h);
        b = std::min(1.0f, sx);
    }
    record.points.clear();
    record.offsetter = DS_SafePtr<ZQI_StraightSkeletonOffset>(new ZQI_StraightSkeletonOffset());
    // An empty window shows nothing (and would divide by zero).
    if (!(b > a)) return;
    // w maps the window onto 0 to 1 for the graphs: with a 0.2 and b 0.7, x 0.45 gives t 0.5.
    const float w = 1.0f / (b - a);
    float maxWidth = 0.0f;
    auto add = [&](const D3DXVECTOR3& p) {
        AddStrokePoint(record, p, transform, colour, (p.x - a) * w);
        StrokePoint& added = record.points.back();
        added.width *= sy;
        // The widest scaled width tells the offsetter how far to build.
        maxWidth = std::max(maxWidth, added.width);
    };
    D3DXVECTOR3 previous(0.0f, 0.0f, 0.0f);
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!points[i]) continue;
        D3DXVECTOR3 p = points[i]->GetWorldPosition();
        // Points before the window are only kept as the previous point.
        if (p.x < a) {
            previous = p;
            continue;
        }
        // The stroke starts where the curve enters the window.
        if (record.points.empty() && i > 0 && p.x > a) {
            previous = Between(previous, p, a);
            add(previous);
        }
        if (p.x > b && !record.points.empty()) {
            // A point already on the window's end needs no second one there.
            if (previous.x < b) add(Between(previous, p, b));
            break;
        }
        add(p);
        previous = p;
    }
    ZQI_StraightSkeletonOffset& offsetter = *record.offsetter;
    // The offsetter reads the placed positions, not the raw curve points.
    offsetter.SetPoints(int(record.points.size()), [&record](int i) { return record.points[std::size_t(i)].position; });
    offsetter.Build(maxWidth);
}

void ZQI_PtclSysNode_StripeLine::AddStrokePoint(StrokeRecord& record, const D3DXVECTOR3& p,
                                                const StrokeTransform& transform, const float colour[4], float t)
{
    StrokePoint point;
    point.position = transform.Apply(p);
    point.colour[0] = colour[0];
    point.colour[1] = colour[1];
    point.colour[2] = colour[2];
    // Opacity and width use the graphs at the window-relative t, each with its own fresh jitter.
    point.colour[3] = colour[3] * Jittered(OpacityBlock(), t);
    point.width = Jittered(WidthBlock(), t);
    record.points.push_back(point);
}

// ---- items ----

void ZQI_PtclSysNode_StripeLine::BuildDrawItems(ZQI_PtclSys_Obj& object, int& drawIndex)
{
    PtclDrawItem* item = TakeItem(object, drawIndex);
    if (!item) return;
    // The writer's destructor, at the end of this method, gives the buffers back with the counts.
    StripeItemWriter writer(*item);
    const COLORREF c = colour.colour.value;
    const float tint[4] = {float(c & 0xFFu) / 255.0f, float((c >> 8) & 0xFFu) / 255.0f,
                           float((c >> 16) & 0xFFu) / 255.0f, float(colour.translucency.result) / 255.0f};
    for (StrokeRecord& stroke : strokes) {
        if (!stroke.offsetter) continue;
        const std::vector<StrokePoint>& points = stroke.points;
        writer.Add(*stroke.offsetter, [&points, &tint](int i, float& halfWidth, D3DCOLOR& argb) {
            const StrokePoint& p = points[std::size_t(i)];
            halfWidth = p.width * 0.5f;
            // The tint multiplies each point's own colour before packing.
            argb = PackWrappedArgb(tint[0] * p.colour[0], tint[1] * p.colour[1], tint[2] * p.colour[2],
                                   tint[3] * p.colour[3]);
        });
    }
}

void ZQI_PtclSysNode_StripeLine::Draw(ZQI_PtclSys_Obj& object, int& drawIndex, DS_ABRender& compositor,
                                      int& layersLeft)
{
    DrawOwnItem(object, drawIndex, compositor, layersLeft);
}
