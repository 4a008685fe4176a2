#pragma once
// The four corners of a screen rectangle in triangle-strip order: corners 0 and 2 on the
// larger-y edge (the bottom on the screen), 1 and 3 on the smaller-y edge; 0 and 1 on the
// left. A corner's z is written as the rhw of a screen vertex.
#include "player/render/texture_ref.h"

struct QuadCorner {
    float x, y, z, u, v;
};

// {x, y, w, h}
struct RectF {
    float x, y, w, h;
};

struct QuadGeometry {
    // Every x and y 0, every z 1, texture coordinates (0, 1), (0, 0), (1, 1), (1, 0).
    QuadGeometry();

    // The whole back buffer.
    void SetToBackBuffer();
    // image fitted inside w x h, centred, keeping its aspect. An empty image or area leaves
    // every corner at (0, 0): nothing to draw.
    void FitImage(const TextureRef& image, int w, int h);
    void FitImage(float imageWidth, float imageHeight, int w, int h);
    // Moves a rectangle laid out for a w x h space onto the back buffer.
    void ScaleToBackBuffer(int w, int h);

    QuadCorner corners[4];
};
