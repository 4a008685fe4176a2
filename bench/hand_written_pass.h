#pragma once
// A full-screen pass drawn through the device with a fragment shader written by hand: the
// device binds the quad, texture 0 with sampler 0's states, the viewport, the render target
// and the blend states exactly as for an effect's draw; only the program differs. It measures
// what the renderer itself needs for some math, beside what our effect programs hand it.
// The fragment shader reads `in vec2 uv` (texture coordinate 0), samples ff_Sampler0
// (unit 0) and writes `out vec4 colour`; setUniforms runs with its program in use at each draw.
#include <functional>
#include <memory>
#include <string>

#include "full_screen_quad.h"
#include "platform/d3d9/draw_hook.h"
#include "platform/d3d9/gl_api.h"
#include "platform/d3d9/gl_conventions.h"
#include "saved_states.h"

class HandWrittenPass : public d3d9gl::DrawProgramSource {
public:
    // texelEdges: the quad's corners on the target's corners, as the effects draw their
    // picture, so that each pixel centre samples between two texels; else texel centres on
    // pixel centres, as the plain pass and the least layer draw.
    HandWrittenPass(IDirect3DDevice9* device, UINT width, UINT height, bool texelEdges, std::string fragment,
                    std::function<void(GLuint program)> setUniforms = [](GLuint) {})
        : device_(device), quad_(width, height), fragment_(std::move(fragment)), setUniforms_(std::move(setUniforms))
    {
        if (!texelEdges) return;
        for (FullScreenQuad::Vertex& v : quad_.v) {
            v.x += 0.5f;
            v.y += 0.5f;
        }
    }

    // Draws the quad over the current target reading texture with linear filtering and
    // address mode `address` on both axes; the states it sets are put back.
    void Draw(IDirect3DBaseTexture9* texture, D3DTEXTUREADDRESS address)
    {
        SavedStates saved(device_, {D3DRS_ZENABLE, D3DRS_CULLMODE},
                          {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER, D3DSAMP_MIPFILTER, D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV},
                          {});
        device_->SetRenderState(D3DRS_ZENABLE, FALSE);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        device_->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
        device_->SetSamplerState(0, D3DSAMP_ADDRESSU, address);
        device_->SetSamplerState(0, D3DSAMP_ADDRESSV, address);
        device_->SetTexture(0, texture);
        device_->SetFVF(FullScreenQuad::kFvf);
        d3d9gl::DrawProgramSource* previous = d3d9gl::GetDrawProgramSource(device_);
        d3d9gl::SetDrawProgramSource(device_, this);
        quad_.Draw(device_);
        d3d9gl::SetDrawProgramSource(device_, previous);
    }

    const d3d9gl::FixedFunctionProgram* ProgramFor(const d3d9gl::FixedFunctionKey&) override
    {
        const std::string vertex = std::string("#version 330\n") + d3d9gl::kClipFixupGlsl + kVertexBody;
        const d3d9gl::FixedFunctionProgram* kept = d3d9gl::KeptProgram(device_, vertex + fragment_, [&] {
            auto out = std::make_unique<d3d9gl::FixedFunctionProgram>();
            out->fixedVertexStage = true;
            out->program = d3d9gl::LinkProgram(vertex, fragment_);
            if (out->program) d3d9gl::LocateFixedFunctionUniforms(*out);
            return out;
        });
        if (!kept || !kept->program) return nullptr;
        glUseProgram(kept->program);
        setUniforms_(kept->program);
        return kept;
    }

private:
    // Pre-transformed vertices mapped from the screen through the viewport, as the
    // fixed-function transform maps them.
    static constexpr const char* kVertexBody = R"(uniform vec4 ff_Viewport;
layout(location = 0) in vec4 a_Position;
layout(location = 4) in vec4 a_TexCoord0;
out vec2 uv;
void main()
{
    float w = a_Position.w != 0.0 ? 1.0 / a_Position.w : 1.0;
    vec2 ndc = vec2((a_Position.x - ff_Viewport.x) * 2.0 / ff_Viewport.z - 1.0,
                    1.0 - (a_Position.y - ff_Viewport.y) * 2.0 / ff_Viewport.w);
    gl_Position = MorvelinD3dToGlClip(vec4(ndc * w, a_Position.z * w, w));
    uv = a_TexCoord0.xy;
}
)";

    IDirect3DDevice9* device_;
    FullScreenQuad quad_;
    std::string fragment_;
    std::function<void(GLuint)> setUniforms_;
};
