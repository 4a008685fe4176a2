#pragma once
// The runtime object of every background effect: it owns the effect's clone, advances its
// clock, answers the compositor's layer questions from the blend mode and draws it.
#include <memory>

#include "background/effects/fx_constructor.h"
#include "player/objects/render_obj.h"

class DS_BrushObj : public DS_ABObj {
public:
    explicit DS_BrushObj(std::unique_ptr<DS_FX_Constructor> clone);

    void Draw(DS_ABRender& renderer) override { effect_->Render(renderer); }
    // Switches to a fresh layer first when the effect switches by itself.
    void DrawLayered(DS_ABRender& renderer, int& layersLeft) override;
    int LayerCount() override { return enabled && effect_->UsesLayer() ? 1 : 0; }
    bool UsesObjectBelow() override { return effect_->LayerBeforeDraw(); }
    void SetOffset(float x, float y, float z) override { effect_->SetOffset(x, y, z); }
    void Update(float localClock) override { effect_->Advance(localClock); }
    int GetKind() override { return 4; }
    bool OffsetMovesObject() override { return effect_->IsOffsetMovable(); }

    DS_FX_Constructor& Effect() { return *effect_; }

private:
    DS_FX_Constructor* effect_;
};
