// Every state name an effect pass may assign and every value name of each state's domain,
// against the device's own numbers for them (written here as numbers, so a wrong constant
// in the layer's headers shows too).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/d3dx9/effects/fx_states.h"

namespace {

// One assignment exactly as a pass would write it, with the state it must resolve to. kind is
// render, stage or sampler, type is the device's number for the state, and value is the DWORD the
// device would receive, which for a float state is the float's bits.
struct NameCase {
    const char* assignment;
    fx::StateKind kind;
    DWORD type;
    DWORD value;
};

// Copies the float's four bytes into a DWORD unchanged, so 0.5f gives its IEEE-754 bit pattern
// rather than 0; memcpy avoids the aliasing rules a pointer cast would break.
DWORD FloatBits(float f)
{
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
}

// Parses one pass holding every assignment (after the given declarations) and checks each
// resolved state against its case.
void ExpectResolved(const std::vector<NameCase>& cases, const std::string& declarations = "")
{
    // Each assignment gets its own ';' and line, so table entries carry no terminator.
    std::string pass;
    for (const NameCase& c : cases) pass += std::string(c.assignment) + ";\n";
    // Declarations come before the technique so assignments can name their parameters, either bare
    // or in angle brackets.
    fx::ParseResult parsed = fx::ParseEffect(declarations + "technique T { pass P {\n" + pass + "} }");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    // at(0) throws instead of reading past the end when parsing yields no technique or no pass,
    // and gtest reports the exception as a failure.
    const auto& states = parsed.effect.techniques.at(0).passes.at(0).states;
    // One state per assignment, kept in source order, is what lets states[i] be checked against
    // cases[i]. A dropped or merged assignment stops the helper here rather than pairing the wrong
    // rows.
    ASSERT_EQ(states.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].assignment);
        // These are fresh for each state, so nothing from the previous case's resolution carries
        // into this one.
        fx::DeviceState out;
        std::string error;
        // A state that fails to resolve stops the helper, printing ResolveState's message. The
        // bracketed stage or sampler index is not compared, only kind, type and value.
        ASSERT_TRUE(fx::ResolveState(states[i], parsed.effect, false, out, error)) << error;
        EXPECT_EQ(out.kind, cases[i].kind);
        EXPECT_EQ(out.type, cases[i].type);
        // value is compared as a whole DWORD, so a float state needs an exact bit match: 0.5
        // written in the pass must give exactly FloatBits(0.5f).
        EXPECT_EQ(out.value, cases[i].value);
    }
}

// One-letter aliases keep each table row on one line: R for render states, T for texture stage
// states, S for sampler states.
constexpr fx::StateKind R = fx::StateKind::Render;
constexpr fx::StateKind T = fx::StateKind::Stage;
constexpr fx::StateKind S = fx::StateKind::Sampler;

