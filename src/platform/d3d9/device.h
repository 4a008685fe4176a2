/*
 * Declares the Direct3D 9 device and factory objects of a layer that carries out Direct3D 9 calls
 * on one OpenGL context. Device keeps the whole Direct3D 9 state in plain members (render, stage
 * and sampler states, transforms, lights, streams, targets), which the Set and Get methods write
 * and read, and which ResetState puts back to Direct3D 9's defaults. A draw is described by a
 * DrawCall; CheckBufferDraw or CheckUserDraw check it and fill a DrawRange for the GL calls, and a
 * drawn draw may add to drawnExtent_ and have its states kept in drawStates_ under the scope last
 * given to SetDrawScope. RehearseDraws later replays one scope's records, and SendDeferredContent
 * lets tracked resources send waiting content; both stop when their budget in seconds runs out and
 * return true once nothing is left. Direct3D reports one adapter and the layer's fixed caps, and
 * creates devices.
 */
#pragma once
// The device: Direct3D 9 state over one GL context.
#include <string>

#include "platform/d3d9/device_impl.h"
#include "platform/d3d9/draw_hook.h"
#include "platform/d3d9/draw_state_book.h"
#include "platform/d3d9/drawn_extent.h"
#include "platform/d3d9/fixed_function.h"
#include "platform/d3d9/gl_conventions.h"

// Kept as an opaque pointer here; the device only holds it in context_ and never looks inside it.
typedef void* SDL_GLContext;

namespace d3d9gl {

// Declared ahead because Device holds a ComPtr to it and its Create takes one, while the class
// itself is defined after Device.
class Direct3D;

// Makes devices created afterwards ignore glClipControl, to exercise the GL 3.3 path.
void ForceClipControlFallback(bool force);

// Construction and destruction are private, so a Device can be obtained only through the static
// Create.
class Device final : public ComObject<IDirect3DDevice9> {
public:
    // Creates the device on window (or on a hidden window of its own). Null on failure.
    static Device* Create(Direct3D* d3d, HWND focusWindow, DWORD behaviorFlags, D3DPRESENT_PARAMETERS* params);

    HRESULT QueryInterface(REFGUID iid, void** object) override;

