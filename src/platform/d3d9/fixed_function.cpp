/*
 * Turns a fixed-function state key into GLSL vertex and fragment sources, links them and caches
 * the linked programs. FixedFunctionKey::Bytes flattens the key to one byte per field, and
 * FromBytes accepts bytes only when they re-encode exactly. FixedFunctionCache::Get builds both
 * sources from a key and hands the pair to LinkedProgramStore, which links each distinct source
 * pair once; Get also remembers the outcome per key, failures included. LinkRecipe links a stored
 * ProgramRecipe, applies its sampler units and uniform-block binding, and restores the caller's
 * current program.
 */
#include "platform/d3d9/fixed_function.h"

#include <cstdio>
#include <sstream>

#include "platform/d3d9/gl_conventions.h"

namespace d3d9gl {

// Each field becomes one char in a fixed order. Only the first stageCount stages are written, so
// stage slots past the count never make two equal keys differ.
std::string FixedFunctionKey::Bytes() const
{
    std::string s;
    auto put = [&](int v) { s.push_back(char(v)); };
    put(rhw), put(normal), put(diffuse), put(specular), put(texCoordCount);
    for (BYTE b : texCoordSize) put(b);
    put(lighting), put(lightCount), put(specularEnable), put(localViewer), put(normalizeNormals);
    put(diffuseSource), put(specularSource), put(ambientSource), put(emissiveSource);
    put(stageCount);
    for (int i = 0; i < stageCount; ++i) {
        const Stage& st = stages[i];
        for (BYTE b : {st.colorOp, st.colorArg0, st.colorArg1, st.colorArg2, st.alphaOp, st.alphaArg0, st.alphaArg1,
                       st.alphaArg2, st.resultTemp, st.texCoordIndex, st.texGen, st.transformCount, st.projected,
                       st.hasTexture})
            put(b);
    }
    put(alphaTest), put(alphaFunc);
    return s;
}

bool FixedFunctionKey::FromBytes(std::string_view bytes, FixedFunctionKey& key)
{
    // The key is reset first, so any field the read never reaches keeps its default.
    key = FixedFunctionKey();
    std::size_t at = 0;
    bool ok = true;
    // Reading past the end returns 0 and marks failure instead of going out of range. Reading
    // carries on, so the single check at the end decides.
    auto take = [&]() -> BYTE {
        if (at >= bytes.size()) {
            ok = false;
            return 0;
        }
        return BYTE(bytes[at++]);
    };
    // A flag byte must be 0 or 1. Any other byte fails the read, even though it would still
    // convert to true.
    auto flag = [&]() {
        const BYTE b = take();
        ok = ok && b <= 1;
        return b != 0;
    };
    key.rhw = flag(), key.normal = flag(), key.diffuse = flag(), key.specular = flag();
    key.texCoordCount = take();
    for (BYTE& b : key.texCoordSize) b = take();
    key.lighting = flag(), key.lightCount = take(), key.specularEnable = flag(), key.localViewer = flag();
    key.normalizeNormals = flag();
    key.diffuseSource = take(), key.specularSource = take(), key.ambientSource = take(), key.emissiveSource = take();
    key.stageCount = take();
    // The count is checked before the loop, so the loop never indexes past the eighth stage.
    if (key.stageCount > 8) return false;
    for (int i = 0; i < key.stageCount; ++i) {
        Stage& st = key.stages[i];
        for (BYTE* b : {&st.colorOp, &st.colorArg0, &st.colorArg1, &st.colorArg2, &st.alphaOp, &st.alphaArg0,
                        &st.alphaArg1, &st.alphaArg2, &st.resultTemp, &st.texCoordIndex, &st.texGen,
                        &st.transformCount, &st.projected, &st.hasTexture})
            *b = take();
    }
    key.alphaTest = flag(), key.alphaFunc = take();
    // Only what Bytes() writes: the same bytes again, and nothing after them.
    return ok && at == bytes.size() && key.Bytes() == bytes;
}

namespace {

const char* kHeader = "#version 330 core\n";

// Material colour of one source: the vertex colour when the source names one the vertex has.
std::string MaterialSource(const FixedFunctionKey& key, BYTE source, const char* material)
{
    // COLOR1 and COLOR2 fall back to the material uniform when the vertex lacks that colour. Any
    // other source value also takes the material.
    if (source == D3DMCS_COLOR1 && key.diffuse) return "a_Color0";
    if (source == D3DMCS_COLOR2 && key.specular) return "a_Color1";
    return material;
}

// Texture-coordinate input as Direct3D extends it: missing coordinates read 0, and the one
// after the last given coordinate reads 1 (so a 2D set is (u, v, 1, 0)).
std::string TexCoordInput(const FixedFunctionKey& key, int index)
{
    if (index >= key.texCoordCount) return "vec4(0.0)";
    std::string a = "a_TexCoord" + std::to_string(index);
    switch (key.texCoordSize[index]) {
    case 1: return "vec4(" + a + ".x, 1.0, 0.0, 0.0)";
    case 3: return "vec4(" + a + ".xyz, 1.0)";
    case 4: return a;
    // Size 2, or any size other than 1, 3 and 4, takes the two-component form.
    default: return "vec4(" + a + ".xy, 1.0, 0.0)";
    }
}

} // namespace

// Attribute locations are fixed per input whatever else is present: position at 0, normal at 1,
// the colours at 2 and 3, and texture set i at 4 + i.
std::string FixedFunctionVertexSource(const FixedFunctionKey& key)
{
    std::ostringstream s;
    s << kHeader << kClipFixupGlsl;
    s << "layout(location = 0) in vec4 a_Position;\n";
    if (key.normal) s << "layout(location = 1) in vec3 a_Normal;\n";
    if (key.diffuse) s << "layout(location = 2) in vec4 a_Color0;\n";
    if (key.specular) s << "layout(location = 3) in vec4 a_Color1;\n";
    for (int i = 0; i < key.texCoordCount; ++i)
        s << "layout(location = " << 4 + i << ") in vec4 a_TexCoord" << i << ";\n";
    s << "uniform mat4 ff_World;\nuniform mat4 ff_View;\nuniform mat4 ff_Projection;\nuniform mat4 ff_TexMatrix[8];\n"
         "uniform vec4 ff_Viewport;\n"
         "uniform vec4 ff_MatDiffuse;\nuniform vec4 ff_MatAmbient;\nuniform vec4 ff_MatSpecular;\n"
         "uniform vec4 ff_MatEmissive;\nuniform float ff_MatPower;\nuniform vec4 ff_GlobalAmbient;\n"
         "uniform vec3 ff_LightDir[8];\nuniform vec4 ff_LightDiffuse[8];\nuniform vec4 ff_LightSpecular[8];\n"
         "uniform vec4 ff_LightAmbient[8];\n";
    s << "out vec4 ff_Color0;\nout vec4 ff_Color1;\n";
    // Outputs are one per stage, not one per input set: stage i writes ff_TexCoord<i>, whichever
    // set it reads.
    for (int i = 0; i < key.stageCount; ++i) s << "out vec4 ff_TexCoord" << i << ";\n";
    s << "void main()\n{\n";
    std::string diffuseIn = key.diffuse ? "a_Color0" : "vec4(1.0)";
    std::string specularIn = key.specular ? "a_Color1" : "vec4(0.0)";
    // Pre-transformed x and y are screen pixels. They are mapped back to -1..1 through the
    // viewport, then multiplied by w = 1/rhw so the clip divide restores them. For example,
    // viewport x 0 and width 800 map a_Position.x 400 to ndc.x 0. An rhw of 0 is taken as 1.
    if (key.rhw) {
        s << "    float w = a_Position.w != 0.0 ? 1.0 / a_Position.w : 1.0;\n"
             "    vec2 ndc = vec2((a_Position.x - ff_Viewport.x) * 2.0 / ff_Viewport.z - 1.0,\n"
             "                    1.0 - (a_Position.y - ff_Viewport.y) * 2.0 / ff_Viewport.w);\n"
             "    gl_Position = MorvelinD3dToGlClip(vec4(ndc * w, a_Position.z * w, w));\n"
             "    vec4 viewPos = vec4(a_Position.xyz, 1.0);\n";
        // No lighting or transform applies here. The colours pass through, defaulting to white
        // diffuse and zero specular when the vertex has none.
        s << "    ff_Color0 = " << diffuseIn << ";\n    ff_Color1 = " << specularIn << ";\n";
    } else {
        s << "    vec4 viewPos = ff_View * (ff_World * vec4(a_Position.xyz, 1.0));\n"
             "    gl_Position = MorvelinD3dToGlClip(ff_Projection * viewPos);\n";
        if (key.normal) {
            // Normals go through the inverse transpose of the world-view 3x3, so they stay
            // perpendicular to surfaces under non-uniform scale.
            s << "    mat3 normalMatrix = transpose(inverse(mat3(ff_View * ff_World)));\n"
                 "    vec3 n = normalMatrix * a_Normal;\n";
            if (key.normalizeNormals) s << "    n = normalize(n);\n";
        } else {
            // A zero normal keeps n defined for the texture generators below when the vertex
            // carries none.
            s << "    vec3 n = vec3(0.0);\n";
        }
        if (key.lighting) {
            std::string md = MaterialSource(key, key.diffuseSource, "ff_MatDiffuse");
            std::string ma = MaterialSource(key, key.ambientSource, "ff_MatAmbient");
            std::string ms = MaterialSource(key, key.specularSource, "ff_MatSpecular");
            std::string me = MaterialSource(key, key.emissiveSource, "ff_MatEmissive");
            s << "    vec3 ambient = ff_GlobalAmbient.rgb;\n    vec3 diffuse = vec3(0.0);\n"
                 "    vec3 specular = vec3(0.0);\n";
            // Lights are treated as directional only. Each adds its ambient term unconditionally,
            // and adds diffuse (and specular) only where the normal faces it.
            if (key.lightCount) {
                // Without a local viewer the eye direction is the fixed view-space -z. With one,
                // it points from the vertex toward the view-space origin.
                s << "    vec3 toEye = " << (key.localViewer ? "normalize(-viewPos.xyz)" : "vec3(0.0, 0.0, -1.0)")
                  << ";\n";
                s << "    for (int i = 0; i < " << int(key.lightCount) << "; ++i) {\n"
                     "        vec3 toLight = -normalize(mat3(ff_View) * ff_LightDir[i]);\n"
                     "        ambient += ff_LightAmbient[i].rgb;\n"
                     "        float nl = dot(n, toLight);\n"
                     "        if (nl > 0.0) {\n"
                     "            diffuse += ff_LightDiffuse[i].rgb * nl;\n";
                // The highlight uses the half-vector between eye and light. A material power of 0
                // or less gives a full highlight instead of calling pow with it.
                if (key.specularEnable)
                    s << "            float nh = max(dot(n, normalize(toEye + toLight)), 0.0);\n"
                         "            specular += ff_LightSpecular[i].rgb * (ff_MatPower > 0.0 ? pow(nh, ff_MatPower) : 1.0);\n";
                s << "        }\n    }\n";
            }
            // Colour 0 is emissive + ambient material × summed ambient + diffuse material × summed
            // diffuse. Its alpha comes from the diffuse material, and the result is clamped to
            // 0..1.
            s << "    ff_Color0 = clamp(vec4(" << me << ".rgb + " << ma << ".rgb * ambient + " << md
              << ".rgb * diffuse, " << md << ".a), 0.0, 1.0);\n";
            s << "    ff_Color1 = clamp(vec4(" << ms << ".rgb * specular, " << ms << ".a), 0.0, 1.0);\n";
        } else {
            s << "    ff_Color0 = " << diffuseIn << ";\n    ff_Color1 = " << specularIn << ";\n";
        }
    }
    for (int i = 0; i < key.stageCount; ++i) {
        const FixedFunctionKey::Stage& st = key.stages[i];
        std::string in;
        // texGen holds the generator bits shifted down 16, so the cases compare against the
        // shifted constants. Any other value reads the coordinate set the stage names.
        switch (st.texGen) {
        // A pre-transformed vertex gets zeros from the camera-space-position generator.
        case D3DTSS_TCI_CAMERASPACEPOSITION >> 16: in = key.rhw ? "vec4(0.0)" : "vec4(viewPos.xyz, 1.0)"; break;
        case D3DTSS_TCI_CAMERASPACENORMAL >> 16: in = "vec4(n, 1.0)"; break;
        case D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR >> 16:
            in = "vec4(reflect(normalize(viewPos.xyz), normalize(n)), 1.0)";
            break;
        case D3DTSS_TCI_SPHEREMAP >> 16: {
            // r is the view-space reflection and m = 2·sqrt(rx² + ry² + (rz+1)²); the coordinates
            // are r.xy/m + 0.5. For example, r = (0,0,1) gives m = 4 and maps to (0.5, 0.5). The
            // names carry the stage index so that several sphere-mapped stages don't collide.
            s << "    vec3 r" << i << " = reflect(normalize(viewPos.xyz), normalize(n));\n"
              << "    float m" << i << " = 2.0 * sqrt(r" << i << ".x * r" << i << ".x + r" << i << ".y * r" << i
              << ".y + (r" << i << ".z + 1.0) * (r" << i << ".z + 1.0));\n";
            in = "vec4(r" + std::to_string(i) + ".x / m" + std::to_string(i) + " + 0.5, r" + std::to_string(i) +
                 ".y / m" + std::to_string(i) + " + 0.5, 1.0, 0.0)";
            break;
        }
        default: in = TexCoordInput(key, st.texCoordIndex); break;
        }
        // The texture matrix applies only when the stage has a transform count and the vertex is
        // not pre-transformed.
        if (st.transformCount && !key.rhw)
            s << "    ff_TexCoord" << i << " = ff_TexMatrix[" << i << "] * " << in << ";\n";
        else
            s << "    ff_TexCoord" << i << " = " << in << ";\n";
    }
    s << "}\n";
    return s.str();
}

namespace {

// The selector picks the source, then complement wraps it as 1 − v, then alpha-replicate spreads
// its alpha. The swizzle suffix always comes last, so Op can strip its four (.rgb) or two (.a)
// characters. Unknown selectors read current.
std::string Arg(const FixedFunctionKey::Stage&, int stage, BYTE arg, bool alpha)
{
    std::string v;
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE: v = "ff_Color0"; break;
    case D3DTA_CURRENT: v = "current"; break;
    case D3DTA_TEXTURE: v = "tex" + std::to_string(stage); break;
    case D3DTA_TFACTOR: v = "ff_TextureFactor"; break;
    case D3DTA_SPECULAR: v = "ff_Color1"; break;
    case D3DTA_TEMP: v = "temp"; break;
    case D3DTA_CONSTANT: v = "ff_StageConstant[" + std::to_string(stage) + "]"; break;
    default: v = "current"; break;
    }
    if (arg & D3DTA_COMPLEMENT) v = "(vec4(1.0) - " + v + ")";
    if (arg & D3DTA_ALPHAREPLICATE) v = "vec4(" + v + ".a)";
    return v + (alpha ? ".a" : ".rgb");
}

// One stage operation on arguments a0, a1, a2 of type T ("vec3" or "float").
std::string Op(BYTE op, const std::string& a0, const std::string& a1, const std::string& a2, int stage, bool alpha,
               const std::string& fallback)
{
    // Each case returns an expression in the arguments' own type. Unknown ops, the bump ops among
    // them, return fallback, which keeps the target's value. The mixed colour/alpha ops cut the
    // four-character .rgb suffix off a1 to reach its alpha, and yield a1 alone in the alpha
    // channel.
    std::string sw = alpha ? ".a" : ".rgb";
    std::string tex = "tex" + std::to_string(stage);
    switch (op) {
    case D3DTOP_SELECTARG1: return a1;
    case D3DTOP_SELECTARG2: return a2;
    case D3DTOP_MODULATE:
    case D3DTOP_PREMODULATE: return a1 + " * " + a2;
    case D3DTOP_MODULATE2X: return a1 + " * " + a2 + " * 2.0";
    case D3DTOP_MODULATE4X: return a1 + " * " + a2 + " * 4.0";
    case D3DTOP_ADD: return a1 + " + " + a2;
    case D3DTOP_ADDSIGNED: return a1 + " + " + a2 + " - 0.5";
    case D3DTOP_ADDSIGNED2X: return "(" + a1 + " + " + a2 + " - 0.5) * 2.0";
    case D3DTOP_SUBTRACT: return a1 + " - " + a2;
    case D3DTOP_ADDSMOOTH: return a1 + " + " + a2 + " - " + a1 + " * " + a2;
    case D3DTOP_BLENDDIFFUSEALPHA: return "mix(" + a2 + ", " + a1 + ", ff_Color0.a)";
    case D3DTOP_BLENDTEXTUREALPHA: return "mix(" + a2 + ", " + a1 + ", " + tex + ".a)";
    case D3DTOP_BLENDFACTORALPHA: return "mix(" + a2 + ", " + a1 + ", ff_TextureFactor.a)";
    case D3DTOP_BLENDCURRENTALPHA: return "mix(" + a2 + ", " + a1 + ", current.a)";
    case D3DTOP_BLENDTEXTUREALPHAPM: return a1 + " + " + a2 + " * (1.0 - " + tex + ".a)";
    case D3DTOP_MODULATEALPHA_ADDCOLOR:
        return alpha ? a1 : a1 + " + " + a1.substr(0, a1.size() - 4) + ".a * " + a2;
    case D3DTOP_MODULATECOLOR_ADDALPHA:
        return alpha ? a1 : a1 + " * " + a2 + " + " + a1.substr(0, a1.size() - 4) + ".a";
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR:
        return alpha ? a1 : "(1.0 - " + a1.substr(0, a1.size() - 4) + ".a) * " + a2 + " + " + a1;
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA:
        return alpha ? a1 : "(1.0 - " + a1 + ") * " + a2 + " + " + a1.substr(0, a1.size() - 4) + ".a";
    // The suffix is cut and .rgb read whichever channel is asked. The dot of the two signed
    // vectors is scaled by 4, and for colour it is spread to all three components. For example,
    // both args (1,1,1) give 4 × 0.75 = 3 before the stage clamp.
    case D3DTOP_DOTPRODUCT3: {
        std::string d = "(4.0 * dot(" + a1.substr(0, a1.size() - sw.size()) + ".rgb - 0.5, " +
                        a2.substr(0, a2.size() - sw.size()) + ".rgb - 0.5))";
        return alpha ? d : "vec3" + d;
    }
    case D3DTOP_MULTIPLYADD: return a0 + " + " + a1 + " * " + a2;
    // mix(a2, a1, a0) is a0·a1 + (1 − a0)·a2, so a0 weights a1.
    case D3DTOP_LERP: return "mix(" + a2 + ", " + a1 + ", " + a0 + ")";
    default: return fallback;
    }
}

// A stage samples its texture when an enabled op names the texture as an argument, reads texture
// alpha, or perturbs from it. A disabled colour or alpha op counts for nothing.
bool UsesTexture(const FixedFunctionKey::Stage& st)
{
    auto refs = [](BYTE a) { return (a & D3DTA_SELECTMASK) == D3DTA_TEXTURE; };
    bool colour = st.colorOp != D3DTOP_DISABLE &&
                  (refs(st.colorArg1) || refs(st.colorArg2) || refs(st.colorArg0) ||
                   st.colorOp == D3DTOP_BLENDTEXTUREALPHA || st.colorOp == D3DTOP_BLENDTEXTUREALPHAPM ||
                   st.colorOp == D3DTOP_BUMPENVMAP || st.colorOp == D3DTOP_BUMPENVMAPLUMINANCE);
    bool alpha = st.alphaOp != D3DTOP_DISABLE && (refs(st.alphaArg1) || refs(st.alphaArg2) || refs(st.alphaArg0) ||
                                                  st.alphaOp == D3DTOP_BLENDTEXTUREALPHA ||
                                                  st.alphaOp == D3DTOP_BLENDTEXTUREALPHAPM);
    return colour || alpha;
}

// Unknown compare functions pass every fragment.
std::string CompareExpr(BYTE func)
{
    switch (func) {
    case D3DCMP_NEVER: return "false";
    case D3DCMP_LESS: return "a < ref";
    case D3DCMP_EQUAL: return "a == ref";
    case D3DCMP_LESSEQUAL: return "a <= ref";
    case D3DCMP_GREATER: return "a > ref";
    case D3DCMP_NOTEQUAL: return "a != ref";
    case D3DCMP_GREATEREQUAL: return "a >= ref";
    default: return "true";
    }
}

} // namespace

