#pragma once
// The glass-ball light: the whole composed slide seen through a glass ball. The picture is
// refracted by a hemispherical bump map onto a ball quad seen by a perspective camera, two
// highlights lie over the ball, a stand may hold it, and outside the ball a colour ramp or
// a background picture (with black bars) shows. The picture inside can scroll around the
// ball or swing to and fro. Fixed-function drawing: the bump map on stage 0 perturbs the
// picture's coordinates on stage 1, generated from the camera-space position.
#include <cstdint>
#include <list>

#include "background/lights/light_strips.h"
#include "framework/params/media_float.h"
#include "framework/params/scaled_params.h"
#include "player/compositor/ds_2d_light.h"
#include "player/render/quad_node.h"
#include "player/render/textured_quad_node.h"

// The bump map's texel at (row, column): the slopes of a hemisphere of radius 128 towards
// the right and the lower neighbour, as signed 16-bit values.
struct BallBump {
    std::int16_t u, v;
};
BallBump BallBumpTexel(int row, int column);
// The circle mask's alpha at (row, column) of 1024 x 1024: 0 inside radius 508, else 255.
std::uint8_t BallMaskAlpha(int row, int column);
// Row 0..255 of the ramp from top to bottom (COLORREFs): 0x00RRGGBB, alpha 0.
D3DCOLOR BallRampRow(COLORREF top, COLORREF bottom, int row);

// Where the camera stands and how deep and far the picture inside swings, for a ball of
// size percent, zoom and the fit values sy and kx.
struct BallGeometry {
    float cameraZ, depthScale, swingAmplitude;
};
BallGeometry ComputeBallGeometry(std::uint32_t size, std::uint32_t zoom, float sy, float kx);

// The rotation phase every glass ball shares: a ball on a later slide goes on where the
// last one stopped.
struct GlassBallPhase {
    float phase = 0.0f;
    float previousTime = 0.0f;
    bool started = false;
};

class DS_GlassBallLight : public DS_2D_Light {
public:
    static constexpr std::uint32_t kVersion = 2;

    DS_GlassBallLight();
    ~DS_GlassBallLight() override;

    bool Save(DS_IOF_Archive& ar) override;
    // Version 1 spins at another pace: v becomes floor(2 v / 3) + 33.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // While an object draws into a target of its own the ball measures from the viewport.
    void PushViewport(UINT width, UINT height, int mode) override;
    void PopViewport() override;
    void InitDeviceObjects() override;
    void SetDefaultRenderStates() override;
    // The base's, then the scroll quads' textures (the chain's).
    void ReleaseDeviceObjects() override;
    // Ends the composition and draws the ball, its highlights, the frame and the stand.
    void DrawBorders(int arg) override;
    // The camera, the viewport, then the shared phase, the scroll or the swing.
    void UpdateCamera(float time) override;
    // The fit of the background, the ball's geometry, the frame quad and the bars.
    void UpdateViewport(const QuadGeometry& rect) override;
    // Bars only around a background picture; then the viewport again.
    void SetFitMode(int mode) override;
    bool NeedsClear() override { return layerMode.value == 0; }
    bool AddCoveredRect(CoveredRectList& rects) override;

    // Answers E_FAIL when the texture cannot be made.
    HRESULT BuildBumpMap();
    void BuildColourRamp();
    void BuildCircleMask();
    void UpdateBallGeometry();
    // World, view, projection and the stage-1 texture matrix for the ball or its frame.
    void SetBallTransforms(bool ball);
    // The integer aspect of the picture, at least 1.
    int WholeAspect();

    static GlassBallPhase& SharedPhase();

    DS_ImageFileLink highlightAImage;
    DS_ImageFileLink highlightBImage;
    DS_ImageFileLink standImage;
    DS_ImageFileLink backgroundImage;
    UINTSclaleTo<float> spin;
    MediaParamTB<POINT> position{POINT{0, 0}};
    MediaParamT<std::uint32_t> size{100};
    MediaParamT<std::uint32_t> zoom{0};
    // Not stored: a read light always shows the ball.
    MediaParamT<std::int32_t> layerMode{0};
    MediaParamT<std::int32_t> highlightA{1};
    MediaParamT<std::int32_t> highlightB{1};
    MediaParamT<std::int32_t> stand{0};
    MediaParamT<std::int32_t> backgroundMode{0};
    // 0 still, 1 scroll left, 2 scroll right, 3 swing.
    MediaParamT<std::int32_t> rotationMode{3};
    SmartCOLORREF topColour{0u};
    SmartCOLORREF bottomColour{0u};

    DS_SimpleMesh<PositionTwoUVVertex> ballQuad;
    DS_SimpleMesh<PositionTwoUVVertex> standQuad;
    float swing = 0.0f;
    ComPtr<IDirect3DTexture9> bumpMap;
    ComPtr<IDirect3DTexture9> circleMask;
    ComPtr<IDirect3DTexture9> colourRamp;
    TextureRef backgroundRef;
    ComPtr<IDirect3DTexture9> highlightATexture;
    ComPtr<IDirect3DTexture9> highlightBTexture;
    ComPtr<IDirect3DTexture9> standTexture;
    QuadNode bars[4];
    TexturedQuadNode frameQuad;
    TexturedQuadNode scrollQuads[2];
    BallGeometry geometry{-600.0f, 1.0f, 0.0f};
    float sx = 1.0f, sy = 1.0f, ox = 0.0f, oy = 0.0f, kx = 1.0f, ky = 1.0f;
    // 1: bars around the background picture; 2: none.
    int barMode = 1;
    int offscreen = 0;
    std::list<int> offscreenStack;
    D3DXMATRIX textureMatrix;
    // The viewport's extent as the last UpdateViewport measured it.
    float viewportWidth = 0.0f, viewportHeight = 0.0f;
};
