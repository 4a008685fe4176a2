// The glass ball's device objects and the arithmetic that places the ball, its frame and
// the picture's lookups.
#include <algorithm>
#include <cmath>

#include "background/effects/fx_constructor.h"
#include "background/effects/link_frame.h"
#include "background/lights/glass_ball_light.h"
#include "platform/d3dx9/textures/d3dx9_textures.h"
#include "player/render/render_context.h"
#include "player/render/render_device.h"
#include "player/render/texture_utils.h"
#include "player/resources/doc_res_manager.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// Height of the hemisphere over texel (row, column), 0 outside its circle.
float HemisphereHeight(int row, int column)
{
    // Squared distance from the centre (128, 128). Because 16384 = 128², the height is √(128² −
    // d): 128 at the centre and 0 at (128, 256).
    const int d = (row - 128) * (row - 128) + (column - 128) * (column - 128);
    return d <= 16384 ? std::sqrt(float(16384 - d)) : 0.0f;
}

// atan keeps the value within ±π/2, so the scaled result stays below about ±25600, inside int16.
// Truncation rounds towards zero.
std::int16_t Slope(float rise) { return static_cast<std::int16_t>(std::trunc(std::atan(rise) * 16297.466f)); }

// (x, y, u, v) corners of a 28-byte strip; the second coordinate pair is never read.
void FillStrip(DS_SimpleMesh<PositionTwoUVVertex>& quad, const float (&c)[4][4])
{
    quad.CreateVertexBuffer(4);
    // Four corners make two triangles, (0, 1, 2) and (1, 2, 3), so the corners must be given in
    // that zigzag order.
    quad.primitiveType = D3DPT_TRIANGLESTRIP;
    quad.primitiveCount = 2;
    PositionTwoUVVertex* v = quad.vertices.Lock<PositionTwoUVVertex>(4);
    // A failed lock leaves the buffer made but unwritten. Callers only check that the buffer
    // exists.
    if (!v) return;
    for (int i = 0; i < 4; ++i) v[i] = {c[i][0], c[i][1], 0.0f, c[i][2], c[i][3], 0.0f, 0.0f};
    quad.vertices.Unlock();
}

}  // namespace

BallBump BallBumpTexel(int row, int column)
{
    // At the last row or column the neighbour is the texel itself, so that slope is 0.
    const int right = std::min(column + 1, 255), below = std::min(row + 1, 255);
    const float z = HemisphereHeight(row, column);
    // A positive slope means the surface falls towards the neighbour. Example: at row 128, column
    // 200 the height is √11200 ≈ 105.83, and at column 201 it is √11055 ≈ 105.14, a rise of about
    // 0.69.
    return BallBump{Slope(z - HemisphereHeight(row, right)), Slope(z - HemisphereHeight(below, column))};
}

std::uint8_t BallMaskAlpha(int row, int column)
{
    // Centred in the 1024 texture. (512, 1020) is 508 from the centre and gives 0; (512, 1021)
    // gives 255.
    const int x = column - 512, y = row - 512;
    return x * x + y * y <= 508 * 508 ? 0 : 255;
}

D3DCOLOR BallRampRow(COLORREF top, COLORREF bottom, int row)
{
    // x runs from 0 at row 0 to 1 at row 255.
    const double x = double(row) / 255.0;
    auto channel = [&](int shift) {
        // A COLORREF holds red in its low byte, so shift 0 is red, 8 green and 16 blue. Each
        // channel is linear and truncated: from red 255 to 0, row 128 gives 127.
        const double a = double((top >> shift) & 0xFF), b = double((bottom >> shift) & 0xFF);
        return D3DCOLOR(std::trunc(a + (b - a) * x)) & 0xFFu;
    };
    // Red moves to bits 16–23 and blue to bits 0–7, giving the device's ARGB order with alpha 0.
    return (channel(0) << 16) | (channel(8) << 8) | channel(16);
}