std::string AlphaTestStatement(BYTE func, const std::string& alpha)
{
    // Alpha is clamped and rounded to a whole 0..255 value before the compare. For example, alpha
    // 0.5 becomes floor(127.5 + 0.5) = 128.
    return "    {\n        float a = floor(clamp(" + alpha + ", 0.0, 1.0) * 255.0 + 0.5);\n"
           "        float ref = ff_AlphaRef;\n        if (!(" + CompareExpr(func) + ")) discard;\n    }\n";
}

// When given, inputs replaces the default declarations. Its text must still declare ff_Color0,
// ff_Color1 and ff_TexCoord0 up to stageCount − 1, since the body reads them.
std::string FixedFunctionFragmentSource(const FixedFunctionKey& key, const std::string* inputs)
{
    std::ostringstream s;
    s << kHeader;
    if (inputs) {
        s << *inputs;
    } else {
        s << "in vec4 ff_Color0;\nin vec4 ff_Color1;\n";
        for (int i = 0; i < key.stageCount; ++i) s << "in vec4 ff_TexCoord" << i << ";\n";
    }
    for (int i = 0; i < key.stageCount; ++i) s << "uniform sampler2D ff_Sampler" << i << ";\n";
    s << "uniform vec4 ff_TextureFactor;\nuniform vec4 ff_BumpEnv[8];\nuniform vec4 ff_StageConstant[8];\n"
      << kAlphaRefDeclaration << "out vec4 ff_FragColor;\n";
    // Stages chain through current, which starts as the diffuse colour. temp starts at zero and
    // bump at no offset.
    s << "void main()\n{\n    vec4 current = ff_Color0;\n    vec4 temp = vec4(0.0);\n    vec2 bump = vec2(0.0);\n";
    bool bumpPending = false;
    for (int i = 0; i < key.stageCount; ++i) {
        const FixedFunctionKey::Stage& st = key.stages[i];
        std::string tex = "tex" + std::to_string(i);
        std::string tc = "ff_TexCoord" + std::to_string(i);
        // The projected divide uses the component at index transformCount − 1, so a count of 3
        // divides by .z. With no count, it divides by .w.
        std::string uv = st.projected ? tc + ".xy / " + tc + "." + "xyzw"[st.transformCount ? st.transformCount - 1 : 3]
                                      : tc + ".xy";
        // A bump stage offsets only the next stage's coordinates, since bumpPending is cleared
        // right after.
        if (bumpPending) uv = "(" + uv + ") + bump";
        // A stage without a texture reads opaque black.
        if (UsesTexture(st) && st.hasTexture)
            s << "    vec4 " << tex << " = texture(ff_Sampler" << i << ", " << uv << ");\n";
        else
            s << "    vec4 " << tex << " = vec4(0.0, 0.0, 0.0, 1.0);\n";
        bumpPending = false;
        // With resultTemp set, the stage's result goes to temp and current is left for the next
        // stage.
        std::string target = st.resultTemp ? "temp" : "current";
        if (st.colorOp == D3DTOP_BUMPENVMAP || st.colorOp == D3DTOP_BUMPENVMAPLUMINANCE) {
            // The perturbation moves the next stage's coordinates; the colour passes through.
            s << "    bump = vec2(" << tex << ".r * ff_BumpEnv[" << i << "].x + " << tex << ".g * ff_BumpEnv[" << i
              << "].z, " << tex << ".r * ff_BumpEnv[" << i << "].y + " << tex << ".g * ff_BumpEnv[" << i
              << "].w);\n";
            // The continue skips both the colour and the alpha op, so current and temp keep their
            // values.
            bumpPending = true;
            continue;
        }
        std::string c = Op(st.colorOp, Arg(st, i, st.colorArg0, false), Arg(st, i, st.colorArg1, false),
                           Arg(st, i, st.colorArg2, false), i, false, target + ".rgb");
        // A colour DOTPRODUCT3 writes its dot product to alpha as well, whatever the alpha op.
        std::string a = st.colorOp == D3DTOP_DOTPRODUCT3 ? "c.r"
                        : st.alphaOp == D3DTOP_DISABLE
                            ? "current.a"
                            : Op(st.alphaOp, Arg(st, i, st.alphaArg0, true), Arg(st, i, st.alphaArg1, true),
                                 Arg(st, i, st.alphaArg2, true), i, true, target + ".a");
        // Both channels are clamped after every stage, so an overflow from ADD never carries into
        // the next stage.
        s << "    {\n        vec3 c = " << c << ";\n        float a = " << a << ";\n        " << target
          << " = clamp(vec4(c, a), 0.0, 1.0);\n    }\n";
    }
    // Specular is added after all stages, so a stage sees it only by naming it as an argument.
    if (key.specularEnable) s << "    current.rgb = clamp(current.rgb + ff_Color1.rgb, 0.0, 1.0);\n";
    // The alpha test runs last, on the final alpha after all stages.
    if (key.alphaTest) s << AlphaTestStatement(key.alphaFunc, "current.a");
    s << "    ff_FragColor = current;\n}\n";
    return s.str();
}

