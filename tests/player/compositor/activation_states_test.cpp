// The device states a slide's activation leaves: the root layer sets its own list over
// whatever the slide before left, and nothing else. States it does not name (the lit 3D
// text leaves normalised normals and specular on) carry over into the next slides, which
// is what later slides were made against: a later lit draw shades with them.
#include <gtest/gtest.h>

#include "player/compositor/compositor_fixture.h"

namespace {

using namespace compositortest;

enum class Kind { Render, Stage, Sampler };

struct StateCase {
    const char* name;
    Kind kind;
    DWORD unit;  // texture stage or sampler
    DWORD state;
    DWORD before;  // what the slide before left
    DWORD after;
};

void Set(IDirect3DDevice9* d, const StateCase& c, DWORD value)
{
    switch (c.kind) {
    case Kind::Render: d->SetRenderState(D3DRENDERSTATETYPE(c.state), value); break;
    case Kind::Stage: d->SetTextureStageState(c.unit, D3DTEXTURESTAGESTATETYPE(c.state), value); break;
    case Kind::Sampler: d->SetSamplerState(c.unit, D3DSAMPLERSTATETYPE(c.state), value); break;
    }
}

DWORD Get(IDirect3DDevice9* d, const StateCase& c)
{
    DWORD value = 0xDEADBEEF;
    switch (c.kind) {
    case Kind::Render: d->GetRenderState(D3DRENDERSTATETYPE(c.state), &value); break;
    case Kind::Stage: d->GetTextureStageState(c.unit, D3DTEXTURESTAGESTATETYPE(c.state), &value); break;
    case Kind::Sampler: d->GetSamplerState(c.unit, D3DSAMPLERSTATETYPE(c.state), &value); break;
    }
    return value;
}

using SlideActivation = CompositorTest;

TEST_F(SlideActivation, SetsTheRootLayerStatesAndKeepsEveryOtherAsTheSlideBeforeLeftIt)
{
    const StateCase cases[] = {
        // Set by the activation, whatever came before.
        {"z test", Kind::Render, 0, D3DRS_ZENABLE, TRUE, FALSE},
        {"z write", Kind::Render, 0, D3DRS_ZWRITEENABLE, TRUE, FALSE},
        {"lighting", Kind::Render, 0, D3DRS_LIGHTING, TRUE, FALSE},
        {"source blend", Kind::Render, 0, D3DRS_SRCBLEND, D3DBLEND_ONE, D3DBLEND_SRCALPHA},
        {"destination blend", Kind::Render, 0, D3DRS_DESTBLEND, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA},
        {"sampler 0 min", Kind::Sampler, 0, D3DSAMP_MINFILTER, D3DTEXF_POINT, D3DTEXF_LINEAR},
        {"sampler 0 mag", Kind::Sampler, 0, D3DSAMP_MAGFILTER, D3DTEXF_POINT, D3DTEXF_LINEAR},
        {"sampler 0 u", Kind::Sampler, 0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP, D3DTADDRESS_MIRROR},
        {"sampler 0 v", Kind::Sampler, 0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP, D3DTADDRESS_MIRROR},
        {"stage 0 coordinates", Kind::Stage, 0, D3DTSS_TEXCOORDINDEX, 1, 0},
        {"stage 1 coordinates", Kind::Stage, 1, D3DTSS_TEXCOORDINDEX, 0, 1},
        {"stage 0 colour op", Kind::Stage, 0, D3DTSS_COLOROP, D3DTOP_MODULATE, D3DTOP_SELECTARG1},
        {"stage 0 colour arg 1", Kind::Stage, 0, D3DTSS_COLORARG1, D3DTA_DIFFUSE, D3DTA_TEXTURE},
        {"stage 0 colour arg 2", Kind::Stage, 0, D3DTSS_COLORARG2, D3DTA_CURRENT, D3DTA_DIFFUSE},
        {"stage 1 colour op", Kind::Stage, 1, D3DTSS_COLOROP, D3DTOP_MODULATE, D3DTOP_DISABLE},
        {"stage 1 colour arg 1", Kind::Stage, 1, D3DTSS_COLORARG1, D3DTA_CURRENT, D3DTA_TEXTURE},
        // Left as they were: blending itself, what the lit 3D text leaves, the samplers and
        // stage states the light layers set for themselves.
        {"alpha blending", Kind::Render, 0, D3DRS_ALPHABLENDENABLE, TRUE, TRUE},
        {"normalised normals", Kind::Render, 0, D3DRS_NORMALIZENORMALS, TRUE, TRUE},
        {"specular", Kind::Render, 0, D3DRS_SPECULARENABLE, TRUE, TRUE},
        {"dither", Kind::Render, 0, D3DRS_DITHERENABLE, TRUE, TRUE},
        {"ambient", Kind::Render, 0, D3DRS_AMBIENT, 0x5A5A5A5A, 0x5A5A5A5A},
        {"cull mode", Kind::Render, 0, D3DRS_CULLMODE, D3DCULL_CW, D3DCULL_CW},
        {"sampler 0 mip", Kind::Sampler, 0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR, D3DTEXF_LINEAR},
        {"sampler 1 min", Kind::Sampler, 1, D3DSAMP_MINFILTER, D3DTEXF_LINEAR, D3DTEXF_LINEAR},
        {"sampler 1 u", Kind::Sampler, 1, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR, D3DTADDRESS_MIRROR},
        {"stage 0 alpha op", Kind::Stage, 0, D3DTSS_ALPHAOP, D3DTOP_MODULATE, D3DTOP_MODULATE},
    };
    for (const StateCase& c : cases) Set(device.Get(), c, c.before);
    DS_2D_Light light;
    light.SetDefaultRenderStates();
    for (const StateCase& c : cases) EXPECT_EQ(Get(device.Get(), c), c.after) << c.name;
}

}  // namespace
