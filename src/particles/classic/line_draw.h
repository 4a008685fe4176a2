#pragma once
// What every classic line shares in its attach and draw: the look's offscreen surface, and
// the ribbon drawn with the line's look followed by the heads with the object's own block,
// making exactly the layer switches it announces.
#include <cstdint>

class ClassicParticleParams;
class DS_2D_Light;
class LineSurface;
class ZQI_ParticleSystemMech;

// The look's effects, then its surface at the back buffer's size: only a multiply line
// reads one, so only such a look makes it.
void PrepareLineSurface(ClassicParticleParams& look, LineSurface& surface);

// One switch per pass that reads the picture below: the multiply line, the line's screen
// glow, and the heads' screen glow while they are shown.
int LineLayerSwitches(const ClassicParticleParams& look, const ClassicParticleParams& heads, bool showHeads);

struct LineDrawing {
    ClassicParticleParams& look;
    LineSurface& surface;
    std::uint8_t lineBatch;
    ClassicParticleParams& heads;
    std::uint8_t headBatch;
    bool showHeads;
    // The heads' glow switch opens a fresh layer (the shooting and waving lines).
    bool freshHeadSwitch;
};

// The ribbon, then the heads when shown, through the compositor; without a layer counter
// (drawn outside a composition) nothing switches.
void DrawLineAndHeads(const LineDrawing& line, ZQI_ParticleSystemMech& mech, DS_2D_Light& compositor, int* layersLeft);