    // Takes part in the simulated loss that lossState_ tracks: SimulateLoss starts it and Reset is
    // what the last stage waits for.
    HRESULT TestCooperativeLevel() override;
    // A fixed figure, 512u << 20 = 536,870,912 bytes (512 MiB), whatever has been allocated.
    UINT GetAvailableTextureMem() override { return 512u << 20; }
    // Nothing to evict; reports success unconditionally.
    HRESULT EvictManagedResources() override { return D3D_OK; }
    HRESULT GetDirect3D(IDirect3D9** d3d) override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) override;
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* params) override;
    // The position is accepted and ignored.
    void SetCursorPosition(INT, INT, DWORD) override {}
    // The cursor flag lives in cursorShown_, which starts as TRUE.
    BOOL ShowCursor(BOOL show) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
    HRESULT Present(const RECT* source, const RECT* dest, HWND destWindow, const void* dirtyRegion) override;
    HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override;

    // The Create methods give resources that belong to this device; resources register with it
    // through Track.
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* shared) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                               HANDLE* shared) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer9** buffer,
                              HANDLE* shared) override;
    HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample, DWORD quality,
                               BOOL lockable, IDirect3DSurface9** surface, HANDLE* shared) override;
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                      DWORD quality, BOOL discard, IDirect3DSurface9** surface, HANDLE* shared) override;
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, HANDLE* shared) override;
    HRESULT UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                          const POINT* destPoint) override;
    HRESULT UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* dest) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest) override;
    HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest, const RECT* destRect,
                        D3DTEXTUREFILTERTYPE filter) override;
    HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) override;

    // The target arrays hold up to kMaxRenderTargets (4) colour surfaces; changing them makes the
    // framebuffer need rebinding.
    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;

    // BeginScene and EndScene flip inScene_.
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;

    // Set, Get and MultiplyTransform all go through TransformSlot to reach the matrix that stores
    // state.
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetMaterial(const D3DMATERIAL9* material) override;
    HRESULT GetMaterial(D3DMATERIAL9* material) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override;
    HRESULT GetLight(DWORD index, D3DLIGHT9* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
    HRESULT SetClipPlane(DWORD index, const float* plane) override;
    HRESULT GetClipPlane(DWORD index, float* plane) override;
    // Values land in renderStates_, indexed by the state, and are turned into GL state when a draw
    // applies them.
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT SetScissorRect(const RECT* rect) override;
    HRESULT GetScissorRect(RECT* rect) override;

    // Each of the four draw entry points describes its request as a DrawCall and hands it to Draw.
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex, UINT numVertices,
                                 UINT startIndex, UINT primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT primitiveCount,
                                   const void* indices, D3DFORMAT indexFormat, const void* vertices,
                                   UINT stride) override;

    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** decl) override;
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* decl) override;
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** decl) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT GetFVF(DWORD* fvf) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
    HRESULT GetVertexShader(IDirect3DVertexShader9** shader) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
    HRESULT GetPixelShader(IDirect3DPixelShader9** shader) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
    HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;
    HRESULT GetIndices(IDirect3DIndexBuffer9** buffer) override;

    // ---- for the rest of the layer
    void MakeCurrent();
    // add true registers the resource in resources_, add false removes it; since resources_ is a
    // std::set, a second add of the same pointer keeps one entry.
    void Track(ResourceCore* resource, bool add);
    // Sends resources' waiting content until seconds have passed; true when none is left.
    bool SendDeferredContent(double seconds);
    // True only for the back buffer and automatic depth surface, the two surfaces the device made
    // for itself.
    bool OwnsSurface(const Surface* surface) const
    {
        return surface == backBuffer_.Get() || surface == autoDepth_.Get();
    }
    // Returned as stored; it stays 0 until the device has created it.
    GLuint ScratchFramebuffer() const { return scratchFbo_; }
    void SetProgramSource(DrawProgramSource* source) { programSource_ = source; }
    DrawProgramSource* ProgramSource() const { return programSource_; }
    LinkedProgramStore& KeptPrograms() { return keptPrograms_; }
    // Puts lossState_ at its first stage, so the next cooperative-level query reports the device
    // as lost.
    void SimulateLoss();
    // False on devices created after ForceClipControlFallback(true), even when the context offers
    // glClipControl.
    bool HasClipControl() const { return clipControl_; }
    DrawnExtent& Extent() { return drawnExtent_; }
    // Draws that make the renderer build something are recorded under scope from now on.
    void SetDrawScope(std::uint32_t scope) { drawScope_ = scope; }
    DrawStateBook& DrawStates() { return drawStates_; }
    // Draws, covering no pixel, the recorded draws of scope not yet rehearsed, until seconds
    // have passed; true when none is left.
    bool RehearseDraws(std::uint32_t scope, double seconds);

