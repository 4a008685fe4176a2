#pragma once
// The lake light: the lower band of the picture becomes water that mirrors the band above
// the horizon, rippled by a bump map whose offset matrix turns over time, tinted and hazed
// by two coloured quads. Fixed-function drawing: the bump map on stage 0 perturbs the
// reflection's coordinates on stage 1.
#include "background/lights/light_strips.h"
#include "framework/params/media_float.h"
#include "framework/params/scaled_params.h"
#include "player/compositor/ds_2d_light.h"
#include "player/render/quad_node.h"
#include "player/resources/guid_image_key.h"

// Where the lake lies on a w x h picture with horizon fraction b (of the height, from the
// bottom) and a haze of g picture pixels.
struct LakeLayout {
    // The horizon row, y growing downwards.
    float horizonY;
    // Plane vertices: positions (x, y) and reflection coordinates (u, v), two triangles.
    float plane[6][4];
    RectF tint;
    // Height negative: the band reaches up from the horizon.
    RectF haze;
};
LakeLayout ComputeLakeLayout(float w, float h, float b, std::uint32_t g);

class FakeLake2D : public DS_2D_Light {
public:
    static constexpr std::uint32_t kVersion = 2;
    // The reflection is 128 << shift texels a side; larger stored shifts are clamped.
    static constexpr int kLargestReflectionShift = 4;

    FakeLake2D();
    ~FakeLake2D() override;

    // Files the bump texture in the document under the bump GUID, then writes.
    bool Save(DS_IOF_Archive& ar) override;
    // Version 1 stores only the GUID, name and flag of the bump texture.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // The base's draws, then the states the lake relies on again.
    void DrawSpriteFrame(ZQI_SpriteFrameSource& sprite) override;
    void DrawPlacedMesh(ZQI_PlacedMesh& mesh, int arg, int ignored) override;
    void InitDeviceObjects() override;
    void SetDefaultRenderStates() override;
    // The picture, the lake plane over its lower band, then the tint and the haze.
    void DrawBackground(int arg) override;
    // The camera, then the wobble's clock and matrix.
    void UpdateCamera(float time) override;
    // The picture, the camera frame, the viewport, a fresh reflection and the layout.
    void OnBackgroundLinkChanged() override;
    bool AddCoveredRect(CoveredRectList& rects) override;

    void BindLakeStages();
    // Plane, tint and haze placed on the picture (ComputeLakeLayout).
    void Layout();
    // The bump map built from the program's built-in noise: flattened towards its top by
    // the bump fade, turned into normals of the bump amplitude, stored as V8U8.
    void BuildBumpTexture();
    // The reflection: a square mip-mapped copy of the picture.
    void CopyReflection();
    int ReflectionShift() const;
    GuidImageKey BumpKey() const { return GuidImageKey{bumpGuid, bumpName, bumpFlag}; }

    MediaSpeedParam speed;
    UINTSclaleTo<float> bumpTiling;
    UINTSclaleTo<float> horizon;
    UINTSclaleTo<float> bumpFade;
    UINTSclaleTo<float> tint;
    UINTSclaleTo<float> tintFade;
    MediaParamT<std::uint32_t> bumpAmplitude{25};
    MediaParamT<std::uint32_t> hazeHeight{7};
    MediaParamT<std::int32_t> reflectionSize{1};
    SmartCOLORREF colour{0x408000u};
    TextureRef reflection;
    QuadNode tintQuad;
    QuadNode hazeQuad;
    // Only _11, _12, _21 and _22 are used: the bump offset matrix.
    D3DXMATRIX wobble;
    DS_SimpleMesh<PositionTwoUVVertex> plane;
    GUID bumpGuid{};
    zqi_string bumpName;
    bool bumpFlag = true;
    ComPtr<IDirect3DTexture9> bumpTexture;
    std::uint8_t firstInit = 1;
};
