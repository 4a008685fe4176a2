#pragma once
// An analogue clock showing the computer's local time: a face and two hands, each a scaling
// of one square mesh, placed by a square rectangle of its own on the canvas (its centre and
// the object's size give its edges).
#include <cstdint>
#include <memory>

#include "framework/paramblocks/geometric_params.h"
#include "framework/params/media_controls.h"
#include "objects/mesh_object.h"
#include "platform/d3dx9/math/d3dx9_math.h"

class DS_ClockConstructor : public DS_3D_Obj_Ctrl {
public:
    // Centred on the current canvas; the square mesh 70, face picture 71, hand picture 72 of
    // the module; size 400.
    DS_ClockConstructor();
    // The face rectangle's edges are announced; the copy has no parts yet.
    DS_ClockConstructor(const DS_ClockConstructor& other);

    bool Save(DS_IOF_Archive& ar) override { return Write(ar); }
    // The face rectangle in strip order: (L, B), (L, T), (R, B), (R, T).
    void GetViewQuad(QuadGeometry& quad) override;
    bool HitTest(float x, float y) override { return faceRect.HitTest(x, y); }
    void BuildParts(MeshParts& parts) override;
    void AttachNodes(const RootList& roots, MeshParts& parts) override { AttachRootsAndChildren(roots, parts); }
    std::unique_ptr<TransformNode> BuildNodeTree() override;
    std::unique_ptr<DS_3D_Obj_Ctrl> Clone() const override { return std::make_unique<DS_ClockConstructor>(*this); }

    // Binds the face part again once the runtime object has parts.
    void OnTextureChanged();

    // "DS_ClockConstructor" 1: the face rectangle, the hand picture, then the base level.
    bool Write(DS_IOF_Archive& ar);
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // Edges left, right, top, bottom; the two extras are the centre x and y.
    MediaRectangle faceRect;
    DS_ImageFileLink handImage{u"vantorix.dll", 72};
    // The runtime object's parts; not stored.
    MeshParts* parts = nullptr;

private:
    void WatchTexture();

    MediaControlSet callbacks_;
};

// Places the clock face from the object's centre and size, and keeps the face rectangle's
// edges the square of that size about the centre.
class AC_Static : public DS_AnimationBase {
public:
    explicit AC_Static(DS_ClockConstructor* owner);

    // world = size matrix x local x position matrix.
    void Apply(TransformNode& node) override;
    void OnSizeChanged(std::uint32_t value);
    void OnRectangleChanged();

    DS_ClockConstructor* owner;
    D3DXMATRIX sizeMatrix;
    D3DXMATRIX positionMatrix;

private:
    // The edges of the square of size about the centre, each announced when it changed.
    void SetEdges(std::uint32_t size);

    MediaControlSet callbacks_;
};

// Turns a hand by the local time of day.
class AC_ClockArrow : public DS_AnimationBase {
public:
    explicit AC_ClockArrow(bool hour) : hour(hour ? 1 : 0) {}

    // world = local x RotY(angle); when the local time cannot be had the last angle stays.
    void Apply(TransformNode& node) override;

    std::uint8_t hour;
    // Degrees clockwise on the dial; 0 until the local time is first read.
    float angle = 0.0f;
};
