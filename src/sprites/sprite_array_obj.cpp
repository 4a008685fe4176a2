/*
 * The runtime object for a sprite control. The constructor loads the control's picture into the
 * array's frame set, then binds the array so the sprites exist. Each Update steps the sprites and
 * advances the picture frame by the set's durations against the control's sprite time. It then
 * rebuilds vertices unless they are held. The compositor draws the batch with the current frame
 * texture, the second texture and the blend mode. Reset and restart also clear each sprite's
 * timing state.
 */
#include "sprites/sprite_array_obj.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "player/compositor/ds_2d_light.h"
#include "player/resources/doc_res_manager.h"
#include "sprites/base_sprite_prop.h"
#include "sprites/sprite_texture_report.h"

namespace {

// The texture of a set's current frame, or none.
IDirect3DTexture9* CurrentOf(const LinkTextureSet& set)
{
    return set.currentFrame < set.frames.size() ? set.frames[set.currentFrame].Get() : nullptr;
}

}  // namespace

DS_SpriteArrayObj::DS_SpriteArrayObj(std::unique_ptr<DS_ParticleSystemCtrl> clone)
    : DS_ABObj(std::move(clone)), control_(static_cast<DS_ParticleSystemCtrl*>(Description()))
{
    // Bind creates and initialises sprites straight away, so loading first means textureAspect is
    // already set when they are made.
    LoadTextures();
    array.Bind(control_);
}

void DS_SpriteArrayObj::LoadTextures()
{
    DS_DocResManager* document = GetCurrentDocResManager();
    if (!document) return;
    DS_ParticleSystemCtrl& c = *control_;
    TextureFrameSet& set = array.frameSet;
    // Mode 2 takes a frame set with its own extents and durations. The other modes copy a link or
    // module texture list as frames that cover their whole textures, with u and v scale 1.
    if (c.textureMode == 2) {
        set = document->GetTextureFrameSet(c.image, 1);
        set.Rewind();
        c.textureAspect = set.aspect;
    } else {
        const LinkTextureSet& links = c.textureMode == 1 ? document->GetModuleTextureSet(c.image)
                                                         : document->GetLinkTextures(c.image);
        set.frames = links.frames;
        set.imageWidth = set.textureWidth = links.width;
        set.imageHeight = set.textureHeight = links.height;
        set.uScale = set.vScale = 1.0f;
        set.currentFrame = 0;
        c.textureAspect = links.GetFirstTexture().aspect;
    }
    // An empty set has no shape of its own: sprites stay square rather than infinitely thin.
    if (!std::isfinite(c.textureAspect) || c.textureAspect <= 0.0f) c.textureAspect = 1.0f;
    // Only the current frame of the second picture's links is shared; an empty path leaves
    // secondTexture as it was.
    if (!c.secondImage.path.empty()) array.secondTexture = ComPtr<IDirect3DTexture9>::Share(CurrentOf(document->GetLinkTextures(c.secondImage)));
}

IDirect3DTexture9* DS_SpriteArrayObj::FrameTexture()
{
    const auto& frames = array.frameSet.frames;
    return array.currentFrame < frames.size() ? frames[array.currentFrame].Get() : nullptr;
}

int DS_SpriteArrayObj::BlendMode() { return control_->blend.value; }

void DS_SpriteArrayObj::Draw(DS_ABRender& renderer)
{
    if (!FrameTexture()) {
        ReportSpriteTextureMissing(control_->image.Key());
        return;
    }
    Compositor(renderer).DrawSpriteFrame(*this);
}

void DS_SpriteArrayObj::Update(float t)
{
    DS_ParticleSystemCtrl& c = *control_;
    c.waiting = false;
    array.Step(t);
    bool frameChanged = false;
    const std::vector<float>& durations = array.frameSet.durations;
    if (!durations.empty()) {
        // An index left past the end restarts at 0 before it is used, for example after a reload
        // with fewer frames.
        if (array.currentFrame >= durations.size()) array.currentFrame = 0;
        // Example: with durations {0.2, 0.3} and lastSwitch 1.0, the frame moves from 0 to 1 once
        // sprite time reaches 1.2, and back to 0 at 1.5.
        if (durations[array.currentFrame] <= c.spriteTime - array.lastSwitch) {
            array.lastSwitch = c.spriteTime;
            array.currentFrame = static_cast<std::uint32_t>((array.currentFrame + 1) % durations.size());
            frameChanged = true;
        }
    }
    // Held vertices move only with a frame change, once the new buffers hold the sprites.
    if (c.holdVertices.value != 0 && !frameChanged && !array.buffersFresh) return;
    // Frame-set UVs are rewritten only after a successful build, because the build has just
    // written the sprites' own texture ranges over them.
    if (array.BuildVertices(c) && c.textureMode == 2) RewriteFrameSetUV();
}

void DS_SpriteArrayObj::RewriteFrameSetUV()
{
    DS_ParticleSystemCtrl& c = *control_;
    const std::uint32_t n = std::min<std::uint32_t>(c.BoundedCount(), static_cast<std::uint32_t>(array.sprites.size()));
    if (n == 0 || array.vertices.count / 4 != c.BoundedCount()) return;
    DX_V::PCT* v = array.vertices.Lock<DX_V::PCT>(4 * n);
    if (!v) return;
    const float U = array.frameSet.uScale, V = array.frameSet.vScale;
    // The corner order matches the quad's, so u runs from 0 on the left to uScale on the right,
    // and v is vScale at the bottom.
    float u[4] = {0.0f, 0.0f, U, U}, w[4] = {V, 0.0f, V, 0.0f};
    if (c.horizontalFlip.value != 0) std::swap(u[0], u[2]), std::swap(u[1], u[3]);
    if (c.verticalFlip.value != 0) std::swap(w[0], w[1]), std::swap(w[2], w[3]);
    for (std::uint32_t i = 0; i < n; ++i)
        for (int k = 0; k < 4; ++k) {
            v[4 * i + k].u = u[k];
            v[4 * i + k].v = w[k];
        }
    array.vertices.Unlock();
}

void DS_SpriteArrayObj::ClearSpriteState()
{
    for (SpriteParticle& s : array.sprites) {
        s.kindTime = 0.0f;
        s.kindWord = 0;
        s.pause = 0.0f;
        s.due = 0.0f;
        s.elapsed = 0.0f;
    }
}

void DS_SpriteArrayObj::ResetIfFlagged()
{
    DS_ABObj::ResetIfFlagged();
    ClearSpriteState();
}

void DS_SpriteArrayObj::Restart()
{
    DS_ABObj::Restart();
    ClearSpriteState();
}

bool DS_SpriteArrayObj::HitTest(int x, int y) { return control_->HitTest(static_cast<float>(x), static_cast<float>(y)); }

bool DS_SpriteArrayObj::AddCoveredRect(CoveredRectList& rects)
{
    for (const SpriteParticle& s : array.sprites) {
        float x0 = s.position.x, x1 = x0, y0 = s.position.y, y1 = y0;
        // Each corner is the centre plus or minus each scaled axis. The box is their min and max,
        // so a turned sprite gets a larger box.
        for (float a : {-1.0f, 1.0f})
            for (float b : {-1.0f, 1.0f}) {
                const float x = s.position.x + a * s.halfWidth * s.axisX.x + b * s.halfHeight * s.axisY.x;
                const float y = s.position.y + a * s.halfWidth * s.axisX.y + b * s.halfHeight * s.axisY.y;
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        rects.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    return true;
}
