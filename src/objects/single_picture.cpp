/*
 * Stores, reads and draws the one picture quad. Save writes this level's header and quad, then the
 * system level. ReadSingleLevel reads them back in that order once the caller has taken the
 * header. Attach sizes batch 0 to one quad and lays it out. Each Update advances the clocks, fades
 * the quad by the time line's level and sets batch 0's local matrix to the turn about the quad's
 * centre.
 */
#include "objects/single_picture.h"

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"

bool ZQI_SingleParticle::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_SingleParticle", kVersion);
    WriteMediaQuad(ar, quad);
    return ZQI_ParticleSystemCtrl::Save(ar);
}

bool ZQI_SingleParticle::ReadSingleLevel(DS_IOF_Archive& ar)
{
    ReadMediaQuad(ar, quad);
    return ZQI_ParticleSystemCtrl::Read(ar, ar.ReadClassHeader());
}

void ZQI_SingleParticle::Attach(ZQI_ParticleSystemMech* runtime)
{
    ZQI_ParticleSystemCtrl::Attach(runtime);
    if (!mech) return;
    mech->EnsureBatches(1);
    // Batch 0 starts from no quads before SetQuadCount asks for exactly one.
    mech->quadCounts[0] = 0;
    mech->SetQuadCount(0, 1, params.FirstSet(), params);
    LayOutQuad();
}

void ZQI_SingleParticle::WriteQuadPositions(DX_V::PCT* v) const
{
    // Vertex k takes corner kCorner[k]: vertex 0 gets corner 1, vertex 1 corner 0, vertex 2 corner
    // 3 and vertex 3 corner 2.
    static constexpr int kCorner[4] = {1, 0, 3, 2};
    for (int k = 0; k < 4; ++k) {
        const D3DXVECTOR3& c = quad.corners[kCorner[k]].value;
        v[k].x = c.x;
        v[k].y = c.y;
        v[k].z = c.z;
    }
}

void ZQI_SingleParticle::LayOutQuad()
{
    // Texture coordinates are filled only when the positions could be written; without a batch, a
    // quad or a lock, neither is touched.
    if (!WithQuad([this](DX_V::PCT* v) { WriteQuadPositions(v); })) return;
    mech->FillBatchUVs(0, params.FirstSet(), params);
}

void ZQI_SingleParticle::FadeQuad()
{
    const float level = TimeLineLevel();
    WithQuad([this, level](DX_V::PCT* v) { mech->SetQuadColor(level, v); });
}

ZQI_StaticObject::ZQI_StaticObject()
{
    // With the 0.4 scale, a stored speed of 10 turns the picture 4 degrees a second.
    turningSpeed.scale = 0.4f;
    turningSpeed.Recompute();
}

std::unique_ptr<ZQI_ParticleSystemCtrl> ZQI_StaticObject::Clone() const { return CloneSystem(*this); }

bool ZQI_StaticObject::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_StaticObject", kVersion);
    WriteParam(ar, turningSpeed);
    WriteParam(ar, turningDirection);
    return ZQI_SingleParticle::Save(ar);
}

bool ZQI_StaticObject::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    // Announced, so that the derived speed follows.
    ReadParam(ar, turningSpeed);
    ReadParamDirect(ar, turningDirection);
    // The single-picture level's header is taken here and its version dropped, because
    // ReadSingleLevel expects its header already read.
    ar.ReadClassHeader();
    return ReadSingleLevel(ar);
}

void ZQI_StaticObject::Update(float localTime)
{
    params.AdvanceClocks(localTime);
    FadeQuad();
    // A speed of 0 or less puts the angle back to 0 instead of holding the last angle.
    if (turningSpeed.value > 0) {
        turningSpeed.Advance(localTime);
        angle += turningDirection.value == 0 ? turningSpeed.step : -turningSpeed.step;
    } else {
        angle = 0.0f;
    }
    if (ClassicBatch* batch = mech ? mech->Batch(0) : nullptr) {
        batch->local = TurnMatrix();
        batch->UpdateWorld(nullptr);
    }
}

D3DXMATRIX ZQI_StaticObject::TurnMatrix() const
{
    const D3DXVECTOR3& a = quad.corners[0].value;
    const D3DXVECTOR3& b = quad.corners[3].value;
    const float cx = (a.x + b.x) / 2.0f, cy = (a.y + b.y) / 2.0f;
    const D3DXVECTOR3 axis(0.0f, 0.0f, 1.0f);
    D3DXMATRIX toCentre, turn, back;
    D3DXMatrixTranslation(&toCentre, -cx, -cy, 0.0f);
    // Degrees to radians: an angle of 90 gives pi/2.
    D3DXMatrixRotationAxis(&turn, &axis, angle * 2.0f * D3DX_PI / 360.0f);
    D3DXMatrixTranslation(&back, cx, cy, 0.0f);
    // In D3DX row-vector order this moves the centre to the origin, turns about z, then moves
    // back. For corners 0 at (0,0) and 3 at (100,50), the pivot is (50,25).
    return toCentre * turn * back;
}
