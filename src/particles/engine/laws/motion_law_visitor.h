/*
 * Double dispatch over the motion laws: each law's Accept override calls the Visit overload of its
 * own type, so a visitor receives the most derived law without casts.
 */
#pragma once
// The editor's double dispatch over the motion laws; the player never visits.
class ZQI_PtclSys_MotionLaw;
class ZQI_PtclSysMLaw_Kinematic;
class ZQI_PtclSysMLaw_Vector;
class ZQI_PtclSysMLaw_Normal;
class ZQI_PtclSysMLaw_VelocityField;
class ZQI_PtclSysMLaw_Loop;
class ZQI_PtclSysMLaw_Centred;
class ZQI_PtclSysMLaw_Radial;
class ZQI_PtclSysMLaw_Spiral;
class ZQI_PtclSysMLCentred_Tunel;

// Every overload is pure, so each visitor must handle all ten law types, and a new law needs its
// own overload here.
class MotionLawVisitor {
public:
    virtual ~MotionLawVisitor() = default;
    virtual bool Visit(ZQI_PtclSys_MotionLaw&) = 0;
    virtual bool Visit(ZQI_PtclSysMLaw_Kinematic&) = 0;
    virtual bool Visit(ZQI_PtclSysMLaw_Vector&) = 0;
    virtual bool Visit(ZQI_PtclSysMLaw_Normal&) = 0;
    virtual bool Visit(ZQI_PtclSysMLaw_VelocityField&) = 0;
    virtual bool Visit(ZQI_PtclSysMLaw_Loop&) = 0;
    virtual bool Visit(ZQI_PtclSysMLaw_Centred&) = 0;
    virtual bool Visit(ZQI_PtclSysMLaw_Radial&) = 0;
    virtual bool Visit(ZQI_PtclSysMLaw_Spiral&) = 0;
    virtual bool Visit(ZQI_PtclSysMLCentred_Tunel&) = 0;
};
