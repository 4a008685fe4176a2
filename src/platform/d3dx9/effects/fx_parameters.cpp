/*
 * Keeps an effect's numeric parameter values in HLSL order and lazily converts them into the
 * std140 byte image of the reflected $Global block. Every setter bumps a version counter. Packed
 * rebuilds the image only when that counter differs from the one it last packed, so callers set
 * values and then take Packed when committing. The shared effect supplies both the parameter list
 * the indices refer to and the member layout.
 */
#include "platform/d3dx9/effects/fx_parameters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace fx {

ParameterValues::ParameterValues(std::shared_ptr<const CompiledEffect> effect) : effect_(std::move(effect))
{
    const auto& params = effect_->desc.parameters;
    values_.resize(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) {
        const Parameter& p = params[i];
        if (p.cls != ParamClass::Numeric) continue;
        // Each numeric parameter gets rows*cols floats per element, with a non-array counted as
        // one element. A float4x4[2] gets 32 zeros; initial values fill the front and any excess
        // is dropped.
        std::size_t n = static_cast<std::size_t>(p.rows * p.cols) * static_cast<std::size_t>(std::max(1, p.arraySize));
        values_[i].assign(n, 0.0f);
        if (p.initial) std::copy_n(p.initial->begin(), std::min(n, p.initial->size()), values_[i].begin());
    }
    // The block starts as zeros of the reflected size. Since version_ starts at 1 and
    // packedVersion_ at 0, the first Packed always writes.
    packed_.assign(effect_->globals.size, 0);
}

int ParameterValues::Find(std::string_view name) const
{
    const auto& params = effect_->desc.parameters;
    for (std::size_t i = 0; i < params.size(); ++i)
        if (params[i].name == name) return static_cast<int>(i);
    return -1;
}

bool ParameterValues::SetFloats(int index, const float* values, std::size_t count)
{
    if (index < 0 || static_cast<std::size_t>(index) >= values_.size() || !values) return false;
    std::vector<float>& v = values_[static_cast<std::size_t>(index)];
    // Non-numeric parameters have empty storage, so they are rejected here as well as in
    // GetFloats.
    if (v.empty()) return false;
    std::copy_n(values, std::min(count, v.size()), v.begin());
    ++version_;
    return true;
}

bool ParameterValues::GetFloats(int index, float* values, std::size_t count) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= values_.size() || !values) return false;
    const std::vector<float>& v = values_[static_cast<std::size_t>(index)];
    if (v.empty()) return false;
    std::copy_n(v.begin(), std::min(count, v.size()), values);
    return true;
}

bool ParameterValues::SetMatrix(int index, const float (&m)[16])
{
    if (index < 0 || static_cast<std::size_t>(index) >= values_.size()) return false;
    const Parameter& p = Info(index);
    std::vector<float>& v = values_[static_cast<std::size_t>(index)];
    if (v.empty()) return false;
    for (int r = 0; r < p.rows; ++r)
        for (int c = 0; c < p.cols; ++c) v[static_cast<std::size_t>(r * p.cols + c)] = m[r * 4 + c];
    ++version_;
    return true;
}

const std::vector<std::uint8_t>& ParameterValues::Packed()
{
    // Nothing has been set since the last pack, so the cached image is current.
    if (packedVersion_ == version_) return packed_;
    packedVersion_ = version_;
    const auto& params = effect_->desc.parameters;
    auto put = [&](std::uint32_t offset, BaseType base, float value) {
        // A write that would cross the end of the block is dropped. Comparing the remaining size
        // avoids overflowing offset + 4.
        if (offset > packed_.size() || packed_.size() - offset < 4) return;
        std::uint32_t bits;
        if (base == BaseType::Int) {
            // Ints are truncated after clamping into int32 range, where 2147483520 is the largest
            // float below 2^31. NaN and infinities become 0.
            bits = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::isfinite(value) ? std::clamp(value, -2147483648.0f, 2147483520.0f) : 0.0f));
        } else if (base == BaseType::Bool) {
            bits = value != 0.0f ? 1u : 0u;
        } else {
            std::memcpy(&bits, &value, 4);
        }
        std::memcpy(packed_.data() + offset, &bits, 4);
    };
    for (std::size_t i = 0; i < params.size(); ++i) {
        const std::vector<float>& v = values_[i];
        // Skips non-numeric parameters, names with no member in the block, and members whose type
        // cannot be packed.
        const UniformMember* m = v.empty() ? nullptr : effect_->globals.Find(params[i].name);
        if (!m || m->base == BaseType::Other) continue;
        // HLSL rows are SPIR-V columns; a vector is one row.
        int rows = m->columns, cols = m->vecSize;
        int elements = std::max(1, m->arraySize);
        for (int e = 0; e < elements; ++e) {
            std::uint32_t base = m->offset + static_cast<std::uint32_t>(e) * m->arrayStride;
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < cols; ++c) {
                    // k walks the stored values by element, row and column. Positions past the
                    // stored count keep whatever the image already holds.
                    std::size_t k = static_cast<std::size_t>((e * rows + r) * cols + c);
                    if (k >= v.size()) continue;
                    std::uint32_t at = base;
                    // In column-major layout HLSL row r is SPIR-V column r, at r*matrixStride;
                    // row-major swaps the roles. For a float4x4 with stride 16, element (1,2)
                    // lands at base+24.
                    if (rows > 1)
                        at += m->rowMajor ? static_cast<std::uint32_t>(c) * m->matrixStride + static_cast<std::uint32_t>(r) * 4
                                          : static_cast<std::uint32_t>(r) * m->matrixStride + static_cast<std::uint32_t>(c) * 4;
                    else
                        at += static_cast<std::uint32_t>(c) * 4;
                    put(at, m->base, v[k]);
                }
            }
        }
    }
    return packed_;
}

}  // namespace fx
