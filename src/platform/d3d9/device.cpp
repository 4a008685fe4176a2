// The device: creation on a window, state with Direct3D 9's defaults, targets, Clear,
// Present, loss and Reset, and resource creation.
#include "platform/d3d9/device.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/d3d9/deferred_textures.h"
#include "platform/d3d9/draw_hook.h"
#include "platform/d3d9/forked_pages.h"
#include "platform/win32/sdl_window_registry.h"

namespace d3d9gl {

namespace {

// When set, ContextHasClipControl reports no clip control whatever the context offers, so the
// device takes the path without glClipControl. It is read only in Init, so it must be set before a
// device is created to affect that device.
bool g_forceNoClipControl = false;

// Float-valued render states are held in the same DWORD array as the others, so the float's four
// bytes are copied unchanged; memcpy avoids reading a float through a DWORD pointer. For example,
// 1.0f gives 0x3F800000.
DWORD FloatBits(float f)
{
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
}

D3DMATRIX Identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// The result is true on any context of version 4.5 or later. Otherwise it scans the indexed
// extension list with glGetStringi, the only form a core-profile context offers, for an exact name
// match. A 3.3 context that lists the extension also counts.
bool ContextHasClipControl()
{
    if (g_forceNoClipControl) return false;
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // For example, 4.6 and 5.0 pass here, while 4.4 falls through to the extension scan.
    if (major > 4 || (major == 4 && minor >= 5)) return true;
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        // A null name is skipped rather than passed to strcmp.
        const char* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
        if (name && std::strcmp(name, "GL_ARB_clip_control") == 0) return true;
    }
    return false;
}

} // namespace

// Lets the fallback path be chosen on purpose. It only takes effect on devices initialised after
// the call.
void ForceClipControlFallback(bool force) { g_forceNoClipControl = force; }

// For an 800x600 viewport, x is 0.00125 and y is about -0.001667. A zero width or height gives 0
// instead of dividing by zero. ySign is -1 on both paths because Init negates y in the shaders
// either way. zRemap is 1 only when the context lacks clip control and depth has not already been
// set to zero-to-one.
ClipFixup ComputeClipFixup(const D3DVIEWPORT9& viewport, bool clipControl)
{
    ClipFixup f;
    f.x = viewport.Width ? 1.0f / float(viewport.Width) : 0.0f;
    f.y = viewport.Height ? -1.0f / float(viewport.Height) : 0.0f;
    f.ySign = -1.0f;
    f.zRemap = clipControl ? 0.0f : 1.0f;
    return f;
}

// Maps each declaration usage to a fixed generic attribute slot: 0 position (also pretransformed),
// 1 normal, 2 and 3 colours, 4 to 11 texture coordinates, then 12 to 15 for blend weight, blend
// indices, tangent and binormal. For example, TEXCOORD index 3 gives 7. Any usage index beyond a
// slot's range, and any other usage, gives -1.
int AttributeLocation(BYTE usage, BYTE usageIndex)
{
    switch (usage) {
    case D3DDECLUSAGE_POSITION:
    case D3DDECLUSAGE_POSITIONT: return usageIndex == 0 ? 0 : -1;
    case D3DDECLUSAGE_NORMAL: return usageIndex == 0 ? 1 : -1;
    case D3DDECLUSAGE_COLOR: return usageIndex < 2 ? 2 + usageIndex : -1;
    case D3DDECLUSAGE_TEXCOORD: return usageIndex < 8 ? 4 + usageIndex : -1;
    case D3DDECLUSAGE_BLENDWEIGHT: return usageIndex == 0 ? 12 : -1;
    case D3DDECLUSAGE_BLENDINDICES: return usageIndex == 0 ? 13 : -1;
    case D3DDECLUSAGE_TANGENT: return usageIndex == 0 ? 14 : -1;
    case D3DDECLUSAGE_BINORMAL: return usageIndex == 0 ? 15 : -1;
    default: return -1;
    }
}

// ---- creation and destruction

Device* Device::Create(Direct3D* d3d, HWND focusWindow, DWORD behaviorFlags, D3DPRESENT_PARAMETERS* params)
{
    // If Init fails, the single reference is released, so the destructor undoes whatever Init got
    // through. The destructor copes with a missing context and with a window it does not own.
    Device* d = new Device();
    if (!d->Init(d3d, focusWindow, behaviorFlags, params)) {
        d->Release();
        return nullptr;
    }
    return d;
}

bool Device::Init(Direct3D* d3d, HWND focusWindow, DWORD behaviorFlags, D3DPRESENT_PARAMETERS* params)
{
    // Forks made while the device lives (the mesh parser's) leave its targets' pages to be
    // taken back in spare time.
    WatchForks();
    // Kept for GetDirect3D and GetDisplayMode for the device's whole life.
    d3d_ = ComPtr<Direct3D>::Share(d3d);
    // Adapter and device type are recorded as fixed values whatever the caller asked for; only the
    // focus window and behaviour flags come from the call. GetCreationParameters returns this
    // record.
    creation_.AdapterOrdinal = 0;
    creation_.DeviceType = D3DDEVTYPE_HAL;
    creation_.hFocusWindow = focusWindow;
    creation_.BehaviorFlags = behaviorFlags;
    // This returns before any window or context exists, so the destructor has only the trivial
    // path to take.
    if (!EnsureSdlVideo()) return false;

    // Following Direct3D 9, a null device window means the focus window. SdlWindowOf may find no
    // SDL window for it, and then a hidden one is made below.
    HWND deviceWindow = params->hDeviceWindow ? params->hDeviceWindow : focusWindow;
    window_ = SdlWindowOf(deviceWindow);
    // These attributes only affect contexts created after they are set, so they must come before
    // SDL_GL_CreateContext. The default framebuffer gets no depth or stencil because it only
    // receives the blit in Present; depth surfaces are attached to drawFbo_ instead.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    if (!window_) {
        // A zero back-buffer size falls back to 640x480 for the hidden window. CreateSwapChain
        // then reads the window's size for any zero width or height.
        int w = params->BackBufferWidth ? int(params->BackBufferWidth) : 640;
        int h = params->BackBufferHeight ? int(params->BackBufferHeight) : 480;
        window_ = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_) {
            std::fprintf(stderr, "device window creation failed: %s\n", SDL_GetError());
            return false;
        }
        // An owned window is destroyed with the device and resized by CreateSwapChain to match the
        // back buffer; a caller's window is never resized.
        ownWindow_ = true;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        std::fprintf(stderr, "GL context creation failed: %s\n", SDL_GetError());
        return false;
    }
    // Every GL call below, including the version query in ContextHasClipControl, needs this
    // context current.
    SDL_GL_MakeCurrent(window_, context_);
    clipControl_ = ContextHasClipControl();
    // Only the depth range: an upper-left origin would also turn GL's rule for pixel centres
    // on an edge upside down (bottom edges covered, top ones not), so y is negated in the
    // shaders on both paths.
    if (clipControl_) glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    // These shared objects serve every draw, clear and copy. drawFbo_ holds the bound targets, and
    // scratchFbo_ is the read side of blits.
    glGenFramebuffers(1, &drawFbo_);
    glGenFramebuffers(1, &scratchFbo_);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &upVertexBuffer_);
    glGenBuffers(1, &upIndexBuffer_);
    glGenSamplers(GLsizei(samplers_.size()), samplers_.data());
    // A failure here still leaves context_ set, so the destructor deletes the GL objects made
    // above.
    if (!CreateSwapChain(*params)) return false;
    *params = present_;
    // This has to follow CreateSwapChain, because it binds backBuffer_ and sizes the viewport from
    // it.
    ResetState();
    return true;
}

