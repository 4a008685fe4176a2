/*
 * Builds a solid mesh for a line of text from the demo font's glyph outlines. Each byte of the
 * text is loaded through FreeType, its outline is walked into flattened polylines in em units, and
 * GLU tessellates those polylines into cap triangles. The caps are extruded depth units back along
 * -z, with side quads joining them. Glyphs sit side by side by their advance, every face carries
 * the letter's attribute id, and each letter's box and the whole line's box are recorded. Any
 * failure prints a message and ends the process, so a partial mesh is never returned.
 */
#include "demo_show/text_mesh.h"

#include <GL/glu.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>

#include "demo_show/demo_font.h"

namespace {

// Outline units per em: the glyphs are loaded at 64 pixels and 26.6 fixed point.
constexpr double kUnitsPerEm = 64.0 * 64.0;
// Straight pieces each curve is cut into.
constexpr int kCurveSteps = 6;

// Names the font file in the message and exits with status 1.
[[noreturn]] void FailTextMesh(const char* what)
{
    std::fprintf(stderr, "morvelin_demo_show: text mesh: %s (%s)\n", what, kDemoFontFile);
    std::exit(1);
}

using Point = std::array<double, 2>;
using Contour = std::vector<Point>;

// The outline's contours as polylines, curves flattened, in em units.
struct OutlineWalk {
    // Add always writes to the last contour, so a MoveTo must open one first; FreeType starts
    // every contour with a move.
    std::vector<Contour> contours;
    // The last point added, and the start point of the next curve.
    Point pen{0, 0};

    void Add(Point p)
    {
        Contour& c = contours.back();
        // Consecutive repeats are dropped so no edge has zero length, but the pen still moves.
        if (c.empty() || c.back() != p) c.push_back(p);
        pen = p;
    }
    // For example, an outline x of 2048 becomes 2048 / 4096 = 0.5 em.
    static Point At(const FT_Vector* v) { return {double(v->x) / kUnitsPerEm, double(v->y) / kUnitsPerEm}; }

    static int MoveTo(const FT_Vector* to, void* user)
    {
        auto* w = static_cast<OutlineWalk*>(user);
        w->contours.emplace_back();
        w->Add(At(to));
        return 0;
    }
    static int LineTo(const FT_Vector* to, void* user)
    {
        static_cast<OutlineWalk*>(user)->Add(At(to));
        return 0;
    }
    static int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
    {
        auto* w = static_cast<OutlineWalk*>(user);
        const Point p0 = w->pen, p1 = At(control), p2 = At(to);
        // Samples t = 1/6 to 1. The start point is skipped because it is already the pen, and t =
        // 1 gives exactly the end point.
        for (int i = 1; i <= kCurveSteps; ++i) {
            const double t = double(i) / kCurveSteps, s = 1 - t;
            w->Add({s * s * p0[0] + 2 * s * t * p1[0] + t * t * p2[0], s * s * p0[1] + 2 * s * t * p1[1] + t * t * p2[1]});
        }
        return 0;
    }
    static int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
    {
        auto* w = static_cast<OutlineWalk*>(user);
        const Point p0 = w->pen, p1 = At(c1), p2 = At(c2), p3 = At(to);
        for (int i = 1; i <= kCurveSteps; ++i) {
            const double t = double(i) / kCurveSteps, s = 1 - t;
            // The cubic Bernstein weights; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
            const double a = s * s * s, b = 3 * s * s * t, c = 3 * s * t * t, d = t * t * t;
            w->Add({a * p0[0] + b * p1[0] + c * p2[0] + d * p3[0], a * p0[1] + b * p1[1] + c * p2[1] + d * p3[1]});
        }
        return 0;
    }
};

// Triangles of the region the contours enclose by the non-zero rule, as point triples.
class CapTessellator {
public:
    // dx shifts the glyph to its place on the line. The triangles returned point into points_, so
    // this tessellator must outlive every use of them.
    std::vector<std::array<const double*, 3>> Run(const std::vector<Contour>& contours, double dx)
    {
        GLUtesselator* tess = gluNewTess();
        if (!tess) FailTextMesh("no GLU tessellator");
        gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<void (*)()>(&Begin));
        gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<void (*)()>(&Vertex));
        gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<void (*)()>(&Combine));
        // An edge-flag callback makes the tessellator hand out plain triangles only.
        gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<void (*)()>(&EdgeFlag));
        gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<void (*)()>(&Error));
        // Non-zero winding fills overlapping strokes as one region, while holes wound the other
        // way stay empty.
        gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
        gluTessNormal(tess, 0, 0, 1);
        // This object reaches every *_DATA callback as its last argument.
        gluTessBeginPolygon(tess, this);
        for (const Contour& c : contours) {
            gluTessBeginContour(tess);
            for (const Point& p : c) {
                // A deque keeps earlier elements at fixed addresses as it grows, so the pointers
                // GLU holds stay valid.
                points_.push_back({p[0] + dx, p[1], 0.0});
                gluTessVertex(tess, points_.back().data(), points_.back().data());
            }
            gluTessEndContour(tess);
        }
        gluTessEndPolygon(tess);
        gluDeleteTess(tess);
        return std::move(triangles_);
    }

