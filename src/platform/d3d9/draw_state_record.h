#pragma once
// The states of the draws that made the renderer build something new (a program, or a variant
// of one for blend, target or texture states it had not met), kept per slide from one play of
// a show to the next. Played again as draws that cover no pixel, in a frame's spare time before
// their slide, they let a software renderer build all that ahead instead of in the slide's
// first frame. The stored form comes from the user's cache folder, so it is read as untrusted:
// every count is checked against the bytes left before anything is allocated.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/d3d9/d3d9_types.h"

namespace d3d9gl {

// What links one program of the effect framework: its two sources, the texture unit of each
// sampler uniform and the binding point of its uniform block.
struct ProgramRecipe {
    bool fixedVertexStage = false;  // the vertex source stands in for fixed-function transform
    std::string vertex;
    std::string fragment;
    std::vector<std::pair<std::string, std::int32_t>> samplerUnits;  // GLSL uniform, unit
    std::string uniformBlock;                                        // empty: none
    std::uint32_t uniformBlockBinding = 0;

    // Names everything above (a NUL appears in no GLSL source): programs are kept under it.
    std::string Key() const
    {
        std::string key(1, fixedVertexStage ? 'F' : 'V');
        key += vertex;
        key += '\0';
        key += fragment;
        for (const auto& [name, unit] : samplerUnits) key += '\0' + name + '=' + std::to_string(unit);
        if (!uniformBlock.empty()) key += '\0' + uniformBlock + '@' + std::to_string(uniformBlockBinding);
        return key;
    }
    bool operator==(const ProgramRecipe&) const = default;
};

// One texture stage as a draw read it: the texture's format and shape, and the sampler states.
struct RecordedStage {
    std::uint8_t stage = 0;  // below kD3dMaxSamplers
    D3DFORMAT format = D3DFMT_UNKNOWN;
    bool powerOfTwoWidth = false;
    bool powerOfTwoHeight = false;
    bool mipmapped = false;  // more than one level
    // Indexed by D3DSAMPLERSTATETYPE; entry 0 is unused. D3DSAMP_MAXMIPLEVEL holds the lowest
    // level the draw could read (the texture's own LOD taken into account).
    std::array<DWORD, kD3dSamplerStateCount> sampler{};
    bool operator==(const RecordedStage&) const = default;
};

struct RecordedDraw {
    // The program: a fixed-function key (FixedFunctionKey::Bytes), or a recipe of the record.
    bool fixedFunction = true;
    std::string fixedFunctionKey;
    std::uint32_t recipe = 0;  // index into DrawStateRecord::recipes
    D3DPRIMITIVETYPE primitive = D3DPT_TRIANGLELIST;
    // The render states that shape the renderer's state for the draw, as (type, value).
    std::vector<std::pair<std::uint16_t, DWORD>> renderStates;
    bool sourceAlphaOne = false;  // every fragment of the draw has alpha 1
    std::array<D3DFORMAT, 4> targets{};  // D3DFMT_UNKNOWN where no target is set
    D3DFORMAT depth = D3DFMT_UNKNOWN;    // the depth surface attached for the draw, if any
    std::vector<RecordedStage> stages;   // stages with a texture, ascending
    std::vector<D3DVERTEXELEMENT9> elements;  // the vertex layout, without its end marker
    std::array<std::uint32_t, 4> strides{};   // per stream

    bool operator==(const RecordedDraw& other) const;
};

// The draws recorded under one scope (a slide's index in its show).
struct DrawStateScope {
    std::uint32_t scope = 0;
    std::vector<RecordedDraw> draws;
    bool operator==(const DrawStateScope&) const = default;
};

struct DrawStateRecord {
    std::vector<ProgramRecipe> recipes;
    std::vector<DrawStateScope> scopes;  // ascending scope, each once
    bool operator==(const DrawStateRecord&) const = default;
};

// FNV-1a 64 of bytes, going on from hash (the offset basis to start): the record's checksum, and
// what names a show's record.
constexpr std::uint64_t kFnv1a64Basis = 0xcbf29ce484222325ull;
std::uint64_t Fnv1a64(std::span<const std::uint8_t> bytes, std::uint64_t hash = kFnv1a64Basis);

// The stored form of record; empty when it cannot be stored (a list too long for its count).
std::vector<std::uint8_t> WriteDrawStateRecord(const DrawStateRecord& record);
// Reads a stored record; false, with record emptied, for anything but one whole, unaltered
// record of this version whose every value lies in range.
bool ReadDrawStateRecord(std::span<const std::uint8_t> bytes, DrawStateRecord& record);

} // namespace d3d9gl