BallGeometry ComputeBallGeometry(std::uint32_t size, std::uint32_t zoom, float sy, float kx)
{
    // e is half the zoom percent.
    const float s = float(size), e = float(zoom) * 0.5f;
    // A fit that shows nothing counts as the unit fit: the camera never reaches the ball.
    const float fit = sy * kx > 0.0f ? sy * kx : 1.0f;
    BallGeometry g;
    // A larger ball brings the camera closer. Size 100 with fit 1 gives -600 and size 200 gives
    // about -342.9, while a fit of 0.5 doubles the distance to -1200. The result is always
    // negative for a non-negative size.
    g.cameraZ = -600.0f / (s * 0.75f / 100.0f + 0.25f) / fit;
    // Example: size 100, zoom 0, sy = kx = 1 gives (1.105 + 0.385) × 1.05 = 1.5645.
    g.depthScale = (sy * s * kx / 100.0f * 1.105f + 0.385f) * 1.05f * (e / 100.0f + 1.0f);
    // Zoom 0 gives 0.125 and zoom 200 gives 0.25.
    g.swingAmplitude = e * 0.125f / 100.0f + 0.125f;
    return g;
}

void DS_GlassBallLight::InitDeviceObjects()
{
    DS_2D_Light::InitDeviceObjects();
    // The highlights and stand take their link's current frame. A link that does not resolve
    // leaves a null texture, which DrawBorders skips.
    highlightATexture = CurrentLinkFrame(highlightAImage);
    highlightBTexture = CurrentLinkFrame(highlightBImage);
    standTexture = CurrentLinkFrame(standImage);
    BuildBumpMap();
    BuildColourRamp();
    BuildCircleMask();
    QuadGeometry screen;
    screen.SetToBackBuffer();
    frameQuad.Build(nullptr, screen);
    for (TexturedQuadNode& quad : scrollQuads) quad.BuildWithBuiltinTexture(screen);
    // A 512-unit square centred on the origin. v is 1 at the bottom edge, so the picture is not
    // drawn upside down.
    const float ball[4][4] = {{-256, -256, 0, 1}, {-256, 256, 0, 0}, {256, -256, 1, 1}, {256, 256, 1, 0}};
    FillStrip(ballQuad, ball);
    // Without the ball's buffer, everything after this is skipped: the bars, the stand, the
    // transforms and the layout.
    if (!ballQuad.vertices.buffer) return;
    for (QuadNode& bar : bars) bar.BuildScreenQuad(screen, 0xFF000000);
    // The stand spans y from about -372 to -186, below the ball's centre and overlapping its lower
    // edge.
    const float foot[4][4] = {{-230.4f, -372.19293f, 0, 1}, {-230.4f, -185.61412f, 0, 0},
                              {232.9f, -372.19293f, 1, 1}, {232.9f, -185.61412f, 1, 0}};
    FillStrip(standQuad, foot);
    if (!standQuad.vertices.buffer) return;
    if (IDirect3DDevice9* d = GetRenderDevice()) {
        D3DXMATRIX world, view, projection;
        // Provisional transforms only: SetBallTransforms replaces world, view and projection
        // before each draw.
        D3DXMatrixScaling(&world, 0.5f, 0.5f, 0.5f);
        const D3DXVECTOR3 eye(0.0f, 0.0f, -2000.0f), at(0.0f, 0.0f, 0.0f), up(0.0f, 1.0f, 0.0f);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, kPi / 4.0f, 1.0f, 1.0f, 3000.0f);
        d->SetTransform(D3DTS_WORLD, &world);
        d->SetTransform(D3DTS_VIEW, &view);
        d->SetTransform(D3DTS_PROJECTION, &projection);
    }
    // The colour ramp fills the frame with no bars (mode 2), unless the background picture (mode
    // 1) is chosen.
    frameQuad.texture = colourRamp;
    barMode = 2;
    if (backgroundMode.value == 1) {
        frameQuad.texture = backgroundRef.texture;
        barMode = 1;
    }
    UpdateViewport(viewport);
    UpdateViewport(viewport);
    // The background's first texture is resolved only here. With mode 1, the frame is pointed at
    // it again and relaid out, because the layout depends on its size.
    if (DS_DocResManager* document = GetCurrentDocResManager())
        backgroundRef = document->GetLinkTextures(backgroundImage).GetFirstTexture();
    if (backgroundMode.value == 1) {
        frameQuad.texture = backgroundRef.texture;
        UpdateViewport(viewport);
    }
}

