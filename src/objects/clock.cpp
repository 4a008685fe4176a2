/*
 * Builds an analogue clock as a mesh object. The description sets its default links and centre,
 * and BuildParts binds a face part and a hand part. Each copy is a node tree: a face node driven
 * by AC_Static, with two hand children driven by AC_ClockArrow. AC_Static keeps faceRect's edges a
 * square of the object's size about its centre, and it scales and places the face.
 * OnTextureChanged can rebind only after BuildParts has stored parts, and Write and Read use the
 * same field order.
 */
#include "objects/clock.h"

#include "framework/archive/archive.h"
#include "objects/mesh_binding.h"
#include "objects/mesh_matrices.h"
#include "platform/win32/local_time.h"
#include "player/resources/doc_canvas.h"
#include "player/resources/file_link_io.h"
#include "sprites/base_sprite_prop.h"

using namespace meshmath;

// ---- description

DS_ClockConstructor::DS_ClockConstructor()
{
    // The centre is half the canvas, so an 800x600 canvas gives (400, 300); the edges are filled
    // in later by AC_Static from the size.
    const DocCanvas& canvas = GetCurrentDocCanvas();
    faceRect.extra1.value = canvas.width / 2;
    faceRect.extra2.value = canvas.height / 2;
    mesh = DS_MeshFile(u"vantorix.dll", 70);
    texture = DS_ImageFileLink(u"vantorix.dll", 71);
    size.Set(400u, nullptr);
    // Both constructors call this, so every object, clones included, gets a listener on its own
    // texture link.
    WatchTexture();
}

DS_ClockConstructor::DS_ClockConstructor(const DS_ClockConstructor& other)
    : DS_3D_Obj_Ctrl(other), faceRect(other.faceRect), handImage(other.handImage)
{
    // The copied edges are announced, so anything watching the copy sees the copied values.
    for (MediaParamT<int>* edge : {&faceRect.left, &faceRect.right, &faceRect.top, &faceRect.bottom})
        edge->NotifyChanged(nullptr);
    WatchTexture();
}

void DS_ClockConstructor::WatchTexture()
{
    // The owner is set before any listener is added, so callbacks_ holds and owns each listener.
    callbacks_.SetOwner(this);
    using Listener = SmartCalbackCtrl<DS_ClockConstructor>;
    texture.AddControl(callbacks_.Add(std::make_unique<Listener>(&DS_ClockConstructor::OnTextureChanged, this, &texture)));
}

void DS_ClockConstructor::GetViewQuad(QuadGeometry& quad)
{
    const float l = static_cast<float>(faceRect.left.value), r = static_cast<float>(faceRect.right.value);
    const float t = static_cast<float>(faceRect.top.value), b = static_cast<float>(faceRect.bottom.value);
    const float x[4] = {l, l, r, r};
    const float y[4] = {b, t, b, t};
    for (int i = 0; i < 4; ++i) {
        quad.corners[i].x = x[i];
        quad.corners[i].y = y[i];
    }
}

void DS_ClockConstructor::OnTextureChanged()
{
    // parts stays null until BuildParts runs; only part 0, the face, uses texture, because part 1
    // is bound to handImage.
    if (parts && !parts->empty()) BindFiles((*parts)[0].node, mesh, texture);
}

void DS_ClockConstructor::BuildParts(MeshParts& made)
{
    // Part 0 is the face and part 1 the hands; AttachRootsAndChildren puts roots in part 0 and
    // their children in part 1, so the two orders must agree.
    made = MeshParts(2);
    BindFiles(made[0].node, mesh, texture);
    BindFiles(made[1].node, mesh, handImage);
    made[0].node.blend = 1;
    made[1].node.blend = 1;
    // The caller's storage is kept so a later texture change can rebind the face.
    parts = &made;
}

std::unique_ptr<TransformNode> DS_ClockConstructor::BuildNodeTree()
{
    auto face = std::make_unique<TransformNode>();
    // AC_Static multiplies this by the size, so the default size 400 gives the face a net scale of
    // 0.01 x 400 = 4.
    face->local = Scaling(0.01f) * RotX(90.0f);
    face->controller = std::make_unique<AC_Static>(this);
    const struct {
        bool hour;
        float length, offset;
    } hands[] = {{true, 0.3f, 10.0f}, {false, 0.38f, 13.0f}};
    for (const auto& h : hands) {
        auto hand = std::make_unique<TransformNode>();
        // The hand is squeezed to 0.01 across and stretched by its length along z, then pushed out
        // along z. The later RotY then swings it around the centre.
        hand->local = Scaling(0.01f, 1.0f, h.length) * Translation(0.0f, 0.0f, h.offset);
        // hour true turns by hours; false turns by minutes and seconds, which makes the minute
        // hand.
        hand->controller = std::make_unique<AC_ClockArrow>(h.hour);
        AdoptChild(*face, std::move(hand));
    }
    return face;
}

