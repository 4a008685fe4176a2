/*
 * Sets up, saves and loads the 3D text. The constructor fixes the scale and offset of each scaled
 * parameter, and Reset zeroes the two animation clocks. WriteBody and Read handle the fields in
 * the same order. Read rebuilds the device mesh and the list of drawn subsets from the stored
 * mesh, sizes the per-letter matrices from the letter count, and then hands over to the text
 * level.
 */
#include "objects/text_3d.h"

#include <algorithm>
#include <set>

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "player/render/render_device.h"

namespace {

// Bytes of one stored letter box: four corners of three floats.
constexpr std::uint64_t kBoxBytes = 12 * 4;

// Recompute is called after both values change so the parameter's result reflects the new scale.
void SetScale(UINTSclaleTo<float>& param, float scale, float offset)
{
    param.scale = scale;
    param.offset = offset;
    param.Recompute();
}

}  // namespace

// The stored mesh starts empty but present, so StoredMesh and WriteBody can always dereference it.
ZQI_3DTex::ZQI_3DTex() : stored_(std::make_shared<StoredTextMesh>())
{
    // A stored depth of 100 becomes 100 x 0.004 + 0.001 = 0.401 mesh units.
    SetScale(depth, 0.004f, 0.001f);
    SetScale(motionAmplitude, 1.0f, 0.0f);
    SetScale(motionSpeed, 1.0f, 0.0f);
    SetScale(letterSpeed, 0.01f, 0.0f);
    SetScale(letterDelay, 0.001f, 0.0f);
    SetScale(period, 0.2f, 0.0f);
    SetScale(arcAngle, 1.0f, 0.0f);
    D3DXMatrixIdentity(&baseMatrix);
    D3DXMatrixIdentity(&objectMatrix);
}

void ZQI_3DTex::Reset()
{
    for (MediaSpeedParam* clock : {&motionSpeed, &letterSpeed}) {
        clock->total = 0.0f;
        clock->last = 0.0f;
        clock->step = 0.0f;
    }
}

void ZQI_3DTex::SetStoredMesh(StoredTextMesh stored)
{
    mesh_ = BuildTextMesh(stored, GetRenderDevice());
    subsets_.clear();
    if (mesh_) {
        // The set sorts and deduplicates the face ids: attributes {2, 1, 2, 0} give subsets {0, 1,
        // 2}.
        const std::set<std::uint32_t> ids(stored.attributes.begin(), stored.attributes.end());
        subsets_.assign(ids.begin(), ids.end());
    }
    // The stored bytes are kept even when no mesh could be built, so saving writes them back
    // unchanged.
    stored_ = std::make_shared<const StoredTextMesh>(std::move(stored));
}

D3DXVECTOR2 ZQI_3DTex::BoxCentre(const MediaQuad& box) const
{
    const D3DXVECTOR3& a = box.corners[0].value;
    const D3DXVECTOR3& b = box.corners[3].value;
    return D3DXVECTOR2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
}

bool ZQI_3DTex::Save(DS_IOF_Archive& ar)
{
    // WriteBody always returns true, so the result is the text level's.
    WriteBody(ar);
    return ZQI_Text::WriteBody(ar);
}

bool ZQI_3DTex::WriteBody(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_3DTex", 2);
    WriteParam(ar, position);
    ar.WriteUInt(depth.value);
    ar.WriteInt(lightingFixed);
    ar.WriteUInt(ambient.value);
    ar.WriteUInt(lightAngleB.value);
    ar.WriteUInt(lightAngleA.value);
    ar.WriteInt(axisIndex.value);
    ar.WriteInt(motionKind.value);
    ar.WriteUInt(motionAmplitude.value);
    ar.WriteUInt(motionSpeed.value);
    ar.WriteInt(letterKind.value);
    ar.WriteInt(loopMode.value);
    ar.WriteUInt(letterAmplitude.value);
    ar.WriteUInt(letterSpeed.value);
    ar.WriteUInt(letterDelay.value);
    ar.WriteUInt(period.value);
    WriteStoredTextMesh(ar, *stored_);
    WriteMediaQuad(ar, textBox);
    // The count goes before the boxes so Read can check and size the list.
    ar.WriteInt(std::int32_t(letterBoxes.size()));
    for (const MediaQuad& box : letterBoxes) WriteMediaQuad(ar, box);
    // The arc fields come last; Read takes them only from version 2.
    ar.WriteUInt(arcAngle.value);
    ar.WriteInt(arcSide.value);
    return true;
}

bool ZQI_3DTex::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    // Read must follow WriteBody's order field for field, or every later value shifts.
    ReadParam(ar, position);
    ReadParam(ar, depth);
    // The lighting block's fixed value is read and ignored.
    (void)ar.ReadInt();
    ReadParam(ar, ambient);
    ReadParam(ar, lightAngleB);
    ReadParam(ar, lightAngleA);
    ReadParam(ar, axisIndex);
    ReadParam(ar, motionKind);
    ReadParam(ar, motionAmplitude);
    ReadParam(ar, motionSpeed);
    ReadParam(ar, letterKind);
    ReadParam(ar, loopMode);
    ReadParam(ar, letterAmplitude);
    ReadParam(ar, letterSpeed);
    ReadParam(ar, letterDelay);
    ReadParam(ar, period);
    StoredTextMesh stored;
    ReadStoredTextMesh(ar, stored);
    SetStoredMesh(std::move(stored));
    ReadMediaQuad(ar, textBox);
    const std::int32_t n = ar.ReadInt();
    if (n < 0) throw DS_Error(u"3D text: negative letter count");
    // CheckCount confirms that n boxes of 48 bytes remain before anything is allocated; 1000
    // letters need 48000 bytes.
    ar.CheckCount(std::uint64_t(n), kBoxBytes);
    letterBoxes.assign(std::size_t(n), MediaQuad());
    for (MediaQuad& box : letterBoxes) ReadMediaQuad(ar, box);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // One identity matrix per letter, so each letter starts at its rest place.
    letterMatrices.assign(std::size_t(n), identity);
    if (version >= 2) {
        ReadParam(ar, arcAngle);
        ReadParam(ar, arcSide);
    } else {
        // Files before version 2 have no arc: an angle of 0 keeps the line straight, on side 0.
        arcAngle.Set(0u, nullptr);
        arcSide.Set(0, nullptr);
    }
    // The text level's own class header supplies that level's version.
    return ZQI_Text::Read(ar, ar.ReadClassHeader());
}
