/*
 * Places effects by a centre point, a line through it, or a plane tilted about that line, and
 * uploads that placement to the shaders. Canvas pixels become texture units by dividing by a
 * picture size. For the centre and lines that size comes from the thread's render context, and for
 * the rotation matrices from the compositor. Each storage level writes its own values and then
 * hands on to DS_FX_Constructor. Each reader takes the same values in the same order, then reads
 * the class header for that base.
 */
#include "background/effects/central_based.h"

#include <cmath>

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "player/compositor/ds_2d_light.h"
#include "player/render/render_context.h"
#include "player/resources/doc_canvas.h"

namespace {

// The render context's picture size, which turns canvas pixels into texture units.
D3DXVECTOR2 ContextSize()
{
    const RenderContext* context = GetThreadRenderContext();
    return context ? D3DXVECTOR2(context->pictureWidth, context->pictureHeight) : D3DXVECTOR2(0.0f, 0.0f);
}

D3DXVECTOR2 CompositorSize(DS_ABRender& renderer)
{
    DS_2D_Light& c = Compositor(renderer);
    return D3DXVECTOR2(static_cast<float>(c.GetPictureWidth()), static_cast<float>(c.GetPictureHeight()));
}

// The normalised line through a and b: a u + b v + c = 0 with the left side the distance.
void LineThrough(const D3DXVECTOR2& p, const D3DXVECTOR2& q, float out[3])
{
    // Example: p = (u0, v0) and q = (u0 + 1/w, v0) give a = 0, b = 1/w, c = -v0/w. After dividing
    // by the length 1/w the line is (0, 1, -v0), whose value at (u, v) is v - v0. Equal points
    // give length 0 and an all-zero line.
    const float a = p.y - q.y, b = q.x - p.x, c = p.x * q.y - p.y * q.x;
    const float len = std::sqrt(a * a + b * b);
    out[0] = DivOrZero(a, len);
    out[1] = DivOrZero(b, len);
    out[2] = DivOrZero(c, len);
}

D3DXVECTOR2 Normalised(float x, float y)
{
    const D3DXVECTOR2 v(x, y);
    const float len = D3DXVec2Length(&v);
    return D3DXVECTOR2(DivOrZero(x, len), DivOrZero(y, len));
}

}  // namespace

// ---- DS_CentralBased

void DS_CentralBased::AcquireEffect(IDirect3DTexture9* mask)
{
    // Once both flags are set this branch never runs again for the object, so a centre that was
    // read or placed earlier survives later acquisitions. Example: a 1920 x 1080 canvas gives
    // (960, 540, 0).
    if (!keepGuid || !centrePlaced) {
        const DocCanvas& canvas = GetCurrentDocCanvas();
        keepGuid = true;
        centrePlaced = true;
        centre.Set(D3DXVECTOR3(float(canvas.width) * 0.5f, float(canvas.height) * 0.5f, 0.0f), nullptr);
    }
    DS_FX_Constructor::AcquireEffect(mask);
}

void DS_CentralBased::AcquireEffectWithGrid(IDirect3DTexture9* mask)
{
    // The level is named explicitly, so an override in a derived class, such as DS_LineBased's
    // line update, does not run here.
    DS_CentralBased::AcquireEffect(mask);
    quadMesh.SetGrid(2, 2);
    UpdateQuad();
}

void DS_CentralBased::UploadCenter(DS_ABRender& renderer)
{
    if (!effect) return;
    SetCommonParams(renderer);
    const D3DXVECTOR2 size = ContextSize();
    const D3DXVECTOR3 o = MovedBy();
    // Example: centre (960, 540) with no offset on a 1920 x 1080 picture uploads (0.5, 0.5).
    SetFloats(effect.Get(), "Center",
              {DivOrZero(centre.value.x + o.x, size.x), DivOrZero(centre.value.y + o.y, size.y)});
}

void DS_CentralBased::WriteCentre(DS_IOF_Archive& ar) { WriteParam(ar, centre); }