Device::~Device()
{
    // With no context, no GL object was ever created, so only an owned window needs destroying.
    if (!context_) {
        if (ownWindow_ && window_) SDL_DestroyWindow(window_);
        return;
    }
    // GL deletions act on the current context, so this device's context is made current before any
    // of them.
    MakeCurrent();
    ReleaseBindings();
    backBuffer_.Reset();
    autoDepth_.Reset();
    // Resources the caller still holds outlive the device without their GL objects.
    for (ResourceCore* r : std::set<ResourceCore*>(resources_)) {
        r->DropGl();
        r->device = nullptr;
    }
    resources_.clear();
    fixedFunction_.Clear();
    keptPrograms_.Clear();
    glDeleteSamplers(GLsizei(samplers_.size()), samplers_.data());
    glDeleteBuffers(1, &upVertexBuffer_);
    glDeleteBuffers(1, &upIndexBuffer_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteFramebuffers(1, &drawFbo_);
    glDeleteFramebuffers(1, &scratchFbo_);
    // The context is unbound before it is deleted.
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
    if (ownWindow_) SDL_DestroyWindow(window_);
}

bool Device::CreateSwapChain(const D3DPRESENT_PARAMETERS& params)
{
    present_ = params;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // A zero size takes the window's size, but never less than 1. For example, a 0x0 window gives
    // a 1x1 back buffer.
    if (present_.BackBufferWidth == 0) present_.BackBufferWidth = UINT(std::max(w, 1));
    if (present_.BackBufferHeight == 0) present_.BackBufferHeight = UINT(std::max(h, 1));
    if (present_.BackBufferFormat == D3DFMT_UNKNOWN) present_.BackBufferFormat = D3DFMT_X8R8G8B8;
    if (present_.BackBufferCount == 0) present_.BackBufferCount = 1;
    const FormatInfo* f = FindFormat(present_.BackBufferFormat);
    // Fails on unknown formats, on formats that cannot be rendered to, and on sides over 8192. The
    // caller's window and the existing back buffer are untouched at this point.
    if (!f || !f->renderTarget || present_.BackBufferWidth > 8192 || present_.BackBufferHeight > 8192) return false;
    // Only an owned window is resized. Present scales the back buffer into whatever size a
    // caller's window has.
    if (ownWindow_ && (UINT(w) != present_.BackBufferWidth || UINT(h) != present_.BackBufferHeight))
        SDL_SetWindowSize(window_, int(present_.BackBufferWidth), int(present_.BackBufferHeight));
    backBuffer_ = ComPtr<Surface>::Attach(new Surface(this, SurfaceKind::BackBuffer, present_.BackBufferFormat,
                                                      present_.BackBufferWidth, present_.BackBufferHeight,
                                                      D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT));
    // Dropped first so that no depth surface from earlier parameters survives when auto depth is
    // now off.
    autoDepth_.Reset();
    if (present_.EnableAutoDepthStencil) {
        const FormatInfo* df = FindFormat(present_.AutoDepthStencilFormat);
        // When this returns false, backBuffer_ has already been replaced; Reset clears it again
        // after a failure.
        if (!df || !df->depth) return false;
        autoDepth_ = ComPtr<Surface>::Attach(new Surface(this, SurfaceKind::DepthStencil,
                                                         present_.AutoDepthStencilFormat, present_.BackBufferWidth,
                                                         present_.BackBufferHeight, D3DUSAGE_DEPTHSTENCIL,
                                                         D3DPOOL_DEFAULT));
    }
    // Vsync is used unless the video driver is headless or the caller asked for immediate
    // presentation.
    SDL_GL_SetSwapInterval(IsHeadlessVideo() || present_.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    return true;
}

void Device::ResetState()
{
    auto& rs = renderStates_;
    // Zeroing first means any state not listed below starts at 0.
    rs.fill(0);
    // Depth testing starts enabled only when an automatic depth surface exists, so a device
    // without one never starts with a depth test it cannot perform.
    rs[D3DRS_ZENABLE] = autoDepth_ ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = TRUE;
    rs[D3DRS_ALPHATESTENABLE] = FALSE;
    rs[D3DRS_LASTPIXEL] = TRUE;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAREF] = 0;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_DITHERENABLE] = FALSE;
    rs[D3DRS_ALPHABLENDENABLE] = FALSE;
    rs[D3DRS_FOGENABLE] = FALSE;
    rs[D3DRS_SPECULARENABLE] = FALSE;
    rs[D3DRS_FOGCOLOR] = 0;
    rs[D3DRS_FOGTABLEMODE] = D3DFOG_NONE;
    rs[D3DRS_FOGSTART] = FloatBits(0.0f);
    rs[D3DRS_FOGEND] = FloatBits(1.0f);
    rs[D3DRS_FOGDENSITY] = FloatBits(1.0f);
    rs[D3DRS_RANGEFOGENABLE] = FALSE;
    rs[D3DRS_STENCILENABLE] = FALSE;
    rs[D3DRS_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILREF] = 0;
    rs[D3DRS_STENCILMASK] = 0xFFFFFFFF;
    rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_CLIPPING] = TRUE;
    rs[D3DRS_LIGHTING] = TRUE;
    rs[D3DRS_AMBIENT] = 0;
    rs[D3DRS_FOGVERTEXMODE] = D3DFOG_NONE;
    rs[D3DRS_COLORVERTEX] = TRUE;
    rs[D3DRS_LOCALVIEWER] = TRUE;
    rs[D3DRS_NORMALIZENORMALS] = FALSE;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_VERTEXBLEND] = D3DVBF_DISABLE;
    rs[D3DRS_CLIPPLANEENABLE] = 0;
    rs[D3DRS_POINTSIZE] = FloatBits(1.0f);
    rs[D3DRS_POINTSIZE_MIN] = FloatBits(1.0f);
    rs[D3DRS_POINTSPRITEENABLE] = FALSE;
    rs[D3DRS_POINTSCALEENABLE] = FALSE;
    rs[D3DRS_POINTSCALE_A] = FloatBits(1.0f);
    rs[D3DRS_POINTSCALE_B] = FloatBits(0.0f);
    rs[D3DRS_POINTSCALE_C] = FloatBits(0.0f);
    rs[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
    rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFF;
    rs[D3DRS_PATCHEDGESTYLE] = D3DPATCHEDGE_DISCRETE;
    rs[D3DRS_DEBUGMONITORTOKEN] = 0xBAADCAFE;
    rs[D3DRS_POINTSIZE_MAX] = FloatBits(64.0f);
    rs[D3DRS_INDEXEDVERTEXBLENDENABLE] = FALSE;
    // 0x0F enables writes to all four colour channels; the same value is used for the extra
    // targets below.
    rs[D3DRS_COLORWRITEENABLE] = 0x0F;
    rs[D3DRS_TWEENFACTOR] = FloatBits(0.0f);
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    rs[D3DRS_POSITIONDEGREE] = D3DDEGREE_CUBIC;
    rs[D3DRS_NORMALDEGREE] = D3DDEGREE_LINEAR;
    rs[D3DRS_SCISSORTESTENABLE] = FALSE;
    rs[D3DRS_SLOPESCALEDEPTHBIAS] = 0;
    rs[D3DRS_ANTIALIASEDLINEENABLE] = FALSE;
    rs[D3DRS_MINTESSELLATIONLEVEL] = FloatBits(1.0f);
    rs[D3DRS_MAXTESSELLATIONLEVEL] = FloatBits(1.0f);
    rs[D3DRS_ADAPTIVETESS_X] = FloatBits(0.0f);
    rs[D3DRS_ADAPTIVETESS_Y] = FloatBits(0.0f);
    rs[D3DRS_ADAPTIVETESS_Z] = FloatBits(1.0f);
    rs[D3DRS_ADAPTIVETESS_W] = FloatBits(0.0f);
    rs[D3DRS_ENABLEADAPTIVETESSELLATION] = FALSE;
    rs[D3DRS_TWOSIDEDSTENCILMODE] = FALSE;
    rs[D3DRS_CCW_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_COLORWRITEENABLE1] = 0x0F;
    rs[D3DRS_COLORWRITEENABLE2] = 0x0F;
    rs[D3DRS_COLORWRITEENABLE3] = 0x0F;
    rs[D3DRS_BLENDFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_SRGBWRITEENABLE] = 0;
    rs[D3DRS_DEPTHBIAS] = 0;
    rs[D3DRS_SEPARATEALPHABLENDENABLE] = FALSE;
    rs[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
    rs[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;

    // Stage 0 starts by modulating the texture with the current colour and taking the texture's
    // alpha. Every later stage starts disabled, which ends the cascade after stage 0.
    for (DWORD s = 0; s < kD3dMaxTextureStages; ++s) {
        auto& ts = stageStates_[s];
        ts.fill(0);
        ts[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        ts[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Each stage reads the texture coordinate set with its own index: stage 2 reads set 2.
        ts[D3DTSS_TEXCOORDINDEX] = s;
        ts[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
        ts[D3DTSS_COLORARG0] = D3DTA_CURRENT;
        ts[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        ts[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    }
    for (auto& ss : samplerStates_) {
        ss.fill(0);
        ss[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        ss[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        ss[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        ss[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        ss[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        ss[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        ss[D3DSAMP_MAXANISOTROPY] = 1;
    }
    // All world matrices and the view and projection start as identity. Extra transform slots are
    // dropped and come back as identity the next time TransformSlot reaches them.
    for (auto& m : world_) m = Identity();
    view_ = projection_ = Identity();
    for (auto& m : textureTransforms_) m = Identity();
    otherTransforms_.clear();
    material_ = D3DMATERIAL9{};
    lights_.clear();
    for (auto& p : clipPlanes_) p = {0, 0, 0, 0};
    // Drops every binding, then binds the back buffer and auto depth again. Together these make
    // the state match a newly created device.
    ReleaseBindings();
    renderTargets_[0] = backBuffer_;
    depthStencil_ = autoDepth_;
    // New surfaces may reuse the GL names of the ones they replace: attach afresh.
    targetsDirty_ = true;
    // Sized from backBuffer_, which CreateSwapChain must already have made.
    viewport_ = D3DVIEWPORT9{0, 0, backBuffer_->Width(), backBuffer_->Height(), 0.0f, 1.0f};
    scissor_ = RECT{0, 0, LONG(backBuffer_->Width()), LONG(backBuffer_->Height())};
    fvf_ = 0;
    fvfElements_.clear();
    fvfStride_ = 0;
    // Any draw program source installed earlier does not survive a reset and must be set again.
    programSource_ = nullptr;
}

// Drops every reference the device holds through its bindings. Reset needs this before counting
// blocking resources, so that bindings alone never keep one alive.
void Device::ReleaseBindings()
{
    for (auto& t : textures_) t.Reset();
    for (auto& s : streams_) s = Stream{};
    indices_.Reset();
    declaration_.Reset();
    for (auto& rt : renderTargets_) rt.Reset();
    depthStencil_.Reset();
}

HRESULT Device::QueryInterface(REFGUID iid, void** object)
{
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDirect3DDevice9) {
        AddRef();
        *object = static_cast<IDirect3DDevice9*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

void Device::MakeCurrent()
{
    // Skips the switch when this context is already current. A device without a context does
    // nothing.
    if (context_ && SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, context_);
}

// resources_ is the set of live resources the device tracks. The destructor detaches them, Reset
// counts those that block it, and SendDeferredContent walks them. Adding one twice leaves a single
// entry.
void Device::Track(ResourceCore* resource, bool add)
{
    if (add)
        resources_.insert(resource);
    else
        resources_.erase(resource);
}

bool Device::SendDeferredContent(double seconds)
{
    MakeCurrent();
    const auto began = std::chrono::steady_clock::now();
    const auto spent = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(); };
    // The first pass handles resources whose deferred content includes pixels (pictures). The
    // second handles those that defer only storage (render targets), so pictures are sent first.
    for (const bool storageOnly : {false, true}) {
        for (ResourceCore* r : resources_) {
            // Resources whose deferred-only flag does not match the pass, or whose send reports
            // nothing done, cost no time check.
            if (r->DefersOnlyStorage() != storageOnly || !r->SendDeferredContent()) continue;
            // The clock is read only after a send, so at least one resource is sent whenever any
            // is waiting, even with a zero budget. For example, with 0.004 s and a 0.005 s send,
            // the call stops right after that one send.
            if (spent() >= seconds) {
                // Running out of time still reports true when nothing is left waiting and the page
                // work, given no time at all, also reports done.
                return std::none_of(resources_.begin(), resources_.end(),
                                    [](const ResourceCore* waiting) { return waiting->HasDeferredContent(); }) &&
                       TakeBackForkedPages(0.0);
            }
        }
    }
    // Then the pages a fork left write-protected, so that the first draw into a target made
    // before it takes no fault on each.
    return TakeBackForkedPages(seconds - spent());
}

// ---- device-level queries

HRESULT Device::GetDirect3D(IDirect3D9** d3d)
{
    if (!d3d) return D3DERR_INVALIDCALL;
    // The caller gets a new reference, as Direct3D 9 expects.
    d3d_->AddRef();
    *d3d = d3d_.Get();
    return D3D_OK;
}

HRESULT Device::GetDeviceCaps(D3DCAPS9* caps)
{
    if (!caps) return D3DERR_INVALIDCALL;
    // The same capabilities are reported whatever this device was created with.
    Direct3D::FillCaps(caps);
    return D3D_OK;
}

HRESULT Device::GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode)
{
    if (swapChain != 0 || !mode) return D3DERR_INVALIDCALL;
    HRESULT hr = d3d_->GetAdapterDisplayMode(0, mode);
    // In fullscreen the reported mode takes the back buffer's size. The format and refresh rate
    // still come from the adapter query.
    if (!present_.Windowed) {
        mode->Width = present_.BackBufferWidth;
        mode->Height = present_.BackBufferHeight;
    }
    return hr;
}

HRESULT Device::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* params)
{
    if (!params) return D3DERR_INVALIDCALL;
    *params = creation_;
    return D3D_OK;
}

BOOL Device::ShowCursor(BOOL show)
{
    // Only the flag is recorded; the previous value is returned, as Direct3D 9 does.
    BOOL old = cursorShown_;
    cursorShown_ = show;
    return old;
}

// ---- loss, reset, present

void Device::SimulateLoss() { lossState_ = 1; }

HRESULT Device::TestCooperativeLevel()
{
    // lossState_ 0 means working. 1 means just lost: it reports DEVICELOST once and moves to 2.
    // State 2 reports DEVICENOTRESET until a Reset succeeds. Present fails in both 1 and 2.
    if (lossState_ == 1) {
        lossState_ = 2;
        return D3DERR_DEVICELOST;
    }
    if (lossState_ == 2) return D3DERR_DEVICENOTRESET;
    return D3D_OK;
}

HRESULT Device::Reset(D3DPRESENT_PARAMETERS* params)
{
    if (!params) return D3DERR_INVALIDCALL;
    MakeCurrent();
    // Bindings are dropped first so resources held only by the device are released before the
    // count below.
    ReleaseBindings();
    size_t blocking = 0;
    for (ResourceCore* r : resources_)
        if (r->BlocksReset()) ++blocking;
    // While any default-pool resource is alive, the device keeps its old swap chain. The back
    // buffer and depth surface are bound again, but textures, streams, indices and the declaration
    // stay unbound.
    if (blocking) {
        std::fprintf(stderr, "device reset refused: %zu default-pool resources are still alive\n", blocking);
        renderTargets_[0] = backBuffer_;
        depthStencil_ = autoDepth_;
        return D3DERR_INVALIDCALL;
    }
    // The old surfaces are released before new ones are made.
    backBuffer_.Reset();
    autoDepth_.Reset();
    if (!CreateSwapChain(*params)) {
        // As in Direct3D 9, the device stays lost until a Reset succeeds.
        backBuffer_.Reset();
        autoDepth_.Reset();
        lossState_ = 2;
        return D3DERR_INVALIDCALL;
    }
    *params = present_;
    // On success, every state returns to its default, the device is no longer lost and any open
    // scene is ended.
    ResetState();
    lossState_ = 0;
    inScene_ = false;
    return D3D_OK;
}

HRESULT Device::Present(const RECT*, const RECT*, HWND, const void*)
{
    // Any loss state, or a back buffer lost to a failed Reset, reports the device as lost.
    if (lossState_ || !backBuffer_) return D3DERR_DEVICELOST;
    MakeCurrent();
    int w = 0, h = 0;
    // The drawable size, not the window size, sets the blit's destination; the two can differ on
    // high-density displays.
    SDL_GL_GetDrawableSize(window_, &w, &h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scratchFbo_);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backBuffer_->GlTexture(), 0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Scissor testing applies to blits, so a scissor left on by Clear or a draw would clip the
    // blit; it is switched off here.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Row 0 of the back buffer is the top; the window's row 0 is the bottom.
    GLint bw = GLint(backBuffer_->Width()), bh = GLint(backBuffer_->Height());
    // Destination rows run from h down to 0, which flips the image vertically. When sizes match,
    // for example 800x600 into 800x600, pixels are copied as they are. Otherwise, for example
    // 800x600 into 1600x1200, they are filtered.
    glBlitFramebuffer(0, 0, bw, bh, 0, h, w, 0, GL_COLOR_BUFFER_BIT, (bw == w && bh == h) ? GL_NEAREST : GL_LINEAR);
    // The back buffer's texture is detached so scratchFbo_ does not keep referring to it.
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    SDL_GL_SwapWindow(window_);
    return D3D_OK;
}

HRESULT Device::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface9** surface)
{
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // Only swap chain 0 with back buffer 0 exists.
    if (swapChain != 0 || index != 0 || !backBuffer_) return D3DERR_INVALIDCALL;
    backBuffer_->AddRef();
    *surface = backBuffer_.Get();
    return D3D_OK;
}

// ---- resource creation

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DTexture9** texture, HANDLE*)
{
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    const FormatInfo* f = FindFormat(format);
    // Depth formats, zero sides and sides over 8192 are refused. Depth textures are refused again
    // on their usage flag below.
    if (!f || f->depth || width == 0 || height == 0 || width > 8192 || height > 8192) return D3DERR_INVALIDCALL;
    // A render-target texture needs a format that can be rendered to and the default pool.
    if ((usage & D3DUSAGE_RENDERTARGET) && (!f->renderTarget || pool != D3DPOOL_DEFAULT)) return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_DEPTHSTENCIL)) return D3DERR_INVALIDCALL;
    // Construction happens with this device's context current.
    MakeCurrent();
    *texture = new Texture(this, width, height, levels, usage, *f, pool);
    return D3D_OK;
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                                   HANDLE*)
{
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    // The upper limit is 256 MiB (268435456 bytes). The same limit applies to index buffers.
    if (length == 0 || length > (256u << 20)) return D3DERR_INVALIDCALL;
    MakeCurrent();
    *buffer = new VertexBuffer(this, length, usage, fvf, pool);
    return D3D_OK;
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DIndexBuffer9** buffer, HANDLE*)
{
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (length == 0 || length > (256u << 20)) return D3DERR_INVALIDCALL;
    // Only 16- and 32-bit indices are accepted.
    if (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) return D3DERR_INVALIDCALL;
    MakeCurrent();
    *buffer = new IndexBuffer(this, length, usage, format, pool);
    return D3D_OK;
}

HRESULT Device::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE, DWORD, BOOL,
                                   IDirect3DSurface9** surface, HANDLE*)
{
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    const FormatInfo* f = FindFormat(format);
    // Multisampling and lockability are accepted but ignored.
    if (!f || !f->renderTarget || width == 0 || height == 0 || width > 8192 || height > 8192)
        return D3DERR_INVALIDCALL;
    MakeCurrent();
    *surface = new Surface(this, SurfaceKind::RenderTarget, format, width, height, D3DUSAGE_RENDERTARGET,
                           D3DPOOL_DEFAULT);
    return D3D_OK;
}

HRESULT Device::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE, DWORD, BOOL,
                                          IDirect3DSurface9** surface, HANDLE*)
{
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    const FormatInfo* f = FindFormat(format);
    if (!f || !f->depth || width == 0 || height == 0 || width > 8192 || height > 8192) return D3DERR_INVALIDCALL;
    MakeCurrent();
    *surface = new Surface(this, SurfaceKind::DepthStencil, format, width, height, D3DUSAGE_DEPTHSTENCIL,
                           D3DPOOL_DEFAULT);
    return D3D_OK;
}

HRESULT Device::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DSurface9** surface, HANDLE*)
{
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    const FormatInfo* f = FindFormat(format);
    if (!f || f->depth || width == 0 || height == 0 || width > 8192 || height > 8192) return D3DERR_INVALIDCALL;
    // Managed offscreen surfaces are refused; default, system-memory and scratch pools pass.
    if (pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
    *surface = new Surface(this, SurfaceKind::Offscreen, format, width, height, 0, pool);
    return D3D_OK;
}

namespace {

// This assumes every surface passed in was made by this device layer.
Surface* AsSurface(IDirect3DSurface9* s) { return static_cast<Surface*>(s); }

// The colour targets are render targets, the back buffer, and any level of a texture created as a
// render target.
bool IsColourTarget(const Surface* s)
{
    if (s->Kind() == SurfaceKind::RenderTarget || s->Kind() == SurfaceKind::BackBuffer) return true;
    return s->Kind() == SurfaceKind::TextureLevel && s->Container()->IsRenderTarget();
}

// Copies a rectangle of w x h pixels between two images laid out as Direct3D's.
void CopyRect(const FormatInfo& f, const std::uint8_t* src, UINT srcPitch, UINT sx, UINT sy, std::uint8_t* dst,
              UINT dstPitch, UINT dx, UINT dy, UINT w, UINT h)
{
    for (UINT y = 0; y < h; ++y)
        std::memcpy(dst + size_t(dy + y) * dstPitch + size_t(dx) * f.bytesPerPixel,
                    src + size_t(sy + y) * srcPitch + size_t(sx) * f.bytesPerPixel, size_t(w) * f.bytesPerPixel);
}

} // namespace

HRESULT Device::UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                              const POINT* destPoint)
{
    if (!source || !dest) return D3DERR_INVALIDCALL;
    Surface* src = AsSurface(source);
    Surface* dst = AsSurface(dest);
    // The formats must match exactly; no conversion is done.
    if (src->Format().format != dst->Format().format) return D3DERR_INVALIDCALL;
    RECT r = sourceRect ? *sourceRect : RECT{0, 0, LONG(src->Width()), LONG(src->Height())};
    POINT p = destPoint ? *destPoint : POINT{0, 0};
    // Both the source rectangle and the destination rectangle it lands on must lie inside their
    // surfaces. For example, {0,0,128,128} placed at {64,64} in a 256x256 destination ends at 192
    // and passes.
    if (r.left < 0 || r.top < 0 || r.right <= r.left || r.bottom <= r.top || r.right > LONG(src->Width()) ||
        r.bottom > LONG(src->Height()) || p.x < 0 || p.y < 0 || p.x + (r.right - r.left) > LONG(dst->Width()) ||
        p.y + (r.bottom - r.top) > LONG(dst->Height()))
        return D3DERR_INVALIDCALL;
    MakeCurrent();
    std::vector<std::uint8_t> from, to;
    // The whole source is always read, even for a partial copy.
    if (!src->ReadPixels(&from)) return D3DERR_INVALIDCALL;
    // When the rectangle covers both surfaces entirely, the source pixels replace the
    // destination's directly, with no read of the destination.
    bool whole = r.left == 0 && r.top == 0 && UINT(r.right) == dst->Width() && UINT(r.bottom) == dst->Height() &&
                 src->Width() == dst->Width() && src->Height() == dst->Height();
    if (whole) return dst->WritePixels(from.data()) ? D3D_OK : D3DERR_INVALIDCALL;
    // A partial copy works pixel by pixel, so block-compressed formats are refused. It reads the
    // destination, patches in the rectangle and writes the whole image back.
    if (src->Format().blockBytes || !dst->ReadPixels(&to)) return D3DERR_INVALIDCALL;
    CopyRect(src->Format(), from.data(), src->Pitch(), UINT(r.left), UINT(r.top), to.data(), dst->Pitch(), UINT(p.x),
             UINT(p.y), UINT(r.right - r.left), UINT(r.bottom - r.top));
    return dst->WritePixels(to.data()) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT Device::UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* dest)
{
    if (!source || !dest) return D3DERR_INVALIDCALL;
    // This assumes both are 2D textures of this layer.
    auto* src = static_cast<Texture*>(static_cast<IDirect3DTexture9*>(source));
    auto* dst = static_cast<Texture*>(static_cast<IDirect3DTexture9*>(dest));
    // The source may have more levels than the destination, but not fewer.
    if (src->Format().format != dst->Format().format || src->LevelCount() < dst->LevelCount()) return D3DERR_INVALIDCALL;
    // Each level is copied whole through UpdateSurface. The first failure stops the loop, and the
    // levels already copied stay written.
    for (UINT i = 0; i < dst->LevelCount(); ++i) {
        ComPtr<IDirect3DSurface9> s, d;
        src->GetSurfaceLevel(i, s.ReleaseAndGetAddressOf());
        dst->GetSurfaceLevel(i, d.ReleaseAndGetAddressOf());
        HRESULT hr = UpdateSurface(s.Get(), nullptr, d.Get(), nullptr);
        if (FAILED(hr)) return hr;
    }
    return D3D_OK;
}

HRESULT Device::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest)
{
    if (!renderTarget || !dest) return D3DERR_INVALIDCALL;
    Surface* src = AsSurface(renderTarget);
    Surface* dst = AsSurface(dest);
    // The source must be a colour target, and the destination an offscreen surface of the same
    // size and format. The pixels are read straight into the destination's memory.
    if (!IsColourTarget(src) || dst->Kind() != SurfaceKind::Offscreen || src->Width() != dst->Width() ||
        src->Height() != dst->Height() || src->Format().format != dst->Format().format)
        return D3DERR_INVALIDCALL;
    MakeCurrent();
    return src->ReadPixels(&dst->Memory()) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT Device::StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                            const RECT* destRect, D3DTEXTUREFILTERTYPE filter)
{
    if (!source || !dest) return D3DERR_INVALIDCALL;
    Surface* src = AsSurface(source);
    Surface* dst = AsSurface(dest);
    // The source must have a GL texture, and the destination must be a colour target.
    if (!src->GlTexture() || !IsColourTarget(dst)) return D3DERR_INVALIDCALL;
    RECT s = sourceRect ? *sourceRect : RECT{0, 0, LONG(src->Width()), LONG(src->Height())};
    RECT d = destRect ? *destRect : RECT{0, 0, LONG(dst->Width()), LONG(dst->Height())};
    // A copy is not bounded by draws: what a recorded extent holds is no longer known.
    drawnExtent_.AddUnbounded();
    MakeCurrent();
    // The source level is attached to scratchFbo_ for reading. The destination is attached to
    // drawFbo_ alone, with every other colour slot and the depth attachment cleared, so only the
    // destination is written.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scratchFbo_);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, src->GlTexture(), src->GlLevel());
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFbo_);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, dst->GlTexture(), dst->GlLevel());
    for (UINT i = 1; i < kMaxRenderTargets; ++i)
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, 0, 0);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    GLenum buffers[1] = {GL_COLOR_ATTACHMENT0};
    glDrawBuffers(1, buffers);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Only D3DTEXF_LINEAR filters; every other filter copies the nearest pixel.
    glBlitFramebuffer(s.left, s.top, s.right, s.bottom, d.left, d.top, d.right, d.bottom, GL_COLOR_BUFFER_BIT,
                      filter == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // drawFbo_'s attachments were changed here, so the next BindTargets must attach the bound
    // targets afresh.
    targetsDirty_ = true;
    return D3D_OK;
}

HRESULT Device::ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color)
{
    if (!surface) return D3DERR_INVALIDCALL;
    Surface* s = AsSurface(surface);
    RECT r = rect ? *rect : RECT{0, 0, LONG(s->Width()), LONG(s->Height())};
    if (r.left < 0 || r.top < 0 || r.right > LONG(s->Width()) || r.bottom > LONG(s->Height()) || r.left >= r.right ||
        r.top >= r.bottom)
        return D3DERR_INVALIDCALL;
    // Offscreen surfaces are filled in memory, and only in 4-byte formats: the colour's DWORD is
    // stored as it is in each pixel.
    if (s->Kind() == SurfaceKind::Offscreen) {
        if (s->Format().bytesPerPixel != 4) return D3DERR_INVALIDCALL;
        for (LONG y = r.top; y < r.bottom; ++y)
            for (LONG x = r.left; x < r.right; ++x)
                std::memcpy(s->Memory().data() + size_t(y) * s->Pitch() + size_t(x) * 4, &color, 4);
        return D3D_OK;
    }
    // Any other surface must be a colour target, which is then cleared on the GPU inside a scissor
    // box of the rectangle.
    if (!IsColourTarget(s)) return D3DERR_INVALIDCALL;
    drawnExtent_.AddUnbounded();
    MakeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s->GlTexture(), s->GlLevel());
    for (UINT i = 1; i < kMaxRenderTargets; ++i)
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, 0, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    GLenum buffers[1] = {GL_COLOR_ATTACHMENT0};
    glDrawBuffers(1, buffers);
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // A D3DCOLOR packs alpha, red, green and blue from the high byte down. For example, 0x80FF0000
    // clears to red 1, green 0, blue 0 and alpha 128/255, about 0.502.
    glClearColor(float((color >> 16) & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f, float(color & 0xFF) / 255.0f,
                 float(color >> 24) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Like StretchRect, this leaves drawFbo_ holding only this surface, so the bound targets must
    // be reattached.
    targetsDirty_ = true;
    return D3D_OK;
}

// ---- targets

HRESULT Device::SetRenderTarget(DWORD index, IDirect3DSurface9* surface)
{
    // Slot 0 can never be emptied; any other slot can be cleared with null.
    if (index >= kMaxRenderTargets || (index == 0 && !surface)) return D3DERR_INVALIDCALL;
    Surface* s = AsSurface(surface);
    if (s && !IsColourTarget(s)) return D3DERR_INVALIDCALL;
    renderTargets_[index] = ComPtr<Surface>::Share(s);
    // As in Direct3D 9, setting target 0 resets the viewport and scissor to its full size.
    if (index == 0) {
        viewport_ = D3DVIEWPORT9{0, 0, s->Width(), s->Height(), 0.0f, 1.0f};
        scissor_ = RECT{0, 0, LONG(s->Width()), LONG(s->Height())};
    }
    targetsDirty_ = true;
    return D3D_OK;
}

HRESULT Device::GetRenderTarget(DWORD index, IDirect3DSurface9** surface)
{
    if (!surface || index >= kMaxRenderTargets) return D3DERR_INVALIDCALL;
    *surface = renderTargets_[index].Get();
    // An empty slot gives D3DERR_NOTFOUND and leaves the output null.
    if (!*surface) return D3DERR_NOTFOUND;
    (*surface)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetDepthStencilSurface(IDirect3DSurface9* surface)
{
    Surface* s = AsSurface(surface);
    // Null unbinds the depth surface; any non-depth surface is refused.
    if (s && s->Kind() != SurfaceKind::DepthStencil) return D3DERR_INVALIDCALL;
    depthStencil_ = ComPtr<Surface>::Share(s);
    targetsDirty_ = true;
    return D3D_OK;
}

HRESULT Device::GetDepthStencilSurface(IDirect3DSurface9** surface)
{
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = depthStencil_.Get();
    if (!*surface) return D3DERR_NOTFOUND;
    (*surface)->AddRef();
    return D3D_OK;
}

bool Device::BindTargets(bool withDepth)
{
    MakeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    // The colour slots are rewritten only after a change marks them dirty. Empty slots get GL_NONE
    // in the draw-buffer list, so no fragment output goes to them.
    if (targetsDirty_) {
        GLenum buffers[kMaxRenderTargets];
        for (UINT i = 0; i < kMaxRenderTargets; ++i) {
            Surface* s = renderTargets_[i].Get();
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, s ? s->GlTexture() : 0,
                                   s ? s->GlLevel() : 0);
            buffers[i] = s ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
        }
        glDrawBuffers(kMaxRenderTargets, buffers);
        targetsDirty_ = false;
        // All ones forces the depth attachment below to be rewritten, whatever depth turns out to
        // be.
        attachedDepth_ = ~GLuint(0);
    }
    // The depth surface is attached only while something uses it: a software rasteriser fills
    // much faster without a depth attachment, even with the depth test off.
    GLuint depth = withDepth && depthStencil_ ? depthStencil_->GlRenderbuffer() : 0;
    // For example, a draw that does not ask for depth after one that did gives depth 0 here, which
    // detaches the renderbuffer.
    if (depth != attachedDepth_) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        attachedDepth_ = depth;
    }
    // False means there is no target in slot 0, which callers treat as an invalid call.
    return bool(renderTargets_[0]);
}

