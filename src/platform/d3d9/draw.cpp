// Drawing: render states to GL, vertex streams, samplers, the fixed-function program or an
// external one, and the draw calls.
#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/d3d9/device.h"
#include "platform/d3d9/draw_ranges.h"

namespace d3d9gl {

namespace {

// Reads a state's bits as the float Direct3D stores in it, as depth bias and LOD bias are kept.
float BitsFloat(DWORD d)
{
    float f;
    std::memcpy(&f, &d, 4);
    return f;
}

// D3DCOLOR packs ARGB with blue in the low byte. For example, 0x80FF0000 gives (1, 0, 0, 128/255).
void ColourToVec(D3DCOLOR c, float out[4])
{
    out[0] = float((c >> 16) & 0xFF) / 255.0f;
    out[1] = float((c >> 8) & 0xFF) / 255.0f;
    out[2] = float(c & 0xFF) / 255.0f;
    out[3] = float(c >> 24) / 255.0f;
}

GLenum BlendFactor(DWORD b)
{
    // Unknown factors fall back to GL_ONE.
    switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ONE;
    }
}

GLenum BlendEquation(DWORD op)
{
    // ADD and any unknown operation give GL_FUNC_ADD.
    switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

// BOTHSRCALPHA and BOTHINVSRCALPHA set both factors from the source one.
void BlendPair(DWORD src, DWORD dst, GLenum* s, GLenum* d)
{
    // In both BOTH cases the destination state is ignored.
    if (src == D3DBLEND_BOTHSRCALPHA) {
        *s = GL_SRC_ALPHA;
        *d = GL_ONE_MINUS_SRC_ALPHA;
    } else if (src == D3DBLEND_BOTHINVSRCALPHA) {
        *s = GL_ONE_MINUS_SRC_ALPHA;
        *d = GL_SRC_ALPHA;
    } else {
        *s = BlendFactor(src);
        *d = BlendFactor(dst);
    }
}

// Whether the blend states give source x 1 + target x 0 for every channel, which is the
// source itself where the targets hold no infinity or NaN for the zero to turn into NaN.
// With a source alpha known to be 1, source alpha is a factor of 1 and its inverse one of 0.
bool BlendReplaces(const std::array<DWORD, kD3dRenderStateCount>& rs, bool sourceAlphaOne)
{
    // For example, SRCALPHA with INVSRCALPHA counts as replacing when the source alpha is known to
    // be 1, because the factors become 1 and 0.
    auto replaces = [sourceAlphaOne](DWORD src, DWORD dst, DWORD op) {
        if (op != D3DBLENDOP_ADD) return false;
        if (src == D3DBLEND_BOTHSRCALPHA) return sourceAlphaOne;
        const bool one = src == D3DBLEND_ONE || (sourceAlphaOne && src == D3DBLEND_SRCALPHA);
        const bool zero = dst == D3DBLEND_ZERO || (sourceAlphaOne && dst == D3DBLEND_INVSRCALPHA);
        return one && zero;
    };
    // Without separate alpha blending, the colour pair also decides alpha.
    if (!replaces(rs[D3DRS_SRCBLEND], rs[D3DRS_DESTBLEND], rs[D3DRS_BLENDOP])) return false;
    return !rs[D3DRS_SEPARATEALPHABLENDENABLE] ||
           replaces(rs[D3DRS_SRCBLENDALPHA], rs[D3DRS_DESTBLENDALPHA], rs[D3DRS_BLENDOPALPHA]);
}

GLenum CompareFunc(DWORD f)
{
    // Unknown functions compare as GL_ALWAYS.
    switch (f) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

GLenum StencilOp(DWORD op)
{
    // The saturating operations map to GL's clamping INCR/DECR, and the plain ones to the wrapping
    // variants.
    switch (op) {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

GLint AddressMode(DWORD a)
{
    // WRAP and unknown modes repeat.
    switch (a) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE: return GL_MIRROR_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
    }
}

GLint MinFilter(DWORD min, DWORD mip)
{
    // Anisotropic is treated as linear. A mip filter of NONE drops mipmaps, and any mip filter
    // other than NONE or POINT blends between levels.
    bool linear = min == D3DTEXF_LINEAR || min == D3DTEXF_ANISOTROPIC;
    if (mip == D3DTEXF_NONE) return linear ? GL_LINEAR : GL_NEAREST;
    if (mip == D3DTEXF_POINT) return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

struct AttribFormat {
    GLint size;
    GLenum type;
    GLboolean normalized;
};

AttribFormat DeclFormat(BYTE type)
{
    switch (type) {
    case D3DDECLTYPE_FLOAT1: return {1, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT2: return {2, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT3: return {3, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT4: return {4, GL_FLOAT, GL_FALSE};
    // GL_BGRA as the size makes GL swap the bytes that D3DCOLOR stores as B, G, R, A into RGBA
    // order.
    case D3DDECLTYPE_D3DCOLOR: return {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE};
    case D3DDECLTYPE_UBYTE4: return {4, GL_UNSIGNED_BYTE, GL_FALSE};
    case D3DDECLTYPE_SHORT2: return {2, GL_SHORT, GL_FALSE};
    case D3DDECLTYPE_SHORT4: return {4, GL_SHORT, GL_FALSE};
    case D3DDECLTYPE_UBYTE4N: return {4, GL_UNSIGNED_BYTE, GL_TRUE};
    case D3DDECLTYPE_SHORT2N: return {2, GL_SHORT, GL_TRUE};
    case D3DDECLTYPE_SHORT4N: return {4, GL_SHORT, GL_TRUE};
    case D3DDECLTYPE_USHORT2N: return {2, GL_UNSIGNED_SHORT, GL_TRUE};
    case D3DDECLTYPE_USHORT4N: return {4, GL_UNSIGNED_SHORT, GL_TRUE};
    case D3DDECLTYPE_UDEC3: return {4, GL_UNSIGNED_INT_2_10_10_10_REV, GL_FALSE};
    case D3DDECLTYPE_DEC3N: return {4, GL_INT_2_10_10_10_REV, GL_TRUE};
    case D3DDECLTYPE_FLOAT16_2: return {2, GL_HALF_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT16_4: return {4, GL_HALF_FLOAT, GL_FALSE};
    // Unknown types give size 0 and GL_NONE.
    default: return {0, GL_NONE, GL_FALSE};
    }
}

// Vertex colour types that read within [0, 1].
bool UnsignedNormalized(BYTE type)
{
    return type == D3DDECLTYPE_D3DCOLOR || type == D3DDECLTYPE_UBYTE4N || type == D3DDECLTYPE_USHORT2N ||
           type == D3DDECLTYPE_USHORT4N;
}

// Whether a stage of key writes the current colour, which each stage clamps to [0, 1].
bool ColourWrittenByStage(const FixedFunctionKey& key)
{
    for (int i = 0; i < key.stageCount; ++i) {
        const FixedFunctionKey::Stage& st = key.stages[i];
        // A stage writing to the temporary register, or doing a bump operation, leaves the current
        // colour alone.
        if (!st.resultTemp && st.colorOp != D3DTOP_BUMPENVMAP && st.colorOp != D3DTOP_BUMPENVMAPLUMINANCE)
            return true;
    }
    return false;
}

// The most a draw hands GL: its counts and first vertex are GLint.
constexpr std::uint64_t kMaxDrawCount = 0x7FFFFFFF;
using DrawClock = std::chrono::steady_clock;
// A draw whose program lookup and draw call take this long has had the renderer build
// something; an ordinary one takes a few microseconds.
constexpr DrawClock::duration kBuildingDrawTime = std::chrono::microseconds(500);

// The most vertex bytes a user-pointer draw copies, as for a created buffer.
constexpr std::uint64_t kMaxUserVertexBytes = 256u << 20;

} // namespace

// Each Direct3D primitive type maps to its GL mode; any other value draws as a fan.
GLenum PrimitiveMode(D3DPRIMITIVETYPE type)
{
    switch (type) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLELIST: return GL_TRIANGLES;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    default: return GL_TRIANGLE_FAN;
    }
}

void Device::ApplyViewportAndScissor()
{
    // MinZ and MaxZ become GL's depth range.
    glViewport(GLint(viewport_.X), GLint(viewport_.Y), GLsizei(viewport_.Width), GLsizei(viewport_.Height));
    glDepthRange(double(viewport_.MinZ), double(viewport_.MaxZ));
    if (renderStates_[D3DRS_SCISSORTESTENABLE]) {
        glEnable(GL_SCISSOR_TEST);
        // An inverted scissor rectangle gives zero width or height rather than a negative size.
        glScissor(scissor_.left, scissor_.top, std::max(0, int(scissor_.right - scissor_.left)),
                  std::max(0, int(scissor_.bottom - scissor_.top)));
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

bool Device::TargetsAreFixedPoint() const
{
    // An empty slot counts as fixed point. Any float or half-float target returns false, so the
    // blend stays on where 0 × infinity would give NaN.
    for (const ComPtr<Surface>& target : renderTargets_) {
        const GLenum type = target ? target->Format().uploadType : GLenum(GL_UNSIGNED_BYTE);
        if (type == GL_FLOAT || type == GL_HALF_FLOAT) return false;
    }
    return true;
}

bool Device::SourceAlphaIsOne(const FixedFunctionKey& key)
{
    // The emulation's one stage selects the texture's alpha, read inside an opaque texture.
    if (programSource_ || key.stageCount != 1) return false;
    const FixedFunctionKey::Stage& stage = key.stages[0];
    if (stage.alphaOp != D3DTOP_SELECTARG1 || stage.alphaArg1 != D3DTA_TEXTURE || stage.resultTemp ||
        !stage.hasTexture)
        return false;
    IDirect3DBaseTexture9* base = textures_[0].Get();
    if (!base || base->GetType() != D3DRTYPE_TEXTURE) return false;
    const auto& ss = samplerStates_[0];
    // Border addressing can sample the border colour, whose alpha may not be 1.
    if (ss[D3DSAMP_ADDRESSU] == D3DTADDRESS_BORDER || ss[D3DSAMP_ADDRESSV] == D3DTADDRESS_BORDER) return false;
    return static_cast<Texture*>(static_cast<IDirect3DTexture9*>(base))->Opaque();
}

void Device::ApplyRenderStates(bool sourceAlphaOne)
{
    const auto& rs = renderStates_;
    // Depth.
    if (rs[D3DRS_ZENABLE] && depthStencil_) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(CompareFunc(rs[D3DRS_ZFUNC]));
        glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    } else {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
    }
    // Culling in screen terms: with row 0 of every target at the top and y negated by the
    // shaders, Direct3D's clockwise is GL's counter-clockwise.
    DWORD cull = rs[D3DRS_CULLMODE];
    if (cull == D3DCULL_CW || cull == D3DCULL_CCW) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // The shaders negate y, so Direct3D's CW culling becomes GL's GL_CW front face with the
        // back culled.
        glFrontFace(cull == D3DCULL_CW ? GL_CW : GL_CCW);
    } else {
        glDisable(GL_CULL_FACE);
    }
    // Blending. A blend that writes the source unchanged is switched off: the pixels are the
    // same, and a software rasteriser then neither reads the target nor keeps the draws that a
    // covering one hides.
    if (rs[D3DRS_ALPHABLENDENABLE] && !(BlendReplaces(rs, sourceAlphaOne) && TargetsAreFixedPoint())) {
        glEnable(GL_BLEND);
        GLenum s, d, sa, da;
        BlendPair(rs[D3DRS_SRCBLEND], rs[D3DRS_DESTBLEND], &s, &d);
        if (rs[D3DRS_SEPARATEALPHABLENDENABLE]) {
            BlendPair(rs[D3DRS_SRCBLENDALPHA], rs[D3DRS_DESTBLENDALPHA], &sa, &da);
            glBlendFuncSeparate(s, d, sa, da);
            glBlendEquationSeparate(BlendEquation(rs[D3DRS_BLENDOP]), BlendEquation(rs[D3DRS_BLENDOPALPHA]));
        } else {
            glBlendFunc(s, d);
            glBlendEquation(BlendEquation(rs[D3DRS_BLENDOP]));
        }
        float f[4];
        ColourToVec(rs[D3DRS_BLENDFACTOR], f);
        glBlendColor(f[0], f[1], f[2], f[3]);
    } else {
        glDisable(GL_BLEND);
    }
    DWORD cw = rs[D3DRS_COLORWRITEENABLE];
    // Bits 1, 2, 4 and 8 enable red, green, blue and alpha in that order.
    glColorMask((cw & 1) != 0, (cw & 2) != 0, (cw & 4) != 0, (cw & 8) != 0);
    // Stencil.
    if (rs[D3DRS_STENCILENABLE] && depthStencil_) {
        glEnable(GL_STENCIL_TEST);
        // Only the low 8 bits of the reference reach GL.
        glStencilFunc(CompareFunc(rs[D3DRS_STENCILFUNC]), GLint(rs[D3DRS_STENCILREF] & 0xFF),
                      rs[D3DRS_STENCILMASK]);
        glStencilOp(StencilOp(rs[D3DRS_STENCILFAIL]), StencilOp(rs[D3DRS_STENCILZFAIL]),
                    StencilOp(rs[D3DRS_STENCILPASS]));
        glStencilMask(rs[D3DRS_STENCILWRITEMASK]);
    } else {
        glDisable(GL_STENCIL_TEST);
    }
    switch (rs[D3DRS_FILLMODE]) {
    case D3DFILL_POINT: glPolygonMode(GL_FRONT_AND_BACK, GL_POINT); break;
    case D3DFILL_WIREFRAME: glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); break;
    default: glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); break;
    }
    float slope = BitsFloat(rs[D3DRS_SLOPESCALEDEPTHBIAS]), bias = BitsFloat(rs[D3DRS_DEPTHBIAS]);
    if (slope != 0.0f || bias != 0.0f) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Direct3D's bias is a fraction of the depth range, and scaling it by 2^24 gives GL's
        // units. For example, 0.0001 becomes about 1678.
        glPolygonOffset(slope, bias * float(1 << 24));
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
}

void Device::ApplySamplers(GLuint)
{
    // Every sampler slot is rebound for each draw, and empty slots unbind both the texture and the
    // sampler object.
    for (DWORD i = 0; i < kD3dMaxSamplers; ++i) {
        IDirect3DBaseTexture9* t = textures_[i].Get();
        glActiveTexture(GL_TEXTURE0 + i);
        if (!t) {
            glBindTexture(GL_TEXTURE_2D, 0);
            glBindSampler(i, 0);
            continue;
        }
        auto* tex = static_cast<Texture*>(static_cast<IDirect3DTexture9*>(t));
        glBindTexture(GL_TEXTURE_2D, tex->GlName());
        const auto& ss = samplerStates_[i];
        GLuint s = samplers_[i];
        // A texture with a single level gets no mip filter, since GL would otherwise look for
        // levels that do not exist.
        DWORD mip = tex->LevelCount() > 1 ? ss[D3DSAMP_MIPFILTER] : DWORD(D3DTEXF_NONE);
        glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, MinFilter(ss[D3DSAMP_MINFILTER], mip));
        bool magLinear = ss[D3DSAMP_MAGFILTER] == D3DTEXF_LINEAR || ss[D3DSAMP_MAGFILTER] == D3DTEXF_ANISOTROPIC;
        glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
        glSamplerParameteri(s, GL_TEXTURE_WRAP_S, AddressMode(ss[D3DSAMP_ADDRESSU]));
        glSamplerParameteri(s, GL_TEXTURE_WRAP_T, AddressMode(ss[D3DSAMP_ADDRESSV]));
        float border[4];
        ColourToVec(ss[D3DSAMP_BORDERCOLOR], border);
        glSamplerParameterfv(s, GL_TEXTURE_BORDER_COLOR, border);
        glSamplerParameterf(s, GL_TEXTURE_LOD_BIAS, BitsFloat(ss[D3DSAMP_MIPMAPLODBIAS]));
        // The coarser of MAXMIPLEVEL and the texture's LOD wins. For example, 2 and 0 give a
        // minimum LOD of 2.
        glSamplerParameterf(s, GL_TEXTURE_MIN_LOD, float(std::max(ss[D3DSAMP_MAXMIPLEVEL], tex->GetLOD())));
        glBindSampler(i, s);
    }
}

const std::vector<D3DVERTEXELEMENT9>* Device::CurrentElements()
{
    // A declaration takes precedence over an FVF. With neither set, the result is null and Draw
    // fails.
    if (declaration_) return &declaration_->Elements();
    if (fvf_) return &fvfElements_;
    return nullptr;
}

bool Device::BindVertexStreams(const std::vector<D3DVERTEXELEMENT9>& elements, const std::uint8_t* upData,
                               UINT upStride, UINT upBytes)
{
    // All attributes are disabled first, so elements of an earlier draw are not read by this one.
    glBindVertexArray(vao_);
    for (int i = 0; i < kMaxAttributeLocations; ++i) glDisableVertexAttribArray(GLuint(i));
    if (upData) {
        glBindBuffer(GL_ARRAY_BUFFER, upVertexBuffer_);
        // User vertices are copied into the streaming buffer on every draw, upBytes of them as
        // CheckUserDraw sized them.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(upBytes), upData, GL_STREAM_DRAW);
    }
    for (const D3DVERTEXELEMENT9& e : elements) {
        if (!ElementIsRead(e)) continue;
        int loc = AttributeLocation(e.Usage, e.UsageIndex);
        AttribFormat f = DeclFormat(e.Type);
        UINT stride;
        std::uintptr_t offset;
        if (upData) {
            // User-pointer draws take only stream 0 elements.
            if (e.Stream != 0) continue;
            stride = upStride;
            offset = e.Offset;
        } else {
            const Stream& st = streams_[e.Stream];
            // A stream without a GL buffer fails the bind, and Draw then returns INVALIDCALL.
            if (!st.buffer || !st.buffer->GlName()) return false;
            // Pending CPU writes reach GL before the pointer is set.
            st.buffer->Flush();
            glBindBuffer(GL_ARRAY_BUFFER, st.buffer->GlName());
            stride = st.stride;
            // The base vertex of an indexed draw is GL's to add.
            offset = std::uintptr_t(st.offset) + e.Offset;
        }
        glEnableVertexAttribArray(GLuint(loc));
        // A zero stride means every vertex reads the same data in Direct3D but tightly packed
        // vertices in GL; a divisor of one makes a single-instance draw read element 0 throughout.
        glVertexAttribDivisor(GLuint(loc), stride == 0 ? 1 : 0);
        glVertexAttribPointer(GLuint(loc), f.size, f.type, f.normalized, GLsizei(stride),
                              reinterpret_cast<const void*>(offset));
    }
    return true;
}

FixedFunctionKey Device::FixedFunctionKeyOf(const std::vector<D3DVERTEXELEMENT9>& elements)
{
    // Collects everything about vertex layout and states that selects a fixed-function program, so
    // equal keys share one program.
    FixedFunctionKey key;
    bool diffuseInRange = true;
    for (const D3DVERTEXELEMENT9& e : elements) {
        switch (e.Usage) {
        case D3DDECLUSAGE_POSITIONT: key.rhw = true; break;
        case D3DDECLUSAGE_NORMAL: key.normal = e.UsageIndex == 0; break;
        case D3DDECLUSAGE_COLOR:
            if (e.UsageIndex == 0) {
                key.diffuse = true;
                diffuseInRange = UnsignedNormalized(e.Type);
            }
            if (e.UsageIndex == 1) key.specular = true;
            break;
        case D3DDECLUSAGE_TEXCOORD:
            if (e.UsageIndex < 8) {
                key.texCoordCount = std::max<BYTE>(key.texCoordCount, BYTE(e.UsageIndex + 1));
                // The size is counted in floats from the type's byte size; for example, FLOAT2 is
                // 8 bytes and gives 2.
                key.texCoordSize[e.UsageIndex] = BYTE(DeclTypeSize(e.Type) / 4);
            }
            break;
        default: break;
        }
    }
    const auto& rs = renderStates_;
    // Pre-transformed vertices are never lit.
    key.lighting = rs[D3DRS_LIGHTING] && !key.rhw;
    if (key.lighting) {
        BYTE n = 0;
        // Counts at most eight enabled directional lights, in the same map order
        // SetFixedFunctionUniforms uploads them.
        for (const auto& [index, slot] : lights_)
            if (slot.enabled && slot.light.Type == D3DLIGHT_DIRECTIONAL && n < 8) ++n;
        key.lightCount = n;
        key.localViewer = rs[D3DRS_LOCALVIEWER] != 0;
        key.normalizeNormals = rs[D3DRS_NORMALIZENORMALS] != 0;
        bool colourVertex = rs[D3DRS_COLORVERTEX] != 0;
        // With COLORVERTEX off, every material source is 0 and the material's own colours are
        // used.
        key.diffuseSource = colourVertex ? BYTE(rs[D3DRS_DIFFUSEMATERIALSOURCE]) : 0;
        key.specularSource = colourVertex ? BYTE(rs[D3DRS_SPECULARMATERIALSOURCE]) : 0;
        key.ambientSource = colourVertex ? BYTE(rs[D3DRS_AMBIENTMATERIALSOURCE]) : 0;
        key.emissiveSource = colourVertex ? BYTE(rs[D3DRS_EMISSIVEMATERIALSOURCE]) : 0;
    }
    key.specularEnable = rs[D3DRS_SPECULARENABLE] != 0;
    for (DWORD s = 0; s < kD3dMaxTextureStages; ++s) {
        const auto& ts = stageStates_[s];
        // The first disabled stage ends the chain, and stageCount is the number of stages before
        // it.
        if (ts[D3DTSS_COLOROP] == D3DTOP_DISABLE) break;
        // As in the reference rasteriser, a stage whose first argument is a texture that is not
        // set turns off (colour: this and every later stage; alpha: the current alpha passes),
        // so untextured geometry with the default stage states shows its vertex colour and alpha.
        bool hasTexture = bool(textures_[s]);
        auto missing = [&](D3DTEXTURESTAGESTATETYPE op, D3DTEXTURESTAGESTATETYPE arg1) {
            return !hasTexture && ts[op] != D3DTOP_SELECTARG2 && (ts[arg1] & D3DTA_SELECTMASK) == D3DTA_TEXTURE;
        };
        if (missing(D3DTSS_COLOROP, D3DTSS_COLORARG1)) break;
        FixedFunctionKey::Stage& st = key.stages[s];
        st.colorOp = BYTE(ts[D3DTSS_COLOROP]);
        st.colorArg0 = BYTE(ts[D3DTSS_COLORARG0]);
        st.colorArg1 = BYTE(ts[D3DTSS_COLORARG1]);
        st.colorArg2 = BYTE(ts[D3DTSS_COLORARG2]);
        st.alphaOp = missing(D3DTSS_ALPHAOP, D3DTSS_ALPHAARG1) ? BYTE(D3DTOP_DISABLE) : BYTE(ts[D3DTSS_ALPHAOP]);
        st.alphaArg0 = BYTE(ts[D3DTSS_ALPHAARG0]);
        st.alphaArg1 = BYTE(ts[D3DTSS_ALPHAARG1]);
        st.alphaArg2 = BYTE(ts[D3DTSS_ALPHAARG2]);
        st.resultTemp = (ts[D3DTSS_RESULTARG] & D3DTA_SELECTMASK) == D3DTA_TEMP;
        // The low 3 bits pick the coordinate set, and bits 16 to 19 hold the generation mode.
        st.texCoordIndex = BYTE(ts[D3DTSS_TEXCOORDINDEX] & 7);
        st.texGen = BYTE((ts[D3DTSS_TEXCOORDINDEX] >> 16) & 0xF);
        st.transformCount = BYTE(ts[D3DTSS_TEXTURETRANSFORMFLAGS] & 7);
        st.projected = (ts[D3DTSS_TEXTURETRANSFORMFLAGS] & D3DTTFF_PROJECTED) != 0;
        st.hasTexture = hasTexture;
        key.stageCount = BYTE(s + 1);
    }
    key.alphaTest = rs[D3DRS_ALPHATESTENABLE] != 0;
    key.alphaFunc = key.alphaTest ? BYTE(rs[D3DRS_ALPHAFUNC]) : 0;
    // Unlit, without a specular vertex colour, the specular colour is zero: adding it and
    // clamping leaves a colour already within [0, 1] as it is. Dropping the state then spares
    // the driver a second program. An effect's own vertex stage may give any specular colour.
    if (key.specularEnable && !programSource_ && !key.lighting && !key.specular &&
        (ColourWrittenByStage(key) || diffuseInRange))
        key.specularEnable = false;
    return key;
}

void Device::SetFixedFunctionUniforms(const FixedFunctionProgram& p)
{
    // World, view, projection and viewport always have locations; every other uniform is set only
    // when the program has it (location ≥ 0).
    glUniformMatrix4fv(p.world, 1, GL_FALSE, &world_[0].m[0][0]);
    glUniformMatrix4fv(p.view, 1, GL_FALSE, &view_.m[0][0]);
    glUniformMatrix4fv(p.projection, 1, GL_FALSE, &projection_.m[0][0]);
    if (p.texMatrix >= 0) glUniformMatrix4fv(p.texMatrix, 8, GL_FALSE, &textureTransforms_[0].m[0][0]);
    glUniform4f(p.viewport, float(viewport_.X), float(viewport_.Y), float(viewport_.Width), float(viewport_.Height));
    auto colour = [](GLint loc, const D3DCOLORVALUE& c) {
        if (loc >= 0) glUniform4f(loc, c.r, c.g, c.b, c.a);
    };
    colour(p.matDiffuse, material_.Diffuse);
    colour(p.matAmbient, material_.Ambient);
    colour(p.matSpecular, material_.Specular);
    colour(p.matEmissive, material_.Emissive);
    if (p.matPower >= 0) glUniform1f(p.matPower, material_.Power);
    float v[4];
    ColourToVec(renderStates_[D3DRS_AMBIENT], v);
    if (p.globalAmbient >= 0) glUniform4fv(p.globalAmbient, 1, v);
    if (p.lightDir >= 0) {
        // Zeroed so that unused light slots upload as black lights.
        float dir[8][3] = {}, dif[8][4] = {}, spe[8][4] = {}, amb[8][4] = {};
        int n = 0;
        for (const auto& [index, slot] : lights_) {
            if (!slot.enabled || slot.light.Type != D3DLIGHT_DIRECTIONAL || n >= 8) continue;
            const D3DLIGHT9& l = slot.light;
            dir[n][0] = l.Direction.x, dir[n][1] = l.Direction.y, dir[n][2] = l.Direction.z;
            const D3DCOLORVALUE* cs[3] = {&l.Diffuse, &l.Specular, &l.Ambient};
            float(*outs[3])[4] = {dif, spe, amb};
            for (int k = 0; k < 3; ++k) {
                outs[k][n][0] = cs[k]->r, outs[k][n][1] = cs[k]->g, outs[k][n][2] = cs[k]->b, outs[k][n][3] = cs[k]->a;
            }
            ++n;
        }
        glUniform3fv(p.lightDir, 8, &dir[0][0]);
        glUniform4fv(p.lightDiffuse, 8, &dif[0][0]);
        glUniform4fv(p.lightSpecular, 8, &spe[0][0]);
        glUniform4fv(p.lightAmbient, 8, &amb[0][0]);
    }
    ColourToVec(renderStates_[D3DRS_TEXTUREFACTOR], v);
    if (p.textureFactor >= 0) glUniform4fv(p.textureFactor, 1, v);
    if (p.bumpEnv >= 0 || p.stageConstant >= 0) {
        // All eight stages are converted even when fewer are active, because the uniforms are
        // arrays of eight.
        float bump[8][4], constant[8][4];
        for (DWORD s = 0; s < kD3dMaxTextureStages; ++s) {
            const auto& ts = stageStates_[s];
            bump[s][0] = BitsFloat(ts[D3DTSS_BUMPENVMAT00]);
            bump[s][1] = BitsFloat(ts[D3DTSS_BUMPENVMAT01]);
            bump[s][2] = BitsFloat(ts[D3DTSS_BUMPENVMAT10]);
            bump[s][3] = BitsFloat(ts[D3DTSS_BUMPENVMAT11]);
            ColourToVec(ts[D3DTSS_CONSTANT], constant[s]);
        }
        if (p.bumpEnv >= 0) glUniform4fv(p.bumpEnv, 8, &bump[0][0]);
        if (p.stageConstant >= 0) glUniform4fv(p.stageConstant, 8, &constant[0][0]);
    }
    // The reference stays in 0..255 units, as the state holds it.
    if (p.alphaRef >= 0) glUniform1f(p.alphaRef, float(renderStates_[D3DRS_ALPHAREF] & 0xFF));
    if (p.clipFixup >= 0) {
        ClipFixup f = ComputeClipFixup(viewport_, clipControl_);
        glUniform4f(p.clipFixup, f.x, f.y, f.ySign, f.zRemap);
    }
}

HRESULT Device::CheckBufferDraw(const DrawCall& call, const std::vector<D3DVERTEXELEMENT9>& elements,
                                UINT count, DrawRange* range)
{
    // The vertices the draw reads: a run from the start vertex, or every vertex an index names.
    std::int64_t first = call.startVertex;
    std::uint64_t vertices = count;
    if (call.indexed) {
        if (!indices_ || !indices_->GlName()) return D3DERR_INVALIDCALL;
        bool wide = indices_->IndexFormat() == D3DFMT_INDEX32;
        range->indexSize = wide ? 4 : 2;
        const std::vector<std::uint8_t>& memory = indices_->Memory();
        // For example, startIndex 10 and count 6 with 16-bit indices need 32 bytes of index data.
        if ((std::uint64_t(call.startIndex) + count) * range->indexSize > memory.size()) return D3DERR_INVALIDCALL;
        UINT lowest, highest;
        indices_->RangeBounds(call.startIndex, count, &lowest, &highest);
        first = std::int64_t(call.baseVertex) + lowest;
        vertices = std::uint64_t(highest - lowest) + 1;
        // A negative base vertex that pushes the lowest index below 0 is refused.
        if (first < 0 || first + std::int64_t(vertices) > std::int64_t(kMaxDrawCount)) return D3DERR_INVALIDCALL;
    } else if (first + std::int64_t(count) > std::int64_t(kMaxDrawCount)) {
        return D3DERR_INVALIDCALL;
    }
    // Any element that is read must name a stream the device keeps.
    for (const D3DVERTEXELEMENT9& e : elements)
        if (ElementIsRead(e) && e.Stream >= kMaxStreams) return D3DERR_INVALIDCALL;
    for (WORD s = 0; s < kMaxStreams; ++s) {
        UINT extent = StreamExtent(elements, s);
        if (!extent) continue;
        const Stream& st = streams_[s];
        if (!st.buffer || !st.buffer->GlName()) return D3DERR_INVALIDCALL;
        size_t size = st.buffer->Memory().size();
        if (!VertexRangeFits(st.offset, st.stride, first, vertices, extent, size)) return D3DERR_INVALIDCALL;
        // The range the caller declares must be there too, whatever the indices name.
        if (call.indexed && !VertexRangeFits(st.offset, st.stride, std::int64_t(call.baseVertex) + call.minIndex,
                                             call.numVertices, extent, size))
            return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

HRESULT Device::CheckUserDraw(const DrawCall& call, const std::vector<D3DVERTEXELEMENT9>& elements, UINT count,
                              DrawRange* range)
{
    // The caller's array must hold whole vertices of the layout, and every vertex drawn.
    if (!call.upStride || call.upStride < StreamExtent(elements, 0)) return D3DERR_INVALIDCALL;
    std::uint64_t vertices = count;
    if (call.indexed) {
        bool wide = call.upIndexFormat == D3DFMT_INDEX32;
        range->indexSize = wide ? 4 : 2;
        // The array must hold minIndex + numVertices vertices, and every index must lie below that
        // count.
        vertices = std::uint64_t(call.minIndex) + call.numVertices;
        UINT lowest, highest;
        IndexBounds(static_cast<const std::uint8_t*>(call.upIndices), count, wide, &lowest, &highest);
        if (highest >= vertices) return D3DERR_INVALIDCALL;
    }
    // Caps the copy at kMaxUserVertexBytes. The vertex count is tested by itself as well, so that
    // multiplying it by the stride stays small.
    if (vertices > kMaxUserVertexBytes || vertices * call.upStride > kMaxUserVertexBytes) return D3DERR_INVALIDCALL;
    range->upVertexBytes = UINT(vertices * call.upStride);
    return D3D_OK;
}

HRESULT Device::Draw(const DrawCall& call)
{
    // The count is tested before it is narrowed to UINT. For example, 3 triangles in a list give 9
    // vertices.
    std::uint64_t count64;
    if (!PrimitiveVertexCount(call.type, call.primitiveCount, &count64)) return D3DERR_INVALIDCALL;
    // Zero primitives succeed without drawing, but only after the type and count have passed.
    if (call.primitiveCount == 0) return D3D_OK;
    if (count64 > kMaxDrawCount) return D3DERR_INVALIDCALL;
    const UINT count = UINT(count64);
    const std::vector<D3DVERTEXELEMENT9>* elements = CurrentElements();
    if (!elements) return D3DERR_INVALIDCALL;
    DrawRange range;
    HRESULT hr = call.upVertices ? CheckUserDraw(call, *elements, count, &range)
                                 : CheckBufferDraw(call, *elements, count, &range);
    if (FAILED(hr)) return hr;
    // While the device is lost, valid draws report success and draw nothing.
    if (lossState_) return D3D_OK;
    // The depth-stencil surface is bound only when depth or stencil testing is on.
    if (!BindTargets(renderStates_[D3DRS_ZENABLE] || renderStates_[D3DRS_STENCILENABLE])) return D3DERR_INVALIDCALL;
    ApplyViewportAndScissor();
    const FixedFunctionKey key = FixedFunctionKeyOf(*elements);
    // Worked out once and shared by the blend states and RecordDrawState, so both see the same
    // answer.
    const bool sourceAlphaOne = SourceAlphaIsOne(key);
    ApplyRenderStates(sourceAlphaOne);

    // The renderer builds what a draw needs new (programs, and their variants for the states
    // at the draw) inside the program's first use and the draw call: those two are timed.
    const auto linkBegan = DrawClock::now();
    // An external program source takes precedence over the built-in fixed-function cache.
    const FixedFunctionProgram* program = programSource_ ? programSource_->ProgramFor(key) : fixedFunction_.Get(key);
    if (!program || !program->program) return D3DERR_INVALIDCALL;
    // The extent is widened before GL state is touched, with the same count and program the draw
    // uses.
    if (drawnExtent_.Recording()) RecordDrawnExtent(call, *elements, count, *program);
    glUseProgram(program->program);
    DrawClock::duration building = DrawClock::now() - linkBegan;
    SetFixedFunctionUniforms(*program);
    ApplySamplers(program->program);

    const auto* upData = static_cast<const std::uint8_t*>(call.upVertices);
    if (!BindVertexStreams(*elements, upData, call.upStride, range.upVertexBytes)) return D3DERR_INVALIDCALL;
    const GLenum mode = PrimitiveMode(call.type);
    const auto drawBegan = DrawClock::now();
    if (!call.indexed) {
        // User-pointer draws never set startVertex, so they begin at 0 in the streaming buffer.
        glDrawArrays(mode, GLint(call.startVertex), GLsizei(count));
    } else {
        const GLenum indexType = range.indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        if (call.upIndices) {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, upIndexBuffer_);
            // User indices are copied into their own streaming buffer on each draw, count ×
            // indexSize bytes.
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(count) * range.indexSize, call.upIndices, GL_STREAM_DRAW);
            glDrawElements(mode, GLsizei(count), indexType, nullptr);
        } else {
            indices_->Flush();
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_->GlName());
            // The byte offset is startIndex × indexSize, and baseVertex is added by GL, as
            // BindVertexStreams leaves it.
            glDrawElementsBaseVertex(mode, GLsizei(count), indexType,
                                     reinterpret_cast<const void*>(std::uintptr_t(call.startIndex) * range.indexSize),
                                     call.baseVertex);
        }
    }
    building += DrawClock::now() - drawBegan;
    // Only slow draws have their state recorded, and the time counted is the program lookup plus
    // the draw call.
    if (building >= kBuildingDrawTime) RecordDrawState(call, *elements, key, *program, sourceAlphaOne);
    return D3D_OK;
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
    // The remaining DrawCall fields take their defaults: not indexed, and without user pointers.
    DrawCall call{type, primitiveCount};
    call.startVertex = startVertex;
    return Draw(call);
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex, UINT numVertices,
                                     UINT startIndex, UINT primitiveCount)
{
    DrawCall call{type, primitiveCount};
    call.indexed = true;
    call.baseVertex = baseVertex;
    call.minIndex = minIndex;
    call.numVertices = numVertices;
    call.startIndex = startIndex;
    return Draw(call);
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride)
{
    // A null array is refused before anything reaches Draw.
    if (!vertices) return D3DERR_INVALIDCALL;
    DrawCall call{type, primitiveCount};
    call.upVertices = vertices;
    call.upStride = stride;
    HRESULT hr = Draw(call);
    // As in Direct3D, a UP draw leaves stream 0 and the indices unset.
    streams_[0] = Stream{};
    return hr;
}

HRESULT Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT primitiveCount,
                                       const void* indices, D3DFORMAT indexFormat, const void* vertices, UINT stride)
{
    if (!vertices || !indices) return D3DERR_INVALIDCALL;
    // Only 16- and 32-bit index formats are accepted.
    if (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32) return D3DERR_INVALIDCALL;
    DrawCall call{type, primitiveCount};
    call.indexed = true;
    call.minIndex = minIndex;
    call.numVertices = numVertices;
    call.upVertices = vertices;
    call.upStride = stride;
    call.upIndices = indices;
    call.upIndexFormat = indexFormat;
    HRESULT hr = Draw(call);
    streams_[0] = Stream{};
    // The index buffer is unset too, so a later indexed draw must set indices again.
    indices_.Reset();
    return hr;
}

} // namespace d3d9gl