HRESULT DS_GlassBallLight::BuildBumpMap()
{
    bumpMap.Reset();
    IDirect3DDevice9* d = GetRenderDevice();
    // V16U16 holds two signed 16-bit values per texel: the bump's u at even indices and v at odd
    // ones.
    if (!d || FAILED(d->CreateTexture(256, 256, 1, 0, D3DFMT_V16U16, D3DPOOL_MANAGED, bumpMap.ReleaseAndGetAddressOf(),
                                      nullptr)))
        return E_FAIL;
    D3DLOCKED_RECT locked{};
    // A failed lock returns E_FAIL but keeps the created, unfilled texture.
    if (FAILED(bumpMap->LockRect(0, &locked, nullptr, 0))) return E_FAIL;
    for (int r = 0; r < 256; ++r) {
        // Each row starts at its Pitch offset, which can exceed 256 × 4 bytes.
        auto* row = reinterpret_cast<std::int16_t*>(static_cast<char*>(locked.pBits) + std::ptrdiff_t(r) * locked.Pitch);
        for (int c = 0; c < 256; ++c) {
            const BallBump b = BallBumpTexel(r, c);
            row[2 * c] = b.u;
            row[2 * c + 1] = b.v;
        }
    }
    bumpMap->UnlockRect(0);
    return S_OK;
}

void DS_GlassBallLight::BuildColourRamp()
{
    colourRamp.Reset();
    IDirect3DDevice9* d = GetRenderDevice();
    // Without a ramp the frame shows nothing behind the ball.
    if (!d || FAILED(D3DXCreateTexture(d, 256, 256, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                       colourRamp.ReleaseAndGetAddressOf())) || !colourRamp)
        return;
    D3DLOCKED_RECT locked{};
    if (FAILED(colourRamp->LockRect(0, &locked, nullptr, 0))) return;
    for (int r = 0; r < 256; ++r) {
        auto* row = reinterpret_cast<D3DCOLOR*>(static_cast<char*>(locked.pBits) + std::ptrdiff_t(r) * locked.Pitch);
        // Each row is a single colour, so the ramp runs vertically only.
        std::fill(row, row + 256, BallRampRow(topColour.value, bottomColour.value, r));
    }
    colourRamp->UnlockRect(0);
    // The smaller levels follow the top one: a ramp drawn smaller than itself would
    // otherwise read levels never written.
    for (DWORD level = 1; level < colourRamp->GetLevelCount(); ++level)
        CopyTextureLevel(colourRamp.Get(), level, colourRamp.Get(), 0);
}

void DS_GlassBallLight::BuildCircleMask()
{
    circleMask.Reset();
    IDirect3DDevice9* d = GetRenderDevice();
    // One alpha byte per texel, A8, with a single level.
    if (!d || FAILED(d->CreateTexture(1024, 1024, 1, 0, D3DFMT_A8, D3DPOOL_MANAGED, circleMask.ReleaseAndGetAddressOf(),
                                      nullptr)))
        return;
    D3DLOCKED_RECT locked{};
    if (FAILED(circleMask->LockRect(0, &locked, nullptr, 0))) return;
    for (int r = 0; r < 1024; ++r) {
        auto* row = static_cast<std::uint8_t*>(locked.pBits) + std::ptrdiff_t(r) * locked.Pitch;
        for (int c = 0; c < 1024; ++c) row[c] = BallMaskAlpha(r, c);
    }
    circleMask->UnlockRect(0);
}

// Uses the sy and kx from the last layout, so it is current only after UpdateViewport has set
// them.
void DS_GlassBallLight::UpdateBallGeometry() { geometry = ComputeBallGeometry(size.value, zoom.value, sy, kx); }

int DS_GlassBallLight::WholeAspect()
{
    const UINT w = GetPictureWidth(), h = GetPictureHeight();
    // A picture taller than wide, or none, still divides by 1.
    return h > 0 && w / h > 0 ? int(std::min<UINT>(w / h, 1u << 30)) : 1;
}

