#pragma once
// The slide's root layer: its background picture, its camera and the compositor through
// whose draw services every runtime object of the slide draws itself. Objects that need the
// picture below them as input are composed in layers over a pair of render targets; the
// last layer switch of a frame ends the composition in the back buffer. The light layers
// derive from it and replace some of its operations in place, so the order of the virtual
// operations below is kept.
#include <cstdint>
#include <functional>
#include <list>
#include <vector>

#include "framework/archive/item.h"
#include "framework/params/ds_safe_ptr.h"
#include "framework/params/media_controls.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/effects/d3dx9_effect.h"
#include "player/camera/camera.h"
#include "player/compositor/draw_sources.h"
#include "player/compositor/layer_flags.h"
#include "player/compositor/light_background_quad.h"
#include "player/compositor/mesh_triangle_budget.h"
#include "player/objects/ds_ab_render.h"
#include "player/objects/object_description.h"
#include "player/render/blur_drawer.h"
#include "player/render/quad_geometry.h"
#include "player/render/render_target_chain.h"
#include "player/resources/file_link.h"

class DS_ABObj;
class QuadNode;
class RenderMesh;
class TexturedMeshNode;
class TexturedQuadNode;
class TransformNode;

class DS_2D_Light : public DS_ABRender, public DS_IOF_Item, public BlurDrawer {
public:
    static constexpr std::uint32_t kVersion = 3;

    DS_2D_Light();
    DS_2D_Light(const DS_2D_Light&) = delete;
    DS_2D_Light& operator=(const DS_2D_Light&) = delete;
    ~DS_2D_Light() override;

    bool Save(DS_IOF_Archive& ar) override;
    void PushViewport(UINT width, UINT height, int mode) override;
    void PopViewport() override;

    // ---- draw services
    // Indexed XYZ|TEX1 mesh through every pass of effect; layer flags not honoured.
    virtual void DrawIndexedMeshWithEffect(IndexedMesh& mesh, ID3DXEffect** effect);
    // Non-indexed XYZ|TEX1 quad through every pass, honouring the layer flags.
    virtual void DrawQuadWithEffect(SimpleMesh& quad, ID3DXEffect** effect);
    // quadCount quads of an XYZ|DIFFUSE|TEX1 batch from firstQuad, through every pass of the
    // effect, or alpha-blended with the texture the caller set when there is no effect.
    virtual void DrawIndexedQuads(IndexedMesh& mesh, ID3DXEffect** effect, int firstQuad, int quadCount);
    // Indexed XYZ|DIFFUSE|TEX1 mesh through every pass of effect.
    virtual void DrawColoredMeshWithEffect(IndexedMesh& mesh, ID3DXEffect** effect);
    // node's mesh once per instance with the instance's world and cull flag; blended nodes
    // a second time with the opposite culling. Instances past the frame's mesh triangle
    // budget are left out.
    virtual void DrawMeshInstances(TexturedMeshNode& node, const std::vector<TransformNode*>& instances);
    virtual void DrawSpriteFrame(ZQI_SpriteFrameSource& sprite);
    // node's mesh, blended, twice per child node (both cull modes), for the children that
    // the frame's mesh triangle budget still allows.
    virtual void DrawMeshChildren(TexturedMeshNode& node);
    virtual void DrawPlacedMesh(ZQI_PlacedMesh& mesh, int arg, int ignored);

    // ---- layers
    void SwitchLayer(int& layersLeft, bool fresh) override;
    virtual void DrawIndexedWithTechnique(IndexedMesh& mesh, ID3DXEffect** effect, D3DXHANDLE technique,
                                          UINT primitiveCount);
    // DrawQuadWithEffect through the table.
    virtual void DrawQuadThroughTable(SimpleMesh& quad, ID3DXEffect** effect);
    // A background is available when this answers true and GetBackgroundInput holds a texture.
    virtual bool HasBackgroundTexture() { return true; }
    virtual IDirect3DTexture9*& GetBackgroundInput();
    virtual LightBackgroundQuad& GetBackgroundQuad();
    virtual UINT GetPictureWidth();
    virtual UINT GetPictureHeight();

