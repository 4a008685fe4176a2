#pragma once
// The runtime object of a plain sprite description: its sprite array with the picture's
// frames, drawn by the compositor as one batch.
#include <memory>

#include "player/compositor/draw_sources.h"
#include "player/objects/render_obj.h"
#include "sprites/particle_geom_array.h"

class DS_ParticleSystemCtrl;

class DS_SpriteArrayObj : public DS_ABObj, public ZQI_SpriteFrameSource {
public:
    // Takes the clone, loads its textures by its texture mode, then fills the array.
    explicit DS_SpriteArrayObj(std::unique_ptr<DS_ParticleSystemCtrl> clone);

    // Nothing without a frame texture (one warning per link).
    void Draw(DS_ABRender& renderer) override;
    // Whether flagged or not, the sprites' wait and jitter state starts again.
    void ResetIfFlagged() override;
    void Restart() override;
    void Update(float t) override;
    bool HitTest(int x, int y) override;
    // Each sprite's bounding box.
    bool AddCoveredRect(CoveredRectList& rects) override;

    // ZQI_SpriteFrameSource
    IndexedMesh& SpriteBatch() override { return array; }
    IDirect3DTexture9* FrameTexture() override;
    IDirect3DTexture9* SecondTexture() override { return array.secondTexture.Get(); }
    int BlendMode() override;
    std::uint32_t SpriteCount() override { return array.DrawCount(); }

    DS_ParticleSystemCtrl& Control() { return *control_; }

    AnimatedTexture<ParticleGeomArray> array;

private:
    void LoadTextures();
    // The frame-set frames stretch over part of their textures: u and v follow the extents.
    void RewriteFrameSetUV();
    void ClearSpriteState();

    DS_ParticleSystemCtrl* control_;
};
