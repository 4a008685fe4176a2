/*
 * Declares the visitor interface that lets an editor act on each concrete population type without
 * casting. Forward declarations stand in for the population headers, so this header includes none
 * of them. An Accept override, such as those of the root, figure source, swarm and flow
 * populations, forwards to the matching method and returns its bool unchanged. The two untyped
 * pointers carry whatever a visitor and its caller agree on. A new population type needs a new
 * pure virtual here, which every visitor must then implement.
 */
#pragma once
// Double dispatch over the concrete populations, for an editor; each population with a
// visitor operation of its own calls it with itself and the two pass-through arguments.
class ZQI_PtclSysPhys_FixedSpots;
class ZQI_PtclSysPhys_CrawlingText;
class ZQI_PtclSysPhys_Text;
class ZQI_PtclSysPhys_ExplodingPic;
class ZQI_PtclSysPhys_Lattice;
class ZQI_PtclSysPhys_SourceFig;
class ZQI_PtclSysPhys_PntNest;
class ZQI_PtclSysPhys_Flow;
class ZQI_PtclSysPhys_Swarm;
class ZQI_PtclSysPhys_Track;
class ZQI_PtclSysPhys_ConstPntGroup;
class ZQI_PtclSysPhys_PerlinCurv;
class ZQI_PtclSysPhys_RandomCurv;
class ZQI_PtclSysPhys_FractalCurv;
class ZQI_PtclSysPhys_LineCurv;
class ZQI_PtclSysPhys_RootPnt;

class ZQI_PtclSysPhysVisitor {
public:
    // Virtual, so a visitor can be destroyed through this base.
    virtual ~ZQI_PtclSysPhysVisitor() = default;
    // The result goes back to the caller of Accept as it is.
    virtual bool FixedSpots(ZQI_PtclSysPhys_FixedSpots& p, void* a, void* b) = 0;
    virtual bool CrawlingText(ZQI_PtclSysPhys_CrawlingText& p, void* a, void* b) = 0;
    virtual bool Text(ZQI_PtclSysPhys_Text& p, void* a, void* b) = 0;
    virtual bool ExplodingPic(ZQI_PtclSysPhys_ExplodingPic& p, void* a, void* b) = 0;
    virtual bool Lattice(ZQI_PtclSysPhys_Lattice& p, void* a, void* b) = 0;
    virtual bool SourceFig(ZQI_PtclSysPhys_SourceFig& p, void* a, void* b) = 0;
    virtual bool PntNest(ZQI_PtclSysPhys_PntNest& p, void* a, void* b) = 0;
    virtual bool Flow(ZQI_PtclSysPhys_Flow& p, void* a, void* b) = 0;
    virtual bool Swarm(ZQI_PtclSysPhys_Swarm& p, void* a, void* b) = 0;
    // Also the track-perspective population's.
    virtual bool Track(ZQI_PtclSysPhys_Track& p, void* a, void* b) = 0;
    virtual bool ConstPntGroup(ZQI_PtclSysPhys_ConstPntGroup& p, void* a, void* b) = 0;
    virtual bool PerlinCurv(ZQI_PtclSysPhys_PerlinCurv& p, void* a, void* b) = 0;
    virtual bool RandomCurv(ZQI_PtclSysPhys_RandomCurv& p, void* a, void* b) = 0;
    virtual bool FractalCurv(ZQI_PtclSysPhys_FractalCurv& p, void* a, void* b) = 0;
    virtual bool LineCurv(ZQI_PtclSysPhys_LineCurv& p, void* a, void* b) = 0;
    virtual bool RootPnt(ZQI_PtclSysPhys_RootPnt& p, void* a, void* b) = 0;
};