// ---- scene and Clear

HRESULT Device::BeginScene()
{
    // Scenes cannot nest, and EndScene without BeginScene fails. Nothing else depends on inScene_
    // except Reset, which clears it.
    if (inScene_) return D3DERR_INVALIDCALL;
    inScene_ = true;
    return D3D_OK;
}

HRESULT Device::EndScene()
{
    if (!inScene_) return D3DERR_INVALIDCALL;
    inScene_ = false;
    return D3D_OK;
}

HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil)
{
    // Clearing depth or stencil needs a depth surface bound.
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !depthStencil_) return D3DERR_INVALIDCALL;
    if (count && !rects) return D3DERR_INVALIDCALL;
    // The depth surface is attached only when depth or stencil is being cleared.
    if (!BindTargets((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0)) return D3DERR_INVALIDCALL;
    // The viewport bounds the clear, and the scissor rectangle when enabled.
    LONG left = LONG(viewport_.X), top = LONG(viewport_.Y);
    LONG right = LONG(viewport_.X + viewport_.Width), bottom = LONG(viewport_.Y + viewport_.Height);
    if (renderStates_[D3DRS_SCISSORTESTENABLE]) {
        left = std::max(left, scissor_.left);
        top = std::max(top, scissor_.top);
        right = std::min(right, scissor_.right);
        bottom = std::min(bottom, scissor_.bottom);
    }
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        mask |= GL_COLOR_BUFFER_BIT;
        // Full write masks are set for each buffer being cleared, so the clear reaches it whatever
        // masks a draw left.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(float((color >> 16) & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f,
                     float(color & 0xFF) / 255.0f, float(color >> 24) / 255.0f);
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        mask |= GL_DEPTH_BUFFER_BIT;
        glDepthMask(GL_TRUE);
        // Depth is clamped to 0..1 and stencil is cut to its low 8 bits.
        glClearDepth(double(std::clamp(z, 0.0f, 1.0f)));
    }
    if (flags & D3DCLEAR_STENCIL) {
        mask |= GL_STENCIL_BUFFER_BIT;
        glStencilMask(0xFF);
        glClearStencil(GLint(stencil & 0xFF));
    }
    // With no buffer flag, the call succeeds without clearing anything.
    if (!mask) return D3D_OK;
    glEnable(GL_SCISSOR_TEST);
    const RECT limit{left, top, right, bottom};
    // Each rectangle is clipped to the viewport (and scissor) limit, and empty results are
    // skipped. For example, with an 800x600 viewport, {100,100,200,150} sets a 100x50 scissor and
    // records drawn points 100,100 to 199,149, since the last pixel is inclusive.
    auto clearRect = [&](LONG l, LONG t, LONG r, LONG b) {
        l = std::max(l, left);
        t = std::max(t, top);
        r = std::min(r, right);
        b = std::min(b, bottom);
        if (l >= r || t >= b) return;
        // Only colour clears add to the drawn extent; depth or stencil alone do not.
        if (drawnExtent_.Recording() && (flags & D3DCLEAR_TARGET))
            drawnExtent_.AddPoints(float(l), float(t), float(r - 1), float(b - 1), limit);
        glScissor(l, t, r - l, b - t);
        glClear(mask);
    };
    // With no rectangles, the whole limit is cleared once.
    if (count == 0) {
        clearRect(left, top, right, bottom);
    } else {
        for (DWORD i = 0; i < count; ++i) clearRect(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
    }
    return D3D_OK;
}