void DS_GlassBallLight::UpdateViewport(const QuadGeometry& rect)
{
    DS_2D_Light::UpdateViewport(rect);
    // The width is taken from corner 3 minus corner 0 and the height from corner 2 minus corner 1.
    viewportWidth = rect.corners[3].x - rect.corners[0].x;
    viewportHeight = rect.corners[2].y - rect.corners[1].y;
    camera.UpdateViewport(rect, backgroundRef, barMode, offscreen != 0);
    UpdateBallGeometry();
    const int vw = int(viewportWidth), vh = int(viewportHeight);
    const float imageW = float(backgroundRef.width), imageH = float(backgroundRef.height);
    const bool image = imageW > 0.0f && imageH > 0.0f;
    // Without a background picture the frame fills the viewport, unzoomed and unmoved.
    QuadGeometry fitted;
    if (image) {
        fitted.FitImage(backgroundRef, vw, vh);
    } else {
        fitted = ScreenRect(0.0f, 0.0f, float(std::max(vw, 0)), float(std::max(vh, 0)));
    }
    // Drawing to the back buffer rescales the fit into the back buffer's space. Offscreen, it
    // stays in viewport units.
    if (offscreen == 0) fitted.ScaleToBackBuffer(vw, vh);
    const float x0 = fitted.corners[0].x, y1 = fitted.corners[1].y;
    // Corner 0 lies below corner 1, so heightR is positive for an upright rect.
    const float widthR = fitted.corners[3].x - x0, heightR = fitted.corners[0].y - y1;
    kx = ky = 1.0f;
    ox = oy = 0.0f;
    const RenderContext* context = GetThreadRenderContext();
    const RenderCamera* fit = context ? context->camera.get() : nullptr;
    // The render camera's zoom applies only when both scales are positive. Otherwise there is no
    // zoom and no shift.
    if (image && fit && fit->zoomMatrix._11 > 0.0f && fit->zoomMatrix._22 > 0.0f) {
        const D3DXMATRIX& q = fit->zoomMatrix;
        kx = q._11;
        ky = q._22;
        // Since kx equals q._11, this is q._41 in picture pixels scaled to the fitted rect. With
        // imageW 1000, widthR 500 and q._41 100, ox is 50.
        ox = q._41 / q._11 * kx * widthR / imageW;
        oy = q._42 / q._22 * ky * heightR / imageH;
    }
    QuadGeometry placed = fitted;
    for (QuadCorner& c : placed.corners) {
        // Scales about the corner (x0, y1), then shifts. With kx 2, x0 10 and a corner at 110, the
        // corner moves to 10 + 200 + ox.
        c.x = x0 + kx * (c.x - x0) + ox;
        c.y = y1 + ky * (c.y - y1) + oy;
    }
    if (frameQuad.vertices.Lock<TexturedScreenVertex>(4)) {
        frameQuad.WriteVertices(placed);
        frameQuad.vertices.Unlock();
    }
    const float left = kx * x0, top = ky * y1, w = widthR * kx, h = heightR * ky;
    // The picture's share of the span including a margin of 2 × (whole left + 1). A left of 0 with
    // w 800 gives 800 / 802 ≈ 0.9975; a left of 100.5 with w 600 gives 600 / 802 ≈ 0.748.
    const float shareX = w / (2.0f * (std::trunc(left) + 1.0f) + w), shareY = h / (2.0f * (std::trunc(top) + 1.0f) + h);
    sx = image && shareX > 0.0f ? shareX : 1.0f;
    sy = image && shareY > 0.0f ? shareY : 1.0f;

    // The bars around the picture as the render camera zooms and moves it.
    const float f0 = fit ? fit->invZoomX : 1.0f, f1 = fit ? fit->invZoomY : 1.0f;
    const float g0 = fit ? fit->zoomOffsetX : 0.0f, g1 = fit ? fit->zoomOffsetY : 0.0f;
    // The camera's offset, converted from picture pixels to screen units. It is 0 without a
    // picture.
    const float px = image ? g0 * f0 * w / imageW : 0.0f, py = image ? g1 * f1 * h / imageH : 0.0f;
    const float l2 = x0 + px, t2 = y1 + py, r2 = x0 + f0 * widthR + px, b2 = y1 + f1 * heightR + py;
    // The left and right bars are sideW wide and as tall as the picture. The top and bottom bars
    // are sideH tall and as wide as it.
    const float sideW = std::trunc(l2) + 1.0f, sideH = std::trunc(t2) + 1.0f;
    const QuadGeometry barRects[4] = {ScreenRect(0.0f, 0.0f, sideW, std::trunc(b2 - t2)),
                                      ScreenRect(r2, 0.0f, r2 + sideW, std::trunc(b2 - t2)),
                                      ScreenRect(0.0f, 0.0f, std::trunc(r2 - l2), sideH),
                                      ScreenRect(0.0f, b2, std::trunc(r2 - l2), b2 + sideH)};
    for (int i = 0; i < 4; ++i) {
        // A bar whose lock fails keeps its old corners.
        if (!bars[i].vertices.Lock<ScreenVertex>(4)) continue;
        bars[i].WriteScreenPositions(barRects[i]);
        bars[i].vertices.Unlock();
    }
    // Now that sy and kx are set, the geometry is computed again from them.
    UpdateBallGeometry();
    camera.UpdateViewport(viewport, backgroundRef, 1, false);
}

