#pragma once
// Directions, sectors, angles, quads and rectangles as observable parameters. Angles are
// whole degrees; the derived vectors and matrices follow every announced change.
#include <cstdint>

#include "framework/params/media_controls.h"
#include "framework/params/media_param_t.h"
#include "framework/params/scaled_params.h"
#include "platform/d3dx9/math/d3dx9_math.h"

class DS_IOF_Archive;

// Degrees to radians as the scene does it: single precision with pi = 3.1415927.
float DegreesToRadians(unsigned degrees);

// An angle in degrees with its rotation by +angle about z and the rotated unit axes.
class MediaDirection : public MediaParamT<unsigned int> {
public:
    MediaDirection();
    MediaDirection(const MediaDirection& other);
    MediaDirection& operator=(const MediaDirection& other);
    ~MediaDirection() override = default;

    // Recomputes rotation, direction and perpendicular from the current angle. Owners that
    // store the angle without announcing it call this themselves.
    void UpdateVectors();

    D3DXVECTOR4 direction;      // (cos a, sin a, 0, 0)
    D3DXVECTOR4 perpendicular;  // (-sin a, cos a, 0, 0)
    D3DXMATRIX rotation;

private:
    SmartCalbackCtrl<MediaDirection> m_update;
};

// A direction with a spread: the half-width of the sector in degrees.
class MediaSector : public MediaDirection {
public:
    MediaSector();
    MediaSector(const MediaSector& other) = default;
    MediaSector& operator=(const MediaSector& other) = default;

    // A unit direction at angle + a uniform offset in [-spread, spread], rotated the other
    // way round from `direction`: (cos a, -sin a, 0). Draws one crt::rand() value.
    D3DXVECTOR3 RandomDirection() const;

    MediaParamT<unsigned int> spread{0u};
};

// Degrees with their radians as the derived value of a scaled slider.
class ZQI_Angle : public UINTSclaleTo<float> {
public:
    ZQI_Angle() : UINTSclaleTo<float>(0.017453292f, 0.0f, 0) {}
};

// An angle in degrees with its rotation by -angle about z, the inverse rotation and the
// rotated x axis.
class ZQI_SmartAngle : public MediaParamT<unsigned int> {
public:
    ZQI_SmartAngle();
    ZQI_SmartAngle(const ZQI_SmartAngle& other);
    ZQI_SmartAngle& operator=(const ZQI_SmartAngle& other);
    ~ZQI_SmartAngle() override = default;

    // Recomputes radians, rotation, axis and inverse (in that order).
    void UpdateRotation();

    float radians = 0.0f;
    D3DXMATRIX rotation;  // rotation about z by -radians
    D3DXMATRIX inverse;   // its transpose: rotation by +radians
    D3DXVECTOR4 axis;     // (cos r, -sin r, 0, 0)

private:
    SmartCalbackCtrl<ZQI_SmartAngle> m_update;
};

// Four 3-D corners, each a value without undo history.
class MediaQuad : public MediaParam {
public:
    MediaQuad() = default;
    // Copies carry the corner values only, with fresh control lists.
    MediaQuad(const MediaQuad& other) = default;
    MediaQuad& operator=(const MediaQuad& other) = default;

    // Corners (c - w/2, c - h/2), (c - w/2, c + h/2), (c + w/2, c - h/2), (c + w/2, c + h/2)
    // at the centre's z; the corners' controls are not told.
    void SetFromCentre(float width, float height, const D3DXVECTOR3& centre);

    MediaParamTB<D3DXVECTOR3> corners[4];  // (0, 0, 0) each
};

// A screen rectangle in frame units with two further stored values.
class MediaRectangle : public MediaParam {
public:
    MediaRectangle() = default;
    MediaRectangle(const MediaRectangle& other) = default;
    MediaRectangle& operator=(const MediaRectangle& other) = default;

    // Maps the point through the thread's render context back into frame units and tests
    // it against the edges, bounds included.
    bool HitTest(float x, float y) const;

    MediaParamT<int> left{0}, right{0}, top{0}, bottom{0};
    MediaParamTB<int> extra1{0}, extra2{0};
};

// Twelve floats, corner by corner; read straight into the values without announcing.
void ReadMediaQuad(DS_IOF_Archive& ar, MediaQuad& quad);
void WriteMediaQuad(DS_IOF_Archive& ar, const MediaQuad& quad);
// Six ints: left, right, top, bottom, then the two extras; read without announcing.
void ReadMediaRectangle(DS_IOF_Archive& ar, MediaRectangle& rect);
void WriteMediaRectangle(DS_IOF_Archive& ar, const MediaRectangle& rect);