private:
    // Private so every device goes through Create, which returns null instead of a half-built
    // device.
    Device() = default;
    ~Device() override;

    // Per-device limits on streams, colour targets, lights and clip planes; they size the arrays
    // below.
    static constexpr UINT kMaxStreams = 4;
    static constexpr UINT kMaxRenderTargets = 4;
    static constexpr UINT kMaxLights = 8;
    static constexpr UINT kMaxClipPlanes = 6;

    // One SetStreamSource binding; offset and stride are in bytes.
    struct Stream {
        ComPtr<VertexBuffer> buffer;
        UINT offset = 0;
        UINT stride = 0;
    };
    // A light as the caller set it, plus whether LightEnable turned it on.
    struct LightSlot {
        D3DLIGHT9 light;
        bool enabled = false;
    };
    // elements is a non-owning pointer to a list of vertex elements; fvfElements can hold a list
    // built in place.
    struct Binding {
        const std::vector<D3DVERTEXELEMENT9>* elements = nullptr;
        std::vector<D3DVERTEXELEMENT9> fvfElements;
    };

    bool Init(Direct3D* d3d, HWND focusWindow, DWORD behaviorFlags, D3DPRESENT_PARAMETERS* params);
    bool CreateSwapChain(const D3DPRESENT_PARAMETERS& params);
    // Also used by Reset, so every state member must be covered here or it would survive a reset.
    void ResetState();
    void ReleaseBindings();
    // Binds the framebuffer of the current targets, with the depth surface when withDepth;
    // false when there is no colour target.
    bool BindTargets(bool withDepth);
    // Converts viewport_ and scissor_ to GL, whose window origin is bottom-left while Direct3D's
    // is top-left.
    void ApplyViewportAndScissor();
    // sourceAlphaOne: every fragment of the draw has alpha 1 (see SourceAlphaIsOne).
    void ApplyRenderStates(bool sourceAlphaOne);
    // Whether the fixed-function draw of key gives alpha 1 in every fragment.
    bool SourceAlphaIsOne(const FixedFunctionKey& key);
    // No bound colour target is a floating-point one.
    bool TargetsAreFixedPoint() const;
    void ApplySamplers(GLuint program);
    FixedFunctionKey FixedFunctionKeyOf(const std::vector<D3DVERTEXELEMENT9>& elements);
    void SetFixedFunctionUniforms(const FixedFunctionProgram& program);
    bool BindVertexStreams(const std::vector<D3DVERTEXELEMENT9>& elements, const std::uint8_t* upData, UINT upStride,
                           UINT upBytes);
    // The element list a draw uses, taken from declaration_ or from the elements built for fvf_.
    const std::vector<D3DVERTEXELEMENT9>* CurrentElements();
    // What one draw asks for; the up* fields belong to the user-pointer variants.
    struct DrawCall {
        // Which of the four entry points filled the struct shows in indexed and in whether
        // upVertices is set.
        D3DPRIMITIVETYPE type;
        // Direct3D 9 turns this into vertices read by type: a list of 10 triangles reads 30
        // vertices, a strip of 10 reads 12, a line list of 10 reads 20.
        UINT primitiveCount;
        bool indexed = false;
        UINT startVertex = 0;
        // Signed, so indices may point before the stream's start once it is added.
        INT baseVertex = 0;
        UINT minIndex = 0;
        UINT numVertices = 0;
        UINT startIndex = 0;
        // Caller-owned arrays, read only during the call; they go through upVertexBuffer_ and
        // upIndexBuffer_.
        const void* upVertices = nullptr;
        UINT upStride = 0;
        const void* upIndices = nullptr;
        D3DFORMAT upIndexFormat = D3DFMT_UNKNOWN;
    };
    // What the checks of a draw found out for the GL calls.
    struct DrawRange {
        // Bytes per index: 2 for D3DFMT_INDEX16, the default, and 4 for D3DFMT_INDEX32.
        UINT indexSize = 2;
        // For a user-pointer draw, how many bytes of the caller's vertex array it reads; for
        // example 30 vertices of stride 24 span 720 bytes.
        UINT upVertexBytes = 0;
    };
    HRESULT Draw(const DrawCall& call);
    // Every vertex and index the draw reads must lie in the bound buffers (or, for the
    // user-pointer variants, in the caller's arrays as their counts describe them).
    HRESULT CheckBufferDraw(const DrawCall& call, const std::vector<D3DVERTEXELEMENT9>& elements, UINT count,
                            DrawRange* range);
    HRESULT CheckUserDraw(const DrawCall& call, const std::vector<D3DVERTEXELEMENT9>& elements, UINT count,
                          DrawRange* range);
    D3DMATRIX* TransformSlot(D3DTRANSFORMSTATETYPE state);
    // While an extent is recorded: adds what the draw (already checked) may cover in target 0.
    void RecordDrawnExtent(const DrawCall& call, const std::vector<D3DVERTEXELEMENT9>& elements, UINT count,
                           const FixedFunctionProgram& program);
    // Keeps the states of a draw that took long enough to have made the renderer build
    // something (see draw_rehearsal.cpp).
    void RecordDrawState(const DrawCall& call, const std::vector<D3DVERTEXELEMENT9>& elements,
                         const FixedFunctionKey& key, const FixedFunctionProgram& program, bool sourceAlphaOne);
    // Defined elsewhere; it carries the substitute targets, textures and vertices that rehearsals
    // share.
    struct StandIns;
    // One recorded draw, covering no pixel, with stand-ins for its targets, textures and
    // vertices; the device's state is as before afterwards.
    void RehearseDraw(const RecordedDraw& draw, StandIns& standIns);

    // Keeps the creating Direct3D object referenced for the device's whole life, so GetDirect3D
    // can hand it back.
    ComPtr<Direct3D> d3d_;
    D3DDEVICE_CREATION_PARAMETERS creation_;
    D3DPRESENT_PARAMETERS present_;
    // ownWindow_ is true when the device made its own hidden window, which it must then close
    // itself.
    SDL_Window* window_ = nullptr;
    bool ownWindow_ = false;
    SDL_GLContext context_ = nullptr;
    // Decides which depth and origin conventions the GL calls use.
    bool clipControl_ = false;
    // drawFbo_ receives the current targets for draws; scratchFbo_ is offered to the rest of the
    // layer through ScratchFramebuffer.
    GLuint drawFbo_ = 0;
    GLuint scratchFbo_ = 0;
    GLuint vao_ = 0;
    // GL buffers that user-pointer draws copy the caller's vertices and indices into.
    GLuint upVertexBuffer_ = 0;
    GLuint upIndexBuffer_ = 0;
    // One GL sampler object per Direct3D sampler, configured from samplerStates_.
    std::array<GLuint, kD3dMaxSamplers> samplers_{};
    // Starts true so the first draw binds the framebuffer before anything else.
    bool targetsDirty_ = true;
    GLuint attachedDepth_ = ~GLuint(0); // depth renderbuffer on drawFbo_, ~0 when unknown
    // Raw pointers, each added and removed through Track; SendDeferredContent works through these
    // resources.
    std::set<ResourceCore*> resources_;

    // The device's own surfaces, recognised by OwnsSurface.
    ComPtr<Surface> backBuffer_;
    ComPtr<Surface> autoDepth_;

    // Device state, reset to Direct3D 9's defaults by ResetState.
    std::array<DWORD, kD3dRenderStateCount> renderStates_{};
    // One row of states per texture stage and per sampler; ResetState fills them with Direct3D 9's
    // defaults.
    std::array<std::array<DWORD, kD3dTextureStageStateCount>, kD3dMaxTextureStages> stageStates_{};
    std::array<std::array<DWORD, kD3dSamplerStateCount>, kD3dMaxSamplers> samplerStates_{};
    // Textures are bound per sampler, not per stage.
    std::array<ComPtr<IDirect3DBaseTexture9>, kD3dMaxSamplers> textures_;
    // Four world matrices, one for each index of D3DTS_WORLDMATRIX(0 to 3).
    std::array<D3DMATRIX, 4> world_{};
    D3DMATRIX view_{};
    D3DMATRIX projection_{};
    std::array<D3DMATRIX, kD3dMaxTextureStages> textureTransforms_{};
    // Matrices for transform states that none of the fixed slots above covers, keyed by the state
    // value.
    std::unordered_map<DWORD, D3DMATRIX> otherTransforms_;
    D3DVIEWPORT9 viewport_;
    D3DMATERIAL9 material_;
    // Keyed by light index, so only lights that were set or enabled have entries.
    std::map<DWORD, LightSlot> lights_;
    std::array<std::array<float, 4>, kMaxClipPlanes> clipPlanes_{};
    RECT scissor_;
    std::array<Stream, kMaxStreams> streams_;
    ComPtr<IndexBuffer> indices_;
    DWORD fvf_ = 0;
    ComPtr<VertexDeclaration> declaration_;
    // Elements built from fvf_ and the vertex size they imply, used when no declaration is bound.
    std::vector<D3DVERTEXELEMENT9> fvfElements_;
    UINT fvfStride_ = 0;
    std::array<ComPtr<Surface>, kMaxRenderTargets> renderTargets_;
    ComPtr<Surface> depthStencil_;
    // Not owned; the layer gives it through SetProgramSource.
    DrawProgramSource* programSource_ = nullptr;
    bool inScene_ = false;
    BOOL cursorShown_ = TRUE;

    // Simulated loss: 0 none, 1 lost (next query says lost), 2 waiting for Reset.
    int lossState_ = 0;

    // Programs built for fixed-function draws, looked up by FixedFunctionKey.
    FixedFunctionCache fixedFunction_;
    // Unlike fixedFunction_, these are not rebuilt for each draw.
    LinkedProgramStore keptPrograms_;  // the effects' programs, for the device's life
    DrawnExtent drawnExtent_;
    // Recorded draw states, grouped by scope; RehearseDraws replays one scope's not yet rehearsed
    // records.
    DrawStateBook drawStates_;
    // Starts at 0; SetDrawScope changes which scope later recorded draws fall under.
    std::uint32_t drawScope_ = 0;
};

// The factory object; every method answers for a single adapter.
class Direct3D final : public ComObject<IDirect3D9> {
public:
    Direct3D() = default;
    // A single adapter, so adapter 0 is the only index callers can enumerate.
    UINT GetAdapterCount() override { return 1; }
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) override;
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override;
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displayMode) override;
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override;
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                            BOOL windowed) override;
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override;
    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, BOOL windowed,
                                       D3DMULTISAMPLE_TYPE multiSample, DWORD* qualityLevels) override;
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT renderTargetFormat,
                                   D3DFORMAT depthStencilFormat) override;
    HRESULT CheckDeviceFormatConversion(UINT adapter, D3DDEVTYPE type, D3DFORMAT source, D3DFORMAT target) override;
    // The caps every device of this layer reports come from FillCaps, so they are the same for
    // each device.
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override;
    // On success the new device is written to *device.
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) override;

    // The caps every device of this layer reports.
    static void FillCaps(D3DCAPS9* caps);
};

} // namespace d3d9gl
