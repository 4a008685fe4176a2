#pragma once
// The water-ring light: drops fall at a set rate and spread rings over a water grid drawn
// with an orthographic projection, one directional light with a specular material, and the
// slide refracted as its texture. In surface mode 1 the whole slide is composed first and
// laid on the water; otherwise the picture lies on the water and the objects draw over it
// unlit.
#include "background/lights/water_grid.h"
#include "framework/params/scaled_params.h"
#include "player/compositor/ds_2d_light.h"

class DS_WaterRingLight : public DS_2D_Light {
public:
    static constexpr std::uint32_t kVersion = 2;

    DS_WaterRingLight();
    ~DS_WaterRingLight() override;

    bool Save(DS_IOF_Archive& ar) override;
    // Version 1 stored the surface mode only.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // The slide's objects draw unlit.
    void DrawIndexedQuads(IndexedMesh& mesh, ID3DXEffect** effect, int firstQuad, int quadCount) override;
    void DrawMeshInstances(TexturedMeshNode& node, const std::vector<TransformNode*>& instances) override;
    void DrawSpriteFrame(ZQI_SpriteFrameSource& sprite) override;
    void DrawMeshChildren(TexturedMeshNode& node) override;

    // Camera, view, grid tuning and material from the parameters, and a fresh grid.
    void InitDeviceObjects() override;
    // The light, the material and the water's stage and sampler states; a fresh grid.
    void SetDefaultRenderStates() override;
    void ReleaseDeviceObjects() override;
    // Surface mode 1: the composed slide on the water; then the border bands.
    void DrawBorders(int arg) override;
    // Surface mode 1: the picture into the light's layer; otherwise the picture on the water.
    void DrawBackground(int arg) override;
    // Camera, drops at the drop rate, one step of the water.
    void UpdateCamera(float time) override;
    // The base's viewport, then the water's projection over the render target.
    void UpdateViewport(const QuadGeometry& rect) override;
    void SetFitMode(int mode) override;
    void DrawScreenColorQuad(QuadNode* quad) override;
    void DrawScreenTexturedQuad(TexturedQuadNode& quad) override;
    // Outside surface mode 1 the layers are composed at the picture's own fit.
    void BeginDraw() override;
    IDirect3DTexture9*& EndDraw(bool clear) override;
    bool NeedsClear() override { return surfaceMode.value == 1; }
    bool AddCoveredRect(CoveredRectList& rects) override;

    // Sizes from the picture and the densities, zeroed cells, new buffers and one drop.
    void RebuildGrid();
    // The grid with texture over the current target, following the render context's pan and zoom.
    void DrawGrid(IDirect3DTexture9* texture);
    // The material of the parameters.
    void ApplyMaterial();

    MediaParamT<int> surfaceMode{0};
    MediaParamT<unsigned int> speed{0u};
    MediaParamT<unsigned int> rowDensity{0u};
    MediaParamT<unsigned int> columnDensity{0u};
    MediaParamT<unsigned int> dropStrength{50u};
    MediaParamT<unsigned int> damping{50u};
    MediaParamT<unsigned int> depth{20u};
    // Drops per second.
    UINTSclaleTo<float> dropRate;
    UINTSclaleTo<float> specular;
    UINTSclaleTo<float> specularPower;

    WaterGrid grid;
    float lightDirection[4] = {0.5f, 1.0f, -1.0f, 0.0f};
    float lightDiffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    D3DXMATRIX world;
    D3DXMATRIX view;
    D3DXMATRIX cameraMatrix;
    D3DXMATRIX projection;
    float lastDropTime = 0.0f;
};
