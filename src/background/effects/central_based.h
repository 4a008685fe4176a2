#pragma once
// The placement bases of effects that distort the picture about a centre point, across a
// line through it, or as a plane tilted about that line. Positions are canvas pixels; the
// shaders receive them over the target size (0 to 1 across the texture, y downwards).
#include "background/effects/fx_constructor.h"

class DS_CentralBased : public DS_FX_Constructor {
public:
    DS_CentralBased() = default;
    DS_CentralBased(const DS_CentralBased& other) = default;

    // A centre never read nor placed becomes the canvas middle, and so does every centre of
    // a description that does not keep its own.
    void AcquireEffect(IDirect3DTexture9* mask) override;

    // The common parameters and "Center".
    void UploadCenter(DS_ABRender& renderer);
    // The offset where the effect moves with it, else none.
    D3DXVECTOR3 MovedBy() { return IsOffsetMovable() ? offset : D3DXVECTOR3(0.0f, 0.0f, 0.0f); }

    // The "DS_CentralBased" level, then the DS_FX_Constructor level.
    bool WriteBody(DS_IOF_Archive& ar);
    // After the caller took this level's class name and version: the centre, then the base.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    MediaParamT<D3DXVECTOR3> centre{D3DXVECTOR3(0.0f, 0.0f, 0.0f)};
    bool centrePlaced = false;

protected:
    // The centre as above, then a 2 x 2 grid filled from the area for the effects that draw
    // their own geometry.
    void AcquireEffectWithGrid(IDirect3DTexture9* mask);
    // The centre without the level's head, as the line bases store it after their own values.
    void WriteCentre(DS_IOF_Archive& ar);
};

class DS_LineBased : public DS_CentralBased {
public:
    DS_LineBased() = default;
    DS_LineBased(const DS_LineBased& other) = default;

    void AcquireEffect(IDirect3DTexture9* mask) override;

    // The lines along and across the direction through the centre, in texture units.
    void UpdateLines();
    // "Center", "Ln", "Lt", "t" and "n" with the common parameters.
    void UploadLineParams(DS_ABRender& renderer);

    bool WriteBody(DS_IOF_Archive& ar);
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    MediaDirection lineDirection;
    float ln[3] = {0.0f, 0.0f, 0.0f};
    float lt[3] = {0.0f, 0.0f, 0.0f};

protected:
    // Degrees (vectors recomputed), then the centre and the base level.
    bool ReadLineAndCentre(DS_IOF_Archive& ar);
};

class DS_PerspectiveBased : public DS_LineBased {
public:
    DS_PerspectiveBased();
    DS_PerspectiveBased(const DS_PerspectiveBased& other) = default;

    // "Perspective", "r_matrix2", "r_matrix5" and "WorldViewProj".
    void UploadPerspective(DS_ABRender& renderer);

    bool WriteBody(DS_IOF_Archive& ar);
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    ZQI_Angle tilt;
    UINTSclaleTo<float> distance;
    // Not stored.
    UINTSclaleTo<float> depthFactor;
};

// "r_matrix2" (the turn by angle + 90 degrees about point, in texture units) and "r_matrix5"
// (the turn back).
void UploadRotationMatrices(DS_ABRender& renderer, ID3DXEffect* effect, float angleDegrees, const D3DXVECTOR3& point);

// The turn by c = cos, s = sin about (u, v) in texture units.
D3DXMATRIX RotationAboutPoint(float c, float s, float u, float v);
