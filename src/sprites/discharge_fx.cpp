/*
 * Draws a zigzag chain of sprites from start to end, one sprite per path segment. It keeps two
 * paths of BoundedCount segments each. Each sprite is placed between its segment in the current
 * and next path by the time since the last switch times the morph rate. StepPaths must run before
 * the frame's UpdateSprite calls: it resets the segment counter that maps each call to a segment,
 * and every switch period it replaces current with next and builds a new next. Flicker picks which
 * texture rows each segment shows.
 */
#include "sprites/discharge_fx.h"

#include <cmath>

#include "framework/archive/archive.h"
#include "framework/helpers/math_helpers.h"
#include "platform/win32/crt_rand.h"
#include "sprites/sprite_particle.h"

namespace {

// Texture u where an inner segment's quad starts and ends: only the chain's two ends show the
// tapering ends of the strands.
constexpr float kInnerLeft = 0.195f;
constexpr float kInnerRight = 0.805f;

D3DXVECTOR3 Normalized(const D3DXVECTOR3& v)
{
    D3DXVECTOR3 out;
    D3DXVec3Normalize(&out, &v);
    return out;
}

D3DXVECTOR3 Between(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float f) { return a + (b - a) * f; }

}  // namespace

DS_DischargeFXConstructor::DS_DischargeFXConstructor()
{
    effectLink = DS_HLSLEffectFile(u"vantorix.dll", 97);
    size.Assign(50u);
    blend.Assign(1);
    colour.Assign(0xFFFFCCu);
    glowColour.Assign(0xFF9900u);
    // The zigzag value is a percent; the default 50 gives a factor of 0.5.
    zigzag.scale = 0.01f;
    zigzag.Assign(50u);
    zigzag.Recompute();
    // flicker result = 0.1 - value x 0.001 seconds: the default 100 gives 0, and 50 gives 0.05.
    flicker.scale = -0.001f;
    flicker.offset = 0.1f;
    flicker.Assign(100u);
    flicker.Recompute();
    // The default 50 gives a morph rate of 5 per second.
    morphRate.scale = 0.1f;
    morphRate.Assign(50u);
    morphRate.Recompute();
}

void DS_DischargeFXConstructor::Reset()
{
    lastSwitch = 0.0f;
    // With lastSwitch at 0 and the clock reset, the first switch waits a full period.
    ResetViewClock();
}

void DS_DischargeFXConstructor::InitSprite(SpriteParticle& s)
{
    (void)s;
    // Every new sprite would make both paths again, which for a long chain costs the square of
    // its length; the paths are made once, before the chain is next updated.
    const std::uint32_t n = BoundedCount();
    // Both paths are sized to the bounded count, not the raw count.
    currentPath.resize(n);
    nextPath.resize(n);
    pathsPending_ = true;
}

void DS_DischargeFXConstructor::BuildPath(std::vector<DischargeSegment>& path) const
{
    const std::size_t n = path.size();
    const D3DXVECTOR3 a = start.value, e = end.value;
    D3DXVECTOR3 p = a;
    const D3DXVECTOR3 span = e - a;
    // One perpendicular in the xy plane serves every segment.
    const D3DXVECTOR3 across = Normalized({span.y, -span.x, 0.0f});
    // Start and end on one spot of the picture (or not finite) leave no line to draw along.
    const float acrossLength = across.x * across.x + across.y * across.y;
    // The negated comparison also catches NaN.
    if (!(acrossLength > 0.0f) || !std::isfinite(acrossLength)) {
        for (DischargeSegment& segment : path) segment = {a, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f};
        return;
    }
    const float z = zigzag.result;
    for (std::size_t i = 0; i < n; ++i) {
        D3DXVECTOR3 d = e - p;
        // The remaining distance is split over the segments left, so each step aims anew at the
        // end: 100 units over 4 segments gives a first step of 25.
        const float step = D3DXVec3Length(&d) / static_cast<float>(n - i);
        // The last segment is not bent, so the chain finishes exactly at the end point.
        if (i + 1 < n) {
            // Each bend factor falls between -z and z.
            const float k1 = -z + RandomUnit() * (2.0f * z);
            const float k2 = -z + RandomUnit() * (2.0f * z);
            d = {d.x + k1 * d.y, d.y + k2 * d.x, 2.0f * d.z};
        }
        const D3DXVECTOR3 direction = Normalized(d);
        const D3DXVECTOR3 next = p + direction * step;
        // The segment's centre is the midpoint of its step.
        path[i] = {(p + next) * 0.5f, direction, across, step};
        p = next;
    }
}

