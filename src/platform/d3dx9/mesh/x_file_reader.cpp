/*
 * Turns the bytes of a .x file into one XMeshData. The size and header are checked first, then
 * Assimp parses the bytes in memory with the steps of kImportSteps. Each resulting mesh is
 * appended into shared vertex, index and per-triangle attribute arrays, and then every scene
 * material is converted. Any failure leaves the output empty: AppendMesh returns false on bad
 * input, and ReadXFileInProcess clears whatever had been half built.
 */
#include "platform/d3dx9/mesh/x_file_reader.h"

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cstring>
#include <limits>

namespace d3dx_mesh {
namespace {

// The importer turns .x data into right-handed space with bottom-up texture coordinates
// and reversed faces; converting back gives the file's own numbers. Pre-transforming
// applies every frame's matrix and merges the meshes, as D3DX's loader does, and joining
// identical vertices undoes the importer's one-vertex-per-corner unrolling.
constexpr unsigned kImportSteps = aiProcess_ConvertToLeftHanded | aiProcess_PreTransformVertices |
                                  aiProcess_JoinIdenticalVertices | aiProcess_ValidateDataStructure;

// Copies the first `count` of red, green, blue and alpha, so a count of 3 drops alpha. When Get
// fails, `out` keeps whatever default it already held.
void CopyColour(const aiMaterial& material, const char* key, unsigned type, unsigned index, float* out, int count)
{
    aiColor4D colour;
    if (material.Get(key, type, index, colour) != AI_SUCCESS) return;
    const float values[4] = {colour.r, colour.g, colour.b, colour.a};
    std::memcpy(out, values, sizeof(float) * std::size_t(count));
}

// Starts from XMaterial's defaults (opaque white diffuse, black specular and emissive), so a
// colour the material lacks keeps that default. Only the file name of the first diffuse texture is
// kept.
XMaterial MaterialOf(const aiMaterial& material)
{
    XMaterial out;
    CopyColour(material, AI_MATKEY_COLOR_DIFFUSE, out.diffuse, 4);
    CopyColour(material, AI_MATKEY_COLOR_SPECULAR, out.specular, 3);
    CopyColour(material, AI_MATKEY_COLOR_EMISSIVE, out.emissive, 3);
    material.Get(AI_MATKEY_SHININESS, out.power);
    aiString texture;
    if (material.GetTexture(aiTextureType_DIFFUSE, 0, &texture) == AI_SUCCESS) out.textureFile = texture.C_Str();
    return out;
}

// Appends one mesh's vertices, then its faces with indices shifted by the number of vertices
// already held, since all meshes share one vertex array. Returns false, leaving `out` partly
// filled for the caller to clear, when the total would pass maxVertices or a face names a vertex
// the mesh lacks.
bool AppendMesh(const aiMesh& mesh, std::size_t maxVertices, XMeshData& out)
{
    const std::size_t base = out.vertices.size();
    // Every earlier call kept the total within maxVertices, so the subtraction cannot wrap.
    // Example: with base 90 and a limit of 100, a mesh of 11 vertices is refused.
    if (mesh.mNumVertices > maxVertices - base) return false;
    for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
        XVertex vertex;
        std::memcpy(vertex.position, &mesh.mVertices[v], sizeof vertex.position);
        // A mesh without normals or texture coordinates leaves those fields of its vertices at
        // zero.
        if (mesh.mNormals) std::memcpy(vertex.normal, &mesh.mNormals[v], sizeof vertex.normal);
        if (mesh.mTextureCoords[0]) {
            vertex.uv[0] = mesh.mTextureCoords[0][v].x;
            vertex.uv[1] = mesh.mTextureCoords[0][v].y;
        }
        out.vertices.push_back(vertex);
    }
    // The flags record whether any mesh had normals or coordinates; meshes without them contribute
    // zeros.
    out.hasNormals = out.hasNormals || mesh.mNormals;
    out.hasUv = out.hasUv || mesh.mTextureCoords[0];
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        // A polygon becomes a fan around its first corner; points and lines draw nothing.
        for (unsigned i = 2; i < face.mNumIndices; ++i) {
            // A quad 0,1,2,3 gives triangles (0,1,2) and (0,2,3). With base 100, its corner 3 is
            // stored as 103.
            for (unsigned corner : {0u, i - 1, i}) {
                if (face.mIndices[corner] >= mesh.mNumVertices) return false;
                out.indices.push_back(std::uint32_t(base + face.mIndices[corner]));
            }
            // One attribute is stored per triangle, so attributes stays one third the length of
            // indices.
            out.attributes.push_back(mesh.mMaterialIndex);
        }
    }
    return true;
}

}  // namespace

// Checks only the 16-byte header: "xof ", four version digits, a format word and a float size.
// Nothing past it is read.
bool HasXHeader(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 16 || std::memcmp(bytes.data(), "xof ", 4) != 0) return false;
    for (std::size_t i = 4; i < 8; ++i) {
        if (bytes[i] < '0' || bytes[i] > '9') return false;
    }
    const char* format = reinterpret_cast<const char*>(bytes.data() + 8);
    const char* floats = reinterpret_cast<const char*>(bytes.data() + 12);
    const bool knownFormat = !std::memcmp(format, "txt ", 4) || !std::memcmp(format, "bin ", 4) ||
                             !std::memcmp(format, "tzip", 4) || !std::memcmp(format, "bzip", 4);
    return knownFormat && (!std::memcmp(floats, "0032", 4) || !std::memcmp(floats, "0064", 4));
}

bool ReadXFileInProcess(std::span<const std::uint8_t> bytes, std::size_t maxVertices, XMeshData& out)
{
    // Clearing `out` first means every false return leaves it empty. The size and header are
    // checked before any byte reaches the parser.
    out = {};
    if (bytes.size() > kMaxXFileBytes || !HasXHeader(bytes)) return false;
    Assimp::Importer importer;
    // The "x" hint tells the importer which format the memory holds. The importer owns the scene
    // and frees it when it goes out of scope, so everything needed is copied out before returning.
    const aiScene* scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), kImportSteps, "x");
    if (!scene) return false;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        if (!AppendMesh(*scene->mMeshes[m], maxVertices, out)) {
            out = {};
            return false;
        }
    }
    // All scene materials are converted in scene order, so a face's attribute is an index into
    // this list.
    for (unsigned m = 0; m < scene->mNumMaterials; ++m) out.materials.push_back(MaterialOf(*scene->mMaterials[m]));
    // A file holding only points, lines or no mesh at all gives no triangle and counts as a
    // failure.
    if (out.indices.empty()) {
        out = {};
        return false;
    }
    return true;
}

}  // namespace d3dx_mesh
