/*
 * Serialises an XMeshData into a flat byte buffer and reads it back. The layout is the magic word,
 * the vertex count and raw 32-byte vertices, a flags word, the face count with its indices and
 * then its attributes, and finally the materials, each with 11 floats and a length-prefixed
 * texture name. Writer appends values in the machine's own byte order and Reader reads them the
 * same way, so both ends must share it. Every count the reader meets is checked against the bytes
 * left before anything is allocated.
 */
#include <cstring>

#include "platform/d3dx9/mesh/x_file_reader.h"

namespace d3dx_mesh {
namespace {

constexpr std::uint32_t kMagic = 0x48534D58;  // "XMSH"

class Writer {
public:
    void U32(std::uint32_t v) { Raw(&v, 4); }
    void Raw(const void* data, std::size_t size)
    {
        const auto* b = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), b, b + size);
    }
    std::vector<std::uint8_t> bytes;
};

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> b) : bytes_(b) {}
    bool U32(std::uint32_t& v) { return Raw(&v, 4); }
    bool Raw(void* out, std::size_t size)
    {
        // Compares against the bytes left instead of adding to at_, so a huge size cannot wrap,
        // and at_ never passes the end.
        if (size > bytes_.size() - at_) return false;
        std::memcpy(out, bytes_.data() + at_, size);
        at_ += size;
        return true;
    }
    // A count of elements of `elementSize` bytes that the bytes left can hold.
    bool Count(std::uint32_t& n, std::size_t elementSize)
    {
        // Rejects a count before any resize. With 100 bytes left and 16-byte elements, at most 6
        // are accepted, so a stated count cannot ask for more memory than the input holds.
        return U32(n) && std::size_t(n) <= (bytes_.size() - at_) / elementSize;
    }
    bool AtEnd() const { return at_ == bytes_.size(); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

constexpr std::size_t kMaterialFloats = 11;

}  // namespace

std::vector<std::uint8_t> EncodeXMesh(const XMeshData& mesh)
{
    Writer w;
    w.U32(kMagic);
    // The attribute count is written as the face count, and indices are taken to hold exactly
    // three entries per attribute.
    w.U32(std::uint32_t(mesh.vertices.size()));
    w.Raw(mesh.vertices.data(), mesh.vertices.size() * sizeof(XVertex));
    // Bit 0 carries hasNormals and bit 1 carries hasUv.
    w.U32(std::uint32_t(mesh.hasNormals) | (std::uint32_t(mesh.hasUv) << 1));
    w.U32(std::uint32_t(mesh.attributes.size()));
    w.Raw(mesh.indices.data(), mesh.indices.size() * 4);
    w.Raw(mesh.attributes.data(), mesh.attributes.size() * 4);
    w.U32(std::uint32_t(mesh.materials.size()));
    for (const XMaterial& m : mesh.materials) {
        w.Raw(m.diffuse, 16);
        w.Raw(m.specular, 12);
        w.Raw(m.emissive, 12);
        w.Raw(&m.power, 4);
        w.U32(std::uint32_t(m.textureFile.size()));
        w.Raw(m.textureFile.data(), m.textureFile.size());
    }
    return std::move(w.bytes);
}

bool DecodeXMesh(std::span<const std::uint8_t> bytes, std::size_t maxVertices, XMeshData& out)
{
    // Vertices are copied as raw bytes, so XVertex must stay eight floats with no padding.
    static_assert(sizeof(XVertex) == 32);
    out = {};
    Reader r(bytes);
    std::uint32_t magic = 0, vertices = 0, flags = 0, faces = 0, materials = 0;
    if (!r.U32(magic) || magic != kMagic || !r.Count(vertices, sizeof(XVertex)) || vertices > maxVertices) return false;
    out.vertices.resize(vertices);
    if (!r.Raw(out.vertices.data(), std::size_t(vertices) * sizeof(XVertex)) || !r.U32(flags)) return false;
    out.hasNormals = flags & 1;
    out.hasUv = flags & 2;
    if (!r.Count(faces, 16)) return false;  // three indices and an attribute each
    out.indices.resize(std::size_t(faces) * 3);
    out.attributes.resize(faces);
    if (!r.Raw(out.indices.data(), out.indices.size() * 4) || !r.Raw(out.attributes.data(), out.attributes.size() * 4) ||
        !r.Count(materials, kMaterialFloats * 4 + 4)) {
        return false;
    }
    for (std::uint32_t i = 0; i < materials; ++i) {
        XMaterial m;
        std::uint32_t length = 0;
        if (!r.Raw(m.diffuse, 16) || !r.Raw(m.specular, 12) || !r.Raw(m.emissive, 12) || !r.Raw(&m.power, 4) ||
            !r.Count(length, 1)) {
            return false;
        }
        m.textureFile.resize(length);
        r.Raw(m.textureFile.data(), length);
        out.materials.push_back(std::move(m));
    }
    // Trailing bytes, zero faces, or any index at or past the vertex count reject the whole buffer
    // and leave `out` empty.
    bool sound = r.AtEnd() && faces > 0;
    for (std::uint32_t index : out.indices) sound = sound && index < vertices;
    if (!sound) out = {};
    return sound;
}

}  // namespace d3dx_mesh
