#pragma once
// Values of an effect's numeric parameters, kept in HLSL order (element, row, column) and
// packed into the reflected $Global block when a pass commits them.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/d3dx9/effects/fx_compiler.h"

namespace fx {

class ParameterValues {
public:
    explicit ParameterValues(std::shared_ptr<const CompiledEffect> effect);

    // Index into the effect's parameter list, -1 when there is no such parameter.
    int Find(std::string_view name) const;
    const Parameter& Info(int index) const { return effect_->desc.parameters[static_cast<std::size_t>(index)]; }
    std::size_t Count() const { return values_.size(); }

    // Writes the leading min(count, size) values; false for a non-numeric parameter.
    bool SetFloats(int index, const float* values, std::size_t count);
    bool GetFloats(int index, float* values, std::size_t count) const;
    // A D3D row-major 4x4 matrix: element (r, c) goes to HLSL row r, column c.
    bool SetMatrix(int index, const float (&m)[16]);
    std::size_t Size(int index) const { return values_[static_cast<std::size_t>(index)].size(); }

    // The $Global block with every value written since construction; packs again only
    // when something changed.
    const std::vector<std::uint8_t>& Packed();
    std::uint64_t Version() const { return version_; }

private:
    std::shared_ptr<const CompiledEffect> effect_;
    std::vector<std::vector<float>> values_;  // per parameter; empty for non-numeric ones
    std::vector<std::uint8_t> packed_;
    std::uint64_t version_ = 1;
    std::uint64_t packedVersion_ = 0;
};

}  // namespace fx
