// Classic particle systems over the 1280 x 720 landscape: soft sparks fly out of the picture
// towards the viewer while the whole field turns slowly about the middle.
#include "demo_show/demo_slides.h"
#include "particles/classic/through_space.h"

namespace {

const DemoSlideRegistration kThroughSpace("50-classic-through-space", [] {
    auto slide = MakeDemoSlide(1.0f, 6.0f, 1.0f, 0);
    auto field = std::make_unique<ZQI_ThroughSpaceCtrl>();
    field->name = u"through space";
    ClassicParticleParams& look = field->params;
    look.textures.value = DS_NamedFileLinkData({DS_ImageFileLink(u"vantorix.dll", kDemoSoftCircle)});
    look.textures.value.path = u"vantorix.dll";
    look.textures.value.id = kDemoSoftCircle;
    look.effectLink = DS_HLSLEffectFile(u"vantorix.dll", 1000);
    look.particleSize.Assign(24);
    look.technique.Assign(1);
    look.colour.colours.Assign({0xFFE0C0u, 0x60C0FFu, 0xFFFFFFu});
    look.colour.mode.Assign(2);
    look.colour.source.Assign(1);
    look.alphaEnvelope.fadeInEnd.Set(10, nullptr);
    field->counter.rate.Set(400, nullptr);  // 80 a second
    field->shape.quad.SetFromCentre(1280.0f, 720.0f, D3DXVECTOR3(640.0f, 360.0f, 0.0f));
    field->centre.Assign(D3DXVECTOR3(640.0f, 360.0f, 0.0f));
    field->turnSpeed.Set(25, nullptr);  // 10 degrees a second
    field->particleSpeed.Set(100, nullptr);
    slide->visualDescriptions.push_back(std::move(field));
    return slide;
});

}  // namespace
