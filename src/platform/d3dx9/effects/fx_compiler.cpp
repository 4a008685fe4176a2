/*
 * Turns preprocessed effect text into a CompiledEffect. It parses and bounds the effect, then for
 * each pass wraps the chosen entry point in HLSL, compiles it to SPIR-V through glslang and
 * rewrites it as GLSL 330 with SPIRV-Cross. The rewrite gives globals, samplers and interface
 * variables fixed fx_ names keyed by D3D semantics, so vertex outputs meet pixel inputs by
 * semantic. It also wraps main with prologue and epilogue lines that convert between vec4 slots
 * and the shader's own variables. Results are cached in two process-wide maps under one mutex.
 */
#include "platform/d3dx9/effects/fx_compiler.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

#include <spirv_glsl.hpp>

#include "platform/d3dx9/effects/fx_conventions.h"
#include "platform/d3dx9/effects/fx_glslang.h"
#include "platform/d3dx9/effects/fx_preprocessor.h"
#include "platform/d3dx9/effects/fx_preshaders.h"
#include "platform/d3dx9/effects/fx_stage_source.h"

namespace fx {
namespace {

// Once either cache holds this many entries, both are emptied before the next insert.
constexpr std::size_t kCacheLimit = 128;
// Bound on the total values of all parameters, counted as rows × cols × array length; 1u << 20 is
// 1048576.
constexpr std::size_t kMaxParameterFloats = 1u << 20;
// Every shader compile parses the effect's whole text and every parameter in it; these keep
// one effect's compiles to seconds (a shipped effect needs at most a handful of compiles
// and a few dozen parameters).
constexpr int kMaxStageCompiles = 64;
constexpr std::size_t kMaxParameters = 4096;
// glslang inlines every function a stage reaches, at a cost that grows faster than their number.
constexpr std::size_t kMaxFunctions = 1024;

// The unsigned char cast keeps bytes above 127 in the range toupper accepts.
std::string Upper(std::string_view s)
{
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

// components is clamped to 1..4, and Bool maps to unsigned vectors; e.g. (Int, 3) gives "ivec3",
// while (Other, 7) falls to the float table and gives "vec4".
std::string GlslType(BaseType base, int components)
{
    static const char* kFloat[] = {"float", "vec2", "vec3", "vec4"};
    static const char* kInt[] = {"int", "ivec2", "ivec3", "ivec4"};
    static const char* kUint[] = {"uint", "uvec2", "uvec3", "uvec4"};
    int k = std::clamp(components, 1, 4) - 1;
    return base == BaseType::Int ? kInt[k] : base == BaseType::Bool ? kUint[k] : kFloat[k];
}

// vec4 built from a value of `components` components: missing ones are 0, w is 1.
std::string WidenToVec4(const std::string& value, BaseType base, int components)
{
    // Non-float values are converted to a float vector first; e.g. an int value "x" of 2
    // components becomes "vec4(vec2(x), 0.0, 1.0)".
    std::string v = base == BaseType::Float ? value : GlslType(BaseType::Float, components) + "(" + value + ")";
    switch (components) {
    case 1: return "vec4(" + v + ", 0.0, 0.0, 1.0)";
    case 2: return "vec4(" + v + ", 0.0, 1.0)";
    case 3: return "vec4(" + v + ", 1.0)";
    default: return v;
    }
}

// Takes the first components of a vec4 and converts them to the base type; e.g. ("v", Bool, 3)
// gives "uvec3(v.xyz)".
std::string NarrowFromVec4(const std::string& value, BaseType base, int components)
{
    static const char* kSwizzle[] = {".x", ".xy", ".xyz", ""};
    std::string v = value + kSwizzle[std::clamp(components, 1, 4) - 1];
    return base == BaseType::Float ? v : GlslType(base, components) + "(" + v + ")";
}

// Replaces the whole line declaring `name` (an in/out variable) by `replacement`.
bool ReplaceDeclaration(std::string& glsl, const std::string& name, const std::string& replacement)
{
    // The leading space here, and the ';' or '[' required after the match below, keep a longer
    // name that contains this one from matching.
    std::string needle = " " + name;
    std::size_t at = 0;
    while ((at = glsl.find(needle, at)) != std::string::npos) {
        std::size_t after = at + needle.size();
        // The line runs from the character after the previous newline to the next newline; only
        // its text before the name is searched for "in " or "out ".
        std::size_t lineStart = glsl.rfind('\n', at);
        lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
        std::size_t lineEnd = glsl.find('\n', after);
        if (lineEnd == std::string::npos) lineEnd = glsl.size();
        std::string_view line(glsl.data() + lineStart, at - lineStart);
        // The declaration is `... in|out TYPE name;` or `... name[N];` on a line of its own.
        bool declares = after < glsl.size() && (glsl[after] == ';' || glsl[after] == '[') && glsl[lineEnd - 1] == ';';
        if (declares && (line.find("in ") != std::string_view::npos || line.find("out ") != std::string_view::npos)) {
            glsl.replace(lineStart, lineEnd - lineStart, replacement);
            return true;
        }
        // An occurrence that is not a declaration, such as a use in an expression, moves the
        // search on past it.
        at = after;
    }
    return false;
}

// Wraps the generated main so that interface fix-ups run before and after it whatever
// paths the body takes.
void WrapMain(std::string& glsl, const std::string& prologue, const std::string& epilogue)
{
    if (prologue.empty() && epilogue.empty()) return;
    // The last "void main()" is taken as the generated one; 11 is the length of that text. It is
    // renamed fx_main, and a new main that calls it is appended.
    std::size_t at = glsl.rfind("void main()");
    if (at == std::string::npos) return;
    glsl.replace(at, 11, "void fx_main()");
    glsl += "\nvoid main()\n{\n" + prologue + "    fx_main();\n" + epilogue + "}\n";
}

// Declarations go after the first line, which keeps SPIRV-Cross's leading #version line first;
// text with no newline gets them at the start.
void InsertDeclarations(std::string& glsl, const std::string& declarations)
{
    std::size_t at = glsl.find('\n');
    glsl.insert(at == std::string::npos ? 0 : at + 1, declarations);
}

// Identifies one compile: a stage with the same entry and argument texts reuses the stage compiled
// before.
struct StageKey {
    Stage stage;
    std::string entry;
    std::vector<std::string> args;
    bool operator<(const StageKey& o) const
    {
        return std::tie(stage, entry, args) < std::tie(o.stage, o.entry, o.args);
    }
};

// Emits an HLSL function named kHlslEntryName that calls the entry with the compile's argument
// texts pasted in. The shader compiler then sees an entry whose parameters are only the
// non-uniform ones.
bool BuildWrapper(const EffectDesc& fx, const ShaderEntry& e, std::string& wrapper, std::string& error)
{
    // The compile's arguments fill the entry's uniform parameters in order; trailing ones
    // with a default value may be left out.
    auto fits = [&](const Function& cand) {
        // E.g. uniform parameters a (no default) and b (default) with 1 argument: a takes it, b
        // passes on its default, and given is 2 >= 1, so it fits. With 0 arguments a fails, and
        // with 3, given 2 < 3 fails.
        std::size_t given = 0;
        for (const FunctionParam& p : cand.params) {
            if (!p.isUniform) continue;
            if (given >= e.args.size() && p.defaultValue.empty()) return false;
            ++given;
        }
        return given >= e.args.size();
    };
    const Function* f = nullptr;
    bool nameFound = false;
    // The first overload of that name that fits is chosen; nameFound tells a missing entry from a
    // wrong argument count in the message.
    for (const Function& cand : fx.functions) {
        if (cand.name != e.entry) continue;
        nameFound = true;
        if (fits(cand)) {
            f = &cand;
            break;
        }
    }
    if (!f) {
        error = "line " + std::to_string(e.line) + ": " +
                (nameFound ? "entry point " + e.entry + " does not take " + std::to_string(e.args.size()) + " uniform arguments"
                           : "entry point " + e.entry + " not found");
        return false;
    }
    std::string params, call;
    std::size_t arg = 0;
    for (const FunctionParam& p : f->params) {
        if (!call.empty()) call += ", ";
        if (p.isUniform) {
            // Uniform parameters receive the parenthesised argument or default text; the others
            // become the wrapper's own parameters, forwarded by name in their original order.
            call += "(" + (arg < e.args.size() ? e.args[arg] : p.defaultValue) + ")";
            ++arg;
            continue;
        }
        if (!params.empty()) params += ", ";
        params += p.text;
        call += p.name;
    }
    wrapper = "\n" + f->returnType + " " + kHlslEntryName + "(" + params + ")";
    if (!f->returnSemantic.empty()) wrapper += " : " + f->returnSemantic;
    wrapper += "\n{\n    " + std::string(f->returnType == "void" ? "" : "return ") + f->name + "(" + call + ");\n}\n";
    return true;
}

// UInt and Boolean both count as Bool, which GlslType then writes as unsigned vectors.
BaseType BaseOf(const spirv_cross::SPIRType& t)
{
    switch (t.basetype) {
    case spirv_cross::SPIRType::Int: return BaseType::Int;
    case spirv_cross::SPIRType::UInt:
    case spirv_cross::SPIRType::Boolean: return BaseType::Bool;
    case spirv_cross::SPIRType::Float: return BaseType::Float;
    default: return BaseType::Other;
    }
}

// An interface variable as D3D9 registers see it: `slots` vectors at consecutive semantics,
// one per array element and matrix row (a SPIR-V matrix column is an HLSL row).
struct InterfaceShape {
    int slots = 1;
    int rows = 1;            // matrix rows per array element
    bool array = false;
    std::string heldType;    // GLSL type of the variable the shader body uses
    std::string heldDims;    // its array size, "[N]" or empty

    // E.g. with array set and rows 3, slot 4 gives "[1][1]"; a plain vector gives "".
    std::string Suffix(int slot) const
    {
        std::string s;
        if (array) s += "[" + std::to_string(slot / rows) + "]";
        if (rows > 1) s += "[" + std::to_string(slot % rows) + "]";
        return s;
    }
};

// ShapeOf refuses variables taking more slots, and a split element index at or past this is
// refused as well.
constexpr int kMaxInterfaceSlots = 16;

bool ShapeOf(const spirv_cross::SPIRType& t, InterfaceShape& shape)
{
    // Nested arrays, structs, arrays sized by a specialization constant and arrays shorter than 1
    // are refused.
    if (t.array.size() > 1 || t.basetype == spirv_cross::SPIRType::Struct) return false;
    if (!t.array.empty() && (!t.array_size_literal[0] || t.array[0] < 1)) return false;
    shape.array = !t.array.empty();
    // SPIR-V columns become D3D rows; e.g. an array of 2 four-column matrices takes 4 × 2 = 8
    // slots.
    shape.rows = static_cast<int>(std::max(1u, t.columns));
    shape.slots = shape.rows * (shape.array ? static_cast<int>(t.array[0]) : 1);
    if (shape.slots > kMaxInterfaceSlots || t.vecsize < 1 || t.vecsize > 4) return false;
    BaseType base = BaseOf(t);
    if (t.columns > 1) {
        // Only float matrices are accepted; matCxR has C columns and R = vecsize rows.
        if (base != BaseType::Float) return false;
        shape.heldType = "mat" + std::to_string(t.columns) + "x" + std::to_string(t.vecsize);
    } else {
        shape.heldType = GlslType(base, static_cast<int>(t.vecsize));
    }
    if (shape.array) shape.heldDims = "[" + std::to_string(t.array[0]) + "]";
    return true;
}

// TEXCOORD1 moved on by k: TEXCOORD(1 + k).
std::string SemanticAt(const std::string& canonical, int k)
{
    // The trailing digits form the index; with none, atoi of "" gives 0, so "COLOR" moved by 2 is
    // "COLOR2".
    std::size_t digits = canonical.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(canonical[digits - 1]))) --digits;
    return canonical.substr(0, digits) + std::to_string(std::atoi(canonical.c_str() + digits) + k);
}

// For these two, the pixel stage reads the value from the fragment coordinate instead of from a
// varying.
bool IsPositionSemantic(const std::string& canonical) { return canonical == "POSITION0" || canonical == "VPOS0"; }

// The GLSL back end, able to keep chosen results as temporaries of given names, so that their
// expressions stand apart in the text.
class NamingGlsl : public spirv_cross::CompilerGLSL {
public:
    using CompilerGLSL::CompilerGLSL;
    // forced_temporaries makes SPIRV-Cross write the id as a named temporary instead of folding
    // its expression into its uses, so the name can be found in the output.
    void NameTemporary(std::uint32_t id, const std::string& name)
    {
        forced_temporaries.insert(id);
        set_name(id, name);
    }
};

using NamedTemporaries = std::vector<std::pair<std::uint32_t, std::string>>;

// Renames resources, records samplers, inputs, outputs and the globals layout in out, then patches
// the generated text. layout is shared by every stage of one effect and is filled by the first
// stage that uses globals.
bool ToGlsl(std::vector<std::uint32_t> spirv, Stage stage, const EffectDesc& fx, CompiledStage& out, GlobalsLayout& layout,
            std::string& error, const NamedTemporaries& temporaries = {})
{
    NamingGlsl glsl(std::move(spirv));
    for (const auto& [id, name] : temporaries) glsl.NameTemporary(id, name);
    spirv_cross::CompilerGLSL::Options opts = glsl.get_common_options();
    // SPIRV-Cross makes no clip-space or y changes; vertex positions go through
    // ClipPositionFromD3D in the epilogue instead.
    opts.version = 330;
    opts.es = false;
    opts.enable_420pack_extension = false;
    opts.vertex.fixup_clipspace = false;
    opts.vertex.flip_vert_y = false;
    glsl.set_common_options(opts);
    spirv_cross::ShaderResources res = glsl.get_shader_resources();

    for (const spirv_cross::Resource& ubo : res.uniform_buffers) {
        const spirv_cross::SPIRType& block = glsl.get_type(ubo.base_type_id);
        GlobalsLayout l;
        l.size = static_cast<std::uint32_t>(glsl.get_declared_struct_size(block));
        for (std::uint32_t i = 0; i < block.member_types.size(); ++i) {
            const spirv_cross::SPIRType& mt = glsl.get_type(block.member_types[i]);
            UniformMember m;
            m.name = glsl.get_member_name(block.self, i);
            // Globals the shader writes carry kWrittenGlobalPrefix; stripping it lets Find match
            // the parameter's own name.
            if (m.name.rfind(kWrittenGlobalPrefix, 0) == 0) m.name.erase(0, kWrittenGlobalPrefix.size());
            m.offset = glsl.type_struct_member_offset(block, i);
            m.base = BaseOf(mt);
            m.columns = static_cast<int>(mt.columns);
            m.vecSize = static_cast<int>(mt.vecsize);
            if (mt.columns > 1) {
                m.matrixStride = glsl.type_struct_member_matrix_stride(block, i);
                m.rowMajor = glsl.has_member_decoration(block.self, i, spv::DecorationRowMajor);
            }
            if (!mt.array.empty()) {
                m.arraySize = static_cast<int>(mt.array[0]);
                m.arrayStride = glsl.type_struct_member_array_stride(block, i);
            }
            if (mt.basetype == spirv_cross::SPIRType::Struct) m.base = BaseType::Other;
            l.members.push_back(std::move(m));
        }
        // All stages compile the same globals, so they agree on one layout.
        if (layout.members.empty()) {
            layout = std::move(l);
        } else if (layout.size != l.size || layout.members.size() != l.members.size()) {
            error = "stages disagree on the layout of the global parameters";
            return false;
        }
        // The block and its instance get the same names in every stage.
        glsl.set_name(ubo.base_type_id, "FxGlobals");
        glsl.set_name(ubo.id, "fx_g");
        out.usesGlobals = true;
    }

    for (const spirv_cross::Resource& s : res.sampled_images) {
        std::string name = glsl.get_name(s.id);
        const Parameter* p = fx.FindParameter(name);
        // A sampler is named by its parameter's index, so every stage names it alike. One with no
        // parameter gets 1000 plus the number of samplers recorded so far.
        std::size_t index = p ? static_cast<std::size_t>(p - fx.parameters.data()) : out.samplers.size() + 1000;
        std::string glslName = "fx_s" + std::to_string(index);
        glsl.set_name(s.id, glslName);
        // GLSL 330 without 420pack cannot declare bindings or sets, so these decorations are
        // dropped.
        glsl.unset_decoration(s.id, spv::DecorationBinding);
        glsl.unset_decoration(s.id, spv::DecorationDescriptorSet);
        out.samplers.push_back({name, glslName});
    }
    if (!res.separate_images.empty() || !res.separate_samplers.empty()) {
        error = "separate texture objects are not supported in effects";
        return false;
    }

    std::string prologue, epilogue;
    std::vector<std::pair<std::string, std::string>> declFixes;  // name -> new declaration lines
    // Classifies one interface variable by stage and direction, renames it, and adds declaration
    // rewrites and prologue or epilogue lines. Location is removed, so only a location set below
    // survives.
    auto handle = [&](const spirv_cross::Resource& r, bool input) -> bool {
        const spirv_cross::SPIRType& t = glsl.get_type(r.type_id);
        std::string semantic = CanonicalSemantic(glsl.get_decoration_string(r.id, spv::DecorationUserSemantic));
        // Without a user semantic the upper-cased variable name is used, e.g. "texcoord1" becomes
        // "TEXCOORD1".
        if (semantic.empty()) semantic = Upper(r.name);
        BaseType base = BaseOf(t);
        int n = static_cast<int>(t.vecsize);
        glsl.unset_decoration(r.id, spv::DecorationLocation);
        InterfaceShape shape;
        if (!ShapeOf(t, shape)) {
            error = "interface variable with semantic " + semantic + " has an unsupported type";
            return false;
        }
        // glslang splits an array member of an interface struct into one variable per
        // element, named "s.member[k]", each with the member's semantic.
        if (std::size_t open = r.name.rfind('['); open != std::string::npos && r.name.back() == ']') {
            int element = std::atoi(r.name.c_str() + open + 1);
            if (element < 0 || element >= kMaxInterfaceSlots) {
                error = "interface array " + r.name + " is too long";
                return false;
            }
            // E.g. element 2 of a one-slot member at TEXCOORD1 becomes TEXCOORD3.
            semantic = SemanticAt(semantic, element * shape.slots);
        }
        // whole means one vector, neither matrix nor array; only such a variable binds directly to
        // an attribute, position, render target or depth.
        bool whole = shape.slots == 1 && shape.heldDims.empty();
        Varying v{semantic, "", n};
        if (stage == Stage::Vertex && input) {
            // Each row of a matrix and each element of an array is an attribute of its own,
            // at consecutive semantics; an attribute the device cannot feed reads its default.
            auto attribute = [&](const std::string& slotSemantic) {
                std::string name = "fx_a_" + slotSemantic;
                int location = AttributeLocationOf(slotSemantic);
                out.inputs.push_back({slotSemantic, name, n});
                // A semantic with no attribute location reads the constant, with x, y and z 0 and
                // w 1.
                if (location < 0) return "const vec4 " + name + " = vec4(0.0, 0.0, 0.0, 1.0);";
                return "layout(location = " + std::to_string(location) + ") in vec4 " + name + ";";
            };
            // A whole float vector with a known location binds straight to its attribute with no
            // copy.
            if (whole && base == BaseType::Float && AttributeLocationOf(semantic) >= 0) {
                v.glslName = "fx_a_" + semantic;
                glsl.set_name(r.id, v.glslName);
                glsl.set_decoration(r.id, spv::DecorationLocation, static_cast<std::uint32_t>(AttributeLocationOf(semantic)));
                out.inputs.push_back(v);
                return true;
            }
            // Otherwise the shader keeps its own typed global, filled in the prologue from one
            // vec4 attribute per slot; e.g. an int2 at BLENDINDICES0 gets
            // "ivec2(fx_a_BLENDINDICES0.xy)".
            std::string held = "fx_ai_" + semantic;
            glsl.set_name(r.id, held);
            std::string decl = shape.heldType + " " + held + shape.heldDims + ";";
            for (int k = 0; k < shape.slots; ++k) {
                std::string slotSemantic = SemanticAt(semantic, k);
                decl += "\n" + attribute(slotSemantic);
                prologue += "    " + held + shape.Suffix(k) + " = " + NarrowFromVec4("fx_a_" + slotSemantic, base, n) + ";\n";
            }
            declFixes.push_back({held, decl});
        } else if (stage == Stage::Vertex) {
            std::string held = "fx_o_" + semantic;
            glsl.set_name(r.id, held);
            std::string decl = shape.heldType + " " + held + shape.heldDims + ";";
            // A whole POSITION0 output reaches gl_Position through the epilogue; every other
            // output becomes one vec4 varying fx_v_<semantic> per slot, widened with w 1.
            if (semantic == "POSITION0" && whole) {
                epilogue += ClipPositionFromD3D(WidenToVec4(held, base, n));
            } else {
                for (int k = 0; k < shape.slots; ++k) {
                    std::string slotSemantic = SemanticAt(semantic, k);
                    // Only a matrix or array placed at POSITION0 gets here, since SemanticAt moves
                    // every later slot past index 0.
                    if (slotSemantic == "POSITION0") {
                        error = "vertex output " + semantic + " must be one vector";
                        return false;
                    }
                    std::string name = "fx_v_" + slotSemantic;
                    decl += "\nout vec4 " + name + ";";
                    epilogue += "    " + name + " = " + WidenToVec4(held + shape.Suffix(k), base, n) + ";\n";
                    out.outputs.push_back({slotSemantic, name, n});
                }
            }
            declFixes.push_back({held, decl});
        } else if (input) {
            std::string held = "fx_i_" + semantic;
            glsl.set_name(r.id, held);
            std::string decl = shape.heldType + " " + held + shape.heldDims + ";";
            // A whole POSITION0 or VPOS0 input is computed from the fragment coordinate in the
            // prologue.
            if (IsPositionSemantic(semantic) && whole) {
                prologue += "    " + held + " = " + NarrowFromVec4(PixelPositionFromFragCoord(), base, n) + ";\n";
            } else {
                for (int k = 0; k < shape.slots; ++k) {
                    std::string slotSemantic = SemanticAt(semantic, k);
                    // Pixel inputs use the same fx_v_<semantic> names as vertex outputs, which is
                    // how the two stages meet.
                    std::string name = "fx_v_" + slotSemantic;
                    decl += "\nin vec4 " + name + ";";
                    prologue += "    " + held + shape.Suffix(k) + " = " + NarrowFromVec4(name, base, n) + ";\n";
                    out.inputs.push_back({slotSemantic, name, n});
                }
            }
            declFixes.push_back({held, decl});
        } else {
            if (!whole) {
                error = "pixel output " + semantic + " must be a scalar or vector";
                return false;
            }
            // COLORn writes render target n at location n; e.g. SV_Target1, canonicalised to
            // COLOR1, becomes fx_t1 at location 1.
            if (semantic.rfind("COLOR", 0) == 0) {
                int target = std::atoi(semantic.c_str() + 5);
                if (target > 3) {
                    error = "pixel output " + semantic + " is out of range";
                    return false;
                }
                v.glslName = "fx_t" + std::to_string(target);
                glsl.set_name(r.id, v.glslName);
                glsl.set_decoration(r.id, spv::DecorationLocation, static_cast<std::uint32_t>(target));
                out.outputs.push_back(v);
            } else if (semantic == "DEPTH0") {
                std::string held = "fx_o_DEPTH0";
                glsl.set_name(r.id, held);
                declFixes.push_back({held, GlslType(base, n) + " " + held + ";"});
                // The held depth, a scalar or its x, is copied to gl_FragDepth after fx_main
                // returns.
                epilogue += "    gl_FragDepth = float(" + held + (n > 1 ? ".x" : "") + ");\n";
            } else {
                error = "unsupported pixel output semantic " + semantic;
                return false;
            }
        }
        return true;
    };
    for (const spirv_cross::Resource& r : res.stage_inputs)
        if (!handle(r, true)) return false;
    for (const spirv_cross::Resource& r : res.stage_outputs)
        if (!handle(r, false)) return false;

    try {
        // compile() throws on failure, and its message becomes the error.
        out.glsl = glsl.compile();
    } catch (const spirv_cross::CompilerError& e) {
        error = std::string("GLSL generation failed: ") + e.what();
        return false;
    }
    // SPIRV-Cross declares held variables as in/out; each is swapped for a plain global plus its
    // vec4 varyings. A held name that cannot be found fails the stage.
    for (const auto& [name, decl] : declFixes) {
        if (!ReplaceDeclaration(out.glsl, name, decl)) {
            error = "internal: no declaration of " + name;
            return false;
        }
    }
    // A vertex shader that writes SV_Position reaches gl_Position directly.
    if (stage == Stage::Vertex && epilogue.find("gl_Position") == std::string::npos &&
        out.glsl.find("gl_Position") != std::string::npos)
        epilogue += ClipPositionFromD3D("gl_Position");
    WrapMain(out.glsl, prologue, epilogue);
    // The convention declarations go right after #version, ahead of the epilogue code that uses
    // them.
    if (stage == Stage::Vertex) InsertDeclarations(out.glsl, ConventionDeclarations());
    out.stage = stage;
    return true;
}

// The pixel stage with its values that depend on parameters alone computed by the vertex
// stage; values that cannot move are left out and the rest tried again. False when none moves.
bool ToGlslWithPreshaders(const std::vector<std::uint32_t>& spirv, const EffectDesc& fx, CompiledStage& out,
                          GlobalsLayout& layout)
{
    // Each candidate id is named fx_pre_<id> so that it survives as a temporary in the GLSL.
    NamedTemporaries values;
    for (std::uint32_t id : PreshaderValues(spirv)) values.emplace_back(id, "fx_pre_" + std::to_string(id));
    // At most three attempts, each dropping the values MovePreshaders reports as failed; e.g. 5
    // candidates with 2 failures retry with 3. On false, the caller compiles the stage without
    // preshaders.
    for (int attempt = 0; attempt < 3 && !values.empty(); ++attempt) {
        CompiledStage stage;
        // The layout is copied, so a failed attempt leaves the shared layout untouched.
        GlobalsLayout stageLayout = layout;
        std::string error;
        if (!ToGlsl(spirv, Stage::Pixel, fx, stage, stageLayout, error, values)) return false;
        std::vector<std::string> names;
        for (const auto& value : values) names.push_back(value.second);
        const std::vector<std::string> failed = MovePreshaders(stage.glsl, names, stage.preshader);
        if (failed.empty()) {
            out = std::move(stage);
            layout = std::move(stageLayout);
            return true;
        }
        std::erase_if(values, [&](const auto& value) {
            return std::find(failed.begin(), failed.end(), value.second) != failed.end();
        });
    }
    return false;
}

// Holds a compiled effect or an error; failures are stored too, so a repeat of a bad effect
// returns its error without compiling.
struct CacheEntry {
    std::shared_ptr<const CompiledEffect> effect;
    std::string error;
};

// Guards both maps; preprocessing and compiling run outside the lock.
std::mutex g_cacheMutex;
std::map<std::string, CacheEntry, std::less<>> g_cache;     // by preprocessed text
std::map<std::string, CacheEntry, std::less<>> g_rawCache;  // by source and defines, for sources without includes

// Parses and bounds the effect, then compiles every technique's passes; passes that share an entry
// and arguments share one stage through done.
CacheEntry CompileUncached(const std::string& preprocessed)
{
    CacheEntry result;
    ParseResult parsed = ParseEffect(preprocessed);
    if (!parsed.ok) {
        result.error = parsed.error;
        return result;
    }
    // Parameter values are stored per effect object: bound their total before anything is
    // sized from the declared array lengths.
    if (parsed.effect.parameters.size() > kMaxParameters) {
        result.error = "the effect declares more than " + std::to_string(kMaxParameters) + " parameters";
        return result;
    }
    if (parsed.effect.functions.size() > kMaxFunctions) {
        result.error = "the effect defines more than " + std::to_string(kMaxFunctions) + " functions";
        return result;
    }
    // E.g. a float4x4 array of 8 counts 4 × 4 × 8 = 128 values; an array size of 0 or less counts
    // as 1.
    std::size_t floats = 0;
    for (const Parameter& p : parsed.effect.parameters)
        floats += static_cast<std::size_t>(p.rows * p.cols) * static_cast<std::size_t>(std::max(1, p.arraySize));
    if (floats > kMaxParameterFloats) {
        result.error = "the parameters hold more than " + std::to_string(kMaxParameterFloats) + " values";
        return result;
    }
    if (parsed.effect.techniques.empty()) {
        result.error = "the effect has no technique";
        return result;
    }
    auto fx = std::make_shared<CompiledEffect>();
    fx->desc = std::move(parsed.effect);
    std::map<StageKey, int> done;
    int compiles = 0;  // attempted, failed ones too
    const std::string tooMany = "the effect needs more than " + std::to_string(kMaxStageCompiles) + " shader compiles";
    // Returns -1 when the pass has no shader in that slot and -2 after a failure with error set;
    // any other value is an index into fx->stages.
    auto stageFor = [&](const ShaderEntry& e, Stage stage, std::string& error) -> int {
        if (!e.present) return -1;
        if (!e.unsupported.empty()) {
            error = e.unsupported;
            return -2;
        }
        StageKey key{stage, e.entry, e.args};
        auto it = done.find(key);
        if (it != done.end()) return it->second;
        // A key already in done costs nothing; each new key counts, even one that then fails.
        if (++compiles > kMaxStageCompiles) {
            error = tooMany;
            return -2;
        }
        std::string wrapper;
        if (!BuildWrapper(fx->desc, e, wrapper, error)) return -2;
        std::vector<std::uint32_t> spirv;
        std::string why;
        // The source is StageSource's text for this entry followed by the wrapper; only the vertex
        // stage compiles as vertex.
        if (!HlslToSpirv(StageSource(fx->desc, e.entry) + wrapper, stage == Stage::Vertex, spirv, why)) {
            error = why + " (in " + e.entry + ", " + e.profile + ")";
            return -2;
        }
        CompiledStage compiled;
        // Pixel stages try the preshader path first and fall back to a plain ToGlsl; vertex stages
        // go straight to ToGlsl. why is filled only by the plain path.
        if ((stage != Stage::Pixel || !ToGlslWithPreshaders(spirv, fx->desc, compiled, fx->globals)) &&
            !ToGlsl(std::move(spirv), stage, fx->desc, compiled, fx->globals, why)) {
            error = "line " + std::to_string(e.line) + ": " + e.entry + ": " + why;
            return -2;
        }
        fx->stages.push_back(std::move(compiled));
        int index = static_cast<int>(fx->stages.size()) - 1;
        done[key] = index;
        return index;
    };
    // A technique whose shaders cannot be built is refused alone, so that an effect that
    // offers a fallback still draws.
    std::string firstError;
    for (const Technique& t : fx->desc.techniques) {
        std::vector<CompiledPass> passes;
        std::string error;
        // Every element of a shader array a pass picks from compiles with the pass.
        auto stagesFor = [&](const ShaderEntry& e, Stage stage, std::vector<int>& choices) {
            // With no choices the entry itself compiles; with choices every one compiles, their
            // indices go to choices, and the first one's index is the pass's stage.
            if (e.choices.empty()) return stageFor(e, stage, error);
            for (const ShaderEntry& choice : e.choices) {
                int index = stageFor(choice, stage, error);
                if (index == -2) return -2;
                choices.push_back(index);
            }
            return choices.front();
        };
        for (const Pass& p : t.passes) {
            CompiledPass cp;
            cp.vertexStage = stagesFor(p.vertexShader, Stage::Vertex, cp.vertexChoices);
            // The pixel stage compiles only when the vertex stage did not fail; a failure stops
            // this technique's pass loop.
            if (cp.vertexStage != -2) cp.pixelStage = stagesFor(p.pixelShader, Stage::Pixel, cp.pixelChoices);
            if (cp.vertexStage == -2 || cp.pixelStage == -2) break;
            passes.push_back(cp);
        }
        // A failed technique keeps one default CompiledPass per declared pass, so pass counts
        // still match the description, and its error goes to techniqueErrors.
        if (!error.empty()) {
            passes.assign(t.passes.size(), CompiledPass{});
            if (firstError.empty()) firstError = error;
        }
        // Going over the compile limit fails the whole effect, not just this technique.
        if (compiles > kMaxStageCompiles) {
            result.error = tooMany;
            return result;
        }
        fx->passes.push_back(std::move(passes));
        fx->techniqueErrors.push_back(std::move(error));
    }
    // The effect fails only when every technique failed, and the message is the first failure's
    // error; techniques cannot be empty here.
    if (std::all_of(fx->techniqueErrors.begin(), fx->techniqueErrors.end(), [](const std::string& e) { return !e.empty(); })) {
        result.error = firstError;
        return result;
    }
    result.effect = std::move(fx);
    return result;
}

}  // namespace

