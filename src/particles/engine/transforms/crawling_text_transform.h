#pragma once
// Runs one glyph of a crawling text along its population's curve: the glyph sits at the crawl
// position plus its own x along the curve, turned to the curve, with only the part that lies
// on the curve drawn.
#include "particles/engine/transforms/transform.h"

struct CrawlState;
class ZQI_VGeom2D;

// The length of the shape as a curve (the line of constant v for other shapes).
float CrawlCurveLength(ZQI_VGeom2D& shape);

class PtclTr_CrawlingText : public ZQI_PtclTransform {
public:
    PtclTr_CrawlingText(const CrawlState* population, float x, float y, float height, float width, float lineWidthValue)
        : crawl(population), glyphX(x), glyphY(y), lineHeight(height), glyphWidth(width), lineWidth(lineWidthValue) {}
    bool Apply(float dt, Particle& p) override;

    const CrawlState* crawl;
    float glyphX;
    float glyphY;
    float spare = 0.0f;
    float lineHeight;
    float glyphWidth;
    float lineWidth;
};
