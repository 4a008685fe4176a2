#pragma once
// The runtime objects of the effect-drawn sprite controls: the FX object (the control sets
// its effect's parameters, then the sprites are drawn through it) and the glowing object
// (a glow pass into a target of its own, a composite over the picture below, a sprite pass).
#include <memory>

#include "player/objects/render_obj.h"
#include "platform/win32/guid.h"
#include "sprites/particle_geom_array.h"

class DS_GlowEffectCtrl;
class DS_ParticleSystemCtrl;
class DS_StatBaseFXCtrl;
class RenderTargetChain;

class DS_FXObj : public DS_ABObj {
public:
    // Takes the clone (control is the clone itself), binds the array and loads the effect.
    DS_FXObj(std::unique_ptr<DS_ParticleSystemCtrl> clone, DS_StatBaseFXCtrl* control);

    void Update(float t) override;
    // Nothing without the effect or when the control declines this frame.
    void Draw(DS_ABRender& renderer) override;

    ParticleGeomArray array;

private:
    DS_StatBaseFXCtrl* control_;
};

class DS_GlowingObj : public DS_ABObj {
public:
    // Takes the clone (control is the clone itself), binds the array, loads the effect and
    // finds the document's render-target chain under a new GUID.
    DS_GlowingObj(std::unique_ptr<DS_ParticleSystemCtrl> clone, DS_GlowEffectCtrl* control);

    void Update(float t) override;
    void Draw(DS_ABRender& renderer) override;
    // One switch while enabled; none without the effect, whose draw would switch and clear
    // the target with nothing to redraw the picture below.
    int LayerCount() override;

    ParticleGeomArray array;

private:
    DS_GlowEffectCtrl* control_;
    RenderTargetChain* chain_ = nullptr;
    GUID guid_{};
};