// Linear search that returns the first member with that name, or null.
const UniformMember* GlobalsLayout::Find(std::string_view name) const
{
    for (const UniformMember& m : members)
        if (m.name == name) return &m;
    return nullptr;
}

// Upper-cases, splits off the trailing index (0 when absent) and maps SV_ and POSITIONT names onto
// D3D9 ones; e.g. "sv_target" gives "COLOR0" and "TEXCOORD01" gives "TEXCOORD1". Empty stays
// empty.
std::string CanonicalSemantic(std::string_view semantic)
{
    std::string s = Upper(semantic);
    if (s.empty()) return s;
    std::size_t digits = s.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(s[digits - 1]))) --digits;
    std::string base = s.substr(0, digits);
    std::string index = digits == s.size() ? "0" : s.substr(digits);
    if (base == "SV_TARGET") base = "COLOR";
    if (base == "SV_POSITION") base = "POSITION";
    if (base == "SV_DEPTH") base = "DEPTH";
    if (base == "POSITIONT") base = "POSITION";
    return base + std::to_string(std::atoi(index.c_str()));
}

// Pixel inputs no vertex output supplies are redeclared as zero constants, so every remaining in
// has a matching vertex out; e.g. an unwritten TEXCOORD2 becomes "const vec4 fx_v_TEXCOORD2 =
// vec4(0.0);".
std::string LinkPixelStage(const CompiledStage& pixel, const std::vector<std::string>& vertexOutputs)
{
    std::string glsl = pixel.glsl;
    for (const Varying& v : pixel.inputs) {
        if (std::find(vertexOutputs.begin(), vertexOutputs.end(), v.semantic) != vertexOutputs.end()) continue;
        ReplaceDeclaration(glsl, v.glslName, "const vec4 " + v.glslName + " = vec4(0.0);");
    }
    return glsl;
}

