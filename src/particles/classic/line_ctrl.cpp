/*
 * Stores, attaches and draws the path-following lines. Each Save writes its level's header and
 * fields, then calls the base's Save. Each Read reads its fields in the same order and hands on to
 * the base. ZQI_LineCtrl::Read reads its own header, while the static level's header is read by
 * its caller. Attach tessellates the path, loads the look's textures and surface, reserves the
 * batches and adds the head particle that ResetHead and the subclasses' Update drive.
 * ReadLineTimeLine gives those Updates their state, level, on fraction and cycle each frame.
 */
#include "particles/classic/line_ctrl.h"

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "particles/classic/block_swap.h"
#include "particles/classic/line_draw.h"
#include "particles/classic/life_routines.h"
#include "particles/classic/particle_system_mech.h"
#include "player/timing/smart_timing.h"
#include "player/timing/time_line.h"

ZQI_LineCtrl::~ZQI_LineCtrl() = default;

bool ZQI_LineCtrl::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_LineCtrl", kVersion);
    WriteBSplinePointVector(ar, path.points);
    ar.WriteInt(showHead.value);
    ar.WriteInt(ClassicParticleParams::kVersion);
    ar.WriteWString(lineParams.presetName.value);
    lineParams.Save(ar);
    ar.WriteFloat(headNormalOffset.value);
    ar.WriteFloat(headTangentOffset.value);
    return ZQI_ParticleSystemCtrl::Save(ar);
}

bool ZQI_LineCtrl::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    // This level reads its own header, so the version argument goes unused.
    const std::uint32_t v = ar.ReadClassHeader();
    ReadBSplinePointVector(ar, path.points);
    ReadParamDirect(ar, showHead);
    // The block's stored version comes before the preset name and is passed to the block's own
    // reader.
    const std::int32_t blockVersion = ar.ReadInt();
    lineParams.presetName.value = ar.ReadWString();
    lineParams.Read(ar, blockVersion);
    ReadParamDirect(ar, headNormalOffset);
    ReadParamDirect(ar, headTangentOffset);
    // Records older than version 2 hold one more int after the offsets; it is read and dropped so
    // that the system level is read from the right place.
    if (v < 2) (void)ar.ReadInt();
    ZQI_ParticleSystemCtrl::Read(ar, ar.ReadClassHeader());
    // Old records hold the two parameter blocks the other way round, so the blocks are swapped
    // only after both have been read.
    if (v <= 1) SwapStoredBlocks(lineParams, params);
    return true;
}

void ZQI_LineCtrl::TessellatePath() { samples = path.Tessellate(kStepsPerSegment, reverse != 0); }

int ZQI_LineCtrl::NeedsBackground() { return LineLayerSwitches(lineParams, params, showHead.value != 0); }

void ZQI_LineCtrl::Attach(ZQI_ParticleSystemMech* runtime)
{
    ZQI_ParticleSystemCtrl::Attach(runtime);
    TessellatePath();
}

void ZQI_LineCtrl::Draw(DS_2D_Light& compositor, int* layersLeft)
{
    // Without an attached runtime there are no batches to draw from.
    if (!mech) return;
    // The look draws the ribbon from batch 0 with its surface, and the object's own block draws
    // the heads from batch 1, without a fresh layer for the heads' glow.
    DrawLineAndHeads({lineParams, lineSurface, 0, params, 1, showHead.value != 0, false}, *mech, compositor,
                     layersLeft);
}

ZQI_StaticLineCtrl::ZQI_StaticLineCtrl() = default;

ZQI_StaticLineCtrl::~ZQI_StaticLineCtrl() = default;

bool ZQI_StaticLineCtrl::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_StaticLineCtrl", kVersion);
    ar.WriteUInt(width.value);
    WriteFadeEnvelope(ar, widthEnvelope);
    WriteFadeEnvelope(ar, opacityEnvelope);
    return ZQI_LineCtrl::Save(ar);
}

bool ZQI_StaticLineCtrl::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    ReadParam(ar, width);
    ReadFadeEnvelope(ar, widthEnvelope);
    ReadFadeEnvelope(ar, opacityEnvelope);
    return ZQI_LineCtrl::Read(ar, 0);
}

void ZQI_StaticLineCtrl::Attach(ZQI_ParticleSystemMech* runtime)
{
    // The flag is set before LoadTextures below, so that the textures load with filtering.
    lineParams.flags |= ClassicParticleSettings::kFlagFilteredTextures;
    ZQI_LineCtrl::Attach(runtime);
    lineParams.LoadTextures();
    PrepareLineSurface(lineParams, lineSurface);
    // There are two batches: 0 holds the ribbon and 1 holds the heads.
    if (mech) mech->EnsureBatches(2);
    // A single head is added at (500, 500); BuildRibbon later moves it to the ribbon's leading
    // end.
    heads.emplace_back(new CtrlParticle(D3DXVECTOR3(500.0f, 500.0f, 0.0f)));
}

void ZQI_StaticLineCtrl::StepClocks(float localTime)
{
    speed.Advance(localTime);
    params.AdvanceClocks(localTime);
}

void ZQI_StaticLineCtrl::Update(float localTime) { StepClocks(localTime); }

float ZQI_StaticLineCtrl::WidthAt(float) { return width.result; }

float ZQI_StaticLineCtrl::OpacityAt(float) { return params.OpacityByte(); }

void ZQI_StaticLineCtrl::ResetHead(float lifetime)
{
    // Before Attach there is no head, so there is nothing to restart.
    if (heads.empty()) return;
    CtrlParticle& head = *heads.front();
    // The old routines are cleared first, so the head does not keep an earlier life alongside the
    // new one.
    head.routines.clear();
    params.InitParticle(head, RoutineHolder(new IPR_HeadAge(lifetime)));
    // The age is zeroed after InitParticle, so the new life counts from the restart.
    head.Age() = 0.0f;
}

LineTimeLine ReadLineTimeLine(const ZQI_SmartTiming& timing)
{
    const ZQI_Timing* t = timing.Current();
    // With no current timing, the line reads as on at level 1 with fraction and cycle 0, so a
    // growing line shows its full length and, because of the zero cycle, restarts its head every
    // frame.
    if (!t) return {ZQI_Timing::kOn, 1.0f, 0.0f, 0.0f};
    return {t->GetState(), t->GetLevel(), t->GetOnFraction(), t->GetCycleLength()};
}