// Each state with a value from its own domain: a name of the domain where it has names, a
// float where the state takes a float's bits.
TEST(FxStateNames, EveryStateNameReachesItsDeviceState)
{
    // Names match regardless of case: UseW, Wireframe and Flat here, USEW, WIREFRAME and FLAT in
    // the next test. Hexadecimal values pass through unchanged, 0x7F giving 127, and colour states
    // such as FogColor keep all 32 bits. States taking a float compare against FloatBits, so
    // PointSize = 4.0 must reach the device as the float's bits, not as 4, and SlopeScaleDepthBias
    // = -1.5 keeps its sign bit. Stage rows use stage 1 and sampler rows sampler 2, and
    // ResolveState must accept those indices.
    ExpectResolved({
        {"ZEnable = UseW", R, 7, 2},
        {"FillMode = Wireframe", R, 8, 2},
        {"ShadeMode = Flat", R, 9, 1},
        {"ZWriteEnable = False", R, 14, 0},
        {"AlphaTestEnable = True", R, 15, 1},
        {"LastPixel = False", R, 16, 0},
        {"SrcBlend = DestColor", R, 19, 9},
        {"DestBlend = InvDestColor", R, 20, 10},
        {"CullMode = CW", R, 22, 2},
        {"ZFunc = Greater", R, 23, 5},
        {"AlphaRef = 0x7F", R, 24, 127},
        {"AlphaFunc = NotEqual", R, 25, 6},
        {"DitherEnable = True", R, 26, 1},
        {"AlphaBlendEnable = True", R, 27, 1},
        {"FogEnable = True", R, 28, 1},
        {"SpecularEnable = True", R, 29, 1},
        {"FogColor = 0x00FF8040", R, 34, 0x00FF8040},
        {"FogTableMode = Exp2", R, 35, 2},
        {"FogStart = 0.5", R, 36, FloatBits(0.5f)},
        {"FogEnd = 2.5", R, 37, FloatBits(2.5f)},
        {"FogDensity = 0.25", R, 38, FloatBits(0.25f)},
        {"RangeFogEnable = True", R, 48, 1},
        {"StencilEnable = True", R, 52, 1},
        {"StencilFail = IncrSat", R, 53, 4},
        {"StencilZFail = DecrSat", R, 54, 5},
        {"StencilPass = Replace", R, 55, 3},
        {"StencilFunc = LessEqual", R, 56, 4},
        {"StencilRef = 3", R, 57, 3},
        {"StencilMask = 0xF0", R, 58, 0xF0},
        {"StencilWriteMask = 0x0F", R, 59, 0x0F},
        {"TextureFactor = 0x80402010", R, 60, 0x80402010},
        {"Clipping = False", R, 136, 0},
        {"Lighting = False", R, 137, 0},
        {"Ambient = 0x00202020", R, 139, 0x00202020},
        {"FogVertexMode = Linear", R, 140, 3},
        {"ColorVertex = False", R, 141, 0},
        {"LocalViewer = False", R, 142, 0},
        {"NormalizeNormals = True", R, 143, 1},
        {"DiffuseMaterialSource = Color1", R, 145, 1},
        {"SpecularMaterialSource = Color2", R, 146, 2},
        {"AmbientMaterialSource = Material", R, 147, 0},
        {"EmissiveMaterialSource = Color2", R, 148, 2},
        {"ClipPlaneEnable = 3", R, 152, 3},
        {"PointSize = 4.0", R, 154, FloatBits(4.0f)},
        {"PointSize_Min = 1.0", R, 155, FloatBits(1.0f)},
        {"PointSpriteEnable = True", R, 156, 1},
        {"PointScaleEnable = True", R, 157, 1},
        {"PointScale_A = 0.5", R, 158, FloatBits(0.5f)},
        {"PointScale_B = 1.5", R, 159, FloatBits(1.5f)},
        {"PointScale_C = 2.5", R, 160, FloatBits(2.5f)},
        {"MultiSampleAntialias = False", R, 161, 0},
        {"MultiSampleMask = 0xFFFF", R, 162, 0xFFFF},
        {"PointSize_Max = 64.0", R, 166, FloatBits(64.0f)},
        {"ColorWriteEnable = Alpha", R, 168, 8},
        {"BlendOp = RevSubtract", R, 171, 3},
        {"ScissorTestEnable = True", R, 174, 1},
        {"SlopeScaleDepthBias = -1.5", R, 175, FloatBits(-1.5f)},
        {"AntialiasedLineEnable = True", R, 176, 1},
        {"TwoSidedStencilMode = True", R, 185, 1},
        {"CCW_StencilFail = Invert", R, 186, 6},
        {"CCW_StencilZFail = Incr", R, 187, 7},
        {"CCW_StencilPass = Decr", R, 188, 8},
        {"CCW_StencilFunc = Equal", R, 189, 3},
        {"ColorWriteEnable1 = Red", R, 190, 1},
        {"ColorWriteEnable2 = Green", R, 191, 2},
        {"ColorWriteEnable3 = Blue", R, 192, 4},
        {"BlendFactor = 0x10203040", R, 193, 0x10203040},
        {"SRGBWriteEnable = True", R, 194, 1},
        {"DepthBias = -0.5", R, 195, FloatBits(-0.5f)},
        {"SeparateAlphaBlendEnable = True", R, 206, 1},
        {"SrcBlendAlpha = BlendFactor", R, 207, 14},
        {"DestBlendAlpha = InvBlendFactor", R, 208, 15},
        {"BlendOpAlpha = Min", R, 209, 4},

        {"ColorOp[1] = AddSigned", T, 1, 8},
        {"ColorArg1[1] = Texture", T, 2, 2},
        {"ColorArg2[1] = Specular", T, 3, 4},
        {"AlphaOp[1] = Lerp", T, 4, 26},
        {"AlphaArg1[1] = TFactor", T, 5, 3},
        {"AlphaArg2[1] = Current", T, 6, 1},
        {"BumpEnvMat00[1] = 0.5", T, 7, FloatBits(0.5f)},
        {"BumpEnvMat01[1] = -0.5", T, 8, FloatBits(-0.5f)},
        {"BumpEnvMat10[1] = 0.25", T, 9, FloatBits(0.25f)},
        {"BumpEnvMat11[1] = 2.0", T, 10, FloatBits(2.0f)},
        {"TexCoordIndex[1] = 2", T, 11, 2},
        {"BumpEnvLScale[1] = 1.5", T, 22, FloatBits(1.5f)},
        {"BumpEnvLOffset[1] = 0.125", T, 23, FloatBits(0.125f)},
        {"TextureTransformFlags[1] = Count2", T, 24, 2},
        {"ColorArg0[1] = Temp", T, 26, 5},
        {"AlphaArg0[1] = Constant", T, 27, 6},
        {"ResultArg[1] = Temp", T, 28, 5},
        {"Constant[1] = 0x11223344", T, 32, 0x11223344},

        {"AddressU[2] = Mirror", S, 1, 2},
        {"AddressV[2] = Border", S, 2, 4},
        {"AddressW[2] = MirrorOnce", S, 3, 5},
        {"BorderColor[2] = 0xFF00FF00", S, 4, 0xFF00FF00},
        {"MagFilter[2] = Anisotropic", S, 5, 3},
        {"MinFilter[2] = PyramidalQuad", S, 6, 6},
        {"MipFilter[2] = GaussianQuad", S, 7, 7},
        {"MipMapLodBias[2] = -1.0", S, 8, FloatBits(-1.0f)},
        {"MaxMipLevel[2] = 2", S, 9, 2},
        {"MaxAnisotropy[2] = 8", S, 10, 8},
        {"SRGBTexture[2] = True", S, 11, 1},
    });
}

