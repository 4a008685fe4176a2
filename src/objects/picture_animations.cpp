/*
 * Runs three generator pictures that emit nothing. The path walker keeps its place in unsaved
 * fields and moves by the speed clock's step each update; the static picture only steps its
 * frames; the wanderers are created lazily by KeepCount and moved by PBrownian processes that all
 * read the shared pack. Every Save writes its own header and fields, then the base level; every
 * Read runs after the caller took that header and mirrors the order. AdvancePictureFrames is the
 * frame clock all three share.
 */
#include "objects/picture_animations.h"

#include <algorithm>
#include <cmath>

#include "framework/archive/archive.h"
#include "framework/helpers/math_helpers.h"
#include "framework/params/param_io.h"
#include "geometry/vec3.h"
#include "platform/win32/crt_rand.h"
#include "player/compositor/ds_2d_light.h"
#include "player/render/link_texture_frames.h"
#include "player/render/render_device.h"
#include "player/resources/effect_report.h"
#include "sprites/generators/particles_obj.h"

namespace {

// The first picture's set, when the object has one.
LinkTextureSet* FirstSet(DS_TexParticleGenerator& g) { return g.textureSets.empty() ? nullptr : &g.textureSets[0]; }

std::uint32_t PictureColour(const DS_TexParticleGenerator& g)
{
    // Translucency 255 gives alpha 1.0 and 128 about 0.5.
    return PackGeneratorColour(g.firstColour.colour.value, float(g.firstColour.translucency.result) / 255.0f);
}

}  // namespace

void AdvancePictureFrames(MediaSpeedParam& clock, float t, LinkTextureSet* set, bool backward)
{
    clock.Advance(t);
    // The frame comes from the running total of the clock, not from this step alone.
    if (set) StepLinkFrame(*set, clock.total, backward);
}

// ---- the path

bool DS_PathGenerator::WritePathLevel(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_PathGenerator", kVersion);
    ar.WriteSmartPntVector(path.points);
    return WriteTexLevel(ar);
}

bool DS_PathGenerator::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    ar.ReadSmartPntVector(path.points);
    return DS_TexParticleGenerator::Read(ar, ar.ReadClassHeader());
}

DS_PathAnimtion::DS_PathAnimtion()
{
    // These factors give the field comments' units: path value x3 per second, frames x0.01, and a
    // size of 100 that draws the picture at its own pixel size.
    InitGeneratorSlider(pathSpeed, 3.0f, 0.0f, 0u);
    InitGeneratorSlider(frameSpeed, 0.01f, 0.0f, 100u);
    InitGeneratorSlider(size, 0.01f, 0.0f, 0u);
}

bool DS_PathAnimtion::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_PathAnimtion", kVersion);
    ar.WriteUInt(pathSpeed.value);
    ar.WriteUInt(size.value);
    ar.WriteInt(orientation.value);
    ar.WriteInt(pictureVerticalFlip.value);
    ar.WriteInt(pictureHorizontalFlip.value);
    ar.WriteUInt(frameSpeed.value);
    return WritePathLevel(ar);
}

bool DS_PathAnimtion::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    ReadParam(ar, pathSpeed);
    ReadParam(ar, size);
    ReadParamDirect(ar, orientation);
    ReadParamDirect(ar, pictureVerticalFlip);
    ReadParamDirect(ar, pictureHorizontalFlip);
    // Version 1 files carry no frame speed, so the constructor's default stays.
    if (version >= 2) ReadParam(ar, frameSpeed);
    return DS_PathGenerator::Read(ar, ar.ReadClassHeader());
}

void DS_PathAnimtion::Attach(DS_ParticlesObj& object)
{
    DS_TexParticleGenerator::Attach(object);
    // The single quad comes from the walker, not from emitted sources.
    sources.clear();
    object.SetBatchCount(1);
    point = 0;
    distance = 0.0f;
    backward = false;
    // Previous equals current, so the first update's motion is only its first step.
    current = previous = path.points.empty() ? D3DXVECTOR3(0.0f, 0.0f, 0.0f) : path.points.front()->value;
    heading = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
}

