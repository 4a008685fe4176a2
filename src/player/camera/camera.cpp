/*
 * Implements the slide camera: its settings and path are saved, read and copied, and each frame
 * the play time becomes a position and zoom written into the thread's render context. Restart
 * seeds the motion. Update picks a new target through ChooseNextTarget once the speed total
 * reaches the segment's end, then eases toward that target along a half cosine. UpdateViewport
 * separately picks the frame the render context fits to the screen.
 */
#include "player/camera/camera.h"

#include <cmath>

#include "framework/archive/archive.h"
#include "platform/win32/crt_rand.h"
#include "player/render/render_context.h"
#include "player/resources/doc_res_manager.h"
#include "player/resources/file_link_io.h"

namespace {
// Smallest stored point record: version 0 has no zoom.
constexpr std::uint64_t kMinPointRecordBytes = 20;
constexpr float kPi = 3.1415927f;

float RandUnit() { return static_cast<float>(crt::rand()) / 32767.0f; }
}  // namespace

// Scale and offset are set before each stored value and Recompute, so the derived results use
// them.
DSM_Camera::DSM_Camera()
{
    zoom.scale = 0.01f;
    zoom.offset = 0.0f;
    zoom.Set(120u, nullptr);
    zoom.Recompute();
    speed.scale = 0.02f;
    speed.offset = 0.0f;
    speed.Set(50u, nullptr);
    speed.Recompute();
}

bool DSM_Camera::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DSM_Camera", 3);
    return WriteBody(ar);
}

// The field order must match the version 3 branch of Read: mode, frame size, points, zoom, speed,
// then the icon's path and id.
bool DSM_Camera::WriteBody(DS_IOF_Archive& ar)
{
    ar.WriteInt(mode.value);
    ar.WriteUInt(frameWidth.value);
    ar.WriteUInt(frameHeight.value);
    ar.WriteDword(static_cast<std::uint32_t>(path.points.size()));
    for (const DS_SafePtr<DX_CamPathPnt>& p : path.points) WriteCamPathPoint(ar, *p);
    ar.WriteUInt(zoom.value);
    ar.WriteUInt(speed.value);
    if (DS_DocResManager* document = GetCurrentDocResManager()) document->AddImageLinkToSaveTables(icon);
    ar.WriteWString(icon.path);
    ar.WriteUInt64(static_cast<std::uint64_t>(icon.id));
    return true;
}

bool DSM_Camera::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    if (version >= 3) {
        mode.value = ar.ReadInt();
        frameWidth.value = ar.ReadUInt();
        frameHeight.value = ar.ReadUInt();
        const std::uint32_t count = ar.ReadDword();
        // The count is checked against the smallest point record before the existing points are
        // cleared.
        ar.CheckCount(count, kMinPointRecordBytes);
        path.points.clear();
        for (std::uint32_t i = 0; i < count; ++i) {
            DS_SafePtr<DX_CamPathPnt> handle;
            ReadCamPathPoint(ar, handle);
            path.points.push_back(std::move(handle));
        }
    } else {
        // Before version 3 only a flag is stored: nonzero plays at random, and zero keeps the
        // camera still.
        mode.Assign(ar.ReadInt() != 0 ? kRandom : kStill);
    }
    zoom.Set(ar.ReadUInt(), nullptr);
    speed.Set(ar.ReadUInt(), nullptr);
    if (version >= 2) ReadImageFileLink(ar, icon);
    return true;
}

void DSM_Camera::CopyFrom(const DSM_Camera& source)
{
    mode.Assign(source.mode.value);
    zoom.scale = source.zoom.scale;
    zoom.offset = source.zoom.offset;
    zoom.Assign(source.zoom.value);
    zoom.NotifyChanged(nullptr);
    speed.scale = source.speed.scale;
    speed.offset = source.speed.offset;
    speed.Assign(source.speed.value);
    speed.NotifyChanged(nullptr);
    // The speed's accumulated timing is copied too, so the copy continues at the source's point in
    // time.
    speed.step = source.speed.step;
    speed.total = source.speed.total;
    speed.last = source.speed.last;
    play.value = source.play.value;
    icon = source.icon;
    frameWidth.Assign(source.frameWidth.value);
    frameHeight.Assign(source.frameHeight.value);
    path.points = source.path.points;
    from = source.from;
    to = source.to;
    fromZoom = source.fromZoom;
    toZoom = source.toZoom;
    segStart = source.segStart;
    segEnd = source.segEnd;
    targetWidth = source.targetWidth;
    targetHeight = source.targetHeight;
    forward = source.forward;
    cursor = 0;
}

void DSM_Camera::SetFrameSize(std::uint32_t w, std::uint32_t h)
{
    // Scaled in double and truncated: 1000 by 750 gives an 800 by 600 frame.
    frameWidth.Set(static_cast<std::uint32_t>(w * 0.8), nullptr);
    frameHeight.Set(static_cast<std::uint32_t>(h * 0.8), nullptr);
}

void DSM_Camera::UpdateViewport(const QuadGeometry& viewport, const TextureRef& picture, int fitMode, bool ownTarget)
{
    targetWidth = picture.width;
    targetHeight = picture.height;
    TextureRef frame = picture;
    // While playing, unless fit mode is 3, random mode divides the picture by the zoom (1000 px at
    // zoom 1.25 gives 800) and path mode uses its stored frame.
    if (play.value != 0 && fitMode != 3) {
        if (mode.value == kRandom && zoom.result > 0.0f) {
            frame.width = static_cast<UINT>(static_cast<float>(picture.width) / zoom.result);
            frame.height = static_cast<UINT>(static_cast<float>(picture.height) / zoom.result);
        } else if (mode.value == kPath) {
            frame.width = frameWidth.value;
            frame.height = frameHeight.value;
        }
    }
    if (RenderContext* context = GetThreadRenderContext()) context->FitToScreen(viewport, picture, frame, fitMode, ownTarget);
}

