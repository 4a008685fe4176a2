/*
 * Builds, saves and reads track populations and gives each child the transform that moves it. The
 * track is a curve held in a smart geometry; each child's transform gets pointers to the track,
 * the motion block and the timing params, so later edits reach children already made. The
 * perspective track writes its own header and then the whole track level, header included.
 */
#include "particles/engine/populations/track_populations.h"

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "geometry/offset/offset_maker.h"
#include "particles/engine/transforms/transform.h"

namespace {
// Only a curve becomes a track: any other shape leaves it empty.
DS_SafePtr<ZQI_VGeom2D_Curve> AsTrack(std::unique_ptr<ZQI_VGeom2D> shape)
{
    // A shape that is not a curve stays owned by the unique pointer and is deleted on return.
    auto* curve = dynamic_cast<ZQI_VGeom2D_Curve*>(shape.get());
    if (!curve) return {};
    // Ownership passes to the safe pointer only once the cast has succeeded.
    shape.release();
    return DS_SafePtr<ZQI_VGeom2D_Curve>(curve);
}
}  // namespace

ZQI_PtclSysPhys_Track::ZQI_PtclSysPhys_Track()
{
    track.Set(AsTrack(CreateVGeom2DByName("ZQI_VGeom2D_BSpline")), nullptr);
}

FollowTimingRef ZQI_PtclSysPhys_Track::Timing() const
{
    // Pointers, not values, so followers read the current delay, pause and hide settings.
    return {&delay.result, &pause.result, &hideDuringDelay.value, &hideDuringPause.value};
}

bool ZQI_PtclSysPhys_Track::Save(DS_IOF_Archive& ar)
{
    SaveTrackLevel(ar);
    return true;
}

void ZQI_PtclSysPhys_Track::SaveTrackLevel(DS_IOF_Archive& ar) const
{
    ar.WriteClassHeader(u"ZQI_PtclSysPhys_Track", 2);
    // The record needs a track; an empty one is written as a default curve.
    if (track.value) track.value->Save(ar);
    else ZQI_VGeom2D_BSpline().Save(ar);
    // Block version 2: depth and reverse.
    ar.WriteInt(2);
    WriteParam(ar, motion.depth);
    WriteParam(ar, motion.reverse);
    // Block version 1: speed, back-and-forth, easing and orientation.
    ar.WriteInt(1);
    WriteParam(ar, motion.speed);
    WriteParam(ar, motion.backAndForth);
    WriteParam(ar, motion.easing);
    WriteParam(ar, motion.orientation);
    // Block version 1: the two waits and the two hide flags.
    ar.WriteInt(1);
    WriteParam(ar, delay);
    WriteParam(ar, pause);
    WriteParam(ar, hideDuringDelay);
    WriteParam(ar, hideDuringPause);
    SaveGroupLevel(ar);
}

bool ZQI_PtclSysPhys_Track::Read(DS_IOF_Archive& ar, uint32_t version)
{
    // The header has already been read by the caller; an object that is not a curve leaves the
    // track empty and the outline step is skipped.
    track.Set(AsTrack(ar.ReadObjectByName<ZQI_VGeom2D>()), nullptr);
    // A read curve with an offset maker gets its outline built.
    if (track.value)
        if (ZQI_CurveOffsetMaker* maker = track.value->Curve().GetOffsetMaker()) maker->Build(0.0f);
    // Version 1 records carry neither the depth block nor the timing block; a depth block of
    // version 1 has no reverse flag.
    if (version > 1) {
        const int32_t depthBlock = ar.ReadInt();
        ReadParam(ar, motion.depth);
        if (depthBlock > 1) ReadParamDirect(ar, motion.reverse);
    }
    ReadTrackMotionParams(ar, motion);
    if (version > 1) {
        (void)ar.ReadInt();
        for (TimeParam* wait : {&delay, &pause}) {
            ReadParam(ar, *wait);
            // Each wait is announced after it is read.
            wait->NotifyChanged(nullptr);
        }
        ReadParamDirect(ar, hideDuringDelay);
        ReadParamDirect(ar, hideDuringPause);
    }
    return ReadGroupLevel(ar);
}

bool ZQI_PtclSysPhys_Track::ReadTrackLevel(DS_IOF_Archive& ar)
{
    // The qualified call reads the track level whatever the object's own Read does.
    return ZQI_PtclSysPhys_Track::Read(ar, ar.ReadClassHeader());
}

void ZQI_PtclSysPhys_Track::InitChild(Particle& particle)
{
    AttachTransform<PtclTr_FollowCurve>(particle, &track, &motion, Timing());
}

bool ZQI_PtclSysPhys_TrackPerspective::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysPhys_TrackPerspective", 1);
    SaveTrackLevel(ar);
    return true;
}

bool ZQI_PtclSysPhys_TrackPerspective::Read(DS_IOF_Archive& ar, uint32_t)
{
    // The version is not used; ReadTrackLevel reads the inner track header itself.
    return ReadTrackLevel(ar);
}

void ZQI_PtclSysPhys_TrackPerspective::InitChild(Particle& particle)
{
    AttachTransform<PtclTr_PerspectivePath>(particle, &track, &motion, Timing());
}