private:
    static void Begin(GLenum, void*) {}
    static void EdgeFlag(GLboolean, void*) {}
    // Any GLU error ends the program.
    static void Error(GLenum, void*) { FailTextMesh("GLU could not triangulate a glyph"); }
    // With only triangles coming out, each run of three vertices is one triangle; Begin can ignore
    // the primitive type.
    static void Vertex(void* vertex, void* self)
    {
        auto* t = static_cast<CapTessellator*>(self);
        t->pending_.push_back(static_cast<const double*>(vertex));
        if (t->pending_.size() == 3) {
            t->triangles_.push_back({t->pending_[0], t->pending_[1], t->pending_[2]});
            t->pending_.clear();
        }
    }
    // A point where edges cross is stored beside the others; the blend weights are not needed,
    // since only positions are kept.
    static void Combine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* self)
    {
        auto* t = static_cast<CapTessellator*>(self);
        t->points_.push_back({coords[0], coords[1], coords[2]});
        *out = t->points_.back().data();
    }

    // Stable addresses: the tessellator keeps pointers to them.
    std::deque<std::array<double, 3>> points_;
    std::vector<const double*> pending_;
    std::vector<std::array<const double*, 3>> triangles_;
};

// Appends vertices, faces and attributes straight into the caller's TextMesh.
class MeshBuilder {
public:
    explicit MeshBuilder(TextMesh& mesh) : mesh_(mesh) {}

    std::uint16_t Vertex(double x, double y, double z, float nx, float ny, float nz)
    {
        // Indices are 16-bit, so at most 65535 vertices can be added, numbered 0 to 65534.
        if (mesh_.VertexCount() >= 0xFFFF) FailTextMesh("the text needs more than 65535 vertices");
        // Six floats a vertex, position then normal, which is the 24 bytes a vertex the 3D title
        // stores.
        mesh_.vertices.insert(mesh_.vertices.end(), {float(x), float(y), float(z), nx, ny, nz});
        return std::uint16_t(mesh_.VertexCount() - 1);
    }
    void Face(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint32_t id)
    {
        mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
        mesh_.attributes.push_back(id);
    }

    // Front (facing +z) and back (facing -z) caps, each triangle turned counter-clockwise
    // seen from its own side.
    void Caps(const std::vector<std::array<const double*, 3>>& triangles, double depth, std::uint32_t id)
    {
        // Each cap shares its vertices between triangles, keyed by point address. The front and
        // back caps need their own copies because their z and normal differ.
        std::map<const double*, std::uint16_t> front, back;
        auto index = [&](std::map<const double*, std::uint16_t>& map, const double* p, double z, float nz) {
            auto it = map.find(p);
            if (it != map.end()) return it->second;
            return map[p] = Vertex(p[0], p[1], z, 0, 0, nz);
        };
        for (const auto& t : triangles) {
            // Twice the signed area. For (0,0), (1,0), (0,1) it is 1, positive, so the triangle is
            // already counter-clockwise seen from +z.
            const double area = (t[1][0] - t[0][0]) * (t[2][1] - t[0][1]) - (t[2][0] - t[0][0]) * (t[1][1] - t[0][1]);
            // Degenerate triangles add nothing and are skipped.
            if (area == 0) continue;
            const auto& [a, b, c] = t;
            const double* first = a;
            const double* second = area > 0 ? b : c;
            const double* third = area > 0 ? c : b;
            // One statement a vertex: the order arguments are evaluated in is the compiler's,
            // and the vertices must be numbered the same by every build.
            const std::uint16_t f0 = index(front, first, 0, 1);
            const std::uint16_t f1 = index(front, second, 0, 1);
            const std::uint16_t f2 = index(front, third, 0, 1);
            Face(f0, f1, f2, id);
            const std::uint16_t b0 = index(back, first, -depth, -1);
            const std::uint16_t b2 = index(back, third, -depth, -1);
            const std::uint16_t b1 = index(back, second, -depth, -1);
            // The reversed order b0, b2, b1 makes the back triangle counter-clockwise seen from
            // -z.
            Face(b0, b2, b1, id);
        }
    }