void DSM_Camera::Update(float time)
{
    speed.Advance(time);
    const bool moving = mode.value != kStill && play.value == 1;
    // Still: the picture centre at zoom 1, which shifts nothing.
    float x = static_cast<float>(targetWidth) * 0.5f;
    float y = static_cast<float>(targetHeight) * 0.5f;
    float z = 1.0f;
    if (moving) {
        const float total = speed.total;
        if (total >= segEnd) ChooseNextTarget(total);
        // The half cosine eases in and out: over a segment from 5 s to 10 s, a total of 7.5 gives
        // m 0.5.
        const float length = segEnd - segStart;
        // A segment of no length (or one never chosen) has arrived.
        const float m = length > 0.0f ? (1.0f - std::cos(kPi * (total - segStart) / length)) * 0.5f : 1.0f;
        x = from.x + (to.x - from.x) * m;
        y = from.y + (to.y - from.y) * m;
        if (mode.value == kPath && path.points.size() >= 2) z = fromZoom + (toZoom - fromZoom) * m;
    }
    WriteToRenderContext(moving, x, y, z);
}

void DSM_Camera::WriteToRenderContext(bool moving, float x, float y, float z) const
{
    RenderContext* context = GetThreadRenderContext();
    if (!context) return;
    context->cameraMoving = moving;
    const float cw = context->frameWidth * 0.5f;
    const float ch = context->frameHeight * 0.5f;
    // translation (cw - x, ch - y) x translation (-cw, -ch) x scaling (z, z, 1) x translation
    // (cw, ch), written out: the terms the product would add are exact zeros and ones.
    D3DXMATRIX& m = context->cameraMatrix;
    D3DXMatrixIdentity(&m);
    m._11 = z;
    m._22 = z;
    // This reduces to cw minus x times z: with cw 400, x 500 and zoom 1 it is -100, a shift of 100
    // px left.
    m._41 = ((cw - x) - cw) * z + cw;
    m._42 = ((ch - y) - ch) * z + ch;
    context->cameraOffset.x = static_cast<float>(targetWidth) * 0.5f - x;
    context->cameraOffset.y = static_cast<float>(targetHeight) * 0.5f - y;
}

void DSM_Camera::ChooseNextTarget(float t)
{
    from = to;
    fromZoom = toZoom;
    segStart = t;
    if (mode.value == kRandom) {
        // Half the time the next segment is a 0.5 s pause: to is left unchanged, so from equals
        // to.
        if (crt::rand() % 2 == 0) {
            segEnd = t + 0.5f;
            return;
        }
        const float z = zoom.result;
        const float u1 = RandUnit(), u2 = RandUnit(), u3 = RandUnit();
        // A stored zoom of 0 shows the whole picture: the wander has no room and stays central.
        const float room = z > 0.0f ? (1.0f - z) / z : 0.0f;
        // With zoom 0.5, room is 1, so u1 from 0 to 1 sends to.x from 0 to the full width; the
        // wander lasts 5 s plus twice u3.
        to.x = ((u1 * 2.0f - 1.0f) * room + 1.0f) * (static_cast<float>(targetWidth) * 0.5f);
        to.y = ((u2 * 2.0f - 1.0f) * room + 1.0f) * (static_cast<float>(targetHeight) * 0.5f);
        segEnd = u3 * 2.0f + 5.0f + t;
        return;
    }
    const std::size_t n = path.points.size();
    // Here only segStart has moved, so segEnd stays at or before it and Update treats the segment
    // as arrived.
    if (mode.value != kPath || n < 2 || cursor >= n) return;
    if (!forward && cursor == 0) forward = true;
    float duration;
    // Going forward, the leaving point's time is used; going backward, cursor steps down first, so
    // the same segment's time is used either way.
    if (forward) {
        duration = path.points[cursor]->time.value;
        ++cursor;
    } else {
        --cursor;
        duration = path.points[cursor]->time.value;
    }
    segEnd = t + duration;
    // Past the end the walk turns back: with points timed 4, 6 and 8, the targets run 1, 2, 1, 0,
    // 1 and the segments last 4, 6, 6, 4 and 4 s.
    if (cursor >= n) {
        forward = false;
        cursor = n - 2;
        segEnd = t + path.points[cursor]->time.value;
    }
    if (cursor == 0) forward = true;
    const DX_CamPathPnt& target = *path.points[cursor];
    to = target.value;
    toZoom = static_cast<float>(target.zoom.value) * 0.01f;
}

bool DSM_Camera::Restart(bool playNow)
{
    // Clearing the segment makes the next moving Update choose a target at once; with a single
    // path point, the camera rests on that point.
    const bool result = play.value == 1;
    play.value = playNow ? 1 : 0;
    segEnd = 0.0f;
    segStart = 0.0f;
    toZoom = fromZoom = 1.0f;
    from = to = D3DXVECTOR3(static_cast<float>(targetWidth) * 0.5f, static_cast<float>(targetHeight) * 0.5f, 0.0f);
    cursor = 0;
    if (mode.value == kPath && !path.points.empty()) {
        const DX_CamPathPnt& first = *path.points.front();
        from = to = first.value;
        fromZoom = toZoom = static_cast<float>(first.zoom.value) * 0.01f;
    }
    forward = true;
    return result;
}
