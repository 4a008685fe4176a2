/*
 * Records the state of a draw into the draw-state book, and later replays recorded states against
 * small made-up targets, textures and a vertex buffer so the renderer builds their GL code before
 * a real draw needs it. RecordDrawState captures formats, shaping render states, sampler states
 * and the vertex layout. RehearseDraw finds or links the program, makes or reuses matching
 * resources from a StandIns set, swaps them into the device's state, draws one primitive under an
 * empty scissor box and then restores that state. RehearseDraws hands out the pending draws of one
 * scope until time runs out, and the free functions wrap these for a device pointer and move
 * records to and from bytes.
 */
#include "platform/d3d9/draw_rehearsal.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <tuple>

#include "platform/d3d9/device.h"
#include "platform/d3d9/draw_ranges.h"

namespace d3d9gl {

namespace {

// The render states that shape the GL state of a draw (ApplyRenderStates, BindTargets): blend,
// depth, stencil, culling, fill and depth bias. Values that only feed GL as numbers (blend
// factor, stencil reference) leave the renderer's built code as it is.
constexpr D3DRENDERSTATETYPE kShapingStates[] = {
    D3DRS_ZENABLE,         D3DRS_ZFUNC,         D3DRS_ZWRITEENABLE,        D3DRS_CULLMODE,
    D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND,     D3DRS_DESTBLEND,           D3DRS_SEPARATEALPHABLENDENABLE,
    D3DRS_SRCBLENDALPHA,   D3DRS_DESTBLENDALPHA, D3DRS_BLENDOP,            D3DRS_BLENDOPALPHA,
    D3DRS_COLORWRITEENABLE, D3DRS_STENCILENABLE, D3DRS_STENCILFUNC,        D3DRS_STENCILFAIL,
    D3DRS_STENCILZFAIL,    D3DRS_STENCILPASS,   D3DRS_STENCILMASK,         D3DRS_STENCILWRITEMASK,
    D3DRS_FILLMODE,        D3DRS_SLOPESCALEDEPTHBIAS, D3DRS_DEPTHBIAS,
};

// True only for a nonzero value with a single bit set: 4 gives 4 & 3 = 0, 6 gives 6 & 5 = 4, and 0
// is excluded first because 0 & (0 - 1) would also be 0.
bool PowerOfTwo(UINT n) { return n != 0 && (n & (n - 1)) == 0; }

// Vertices of one primitive of type: all read from the stand-in's zeros, so they coincide.
GLsizei OnePrimitive(D3DPRIMITIVETYPE type)
{
    // The least vertex count that forms one primitive of the type; every type not listed, such as
    // triangle lists, strips and fans, takes three.
    switch (type) {
    case D3DPT_POINTLIST: return 1;
    case D3DPT_LINELIST:
    case D3DPT_LINESTRIP: return 2;
    default: return 3;
    }
}

// Width and height of each render target and depth surface made for rehearsal; the viewport is set
// to the same size.
constexpr UINT kStandInSize = 4;
// No vertex layout of a real draw is wider. A record may come from elsewhere: a stride over this
// is not one to size a stand-in by (the device would make up to 256 MiB of zeros for it).
constexpr UINT kMaxStandInStride = 4096;

} // namespace

// Stand-ins made for one rehearsal pass and released at its end, so that none outlives it (a
// render target would block Reset).
struct Device::StandIns {
    // One made render target per slot and format, reused by later draws of the same pass that ask
    // for that slot and format.
    std::map<D3DFORMAT, ComPtr<IDirect3DSurface9>> targets[kMaxRenderTargets];
    std::map<D3DFORMAT, ComPtr<IDirect3DSurface9>> depths;
    // Keyed by format and the three shape flags, so a texture of the same format but a different
    // power-of-two or mipmap shape is made separately.
    std::map<std::tuple<D3DFORMAT, bool, bool, bool>, ComPtr<IDirect3DTexture9>> textures;
    std::map<UINT, ComPtr<IDirect3DVertexBuffer9>> vertices;  // by length
};

void Device::RecordDrawState(const DrawCall& call, const std::vector<D3DVERTEXELEMENT9>& elements,
                             const FixedFunctionKey& key, const FixedFunctionProgram& program, bool sourceAlphaOne)
{
    RecordedDraw draw;
    // A draw with no programSource_ takes the fixed-function path and is identified by its key
    // bytes rather than a recipe index.
    draw.fixedFunction = programSource_ == nullptr;
    if (draw.fixedFunction) draw.fixedFunctionKey = key.Bytes();
    draw.primitive = call.type;
    // Each shaping state is stored as a (type, value) pair in kShapingStates order, so two records
    // of the same state compare equal.
    for (D3DRENDERSTATETYPE type : kShapingStates) draw.renderStates.emplace_back(std::uint16_t(type), renderStates_[type]);
    draw.sourceAlphaOne = sourceAlphaOne;
    for (UINT i = 0; i < kMaxRenderTargets; ++i)
        draw.targets[i] = renderTargets_[i] ? renderTargets_[i]->Format().format : D3DFMT_UNKNOWN;
    // The depth format is recorded only when attachedDepth_ is nonzero and a depth surface is set.
    if (attachedDepth_ != 0 && depthStencil_) draw.depth = depthStencil_->Format().format;
    for (DWORD i = 0; i < kD3dMaxSamplers; ++i) {
        IDirect3DBaseTexture9* base = textures_[i].Get();
        // Only 2D textures are recorded; empty samplers and textures of other resource types are
        // skipped, so rehearsal leaves those samplers without a texture.
        if (!base || base->GetType() != D3DRTYPE_TEXTURE) continue;
        auto* texture = static_cast<Texture*>(static_cast<IDirect3DTexture9*>(base));
        RecordedStage stage;
        stage.stage = std::uint8_t(i);
        stage.format = texture->Format().format;
        // Only whether the top level's sides are powers of two is kept, not the sizes; rehearsal
        // makes a texture of the same shape from that.
        stage.powerOfTwoWidth = PowerOfTwo(texture->LevelWidth(0));
        stage.powerOfTwoHeight = PowerOfTwo(texture->LevelHeight(0));
        stage.mipmapped = texture->LevelCount() > 1;
        stage.sampler = samplerStates_[i];
        // Slot 0 is not a D3D9 sampler state type, since those start at 1, and it is never stored,
        // so it is zeroed to keep equality independent of it.
        stage.sampler[0] = 0;
        DWORD& lowest = stage.sampler[D3DSAMP_MAXMIPLEVEL];
        // The texture's LOD and the sampler's MAXMIPLEVEL both limit the most detailed level, and
        // the larger applies: sampler 0 with texture LOD 2 records 2.
        lowest = std::max(lowest, texture->GetLOD());
        draw.stages.push_back(stage);
    }
    for (const D3DVERTEXELEMENT9& e : elements) {
        // A user-pointer draw reads stream 0 alone.
        if (call.upVertices && e.Stream != 0) continue;
        if (e.Stream < kMaxStreams) draw.elements.push_back(e);
    }
    // A user-pointer draw gives stream 0 the call's own stride and every other stream 0; otherwise
    // the bound streams' strides are used.
    for (UINT s = 0; s < kMaxStreams; ++s) draw.strides[s] = call.upVertices ? (s == 0 ? call.upStride : 0) : streams_[s].stride;
    drawStates_.Add(drawScope_, std::move(draw), program.recipe.get());
}

void Device::RehearseDraw(const RecordedDraw& draw, StandIns& standIns)
{
    const FixedFunctionProgram* program = nullptr;
    if (draw.fixedFunction) {
        FixedFunctionKey key;
        // A key that does not decode is skipped rather than rehearsed with another program.
        if (!FixedFunctionKey::FromBytes(draw.fixedFunctionKey, key)) return;
        program = fixedFunction_.Get(key);
    } else {
        const ProgramRecipe& recipe = drawStates_.Recipe(draw.recipe);
        // Links the recipe's program only on the first request for its key; later draws with that
        // key share the kept program.
        program = &keptPrograms_.Get(recipe.Key(), [&] { return LinkRecipe(recipe); });
    }
    if (!program || !program->program) return;

    // Stand-ins of the recorded formats and shapes.
    std::array<ComPtr<Surface>, kMaxRenderTargets> targets;
    for (UINT i = 0; i < kMaxRenderTargets; ++i) {
        if (draw.targets[i] == D3DFMT_UNKNOWN) continue;
        // A failed creation abandons this draw before the device's state is touched.
        ComPtr<IDirect3DSurface9>& made = standIns.targets[i][draw.targets[i]];
        if (!made && FAILED(CreateRenderTarget(kStandInSize, kStandInSize, draw.targets[i], D3DMULTISAMPLE_NONE, 0,
                                               FALSE, made.ReleaseAndGetAddressOf(), nullptr)))
            return;
        targets[i] = ComPtr<Surface>::Share(static_cast<Surface*>(made.Get()));
    }
    // A draw without a first render target is not rehearsed.
    if (!targets[0]) return;
    ComPtr<Surface> depth;
    if (draw.depth != D3DFMT_UNKNOWN) {
        ComPtr<IDirect3DSurface9>& made = standIns.depths[draw.depth];
        if (!made && FAILED(CreateDepthStencilSurface(kStandInSize, kStandInSize, draw.depth, D3DMULTISAMPLE_NONE, 0,
                                                      FALSE, made.ReleaseAndGetAddressOf(), nullptr)))
            return;
        depth = ComPtr<Surface>::Share(static_cast<Surface*>(made.Get()));
    }
    std::array<ComPtr<IDirect3DBaseTexture9>, kD3dMaxSamplers> textures;
    for (const RecordedStage& stage : draw.stages) {
        if (stage.stage >= kD3dMaxSamplers) return;
        ComPtr<IDirect3DTexture9>& made =
            standIns.textures[{stage.format, stage.powerOfTwoWidth, stage.powerOfTwoHeight, stage.mipmapped}];
        // Sides of 2 keep a power-of-two shape and sides of 3 a non-power-of-two one; a mipmapped
        // stage gets two levels so the sampler sees more than one.
        if (!made && FAILED(CreateTexture(stage.powerOfTwoWidth ? 2 : 3, stage.powerOfTwoHeight ? 2 : 3,
                                          stage.mipmapped ? 2 : 1, 0, stage.format, D3DPOOL_MANAGED,
                                          made.ReleaseAndGetAddressOf(), nullptr)))
            return;
        textures[stage.stage] = ComPtr<IDirect3DBaseTexture9>::Share(made.Get());
    }
    UINT length = 0;
    for (const D3DVERTEXELEMENT9& e : draw.elements) {
        // An element on an unknown stream, or a stride over the cap, abandons the draw before any
        // buffer is sized from it.
        if (e.Stream >= kMaxStreams || draw.strides[e.Stream] > kMaxStandInStride) return;
        // Covers three vertices plus the furthest element end: stride 32 with a 12-byte element at
        // offset 12 needs 32 * 3 + 24 = 120 bytes.
        length = std::max(length, draw.strides[e.Stream] * 3 + std::max(DeclTypeSize(e.Type) + e.Offset, 4u));
    }
    ComPtr<IDirect3DVertexBuffer9>& vertices = standIns.vertices[length];
    if (!vertices && FAILED(CreateVertexBuffer(std::max(length, 4u), 0, 0, D3DPOOL_MANAGED,
                                               vertices.ReleaseAndGetAddressOf(), nullptr)))
        return;

    // The device's own state, put back afterwards; every draw sets GL's again from it.
    const auto renderStates = renderStates_;
    const auto samplerStates = samplerStates_;
    const auto boundTextures = textures_;
    const auto boundTargets = renderTargets_;
    const ComPtr<Surface> boundDepth = depthStencil_;
    const auto streams = streams_;

    for (const auto& [type, value] : draw.renderStates)
        if (type < kD3dRenderStateCount) renderStates_[type] = value;
    renderTargets_ = targets;
    depthStencil_ = depth;
    textures_ = textures;
    // Only the recorded stages get recorded sampler states; other samplers keep the device's
    // values but have no texture.
    for (const RecordedStage& stage : draw.stages) samplerStates_[stage.stage] = stage.sampler;
    for (UINT s = 0; s < kMaxStreams; ++s)
        streams_[s] = Stream{ComPtr<VertexBuffer>::Share(static_cast<VertexBuffer*>(vertices.Get())), 0, draw.strides[s]};
    // Forces a rebind, since the GL framebuffer no longer matches renderTargets_.
    targetsDirty_ = true;

    if (BindTargets(renderStates_[D3DRS_ZENABLE] || renderStates_[D3DRS_STENCILENABLE])) {
        glViewport(0, 0, GLsizei(kStandInSize), GLsizei(kStandInSize));
        // No pixel passes an empty scissor box; the renderer still builds the draw's code.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 0, 0);
        ApplyRenderStates(draw.sourceAlphaOne);
        glUseProgram(program->program);
        ApplySamplers(program->program);
        // The draw is issued only if the streams bind, and covers one primitive's vertices from
        // vertex 0.
        if (BindVertexStreams(draw.elements, nullptr, 0, 0)) glDrawArrays(PrimitiveMode(draw.primitive), 0, OnePrimitive(draw.primitive));
    }

    renderStates_ = renderStates;
    samplerStates_ = samplerStates;
    textures_ = boundTextures;
    renderTargets_ = boundTargets;
    depthStencil_ = boundDepth;
    streams_ = streams;
    // Marked dirty again so the next real draw binds the device's own targets instead of the made
    // ones.
    targetsDirty_ = true;
}

bool Device::RehearseDraws(std::uint32_t scope, double seconds)
{
    // While lossState_ is set nothing is rehearsed and false is returned, so the caller sees the
    // scope as unfinished.
    if (lossState_) return false;
    MakeCurrent();
    const auto began = std::chrono::steady_clock::now();
    // Resources made in this pass are shared by its draws and released when the function returns.
    StandIns standIns;
    while (const RecordedDraw* draw = drawStates_.NextToRehearse(scope)) {
        RehearseDraw(*draw, standIns);
        // The clock is checked only after a draw, so even with zero seconds one pending draw is
        // rehearsed, and a slow draw is not cut short.
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count() >= seconds) break;
    }
    return !drawStates_.Pending(scope);
}

