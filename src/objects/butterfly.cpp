/*
 * Defines a butterfly object and the controllers that fly it. The constructor object holds the
 * archived links and sliders and builds two mesh parts and a node tree. That tree is a body node,
 * scaled by half and turned about y, with two wing children whose controllers AC_Butterfly hands
 * over through TakeWing. Each frame, AC_Butterfly::Apply composes the body's world matrix from
 * heading, tilt, pitch, bank and the flap dip, sets both wing matrices and moves the position. It
 * then steps the channels, applies the view bounds and decides, in that order, so a target set in
 * this frame is only stepped in the next one.
 */
#include "objects/butterfly.h"

#include <cmath>
#include <cstdlib>

#include "framework/archive/archive.h"
#include "framework/helpers/math_helpers.h"
#include "objects/mesh_binding.h"
#include "objects/mesh_matrices.h"
#include "platform/win32/crt_rand.h"
#include "player/resources/doc_canvas.h"
#include "player/resources/file_link_io.h"
#include "sprites/base_sprite_prop.h"

using namespace meshmath;

namespace {

void InitSlider(UINTSclaleTo<float>& slider)
{
    // Both sliders start at 50, and Recompute refreshes their derived value.
    slider.Assign(50u);
    slider.Recompute();
}

}  // namespace

// ---- description

DS_ButterflyConstructor::DS_ButterflyConstructor()
{
    InitSlider(sliderA);
    InitSlider(sliderB);
    mesh = DS_MeshFile(u"vantorix.dll", 69);
    size.Assign(100u);
    flag = true;
}

void DS_ButterflyConstructor::BuildParts(MeshParts& parts)
{
    // Part 0 pairs the body mesh with its image and part 1 the wing mesh with its texture; only
    // the wing part gets blend 1.
    parts = MeshParts(2);
    BindFiles(parts[0].node, bodyMesh, bodyImage);
    BindFiles(parts[1].node, mesh, texture);
    parts[1].node.blend = 1;
}

std::unique_ptr<TransformNode> DS_ButterflyConstructor::BuildNodeTree()
{
    auto body = std::make_unique<TransformNode>();
    // Row-vector order applies the half scale first and then the 90-degree turn about y.
    body->local = Scaling(0.5f) * RotY(90.0f);
    auto controller = std::make_unique<AC_Butterfly>(this);
    for (int which = 0; which < 2; ++which) {
        auto wing = std::make_unique<TransformNode>();
        wing->local = Scaling(wingScale);
        // Each TakeWing call moves one wing controller out of AC_Butterfly; asking again for the
        // same wing would give null.
        wing->controller = controller->TakeWing(which);
        AdoptChild(*body, std::move(wing));
    }
    // The controller is moved in only after both wings are taken. Its wing1 and wing2 raw pointers
    // then refer to controllers owned by the wing nodes.
    body->controller = std::move(controller);
    return body;
}

bool DS_ButterflyConstructor::Write(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_ButterflyConstructor", 2);
    WriteSpriteImageLink(ar, bodyImage);
    WriteFileLink(ar, bodyMesh);
    ar.WriteUInt(sliderA.value);
    ar.WriteUInt(sliderB.value);
    ar.WriteFloat(wingScale);
    return DS_3D_Obj_Ctrl::Write(ar);
}

bool DS_ButterflyConstructor::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    ReadImageFileLink(ar, bodyImage);
    ReadFileLink(ar, bodyMesh);
    sliderA.Set(ar.ReadUInt(), nullptr);
    sliderB.Set(ar.ReadUInt(), nullptr);
    if (version > 1) wingScale = ar.ReadFloat();
    return DS_3D_Obj_Ctrl::Read(ar);
}

// ---- controllers

void ButterflyChannel::Step(float step)
{
    // An exact comparison is enough here, because Step clamps an overshoot onto the target.
    if (current == target) return;
    current += step * rate;
    // For example, current 40, target 50, rate 350 and step 0.1 would give 75, so current is
    // clamped to 50.
    if ((rate > 0.0f && current > target) || (rate < 0.0f && current < target)) current = target;
}

