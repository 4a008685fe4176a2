/*
 * Places the window into the text picture that a box shows, and derives the start values of the
 * fades from that placement. ComputeTextLayout runs first, and its layout feeds MakeFadeTable.
 * FadeAt then blends one of the table's two sets by the time line's level on each draw. The slide
 * starts depend on the layout, so the table must be rebuilt whenever the layout changes.
 */
#include "objects/text_2d_layout.h"

#include "player/timing/time_line.h"

void ComputeTextLayout(TextLayout& layout, float boxWidth, float boxHeight, const TextPictureSize& picture,
                       int horizontalAlignment, int verticalAlignment)
{
    // A picture of no size would divide by zero, so the previous layout is kept.
    if (picture.textureWidth <= 0.0f || picture.textureHeight <= 0.0f) return;
    // One texel per scene unit: a box 128 wide over a texture 256 wide gives scaleU 0.5.
    layout.scaleU = boxWidth / picture.textureWidth;
    layout.scaleV = boxHeight / picture.textureHeight;
    // Half the free space times the alignment: with u = 1 and scaleU = 0.5, alignment 1 gives 0.25
    // and alignment 2 gives 0.5. A box wider than the picture makes the offset negative.
    layout.offU = (picture.u - layout.scaleU) * 0.5f * static_cast<float>(horizontalAlignment);
    layout.offV = (picture.v - layout.scaleV) * 0.5f * static_cast<float>(verticalAlignment);
}

namespace {

// The start value kind gives its set; the fade-out start of a slide is the fade-in start
// of the same kind taken from the other edge.
void SetStart(FadeSet& set, int kind, bool fadingIn, const TextLayout& l, const TextPictureSize& p)
{
    // With offU 0.25, scaleU 0.5 and u 1, leftOf is -0.75 and rightOf 0.75.
    const float leftOf = l.offU - p.u, rightOf = l.offU + l.scaleU;
    const float above = l.offV - p.v, below = l.offV + l.scaleV;
    switch (kind) {
    case 1: set.alphaStart = 0.0f; break;
    case 2: set.shiftStart = {fadingIn ? leftOf : rightOf, 0.0f}; break;
    case 3: set.shiftStart = {fadingIn ? rightOf : leftOf, 0.0f}; break;
    case 4: set.shiftStart = {0.0f, fadingIn ? below : above}; break;
    case 5: set.shiftStart = {0.0f, fadingIn ? above : below}; break;
    case 6: set.wipeStart = {0.0f, 1.0f}; break;
    case 7: set.wipeStart = {1.0f, 0.0f}; break;
    case 8: set.wipeStart = {1.0f, 1.0f}; break;
    default: break;
    }
}

// Linear: level 0 gives the start and level 1 the end. The level is not clamped.
float Blend(float start, float end, float level) { return start + (end - start) * level; }

D3DXVECTOR2 Blend(const D3DXVECTOR2& start, const D3DXVECTOR2& end, float level)
{
    return {Blend(start.x, end.x, level), Blend(start.y, end.y, level)};
}

}  // namespace

FadeTable MakeFadeTable(const TextLayout& layout, const TextPictureSize& picture, int fadeInKind, int fadeOutKind)
{
    FadeTable table;
    SetStart(table.in, fadeInKind, true, layout, picture);
    SetStart(table.out, fadeOutKind, false, layout, picture);
    return table;
}

FadeValues FadeAt(const FadeTable& table, int state, float level)
{
    FadeValues values;
    // States other than fading in and fading out keep the default values: alpha 1, no shift, no
    // wipe.
    if (state != ZQI_Timing::kFadingIn && state != ZQI_Timing::kFadingOut) return values;
    const FadeSet& set = state == ZQI_Timing::kFadingIn ? table.in : table.out;
    values.alpha = Blend(set.alphaStart, set.alphaEnd, level);
    values.shift = Blend(set.shiftStart, set.shiftEnd, level);
    values.wipe = Blend(set.wipeStart, set.wipeEnd, level);
    return values;
}
