#pragma once
// The triangles that the mesh copies of one frame (butterflies, clocks, scattered meshes)
// may draw together. Each object bounds its own copies, but many objects of many copies of
// a large mesh would still take seconds to draw; the copies past the budget are left out
// of the frame. Editors' projects draw a few hundred thousand triangles of copies at most.
#include <algorithm>
#include <cstddef>
#include <cstdint>

class MeshTriangleBudget {
public:
    static constexpr std::uint64_t kPerFrame = std::uint64_t(1) << 21;

    // A new frame: the whole budget again.
    void Restart() { left_ = kPerFrame; }

    // How many of `copies` copies of `trianglesEach` triangles still fit; those are spent.
    std::size_t Take(std::size_t copies, std::uint64_t trianglesEach)
    {
        if (trianglesEach == 0) return copies;
        const std::size_t fit = std::size_t(std::min<std::uint64_t>(copies, left_ / trianglesEach));
        left_ -= fit * trianglesEach;
        return fit;
    }

private:
    std::uint64_t left_ = kPerFrame;
};
