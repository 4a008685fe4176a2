#pragma once
// A quad of four vertices in strip order: screen vertices (backgrounds, fades, effect
// quads) or world-space coloured vertices (the border bands, the compositor's background).
#include "platform/d3dx9/math/d3dx9_math.h"
#include "player/render/quad_geometry.h"
#include "player/render/simple_mesh.h"

class QuadNode : public SimpleMesh {
public:
    // ---- screen vertices
    // A fresh buffer of four screen vertices at quad's corners, all of colour.
    void BuildScreenQuad(const QuadGeometry& quad, D3DCOLOR colour);
    // Corner i -> vertex i = (x, y, 0, rhw = z), into the locked vertices; colours kept.
    void WriteScreenPositions(const QuadGeometry& quad);
    // Alpha of vertices 0, 2, 1, 3 (the larger-y edge left and right, then the smaller-y
    // edge): the low byte of trunc(value x 255); colours kept.
    void SetScreenCornerAlphas(float a, float b, float c, float d);

    // ---- coloured vertices
    // A fresh buffer of four coloured vertices over rect, all of colour.
    void BuildColoredQuad(const RectF& rect, D3DCOLOR colour);
    // (x, y + h), (x, y), (x + w, y + h), (x + w, y), into the locked vertices.
    void SetColoredQuadRect(const RectF& rect);
    // Each vertex takes colour's RGB and keeps its alpha.
    void SetColoredQuadRGB(D3DCOLOR colour);
    // As SetScreenCornerAlphas, on the coloured vertices.
    void SetColoredCornerAlphas(float a, float b, float c, float d);
    // The four positions in the order given, colours kept; nothing without a buffer.
    void SetColoredCorners(const D3DXVECTOR3& c0, const D3DXVECTOR3& c1, const D3DXVECTOR3& c2,
                           const D3DXVECTOR3& c3);

    // The vertex buffer, then the transform node's controller and child list.
    void Release();

protected:
    // The buffer just made by create gets the quad's primitives, then, locked, its
    // positions from write and colour on all four vertices.
    template <class V, class Create, class Write>
    void BuildQuad(Create create, D3DCOLOR colour, Write write)
    {
        create();
        primitiveType = D3DPT_TRIANGLESTRIP;
        primitiveCount = 2;
        V* v = vertices.Lock<V>(4);
        if (!v) return;
        write();
        for (int i = 0; i < 4; ++i) v[i].colour = colour;
        vertices.Unlock();
    }

    // Corner i -> pre-transformed vertex i = (x, y, 0, rhw = z), into the locked vertices.
    template <class V>
    void WriteScreenCorners(const QuadGeometry& quad)
    {
        V* v = vertices.Locked<V>(4);
        if (!v) return;
        for (int i = 0; i < 4; ++i) {
            v[i].x = quad.corners[i].x;
            v[i].y = quad.corners[i].y;
            v[i].z = 0.0f;
            v[i].rhw = quad.corners[i].z;
        }
    }

private:
    template <class V>
    void SetCornerAlphas(float a, float b, float c, float d);
};
