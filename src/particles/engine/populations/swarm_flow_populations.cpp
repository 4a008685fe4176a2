/*
 * Saves and reads swarm and flow records and starts their newborns moving. Both InitChild methods
 * first let the point nest place the child, then attach a transform that gets the shape and a
 * pointer to the population's motion block. Because it holds that pointer, edits to the block
 * reach living children.
 */
#include "particles/engine/populations/swarm_flow_populations.h"

#include "framework/archive/archive.h"
#include "framework/helpers/math_helpers.h"
#include "framework/params/param_io.h"
#include "particles/engine/geometry/shared_param_readers.h"
#include "particles/engine/transforms/force_transforms.h"
#include "particles/engine/transforms/transform.h"

// ---- swarm ----

bool ZQI_PtclSysPhys_Swarm::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysPhys_Swarm", 2);
    // Motion-block version.
    ar.WriteInt(1);
    WriteParam(ar, swarm.speed);
    WriteParam(ar, swarm.verticalScale);
    WriteParam(ar, swarm.turnRate);
    WriteParam(ar, swarm.reactionTime);
    SaveNestLevel(ar);
    return true;
}

bool ZQI_PtclSysPhys_Swarm::Read(DS_IOF_Archive& ar, uint32_t version)
{
    // A version-1 record holds the shape before the block and has no point-nest level.
    if (version < 2) shape.SetObject(ar.ReadObjectByName<ZQI_VGeom2D>().release());
    ReadSwarmMotionParams(ar, swarm);
    // Version-1 records end with the group level instead of the nest level.
    return version < 2 ? ReadGroupLevel(ar) : ReadNestLevel(ar);
}

void ZQI_PtclSysPhys_Swarm::InitChild(Particle& particle)
{
    ZQI_PtclSysPhys_PntNest::InitChild(particle);
    // For example, a random draw of 0.4 gives 85.
    const float length = 75.0f + 25.0f * RandomUnit();
    D3DXMATRIX turn;
    // Degrees are converted to radians, and the negative sign turns clockwise; a draw of 0.25
    // gives -90 degrees, so the heading becomes (0, -length, 0).
    D3DXMatrixRotationZ(&turn, -360.0f * RandomUnit() * 0.017453292f);
    const D3DXVECTOR3 ahead(length, 0.0f, 0.0f);
    D3DXVECTOR3 velocity;
    // A normal transform, so only the rotation applies.
    D3DXVec3TransformNormal(&velocity, &ahead, &turn);
    const float firstTurn = WanderChangeTime(swarm.turnRate.result);
    AttachTransform<PtclTr_RandomFly>(particle, Shape(), &swarm, velocity, firstTurn);
}

// ---- flow ----

bool ZQI_PtclSysPhys_Flow::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysPhys_Flow", 2);
    ar.WriteInt(1);
    WriteJitterPairValues(ar, flow.speed);
    WriteParam(ar, flow.direction);
    WriteParam(ar, flow.spread);
    SaveNestLevel(ar);
    return true;
}

bool ZQI_PtclSysPhys_Flow::Read(DS_IOF_Archive& ar, uint32_t version)
{
    // A version-1 record holds the shape before the block and has no point-nest level.
    if (version < 2) shape.SetObject(ar.ReadObjectByName<ZQI_VGeom2D>().release());
    ReadFlowMotionParams(ar, flow);
    return version < 2 ? ReadGroupLevel(ar) : ReadNestLevel(ar);
}

void ZQI_PtclSysPhys_Flow::InitChild(Particle& particle)
{
    ZQI_PtclSysPhys_PntNest::InitChild(particle);
    // Two separate draws per child, which fix that child's speed and heading.
    const float speedSeed = RandomUnit();
    const float headingSeed = RandomUnit();
    AttachTransform<PtclTr_Flow>(particle, Shape(), &flow, speedSeed, headingSeed);
}