void DS_DischargeFXConstructor::MakePendingPaths()
{
    if (!pathsPending_) return;
    pathsPending_ = false;
    BuildPath(currentPath);
    BuildPath(nextPath);
}

void DS_DischargeFXConstructor::StepPaths()
{
    // The counter is reset each frame so that UpdateSprite calls index segments 0, 1, 2 and so on.
    segmentCounter = 0;
    MakePendingPaths();
    if (viewTime - lastSwitch > kSwitchPeriod) {
        lastSwitch = viewTime;
        currentPath = nextPath;
        BuildPath(nextPath);
    }
}

void DS_DischargeFXConstructor::UpdateSprite(SpriteParticle& s)
{
    MakePendingPaths();
    const std::uint32_t i = segmentCounter++;
    // Sprites beyond the path length are left unchanged.
    if (i >= currentPath.size() || i >= nextPath.size()) return;
    const DischargeSegment& from = currentPath[i];
    const DischargeSegment& to = nextPath[i];
    // 0.1 s after a switch at rate 5, f is 0.5, halfway between the two paths.
    const float f = (viewTime - lastSwitch) * morphRate.result;
    s.axisX = Between(from.direction, to.direction, f);
    s.axisY = Between(from.across, to.across, f);
    s.halfWidth = (from.length + (to.length - from.length) * f) * 0.5f;
    s.halfHeight = static_cast<float>(size.value) * 0.5f;
    s.sx = s.sy = s.spare = 0.0f;
    s.kindWords[0] = s.kindWords[1] = 0.0f;
    s.jitter = 0.0f;
    s.position = Between(from.centre, to.centre, f);

    const float now = viewLast;
    // A restarted clock would otherwise hold the rows until it passed the old time again.
    if (s.kindTime > now) s.kindTime = now;
    // A row change happens only once more than flicker seconds have passed since the sprite's last
    // change.
    if (flicker.result < now - s.kindTime) {
        s.kindTime = now;
        if (crt::rand() % 2 == 0) {
            s.vRange[0] = 0.5f;
            s.vRange[1] = 1.0f;
        } else {
            s.vRange[0] = 0.0f;
            s.vRange[1] = 0.5f;
        }
        // The swap flips the chosen rows top to bottom.
        if (crt::rand() % 2 == 1) std::swap(s.vRange[0], s.vRange[1]);
    }
    // Only the chain's first and last segments use the full u range.
    s.uRange[0] = i == 0 ? 0.0f : kInnerLeft;
    s.uRange[1] = i + 1 == BoundedCount() ? 1.0f : kInnerRight;
    s.colour = SpriteColour(s.alpha);
}

void DS_DischargeFXConstructor::LoadEffect()
{
    DS_FXParticleSystemCtrl::LoadEffect();
    // The image is chosen by style after the base effect loads, and then the glow textures are
    // loaded.
    SetImageAndTextures();
}

void DS_DischargeFXConstructor::SetImageAndTextures()
{
    image = DS_ImageFileLink::FromModuleResource(
        static_cast<std::uint32_t>(style.value != 0 ? kThinStyleImage : kThickStyleImage), u"vantorix.dll");
    LoadGlowTextures();
}

bool DS_DischargeFXConstructor::Save(DS_IOF_Archive& ar) { return WriteDischargeLevel(ar); }

bool DS_DischargeFXConstructor::WriteDischargeLevel(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_DischargeFXConstructor", 1);
    // Start and end are written as x, y, z each; Read takes them back in the same order.
    for (const D3DXVECTOR3* v : {&start.value, &end.value}) {
        ar.WriteFloat(v->x);
        ar.WriteFloat(v->y);
        ar.WriteFloat(v->z);
    }
    ar.WriteUInt(zigzag.value);
    ar.WriteInt(style.value);
    ar.WriteUInt(flicker.value);
    ar.WriteUInt(morphRate.value);
    // The glow level's fields follow in the same record.
    return WriteGlowLevel(ar);
}

bool DS_DischargeFXConstructor::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    for (MediaParamT<D3DXVECTOR3>* point : {&start, &end}) {
        D3DXVECTOR3 v;
        v.x = ar.ReadFloat();
        v.y = ar.ReadFloat();
        v.z = ar.ReadFloat();
        point->Assign(v);
    }
    zigzag.Set(ar.ReadUInt(), nullptr);
    style.Assign(ar.ReadInt());
    flicker.Set(ar.ReadUInt(), nullptr);
    morphRate.Set(ar.ReadUInt(), nullptr);
    return ReadGlowLevel(ar);
}