// Every name of every value domain, on one state of that domain.
TEST(FxStateNames, EveryValueNameOfEachDomain)
{
    // Where a row joins names with |, the value is the OR of theirs. RED | ALPHA is 1 | 8 = 9,
    // TFACTOR | COMPLEMENT | ALPHAREPLICATE is 0x03 | 0x10 | 0x20 = 0x33, and COUNT3 | PROJECTED
    // is 3 | 256 = 259. A name's number depends on the state's domain, so one shared list of names
    // could not pass these rows. ZERO is 1 for SrcBlend but 2 for StencilFail, NONE is 1 for
    // CullMode but 0 for FogTableMode and MinFilter, DISABLE is 1 for ColorOp but 0 for
    // TextureTransformFlags, and ADD is 1 for BlendOp but 7 for ColorOp.
    ExpectResolved({
        {"ZWriteEnable = TRUE", R, 14, 1},
        {"ZWriteEnable = FALSE", R, 14, 0},

        {"ZEnable = TRUE", R, 7, 1},
        {"ZEnable = FALSE", R, 7, 0},
        {"ZEnable = USEW", R, 7, 2},

        {"FillMode = POINT", R, 8, 1},
        {"FillMode = WIREFRAME", R, 8, 2},
        {"FillMode = SOLID", R, 8, 3},

        {"ShadeMode = FLAT", R, 9, 1},
        {"ShadeMode = GOURAUD", R, 9, 2},
        {"ShadeMode = PHONG", R, 9, 3},

        {"SrcBlend = ZERO", R, 19, 1},
        {"SrcBlend = ONE", R, 19, 2},
        {"SrcBlend = SRCCOLOR", R, 19, 3},
        {"SrcBlend = INVSRCCOLOR", R, 19, 4},
        {"SrcBlend = SRCALPHA", R, 19, 5},
        {"SrcBlend = INVSRCALPHA", R, 19, 6},
        {"SrcBlend = DESTALPHA", R, 19, 7},
        {"SrcBlend = INVDESTALPHA", R, 19, 8},
        {"SrcBlend = DESTCOLOR", R, 19, 9},
        {"SrcBlend = INVDESTCOLOR", R, 19, 10},
        {"SrcBlend = SRCALPHASAT", R, 19, 11},
        {"SrcBlend = BOTHSRCALPHA", R, 19, 12},
        {"SrcBlend = BOTHINVSRCALPHA", R, 19, 13},
        {"SrcBlend = BLENDFACTOR", R, 19, 14},
        {"SrcBlend = INVBLENDFACTOR", R, 19, 15},

        {"BlendOp = ADD", R, 171, 1},
        {"BlendOp = SUBTRACT", R, 171, 2},
        {"BlendOp = REVSUBTRACT", R, 171, 3},
        {"BlendOp = MIN", R, 171, 4},
        {"BlendOp = MAX", R, 171, 5},

        {"ZFunc = NEVER", R, 23, 1},
        {"ZFunc = LESS", R, 23, 2},
        {"ZFunc = EQUAL", R, 23, 3},
        {"ZFunc = LESSEQUAL", R, 23, 4},
        {"ZFunc = GREATER", R, 23, 5},
        {"ZFunc = NOTEQUAL", R, 23, 6},
        {"ZFunc = GREATEREQUAL", R, 23, 7},
        {"ZFunc = ALWAYS", R, 23, 8},

        {"CullMode = NONE", R, 22, 1},
        {"CullMode = CW", R, 22, 2},
        {"CullMode = CCW", R, 22, 3},

        {"StencilFail = KEEP", R, 53, 1},
        {"StencilFail = ZERO", R, 53, 2},
        {"StencilFail = REPLACE", R, 53, 3},
        {"StencilFail = INCRSAT", R, 53, 4},
        {"StencilFail = DECRSAT", R, 53, 5},
        {"StencilFail = INVERT", R, 53, 6},
        {"StencilFail = INCR", R, 53, 7},
        {"StencilFail = DECR", R, 53, 8},

        {"FogTableMode = NONE", R, 35, 0},
        {"FogTableMode = EXP", R, 35, 1},
        {"FogTableMode = EXP2", R, 35, 2},
        {"FogTableMode = LINEAR", R, 35, 3},

        {"DiffuseMaterialSource = MATERIAL", R, 145, 0},
        {"DiffuseMaterialSource = COLOR1", R, 145, 1},
        {"DiffuseMaterialSource = COLOR2", R, 145, 2},

        {"ColorWriteEnable = RED", R, 168, 1},
        {"ColorWriteEnable = GREEN", R, 168, 2},
        {"ColorWriteEnable = BLUE", R, 168, 4},
        {"ColorWriteEnable = ALPHA", R, 168, 8},
        {"ColorWriteEnable = RED | ALPHA", R, 168, 9},

        {"ColorOp[0] = DISABLE", T, 1, 1},
        {"ColorOp[0] = SELECTARG1", T, 1, 2},
        {"ColorOp[0] = SELECTARG2", T, 1, 3},
        {"ColorOp[0] = MODULATE", T, 1, 4},
        {"ColorOp[0] = MODULATE2X", T, 1, 5},
        {"ColorOp[0] = MODULATE4X", T, 1, 6},
        {"ColorOp[0] = ADD", T, 1, 7},
        {"ColorOp[0] = ADDSIGNED", T, 1, 8},
        {"ColorOp[0] = ADDSIGNED2X", T, 1, 9},
        {"ColorOp[0] = SUBTRACT", T, 1, 10},
        {"ColorOp[0] = ADDSMOOTH", T, 1, 11},
        {"ColorOp[0] = BLENDDIFFUSEALPHA", T, 1, 12},
        {"ColorOp[0] = BLENDTEXTUREALPHA", T, 1, 13},
        {"ColorOp[0] = BLENDFACTORALPHA", T, 1, 14},
        {"ColorOp[0] = BLENDTEXTUREALPHAPM", T, 1, 15},
        {"ColorOp[0] = BLENDCURRENTALPHA", T, 1, 16},
        {"ColorOp[0] = PREMODULATE", T, 1, 17},
        {"ColorOp[0] = MODULATEALPHA_ADDCOLOR", T, 1, 18},
        {"ColorOp[0] = MODULATECOLOR_ADDALPHA", T, 1, 19},
        {"ColorOp[0] = MODULATEINVALPHA_ADDCOLOR", T, 1, 20},
        {"ColorOp[0] = MODULATEINVCOLOR_ADDALPHA", T, 1, 21},
        {"ColorOp[0] = BUMPENVMAP", T, 1, 22},
        {"ColorOp[0] = BUMPENVMAPLUMINANCE", T, 1, 23},
        {"ColorOp[0] = DOTPRODUCT3", T, 1, 24},
        {"ColorOp[0] = MULTIPLYADD", T, 1, 25},
        {"ColorOp[0] = LERP", T, 1, 26},

        {"ColorArg1[0] = DIFFUSE", T, 2, 0},
        {"ColorArg1[0] = CURRENT", T, 2, 1},
        {"ColorArg1[0] = TEXTURE", T, 2, 2},
        {"ColorArg1[0] = TFACTOR", T, 2, 3},
        {"ColorArg1[0] = SPECULAR", T, 2, 4},
        {"ColorArg1[0] = TEMP", T, 2, 5},
        {"ColorArg1[0] = CONSTANT", T, 2, 6},
        {"ColorArg1[0] = COMPLEMENT", T, 2, 0x10},
        {"ColorArg1[0] = ALPHAREPLICATE", T, 2, 0x20},
        {"ColorArg1[0] = TFACTOR | COMPLEMENT | ALPHAREPLICATE", T, 2, 0x33},

        {"MinFilter[0] = NONE", S, 6, 0},
        {"MinFilter[0] = POINT", S, 6, 1},
        {"MinFilter[0] = LINEAR", S, 6, 2},
        {"MinFilter[0] = ANISOTROPIC", S, 6, 3},
        {"MinFilter[0] = PYRAMIDALQUAD", S, 6, 6},
        {"MinFilter[0] = GAUSSIANQUAD", S, 6, 7},

        {"AddressU[0] = WRAP", S, 1, 1},
        {"AddressU[0] = MIRROR", S, 1, 2},
        {"AddressU[0] = CLAMP", S, 1, 3},
        {"AddressU[0] = BORDER", S, 1, 4},
        {"AddressU[0] = MIRRORONCE", S, 1, 5},

        {"TextureTransformFlags[0] = DISABLE", T, 24, 0},
        {"TextureTransformFlags[0] = COUNT1", T, 24, 1},
        {"TextureTransformFlags[0] = COUNT2", T, 24, 2},
        {"TextureTransformFlags[0] = COUNT3", T, 24, 3},
        {"TextureTransformFlags[0] = COUNT4", T, 24, 4},
        {"TextureTransformFlags[0] = PROJECTED", T, 24, 256},
        {"TextureTransformFlags[0] = COUNT3 | PROJECTED", T, 24, 259},
    });
}

