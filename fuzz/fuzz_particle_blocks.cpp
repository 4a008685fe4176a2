// Particle parameter blocks and the population base level are read from project files: any
// bytes must end in DS_Error or in a block whose values the transforms can run on without a
// read past the end, an unchecked allocation or undefined arithmetic.
#include <cstddef>
#include <cstdint>

#include "framework/archive/archive_reader.h"
#include "framework/archive/ds_error.h"
#include "framework/archive/registration.h"
#include "geometry/geometry_readers.h"
#include "geometry/shapes/area_shapes.h"
#include "particles/engine/geometry/motion_param_blocks.h"
#include "particles/engine/geometry/shared_param_readers.h"
#include "particles/engine/geometry/spin_params.h"
#include "particles/engine/populations/population_base.h"
#include "framework/params/param_io.h"
#include "particles/engine/transforms/force_transforms.h"
#include "particles/engine/transforms/life_transforms.h"
#include "particles/engine/transforms/oscillator_transforms.h"
#include "particles/engine/transforms/path_transforms.h"
#include "particles/engine/transforms/spin_transforms.h"

namespace {

// Gives the population base level a Read that reads only that level from the archive.
class FuzzPoints : public ZQI_PtclSysPhys_Points {
public:
    void Read(DS_IOF_Archive& ar) { ReadPointsLevel(ar); }
};

// A few frames of a particle carrying the transform, with steps long and short.
void Run(Particle& p)
{
    for (float dt : {0.0f, 0.016f, 0.2f, 5.0f}) p.Update(dt);
}

// The selector modulo 14 picks the block; only 11 has no case of its own, so it alone reaches the
// population default.
void Exercise(DS_IOF_Archive& ar, std::uint8_t selector)
{
    // One particle at (1,2,0) carries every transform a case attaches, and Run steps it with all
    // of them together.
    Particle p(D3DXVECTOR3(1.0f, 2.0f, 0.0f));
    switch (selector % 14) {
    case 0: {
        OscillationBlock block;
        ReadOscillationBlock(ar, block);
        // One oscillation block drives two channels, size with 1.0 and offset-along with 0.0.
        AttachTransform<PtclTr_Oscilator>(p, kChannelSize, &block, 1.0f);
        AttachTransform<PtclTr_Oscilator>(p, kChannelOffsetAlong, &block, 0.0f);
        Run(p);
        break;
    }
    case 1: {
        ForceParams block;
        ReadForceParams(ar, block);
        // A default jitter parameter gives the force transform a size source that comes from no
        // input bytes.
        ZQI_JitterParam size;
        AttachTransform<PtclTr_StandardForces>(p, &block, JitterRef(size));
        AttachTransform<PtclTr_Kinematic>(p);
        Run(p);
        break;
    }
    case 2: {
        SpinParams block;
        ReadSpinParams(ar, block);
        AttachTransform<PtclTr_StandardSpin>(p, &block, 0.5f, 0.5f, -1);
        Run(p);
        break;
    }
    case 3: {
        TrackMotionParams block;
        ReadTrackMotionParams(ar, block);
        CurveShapeParam track;
        // The track is a fixed two-node spline from the origin to (30,40), nodes 50 apart, rebuilt
        // before any transform reads it.
        auto* line = new ZQI_VGeom2D_CubicSpline();
        track.SetObject(line);
        const DX_SmartPnt a(D3DXVECTOR3(0.0f, 0.0f, 0.0f)), b(D3DXVECTOR3(30.0f, 40.0f, 0.0f));
        line->AppendNode(&a);
        line->AppendNode(&b);
        line->Curve().Rebuild();
        const float wait = 0.1f;
        const int32_t hide = 1;
        // The timing refers to the locals wait and hide, which live until the case ends, after Run
        // has finished with them.
        const FollowTimingRef timing{&wait, &wait, &hide, &hide};
        AttachTransform<PtclTr_FollowCurve>(p, &track, &block, timing);
        AttachTransform<PtclTr_PerspectivePath>(p, &track, &block, timing);
        Run(p);
        break;
    }
    case 4: {
        SwarmMotionParams block;
        ReadSwarmMotionParams(ar, block);
        // A default rectangle gives the motion its area without reading any shape from the bytes.
        ZQI_VGeom2D_Rect rect;
        AttachTransform<PtclTr_RandomFly>(p, &rect, &block, D3DXVECTOR3(80.0f, 0.0f, 0.0f), 0.5f);
        Run(p);
        break;
    }
    case 5: {
        FlowMotionParams block;
        ReadFlowMotionParams(ar, block);
        ZQI_VGeom2D_Rect rect;
        AttachTransform<PtclTr_Flow>(p, &rect, &block, 0.5f, 0.5f);
        Run(p);
        break;
    }
    case 6: {
        SpiralLawFields block;
        ReadSpiralLawFields(ar, block);
        ZQI_VGeom2D_Rect rect;
        // The spiral is attached with no object for its last argument.
        AttachTransform<PtclTr_Spiral>(p, 0.5f, 1, &block, &rect, nullptr);
        Run(p);
        break;
    }
    case 7: {
        VelocityFieldParams block;
        ReadVelocityFieldParams(ar, block);
        AttachTransform<PtclTr_VelocityField>(p, &block, 0.5f);
        Run(p);
        break;
    }
    case 8: {
        LoopMotionParams block;
        ReadLoopMotionParams(ar, block);
        ZQI_VGeom2D_Rect rect;
        AttachTransform<PtclTr_Loop>(p, &rect, 0.5f, 0.5f, &block, 0.5f);
        Run(p);
        break;
    }
    case 9: {
        DS_SafePtr<ZQI_JitterParam> pair;
        // Both readers fill the same pointer, the angle jitter read second, so it meets a pointer
        // the first may already have set.
        ReadSharedJitterParam(ar, pair);
        ReadSharedAngleJitter(ar, pair);
        break;
    }
    case 10: {
        DS_SafePtr<MediaParamT<int32_t>> mode;
        ReadSharedIntParam(ar, mode);
        break;
    }
    case 12: {
        AgeEnvelopeParams envelope;
        ReadAgeEnvelopeParams(ar, envelope);
        // A phoenix life is attached before the two age transforms, which share one envelope for
        // size and alpha.
        AttachTransform<PtclTr_PhoenixLife>(p, 0.1f);
        AttachTransform<PtclTr_AgeTransform>(p, kChannelSize, &envelope);
        AttachTransform<PtclTr_AgeTransform>(p, kChannelAlpha, &envelope);
        Run(p);
        break;
    }
    case 13: {
        ParticleColorParams colours;
        ReadParticleColorParams(ar, colours);
        AttachTransform<PtclTr_MaxAge>(p, 30.0f);
        // The colour transform runs on the particle after a maximum age of 30 has been attached.
        AttachTransform<PtclTr_Color>(p, &colours, 0.7f);
        Run(p);
        break;
    }
    default: {
        FuzzPoints population;
        population.Read(ar);
        // A copy of the particle gives the population one member, then Update runs with no parent
        // list.
        population.particles.push_back(DS_SafePtr<Particle>(new Particle(p)));
        population.Update(nullptr, 0.1f);
        break;
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The lambda runs once, on the first call, so readers are registered before any archive is
    // read.
    static const bool registered = [] {
        RegisterAllReaders();
        RegisterGeometryReaders();
        return true;
    }();
    (void)registered;
    // The first byte is the selector and the rest is the archive, so an empty input has neither.
    if (size == 0) return 0;
    ArchiveReader reader(data + 1, size - 1);
    try {
        Exercise(reader.Archive(), data[0]);
    } catch (const DS_Error&) {
    }
    return 0;
}