bool DS_CentralBased::WriteBody(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_CentralBased", 1);
    WriteCentre(ar);
    return DS_FX_Constructor::WriteBody(ar);
}

bool DS_CentralBased::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    ReadParamDirect(ar, centre);
    centrePlaced = true;
    return DS_FX_Constructor::Read(ar, ar.ReadClassHeader());
}

// ---- DS_LineBased

void DS_LineBased::AcquireEffect(IDirect3DTexture9* mask)
{
    DS_CentralBased::AcquireEffect(mask);
    UpdateLines();
}

void DS_LineBased::UpdateLines()
{
    const D3DXVECTOR2 size = ContextSize();
    D3DXVECTOR3 p = centre.value;
    // With blend mode 0 the grid itself is moved by the offset.
    if (blendMode.value != 0) p += MovedBy();
    const D3DXVECTOR2 a(DivOrZero(p.x, size.x), DivOrZero(p.y, size.y));
    // The second point steps from the centre by the direction with its y negated, since texture v
    // grows downwards. ln runs along the direction and lt along its perpendicular, both through
    // the centre.
    const auto across = [&](const D3DXVECTOR4& d, float out[3]) {
        LineThrough(a, D3DXVECTOR2(DivOrZero(p.x + d.x, size.x), DivOrZero(p.y - d.y, size.y)), out);
    };
    across(lineDirection.direction, ln);
    across(lineDirection.perpendicular, lt);
}

void DS_LineBased::UploadLineParams(DS_ABRender& renderer)
{
    if (!effect) return;
    // Ln and Lt go up as UpdateLines last computed them, and AcquireEffect runs it. A later change
    // of centre or direction needs another UpdateLines before this.
    UploadCenter(renderer);
    ID3DXEffect* e = effect.Get();
    e->SetFloatArray("Ln", ln, 3);
    e->SetFloatArray("Lt", lt, 3);
    const D3DXVECTOR2 size = ContextSize();
    const D3DXVECTOR4& dir = lineDirection.direction;
    const D3DXVECTOR4& perp = lineDirection.perpendicular;
    const D3DXVECTOR2 t = Normalised(DivOrZero(perp.x, size.x), DivOrZero(-perp.y, size.y));
    // Dividing by the size before normalising gives the direction as it runs in texture space. On
    // a 2000 x 1000 picture the direction (0.707, 0.707) becomes (0.447, -0.894).
    const D3DXVECTOR2 n = Normalised(DivOrZero(dir.x, size.x), DivOrZero(-dir.y, size.y));
    SetFloats(e, "t", {t.x, t.y});
    SetFloats(e, "n", {n.x, n.y});
}

bool DS_LineBased::WriteBody(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_LineBased", 1);
    WriteParam(ar, lineDirection);
    WriteCentre(ar);
    return DS_FX_Constructor::WriteBody(ar);
}

bool DS_LineBased::ReadLineAndCentre(DS_IOF_Archive& ar)
{
    ReadParamDirect(ar, lineDirection);
    lineDirection.UpdateVectors();
    ReadParamDirect(ar, centre);
    centrePlaced = true;
    return DS_FX_Constructor::Read(ar, ar.ReadClassHeader());
}

bool DS_LineBased::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    return ReadLineAndCentre(ar);
}

// ---- DS_PerspectiveBased

DS_PerspectiveBased::DS_PerspectiveBased()
{
    InitSlider(distance, 0.01f, 0.0f, 100u);
    InitSlider(depthFactor, 0.01f, 0.0f, 80u);
    lineDirection.Set(90u, nullptr);
}

