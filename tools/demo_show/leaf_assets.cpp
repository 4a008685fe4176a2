/*
 * Builds the falling leaf's two assets from one shared outline, HalfWidth, so the picture's edge
 * matches the mesh's edge. LeafVertices lays 11 rows of three vertices from stem to tip, and
 * LeafMeshX joins neighbouring rows into 2 × 2 × 10 = 40 triangles and writes them as a text .x
 * mesh with one texture coordinate per vertex. LeafPicturePng fills a 64 × 128 RGBA picture inside
 * the same outline, with veins and a red-to-gold shading, and leaves transparent zeros outside it.
 */
#include "demo_show/leaf_assets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

#include "demo_show/text_pictures.h"

namespace {

constexpr double kPi = 3.14159265358979;
constexpr int kRows = 11;
// The leaf's widest half-width; its length runs y -1 .. 1.
constexpr double kHalfWidth = 0.45;

// Half-width at t along the leaf (0 stem end, 1 tip): pointed at both ends.
double HalfWidth(double t) { return kHalfWidth * std::pow(std::sin(kPi * t), 0.8); }

struct LeafVertex {
    double x, y, z, u, v;
};

std::vector<LeafVertex> LeafVertices()
{
    std::vector<LeafVertex> out;
    for (int row = 0; row < kRows; ++row) {
        const double t = double(row) / (kRows - 1);
        const double y = 2 * t - 1;
        // At t = 0 and t = 1 the sine is zero, so each end's three vertices meet at one point.
        const double w = HalfWidth(t);
        for (int column = -1; column <= 1; ++column) {
            const double x = column * w;
            // Bent gently along its length, the edges curling up a little.
            const double z = 0.25 * y * y + 0.12 * std::abs(column) * w / kHalfWidth;
            out.push_back({x, y, z, x / (2 * kHalfWidth) + 0.5, 1 - t});
        }
    }
    // Centred: the mean position at the origin.
    double mz = 0;
    for (const LeafVertex& v : out) mz += v.z;
    mz /= double(out.size());
    // Only z needs shifting, because x is symmetric in column and y is symmetric in row.
    for (LeafVertex& v : out) v.z -= mz;
    return out;
}

}  // namespace

std::string LeafMeshX()
{
    const std::vector<LeafVertex> vertices = LeafVertices();
    std::vector<std::array<int, 3>> faces;
    for (int row = 0; row + 1 < kRows; ++row) {
        for (int column = 0; column < 2; ++column) {
            // Vertex index = row × 3 + column. Cell (row 0, column 1) uses a = 1, b = 2, c = 4, d
            // = 5 and gives the faces {1, 2, 5} and {1, 5, 4}.
            const int a = row * 3 + column, b = a + 1, c = a + 3, d = a + 4;
            faces.push_back({a, b, d});
            faces.push_back({a, d, c});
        }
    }
    std::ostringstream x;
    x.precision(6);
    x << std::fixed << "xof 0303txt 0032\n\n// A falling leaf: three columns of vertices along its length.\nMesh Leaf {\n "
      << vertices.size() << ";\n";
    for (std::size_t i = 0; i < vertices.size(); ++i)
        x << " " << vertices[i].x << ";" << vertices[i].y << ";" << vertices[i].z << ";"
          << (i + 1 < vertices.size() ? ",\n" : ";\n");
    x << " " << faces.size() << ";\n";
    for (std::size_t i = 0; i < faces.size(); ++i)
        x << " 3;" << faces[i][0] << "," << faces[i][1] << "," << faces[i][2] << ";" << (i + 1 < faces.size() ? ",\n" : ";\n");
    x << " MeshTextureCoords {\n  " << vertices.size() << ";\n";
    for (std::size_t i = 0; i < vertices.size(); ++i)
        x << "  " << vertices[i].u << ";" << vertices[i].v << ";" << (i + 1 < vertices.size() ? ",\n" : ";\n");
    x << " }\n}\n";
    return x.str();
}

std::vector<std::uint8_t> LeafPicturePng()
{
    constexpr int w = 64, h = 128;
    std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4, 0);
    for (int py = 0; py < h; ++py) {
        // Picture rows run from the tip down: py = 0 gives t ≈ 0.996, which matches the mesh's v =
        // 1 - t.
        const double t = 1 - (py + 0.5) / h;
        const double half = HalfWidth(t);
        for (int px = 0; px < w; ++px) {
            const double x = ((px + 0.5) / w - 0.5) * 2 * kHalfWidth;
            // A soft edge a texel wide.
            const double inside = std::clamp((half - std::abs(x)) * w / (2 * kHalfWidth), 0.0, 1.0);
            // Skipped texels keep their zero RGBA, which gives the transparent surround.
            if (inside <= 0) continue;
            // Veins: the midrib and side veins running up and out from it.
            const double side = std::abs(x);
            // The +10 keeps fmod's argument positive, since side × 6 is at most 2.7. Veins lie
            // where t × 9 - side × 6 is near a half, so they slant towards the tip as they move
            // outward.
            const double vein = std::abs(std::fmod(t * 9 - side * 6 + 10, 1.0) - 0.5);
            // The midrib is the band within 0.015 of the centre line, and the side veins stop at
            // 85% of the half-width.
            const bool dark = side < 0.015 || (vein < 0.06 && side < half * 0.85);
            // Red at the tip turning golden towards the stem.
            const double red = 0.85 + 0.15 * t, green = 0.55 - 0.35 * t, blue = 0.08;
            // Veins are darkened to 60%, and the shading falls from 1.0 on the midrib to 0.85 at
            // the widest edge.
            const double shade = (dark ? 0.6 : 1.0) * (0.85 + 0.15 * (1 - side / kHalfWidth));
            std::uint8_t* p = &rgba[(std::size_t(py) * w + px) * 4];
            p[0] = std::uint8_t(std::clamp(red * shade, 0.0, 1.0) * 255);
            p[1] = std::uint8_t(std::clamp(green * shade, 0.0, 1.0) * 255);
            p[2] = std::uint8_t(std::clamp(blue * shade, 0.0, 1.0) * 255);
            // Alpha comes only from the soft edge, so veins and shading leave it opaque.
            p[3] = std::uint8_t(inside * 255);
        }
    }
    return PngBytes(w, h, rgba);
}
