#pragma once
// Butterflies flying about inside the view rectangle: each copy is a body node with two wing
// nodes. The body's controller is a small state machine that flaps or glides, turns, banks,
// climbs and sinks by easing four channels toward targets it picks at random, or that keep
// the butterfly inside the view; the wings turn by the flap angle it sets.
#include <cmath>
#include <cstdint>
#include <memory>

#include "framework/params/scaled_params.h"
#include "objects/mesh_object.h"
#include "platform/d3dx9/math/d3dx9_math.h"

class DS_ButterflyConstructor : public DS_3D_Obj_Ctrl {
public:
    // Body picture 6 and mesh 68 of the module, wing mesh 69, size 100, view rectangle on.
    DS_ButterflyConstructor();
    DS_ButterflyConstructor(const DS_ButterflyConstructor& other) = default;

    bool Save(DS_IOF_Archive& ar) override { return Write(ar); }
    void BuildParts(MeshParts& parts) override;
    void AttachNodes(const RootList& roots, MeshParts& parts) override { AttachRootsAndChildren(roots, parts); }
    std::unique_ptr<TransformNode> BuildNodeTree() override;
    std::unique_ptr<DS_3D_Obj_Ctrl> Clone() const override { return std::make_unique<DS_ButterflyConstructor>(*this); }

    // "DS_ButterflyConstructor" 2: body links, both sliders, wing scale, then the base level.
    bool Write(DS_IOF_Archive& ar);
    // After the caller took the level's name and version; version 1 has no wing scale.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    DS_ImageFileLink bodyImage{u"vantorix.dll", 6};
    DS_MeshFile bodyMesh{u"vantorix.dll", 68};
    // Stored and copied; nothing in the player reads them.
    UINTSclaleTo<float> sliderA;
    UINTSclaleTo<float> sliderB;
    float wingScale = 1.0f;
};

// A value eased toward a target at a signed rate per unit of view time.
struct ButterflyChannel {
    // The rate keeps its magnitude and points from the current value to the target.
    void TurnTowardTarget() { rate = target > current ? std::fabs(rate) : -std::fabs(rate); }
    // Moves by step x rate unless at the target, never past it.
    void Step(float step);

    float current;
    float target;
    float rate;
};

class AC_ButterflyWing : public DS_AnimationBase {
public:
    // world = local x matrix; the node culls counter-clockwise while the flag is set.
    void Apply(TransformNode& node) override;

    D3DXMATRIX matrix = IdentityMatrix();
    std::uint8_t flag = 1;

private:
    static D3DXMATRIX IdentityMatrix();
};

class AC_Butterfly : public DS_AnimationBase {
public:
    // Draws the start point in the view (x, then y), then the heading; watches the size.
    explicit AC_Butterfly(DS_ButterflyConstructor* owner);

    void Apply(TransformNode& node) override;
    // V, K, H, S in that order.
    void StepChannels();
    // Pulls a butterfly that left the view rectangle back into it.
    void KeepInView();
    void OnSizeChanged(std::uint32_t value);
    // The wing controllers, for the wing nodes that will own them.
    std::unique_ptr<AC_ButterflyWing> TakeWing(int which);

    DS_ButterflyConstructor* owner;
    AC_ButterflyWing* wing1;
    AC_ButterflyWing* wing2;
    float flap = 0.0f;
    float flapRate = 100.0f;
    float flapMax = 55.0f;
    float flapMin = -55.0f;
    D3DXVECTOR3 position{0.0f, 0.0f, 0.0f};
    ButterflyChannel vertical{50.0f, 50.0f, 250.0f};
    ButterflyChannel heading{0.0f, 0.0f, 350.0f};
    ButterflyChannel bank{0.0f, 0.0f, 50.0f};
    ButterflyChannel speed{50.0f, 50.0f, 350.0f};
    D3DXMATRIX pitchMatrix;
    D3DXMATRIX mirrorMatrix;
    D3DXMATRIX sizeMatrix;
    // 0 flapping, 1 gliding.
    int state = 0;
    int requestedState = 0;
    float lastDecision = 0.0f;

private:
    // A random decision, or the change to the requested state.
    void Decide();

    std::unique_ptr<AC_ButterflyWing> ownWing1_;
    std::unique_ptr<AC_ButterflyWing> ownWing2_;
    MediaControlSet callbacks_;
};
