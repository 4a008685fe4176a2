// The device's record of what a run of draws may have covered in render target 0.
#include <algorithm>

#include "platform/d3d9/device.h"
#include "platform/d3d9/draw_ranges.h"

namespace d3d9gl {

// Widens drawnExtent_ by the screen rectangle this draw may touch in render target 0, or marks the
// run unbounded when the positions cannot bound it. Draw calls it only while recording, after the
// draw has passed its checks and its program is chosen.
void Device::RecordDrawnExtent(const DrawCall& call, const std::vector<D3DVERTEXELEMENT9>& elements, UINT count,
                               const FixedFunctionProgram& program)
{
    // A vertex shader of the caller's own may put a vertex anywhere; a point has a size.
    if (!program.fixedVertexStage || call.type == D3DPT_POINTLIST) return drawnExtent_.AddUnbounded();
    const D3DVERTEXELEMENT9* position = nullptr;
    // When several elements match, the last POSITION or POSITIONT element with usage index 0 is
    // the one used.
    for (const D3DVERTEXELEMENT9& e : elements)
        if ((e.Usage == D3DDECLUSAGE_POSITION || e.Usage == D3DDECLUSAGE_POSITIONT) && e.UsageIndex == 0) position = &e;
    // Only float positions are read. Any other type leaves components at 0, and the draw then
    // counts as unbounded.
    int components = 0;
    if (position) {
        if (position->Type == D3DDECLTYPE_FLOAT2) components = 2;
        if (position->Type == D3DDECLTYPE_FLOAT3) components = 3;
        if (position->Type == D3DDECLTYPE_FLOAT4) components = 4;
    }
    const bool screen = position && position->Usage == D3DDECLUSAGE_POSITIONT;
    if (!components || (screen && components < 2)) return drawnExtent_.AddUnbounded();

    // The vertices the draw reads, as its checks found them to lie in the bound data.
    std::int64_t first = call.upVertices ? 0 : std::int64_t(call.startVertex);
    std::uint64_t vertices = count;
    // An indexed draw reads from its lowest to its highest index. For example, indices 5 to 9 give
    // 5 vertices starting at 5, and buffer draws then add baseVertex.
    if (call.indexed) {
        UINT lowest = 0, highest = 0;
        if (call.upIndices) {
            IndexBounds(static_cast<const std::uint8_t*>(call.upIndices), count, call.upIndexFormat == D3DFMT_INDEX32,
                        &lowest, &highest);
            first = lowest;
        } else {
            // RangeBounds keeps its last answer until the buffer is written again, so a range
            // drawn every frame is not rescanned here after CheckBufferDraw has already asked for
            // it.
            indices_->RangeBounds(call.startIndex, count, &lowest, &highest);
            first = std::int64_t(call.baseVertex) + lowest;
        }
        vertices = std::uint64_t(highest - lowest) + 1;
    }
    const std::uint8_t* data = nullptr;
    std::size_t stride = 0;
    if (call.upVertices) {
        data = static_cast<const std::uint8_t*>(call.upVertices);
        stride = call.upStride;
    } else {
        // The buffer bound to the position's stream is the one read. CheckBufferDraw has already
        // required that buffer to be present and large enough.
        const Stream& st = streams_[position->Stream];
        data = st.buffer->Memory().data() + st.offset;
        stride = st.stride;
    }
    // Points at the position of the first vertex read. For example, first 10, stride 32 and offset
    // 12 give byte 332.
    data += std::size_t(first) * stride + position->Offset;

    float left = 0, top = 0, right = 0, bottom = 0;
    // Pre-transformed positions are already screen coordinates. Others go through world 0 × view ×
    // projection and then the viewport, as the fixed-function program places them.
    const bool bounded =
        screen ? ScreenPositionBounds(data, stride, std::size_t(vertices), &left, &top, &right, &bottom)
               : ProjectedPositionBounds(data, stride, std::size_t(vertices), components,
                                         MultiplyRows(MultiplyRows(world_[0], view_), projection_), viewport_, &left,
                                         &top, &right, &bottom);
    // When the helper gives no bound, the whole run is unbounded rather than guessed.
    if (!bounded) return drawnExtent_.AddUnbounded();
    // Nothing lands outside the viewport, the target or, when on, the scissor rectangle.
    const Surface* target = renderTargets_[0].Get();
    // The viewport is the start. For example, X 0 and Width 1024 on an 800-wide target leave right
    // at 800 after the cut below.
    RECT limit{LONG(viewport_.X), LONG(viewport_.Y), LONG(viewport_.X + viewport_.Width),
               LONG(viewport_.Y + viewport_.Height)};
    limit.right = std::min(limit.right, LONG(target->Width()));
    limit.bottom = std::min(limit.bottom, LONG(target->Height()));
    // The scissor rectangle can only narrow the limit, never widen it.
    if (renderStates_[D3DRS_SCISSORTESTENABLE]) {
        limit.left = std::max(limit.left, scissor_.left);
        limit.top = std::max(limit.top, scissor_.top);
        limit.right = std::min(limit.right, scissor_.right);
        limit.bottom = std::min(limit.bottom, scissor_.bottom);
    }
    // The helper receives the projected box together with its limit, so what it stores never
    // reaches past the viewport, the target or the scissor rectangle.
    drawnExtent_.AddPoints(left, top, right, bottom, limit);
}

void BeginDrawnExtent(IDirect3DDevice9* device)
{
    // Starts recording the drawn extent; a null device is ignored.
    if (device) AsDevice(device)->Extent().Begin();
}

bool EndDrawnExtent(IDirect3DDevice9* device, RECT* extent)
{
    // Ends recording and writes the extent; returns false for a null device, otherwise the
    // recorder's answer.
    return device && AsDevice(device)->Extent().End(extent);
}

} // namespace d3d9gl
