#pragma once
// The current document's canvas, filled by the compositor each time it maps its picture onto
// the screen and read by drawing code everywhere.
#include <cstdint>

#include "player/render/quad_geometry.h"

struct DocCanvas {
    // Back-buffer size over the viewport rectangle's size.
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    // The picture fitted into the viewport rectangle.
    QuadGeometry quad;
    // The background picture's size in pixels.
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The current document's canvas; without a document, one process-wide default canvas (zero
// scales and sizes, default quad).
DocCanvas& GetCurrentDocCanvas();
