#pragma once
// The fixed-function pipeline emulated by GLSL 330 programs generated from the states that
// shape them, cached by those states.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/d3d9/d3d9_types.h"
#include "platform/d3d9/draw_state_record.h"
#include "platform/d3d9/gl_api.h"

namespace d3d9gl {

// Everything that changes the generated code. Values that only feed uniforms stay out.
struct FixedFunctionKey {
    // Vertex inputs.
    bool rhw = false;
    bool normal = false;
    bool diffuse = false;
    bool specular = false;
    BYTE texCoordCount = 0;
    BYTE texCoordSize[8] = {};
    // Lighting.
    bool lighting = false;
    BYTE lightCount = 0;
    bool specularEnable = false;
    bool localViewer = false;
    bool normalizeNormals = false;
    BYTE diffuseSource = 0;
    BYTE specularSource = 0;
    BYTE ambientSource = 0;
    BYTE emissiveSource = 0;
    // Texture stages up to the first disabled one.
    struct Stage {
        BYTE colorOp = 0, colorArg0 = 0, colorArg1 = 0, colorArg2 = 0;
        BYTE alphaOp = 0, alphaArg0 = 0, alphaArg1 = 0, alphaArg2 = 0;
        BYTE resultTemp = 0;
        BYTE texCoordIndex = 0;
        BYTE texGen = 0; // TCI mode >> 16
        BYTE transformCount = 0;
        BYTE projected = 0;
        BYTE hasTexture = 0;
    };
    BYTE stageCount = 0;
    Stage stages[8];
    bool alphaTest = false;
    BYTE alphaFunc = 0;

    std::string Bytes() const;
    // The key whose Bytes() are bytes; false for bytes no key writes.
    static bool FromBytes(std::string_view bytes, FixedFunctionKey& key);
};

// One linked program with the locations of its uniforms.
struct FixedFunctionProgram {
    GLuint program = 0;
    GLint world = -1, view = -1, projection = -1, texMatrix = -1, viewport = -1, clipFixup = -1;
    GLint matDiffuse = -1, matAmbient = -1, matSpecular = -1, matEmissive = -1, matPower = -1;
    GLint globalAmbient = -1, lightDir = -1, lightDiffuse = -1, lightSpecular = -1, lightAmbient = -1;
    GLint textureFactor = -1, bumpEnv = -1, stageConstant = -1, alphaRef = -1;
    // The vertex stage is the fixed-function transform (world, view, projection, viewport).
    bool fixedVertexStage = false;
    // How a program of the effect framework was linked (null for the fixed-function ones).
    std::shared_ptr<const ProgramRecipe> recipe;
};

// Sources generated for a key (exposed for tests and for effects that lack one stage).
std::string FixedFunctionVertexSource(const FixedFunctionKey& key);
// inputs, when given, declares ff_Color0, ff_Color1 and ff_TexCoord0 .. ff_TexCoordN (N the
// last stage of the key) in place of the fixed-function vertex stage's outputs, so that the
// stages can follow a vertex shader of another naming.
std::string FixedFunctionFragmentSource(const FixedFunctionKey& key, const std::string* inputs = nullptr);

// GLSL statement discarding the fragment when alpha (a float expression, 0-1) fails the
// alpha test with func against the uniform float ff_AlphaRef (0-255), as the device sets it.
inline constexpr const char* kAlphaRefDeclaration = "uniform float ff_AlphaRef;\n";
std::string AlphaTestStatement(BYTE func, const std::string& alpha);

// Finds the fixed-function uniforms program declares and points its ff_SamplerN at unit N.
// Leaves program in use.
void LocateFixedFunctionUniforms(FixedFunctionProgram& program);

// Linked programs by a key naming everything that shapes them, kept until Clear.
class LinkedProgramStore {
public:
    using Linker = std::function<std::unique_ptr<FixedFunctionProgram>()>;
    // The program kept under key, made by link the first time key is asked for; one that
    // failed (program 0) stays so that it is tried once.
    const FixedFunctionProgram& Get(const std::string& key, const Linker& link);
    // Deletes the GL programs; the context must be current.
    void Clear();

private:
    std::map<std::string, std::unique_ptr<FixedFunctionProgram>, std::less<>> programs_;
};

class FixedFunctionCache {
public:
    // The program for key, built on first use; null when it does not compile (reported once).
    // Keys whose generated sources are the same (they differ only in states the code does
    // not read) share one program, so the driver builds its variants once.
    const FixedFunctionProgram* Get(const FixedFunctionKey& key);
    // Deletes the GL programs; the context must be current.
    void Clear()
    {
        byKey_.clear();
        programs_.Clear();
    }

private:
    // Programs by their two sources.
    LinkedProgramStore programs_;
    // The program each key's sources found (null for one that failed), so that a draw
    // generates sources only for a key it has not seen.
    std::map<std::string, const FixedFunctionProgram*, std::less<>> byKey_;
};

// Compiles and links a vertex and fragment source; 0 with a message on stderr on failure.
GLuint LinkProgram(const std::string& vertex, const std::string& fragment);

// Links recipe's program, finds its fixed-function uniforms, points its samplers at their
// units and its uniform block at its binding; program 0 when it fails. The context must be
// current; the program in use stays as it was.
std::unique_ptr<FixedFunctionProgram> LinkRecipe(const ProgramRecipe& recipe);

} // namespace d3d9gl
