/*
 * Keeps rotation matrices and vectors in step with angle parameters, and reads and writes quads
 * and rectangles field by field. MediaDirection and ZQI_SmartAngle each own a callback control
 * that is bound to themselves and added to their own control list, so an announced change
 * recomputes their matrices. Construction, copying and assignment do not go through that
 * announcement, so they call the update directly. MediaSector adds a random direction within a
 * spread. Each Read function fills the values in the order its Write counterpart stores them.
 */
#include "framework/paramblocks/geometric_params.h"

#include "framework/archive/archive.h"
#include "platform/win32/crt_rand.h"
#include "framework/context/target_point.h"

namespace {

constexpr float kPiF = 3.1415927f;

D3DXVECTOR4 Transform(const D3DXVECTOR4& v, const D3DXMATRIX& m)
{
    D3DXVECTOR4 out;
    D3DXVec4Transform(&out, &v, &m);
    return out;
}

}  // namespace

float DegreesToRadians(unsigned degrees) { return static_cast<float>(degrees) * kPiF / 180.0f; }

MediaDirection::MediaDirection()
    : MediaParamT<unsigned int>(0u), m_update(&MediaDirection::UpdateVectors, this, this)
{
    AddControl(&m_update);
    UpdateVectors();
}

// m_update is built fresh so that it calls back into this object, not into other.
MediaDirection::MediaDirection(const MediaDirection& other)
    : MediaParamT<unsigned int>(other), m_update(&MediaDirection::UpdateVectors, this, this)
{
    AddControl(&m_update);
    UpdateVectors();
}

MediaDirection& MediaDirection::operator=(const MediaDirection& other)
{
    // Only the angle is copied and m_update keeps pointing at this object. The vectors are
    // recomputed here because Assign does not announce.
    Assign(other.value);
    UpdateVectors();
    return *this;
}

void MediaDirection::UpdateVectors()
{
    D3DXMatrixRotationZ(&rotation, DegreesToRadians(value));
    // At 90 degrees, direction is about (0, 1, 0, 0) and perpendicular about (-1, 0, 0, 0).
    direction = Transform(D3DXVECTOR4(1, 0, 0, 0), rotation);
    perpendicular = Transform(D3DXVECTOR4(0, 1, 0, 0), rotation);
}

MediaSector::MediaSector() = default;

D3DXVECTOR3 MediaSector::RandomDirection() const
{
    const float s = static_cast<float>(spread.value);
    const float r = static_cast<float>(crt::rand()) / 32767.0f;
    // r in [0, 1] maps to an offset in [-s, s]. For example, angle 90, spread 30 and r = 0.5 give
    // a = 90, which is rotated by 270 degrees to about (0, -1, 0).
    const float a = static_cast<float>(value) + (r * (s - (-s)) + (-s));
    D3DXMATRIX m;
    D3DXMatrixRotationZ(&m, (360.0f - a) * kPiF / 180.0f);
    const D3DXVECTOR3 unit(1, 0, 0);
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &unit, &m);
    return out;
}

ZQI_SmartAngle::ZQI_SmartAngle()
    : MediaParamT<unsigned int>(0u), m_update(&ZQI_SmartAngle::UpdateRotation, this, this)
{
    AddControl(&m_update);
    UpdateRotation();
}

ZQI_SmartAngle::ZQI_SmartAngle(const ZQI_SmartAngle& other)
    : MediaParamT<unsigned int>(other), m_update(&ZQI_SmartAngle::UpdateRotation, this, this)
{
    AddControl(&m_update);
    UpdateRotation();
}

ZQI_SmartAngle& ZQI_SmartAngle::operator=(const ZQI_SmartAngle& other)
{
    Assign(other.value);
    UpdateRotation();
    return *this;
}

void ZQI_SmartAngle::UpdateRotation()
{
    radians = DegreesToRadians(value);
    // radians is set first because the rotation is built from it. At 90 degrees, axis is about (0,
    // -1, 0, 0).
    D3DXMatrixRotationZ(&rotation, -radians);
    axis = Transform(D3DXVECTOR4(1, 0, 0, 0), rotation);
    // A rotation matrix is orthogonal, so its transpose is its inverse.
    D3DXMatrixTranspose(&inverse, &rotation);
}

void MediaQuad::SetFromCentre(float width, float height, const D3DXVECTOR3& centre)
{
    const float hw = width / 2.0f, hh = height / 2.0f;
    // Width 4 and height 2 about (0, 0, 5) give (-2, -1, 5), (-2, 1, 5), (2, -1, 5) and (2, 1, 5).
    corners[0].value = D3DXVECTOR3(centre.x - hw, centre.y - hh, centre.z);
    corners[1].value = D3DXVECTOR3(centre.x - hw, centre.y + hh, centre.z);
    corners[2].value = D3DXVECTOR3(centre.x + hw, centre.y - hh, centre.z);
    corners[3].value = D3DXVECTOR3(centre.x + hw, centre.y + hh, centre.z);
}

bool MediaRectangle::HitTest(float x, float y) const
{
    const D3DXVECTOR4 v = MapTargetPointToFrame(x, y);
    // When left exceeds right, or top exceeds bottom, no point passes.
    return static_cast<float>(left.value) <= v.x && v.x <= static_cast<float>(right.value) &&
           static_cast<float>(top.value) <= v.y && v.y <= static_cast<float>(bottom.value);
}

void ReadMediaQuad(DS_IOF_Archive& ar, MediaQuad& quad)
{
    // Must match the order of WriteMediaQuad: x, y, z for corners 0 to 3.
    for (MediaParamTB<D3DXVECTOR3>& corner : quad.corners) {
        ar.ReadFloat(corner.value.x);
        ar.ReadFloat(corner.value.y);
        ar.ReadFloat(corner.value.z);
    }
}

void WriteMediaQuad(DS_IOF_Archive& ar, const MediaQuad& quad)
{
    for (const MediaParamTB<D3DXVECTOR3>& corner : quad.corners) {
        ar.WriteFloat(corner.value.x);
        ar.WriteFloat(corner.value.y);
        ar.WriteFloat(corner.value.z);
    }
}

void ReadMediaRectangle(DS_IOF_Archive& ar, MediaRectangle& rect)
{
    // One pointer table fixes the field order, and WriteMediaRectangle lists the same fields in
    // the same order.
    std::int32_t* fields[] = {&rect.left.value, &rect.right.value, &rect.top.value,
                              &rect.bottom.value, &rect.extra1.value, &rect.extra2.value};
    for (std::int32_t* field : fields) ar.ReadInt(*field);
}

void WriteMediaRectangle(DS_IOF_Archive& ar, const MediaRectangle& rect)
{
    const std::int32_t* fields[] = {&rect.left.value, &rect.right.value, &rect.top.value,
                                    &rect.bottom.value, &rect.extra1.value, &rect.extra2.value};
    for (const std::int32_t* field : fields) ar.WriteInt(*field);
}
