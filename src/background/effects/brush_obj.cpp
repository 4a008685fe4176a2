/*
 * Keeps a typed pointer to the effect clone its base takes over, and draws that clone, switching
 * layer first when asked.
 */
#include "background/effects/brush_obj.h"

DS_BrushObj::DS_BrushObj(std::unique_ptr<DS_FX_Constructor> clone)
    : DS_ABObj(std::move(clone)),
      effect_(static_cast<DS_FX_Constructor*>(Description()))
{
}

void DS_BrushObj::DrawLayered(DS_ABRender& renderer, int& layersLeft)
{
    if (effect_->UsesLayer() && effect_->SwitchesLayerItself()) renderer.SwitchLayer(layersLeft, effect_->ClearsNewLayer());
    Draw(renderer);
}