// ---- state

D3DMATRIX* Device::TransformSlot(D3DTRANSFORMSTATETYPE state)
{
    DWORD s = state;
    if (s == D3DTS_VIEW) return &view_;
    if (s == D3DTS_PROJECTION) return &projection_;
    if (s >= D3DTS_TEXTURE0 && s <= D3DTS_TEXTURE7) return &textureTransforms_[s - D3DTS_TEXTURE0];
    // World matrix n lives at 256+n: state 259 is world_[3]. States from 256 up to 511 beyond the
    // array live in a map, created as identity on first use, so a GetTransform creates the entry
    // too. Any other state gives null.
    if (s >= 256 && s < 256 + world_.size()) return &world_[s - 256];
    if (s >= 256 && s < 512) {
        auto it = otherTransforms_.find(s);
        if (it == otherTransforms_.end()) it = otherTransforms_.emplace(s, Identity()).first;
        return &it->second;
    }
    return nullptr;
}

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    D3DMATRIX* slot = TransformSlot(state);
    if (!slot || !matrix) return D3DERR_INVALIDCALL;
    *slot = *matrix;
    return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
    D3DMATRIX* slot = TransformSlot(state);
    if (!slot || !matrix) return D3DERR_INVALIDCALL;
    *matrix = *slot;
    return D3D_OK;
}

