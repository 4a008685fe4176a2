#pragma once
// Work of a pixel program that depends on parameters alone (a sine of the time, a length of a
// direction) is the same for every pixel of a draw, yet a pixel program redoes it for each
// one; on a software renderer that is a large part of a pass. Such values are computed once
// per vertex instead and reach the pixel program as flat varyings. The vertex program runs
// the same expressions through the same shader compiler, so the pixels come out the same.
//
// The values are chosen on the pixel stage's SPIR-V (PreshaderValues), named as temporaries of
// the generated GLSL, and then moved out of its text (MovePreshaders); LinkPreshaders adds
// their computation to whichever vertex program the pass links.
#include <cstdint>
#include <string>
#include <vector>

namespace fx {

// Results of the SPIR-V module that the pixel stage should receive from the vertex stage:
// values of 32-bit scalar or vector type computed from parameters and constants alone, with
// a division, square root or transcendental function among their operations, and used by
// per-pixel work. A vector built from parts is left to the pixel program, which folds its
// constant parts; its costly parts move instead. At most kMaxPreshaders, in the module's order.
inline constexpr std::size_t kMaxPreshaders = 8;
std::vector<std::uint32_t> PreshaderValues(const std::vector<std::uint32_t>& spirv);

struct Preshader {
    std::string globals;     // the parameter block the statements read
    std::string outputs;     // "flat out TYPE name;" lines
    std::string statements;  // the body lines that compute them, in order
    bool Empty() const { return outputs.empty(); }
};

// Moves the declarations "TYPE name = EXPRESSION;" of the given temporaries out of the pixel
// stage's GLSL into preshader, each becoming a flat input of the pixel stage. Returns the
// names it could not move (an expression that reads anything but parameters, constants,
// built-in functions and other such temporaries, or a temporary written again); glsl and
// preshader are left unchanged when any name fails.
std::vector<std::string> MovePreshaders(std::string& glsl, const std::vector<std::string>& names, Preshader& preshader);

// The vertex program's GLSL with the preshader's values computed after its own main.
std::string LinkPreshaders(const std::string& vertexGlsl, const Preshader& preshader);

}  // namespace fx