D3DXMATRIX AC_ButterflyWing::IdentityMatrix()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

void AC_ButterflyWing::Apply(TransformNode& node)
{
    // Row-vector order applies the node's local transform first and the wing matrix after it.
    node.world = node.local * matrix;
    node.cullFlag = flag;
}

AC_Butterfly::AC_Butterfly(DS_ButterflyConstructor* owner)
    : owner(owner), ownWing1_(std::make_unique<AC_ButterflyWing>()), ownWing2_(std::make_unique<AC_ButterflyWing>())
{
    wing1 = ownWing1_.get();
    wing2 = ownWing2_.get();
    position = owner->RandomPointInView();
    const float h = RandomUnit() * 360.0f;
    // current equals target, so no turn is pending at the start.
    heading = {h, h, 350.0f};
    pitchMatrix = RotX(10.0f);
    // Negating x mirrors the second wing, so a single flap angle drives both wings.
    mirrorMatrix = Scaling(-1.0f, 1.0f, 1.0f);
    callbacks_.SetOwner(this);
    using Listener = DS_FunLightCtrl<std::uint32_t, AC_Butterfly>;
    owner->size.AddControl(
        callbacks_.Add(std::make_unique<Listener>(&AC_Butterfly::OnSizeChanged, this, &owner->size)));
    // This call sets sizeMatrix at once instead of waiting for the first size change.
    OnSizeChanged(owner->size.value);
}

std::unique_ptr<AC_ButterflyWing> AC_Butterfly::TakeWing(int which)
{
    return which == 0 ? std::move(ownWing1_) : std::move(ownWing2_);
}

void AC_Butterfly::OnSizeChanged(std::uint32_t value)
{
    (void)value;
    // Reads the slider rather than the argument: a size of 100 gives scale 1, and 50 gives 0.5.
    const float s = static_cast<float>(owner->size.value) / 100.0f;
    sizeMatrix = Scaling(s);
}

void AC_Butterfly::Apply(TransformNode& node)
{
    const float step = owner->viewStep;
    // Later left multiplications act on the vertex before the earlier ones, so the dip, bank,
    // pitch and tilt all apply before the heading turn. The position translation goes on the
    // right, so it applies last.
    D3DXMATRIX world = RotY(heading.current) * node.local;

    const float d = heading.current - heading.target;
    // A heading more than 5 degrees off its target banks into the turn. For example, current 0 and
    // target 30 give d = -30 and a bank target of 25.
    if (d < -5.0f || d > 5.0f) {
        bank.target = d < -5.0f ? 25.0f : -25.0f;
        bank.TurnTowardTarget();
    }
    // Below speed 100 the body tilts about x, by up to 15 degrees at standstill; speed 50 gives
    // 7.5.
    if (speed.current < 100.0f) world = RotX((1.0f - speed.current / 100.0f) * 15.0f) * world;
    world = pitchMatrix * world;
    world = RotZ(bank.current) * world;
    // Once the bank reaches its target, the bank target returns to 0 and the body eases back to
    // level.
    if (bank.current == bank.target) {
        bank.target = 0.0f;
        bank.TurnTowardTarget();
    }

    // The flap swings between flapMin and flapMax, rising at rate 100 and falling at rate 160
    // (each times step times 7), so the down stroke is faster.
    flap += step * 7.0f * flapRate;
    if (flap > flapMax) flapRate = -160.0f;
    if (flap < flapMin) flapRate = 100.0f;
    // The body shifts by -flap / 15 in y; for example, a flap of 30 gives -2.
    world = Translation(0.0f, -flap / 15.0f, 0.0f) * world;
    wing1->matrix = RotZ(flap);
    wing2->matrix = RotZ(flap) * mirrorMatrix;
    // The cull flags follow the sign of the flap, so they switch as the wings cross level.
    wing1->flag = flap > 0.0f ? 1 : 0;
    wing2->flag = flap < 0.0f ? 1 : 0;

    // Forward is +x turned by the heading.
    const float vx = speed.current * RotY(heading.current)._11;
    position.x += step * vx;
    position.y += step * vertical.current;
    // z is pinned to 0, and y moves directly by the vertical channel.
    position.z = 0.0f;
    world = world * Translation(position.x, position.y, 0.0f);

    StepChannels();
    KeepInView();
    Decide();
    node.world = sizeMatrix * world;
}