bool DS_PathAnimtion::MoveAlongPath(float step)
{
    const int n = static_cast<int>(path.points.size());
    if (n == 0) return false;
    const auto at = [this](int i) { return path.points[static_cast<std::size_t>(i)]->value; };
    previous = current;
    double total = 0.0;
    // Length of one pass: points (0,0),(3,4),(3,10) give 5 + 6 = 11.
    for (int i = 1; i < n; ++i) total += geom::Length(at(i) - at(i - 1));
    // An index left out of range by a changed point list restarts the walk.
    if (point < 0 || point >= n) point = 0;
    if (!(total > 0.0) || !std::isfinite(total)) {
        // Nowhere to go: the picture stands at the first point.
        current = at(0);
        point = 0;
        distance = 0.0f;
        backward = false;
        return true;
    }
    double d = double(distance) + double(step);
    if (!std::isfinite(d) || d < 0.0) d = 0.0;
    // There and back ends where it started, going the same way: only the remainder moves the
    // walker, which bounds the walk below however long the step.
    if (d >= 2.0 * total) d = std::fmod(d, 2.0 * total);
    // After the fmod, d is under two passes, about 2(n-1) segments; the guard adds margin for
    // rounding.
    for (int guard = 0; guard < 4 * n + 4; ++guard) {
        // Both ends turn the walker, so a walk never leaves the point range.
        if (point == 0) backward = false;
        if (point == n - 1) backward = true;
        const int next = backward ? point - 1 : point + 1;
        const D3DXVECTOR3 A = at(point), B = at(next);
        const float L = geom::Length(B - A);
        // From point 0 going forward with d=7 on the path above: 7 > 5 moves to point 1 with d=2,
        // then 2 <= 6 puts the picture at (3,4)+(0,6)x2/6 = (3,6).
        if (d > double(L)) {
            point = next;
            d -= double(L);
            continue;
        }
        // A segment of no length is only ever reached with nothing left to walk.
        current = L > 0.0f ? A + (B - A) * float(d / double(L)) : A;
        // Distance is measured from point along the current direction, so the next call adds its
        // step to it.
        distance = float(d);
        return true;
    }
    // Only rounding gets here: the walker stays on its point.
    current = at(point);
    distance = 0.0f;
    return true;
}

void DS_PathAnimtion::Update(float t, DS_ParticlesObj& object)
{
    pathSpeed.Advance(t);
    LinkTextureSet* set = FirstSet(*this);
    AdvancePictureFrames(frameSpeed, t, set);
    // The count is set before locking so the batch has room; it returns to 0 when nothing can be
    // shown.
    object.SetQuadCount(0, 1);
    if (!object.LockBatch(0)) return;
    if (!set || !MoveAlongPath(pathSpeed.step)) {
        // Without a picture or a path there is nothing to show.
        object.UnlockBatch(0);
        object.SetQuadCount(0, 0);
        return;
    }
    // A 128x64 picture at size 50 gives a 64x32 quad.
    const float W = float(set->width) * size.result, H = float(set->height) * size.result;
    GeneratorQuad quad;
    const D3DXVECTOR3 motion = current - previous;
    const float moved = geom::Length(motion);
    if (orientation.value == 1) {
        // Standing still keeps the last direction of motion.
        if (moved > 0.0f && std::isfinite(moved)) heading = motion / moved;
        // The width runs along the heading and the height across it, at (heading.y, -heading.x).
        SetOrientedQuadVerticesPCT(quad, current, heading * W, D3DXVECTOR3(heading.y, -heading.x, 0.0f) * H, 1.0f);
    } else {
        SetQuadVerticesPCT(quad, current, W, H);
    }
    // The stored flips stay; the motion only toggles the one shown.
    bool flipU = pictureHorizontalFlip.value != 0, flipV = pictureVerticalFlip.value != 0;
    // Standing still also counts as not growing in x, so orientation 2 mirrors a picture that has
    // stopped.
    if (orientation.value == 2 && previous.x - current.x >= 0.0f) flipU = !flipU;
    if (orientation.value == 3 && previous.y - current.y < 0.0f) flipV = !flipV;
    const std::uint32_t colour = PictureColour(*this);
    for (DX_V::PCT& v : quad) {
        // Mirroring is done on the texture coordinates, leaving the corners in place.
        if (flipU) v.u = 1.0f - v.u;
        if (flipV) v.v = 1.0f - v.v;
        v.colour = colour;
    }
    object.SetQuad(0, 0, quad);
    object.UnlockBatch(0);
}

