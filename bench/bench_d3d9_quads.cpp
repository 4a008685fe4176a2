// Full-screen textured quads at 1280 x 720: drawn through the Direct3D 9 layer (pre-transformed
// vertices from memory and from a vertex buffer) and, as the baseline, the same draws made
// with plain GL calls on the same context. Each iteration draws a batch and waits for the GPU,
// so the rates are quads per second of finished drawing; compare them as ratios.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/draw_hook.h"
#include "platform/d3d9/gl_api.h"
#include "headless_device.h"

namespace {

// Back-buffer size of the headless device; kQuad's corners cover exactly this area, and the GL
// baseline draws into a target of the same size.
constexpr UINT kWidth = 1280;
constexpr UINT kHeight = 720;
// Quads drawn per iteration before the one wait for the GPU; Finish multiplies iterations by this,
// so 100 iterations report 800 quads over the measured real time.
constexpr int kBatch = 8;

// Field order must match kFvf: screen position with reciprocal w, packed colour, one texture
// coordinate pair; sizeof(Vertex) is the stride, 7 x 4 = 28 bytes with no padding.
struct Vertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
// XYZRHW marks positions as already in screen pixels, so no world, view or projection transform
// applies.
constexpr DWORD kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Four corners in triangle-strip order (top-left, top-right, bottom-left, bottom-right), offset by
// half a pixel so texel and pixel centres line up under Direct3D 9 rasterisation; u and v run 0 to
// 1, so the 512 x 512 texture stretches over the whole screen, and the white diffuse leaves its
// colour unchanged under MODULATE.
const Vertex kQuad[4] = {{-0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                         {kWidth - 0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 1, 0},
                         {-0.5f, kHeight - 0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 1},
                         {kWidth - 0.5f, kHeight - 0.5f, 0.5f, 1, 0xFFFFFFFF, 1, 1}};

// One headless device and a 512 x 512 texture shared by every benchmark of the run.
struct Scene {
    ComPtr<IDirect3D9> d3d;
    ComPtr<IDirect3DDevice9> device;
    ComPtr<IDirect3DTexture9> texture;
    ComPtr<IDirect3DVertexBuffer9> buffer;

    // Runs on the first TheScene call; if no device can be made it returns early and every
    // benchmark then skips.
    Scene()
    {
        device = CreateHeadlessBenchDevice(d3d, kWidth, kHeight);
        if (!device) return;
        device->CreateTexture(512, 512, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.ReleaseAndGetAddressOf(),
                              nullptr);
        D3DLOCKED_RECT lr;
        // Rows are stepped by Pitch, which may be wider than 512 x 4 bytes.
        texture->LockRect(0, &lr, nullptr, 0);
        for (UINT y = 0; y < 512; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch);
            // Opaque alpha with a pattern in the colour bits, so sampled texels differ from pixel
            // to pixel.
            for (UINT x = 0; x < 512; ++x) row[x] = 0xFF000000u | (x * 0x01F3u + y * 0x0A31u) * 2654435761u >> 8;
        }
        texture->UnlockRect(0);
        // The same four vertices as kQuad, copied once, so the vertex-buffer benchmark differs
        // from the memory one only in where the vertices come from.
        device->CreateVertexBuffer(sizeof kQuad, D3DUSAGE_WRITEONLY, kFvf, D3DPOOL_MANAGED,
                                   buffer.ReleaseAndGetAddressOf(), nullptr);
        void* p = nullptr;
        // Offset 0 and size 0 lock the whole buffer.
        buffer->Lock(0, 0, &p, 0);
        std::memcpy(p, kQuad, sizeof kQuad);
        buffer->Unlock();
        // Set once for every benchmark of the run, since the scene is built once; with depth and
        // culling off each quad covers every pixel whatever its winding.
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        // Linear filtering matches the GL_LINEAR the raw GL baseline sets on the same texture.
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        device->SetTexture(0, texture.Get());
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetFVF(kFvf);
    }
};

// Function-local static: built on first use, so a run that filters out every benchmark here never
// creates a device.
Scene& TheScene()
{
    static Scene scene;
    return scene;
}

// kIsRate divides the quad count by elapsed time, which is wall time because each benchmark uses
// UseRealTime.
void Finish(benchmark::State& state, int64_t quads)
{
    state.SetItemsProcessed(quads);
    state.counters["quads_per_s"] = benchmark::Counter(double(quads), benchmark::Counter::kIsRate);
}

void BM_LayerQuadsFromMemory(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.device) return state.SkipWithError("no device");
    for (auto _ : state) {
        // Vertices come from memory on every call, so the layer must pass them on per draw.
        for (int i = 0; i < kBatch; ++i) s.device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, kQuad, sizeof(Vertex));
        // The device's GL context is made current first so glFinish waits on the context that
        // received the draws.
        d3d9gl::MakeDeviceContextCurrent(s.device.Get());
        glFinish();
    }
    Finish(state, state.iterations() * kBatch);
}
BENCHMARK(BM_LayerQuadsFromMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LayerQuadsFromVertexBuffer(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.device) return state.SkipWithError("no device");
    // Bound once before the loop; each DrawPrimitive then reads this stream with the FVF set in
    // Scene.
    s.device->SetStreamSource(0, s.buffer.Get(), 0, sizeof(Vertex));
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) s.device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
        d3d9gl::MakeDeviceContextCurrent(s.device.Get());
        glFinish();
    }
    Finish(state, state.iterations() * kBatch);
}
BENCHMARK(BM_LayerQuadsFromVertexBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: one program, one vertex buffer, the same texture and filtering, into a 1280 x 720
// RGBA8 framebuffer of its own, with no state re-applied between draws.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 a_Position;
layout(location = 1) in vec4 a_Colour;
layout(location = 2) in vec2 a_TexCoord;
out vec4 v_Colour;
out vec2 v_TexCoord;
void main()
{
    gl_Position = vec4(a_Position, 0.5, 1.0);
    v_Colour = a_Colour;
    v_TexCoord = a_TexCoord;
}
)";
const char* kFragmentShader = R"(#version 330 core
in vec4 v_Colour;
in vec2 v_TexCoord;
uniform sampler2D u_Texture;
out vec4 o_Colour;
void main() { o_Colour = texture(u_Texture, v_TexCoord) * v_Colour; }
)";