HRESULT Device::MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    D3DMATRIX* slot = TransformSlot(state);
    if (!slot || !matrix) return D3DERR_INVALIDCALL;
    D3DMATRIX r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            // The result is matrix times the current value, so with row vectors the new matrix
            // applies before the existing one.
            for (int k = 0; k < 4; ++k) sum += matrix->m[i][k] * slot->m[k][j];
            r.m[i][j] = sum;
        }
    *slot = r;
    return D3D_OK;
}

HRESULT Device::SetViewport(const D3DVIEWPORT9* viewport)
{
    if (!viewport) return D3DERR_INVALIDCALL;
    Surface* rt = renderTargets_[0].Get();
    // The viewport must fit inside target 0, and the check applies only when target 0 exists. A
    // zero width or height is refused.
    if (rt && (viewport->X + viewport->Width > rt->Width() || viewport->Y + viewport->Height > rt->Height()))
        return D3DERR_INVALIDCALL;
    if (viewport->Width == 0 || viewport->Height == 0) return D3DERR_INVALIDCALL;
    viewport_ = *viewport;
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* viewport)
{
    if (!viewport) return D3DERR_INVALIDCALL;
    *viewport = viewport_;
    return D3D_OK;
}

HRESULT Device::SetMaterial(const D3DMATERIAL9* material)
{
    if (!material) return D3DERR_INVALIDCALL;
    material_ = *material;
    return D3D_OK;
}