// ---- the static picture

DS_StaticAnimation::DS_StaticAnimation() { InitGeneratorSlider(frameSpeed, 0.01f, 0.0f, 100u); }

bool DS_StaticAnimation::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_StaticAnimation", kVersion);
    ar.WriteUInt(frameSpeed.value);
    ar.WriteInt(backward.value);
    return WriteSingleRectLevel(ar);
}

bool DS_StaticAnimation::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    effectLink = DS_HLSLEffectFile(kModule, kEffectId);
    ReadParam(ar, frameSpeed);
    ReadParamDirect(ar, backward);
    return DS_SingleRectGN::Read(ar, ar.ReadClassHeader());
}

void DS_StaticAnimation::Update(float t, DS_ParticlesObj& object)
{
    (void)object;
    // The object is unused: the quad was laid out at attach.
    AdvancePictureFrames(frameSpeed, t, FirstSet(*this), backward.value != 0);
}

void DS_StaticAnimation::Draw(DS_ABRender& renderer, DS_ParticlesObj& object)
{
    if (!effect) {
        ReportEffectUnavailable(effectLink.Key());
        return;
    }
    // Without a batch there is nothing to draw.
    if (object.BatchCount() == 0) return;
    ID3DXEffect* e = effect.Get();
    const std::uint32_t c = firstColour.colour.value;
    // The low byte goes to the first component: c=0x0000FF gives (1,0,0). Alpha is translucency x
    // Level / 255, so 255 at level 0.5 gives 0.5.
    const D3DXVECTOR4 colour(float(c & 0xFFu) / 255.0f, float((c >> 8) & 0xFFu) / 255.0f,
                             float((c >> 16) & 0xFFu) / 255.0f,
                             float(firstColour.translucency.result) * Level() / 255.0f);
    e->SetTechnique("Blend_Normal");
    e->SetTexture("Texture", CurrentTexture(0));
    e->SetVector("Color", &colour);
    // Draws only as many quads as batch 0 holds.
    Compositor(renderer).DrawIndexedQuads(object.Batch(0), &e, 0, static_cast<int>(object.QuadCount(0)));
}

// ---- the wanderers

DS_BrownAnimation::DS_BrownAnimation()
{
    InitGeneratorSlider(size, 0.01f, 0.0f, 0u);
    InitGeneratorSlider(frameSpeed, 0.01f, 0.0f, 100u);
    InitGeneratorSlider(pack.speed, 0.04f, 0.0f, 0u);
    InitGeneratorSlider(pack.retargetPeriod, 0.08f, 0.25f, 0u);
    InitGeneratorSlider(pack.steeringTime, 0.02f, 0.02f, 0u);
}

DS_BrownAnimation::DS_BrownAnimation(const DS_BrownAnimation& other)
    : DS_ParticleRctRgnGenerator(other), count(other.count.value), size(other.size), frameSpeed(other.frameSpeed),
      pack(other.pack)
{
    // The base copy brought the sources along; each PBrownian process gets its settings pointer
    // turned to this copy's pack.
    for (GeneratorParticle& source : sources)
        for (const std::unique_ptr<PProcess>& process : source.processes)
            if (auto* walk = dynamic_cast<PBrownian*>(process.get())) walk->settings = &pack;
}

