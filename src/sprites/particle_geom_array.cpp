/*
 * Keeps a vector of sprites and one quad per sprite in step with a control's count. Bind hooks the
 * count so that each change rebuilds the quads and grows or trims the sprites. Step advances the
 * control's clocks and updates each sprite. BuildVertices fills the quads from each sprite's
 * position, axes, half sizes, faded colour and texture range. buffersFresh links the two: it is
 * set when quads are recreated and cleared once they have been filled.
 */
#include "sprites/particle_geom_array.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "particles/engine/particle/spawn_budget.h"
#include "platform/win32/crt_rand.h"
#include "sprites/base_sprite_prop.h"

void ParticleGeomArray::Bind(DS_BaseSpriteProp* c)
{
    control = c;
    if (!control) return;
    listeners.SetOwner(this);
    using Listener = DS_FunLightCtrl<std::uint32_t, ParticleGeomArray>;
    // The listener calls OnCountChanged on each change of control->count; the direct call below
    // covers the value already there.
    auto* listener = listeners.Add(std::make_unique<Listener>(&ParticleGeomArray::OnCountChanged, this, &control->count));
    control->count.AddControl(listener);
    OnCountChanged(control->count.value);
}

void ParticleGeomArray::OnCountChanged(std::uint32_t requested)
{
    const std::uint32_t n = std::min(requested, DS_BaseSpriteProp::kMaxSprites);
    if (n != 0) {
        vertices.Release();
        CreateQuads(static_cast<int>(n));
        buffersFresh = true;
    }
    if (sprites.size() < n) {
        // SpawnAllowance may grant fewer sprites than asked for, so the vector can end up shorter
        // than n; DrawCount and BuildVertices both take the smaller of the two.
        const std::size_t grow = static_cast<std::size_t>(SpawnAllowance(n - sprites.size()));
        sprites.reserve(sprites.size() + grow);
        for (std::size_t i = 0; i < grow; ++i) {
            SpriteParticle& s = sprites.emplace_back();
            if (control) {
                control->PrepareNewSprite(s);
                control->InitSprite(s);
            }
        }
    }
    if (sprites.size() > n) sprites.erase(sprites.begin() + n, sprites.end());
}

void ParticleGeomArray::Step(float t)
{
    if (!control) return;
    control->StepViewClock(t);
    control->StepSpriteClock(t);
    for (SpriteParticle& s : sprites) control->UpdateSprite(s);
}

std::uint32_t ParticleGeomArray::DrawCount() const
{
    if (!control) return 0;
    return std::min<std::uint32_t>(control->GetDrawCount(), static_cast<std::uint32_t>(sprites.size()));
}

bool ParticleGeomArray::BuildVertices(DS_BaseSpriteProp& c)
{
    const std::uint32_t n = c.BoundedCount();
    // A buffer built for another count is left alone rather than overrun. Example: 40 vertices (10
    // quads) while the control now wants 12.
    if (vertices.count / 4 != n || n == 0) return false;
    DX_V::PCT* v = vertices.Lock<DX_V::PCT>(vertices.count);
    if (!v) return false;
    const bool vflip = c.verticalFlip.value != 0, hflip = c.horizontalFlip.value != 0;

    float stripU[2] = {0.0f, 1.0f};
    if (c.strip) {
        // A rate of 0 keeps the frame.
        if (c.frameRate > 0.0f && c.viewTime - stripTime > 1.0f / c.frameRate) {
            stripFrame = c.NextFrame(stripFrame);
            stripTime = c.viewTime;
        }
        // Without this reset, a view clock that moved back would keep the difference negative and
        // freeze the frame.
        if (c.viewTime < stripTime) stripTime = 0.0f;
        const float frames = static_cast<float>(c.FrameCount());
        stripU[0] = static_cast<float>(stripFrame) / frames;
        stripU[1] = static_cast<float>(stripFrame + 1) / frames;
    }

    const std::size_t built = std::min<std::size_t>(n, sprites.size());
    for (std::size_t i = 0; i < built; ++i) {
        const SpriteParticle& s = sprites[i];
        const D3DXVECTOR3 x(s.axisX.x * s.halfWidth, s.axisX.y * s.halfWidth, s.axisX.z * s.halfWidth);
        const D3DXVECTOR3 y(s.axisY.x * s.halfHeight, s.axisY.y * s.halfHeight, s.axisY.z * s.halfHeight);
        const D3DXVECTOR3& p = s.position;
        const std::uint32_t colour = c.FadeColor(s.colour);
        float vt = s.vRange[0], vb = s.vRange[1];
        if (vflip) std::swap(vt, vb);
        float ul = c.strip ? stripU[0] : s.uRange[0], ur = c.strip ? stripU[1] : s.uRange[1];
        if (hflip) std::swap(ul, ur);
        DX_V::PCT* q = v + 4 * i;
        // Corners are written left-bottom, left-top, right-bottom, right-top in the sprite's own
        // axes; axisY points down, so +y is the bottom edge and gets vb.
        q[0] = {p.x - x.x + y.x, p.y - x.y + y.y, p.z - x.z + y.z, colour, ul, vb};
        q[1] = {p.x - x.x - y.x, p.y - x.y - y.y, p.z - x.z - y.z, colour, ul, vt};
        q[2] = {p.x + x.x + y.x, p.y + x.y + y.y, p.z + x.z + y.z, colour, ur, vb};
        q[3] = {p.x + x.x - y.x, p.y + x.y - y.y, p.z + x.z - y.z, colour, ur, vt};
    }
    vertices.Unlock();
    buffersFresh = false;
    return true;
}
