// The 3D text's stored record, written by hand with two box letters: it rebuilds the mesh
// into one subset per letter, saves the same bytes and fails at every cut; a stored mesh or
// letter count that does not hold up gives no mesh or fails the read, never a bad draw.
#include <gtest/gtest.h>

#include "mesh_fixture.h"
#include "objects/text_3d.h"
#include "platform/d3d9/draw_hook.h"
#include "text_3d_fixture.h"

namespace {

using namespace text3dfix;

// Reads the whole record through the mesh fixture's reader, so a record the reader rejects gives a
// null pointer rather than an exception escaping the test.
std::unique_ptr<ZQI_3DTex> ReadText(const Bytes& bytes) { return meshfix::ReadRecord<ZQI_3DTex>(bytes); }

// Notes every draw the device is asked for, and refuses it.
class DrawRecorder : public d3d9gl::DrawProgramSource {
public:
    // Each call is counted as one draw request; returning no program keeps anything from being
    // drawn, so only the count matters.
    const d3d9gl::FixedFunctionProgram* ProgramFor(const d3d9gl::FixedFunctionKey&) override
    {
        ++draws;
        return nullptr;
    }
    int draws = 0;
};

// Reads 3D text records and counts the draws one frame of each makes on the fixture's device.
class StoredText3D : public meshfix::MeshTest {
protected:
    // Draws of one frame of the text built from bytes.
    int DrawsOf(ZQI_3DTex& text)
    {
        // The render object is built and updated before the recorder goes in, so only the draws
        // made by Draw itself are counted.
        std::unique_ptr<DS_ABObj> made = text.CreateRenderObject();
        made->Update(0.0f);
        DrawRecorder recorder;
        d3d9gl::SetDrawProgramSource(device.Get(), &recorder);
        made->Draw(light);
        // The recorder lives on this stack frame, so it must be taken off the device before
        // returning, or the device would keep a pointer to a dead object.
        d3d9gl::SetDrawProgramSource(device.Get(), nullptr);
        return recorder.draws;
    }
};

TEST_F(StoredText3D, ReadsRebuildsTwoLettersAsTwoDrawsSavesTheSameBytesAndFailsAtEveryCut)
{
    Text3DFields f;
    // Arc 90, side 1 and ambient 40 differ from the field defaults of 0, so the checks below prove
    // these values were read rather than left as they were.
    f.arcAngle = 90;
    f.arcSide = 1;
    f.ambient = 40;
    const Bytes bytes = Text3DRecord(f);
    std::unique_ptr<ZQI_3DTex> t = ReadText(bytes);
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->Mesh());
    // Two boxes of six faces, each face two triangles and four corners: 2 x 6 x 2 = 24 faces and 2
    // x 6 x 4 = 48 vertices.
    EXPECT_EQ(t->Mesh()->GetNumFaces(), 24u);
    EXPECT_EQ(t->Mesh()->GetNumVertices(), 48u);
    // Attribute ids 1 and 2 come from the two letters, one subset each.
    EXPECT_EQ(t->DrawnSubsets(), (std::vector<std::uint32_t>{1, 2}));
    EXPECT_NEAR(t->depth.result, kBoxDepth, 1e-4f);
    EXPECT_EQ(t->ambient.value, 40u);
    EXPECT_EQ(t->letterBoxes.size(), 2u);
    EXPECT_EQ(t->letterMatrices.size(), 2u);
    // Letter 1's quad runs x 10..18, and corner 3 is the (x1, y1) corner written last.
    EXPECT_EQ(t->letterBoxes[1].corners[3].value.x, 18.0f);
    EXPECT_EQ(t->arcAngle.value, 90u);
    EXPECT_EQ(t->arcSide.value, 1);
    // The stored 100 is a percentage, so the result is 1.0.
    EXPECT_FLOAT_EQ(t->letterSpeed.result, 1.0f);
    EXPECT_EQ(t->text.text.value, u"AB");
    EXPECT_EQ(Saved(*t), bytes);
    // One draw for each letter subset.
    EXPECT_EQ(DrawsOf(*t), 2);
    // A clone shares the mesh.
    std::unique_ptr<ZQI_Text> clone = t->Clone();
    EXPECT_EQ(static_cast<ZQI_3DTex&>(*clone).Mesh(), t->Mesh());
    ExpectEveryCutFails(bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
}

TEST_F(StoredText3D, AVersionOneRecordEndsAtTheLetterBoxesAndKeepsItsLettersStraight)
{
    Text3DFields f;
    f.version = 1;
    f.letterKind = 0;
    const Bytes bytes = Text3DRecord(f);
    // Read over a text bent before: the zeros are announced, so the derived angle follows.
    ZQI_3DTex t;
    t.arcAngle.Set(90u, nullptr);
    t.arcSide.Set(1, nullptr);
    ArchiveReader reader(bytes.data(), bytes.size());
    DS_IOF_Archive& ar = reader.Archive();
    // Takes off the class name and version, leaving Read to start at the body as version 1.
    ar.ReadClassHeader();
    t.Read(ar, 1);
    // Read consumes the rest, including the "ZQI_Text" part and the description base, with no arc
    // fields in between.
    EXPECT_EQ(reader.Buffer().BytesLeft(), 0u);
    EXPECT_EQ(t.arcAngle.value, 0u);
    EXPECT_EQ(t.arcAngle.result, 0.0f);
    EXPECT_EQ(t.arcSide.value, 0);
    t.Reset();
    t.Update(0.1f);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    for (const D3DXMATRIX& m : t.letterMatrices) meshfix::ExpectNearMatrix(m, identity);

    // The same fields at version 2 carry the arc, which moves the letters that sit off the centre.
    f.version = 2;
    f.arcAngle = 90;
    f.arcSide = 1;
    std::unique_ptr<ZQI_3DTex> bent = ReadText(Text3DRecord(f));
    ASSERT_TRUE(bent);
    bent->Reset();
    bent->Update(0.1f);
    // Letters off the box's centre leave their place on the straight line.
    EXPECT_GT(std::fabs(bent->letterMatrices[0]._41) + std::fabs(bent->letterMatrices[0]._42), 0.1f);
}

TEST_F(StoredText3D, StoredMeshesThatDoNotHoldUpGiveNoMeshOrFailTheRead)
{
    struct Case {
        const char* what;
        std::function<void(StoredMeshFields&)> change;
        // When this is true the damaged mesh has to throw DS_Error during the read; otherwise the
        // read succeeds but no mesh is built.
        bool readFails;
    };
    const Case cases[] = {
        {"vertex size not the format's", [](StoredMeshFields& m) {
             // 28 bytes a vertex, the stored bytes sized to match.
             m.bytesPerVertex = 28;
             // Each 6-float vertex gets a seventh float so the byte count matches 28 bytes a
             // vertex, and only the format mismatch is left.
             std::vector<float> wide;
             for (std::size_t v = 0; v < m.vertexFloats.size() / 6; ++v) {
                 wide.insert(wide.end(), m.vertexFloats.begin() + std::ptrdiff_t(v * 6),
                             m.vertexFloats.begin() + std::ptrdiff_t(v * 6 + 6));
                 wide.push_back(0.0f);
             }
             m.vertexFloats = wide;
         }, false},
        {"vertex size 0", [](StoredMeshFields& m) {
             m.bytesPerVertex = 0;
             m.vertexFloats.clear();
         }, false},
        {"no vertex position", [](StoredMeshFields& m) { m.fvf = 0x010; m.bytesPerVertex = 24; }, false},
        {"32-bit indices", [](StoredMeshFields& m) { m.options |= 0x001; }, false},
        {"index past the vertices", [](StoredMeshFields& m) { m.indices[5] = 48; }, false},
        {"no vertices", [](StoredMeshFields& m) {
             m.vertices = 0;
             m.vertexFloats.clear();
         }, false},
        {"no faces", [](StoredMeshFields& m) {
             m.faces = 0;
             m.indices.clear();
             m.attributes.clear();
         }, false},
        {"65536 vertices", [](StoredMeshFields& m) {
             // The vertex floats grow with the count, so the stored bytes still hold every vertex.
             m.vertexFloats.resize(65536 * 6, 0.0f);
             m.vertices = 65536;
         }, false},
        {"negative vertices", [](StoredMeshFields& m) { m.vertices = -1; }, true},
        {"negative faces", [](StoredMeshFields& m) { m.faces = -2; }, true},
        {"faces past the bytes", [](StoredMeshFields& m) { m.faces = 0x7FFFFFFF; }, true},
        {"vertex bytes past the bytes", [](StoredMeshFields& m) { m.bytesPerVertex = 0x7FFFFFFF; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoredMeshFields mesh = TwoBoxLetters();
        c.change(mesh);
        Text3DFields f;
        f.mesh = MeshBytes(mesh);
        const Bytes bytes = Text3DRecord(f);
        if (c.readFails) {
            ArchiveReader reader(bytes.data(), bytes.size());
            EXPECT_THROW(reader.Archive().ReadObjectByName<DS_IOF_Item>(), DS_Error);
            continue;
        }
        // A mesh that is rejected after the read still leaves a text object, with no subsets and
        // nothing to draw.
        std::unique_ptr<ZQI_3DTex> t = ReadText(bytes);
        ASSERT_TRUE(t);
        EXPECT_FALSE(t->Mesh());
        EXPECT_TRUE(t->DrawnSubsets().empty());
        EXPECT_EQ(DrawsOf(*t), 0);
        // What was stored is kept: it saves as it came.
        EXPECT_EQ(Saved(*t), bytes);
    }
}

TEST_F(StoredText3D, OnlyLetterSubsetsThatExistAreDrawnAndLetterCountsMustFitTheBytes)
{
    struct Case {
        const char* what;
        // An id set here is applied to all the triangles of its box.
        std::vector<std::uint32_t> ids;  // one per box
        std::int32_t letters;
        int draws;
    };
    const Case cases[] = {
        {"both letters", {1, 2}, 2, 2},
        {"one letter named", {1, 2}, 1, 1},
        {"a subset of no letter", {1, 7}, 2, 1},
        {"id 0 belongs to no letter", {0, 2}, 2, 1},
        {"no letters", {1, 2}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoredMeshFields mesh = TwoBoxLetters();
        // Each box has 12 triangles, so attribute f belongs to box f / 12: entries 0..11 go to box
        // 0 and 12..23 to box 1.
        for (std::size_t f = 0; f < mesh.attributes.size(); ++f) mesh.attributes[f] = c.ids[f / 12];
        Text3DFields fields;
        fields.mesh = MeshBytes(mesh);
        fields.letterCount = c.letters;
        std::unique_ptr<ZQI_3DTex> t = ReadText(Text3DRecord(fields));
        ASSERT_TRUE(t);
        EXPECT_EQ(DrawsOf(*t), c.draws);
    }
    // The record holds quads for at most two letters, so -1, 3 and a count far past the bytes each
    // make the read throw.
    for (std::int32_t n : {-1, 3, 0x7FFFFFFF}) {
        SCOPED_TRACE(n);
        Text3DFields fields;
        fields.letterCount = n;
        const Bytes bytes = Text3DRecord(fields);
        ArchiveReader reader(bytes.data(), bytes.size());
        EXPECT_THROW(reader.Archive().ReadObjectByName<DS_IOF_Item>(), DS_Error);
    }
}

}  // namespace