void DS_PerspectiveBased::UploadPerspective(DS_ABRender& renderer)
{
    if (!effect) return;
    ID3DXEffect* e = effect.Get();
    const float a = tilt.result, d = distance.result, k = depthFactor.result;
    // A tilt of 0 divides by zero here; the shaders are written for what that gives. A
    // distance of 0 uploads 0, as every value divided by it does (0/0 at tilt 0 included).
    const float q = DivOrZero(std::sin(a), d);
    const float ca = std::cos(a);
    // Example: tilt 0.5236 (30 degrees), distance 1 and depth 0.8 give q = 0.5 and (0.866, 0.5,
    // 1.386, 0.346). The last two entries always sum to cos a / q.
    SetFloats(e, "Perspective", {ca, q, k * ca / q, ca / q - k * ca / q});
    const D3DXVECTOR2 size = CompositorSize(renderer);
    const float u = DivOrZero(centre.value.x, size.x), v = DivOrZero(centre.value.y, size.y);
    const float psi = DegreesToRadians(lineDirection.value);
    const float c = std::cos(-psi), s = std::sin(-psi);
    const D3DXMATRIX r2 = RotationAboutPoint(c, s, u, v);
    e->SetMatrix("r_matrix2", &r2);
    D3DXMATRIX r5, scaling, r5s, r5sr2;
    D3DXMatrixIdentity(&r5);
    r5._11 = c;
    r5._12 = s;
    r5._21 = -s;
    r5._22 = c;
    D3DXMatrixScaling(&scaling, size.x, size.y, 1.0f);
    D3DXMatrixMultiply(&r5s, &r5, &scaling);
    // For row vectors this applies r5, the transposed turn, first, then the scaling to compositor
    // pixels, then r_matrix2.
    D3DXMatrixMultiply(&r5sr2, &r5s, &r2);
    e->SetMatrix("r_matrix5", &r5sr2);
    // Without a render context WorldViewProj is not set this frame, so the effect keeps whatever
    // value it held.
    if (const RenderContext* context = GetThreadRenderContext()) {
        D3DXMATRIX wvp;
        context->GetWorldViewProj(&wvp, Compositor(renderer).GetBackgroundQuad().world);
        e->SetMatrix("WorldViewProj", &wvp);
    }
}

bool DS_PerspectiveBased::WriteBody(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_PerspectiveBased", 1);
    WriteParam(ar, tilt);
    WriteParam(ar, distance);
    WriteParam(ar, lineDirection);
    WriteCentre(ar);
    return DS_FX_Constructor::WriteBody(ar);
}

bool DS_PerspectiveBased::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    ReadParam(ar, tilt);
    ReadParam(ar, distance);
    return ReadLineAndCentre(ar);
}

// ---- rotations

D3DXMATRIX RotationAboutPoint(float c, float s, float u, float v)
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    m._11 = c;
    m._12 = -s;
    m._21 = s;
    m._22 = c;
    // A row vector (x, y, 1) times this matrix gives (c(x - u) + s(y - v), -s(x - u) + c(y - v)).
    // So (u, v) lands on the origin, and the result is the turned offset from it.
    m._31 = -(u * c + v * s);
    m._32 = u * s - v * c;
    return m;
}

void UploadRotationMatrices(DS_ABRender& renderer, ID3DXEffect* effect, float angleDegrees, const D3DXVECTOR3& point)
{
    if (!effect) return;
    // Example: an angle of 0 gives psi = 90 degrees, so c = 0 and s = -1.
    const float psi = (angleDegrees + 90.0f) * 3.1415927f / 180.0f;
    const float c = std::cos(-psi), s = std::sin(-psi);
    const D3DXVECTOR2 size = CompositorSize(renderer);
    const float u = DivOrZero(point.x, size.x), v = DivOrZero(point.y, size.y);
    const D3DXMATRIX r2 = RotationAboutPoint(c, s, u, v);
    effect->SetMatrix("r_matrix2", &r2);
    D3DXMATRIX r5;
    D3DXMatrixIdentity(&r5);
    r5._11 = c;
    r5._12 = s;
    r5._21 = -s;
    r5._22 = c;
    // With the added (u, v) this is the exact inverse of r_matrix2: the transposed turn undoes the
    // rotation, and adding (u, v) undoes the move to the origin.
    r5._31 = u;
    r5._32 = v;
    effect->SetMatrix("r_matrix5", &r5);
}