HRESULT Device::GetMaterial(D3DMATERIAL9* material)
{
    if (!material) return D3DERR_INVALIDCALL;
    *material = material_;
    return D3D_OK;
}

HRESULT Device::SetLight(DWORD index, const D3DLIGHT9* light)
{
    if (!light) return D3DERR_INVALIDCALL;
    // Setting a light creates its entry disabled, or keeps its enabled flag if the entry already
    // exists.
    lights_[index].light = *light;
    return D3D_OK;
}

HRESULT Device::GetLight(DWORD index, D3DLIGHT9* light)
{
    auto it = lights_.find(index);
    // A light never set or enabled gives an invalid call.
    if (!light || it == lights_.end()) return D3DERR_INVALIDCALL;
    *light = it->second.light;
    return D3D_OK;
}

HRESULT Device::LightEnable(DWORD index, BOOL enable)
{
    // Enabling a light never set gives it the default light: white diffuse, pointing +z.
    auto [it, added] = lights_.try_emplace(index);
    if (added) {
        it->second.light.Type = D3DLIGHT_DIRECTIONAL;
        it->second.light.Diffuse = {1, 1, 1, 0};
        it->second.light.Direction = {0, 0, 1};
    }
    it->second.enabled = enable != FALSE;
    return D3D_OK;
}