// Builds a GLSL vertex stage with no effect source. POSITION0, COLOR0, COLOR1 and TEXCOORD0 to 7
// are read as attributes, and all but position are passed on unchanged as the fx_v_ varyings that
// pixel stages read.
CompiledStage FixedFunctionVertexStage(bool pretransformed)
{
    CompiledStage s;
    s.stage = Stage::Vertex;
    std::string decl = "#version 330\n" + ConventionDeclarations() +
                       "uniform mat4 ff_World;\nuniform mat4 ff_View;\nuniform mat4 ff_Projection;\nuniform vec4 ff_Viewport;\n";
    std::string body;
    std::vector<std::string> semantics = {"POSITION0", "COLOR0", "COLOR1"};
    for (int i = 0; i < 8; ++i) semantics.push_back("TEXCOORD" + std::to_string(i));
    for (const std::string& semantic : semantics) {
        std::string in = "fx_a_" + semantic;
        decl += "layout(location = " + std::to_string(AttributeLocationOf(semantic)) + ") in vec4 " + in + ";\n";
        s.inputs.push_back({semantic, in, 4});
        if (semantic == "POSITION0") continue;
        decl += "out vec4 fx_v_" + semantic + ";\n";
        body += "    fx_v_" + semantic + " = " + in + ";\n";
        s.outputs.push_back({semantic, "fx_v_" + semantic, 4});
    }
    // E.g. viewport (0, 0, 640, 480) and p = (320, 240, z, 1) give clip x 0 and y 0; a w of 0 is
    // treated as 1.
    if (pretransformed) {
        // Screen x, y in pixels of the viewport (X, Y, W, H), z, and 1/w.
        body += "    vec4 p = fx_a_POSITION0;\n"
                "    float w = p.w != 0.0 ? 1.0 / p.w : 1.0;\n"
                "    vec4 clip = vec4((p.x - ff_Viewport.x) / ff_Viewport.z * 2.0 - 1.0,\n"
                "                     1.0 - (p.y - ff_Viewport.y) / ff_Viewport.w * 2.0, p.z, 1.0) * w;\n" +
                ClipPositionFromD3D("clip");
    } else {
        // D3D rows uploaded as GL columns: the column-vector product is the row-vector one.
        body += ClipPositionFromD3D("ff_Projection * (ff_View * (ff_World * vec4(fx_a_POSITION0.xyz, 1.0)))");
    }
    s.glsl = decl + "\nvoid main()\n{\n" + body + "}\n";
    return s;
}

