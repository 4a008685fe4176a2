/*
 * Turns the state assignments of an effect's passes and sampler blocks into device states. The
 * uppercased state name picks an entry from the render, texture-stage or sampler table, which
 * gives the device state type and a domain: the names its value may use, and whether that value is
 * a float or a packed color. The value text is then tried in order: a bound numeric parameter, a
 * plain value of numbers and names joined by '|', a constant arithmetic expression, and last a
 * StateExpression that is kept for CPU evaluation when it reads parameters. StateValueOf converts
 * every result to the DWORD the device takes. Texture and Sampler assignments resolve to a
 * parameter index instead of a value.
 */
#include "platform/d3dx9/effects/fx_states.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/d3dx9/effects/fx_lexer.h"

namespace fx {
namespace {

// The kind of value a state takes. Dword, Color and Float have no names of their own; Float and
// Color also change how StateValueOf stores the value.
enum class Domain { Dword, Color, Float, Bool, ZBuffer, Fill, Shade, Blend, BlendOp, Cmp, Cull, StencilOp, Fog, Mcs, ColorWrite,
                    TextureOp, TextureArg, Filter, Address, TransformFlags };

// A symbolic value and the DWORD it stands for within one domain.
struct Named {
    const char* name;
    DWORD value;
};

// Gives the name table for a domain; domains without names get an empty list. The same name can
// mean different values in different domains (ZERO is 1 for Blend but 2 for StencilOp), so every
// lookup must use the state's own domain.
const std::initializer_list<Named>& Names(Domain d)
{
    static const std::initializer_list<Named> kNone = {};
    static const std::initializer_list<Named> kBool = {{"TRUE", 1}, {"FALSE", 0}};
    // Adds USEW to TRUE and FALSE, since a ZBuffer state takes a third mode.
    static const std::initializer_list<Named> kZ = {{"TRUE", 1}, {"FALSE", 0}, {"USEW", 2}};
    static const std::initializer_list<Named> kFill = {{"POINT", 1}, {"WIREFRAME", 2}, {"SOLID", 3}};
    static const std::initializer_list<Named> kShade = {{"FLAT", 1}, {"GOURAUD", 2}, {"PHONG", 3}};
    static const std::initializer_list<Named> kBlend = {
        {"ZERO", 1},        {"ONE", 2},          {"SRCCOLOR", 3},     {"INVSRCCOLOR", 4},     {"SRCALPHA", 5},
        {"INVSRCALPHA", 6}, {"DESTALPHA", 7},    {"INVDESTALPHA", 8}, {"DESTCOLOR", 9},       {"INVDESTCOLOR", 10},
        {"SRCALPHASAT", 11}, {"BOTHSRCALPHA", 12}, {"BOTHINVSRCALPHA", 13}, {"BLENDFACTOR", 14}, {"INVBLENDFACTOR", 15}};
    static const std::initializer_list<Named> kBlendOp = {{"ADD", 1}, {"SUBTRACT", 2}, {"REVSUBTRACT", 3}, {"MIN", 4}, {"MAX", 5}};
    static const std::initializer_list<Named> kCmp = {{"NEVER", 1},   {"LESS", 2},     {"EQUAL", 3},        {"LESSEQUAL", 4},
                                                      {"GREATER", 5}, {"NOTEQUAL", 6}, {"GREATEREQUAL", 7}, {"ALWAYS", 8}};
    static const std::initializer_list<Named> kCull = {{"NONE", 1}, {"CW", 2}, {"CCW", 3}};
    static const std::initializer_list<Named> kStencil = {{"KEEP", 1},    {"ZERO", 2},   {"REPLACE", 3}, {"INCRSAT", 4},
                                                          {"DECRSAT", 5}, {"INVERT", 6}, {"INCR", 7},    {"DECR", 8}};
    static const std::initializer_list<Named> kFog = {{"NONE", 0}, {"EXP", 1}, {"EXP2", 2}, {"LINEAR", 3}};
    static const std::initializer_list<Named> kMcs = {{"MATERIAL", 0}, {"COLOR1", 1}, {"COLOR2", 2}};
    // Single bits, so Evaluate can OR them: RED | BLUE gives 1 | 4 = 5.
    static const std::initializer_list<Named> kWrite = {{"RED", 1}, {"GREEN", 2}, {"BLUE", 4}, {"ALPHA", 8}};
    static const std::initializer_list<Named> kTop = {
        {"DISABLE", 1},           {"SELECTARG1", 2},          {"SELECTARG2", 3},           {"MODULATE", 4},
        {"MODULATE2X", 5},        {"MODULATE4X", 6},          {"ADD", 7},                  {"ADDSIGNED", 8},
        {"ADDSIGNED2X", 9},       {"SUBTRACT", 10},           {"ADDSMOOTH", 11},           {"BLENDDIFFUSEALPHA", 12},
        {"BLENDTEXTUREALPHA", 13}, {"BLENDFACTORALPHA", 14},   {"BLENDTEXTUREALPHAPM", 15}, {"BLENDCURRENTALPHA", 16},
        {"PREMODULATE", 17},      {"MODULATEALPHA_ADDCOLOR", 18}, {"MODULATECOLOR_ADDALPHA", 19},
        {"MODULATEINVALPHA_ADDCOLOR", 20}, {"MODULATEINVCOLOR_ADDALPHA", 21}, {"BUMPENVMAP", 22},
        {"BUMPENVMAPLUMINANCE", 23}, {"DOTPRODUCT3", 24},     {"MULTIPLYADD", 25},         {"LERP", 26}};
    // COMPLEMENT and ALPHAREPLICATE are modifier bits ORed onto an argument: TEXTURE | COMPLEMENT
    // gives 2 | 0x10 = 0x12.
    static const std::initializer_list<Named> kArg = {{"DIFFUSE", 0}, {"CURRENT", 1},    {"TEXTURE", 2},
                                                      {"TFACTOR", 3}, {"SPECULAR", 4},   {"TEMP", 5},
                                                      {"CONSTANT", 6}, {"COMPLEMENT", 0x10}, {"ALPHAREPLICATE", 0x20}};
    static const std::initializer_list<Named> kFilter = {{"NONE", 0},        {"POINT", 1},          {"LINEAR", 2},
                                                         {"ANISOTROPIC", 3}, {"PYRAMIDALQUAD", 6}, {"GAUSSIANQUAD", 7}};
    static const std::initializer_list<Named> kAddress = {{"WRAP", 1}, {"MIRROR", 2}, {"CLAMP", 3}, {"BORDER", 4}, {"MIRRORONCE", 5}};
    // PROJECTED is a flag that combines with a count: COUNT3 | PROJECTED gives 3 | 256 = 259.
    static const std::initializer_list<Named> kFlags = {{"DISABLE", 0}, {"COUNT1", 1}, {"COUNT2", 2},
                                                        {"COUNT3", 3},  {"COUNT4", 4}, {"PROJECTED", 256}};
    switch (d) {
    case Domain::Bool: return kBool;
    case Domain::ZBuffer: return kZ;
    case Domain::Fill: return kFill;
    case Domain::Shade: return kShade;
    case Domain::Blend: return kBlend;
    case Domain::BlendOp: return kBlendOp;
    case Domain::Cmp: return kCmp;
    case Domain::Cull: return kCull;
    case Domain::StencilOp: return kStencil;
    case Domain::Fog: return kFog;
    case Domain::Mcs: return kMcs;
    case Domain::ColorWrite: return kWrite;
    case Domain::TextureOp: return kTop;
    case Domain::TextureArg: return kArg;
    case Domain::Filter: return kFilter;
    case Domain::Address: return kAddress;
    case Domain::TransformFlags: return kFlags;
    // Dword, Color and Float land here and accept only numbers, TRUE/FALSE and parameters.
    default: return kNone;
    }
}

// One assignable state: its uppercased effect name, the device state type it sets, and the domain
// its value is parsed in.
struct StateInfo {
    const char* name;
    DWORD type;
    Domain domain;
};

// Searched first, and only outside sampler blocks; names are compared exactly against the
// uppercased assignment name.
constexpr StateInfo kRenderStates[] = {
    {"ZENABLE", D3DRS_ZENABLE, Domain::ZBuffer},
    {"FILLMODE", D3DRS_FILLMODE, Domain::Fill},
    {"SHADEMODE", D3DRS_SHADEMODE, Domain::Shade},
    {"ZWRITEENABLE", D3DRS_ZWRITEENABLE, Domain::Bool},
    {"ALPHATESTENABLE", D3DRS_ALPHATESTENABLE, Domain::Bool},
    {"LASTPIXEL", D3DRS_LASTPIXEL, Domain::Bool},
    {"SRCBLEND", D3DRS_SRCBLEND, Domain::Blend},
    {"DESTBLEND", D3DRS_DESTBLEND, Domain::Blend},
    {"CULLMODE", D3DRS_CULLMODE, Domain::Cull},
    {"ZFUNC", D3DRS_ZFUNC, Domain::Cmp},
    {"ALPHAREF", D3DRS_ALPHAREF, Domain::Dword},
    {"ALPHAFUNC", D3DRS_ALPHAFUNC, Domain::Cmp},
    {"DITHERENABLE", D3DRS_DITHERENABLE, Domain::Bool},
    {"ALPHABLENDENABLE", D3DRS_ALPHABLENDENABLE, Domain::Bool},
    {"FOGENABLE", D3DRS_FOGENABLE, Domain::Bool},
    {"SPECULARENABLE", D3DRS_SPECULARENABLE, Domain::Bool},
    {"FOGCOLOR", D3DRS_FOGCOLOR, Domain::Color},
    {"FOGTABLEMODE", D3DRS_FOGTABLEMODE, Domain::Fog},
    {"FOGSTART", D3DRS_FOGSTART, Domain::Float},
    {"FOGEND", D3DRS_FOGEND, Domain::Float},
    {"FOGDENSITY", D3DRS_FOGDENSITY, Domain::Float},
    {"RANGEFOGENABLE", D3DRS_RANGEFOGENABLE, Domain::Bool},
    {"STENCILENABLE", D3DRS_STENCILENABLE, Domain::Bool},
    {"STENCILFAIL", D3DRS_STENCILFAIL, Domain::StencilOp},
    {"STENCILZFAIL", D3DRS_STENCILZFAIL, Domain::StencilOp},
    {"STENCILPASS", D3DRS_STENCILPASS, Domain::StencilOp},
    {"STENCILFUNC", D3DRS_STENCILFUNC, Domain::Cmp},
    {"STENCILREF", D3DRS_STENCILREF, Domain::Dword},
    {"STENCILMASK", D3DRS_STENCILMASK, Domain::Dword},
    {"STENCILWRITEMASK", D3DRS_STENCILWRITEMASK, Domain::Dword},
    {"TEXTUREFACTOR", D3DRS_TEXTUREFACTOR, Domain::Color},
    {"CLIPPING", D3DRS_CLIPPING, Domain::Bool},
    {"LIGHTING", D3DRS_LIGHTING, Domain::Bool},
    {"AMBIENT", D3DRS_AMBIENT, Domain::Color},
    {"FOGVERTEXMODE", D3DRS_FOGVERTEXMODE, Domain::Fog},
    {"COLORVERTEX", D3DRS_COLORVERTEX, Domain::Bool},
    {"LOCALVIEWER", D3DRS_LOCALVIEWER, Domain::Bool},
    {"NORMALIZENORMALS", D3DRS_NORMALIZENORMALS, Domain::Bool},
    {"DIFFUSEMATERIALSOURCE", D3DRS_DIFFUSEMATERIALSOURCE, Domain::Mcs},
    {"SPECULARMATERIALSOURCE", D3DRS_SPECULARMATERIALSOURCE, Domain::Mcs},
    {"AMBIENTMATERIALSOURCE", D3DRS_AMBIENTMATERIALSOURCE, Domain::Mcs},
    {"EMISSIVEMATERIALSOURCE", D3DRS_EMISSIVEMATERIALSOURCE, Domain::Mcs},
    {"CLIPPLANEENABLE", D3DRS_CLIPPLANEENABLE, Domain::Dword},
    {"POINTSIZE", D3DRS_POINTSIZE, Domain::Float},
    {"POINTSIZE_MIN", D3DRS_POINTSIZE_MIN, Domain::Float},
    {"POINTSPRITEENABLE", D3DRS_POINTSPRITEENABLE, Domain::Bool},
    {"POINTSCALEENABLE", D3DRS_POINTSCALEENABLE, Domain::Bool},
    {"POINTSCALE_A", D3DRS_POINTSCALE_A, Domain::Float},
    {"POINTSCALE_B", D3DRS_POINTSCALE_B, Domain::Float},
    {"POINTSCALE_C", D3DRS_POINTSCALE_C, Domain::Float},
    {"MULTISAMPLEANTIALIAS", D3DRS_MULTISAMPLEANTIALIAS, Domain::Bool},
    {"MULTISAMPLEMASK", D3DRS_MULTISAMPLEMASK, Domain::Dword},
    {"POINTSIZE_MAX", D3DRS_POINTSIZE_MAX, Domain::Float},
    {"COLORWRITEENABLE", D3DRS_COLORWRITEENABLE, Domain::ColorWrite},
    {"BLENDOP", D3DRS_BLENDOP, Domain::BlendOp},
    {"SCISSORTESTENABLE", D3DRS_SCISSORTESTENABLE, Domain::Bool},
    {"SLOPESCALEDEPTHBIAS", D3DRS_SLOPESCALEDEPTHBIAS, Domain::Float},
    {"ANTIALIASEDLINEENABLE", D3DRS_ANTIALIASEDLINEENABLE, Domain::Bool},
    {"TWOSIDEDSTENCILMODE", D3DRS_TWOSIDEDSTENCILMODE, Domain::Bool},
    {"CCW_STENCILFAIL", D3DRS_CCW_STENCILFAIL, Domain::StencilOp},
    {"CCW_STENCILZFAIL", D3DRS_CCW_STENCILZFAIL, Domain::StencilOp},
    {"CCW_STENCILPASS", D3DRS_CCW_STENCILPASS, Domain::StencilOp},
    {"CCW_STENCILFUNC", D3DRS_CCW_STENCILFUNC, Domain::Cmp},
    {"COLORWRITEENABLE1", D3DRS_COLORWRITEENABLE1, Domain::ColorWrite},
    {"COLORWRITEENABLE2", D3DRS_COLORWRITEENABLE2, Domain::ColorWrite},
    {"COLORWRITEENABLE3", D3DRS_COLORWRITEENABLE3, Domain::ColorWrite},
    {"BLENDFACTOR", D3DRS_BLENDFACTOR, Domain::Color},
    {"SRGBWRITEENABLE", D3DRS_SRGBWRITEENABLE, Domain::Bool},
    {"DEPTHBIAS", D3DRS_DEPTHBIAS, Domain::Float},
    {"SEPARATEALPHABLENDENABLE", D3DRS_SEPARATEALPHABLENDENABLE, Domain::Bool},
    {"SRCBLENDALPHA", D3DRS_SRCBLENDALPHA, Domain::Blend},
    {"DESTBLENDALPHA", D3DRS_DESTBLENDALPHA, Domain::Blend},
    {"BLENDOPALPHA", D3DRS_BLENDOPALPHA, Domain::BlendOp},
};

// Searched after the render states, and also only outside sampler blocks.
constexpr StateInfo kStageStates[] = {
    {"COLOROP", D3DTSS_COLOROP, Domain::TextureOp},
    {"COLORARG0", D3DTSS_COLORARG0, Domain::TextureArg},
    {"COLORARG1", D3DTSS_COLORARG1, Domain::TextureArg},
    {"COLORARG2", D3DTSS_COLORARG2, Domain::TextureArg},
    {"ALPHAOP", D3DTSS_ALPHAOP, Domain::TextureOp},
    {"ALPHAARG0", D3DTSS_ALPHAARG0, Domain::TextureArg},
    {"ALPHAARG1", D3DTSS_ALPHAARG1, Domain::TextureArg},
    {"ALPHAARG2", D3DTSS_ALPHAARG2, Domain::TextureArg},
    {"RESULTARG", D3DTSS_RESULTARG, Domain::TextureArg},
    {"BUMPENVMAT00", D3DTSS_BUMPENVMAT00, Domain::Float},
    {"BUMPENVMAT01", D3DTSS_BUMPENVMAT01, Domain::Float},
    {"BUMPENVMAT10", D3DTSS_BUMPENVMAT10, Domain::Float},
    {"BUMPENVMAT11", D3DTSS_BUMPENVMAT11, Domain::Float},
    {"TEXCOORDINDEX", D3DTSS_TEXCOORDINDEX, Domain::Dword},
    {"BUMPENVLSCALE", D3DTSS_BUMPENVLSCALE, Domain::Float},
    {"BUMPENVLOFFSET", D3DTSS_BUMPENVLOFFSET, Domain::Float},
    {"TEXTURETRANSFORMFLAGS", D3DTSS_TEXTURETRANSFORMFLAGS, Domain::TransformFlags},
    {"CONSTANT", D3DTSS_CONSTANT, Domain::Color},
};

// Searched both inside and outside sampler blocks, after the other two tables.
constexpr StateInfo kSamplerStates[] = {
    {"ADDRESSU", D3DSAMP_ADDRESSU, Domain::Address},
    {"ADDRESSV", D3DSAMP_ADDRESSV, Domain::Address},
    {"ADDRESSW", D3DSAMP_ADDRESSW, Domain::Address},
    {"BORDERCOLOR", D3DSAMP_BORDERCOLOR, Domain::Color},
    {"MAGFILTER", D3DSAMP_MAGFILTER, Domain::Filter},
    {"MINFILTER", D3DSAMP_MINFILTER, Domain::Filter},
    {"MIPFILTER", D3DSAMP_MIPFILTER, Domain::Filter},
    {"MIPMAPLODBIAS", D3DSAMP_MIPMAPLODBIAS, Domain::Float},
    {"MAXMIPLEVEL", D3DSAMP_MAXMIPLEVEL, Domain::Dword},
    {"MAXANISOTROPY", D3DSAMP_MAXANISOTROPY, Domain::Dword},
    {"SRGBTEXTURE", D3DSAMP_SRGBTEXTURE, Domain::Bool},
};

// States of the effect syntax that have no device call here (transforms, lights, materials,
// shader constants set from passes).
constexpr const char* kIgnoredStates[] = {"WORLDTRANSFORM", "VIEWTRANSFORM", "PROJECTIONTRANSFORM", "TEXTURETRANSFORM",
                                          "LIGHTENABLE", "LIGHTTYPE", "LIGHTDIFFUSE", "LIGHTSPECULAR", "LIGHTAMBIENT",
                                          "LIGHTPOSITION", "LIGHTDIRECTION", "LIGHTRANGE", "LIGHTFALLOFF",
                                          "LIGHTATTENUATION0", "LIGHTATTENUATION1", "LIGHTATTENUATION2", "LIGHTTHETA",
                                          "LIGHTPHI", "MATERIALDIFFUSE", "MATERIALAMBIENT", "MATERIALSPECULAR",
                                          "MATERIALEMISSIVE", "MATERIALPOWER", "VERTEXSHADERCONSTANT", "PIXELSHADERCONSTANT",
                                          "VERTEXSHADERCONSTANTF", "PIXELSHADERCONSTANTF", "VERTEXSHADERCONSTANTB",
                                          "PIXELSHADERCONSTANTB", "VERTEXSHADERCONSTANTI", "PIXELSHADERCONSTANTI",
                                          "VERTEXSHADERCONSTANT1", "VERTEXSHADERCONSTANT2", "VERTEXSHADERCONSTANT3",
                                          "VERTEXSHADERCONSTANT4", "PIXELSHADERCONSTANT1", "PIXELSHADERCONSTANT2",
                                          "PIXELSHADERCONSTANT3", "PIXELSHADERCONSTANT4", "CLIPPLANE", "FVF",
                                          "WRAP0", "WRAP1", "WRAP2", "WRAP3", "WRAP4", "WRAP5", "WRAP6", "WRAP7",
                                          "VERTEXBLEND", "INDEXEDVERTEXBLENDENABLE", "TWEENFACTOR", "DITHERENABLE"};

// ASCII uppercase copy. The cast to unsigned char keeps toupper defined for bytes above 127.
std::string Upper(std::string_view s)
{
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

// Linear search by exact match, so name must already be uppercased; returns null when no entry
// matches.
const StateInfo* Lookup(const StateInfo* begin, const StateInfo* end, const std::string& name)
{
    for (const StateInfo* s = begin; s != end; ++s)
        if (name == s->name) return s;
    return nullptr;
}

// value := term ('|' term)* ; term := number | name | '(' value ')' | '-' number
bool Evaluate(std::string_view text, Domain domain, const EffectDesc& fx, DWORD& out)
{
    // toks[pos] is read below without a bounds check, so the parser depends on the token list
    // ending in an End token, which the final check also requires.
    std::vector<Token> toks = Lex(text);
    std::size_t pos = 0;
    // A generic lambda cannot name itself, so it receives itself as self to recurse. Depth counts
    // nested parentheses; past 32 the value is rejected.
    auto term = [&](auto& self, DWORD& v, int depth) -> bool {
        if (depth > 32) return false;
        const Token& t = toks[pos];
        if (t.Is("(")) {
            ++pos;
            DWORD inner = 0;
            bool ok = true;
            // Terms inside parentheses are ORed together: (RED | GREEN) gives 3.
            do {
                DWORD part = 0;
                ok = self(self, part, depth + 1);
                inner |= part;
            } while (ok && toks[pos].Is("|") && ++pos);
            if (!ok || !toks[pos].Is(")")) return false;
            ++pos;
            v = inner;
            return true;
        }
        // The minus applies only to a number; a name after it is rejected below.
        bool negative = false;
        if (t.Is("-")) {
            negative = true;
            ++pos;
        }
        const Token& n = toks[pos];
        if (n.kind == TokenKind::Number) {
            ++pos;
            std::string s(n.text);
            // Hex needs more than two characters, so a bare "0x" is parsed as decimal and fails
            // the full-parse check.
            bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
            // Hex literals skip the float test because their digits may contain e or f.
            bool isFloat = !hex && s.find_first_of(".eEfF") != std::string::npos;
            while (!hex && !s.empty() && std::strchr("fFhHlLuU", s.back())) s.pop_back();
            char* end = nullptr;
            // Float states, or any literal written as a float, parse with strtof. In a non-float
            // domain StateValueOf truncates: 2.7 for AlphaRef gives 2.
            if (domain == Domain::Float || isFloat) {
                float f = std::strtof(s.c_str(), &end);
                // The whole literal must be consumed; "1.5.2" leaves text behind and is rejected.
                if (end != s.c_str() + s.size()) return false;
                if (negative) f = -f;
                v = StateValueOf(f, domain == Domain::Float);
                return true;
            }
            // Base 16 also accepts the 0x prefix that is still on the string.
            unsigned long long u = std::strtoull(s.c_str(), &end, hex ? 16 : 10);
            if (end != s.c_str() + s.size()) return false;
            // Negation happens in unsigned arithmetic, so -1 becomes 0xFFFFFFFF after the cast.
            v = static_cast<DWORD>(negative ? 0ull - u : u);
            return true;
        }
        if (n.kind != TokenKind::Identifier || negative) return false;
        ++pos;
        std::string name = Upper(n.text);
        // The domain's own names are tried before TRUE/FALSE, so a domain value takes precedence.
        for (const Named& named : Names(domain))
            if (name == named.name) {
                v = named.value;
                return true;
            }
        // TRUE and FALSE are accepted in every domain, including those without a name table.
        if (name == "TRUE" || name == "FALSE") {
            v = name == "TRUE" ? 1u : 0u;
            return true;
        }
        // A parameter named as a value gives its initial value.
        const Parameter* p = fx.FindParameter(n.text);
        // Only the first component of the initial value is used. A parameter with no initial value
        // fails here, leaving the later stages of ResolveState to handle it.
        if (p && p->initial && !p->initial->empty()) {
            v = StateValueOf(p->initial->front(), domain == Domain::Float);
            return true;
        }
        return false;
    };
    // Top level: terms joined by '|' and ORed, as inside parentheses.
    DWORD value = 0;
    do {
        DWORD part = 0;
        if (!term(term, part, 0)) return false;
        value |= part;
    } while (toks[pos].Is("|") && ++pos);
    // A trailing semicolon is optional.
    if (toks[pos].Is(";")) ++pos;
    // Leftover tokens reject the whole value, so arithmetic such as 0.5 * 255 falls through to the
    // later stages of ResolveState.
    if (toks[pos].kind != TokenKind::End) return false;
    out = value;
    return true;
}

// Matches names exactly as Evaluate does; ResolveState uses it so a reference that spells a value
// of the domain (LESS, CCW) is not looked up as a parameter.
bool IsNamedValue(Domain domain, const std::string& upperName)
{
    for (const Named& named : Names(domain))
        if (upperName == named.name) return true;
    return upperName == "TRUE" || upperName == "FALSE";
}

}  // namespace

// Float states keep the float's bits (1.0f becomes 0x3F800000). Other states take the integer
// part; NaN and infinities give 0. The upper clamp is the largest float below 2^32, so the int64
// cast always fits in a DWORD.
DWORD StateValueOf(float value, bool floatValue)
{
    DWORD v = 0;
    if (floatValue) {
        std::memcpy(&v, &value, 4);
    } else if (std::isfinite(value)) {
        // Negative values wrap as the device's DWORD states expect (-1 -> 0xFFFFFFFF).
        v = static_cast<DWORD>(static_cast<std::int64_t>(std::clamp(value, -2147483648.0f, 4294967040.0f)));
    }
    return v;
}

DWORD StateValueOf(const float* values, std::size_t count, const DeviceState& s)
{
    if (count == 0) return 0;
    // A single value, or a color given with fewer than three components, uses only the first
    // component.
    if (!s.colorValue || count < 3) return StateValueOf(values[0], s.floatValue);
    // Each channel is clamped to [0, 1] and rounded to 0..255; NaN becomes 0.
    auto channel = [](float c) {
        return static_cast<DWORD>(std::isnan(c) ? 0.0f : std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    // Alpha defaults to opaque. For float4(1, 0.5, 0, 1) the channels are 255, 128, 0, 255, packed
    // as ARGB 0xFFFF8000.
    DWORD alpha = count > 3 ? channel(values[3]) : 255u;
    return alpha << 24 | channel(values[0]) << 16 | channel(values[1]) << 8 | channel(values[2]);
}

// Fills out from one assignment or returns false with error set to a message prefixed by the line
// number. functions and steps are only passed on to StateExpression::Parse.
bool ResolveState(const StateAssignment& s, const EffectDesc& fx, bool inSamplerBlock, DeviceState& out, std::string& error,
                  const std::shared_ptr<const EffectFunctions>& functions, long* steps)
{
    std::string name = Upper(s.name);
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(s.line) + ": " + why;
        return false;
    };
    // Reset first so no field from an earlier assignment leaks into this one; a negative index
    // becomes 0.
    out = DeviceState{};
    out.index = s.index < 0 ? 0 : s.index;
    // Texture and Sampler take a parameter reference instead of a value, and the parameter's class
    // must match the state.
    if (name == "TEXTURE" || name == "SAMPLER") {
        const Parameter* p = s.reference.empty() ? nullptr : fx.FindParameter(s.reference);
        bool wantSampler = name == "SAMPLER";
        if (!p || (wantSampler ? p->cls != ParamClass::Sampler : p->cls != ParamClass::Texture)) {
            // NULL unbinds the stage's texture.
            if (!wantSampler && (s.valueText == "NULL" || s.valueText == "0")) {
                out.kind = StateKind::Texture;
                return true;
            }
            return fail("state " + s.name + " names no " + (wantSampler ? "sampler" : "texture") + ": '" + s.valueText + "'");
        }
        out.kind = wantSampler ? StateKind::SamplerBlock : StateKind::Texture;
        // The index is the pointer's offset within fx.parameters, which is meaningful only when
        // FindParameter returns a pointer into that vector.
        out.parameter = static_cast<int>(p - fx.parameters.data());
        // Inside a sampler block the assignment is the block's own texture link, so it sets no
        // device state.
        if (inSamplerBlock) out.kind = StateKind::Ignored;  // the block's own texture link
        return true;
    }
    const StateInfo* info = nullptr;
    // Inside a sampler block only sampler states and the ignored list apply, so a render or stage
    // state name there is reported as unknown.
    if (!inSamplerBlock && (info = Lookup(std::begin(kRenderStates), std::end(kRenderStates), name))) {
        out.kind = StateKind::Render;
    } else if (!inSamplerBlock && (info = Lookup(std::begin(kStageStates), std::end(kStageStates), name))) {
        out.kind = StateKind::Stage;
    } else if ((info = Lookup(std::begin(kSamplerStates), std::end(kSamplerStates), name))) {
        out.kind = StateKind::Sampler;
    } else {
        // Ignored states succeed with out left at the defaults set above.
        for (const char* ignored : kIgnoredStates)
            if (name == ignored) return true;
        return fail("unknown state " + s.name);
    }
    out.type = info->type;
    // Checked after the lookup, so the limit of 15 applies to render, stage and sampler states
    // alike.
    if (out.index > 15) return fail("state index out of range for " + s.name);
    // A reference that spells a value of the state's domain is never treated as a parameter, even
    // if a parameter has that name.
    const Parameter* bound = s.reference.empty() || IsNamedValue(info->domain, Upper(s.reference)) ? nullptr
                                                                                                    : fx.FindParameter(s.reference);
    out.floatValue = info->domain == Domain::Float;
    out.colorValue = info->domain == Domain::Color;
    // The value comes from the parameter's initial value, or 0 when it has none. Only a non-static
    // parameter is recorded in valueParameter, so only those can later change the state.
    if (bound && bound->cls == ParamClass::Numeric) {
        static const std::vector<float> kZero = {0.0f};
        const std::vector<float>& initial = bound->initial && !bound->initial->empty() ? *bound->initial : kZero;
        out.value = StateValueOf(initial.data(), initial.size(), out);
        if (!bound->isStatic) out.valueParameter = static_cast<int>(bound - fx.parameters.data());
        return true;
    }
    // The plain form: numbers, names and parameters joined by '|'.
    if (Evaluate(s.valueText, info->domain, fx, out.value)) return true;
    // Arithmetic on numbers (AlphaRef = 0.5 * 255;) and constructors (float4(1, 0, 0, 1)).
    std::optional<std::vector<float>> number = EvaluateConstant(s.valueText);
    // Accepted when the result is a scalar, or a vector for a color state; a vector for any other
    // state falls through. float4(1, 0, 0, 1) for FogColor gives 0xFFFF0000.
    if (number && (number->size() == 1 || (out.colorValue && !number->empty()))) {
        out.value = StateValueOf(number->data(), number->size(), out);
        return true;
    }
    // An expression over parameters and functions, computed on the CPU.
    Domain domain = info->domain;
    // Gives the same names as Evaluate, as floats. domain is captured by value because the lambda
    // is stored in the expression and outlives this call.
    auto names = [domain](std::string_view name) -> std::optional<float> {
        std::string upper = Upper(name);
        for (const Named& named : Names(domain))
            if (upper == named.name) return static_cast<float>(named.value);
        if (upper == "TRUE" || upper == "FALSE") return upper == "TRUE" ? 1.0f : 0.0f;
        return std::nullopt;
    };
    // Parse checks the expression by evaluating it once, drawing on steps when one is given; null
    // means that check failed.
    std::shared_ptr<const StateExpression> expression = StateExpression::Parse(s.valueText, fx, names, functions, steps);
    if (!expression) return fail("bad value '" + s.valueText + "' for state " + s.name);
    // The value from that check, over the parameters' initial values, is the state's value until
    // the expression is evaluated again.
    out.value = StateValueOf(expression->Initial().data(), expression->Initial().size(), out);
    // Kept only when it reads a parameter the application can set; otherwise the initial value
    // never changes and the expression is dropped.
    if (expression->ReadsParameters()) out.expression = std::move(expression);
    return true;
}

}  // namespace fx