bool DS_ClockConstructor::Write(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_ClockConstructor", 1);
    WriteMediaRectangle(ar, faceRect);
    WriteSpriteImageLink(ar, handImage);
    // The base level is written after the clock's own fields, and Read follows the same order.
    return DS_3D_Obj_Ctrl::Write(ar);
}

bool DS_ClockConstructor::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    // The base level's Read reads its own class header; the version given here is not used.
    ReadMediaRectangle(ar, faceRect);
    ReadImageFileLink(ar, handImage);
    return DS_3D_Obj_Ctrl::Read(ar);
}

// ---- controllers

AC_Static::AC_Static(DS_ClockConstructor* owner) : owner(owner)
{
    callbacks_.SetOwner(this);
    using SizeListener = DS_FunLightCtrl<std::uint32_t, AC_Static>;
    owner->size.AddControl(
        callbacks_.Add(std::make_unique<SizeListener>(&AC_Static::OnSizeChanged, this, &owner->size)));
    // Called at once so the edges and sizeMatrix match the current size before any change arrives.
    OnSizeChanged(owner->size.value);
    // The rectangle as a whole and its centre values: an edit of either moves the face.
    using RectListener = SmartCalbackCtrl<AC_Static>;
    // The whole rectangle and both centre values are watched, so an edit to either moves the face.
    for (MediaParam* watched : {static_cast<MediaParam*>(&owner->faceRect), static_cast<MediaParam*>(&owner->faceRect.extra1),
                                static_cast<MediaParam*>(&owner->faceRect.extra2)})
        watched->AddControl(callbacks_.Add(std::make_unique<RectListener>(&AC_Static::OnRectangleChanged, this, watched)));
    const float s = static_cast<float>(owner->size.value);
    positionMatrix = Translation(static_cast<float>(owner->faceRect.extra1.value),
                                 static_cast<float>(owner->faceRect.extra2.value), 0.0f);
    sizeMatrix = Scaling(s);
}

// The scale applies first, then the face's local 0.01 scale and x rotation, then the move to the
// centre in pixels. For example, size 400 with centre (400, 300) scales a point by 4 and places it
// around (400, 300).
void AC_Static::Apply(TransformNode& node) { node.world = sizeMatrix * node.local * positionMatrix; }

void AC_Static::SetEdges(std::uint32_t size)
{
    // With size 400 and centre (400, 300), h is 200, giving left 200, right 600, top 100 and
    // bottom 500. An odd size such as 401 still gives h 200.
    const std::uint32_t h = size / 2;
    const auto cx = static_cast<std::uint32_t>(owner->faceRect.extra1.value);
    const auto cy = static_cast<std::uint32_t>(owner->faceRect.extra2.value);
    MediaRectangle& r = owner->faceRect;
    r.left.Set(static_cast<int>(cx - h), nullptr);
    r.right.Set(static_cast<int>(cx + h), nullptr);
    r.top.Set(static_cast<int>(cy - h), nullptr);
    r.bottom.Set(static_cast<int>(cy + h), nullptr);
}

void AC_Static::OnSizeChanged(std::uint32_t value)
{
    SetEdges(value);
    const float s = static_cast<float>(value);
    // Only the scale changes here; positionMatrix keeps the current centre.
    sizeMatrix = Scaling(s);
}

void AC_Static::OnRectangleChanged()
{
    // The edges are always rebuilt from the centre and size, so an edit to one edge is replaced by
    // the square.
    SetEdges(owner->size.value);
    positionMatrix = Translation(static_cast<float>(owner->faceRect.extra1.value),
                                 static_cast<float>(owner->faceRect.extra2.value), 0.0f);
}

void AC_ClockArrow::Apply(TransformNode& node)
{
    // A failed reading keeps the last good angle; the face's world is applied by the node's
    // update, so it must not already be in this node's world.
    crt::LocalTimeOfDay now;
    if (crt::GetLocalTimeOfDay(now)) {
        // The hour hand turns 30 degrees an hour plus the minute fraction, so 3:30 gives (3 + 0.5)
        // x 30 = 105. The minute hand turns 6 degrees a minute plus the second fraction, so 15
        // minutes 30 seconds gives 15.5 x 6 = 93.
        angle = hour ? (static_cast<float>(now.hour % 12) + static_cast<float>(now.minute) / 60.0f) * 30.0f
                     : (static_cast<float>(now.second) / 60.0f + static_cast<float>(now.minute)) * 6.0f;
    }
    // Local comes first, so the stretch and offset are turned together about y.
    node.world = node.local * RotY(angle);
}