GLuint Compile(GLenum type, const char* source)
{
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

void BM_RawGlQuads(benchmark::State& state)
{
    Scene& s = TheScene();
    // All GL calls below need the device's context current, so failure to make it current skips
    // the benchmark.
    if (!s.device || !d3d9gl::MakeDeviceContextCurrent(s.device.Get())) return state.SkipWithError("no device");
    GLuint program = glCreateProgram();
    // Compile status is not read; a shader that fails to compile shows up as a failed link status
    // below.
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader), fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    GLuint target = 0, fbo = 0, vao = 0, vbo = 0;
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    // Eight floats per vertex (32-byte stride): clip-space x and y, RGBA colour of all ones, then
    // u and v; y = 1 with v = 0 at the top matches kQuad's orientation.
    const float quad[4][8] = {{-1, 1, 1, 1, 1, 1, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 0}, {-1, -1, 1, 1, 1, 1, 0, 1},
                              {1, -1, 1, 1, 1, 1, 1, 1}};
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    // Attribute indices match the layout locations in kVertexShader; offsets 8 and 24 bytes skip 2
    // and then 2 + 4 floats.
    for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 32, nullptr);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(8));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(24));
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "u_Texture"), 0);
    glActiveTexture(GL_TEXTURE0);
    // Samples the GL texture behind the layer's texture, so both paths read identical texels.
    glBindTexture(GL_TEXTURE_2D, d3d9gl::GlTextureOf(s.texture.Get()));
    // Unbinding sampler object 0 lets the texture's own filter parameters, set next on that shared
    // texture object, take effect.
    glBindSampler(0, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glViewport(0, 0, kWidth, kHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Checked after all setup so that the cleanup below runs in either branch.
    if (!linked || glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        state.SkipWithError("baseline GL setup failed");
    } else {
        for (auto _ : state) {
            for (int i = 0; i < kBatch; ++i) glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            glFinish();
        }
        Finish(state, state.iterations() * kBatch);
    }
    // Unbinds and deletes every object created here before returning.
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &target);
    glDeleteShader(vs);
    glDeleteShader(fs);
    glDeleteProgram(program);
}
BENCHMARK(BM_RawGlQuads)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