void AC_Butterfly::StepChannels()
{
    const float step = owner->viewStep;
    for (ButterflyChannel* c : {&vertical, &bank, &heading, &speed}) c->Step(step);
}

void AC_Butterfly::KeepInView()
{
    const DocCanvas& canvas = GetCurrentDocCanvas();
    const float cw = static_cast<float>(canvas.width), ch = static_cast<float>(canvas.height);
    // The bounds are fractions of the canvas size. For example, viewTop 0.1 on a canvas 600 high
    // sends any y below 60 toward gliding with vertical target 100, while beyond the bottom bound
    // it requests flapping with target -190.
    if (position.y < owner->viewTop * ch) {
        requestedState = 1;
        vertical.target = 100.0f;
        vertical.TurnTowardTarget();
    } else if (position.y > owner->viewBottom * ch) {
        requestedState = 0;
        vertical.target = -190.0f;
        vertical.TurnTowardTarget();
    }
    if (position.x < owner->viewLeft * cw)
        heading.target = 0.0f;
    else if (position.x > owner->viewRight * cw)
        heading.target = -180.0f;
    else
        return;
    // Only a butterfly past a side edge gets here. It faces 0 from the left edge or -180 from the
    // right, its rate points toward the new heading, and its speed rises toward 300.
    heading.rate = heading.target > heading.current ? 350.0f : -350.0f;
    speed.target = 300.0f;
    speed.TurnTowardTarget();
}

void AC_Butterfly::Decide()
{
    // A pending state change is handled before anything else and holds off random decisions until
    // it completes. Gliding waits for the wings to come down, while flapping starts at once.
    if (requestedState != state) {
        if (requestedState == 1) {
            flapMax = 0.0f;
            // The glide starts once the wings are low enough.
            if (flapMin * 0.5f > flap) {
                // The glide rate keeps the downward sign at 1/100 of the magnitude, so -160
                // becomes -1.6.
                flapRate = -std::fabs(flapRate) / 100.0f;
                state = 1;
            }
        } else {
            // Flapping restores a symmetric range.
            flapMax = -flapMin;
            state = 0;
            // Above speed 20 the new rate is drawn from [-160, speed / 3 - 50]; for example, speed
            // 150 gives [-160, 0].
            flapRate = speed.current > 20.0f ? RandomUnit() * (speed.current / 3.0f + 110.0f) - 160.0f : 160.0f;
        }
        return;
    }
    // Random decisions come at most once every 0.25 units of view time.
    if (owner->viewTime - lastDecision <= 0.25f) return;
    // Values 3 and 4 both reach the default case, so a turn is tried in two cases out of five.
    const int k = crt::rand() % 5;
    lastDecision = owner->viewTime;
    switch (k) {
    case 0:
        requestedState = 0;
        vertical.target = RandomUnit() * 190.0f - 190.0f;
        vertical.TurnTowardTarget();
        break;
    case 1:
        requestedState = 1;
        vertical.target = RandomUnit() * 50.0f + 100.0f;
        vertical.TurnTowardTarget();
        break;
    case 2:
        requestedState = 0;
        speed.target = RandomUnit() * 325.0f - 25.0f;
        speed.TurnTowardTarget();
        break;
    default:
        // A turn is only picked while flapping and not already turning.
        if (state == 0 && heading.current == heading.target) {
            const bool odd = (crt::rand() & 1) != 0;
            const float m = RandomUnit() * 300.0f + 50.0f;
            // The new heading lands either near 0 (-25 to 25) or near 180 (155 to 205).
            const float t = odd ? RandomUnit() * 50.0f - 25.0f : RandomUnit() * 50.0f + 155.0f;
            heading.target = t;
            heading.rate = m != 0.0f ? std::fabs(m) : std::fabs(heading.rate);
            // The rate is made negative unless the target lies above the current heading.
            if (!(t > heading.current)) heading.rate = -heading.rate;
        }
        break;
    }
}