// DWORD states take negative integers as the device's two's complement; float states keep
// the sign in the float; a parameter holding a negative value gives the same.
TEST(FxStateNames, NegativeValues)
{
    // Worked values: -1 and -2 wrap to 0xFFFFFFFF and 0xFFFFFFFE, and -256 to 0xFFFFFF00. -1.0 on
    // the integer state StencilRef still gives 0xFFFFFFFF, not the float's bits. The int parameter
    // Ref, read through <Ref>, gives the same as the literal, and the static const NegRef of -3
    // gives 0xFFFFFFFD. On float states the sign stays in the float: Bias gives FloatBits(-0.25f),
    // and the integer -2 on MipMapLodBias becomes FloatBits(-2.0f). The second argument supplies
    // those declarations ahead of the technique.
    ExpectResolved({
                       {"StencilRef = -1", R, 57, 0xFFFFFFFF},
                       {"StencilRef = -2", R, 57, 0xFFFFFFFE},
                       {"StencilRef = (-1)", R, 57, 0xFFFFFFFF},
                       {"StencilRef = -1.0", R, 57, 0xFFFFFFFF},
                       {"StencilRef = 0xFFFFFFFF", R, 57, 0xFFFFFFFF},
                       {"StencilRef = <Ref>", R, 57, 0xFFFFFFFF},
                       {"StencilRef = NegRef", R, 57, 0xFFFFFFFD},
                       {"StencilMask = -256", R, 58, 0xFFFFFF00},
                       {"DepthBias = -0.0625", R, 195, FloatBits(-0.0625f)},
                       {"DepthBias = <Bias>", R, 195, FloatBits(-0.25f)},
                       {"MipMapLodBias[0] = -2", S, 8, FloatBits(-2.0f)},
                   },
                   "int Ref = -1;\nstatic const int NegRef = -3;\nfloat Bias = -0.25;\n");
}

} // namespace
