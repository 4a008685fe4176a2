/*
 * Finds the values of a pixel-stage SPIR-V module that are the same for every invocation and worth
 * computing once per vertex. One pass over the words records constants and Uniform-storage
 * variables, then records each pure instruction inside a function whose operands all have such
 * records. Every id read by anything else is marked as read per pixel. A backward pass over the
 * recorded values in module order spreads "needed" from those per-pixel reads down through values
 * that cannot be hoisted. The needed values that are hoisted are returned in module order.
 */
#include <GLSL.std.450.h>
#include <spirv.hpp>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "platform/d3dx9/effects/fx_preshaders.h"

namespace fx {
namespace {

// How the operands of an instruction that computes a value without side effects are laid out
// after its result type and id.
enum class Operands { None, Ids, FirstId, TwoIds, ExtInst, Pointer };

// None makes the walk treat the instruction as impure, so each of its words counts as read per
// pixel. Ids: every word from the fourth on is an id. FirstId (OpCompositeExtract): only the
// composite is an id; the rest are literal indices. TwoIds (OpVectorShuffle): two vectors, then
// literal components. Pointer: the base pointer sits at word 3.
Operands PureOperands(spv::Op op)
{
    switch (op) {
    case spv::OpFAdd: case spv::OpFSub: case spv::OpFMul: case spv::OpFDiv: case spv::OpFMod: case spv::OpFRem:
    case spv::OpFNegate: case spv::OpIAdd: case spv::OpISub: case spv::OpIMul: case spv::OpSDiv: case spv::OpUDiv:
    case spv::OpSMod: case spv::OpUMod: case spv::OpSRem: case spv::OpSNegate: case spv::OpVectorTimesScalar:
    case spv::OpMatrixTimesScalar: case spv::OpVectorTimesMatrix: case spv::OpMatrixTimesVector:
    case spv::OpMatrixTimesMatrix: case spv::OpOuterProduct: case spv::OpDot: case spv::OpTranspose:
    case spv::OpConvertFToU: case spv::OpConvertFToS: case spv::OpConvertSToF: case spv::OpConvertUToF:
    case spv::OpBitcast: case spv::OpCompositeConstruct: case spv::OpSelect: case spv::OpIEqual:
    case spv::OpINotEqual: case spv::OpUGreaterThan: case spv::OpSGreaterThan: case spv::OpUGreaterThanEqual:
    case spv::OpSGreaterThanEqual: case spv::OpULessThan: case spv::OpSLessThan: case spv::OpULessThanEqual:
    case spv::OpSLessThanEqual: case spv::OpFOrdEqual: case spv::OpFUnordEqual: case spv::OpFOrdNotEqual:
    case spv::OpFUnordNotEqual: case spv::OpFOrdLessThan: case spv::OpFUnordLessThan: case spv::OpFOrdGreaterThan:
    case spv::OpFUnordGreaterThan: case spv::OpFOrdLessThanEqual: case spv::OpFUnordLessThanEqual:
    case spv::OpFOrdGreaterThanEqual: case spv::OpFUnordGreaterThanEqual: case spv::OpLogicalEqual:
    case spv::OpLogicalNotEqual: case spv::OpLogicalOr: case spv::OpLogicalAnd: case spv::OpLogicalNot:
    case spv::OpAny: case spv::OpAll: case spv::OpIsNan: case spv::OpIsInf: case spv::OpShiftRightLogical:
    case spv::OpShiftRightArithmetic: case spv::OpShiftLeftLogical: case spv::OpBitwiseOr: case spv::OpBitwiseXor:
    case spv::OpBitwiseAnd: case spv::OpNot: case spv::OpCopyObject:
        return Operands::Ids;
    case spv::OpCompositeExtract: return Operands::FirstId;
    case spv::OpVectorShuffle: return Operands::TwoIds;
    case spv::OpExtInst: return Operands::ExtInst;
    case spv::OpAccessChain: case spv::OpInBoundsAccessChain: case spv::OpLoad: return Operands::Pointer;
    default: return Operands::None;
    }
}

// Counts as pure the GLSL.std.450 instructions numbered below InterpolateAtCentroid, except Modf
// and Frexp, which take a pointer operand.
bool PureExtended(std::uint32_t instruction)
{
    return instruction != GLSLstd450Modf && instruction != GLSLstd450Frexp &&
           instruction < GLSLstd450InterpolateAtCentroid;
}

// The operations worth a flat varying: a vector of them costs as much as a texture sample.
bool Costly(spv::Op op, std::uint32_t extended)
{
    // The division and remainder opcodes count as costly. Of the extended set, costly means the
    // contiguous range from Sin through MatrixInverse, plus Length, Distance, Normalize and
    // Refract.
    switch (op) {
    case spv::OpFDiv: case spv::OpFMod: case spv::OpFRem: case spv::OpSDiv: case spv::OpUDiv: case spv::OpSMod:
    case spv::OpUMod: case spv::OpSRem:
        return true;
    case spv::OpExtInst:
        return (extended >= GLSLstd450Sin && extended <= GLSLstd450MatrixInverse) || extended == GLSLstd450Length ||
               extended == GLSLstd450Distance || extended == GLSLstd450Normalize || extended == GLSLstd450Refract;
    default: return false;
    }
}

// One entry for each id that is the same for every invocation. Constants get an entry with every
// flag false; Uniform-storage variables get one with pointer set.
struct SpirvValue {
    std::vector<std::uint32_t> operands;  // ids read
    bool costly = false;
    bool composite = false;  // built from parts: the pixel program folds its constant parts
    bool pointer = false;  // into the parameter block
};

}  // namespace

// Returns nothing when the words are too few, when the magic number differs, or when any word
// count is zero or runs past the end.
std::vector<std::uint32_t> PreshaderValues(const std::vector<std::uint32_t>& spirv)
{
    // Five header words come before the first instruction: magic, version, generator, id bound and
    // schema.
    constexpr std::size_t kHeader = 5;
    if (spirv.size() < kHeader || spirv[0] != spv::MagicNumber) return {};
    std::unordered_set<std::uint32_t> varyingTypes, scalarTypes, glslSets;
    std::unordered_map<std::uint32_t, SpirvValue> uniform;  // ids the same for every invocation
    std::unordered_map<std::uint32_t, std::uint32_t> typeOf;
    std::vector<std::uint32_t> order;                  // uniform values in the module's order
    std::unordered_set<std::uint32_t> perPixelUses;
    bool inFunction = false;
    for (std::size_t at = kHeader; at < spirv.size();) {
        // The high 16 bits hold the instruction's word count, the opcode included. For example, a
        // count of 4 is the opcode word plus three operands.
        const std::uint32_t count = spirv[at] >> 16;
        const auto op = static_cast<spv::Op>(spirv[at] & 0xFFFFu);
        // A zero count would never advance the loop, and a count past the end would read beyond
        // the vector.
        if (count == 0 || count > spirv.size() - at) return {};
        const std::uint32_t* w = &spirv[at];
        at += count;
        switch (op) {
        case spv::OpExtInstImport:
            // The set's name is a null-terminated string from word 2. Only sets whose name begins
            // with GLSL.std.450 are recorded, so that the OpExtInst numbers are read against that
            // set.
            if (count >= 3 && std::string_view(reinterpret_cast<const char*>(w + 2)).rfind("GLSL.std.450", 0) == 0)
                glslSets.insert(w[1]);
            continue;
        case spv::OpTypeFloat:
        case spv::OpTypeInt:
            // Only 32-bit types are recorded. Bools and matrices never enter varyingTypes, so
            // values of those types are never hoisted.
            if (count >= 3 && w[2] == 32) scalarTypes.insert(w[1]), varyingTypes.insert(w[1]);
            continue;
        case spv::OpTypeVector:
            if (count >= 4 && scalarTypes.count(w[2])) varyingTypes.insert(w[1]);
            continue;
        case spv::OpConstant: case spv::OpConstantTrue: case spv::OpConstantFalse: case spv::OpConstantComposite:
        case spv::OpConstantNull:
            if (count >= 3) uniform[w[2]] = {};
            continue;
        case spv::OpVariable:
            // Word 3 is the storage class. Variables of any other class get no entry, so a load
            // from them fails the "same" test.
            if (count >= 4 && w[3] == spv::StorageClassUniform) uniform[w[2]].pointer = true;
            continue;
        case spv::OpFunction: inFunction = true; continue;
        case spv::OpFunctionEnd: inFunction = false; continue;
        default: break;
        }
        // Instructions outside functions, such as names, decorations and types, are never counted
        // as uses.
        if (!inFunction) continue;
        Operands layout = PureOperands(op);
        std::uint32_t extended = 0;
        if (layout == Operands::ExtInst) {
            // Word 3 names the set, word 4 the instruction, and its operands start at word 5.
            if (count < 5 || !glslSets.count(w[3]) || !PureExtended(w[4])) layout = Operands::None;
            else extended = w[4];
        }
        if (layout == Operands::Pointer && count < 4) layout = Operands::None;
        if (layout == Operands::None || count < 3) {
            // Anything else may read any of its words as an id: those values are needed per pixel.
            for (std::uint32_t k = 1; k < count; ++k) perPixelUses.insert(w[k]);
            continue;
        }
        SpirvValue v;
        std::uint32_t first = 3, last = count;
        if (layout == Operands::ExtInst) first = 5;
        // OpCompositeExtract reads only word 3; OpVectorShuffle reads only words 3 and 4. OpLoad
        // reads only its pointer at word 3, leaving out any literal memory operands.
        if (layout == Operands::FirstId) last = std::min<std::uint32_t>(count, 4);
        if (layout == Operands::TwoIds) last = std::min<std::uint32_t>(count, 5);
        if (op == spv::OpLoad) last = std::min<std::uint32_t>(count, 4);
        // same stays true only while every operand has a record. A costly operand makes the result
        // costly too, so that a value built on a sine still counts as costly.
        bool same = true;
        for (std::uint32_t k = first; k < last; ++k) {
            v.operands.push_back(w[k]);
            auto it = uniform.find(w[k]);
            if (it == uniform.end()) same = false;
            else if (it->second.costly) v.costly = true;
        }
        auto intoBlock = [&](std::uint32_t id) {
            auto it = uniform.find(id);
            return it != uniform.end() && it->second.pointer;
        };
        // An access chain or load must start from a Uniform pointer, and a chain's indices must
        // themselves have records. Other instructions may not take such a pointer directly. A load
        // yields a plain value, while a chain yields another pointer.
        if (layout == Operands::Pointer) {
            same = same && intoBlock(w[3]);
            v.pointer = op != spv::OpLoad;
        } else {
            for (std::uint32_t id : v.operands) same = same && !intoBlock(id);
        }
        v.costly = v.costly || Costly(op, extended);
        v.composite = op == spv::OpCompositeConstruct;
        // A result that is not the same everywhere reads its operands per pixel.
        if (!same) {
            for (std::uint32_t id : v.operands) perPixelUses.insert(id);
            continue;
        }
        typeOf[w[2]] = w[1];
        order.push_back(w[2]);
        uniform[w[2]] = std::move(v);
    }
    // Costly values of 32-bit scalar or vector type are hoisted. Pointers, and vectors built from
    // parts, are not.
    auto hoisted = [&](std::uint32_t id) {
        const SpirvValue& v = uniform.at(id);
        return v.costly && !v.pointer && !v.composite && varyingTypes.count(typeOf.at(id)) > 0;
    };
    // A needed value that cannot be a varying (a bool, a matrix), or a vector built from parts,
    // is computed per pixel from its operands, which are then needed in its place.
    std::unordered_set<std::uint32_t> needed;
    for (std::uint32_t id : order)
        if (perPixelUses.count(id)) needed.insert(id);
    // Module order defines each id before it is used, so walking backward reaches every user
    // before its operands, and one pass spreads the needs. Example: a = sin(t) and b = vec4(a, 0,
    // 0, 1), with b read per pixel. b is needed but is a composite, so a becomes needed; a is a
    // costly float and is hoisted.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (needed.count(*it) && !hoisted(*it))
            for (std::uint32_t operand : uniform.at(*it).operands) needed.insert(operand);
    std::vector<std::uint32_t> values;
    for (std::uint32_t id : order)
        if (needed.count(id) && hoisted(id) && values.size() < kMaxPreshaders) values.push_back(id);
    return values;
}

}  // namespace fx
