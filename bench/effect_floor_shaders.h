/*
 * Builds three FloorShader records, each a GLSL 330 fragment shader, a callback that reads named
 * parameters from an ID3DXEffect and sets the shader's uniforms, and the sampler addressing to
 * draw with. The callbacks do every parameter-only step on the CPU (sines, normalising, products),
 * leaving the shaders only per-pixel work. The floor_detail helpers read float arrays, set one- to
 * three-component uniforms and copy the xy of matrix rows. glUniform calls apply to the program in
 * use, so a callback must run only after its program is bound.
 */
#pragma once
// The least fragment shaders that compute what three background effects compute per pixel
// (the same operations in the same order), with every value that depends on parameters alone
// worked out here once, from the effect's parameters as its draw left them. Drawn through
// HandWrittenPass, they show how much of an effect's frame the renderer needs for its math.
#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/gl_api.h"
#include "platform/d3dx9/effects/d3dx9_effect.h"

struct FloorShader {
    const char* fragment;
    // Sets the shader's uniforms from the effect's parameters; the program is in use.
    std::function<void(GLuint program, ID3DXEffect* effect)> setUniforms;
    D3DTEXTUREADDRESS address;  // the picture sampler's addressing in the effect
};

namespace floor_detail {

// The vector is zero-filled before the read, so entries the effect does not write stay 0.
inline std::vector<float> Floats(ID3DXEffect* e, const char* name, UINT count)
{
    std::vector<float> v(count, 0.0f);
    e->GetFloatArray(name, v.data(), count);
    return v;
}

// Chooses the glUniform call by list size: one and two map directly, any other size takes the
// first three as a vec3; an unknown name gives location -1, which GL ignores.
inline void Uniform(GLuint program, const char* name, std::initializer_list<float> v)
{
    const GLint at = glGetUniformLocation(program, name);
    const float* f = std::data(v);
    switch (v.size()) {
    case 1: glUniform1f(at, f[0]); break;
    case 2: glUniform2f(at, f[0], f[1]); break;
    default: glUniform3f(at, f[0], f[1], f[2]); break;
    }
}

// The xy of rows `rows` of the effect's row-major matrix `name` as vec2 uniforms prefix + x, y, z.
inline void MatrixRows(GLuint program, ID3DXEffect* e, const char* name, const std::string& prefix,
                       std::initializer_list<int> rows)
{
    // Row r's x and y sit at r*4 and r*4+1; rows {0, 1, 3} read indices 0,1 then 4,5 then 12,13,
    // and the list order names them prefix x, y, z.
    const std::vector<float> m = Floats(e, name, 16);
    const char* suffix[] = {"x", "y", "z"};
    int i = 0;
    for (int r : rows) {
        const std::string uniform = prefix + suffix[i++];
        Uniform(program, uniform.c_str(), {m[std::size_t(r * 4)], m[std::size_t(r * 4 + 1)]});
    }
}

}  // namespace floor_detail

inline FloorShader VorticalFloor()
{
    static constexpr const char* kFragment = R"(#version 330
uniform sampler2D ff_Sampler0;
uniform vec2 centre, aspect, m2x, m2y, m2z, m3x, m3y, m3z;
uniform float stretch, swing;
in vec2 uv;
out vec4 colour;
void main()
{
    vec2 d = (uv - centre) * aspect;
    vec2 p = m2x * d.x + m2y * d.y + m2z;
    float y = p.y * stretch;
    vec2 e = vec2(p.x, y);
    float a = swing * exp(dot(e, e) * -8.0);
    float s = sin(a), c = cos(a);
    vec2 q = m3x * (p.x * c - y * s) + m3y * ((p.x * s + y * c) / stretch) + m3z;
    colour = texture(ff_Sampler0, centre + q / aspect);
}
)";
    return {kFragment,
            [](GLuint p, ID3DXEffect* e) {
                using namespace floor_detail;
                const std::vector<float> scale = Floats(e, "Scale", 4), centre = Floats(e, "Center", 2);
                Uniform(p, "centre", {centre[0], centre[1]});
                // Only x is scaled, by Scale's x over its y with y held above zero; Scale (16, 9)
                // gives an aspect of about 1.78.
                Uniform(p, "aspect", {scale[0] / std::max(scale[1], 1e-6f), 1.0f});
                // Rows 0, 1 and 3 act as a 2D affine map, with row 3 as the offset that m2z adds.
                MatrixRows(p, e, "r_matrix2", "m2", {0, 1, 3});
                MatrixRows(p, e, "r_matrix3", "m3", {0, 1, 3});
                // The shader multiplies y by stretch and later divides by it, so the ellipse
                // deformation is undone after the rotation.
                Uniform(p, "stretch", {1.0f + Floats(e, "ElipsDeform", 1)[0]});
                // Amplitude 0.5 and Shift 0.25 give 0.5 × sin(π/2) × 4 = 2 radians at the centre,
                // falling off with exp(-8·|e|²) in the shader.
                Uniform(p, "swing",
                        {Floats(e, "Amplitude", 1)[0] * std::sin(Floats(e, "Shift", 1)[0] * 6.2831853f) * 4.0f});
            },
            D3DTADDRESS_MIRROR};
}

