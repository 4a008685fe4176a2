/*
 * Declares the visitor that the effect wrapper's Accept calls with its effect cast to the wrapped
 * class T, so the compiler picks the Visit overload at that call site. Each overload is pure, so a
 * concrete visitor must handle every listed effect class, and Visit's bool result passes straight
 * back out of Accept.
 */
#pragma once
// The editor's double dispatch over the node effects; the player never visits.
class ZQI_OrientationInMotion;
class ZQI_PtclSysEffect_AlignToSource;
class ZQI_PtclSysEffect_Pulsation;
class ZQI_PtclSysEffect_Vibration;
class ZQI_PtclSysEffect_Swinging;
class ZQI_PtclSysEffect_Rotation;
class ZQI_PtclSysEffect_AngleBase;
class ZQI_PtclSysEffect_AngleDyn;
class ZQI_PtclSysEffect_Spin;
class ZQI_PtclSysEffect_ColorD;
class ZQI_PtclSysEff_ColorGradient;
class ZQI_PtclSysEffect_BgTex;
class ZQI_PtclSysEffect_ScrollTex;
class ZQI_PtclSysEffect_ForceGravitation;
class ZQI_PtclSysEffect_ForceDrag;
class ZQI_PtclSysEffect_MotionLaw;
class ZQI_PtclSysEff_VariatorMF;
class ZQI_PtclSysEff_Graph;
class ZQI_PtclSysEff_Gradient;

// Subclasses (Deformation, Spiner, ColorV) reach the overload of their base class.
class ParticleEffectVisitor {
public:
    virtual ~ParticleEffectVisitor() = default;
    // Overloads are chosen from the argument's static type, so a class derived from one listed
    // here reaches its base's overload. An effect class that is neither listed nor derived from a
    // listed one leaves its Accept with no matching Visit.
    virtual bool Visit(ZQI_PtclSysEff_ColorGradient&) = 0;
    virtual bool Visit(ZQI_PtclSysEff_Gradient&) = 0;
    virtual bool Visit(ZQI_PtclSysEffect_MotionLaw&) = 0;
    virtual bool Visit(ZQI_PtclSysEffect_ScrollTex&) = 0;
    virtual bool Visit(ZQI_PtclSysEffect_BgTex&) = 0;
    virtual bool Visit(ZQI_PtclSysEffect_ForceDrag&) = 0;
    virtual bool Visit(ZQI_PtclSysEffect_ForceGravitation&) = 0;
    virtual bool Visit(ZQI_PtclSysEffect_AngleDyn&) = 0;
    virtual bool Visit(ZQI_PtclSysEffect_AngleBase&) = 0;
    virtual bool Visit(ZQI_PtclSysEffect_Spin&) = 0;
    virtual bool Visit(ZQI_PtclSysEff_Graph&) = 0;
    virtual bool Visit(ZQI_PtclSysEff_VariatorMF&) = 0;
    virtual bool Visit(ZQI_PtclSysEffect_ColorD&) = 0;
    virtual bool Visit(ZQI_PtclSysEffect_Rotation&) = 0;
    virtual bool Visit(ZQI_PtclSysEffect_AlignToSource&) = 0;
    virtual bool Visit(ZQI_OrientationInMotion&) = 0;
    virtual bool Visit(ZQI_PtclSysEffect_Vibration&) = 0;
    virtual bool Visit(ZQI_PtclSysEffect_Pulsation&) = 0;
    virtual bool Visit(ZQI_PtclSysEffect_Swinging&) = 0;
};