namespace {

// On failure this prints the log and the whole source to standard error, deletes the shader and
// returns 0.
GLuint Compile(GLenum type, const std::string& source)
{
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "shader compile failed: %s\n%s\n", log, source.c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GLuint LinkProgram(const std::string& vertex, const std::string& fragment)
{
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment);
    // If either stage fails, the other is deleted too and the result is 0.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The shaders are deleted once linked; the program keeps them attached until it is itself
    // deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        std::fprintf(stderr, "program link failed: %s\n", log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// A failed link still returns an object, holding program 0 and the recipe, rather than null.
std::unique_ptr<FixedFunctionProgram> LinkRecipe(const ProgramRecipe& recipe)
{
    auto out = std::make_unique<FixedFunctionProgram>();
    out->fixedVertexStage = recipe.fixedVertexStage;
    out->recipe = std::make_shared<const ProgramRecipe>(recipe);
    out->program = LinkProgram(recipe.vertex, recipe.fragment);
    if (!out->program) return out;
    GLint previous = 0;
    // LocateFixedFunctionUniforms makes the new program current to set units, so the caller's
    // program is saved here and restored at the end.
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    LocateFixedFunctionUniforms(*out);
    if (!recipe.uniformBlock.empty()) {
        GLuint block = glGetUniformBlockIndex(out->program, recipe.uniformBlock.c_str());
        // A block name the program lacks is left unbound, and the link still counts as made.
        if (block != GL_INVALID_INDEX) glUniformBlockBinding(out->program, block, recipe.uniformBlockBinding);
    }
    // These units are set after the ff_Sampler defaults, so an entry with one of those names
    // overrides its default unit.
    for (const auto& [name, unit] : recipe.samplerUnits) {
        GLint loc = glGetUniformLocation(out->program, name.c_str());
        if (loc >= 0) glUniform1i(loc, unit);
    }
    glUseProgram(static_cast<GLuint>(previous));
    return out;
}

// Missing uniforms get location −1, which the glUniform calls ignore. This leaves program g
// current, since glUniform1i needs it bound; sampler i gets unit i.
void LocateFixedFunctionUniforms(FixedFunctionProgram& p)
{
    GLuint g = p.program;
    auto loc = [g](const char* name) { return glGetUniformLocation(g, name); };
    p.world = loc("ff_World");
    p.view = loc("ff_View");
    p.projection = loc("ff_Projection");
    p.texMatrix = loc("ff_TexMatrix");
    p.viewport = loc("ff_Viewport");
    p.clipFixup = loc(kClipFixupUniform);
    p.matDiffuse = loc("ff_MatDiffuse");
    p.matAmbient = loc("ff_MatAmbient");
    p.matSpecular = loc("ff_MatSpecular");
    p.matEmissive = loc("ff_MatEmissive");
    p.matPower = loc("ff_MatPower");
    p.globalAmbient = loc("ff_GlobalAmbient");
    p.lightDir = loc("ff_LightDir");
    p.lightDiffuse = loc("ff_LightDiffuse");
    p.lightSpecular = loc("ff_LightSpecular");
    p.lightAmbient = loc("ff_LightAmbient");
    p.textureFactor = loc("ff_TextureFactor");
    p.bumpEnv = loc("ff_BumpEnv");
    p.stageConstant = loc("ff_StageConstant");
    p.alphaRef = loc("ff_AlphaRef");
    glUseProgram(g);
    for (int i = 0; i < 8; ++i) {
        GLint s = loc(("ff_Sampler" + std::to_string(i)).c_str());
        if (s >= 0) glUniform1i(s, i);
    }
}

// link runs at most once per key. A null or failed result is stored as an empty program, so it is
// never retried. The reference points at the heap object and stays valid until Clear.
const FixedFunctionProgram& LinkedProgramStore::Get(const std::string& key, const Linker& link)
{
    auto it = programs_.find(key);
    if (it == programs_.end()) {
        std::unique_ptr<FixedFunctionProgram> p = link();
        if (!p) p = std::make_unique<FixedFunctionProgram>();
        it = programs_.emplace(key, std::move(p)).first;
    }
    return *it->second;
}

// Entries whose link failed hold 0 and are skipped. Any reference from Get dangles after this.
void LinkedProgramStore::Clear()
{
    for (auto& [k, p] : programs_)
        if (p->program) glDeleteProgram(p->program);
    programs_.clear();
}

// The outcome is kept per key bytes, null for a failed link, so a failing key is not rebuilt.
// Different keys that produce the same source pair share one program through programs_.
const FixedFunctionProgram* FixedFunctionCache::Get(const FixedFunctionKey& key)
{
    std::string bytes = key.Bytes();
    auto known = byKey_.find(bytes);
    if (known != byKey_.end()) return known->second;
    const std::string vertex = FixedFunctionVertexSource(key);
    const std::string fragment = FixedFunctionFragmentSource(key);
    // A NUL cannot appear in either source, so the pair splits only one way.
    const FixedFunctionProgram& p = programs_.Get(vertex + '\0' + fragment, [&] {
        auto made = std::make_unique<FixedFunctionProgram>();
        made->fixedVertexStage = true;
        made->program = LinkProgram(vertex, fragment);
        if (made->program) LocateFixedFunctionUniforms(*made);
        return made;
    });
    const FixedFunctionProgram* found = p.program ? &p : nullptr;
    byKey_.emplace(std::move(bytes), found);
    return found;
}

} // namespace d3d9gl