inline FloorShader LinearFloor()
{
    static constexpr const char* kFragment = R"(#version 330
uniform sampler2D ff_Sampler0;
uniform vec2 m2x, m2y, m2z, m5x, m5y, m5z, along, across;
uniform float tilt, depth, phase;
in vec2 uv;
out vec4 colour;
void main()
{
    vec2 p = m2x * uv.x + m2y * uv.y + m2z;
    float k = max((p.y * tilt) * depth + 1.0, 0.1);
    vec2 q = p + across * sin((dot(p, along) / k) * 25.132741 + phase);
    colour = texture(ff_Sampler0, m5x * q.x + m5y * q.y + m5z);
}
)";
    return {kFragment,
            [](GLuint p, ID3DXEffect* e) {
                using namespace floor_detail;
                // Here rows 0, 1 and 2 are used, so row 2 is the offset, unlike the vortical
                // floor's row 3.
                MatrixRows(p, e, "r_matrix2", "m2", {0, 1, 2});
                MatrixRows(p, e, "r_matrix5", "m5", {0, 1, 2});
                const std::vector<float> perspective = Floats(e, "PerspectivePrm", 2), d = Floats(e, "Direction", 2);
                Uniform(p, "tilt", {std::sin(perspective[0])});
                // Depths of 1e6 or more are treated as 0, which makes the shader's k exactly 1.
                Uniform(p, "depth", {perspective[1] < 1e6f ? perspective[1] : 0.0f});
                // Direction (3, 4) gives length 5, along (0.6, 0.8) and across (-40, 30); a zero
                // direction gives along (1, 0) and across (0, 0), so no ripple.
                const float len = std::sqrt(d[0] * d[0] + d[1] * d[1]);
                const float ax = len > 0 ? d[0] / len : 1.0f, ay = len > 0 ? d[1] / len : 0.0f;
                Uniform(p, "along", {ax, ay});
                Uniform(p, "across", {-ay * len * 10.0f, ax * len * 10.0f});
                // The phase is Shift turned into radians, negated.
                Uniform(p, "phase", {Floats(e, "Shift", 1)[0] * -6.2831853f});
            },
            D3DTADDRESS_MIRROR};
}

inline FloorShader CausticFloor()
{
    static constexpr const char* kFragment = R"(#version 330
uniform sampler2D ff_Sampler0;
uniform vec2 m2x, m2y, m2z, scale;
uniform vec3 blend;
uniform float tilt, t0, t1, t2, t3, power, brightness;
in vec2 uv;
out vec4 colour;
void main()
{
    vec4 base = texture(ff_Sampler0, uv);
    vec2 p = m2x * uv.x + m2y * uv.y + m2z;
    float depth = max(tilt * p.y + 1.0, 0.1);
    vec2 s = ((vec2(p.x, p.y / depth) / depth) * scale) * 6.0;
    float v = sin(s.x * 3.0 + t0) + sin(s.y * 2.7 + t1) + sin((s.x + s.y) * 2.1 + t2) + sin(length(s) * 3.0 + t3);
    float light = clamp((pow(clamp(-abs(v) * 0.5 + 1.0, 0.0, 1.0), power) * brightness) * 0.04, 0.0, 1.0);
    colour = vec4(mix(base.rgb, blend, vec3(light)), 1.0);
}
)";
    return {kFragment,
            [](GLuint p, ID3DXEffect* e) {
                using namespace floor_detail;
                // The base picture is sampled at the unchanged uv; only the light overlay uses the
                // mapped p.
                MatrixRows(p, e, "r_matrix2", "m2", {0, 1, 2});
                const std::vector<float> s = Floats(e, "cauScale", 2), c = Floats(e, "BlendColor", 4);
                Uniform(p, "scale", {s[0], s[1]});
                Uniform(p, "blend", {c[0], c[1], c[2]});
                // The second Perspective component, negated.
                Uniform(p, "tilt", {-Floats(e, "Perspective", 4)[1]});
                // Four phases from one clock at fixed rates of 1, -1.3, 0.7 and -1, so the four
                // sine terms drift apart over time.
                const float t = Floats(e, "fTime", 1)[0];
                Uniform(p, "t0", {t});
                Uniform(p, "t1", {t * -1.3f});
                Uniform(p, "t2", {t * 0.7f});
                Uniform(p, "t3", {-t});
                Uniform(p, "power", {Floats(e, "fPower", 1)[0]});
                Uniform(p, "brightness", {Floats(e, "fBrightness", 1)[0]});
            },
            D3DTADDRESS_CLAMP};
}