HRESULT Device::GetLightEnable(DWORD index, BOOL* enable)
{
    auto it = lights_.find(index);
    if (!enable || it == lights_.end()) return D3DERR_INVALIDCALL;
    *enable = it->second.enabled ? 128 : FALSE;
    return D3D_OK;
}

HRESULT Device::SetClipPlane(DWORD index, const float* plane)
{
    // Only indices below kMaxClipPlanes are accepted; each plane is four floats.
    if (index >= kMaxClipPlanes || !plane) return D3DERR_INVALIDCALL;
    std::copy(plane, plane + 4, clipPlanes_[index].begin());
    return D3D_OK;
}

HRESULT Device::GetClipPlane(DWORD index, float* plane)
{
    if (index >= kMaxClipPlanes || !plane) return D3DERR_INVALIDCALL;
    std::copy(clipPlanes_[index].begin(), clipPlanes_[index].end(), plane);
    return D3D_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    // The value is only recorded here, with a bounds check on the state index.
    if (state >= kD3dRenderStateCount) return D3DERR_INVALIDCALL;
    renderStates_[state] = value;
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (state >= kD3dRenderStateCount || !value) return D3DERR_INVALIDCALL;
    *value = renderStates_[state];
    return D3D_OK;
}

HRESULT Device::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture)
{
    // An empty stage gives D3D_OK with a null texture.
    if (stage >= kD3dMaxSamplers || !texture) return D3DERR_INVALIDCALL;
    *texture = textures_[stage].Get();
    if (*texture) (*texture)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture)
{
    if (stage >= kD3dMaxSamplers) return D3DERR_INVALIDCALL;
    // Any texture type is stored as it is; null unbinds the stage.
    textures_[stage] = ComPtr<IDirect3DBaseTexture9>::Share(texture);
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    if (stage >= kD3dMaxTextureStages || type >= kD3dTextureStageStateCount || !value) return D3DERR_INVALIDCALL;
    *value = stageStates_[stage][type];
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    if (stage >= kD3dMaxTextureStages || type >= kD3dTextureStageStateCount) return D3DERR_INVALIDCALL;
    stageStates_[stage][type] = value;
    return D3D_OK;
}

