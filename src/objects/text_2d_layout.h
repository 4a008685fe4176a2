#pragma once
// Where the 2D text's picture sits in its box and how it fades: the box shows a window of the
// text picture one texel per scene unit, placed by the alignment, and each fade kind moves
// the alpha, the shift of the picture or the wipe of the effect picture from a start value
// at level 0 to the neutral value at level 1.
#include "platform/d3dx9/math/d3dx9_math.h"

// Texture-space size of the box and offset of its window into the text picture.
struct TextLayout {
    float scaleU = 1.0f;
    float scaleV = 1.0f;
    float offU = 0.0f;
    float offV = 0.0f;
};

// The text picture as its frame set gives it: texture size in texels, and the share of the
// texture the image covers.
struct TextPictureSize {
    float textureWidth = 0.0f;
    float textureHeight = 0.0f;
    float u = 1.0f;
    float v = 1.0f;
};

// Box width and height in scene units; alignments 0, 1, 2 put the window at the start, the
// centre or the end of the free space. A picture of no size leaves the layout as it was.
void ComputeTextLayout(TextLayout& layout, float boxWidth, float boxHeight, const TextPictureSize& picture,
                       int horizontalAlignment, int verticalAlignment);

struct FadeSet {
    float alphaStart = 1.0f;
    float alphaEnd = 1.0f;
    D3DXVECTOR2 shiftStart{0.0f, 0.0f};
    D3DXVECTOR2 shiftEnd{0.0f, 0.0f};
    D3DXVECTOR2 wipeStart{0.0f, 0.0f};
    D3DXVECTOR2 wipeEnd{0.0f, 0.0f};
};

struct FadeTable {
    FadeSet in;
    FadeSet out;
};

// Kinds 1 to 8 (alpha, four slides, three wipes) set the start of their set; any other kind
// keeps the set neutral. The slides enter from one side and leave to the opposite one.
FadeTable MakeFadeTable(const TextLayout& layout, const TextPictureSize& picture, int fadeInKind, int fadeOutKind);

struct FadeValues {
    float alpha = 1.0f;
    D3DXVECTOR2 shift{0.0f, 0.0f};
    D3DXVECTOR2 wipe{0.0f, 0.0f};
};

// Time-line state 2 blends the fade-in set by the level, state 3 the fade-out set; any
// other state gives the neutral values.
FadeValues FadeAt(const FadeTable& table, int state, float level);