    // One quad an outline edge, its normal pointing away from the filled side.
    void Sides(const std::vector<Contour>& contours, double dx, double depth, bool fillOnRight, std::uint32_t id)
    {
        for (const Contour& c : contours) {
            for (std::size_t i = 0; i < c.size(); ++i) {
                // The last point joins the first, closing the contour.
                Point a = c[i], b = c[(i + 1) % c.size()];
                // The filled side on the left: walking the edge backwards puts it on the right.
                if (!fillOnRight) std::swap(a, b);
                const double ex = b[0] - a[0], ey = b[1] - a[1];
                const double length = std::hypot(ex, ey);
                if (length == 0) continue;
                // (-ey, ex) is the edge's left-hand normal. For a = (0,0) and b = (1,0) it is
                // (0,1), away from a fill lying on the right.
                const float nx = float(-ey / length), ny = float(ex / length);
                const std::uint16_t a0 = Vertex(a[0] + dx, a[1], 0, nx, ny, 0);
                const std::uint16_t b0 = Vertex(b[0] + dx, b[1], 0, nx, ny, 0);
                const std::uint16_t b1 = Vertex(b[0] + dx, b[1], -depth, nx, ny, 0);
                const std::uint16_t a1 = Vertex(a[0] + dx, a[1], -depth, nx, ny, 0);
                // Two triangles split the quad along the diagonal from a0 to b1.
                Face(a0, b0, b1, id);
                Face(a0, b1, a1, id);
            }
        }
    }

private:
    TextMesh& mesh_;
};

}  // namespace

TextMesh MakeTextMesh(const std::string& text, float depth)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0) FailTextMesh("FreeType does not start");
    if (FT_New_Face(library, kDemoFontFile, 0, &face) != 0) FailTextMesh("cannot open the font file");
    // 64 points at 72 dpi is 64 pixels an em; in 26.6 fixed point that is 4096 units an em.
    if (FT_Set_Char_Size(face, 0, 64 * 64, 72, 72) != 0) FailTextMesh("cannot size the font");
    const double ascender = double(face->size->metrics.ascender) / kUnitsPerEm;
    const double descender = double(face->size->metrics.descender) / kUnitsPerEm;

    TextMesh mesh;
    MeshBuilder builder(mesh);
    double pen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Attribute ids start at 1 for the first letter.
        const std::uint32_t id = std::uint32_t(i + 1);
        // Each byte is one character code, cast through unsigned char so bytes above 127 stay
        // positive.
        if (FT_Load_Char(face, FT_ULong(static_cast<unsigned char>(text[i])), FT_LOAD_NO_HINTING) != 0)
            FailTextMesh("cannot load a glyph");
        FT_Outline& outline = face->glyph->outline;
        OutlineWalk walk;
        FT_Outline_Funcs funcs{&OutlineWalk::MoveTo, &OutlineWalk::LineTo, &OutlineWalk::ConicTo,
                               &OutlineWalk::CubicTo, 0, 0};
        if (FT_Outline_Decompose(&outline, &funcs, &walk) != 0) FailTextMesh("cannot walk a glyph outline");
        for (Contour& c : walk.contours) {
            // A closed contour repeats its first point at its end.
            if (c.size() > 1 && c.front() == c.back()) c.pop_back();
        }
        // Contours of fewer than three points enclose no area and are dropped.
        std::erase_if(walk.contours, [](const Contour& c) { return c.size() < 3; });
        // TrueType outlines keep the filled side on the right of their direction.
        const bool fillOnRight = FT_Outline_Get_Orientation(&outline) == FT_ORIENTATION_TRUETYPE;
        // A glyph without contours, such as a space, adds no faces but still advances and gets a
        // letter box.
        if (!walk.contours.empty()) {
            CapTessellator tessellator;
            builder.Caps(tessellator.Run(walk.contours, pen), depth, id);
            builder.Sides(walk.contours, pen, depth, fillOnRight, id);
        }
        const double advance = double(face->glyph->advance.x) / kUnitsPerEm;
        // Each letter box runs from the pen to the pen plus the advance across, and from the
        // descender to the ascender up.
        mesh.letterBoxes.push_back({float(pen), float(descender), float(pen + advance), float(ascender)});
        pen += advance;
    }
    mesh.textBox = {0.0f, float(descender), float(pen), float(ascender)};
    // The face is released before the library that made it.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return mesh;
}