HRESULT Device::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value)
{
    if (sampler >= kD3dMaxSamplers || type >= kD3dSamplerStateCount || !value) return D3DERR_INVALIDCALL;
    *value = samplerStates_[sampler][type];
    return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    if (sampler >= kD3dMaxSamplers || type >= kD3dSamplerStateCount) return D3DERR_INVALIDCALL;
    samplerStates_[sampler][type] = value;
    return D3D_OK;
}

HRESULT Device::SetScissorRect(const RECT* rect)
{
    if (!rect) return D3DERR_INVALIDCALL;
    scissor_ = *rect;
    return D3D_OK;
}

HRESULT Device::GetScissorRect(RECT* rect)
{
    if (!rect) return D3DERR_INVALIDCALL;
    *rect = scissor_;
    return D3D_OK;
}

HRESULT Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** decl)
{
    if (!elements || !decl) return D3DERR_INVALIDCALL;
    *decl = nullptr;
    std::vector<D3DVERTEXELEMENT9> list;
    // Elements are read up to the end marker, whose stream is 0xFF. For example, three elements
    // and the marker give a list of three. Too many elements, an unused type or a stream beyond
    // kMaxStreams refuses the whole declaration.
    for (UINT i = 0; elements[i].Stream != 0xFF; ++i) {
        if (i >= MAXD3DDECLLENGTH || elements[i].Type >= D3DDECLTYPE_UNUSED || elements[i].Stream >= kMaxStreams)
            return D3DERR_INVALIDCALL;
        list.push_back(elements[i]);
    }
    *decl = new VertexDeclaration(this, std::move(list));
    return D3D_OK;
}

HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* decl)
{
    // A declaration and an FVF exclude each other: setting one clears the other, so the last call
    // decides the vertex layout.
    declaration_ = ComPtr<VertexDeclaration>::Share(static_cast<VertexDeclaration*>(decl));
    fvf_ = 0;
    return D3D_OK;
}

HRESULT Device::GetVertexDeclaration(IDirect3DVertexDeclaration9** decl)
{
    if (!decl) return D3DERR_INVALIDCALL;
    *decl = declaration_.Get();
    if (*decl) (*decl)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetFVF(DWORD fvf)
{
    fvf_ = fvf;
    // The decoded elements and stride are kept, so draws do not decode the FVF again.
    fvfElements_ = DecodeFvf(fvf, &fvfStride_);
    declaration_.Reset();
    return D3D_OK;
}

HRESULT Device::GetFVF(DWORD* fvf)
{
    if (!fvf) return D3DERR_INVALIDCALL;
    *fvf = fvf_;
    return D3D_OK;
}

// Only null is accepted, so no programmable shader can be set and the get calls always report
// none.
HRESULT Device::SetVertexShader(IDirect3DVertexShader9* shader) { return shader ? D3DERR_INVALIDCALL : D3D_OK; }
HRESULT Device::GetVertexShader(IDirect3DVertexShader9** shader)
{
    if (!shader) return D3DERR_INVALIDCALL;
    *shader = nullptr;
    return D3D_OK;
}
HRESULT Device::SetPixelShader(IDirect3DPixelShader9* shader) { return shader ? D3DERR_INVALIDCALL : D3D_OK; }
HRESULT Device::GetPixelShader(IDirect3DPixelShader9** shader)
{
    if (!shader) return D3DERR_INVALIDCALL;
    *shader = nullptr;
    return D3D_OK;
}

HRESULT Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride)
{
    if (stream >= kMaxStreams) return D3DERR_INVALIDCALL;
    // Offset and stride are stored without checks against the buffer.
    streams_[stream].buffer = ComPtr<VertexBuffer>::Share(static_cast<VertexBuffer*>(buffer));
    streams_[stream].offset = offset;
    streams_[stream].stride = stride;
    return D3D_OK;
}

HRESULT Device::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride)
{
    if (stream >= kMaxStreams || !buffer || !offset || !stride) return D3DERR_INVALIDCALL;
    *buffer = streams_[stream].buffer.Get();
    if (*buffer) (*buffer)->AddRef();
    *offset = streams_[stream].offset;
    *stride = streams_[stream].stride;
    return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* buffer)
{
    // Null unbinds the index buffer.
    indices_ = ComPtr<IndexBuffer>::Share(static_cast<IndexBuffer*>(buffer));
    return D3D_OK;
}

HRESULT Device::GetIndices(IDirect3DIndexBuffer9** buffer)
{
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = indices_.Get();
    if (*buffer) (*buffer)->AddRef();
    return D3D_OK;
}

// ---- the layer's own entry points

Device* AsDevice(IDirect3DDevice9* device) { return static_cast<Device*>(device); }

bool MakeDeviceContextCurrent(IDirect3DDevice9* device)
{
    if (!device) return false;
    AsDevice(device)->MakeCurrent();
    return true;
}

HRESULT SetDrawProgramSource(IDirect3DDevice9* device, DrawProgramSource* source)
{
    if (!device) return D3DERR_INVALIDCALL;
    AsDevice(device)->SetProgramSource(source);
    return D3D_OK;
}

DrawProgramSource* GetDrawProgramSource(IDirect3DDevice9* device)
{
    return device ? AsDevice(device)->ProgramSource() : nullptr;
}

const FixedFunctionProgram* KeptProgram(IDirect3DDevice9* device, const std::string& key, const LinkedProgramStore::Linker& link)
{
    if (!device) return nullptr;
    Device* d = AsDevice(device);
    // The device's context is made current, so any GL work done by the store or the linker goes to
    // this device.
    d->MakeCurrent();
    return &d->KeptPrograms().Get(key, link);
}

unsigned GlTextureOf(IDirect3DBaseTexture9* texture)
{
    if (!texture) return 0;
    // This assumes a 2D texture of this layer; null gives GL name 0.
    return static_cast<Texture*>(static_cast<IDirect3DTexture9*>(texture))->GlName();
}

bool TextureReadsWhite(IDirect3DBaseTexture9* texture)
{
    // Non-2D textures and null report false before any cast.
    if (!texture || texture->GetType() != D3DRTYPE_TEXTURE) return false;
    return static_cast<Texture*>(static_cast<IDirect3DTexture9*>(texture))->White();
}

bool SendDeferredTextures(IDirect3DDevice9* device, double seconds)
{
    // A null device counts as having nothing waiting.
    return !device || AsDevice(device)->SendDeferredContent(seconds);
}

void SimulateDeviceLoss(IDirect3DDevice9* device)
{
    if (device) AsDevice(device)->SimulateLoss();
}

} // namespace d3d9gl
