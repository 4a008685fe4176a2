// The .x reader apart from any device: cut files, and the form a mesh crosses the process
// boundary in.
#include "platform/d3dx9/mesh/x_file_reader.h"

#include <gtest/gtest.h>

#include "x_binary_writer.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> Cube()
{
    std::ifstream in(std::string(MORVELIN_FIXTURES_DIR) + "/meshes/cube.x", std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(XFileReader, EveryCutOfTheCubeFailsOrGivesASoundMesh)
{
    const std::vector<std::uint8_t> cube = Cube();
    ASSERT_GT(cube.size(), 1000u);
    for (size_t cut = 0; cut < cube.size(); ++cut) {
        d3dx_mesh::XMeshData mesh;
        if (!d3dx_mesh::ReadXFileInProcess({cube.data(), cut}, 0xFFFF, mesh)) {
            EXPECT_TRUE(mesh.vertices.empty() && mesh.indices.empty()) << cut;
            continue;
        }
        ASSERT_EQ(mesh.indices.size(), mesh.attributes.size() * 3) << cut;
        for (std::uint32_t index : mesh.indices) ASSERT_LT(index, mesh.vertices.size()) << cut;
    }
}

TEST(XFileReader, TheChildsMeshReadsBackWholeAndNoCutOfItDoes)
{
    d3dx_mesh::XMeshData mesh;
    const std::vector<std::uint8_t> cube = Cube();
    ASSERT_TRUE(d3dx_mesh::ReadXFile(cube, 0xFFFF, mesh));
    ASSERT_EQ(mesh.vertices.size(), 24u);
    ASSERT_EQ(mesh.materials.size(), 2u);
    mesh.materials[1].textureFile = "side.png";
    const std::vector<std::uint8_t> wire = d3dx_mesh::EncodeXMesh(mesh);

    d3dx_mesh::XMeshData back;
    ASSERT_TRUE(d3dx_mesh::DecodeXMesh(wire, 0xFFFF, back));
    EXPECT_EQ(back.indices, mesh.indices);
    EXPECT_EQ(back.attributes, mesh.attributes);
    EXPECT_EQ(back.vertices.back().uv[0], mesh.vertices.back().uv[0]);
    EXPECT_EQ(back.materials[1].textureFile, "side.png");
    EXPECT_FALSE(d3dx_mesh::DecodeXMesh(wire, 23, back)) << "more vertices than allowed";
    for (size_t cut = 0; cut < wire.size(); ++cut) {
        EXPECT_FALSE(d3dx_mesh::DecodeXMesh({wire.data(), cut}, 0xFFFF, back)) << cut;
    }
    // A face naming a vertex the mesh does not hold.
    std::vector<std::uint8_t> bad = wire;
    const size_t firstIndex = 4 + 4 + 24 * 32 + 4 + 4;
    bad[firstIndex] = 24;
    EXPECT_FALSE(d3dx_mesh::DecodeXMesh(bad, 0xFFFF, back));
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kHeapCounted = true;
#elif defined(__has_feature)
constexpr bool kHeapCounted = __has_feature(address_sanitizer);
#else
constexpr bool kHeapCounted = false;
#endif

// Under the sanitizers the child counts every byte it allocates against its budget; in the
// build users run it may add no more than its budget to the address space it inherited, and
// the few kilobytes of a small parse may come from heap it inherited free. Either way a parse
// that needs more than its budget ends over it, never as a plain failure.
TEST(XFileReader, AStatedCountTheFileCannotHoldEndsTheParseAtItsMemoryBudget)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        std::size_t budget;
        d3dx_mesh::XParseEnd end;
    };
    const std::vector<std::uint8_t> square = xtest::SquareMesh(3);
    const std::size_t usual = d3dx_mesh::XParserMemoryBudget(square.size());
    const Case cases[] = {
        {"the square within the usual budget", square, usual, d3dx_mesh::XParseEnd::Mesh},
        // The parser fills four thousand million corners from the few bytes left.
        {"a face of 2^32 - 1 corners", xtest::SquareMesh(0xFFFFFFFFu), usual, d3dx_mesh::XParseEnd::OverBudget},
        {"a grid of a quarter million vertices with no room for them", xtest::GridMesh(512), std::size_t(64) << 10,
         d3dx_mesh::XParseEnd::OverBudget},
        {"the square with no room for the parser", square, 4096,
         kHeapCounted ? d3dx_mesh::XParseEnd::OverBudget : d3dx_mesh::XParseEnd::Mesh},
    };
    for (const Case& c : cases) {
        d3dx_mesh::XMeshData mesh;
        EXPECT_EQ(d3dx_mesh::ReadXFileWithin(c.file, 0xFFFF, c.budget, mesh), c.end) << c.name;
        EXPECT_EQ(mesh.indices.size(), c.end == d3dx_mesh::XParseEnd::Mesh ? 6u : 0u) << c.name;
    }
}

}  // namespace
