#pragma once
// Reads the meshes of a DirectX .x file (text or binary) into one indexed triangle list in
// the file's own left-handed space: frame transforms applied, polygons split into fans,
// materials kept per face. The bytes come from projects and modules: bounded, and any
// failure is a clean false.
//
// The parser underneath allocates from the counts a file states before it has read the
// elements, and leaks what it built when it then fails: a 1 KB file can ask it for many
// gigabytes. So it runs in a child process with a time limit and a memory budget, and only
// the finished mesh comes back, checked.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace d3dx_mesh {

// Larger files are refused before they reach the parser.
constexpr std::size_t kMaxXFileBytes = std::size_t(32) << 20;

struct XVertex {
    float position[3] = {};
    float normal[3] = {};
    float uv[2] = {};
};

struct XMaterial {
    float diffuse[4] = {1, 1, 1, 1};
    float specular[3] = {};
    float emissive[3] = {};
    float power = 0;
    std::string textureFile;
};

struct XMeshData {
    std::vector<XVertex> vertices;
    bool hasNormals = false;
    bool hasUv = false;
    std::vector<std::uint32_t> indices;     // three per face
    std::vector<std::uint32_t> attributes;  // the material of each face
    std::vector<XMaterial> materials;
};

// True when the bytes begin with an .x header this reader takes: "xof ", a version,
// "txt ", "bin ", "tzip" or "bzip", then "0032" or "0064".
bool HasXHeader(std::span<const std::uint8_t> bytes);

// False (with `out` empty) when the bytes are no .x file, hold no triangle, or more than
// `maxVertices` vertices. Runs the parser in a child process.
bool ReadXFile(std::span<const std::uint8_t> bytes, std::size_t maxVertices, XMeshData& out);

// The parser trusts the counts a file states and fills what they promise even where the file
// holds nothing more (a face of four thousand million corners costs seconds and gigabytes),
// so the child may hold no more memory than a well-formed file of that size could need.
std::size_t XParserMemoryBudget(std::size_t fileBytes);

// How the child ended: with a mesh, without one (no mesh in the file, a failure, a crash),
// over its memory budget, or stopped by its clock.
enum class XParseEnd { Mesh, NoMesh, OverBudget, TimedOut };

// ReadXFile with a memory budget of its own, telling how the child ended.
XParseEnd ReadXFileWithin(std::span<const std::uint8_t> bytes, std::size_t maxVertices, std::size_t memoryBudget,
                          XMeshData& out);

// The same in this process, for the child and for looking at the parser under a fuzzer.
bool ReadXFileInProcess(std::span<const std::uint8_t> bytes, std::size_t maxVertices, XMeshData& out);

// The mesh as the child sends it, and read back with every count checked against the
// bytes left; false for anything malformed or naming a vertex it does not hold.
std::vector<std::uint8_t> EncodeXMesh(const XMeshData& mesh);
bool DecodeXMesh(std::span<const std::uint8_t> bytes, std::size_t maxVertices, XMeshData& out);

}  // namespace d3dx_mesh
