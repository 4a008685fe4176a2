/*
 * Stores, loads and runs a single picture carried along a path of control points. Save writes this
 * level's header, then its own fields, then calls the base Save; Read runs after the caller took
 * this level's header, reads the same fields in the same order, then reads the next header and
 * hands its version to the base Read. Attach readies the polyline and resets the walker, and each
 * Update moves the walker by a fixed amount and rewrites the one quad of batch 0 around its new
 * place.
 */
#include "objects/path_picture.h"

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "particles/classic/particle_system_mech.h"
#include "player/render/texture_frame_set.h"

bool ZQI_ParticlePathCtrl::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_ParticlePathCtrl", kVersion);
    ar.WriteSmartPntVector(path.points);
    return ZQI_ParticleSystemCtrl::Save(ar);
}

// Version is ignored: level 1 is the only layout.
bool ZQI_ParticlePathCtrl::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    ar.ReadSmartPntVector(path.points);
    // This header is the one the base Save writes first, so its version reaches the base level's
    // reader.
    return ZQI_ParticleSystemCtrl::Read(ar, ar.ReadClassHeader());
}

void ZQI_ParticlePathCtrl::Attach(ZQI_ParticleSystemMech* runtime)
{
    ZQI_ParticleSystemCtrl::Attach(runtime);
    path.Rebuild();
    path.walker = ZQI_PathCtrlPoints::Walker{};
}

ZQI_SigleObjectPath::ZQI_SigleObjectPath()
{
    // A value of 10 therefore moves 1 scene unit per update; Recompute refreshes the result that
    // Update adds to the walker.
    pathSpeed.scale = 0.1f;
    pathSpeed.Recompute();
}

bool ZQI_SigleObjectPath::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_SigleObjectPath", kVersion);
    ar.WriteUInt(pathSpeed.value);
    ar.WriteInt(orientation.value);
    return ZQI_ParticlePathCtrl::Save(ar);
}

bool ZQI_SigleObjectPath::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    ReadParam(ar, pathSpeed);
    ReadParamDirect(ar, orientation);
    return ZQI_ParticlePathCtrl::Read(ar, ar.ReadClassHeader());
}

void ZQI_SigleObjectPath::Restart() { path.walker = ZQI_PathCtrlPoints::Walker{}; }

void ZQI_SigleObjectPath::Attach(ZQI_ParticleSystemMech* runtime)
{
    ZQI_ParticlePathCtrl::Attach(runtime);
    if (!mech) return;
    mech->EnsureBatches(1);
    mech->quadCounts[0] = 0;
    mech->SetQuadCount(0, 1, params.FirstSet(), params);
}

void ZQI_SigleObjectPath::Update(float localTime)
{
    speed.Advance(localTime);
    params.AdvanceClocks(localTime);
    if (!mech || path.polyline.empty()) return;
    ClassicBatch* batch = mech->Batch(0);
    // A zero count means Attach set up no quad, so there is nothing to rewrite.
    if (!batch || mech->quadCounts[0] == 0) return;
    DX_V::PCT* v = batch->vertices.Lock<DX_V::PCT>(4);
    if (!v) return;
    ZQI_PathCtrlPoints::Walker& w = path.walker;
    // The step does not depend on localTime, so the walk speed follows the update rate.
    w.travelled += pathSpeed.result;
    D3DXVECTOR3 P = path.polyline.front();
    // P starts at the first polyline point and is replaced by the walker's place.
    path.MoveAlongPolyline(P);
    const D3DXVECTOR3 D = w.direction;
    D3DXVECTOR3 U(1.0f, 0.0f, 0.0f), V(0.0f, 1.0f, 0.0f);
    switch (orientation.value) {
    case 1:
        // A walker without a segment (a path of one point, or of one place) has no
        // direction: the picture stands unturned there.
        if (D.x != 0.0f || D.y != 0.0f || D.z != 0.0f) {
            U = D;
            // V lies in the xy plane across the motion: D=(0,1,0) gives V=(1,0,0).
            V = D3DXVECTOR3(D.y, -D.x, 0.0f);
        }
        break;
    case 2:
        // Turning U around swaps the left and right corners, which mirrors the picture.
        if (D.x < 0.0f) U = D3DXVECTOR3(-1.0f, 0.0f, 0.0f);
        break;
    case 3:
        if (D.y > 0.0f) V = D3DXVECTOR3(0.0f, -1.0f, 0.0f);
        break;
    default:
        break;
    }
    const TextureFrameSet* set = params.FirstSet();
    // The particle size is a percentage: 100 with a 64x32 image gives W=64, H=32; without a
    // picture set the quad collapses to P.
    const float size = float(params.particleSize.value) * 0.01f;
    const float W = set ? float(set->imageWidth) * size : 0.0f;
    const float H = set ? float(set->imageHeight) * size : 0.0f;
    const D3DXVECTOR3 u = U * (W / 2.0f), h = V * (H / 2.0f);
    // Corners run left-top, left-bottom, right-top, right-bottom along U and V: P at the origin
    // with W=64, H=32 and the default axes gives (-32,16), (-32,-16), (32,16), (32,-16).
    const D3DXVECTOR3 corners[4] = {P - u + h, P - u - h, P + u + h, P + u - h};
    for (int k = 0; k < 4; ++k) {
        v[k].x = corners[k].x;
        v[k].y = corners[k].y;
        v[k].z = corners[k].z;
    }
    // Colour goes into the locked vertices; the texture coordinates are filled after unlocking.
    mech->SetQuadColor(1.0f, v);
    batch->vertices.Unlock();
    mech->FillBatchUVs(0, set, params);
}
