#pragma once
// Text whose letters are a solid mesh made by the editor: one subset per letter, placed by the
// font size and a position, lit by one directional light over an ambient grey, turned, swung
// or pulsed as a whole while a wave runs through its letters (hop, flip, wave, rock, grow,
// shrink), optionally bent along a circular arc.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/paramblocks/geometric_params.h"
#include "framework/params/scaled_params.h"
#include "objects/text_3d_mesh.h"
#include "objects/text_object.h"

// The light's direction for light angles A and B in degrees: (cos A, cos B sin A, the rest).
D3DXVECTOR3 LightDirection3DText(std::uint32_t angleA, std::uint32_t angleB);

class ZQI_3DTex : public ZQI_Text {
public:
    ZQI_3DTex();
    // Shares the mesh; matrices, boxes and clocks are copied.
    ZQI_3DTex(const ZQI_3DTex& other) = default;
    ~ZQI_3DTex() override = default;

    bool Save(DS_IOF_Archive& ar) override;
    // Both clocks back to zero.
    void Restart() override { Reset(); }
    void Reset();
    // The mesh is made while reading: nothing to load.
    void LoadResources() override {}
    void Draw(DS_2D_Light& renderer) override;
    void Update(float time) override;
    std::unique_ptr<ZQI_Text> Clone() const override { return std::make_unique<ZQI_3DTex>(*this); }

    // "ZQI_3DTex" 2 and its fields, then the text level.
    bool WriteBody(DS_IOF_Archive& ar);
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // The whole-text motion matrix at the time (advances the motion clock).
    D3DXMATRIX ObjectMotion(float time);
    // Letter i's matrix for the wave's phase u (1 is the rest pose).
    void AnimateLetter(float phase, std::size_t i);
    // Letter i's matrix times its place on the arc.
    void BendLetter(std::size_t i);

    // The mesh's subsets that hold faces, each drawn once: letter ids 1..n only.
    const std::vector<std::uint32_t>& DrawnSubsets() const { return subsets_; }
    ID3DXMesh* Mesh() const { return mesh_.Get(); }
    // Replaces the mesh with one made from stored (none when it is not drawable).
    void SetStoredMesh(StoredTextMesh stored);
    const StoredTextMesh& StoredMesh() const { return *stored_; }

    // Where the text box centre goes in the scene.
    MediaParamT<D3DXVECTOR3> position{D3DXVECTOR3(0.0f, 0.0f, 0.0f)};
    // Extrusion depth in mesh units: value x 0.004 + 0.001.
    UINTSclaleTo<float> depth;
    MediaParamT<std::uint32_t> ambient{0u};
    MediaParamT<std::uint32_t> lightAngleB{90u};
    MediaParamT<std::uint32_t> lightAngleA{90u};
    std::int32_t lightingFixed = 1;
    // 0 x, 1 y, 2 z; anything else turns nothing.
    MediaParamT<std::int32_t> axisIndex{0};
    // 0 none, 1 turn, 2 turn back, 3 swing, 4 pulse.
    MediaParamT<std::int32_t> motionKind{0};
    // Degrees for the swing, percent for the pulse.
    UINTSclaleTo<float> motionAmplitude;
    // Degrees per second of the turn; its clock drives every kind.
    MediaSpeedParam motionSpeed;
    // 0 none, 1 hop, 2 flip, 3 wave, 4 rock, 5 grow, 6 shrink.
    MediaParamT<std::int32_t> letterKind{0};
    // 1: each letter moves once per period; anything else: continuously.
    MediaParamT<std::int32_t> loopMode{0};
    MediaParamT<std::uint32_t> letterAmplitude{0u};
    MediaSpeedParam letterSpeed;
    // Milliseconds between letters.
    UINTSclaleTo<float> letterDelay;
    UINTSclaleTo<float> period;
    // Degrees; 0 keeps the line straight.
    UINTSclaleTo<float> arcAngle;
    // 0 bends about the box's lower edge one way, anything else about its upper edge the other.
    MediaParamT<std::int32_t> arcSide{0};

    D3DXMATRIX baseMatrix;
    D3DXMATRIX objectMatrix;
    // In mesh units, y up.
    MediaQuad textBox;
    std::vector<MediaQuad> letterBoxes;
    std::vector<D3DXMATRIX> letterMatrices;

private:
    // The box's corner 0 and 3 mean.
    D3DXVECTOR2 BoxCentre(const MediaQuad& box) const;

    std::shared_ptr<const StoredTextMesh> stored_;
    ComPtr<ID3DXMesh> mesh_;
    std::vector<std::uint32_t> subsets_;
};