bool DS_BrownAnimation::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_BrownAnimation", kVersion);
    ar.WriteUInt(count.value);
    ar.WriteUInt(size.value);
    ar.WriteUInt(pack.speed.value);
    ar.WriteUInt(pack.retargetPeriod.value);
    ar.WriteUInt(pack.steeringTime.value);
    ar.WriteUInt(frameSpeed.value);
    return WriteRegionLevel(ar);
}

bool DS_BrownAnimation::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    // The count is taken as stored, with no scaling.
    ReadParamDirect(ar, count);
    ReadParam(ar, size);
    ReadParam(ar, pack.speed);
    ReadParam(ar, pack.retargetPeriod);
    ReadParam(ar, pack.steeringTime);
    if (version >= 2) ReadParam(ar, frameSpeed);
    return DS_ParticleRctRgnGenerator::Read(ar, ar.ReadClassHeader());
}

void DS_BrownAnimation::Attach(DS_ParticlesObj& object)
{
    DS_TexParticleGenerator::Attach(object);
    // Wanderers are made by KeepCount at the first update, inside the region as it is then.
    sources.clear();
    object.SetBatchCount(1);
}

void DS_BrownAnimation::KeepCount()
{
    // A count of 20000 keeps 16384.
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(count.value, kMaxPictures));
    while (sources.size() > wanted) sources.pop_back();
    const D3DXVECTOR3 c0 = region.corners[0].value, c3 = region.corners[3].value;
    // HasRoomForOneMore can stop the loop below the wanted count.
    while (sources.size() < wanted && HasRoomForOneMore()) {
        // Each axis takes a random point between corner 0 and corner 3.
        const float y = c0.y + RandomUnit() * (c3.y - c0.y);
        const float x = c0.x + RandomUnit() * (c3.x - c0.x);
        GeneratorParticle& p = sources.emplace_back(D3DXVECTOR3(x, y, 0.0f));
        auto walk = std::make_unique<PBrownian>(&pack);
        // A random value of 0.25 gives a velocity component of -50.
        const float vy = 200.0f * RandomUnit() - 100.0f;
        const float vx = 200.0f * RandomUnit() - 100.0f;
        walk->velocity = D3DXVECTOR3(vx, vy, 0.0f);
        // A random value of 0.5 sets the first retarget 3 time units away.
        walk->retargetLeft = 1.0f + 4.0f * RandomUnit();
        walk->inside = true;
        p.processes.push_back(std::move(walk));
    }
}

void DS_BrownAnimation::Update(float t, DS_ParticlesObj& object)
{
    AdvancePictureFrames(frameSpeed, t, FirstSet(*this));
    // The processes steer inside the region as it is now, so it is copied before the walk.
    for (int k = 0; k < 4; ++k) pack.area.corners[k].value = region.corners[k].value;
    DS_ParticleGenerator::Update(t, object);
    // Counting after the walk lets new wanderers appear in this update's quads.
    KeepCount();
    BuildQuads(object);
}

void DS_BrownAnimation::BuildQuads(DS_ParticlesObj& object)
{
    const LinkTextureSet* set = FirstSet(*this);
    // Without a picture the count is zero, so Draw shows nothing.
    object.SetQuadCount(0, set ? sources.size() : 0u);
    if (!set || !object.LockBatch(0)) return;
    const float W = float(set->width) * size.result, H = float(set->height) * size.result;
    const std::uint32_t colour = PictureColour(*this);
    const std::size_t n = object.QuadCount(0);
    std::size_t j = 0;
    for (const GeneratorParticle& p : sources) {
        // Stops at the count the batch actually holds, so no quad is written past it.
        if (j == n) break;
        GeneratorQuad quad;
        SetQuadVerticesPCT(quad, p.position, W, H);
        for (DX_V::PCT& v : quad) v.colour = colour;
        object.SetQuad(0, j++, quad);
    }
    object.UnlockBatch(0);
}
