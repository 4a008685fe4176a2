#pragma once
// A tiled pattern picture, or a sequence of frames shown one after another, laid over the
// picture below; scaled, turned, mirrored and shifted, and faded with the time line. The
// second class stores one extra, empty level and is the same effect in everything else.
#include <vector>

#include "background/effects/fx_constructor.h"

class DS_PatternBrush : public DS_FX_Constructor {
public:
    DS_PatternBrush();
    DS_PatternBrush(const DS_PatternBrush& other) = default;

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    // The effect and the mask, then the pattern's frames; the animation starts at frame 0.
    void AcquireEffect(IDirect3DTexture9* mask) override;
    // The clock, then the next frame once the current one has lasted longer than its time.
    void Advance(float t) override;
    void Render(DS_ABRender& renderer) override;
    std::unique_ptr<DS_FX_Constructor> Clone() const override { return std::make_unique<DS_PatternBrush>(*this); }

    // The frame shown now; none without frames. The frame list and the time list may differ
    // in length: each is indexed modulo its own count.
    IDirect3DTexture9* CurrentFrame() const;

    DS_ImageFileLink patternLink;
    MediaParamT<std::int32_t> flipVertical{0};
    MediaParamT<std::int32_t> flipHorizontal{0};
    MediaParamT<unsigned int> rotation{0u};
    UINTSclaleTo<float> patternScale;
    UINTSclaleTo<float> offsetX;
    UINTSclaleTo<float> offsetY;
    std::vector<ComPtr<IDirect3DTexture9>> frames;
    std::vector<float> frameTimes;
    UINT patternWidth = 0;
    UINT patternHeight = 0;
    float patternAspect = 1.0f;
    float tilesX = 1.0f;
    float tilesY = 1.0f;
    std::size_t currentFrame = 0;
    float frameStart = 0.0f;

protected:
    void WriteLevel(DS_IOF_Archive& ar);
};

// Its reader takes the next level's head and reads the "DS_PatternBrush" level; copies are
// plain pattern brushes.
class DS_PatternBrushC : public DS_PatternBrush {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
};