    // ---- device objects
    virtual void InitDeviceObjects();
    virtual void SetDefaultRenderStates();
    virtual void ReleaseDeviceObjects();
    // The border bands around the fitted frame; the argument is not used here.
    virtual void DrawBorders(int arg);
    // Clears to opaque black and draws the picture, without parallax.
    virtual void DrawBackground(int arg);
    virtual void UpdateCamera(float time);
    virtual void UpdateViewport(const QuadGeometry& rect);
    virtual void SetFitMode(int mode);
    virtual int ReservedQuery3(int a, int b, int c) { (void)a, (void)b, (void)c; return 0; }
    virtual int ReservedQuery1(int a) { (void)a; return 0; }
    virtual bool ReservedFlagFalse() { return false; }
    virtual bool ReservedFlagTrue() { return true; }
    virtual bool IsCameraPlaying();
    virtual void DrawScreenColorQuad(QuadNode* quad);
    virtual void DrawScreenTexturedQuad(TexturedQuadNode& quad);
    // Draws objects from the last to the first, opening a layer under each object that
    // reads the one object below it. layersLeft comes from the slide and is counted down by
    // every layer switch.
    virtual void Composite(const std::vector<DS_SafePtr<DS_ABObj>>& objects, int& layersLeft);
    virtual bool AddCoveredRect(CoveredRectList& rects);
    // Composition into the chain: its current texture becomes the target, the viewport its size.
    virtual void BeginDraw();
    virtual IDirect3DTexture9*& NextTarget(bool clear);
    // Back to the target before BeginDraw (cleared to transparent white with clear) and to
    // the viewport before it; answers the chain's current texture.
    virtual IDirect3DTexture9*& EndDraw(bool clear);
    virtual bool RestartCamera(bool play);
    // A light that keeps one layer for itself and ends the composition in its DrawBorders.
    virtual bool NeedsClear() { return false; }
    virtual void OnBackgroundLinkChanged();
    // The picture's texture with a reference added into out (released first), or none.
    virtual IDirect3DTexture9*& GetPictureTexture(IDirect3DTexture9*& out);

    // ---- not in the table
    bool WriteBody(DS_IOF_Archive& ar);
    // Versions 0 and 1 keep the defaults; 2 adds the picture link, 3 the camera. Later
    // versions read as 3.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    // The chain at the largest multiple of the back buffer the device accepts.
    void CreateRenderTargets();
    // The chain dropped while the slide is not live: it holds nothing from one frame to the
    // next, and each activation makes it again anyway.
    void ReleaseRenderTargets() { chain.Release(); }
    // The chain of from (the compositor of the slide that ends) becomes this one's, for the
    // next CreateRenderTargets to keep while its size holds; from has none afterwards.
    void TakeRenderTargets(DS_2D_Light& from) { chain.TakeTextures(from.chain); }
    // DrawBorders, then the check that the frame's composition has ended.
    void FinishFrame(int arg);
    // Layer switches still owed in this frame's composition (0 once it has ended).
    int LayersOwed() const { return layersOwed_; }

    // BlurDrawer
    void DrawBackgroundQuadWithEffect(ID3DXEffect* effect) override;
    DWORD& LayerFlags() override { return layerFlags; }

    DWORD layerFlags = 0;
    DS_ImageFileLink backgroundLink{u"vantorix.dll", 5};
    DSM_Camera camera;
    LightBackgroundQuad backgroundQuad;
    IDirect3DTexture9* backgroundInput = nullptr;  // counted
    int fitMode = 1;
    RenderTargetChain chain;
    MediaControlSet controls;
    QuadGeometry viewport;
    bool ownTarget = false;
    std::list<bool> ownTargetStack;
    std::list<int> modeStack;
    std::list<QuadGeometry> viewportStack;

protected:
    // texture drawn over the current target as the canvas picture, through the background
    // quad, with pixel centres on texel centres.
    void DrawCanvasPicture(IDirect3DTexture9* texture);
    // backgroundInput takes texture, with a reference added (the old one released).
    void SetBackgroundInput(IDirect3DTexture9* texture);
    // Copy blending while a layer is set apart or fresh; unscaled source over premultiplied colour.
    void ApplyLayerFlags(IDirect3DDevice9* device) const;
    // draw inside every pass of effect's current technique.
    void DrawPasses(IDirect3DDevice9* device, ID3DXEffect* effect, bool honourLayerFlags,
                    const std::function<void()>& draw) const;
    // The render context's fit mode, or fitMode without a context.
    int CurrentFitMode() const;

private:
    // The layers an object failed to switch are finished so that the frame still ends in
    // the back buffer.
    void FinishOwedLayers(int& layersLeft);
    // backgroundInput = the picture (through the table).
    void InputThePicture();

    int layersOwed_ = 0;
    // Restarted by every frame's Composite; drawn on by the mesh-copy draw services.
    MeshTriangleBudget meshTriangles_;
    IDirect3DTexture9* endDrawResult_ = nullptr;  // not counted
    IDirect3DTexture9* nextTargetResult_ = nullptr;  // not counted
};

// The first k from multiplier down to 1 for which create(k x width, k x height) succeeds;
// 0 when none does.
UINT CreateAtLargestMultiple(UINT multiplier, UINT width, UINT height, const std::function<bool(UINT, UINT)>& create);

// The compositor behind the renderer an object draws through.
inline DS_2D_Light& Compositor(DS_ABRender& renderer) { return static_cast<DS_2D_Light&>(renderer); }