void SetDrawScope(IDirect3DDevice9* device, std::uint32_t scope)
{
    if (device) AsDevice(device)->SetDrawScope(scope);
}

bool RehearseDraws(IDirect3DDevice9* device, std::uint32_t scope, double seconds)
{
    // With no device nothing can be pending, so true is reported.
    return !device || AsDevice(device)->RehearseDraws(scope, seconds);
}

void RehearseComingDraws(IDirect3DDevice9* device, int index, int count, double seconds)
{
    // Index -1 is allowed and stands for the time before the first scope.
    if (!device || count <= 0 || index >= count) return;
    const auto began = std::chrono::steady_clock::now();
    const int playing = index < 0 ? 0 : index;
    // Before the first scope only scope 0 is rehearsed; the next scope is tried only when the
    // current one finished in time.
    if (!RehearseDraws(device, std::uint32_t(playing), seconds) || index < 0) return;
    const double left = seconds - std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    // Wraps from the last scope to the first: index 4 of 5 goes on to scope 0 with the time left.
    if (left > 0.0) RehearseDraws(device, std::uint32_t((playing + 1) % count), left);
}

std::vector<std::uint8_t> ChangedDrawStates(IDirect3DDevice9* device)
{
    if (!device) return {};
    DrawStateBook& book = AsDevice(device)->DrawStates();
    // Empty both when nothing was added since loading and when the record cannot be written.
    return book.Changed() ? WriteDrawStateRecord(book.Record()) : std::vector<std::uint8_t>();
}

bool LoadDrawStates(IDirect3DDevice9* device, std::span<const std::uint8_t> bytes)
{
    DrawStateRecord record;
    // The bytes are parsed in full before the book is touched, so bytes that are not a record
    // leave the loaded state as it was.
    if (!device || !ReadDrawStateRecord(bytes, record)) return false;
    AsDevice(device)->DrawStates().Load(std::move(record));
    return true;
}

} // namespace d3d9gl
