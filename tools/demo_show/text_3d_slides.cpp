// A slide of solid 3D letters over the landscape: a title whose letters ride a wave while the
// whole line swings about its upright axis, under autumn leaves drifting down across the
// picture. The letters' mesh is made from glyph outlines and the leaf's mesh and picture are
// drawn at build time; all three are stored in the show itself.
#include <algorithm>
#include <string>

#include "demo_show/demo_slides.h"
#include "demo_show/leaf_assets.h"
#include "demo_show/text_mesh.h"
#include "objects/mesh_array.h"
#include "objects/text_3d.h"

namespace {

constexpr std::int32_t kXyzNormal = 0x002 | 0x010;
constexpr std::int32_t kManagedBuffers = 0x020 | 0x200;
// Derived depth 50 x 0.004 + 0.001 em: a fifth of the letters' height.
constexpr std::uint32_t kDepthValue = 50;

void SetBox(MediaQuad& quad, const TextMeshBox& box)
{
    quad.corners[0].value = D3DXVECTOR3(box.left, box.bottom, 0.0f);
    quad.corners[1].value = D3DXVECTOR3(box.left, box.top, 0.0f);
    quad.corners[2].value = D3DXVECTOR3(box.right, box.bottom, 0.0f);
    quad.corners[3].value = D3DXVECTOR3(box.right, box.top, 0.0f);
}

std::unique_ptr<ZQI_3DTex> Title(const std::string& line)
{
    auto title = std::make_unique<ZQI_3DTex>();
    title->name = u"3D title";
    title->text.text.value = zqi_string(line.begin(), line.end());
    title->text.style.face.value = u"DejaVu Sans";
    title->text.style.size.value = 150;
    // COLORREF: a warm amber.
    title->text.style.colour.colour.value = 0x1080F0;
    // Over the middle of the 1280 x 720 landscape, a little above its centre.
    title->position.value = D3DXVECTOR3(640.0f, 300.0f, 0.0f);
    title->depth.Set(kDepthValue, nullptr);
    title->ambient.Set(90u, nullptr);
    title->lightAngleA.Set(70u, nullptr);
    title->lightAngleB.Set(120u, nullptr);
    title->axisIndex.Set(1, nullptr);
    title->motionKind.Set(3, nullptr);
    title->motionAmplitude.Set(25u, nullptr);
    title->motionSpeed.Set(8u, nullptr);
    title->letterKind.Set(3, nullptr);
    title->loopMode.Set(1, nullptr);
    title->letterAmplitude.Set(12u, nullptr);
    title->letterSpeed.Set(100u, nullptr);
    title->letterDelay.Set(120u, nullptr);
    title->period.Set(20u, nullptr);
    title->arcAngle.Set(24u, nullptr);
    title->arcSide.Set(1, nullptr);

    const TextMesh made = MakeTextMesh(line, title->depth.result);
    StoredTextMesh stored;
    stored.faces = std::int32_t(made.attributes.size());
    stored.vertices = std::int32_t(made.VertexCount());
    stored.options = kManagedBuffers;
    stored.fvf = kXyzNormal;
    stored.bytesPerVertex = 24;
    stored.vertexBytes.resize(made.vertices.size() * sizeof(float));
    std::copy_n(reinterpret_cast<const std::uint8_t*>(made.vertices.data()), stored.vertexBytes.size(),
                stored.vertexBytes.begin());
    stored.indices = made.indices;
    stored.attributes = made.attributes;
    title->SetStoredMesh(std::move(stored));
    SetBox(title->textBox, made.textBox);
    title->letterBoxes.assign(made.letterBoxes.size(), MediaQuad());
    for (std::size_t i = 0; i < made.letterBoxes.size(); ++i) SetBox(title->letterBoxes[i], made.letterBoxes[i]);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    title->letterMatrices.assign(made.letterBoxes.size(), identity);
    return title;
}

std::unique_ptr<DS_3D_in_2D_array_Constructor> Leaves()
{
    auto leaves = std::make_unique<DS_3D_in_2D_array_Constructor>();
    leaves->name = u"falling leaves";
    const std::string x = LeafMeshX();
    leaves->mesh.SetPath(u"leaf.x");
    leaves->mesh.SetData(x.data(), std::uint32_t(x.size()));
    const std::vector<std::uint8_t> png = LeafPicturePng();
    leaves->image.SetPath(u"leaf.png");
    leaves->image.SetData(png.data(), std::uint32_t(png.size()));
    leaves->count.value = 36;
    leaves->motion.size.value = 70;
    leaves->motion.speed.value = 40;
    leaves->motion.swing.value = 45;
    leaves->motion.frequency.value = 30;
    leaves->motion.spin.value = 60;
    // Down the picture and a little to the right.
    leaves->motion.SetDirection(290);
    return leaves;
}

const DemoSlideRegistration kText3D("93-text-3d", [] {
    auto slide = MakeDemoSlide(1.0f, 9.0f, 1.0f, 0);
    UseDemoPictureCanvas();
    // The first description is drawn last: the leaves fall in front of the title.
    slide->visualDescriptions.push_back(Leaves());
    slide->visualDescriptions.push_back(Title("Autumn"));
    return slide;
});

}  // namespace