// Returns the effect or error and whether it came from a cache. Two threads may compile the same
// text at once; the second emplace leaves the first entry in place.
CompileResult CompileEffect(std::string_view source, const std::vector<std::pair<std::string, std::string>>& defines,
                            IncludeHandler* include)
{
    // Without includes the text and defines decide the result, so a repeat is answered
    // before preprocessing; otherwise the preprocessed text is the key.
    std::string raw;
    if (!include) {
        raw.assign(source);
        // Each define is appended after a NUL as name=value, so other defines, or the same ones in
        // another order, make another key.
        for (const auto& [name, value] : defines) raw += '\0' + name + '=' + value;
        std::lock_guard<std::mutex> lock(g_cacheMutex);
        auto it = g_rawCache.find(raw);
        // A raw hit skips preprocessing and is reported as cached.
        if (it != g_rawCache.end()) return {it->second.effect, it->second.error, true};
    }
    PreprocessResult pre = Preprocess(source, defines, include);
    // Preprocessing failures are returned without being cached.
    if (!pre.ok) return {nullptr, pre.error, false};
    const std::string& key = pre.text;
    CacheEntry entry;
    bool cached = false;
    {
        std::lock_guard<std::mutex> lock(g_cacheMutex);
        auto it = g_cache.find(key);
        if (it != g_cache.end()) {
            entry = it->second;
            cached = true;
        }
    }
    if (!cached) entry = CompileUncached(key);
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    // Emptying both maps when either is full keeps each at most kCacheLimit entries.
    if (g_cache.size() >= kCacheLimit || g_rawCache.size() >= kCacheLimit) {
        g_cache.clear();
        g_rawCache.clear();
    }
    g_cache.emplace(key, entry);
    if (!include) g_rawCache.emplace(std::move(raw), entry);
    return {entry.effect, entry.error, cached};
}

void ClearEffectCache()
{
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    g_cache.clear();
    g_rawCache.clear();
}

}  // namespace fx