void DS_GlassBallLight::SetBallTransforms(bool ball)
{
    IDirect3DDevice9* d = GetRenderDevice();
    if (!d) return;
    const D3DSURFACE_DESC back = GetBackBufferDesc();
    // Offscreen targets measure against the viewport; otherwise the back buffer's size is used.
    const float bw = offscreen ? viewportWidth : float(back.Width), bh = offscreen ? viewportHeight : float(back.Height);
    const float tw = float(GetPictureWidth()), th = float(GetPictureHeight());
    const float bx = float(position.value.x), by = float(position.value.y);
    const float vpAspect = viewportHeight > 0.0f ? viewportWidth / viewportHeight : 1.0f;
    // The camera's distance scales the offset, so the ball keeps its place on screen as size
    // changes. At size 100 and fit 1 the factor is 1; with position (0, 0), kx 1 and ox 0, x is 0.
    float x = ((bx + 250.0f) * kx - 250.0f + DivOrZero(DivOrZero(ox * 500.0f, bw), sx)) * (geometry.cameraZ / -600.0f);
    // cameraZ is always negative, so this factor negates y while x's factor stays positive.
    float y = ((by + 250.0f) * ky - 250.0f + DivOrZero(DivOrZero(oy * 500.0f, bh), sy)) * (geometry.cameraZ / 600.0f);
    if (backgroundMode.value == 1) {
        y *= sy;
        x *= vpAspect * sx;
    }
    float u = 0.0f, vo = 0.0f;
    if (ball) {
        // zoom / 2 is integer division: zoom 0 gives 1.5 and zoom 100 gives 1.0.
        const float g = 1.5f - float(zoom.value / 2) * 0.02f * 0.5f;
        // The swing shifts the picture sideways, and the ball's x offset recentres it, divided by
        // the whole-number aspect.
        u = geometry.swingAmplitude * swing - DivOrZero(x, bw) * g / float(WholeAspect());
        vo = DivOrZero(y, bh) * g;
    }
    D3DXMATRIX world, view, projection, p2;
    D3DXMatrixTranslation(&world, x, y, 0.0f);
    const D3DXVECTOR3 eye(0.0f, 0.0f, geometry.cameraZ), at(0.0f, 0.0f, 0.0f), up(0.0f, 1.0f, 0.0f);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, kPi / 4.0f, vpAspect, 1.0f, 3000.0f);
    d->SetTransform(D3DTS_WORLD, &world);
    d->SetTransform(D3DTS_VIEW, &view);
    d->SetTransform(D3DTS_PROJECTION, &projection);
    const bool pictureAspect = ball || backgroundMode.value == 0;
    // The ball and the ramp frame use the picture's aspect; the background frame uses its own
    // image's. A non-positive or NaN aspect becomes 1.
    float a = pictureAspect ? DivOrZero(tw, th) : DivOrZero(float(backgroundRef.width), float(backgroundRef.height));
    if (!(a > 0.0f)) a = 1.0f;
    D3DXMatrixPerspectiveFovLH(&p2, kPi / 4.0f, a, 1.0f, 3000.0f);
    // With the eye on the z axis looking at the origin, this is |cameraZ|.
    const float distance = std::sqrt(view._41 * view._41 + view._42 * view._42 + view._43 * view._43);
    const float depth = distance * (ball ? geometry.depthScale : sy);
    // The projected divisor at the chosen depth. It turns the projection's x and y scales into
    // texture-space scales at that depth.
    const float l = p2._33 * depth + p2._34;
    D3DXMatrixIdentity(&textureMatrix);
    textureMatrix._11 = DivOrZero(p2._11, l) * 0.5f;
    textureMatrix._22 = DivOrZero(p2._22, l) * -0.5f;
    // Only the fractional part of u is kept, plus 0.5, which centres the coordinates. Stage 1
    // wraps, so this is the same as the full offset.
    textureMatrix._41 = u - std::floor(u) + 0.5f;
    textureMatrix._42 = vo + 0.5f;
    d->SetTransform(D3DTS_TEXTURE1, &textureMatrix);
    d->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    // Stage 1's coordinates come from the camera-space position, with only their first two
    // components transformed.
    d->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION | 1);
}
