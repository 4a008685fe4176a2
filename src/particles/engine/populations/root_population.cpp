/*
 * Implements the root-node population. The constructor builds its single particle and attaches
 * transforms that read the population's own parameters through pointers. Save and Read keep one
 * field order, with version branches for older records. Update moves the particle to its place
 * every frame and steps it, returning no newborns.
 */
#include "particles/engine/populations/root_population.h"

#include "framework/archive/archive.h"
#include "framework/chrono/chrono_wrap_io.h"
#include "framework/params/param_io.h"
#include "particles/engine/geometry/slider_setup.h"
#include "particles/engine/transforms/spin_transforms.h"

namespace {
// Multiplies a channel by a time-enveloped parameter's current value, read every frame.
template <class P>
class PtclTr_ChronoMultiplicator : public PtclTr_FloatPrm {
public:
    // The pointer is not owned; it points at the owning population's size or alpha.
    PtclTr_ChronoMultiplicator(int32_t channelIndex, const ChronoWrap<P>* p) : PtclTr_FloatPrm(channelIndex), param(p) {}
    bool Apply(float, Particle& particle) override
    {
        // Scales rather than sets, so this composes with whatever else writes the channel; Apply
        // always returns true.
        Channel(particle) *= param->Current();
        return true;
    }

    const ChronoWrap<P>* param;
};
}  // namespace

ZQI_PtclSysPhys_RootPnt::ZQI_PtclSysPhys_RootPnt(const D3DXVECTOR3& where) : position(where)
{
    SetUpSlider(spinSpeed, 0.0069813174f, 0.0f, 0);
    // Going by the field's note, the default 100 at scale 0.01 gives a size factor of 1, leaving
    // the channel unchanged.
    SetUpSlider(size, 0.01f, 0.0f, 100);
    DS_SafePtr<Particle> root(new Particle());
    // Reset before any transform is attached, so the transforms start from a fresh particle.
    root->Reset();
    // The orientation reads through pointers into these members, so edits to direction, speed or
    // angle take effect without rebuilding the particle.
    AttachTransform<PtclTr_Orientation>(*root, OrientationRef{nullptr, &spinDirection.value, &spinSpeed.result, &angle.radians});
    AttachTransform<PtclTr_ChronoMultiplicator<UINTSclaleTo<float>>>(*root, kChannelSize, &size);
    AttachTransform<PtclTr_ChronoMultiplicator<ZQI_SmartAlpha>>(*root, kChannelAlpha, &alpha);
    particles.push_back(std::move(root));
}

bool ZQI_PtclSysPhys_RootPnt::Save(DS_IOF_Archive& ar)
{
    // Read's version branches follow this number.
    ar.WriteClassHeader(u"ZQI_PtclSysPhys_RootPnt", 3);
    WriteParam(ar, position);
    // Rotation-block version; Read flips the angle of blocks older than 2.
    ar.WriteInt(2);
    WriteParam(ar, spinDirection);
    WriteParam(ar, spinSpeed);
    WriteParam(ar, angle);
    WriteChronoWrap(ar, size);
    WriteChronoWrap(ar, alpha);
    SavePointsLevel(ar);
    return true;
}

bool ZQI_PtclSysPhys_RootPnt::Read(DS_IOF_Archive& ar, uint32_t version)
{
    ReadParamDirect(ar, position);
    const int32_t rotationVersion = ar.ReadInt();
    ReadParamDirect(ar, spinDirection);
    ReadParam(ar, spinSpeed);
    ReadParam(ar, angle);
    // For example, a stored 90 becomes 270.
    if (rotationVersion < 2) angle.Set(360u - angle.value, nullptr);
    // A version-1 record reads neither, so the constructor's size and alpha stay.
    if (version == 2) {
        // The casts read only the wrapped parameter and leave its envelope untouched.
        ReadParam(ar, static_cast<UINTSclaleTo<float>&>(size));
        ReadParam(ar, static_cast<ZQI_SmartAlpha&>(alpha));
    } else if (version > 2) {
        ReadChronoWrap(ar, size);
        ReadChronoWrap(ar, alpha);
    }
    ReadPointsLevel(ar);
    return true;
}

ParticleList ZQI_PtclSysPhys_RootPnt::Update(const ParticleList*, float dt)
{
    for (auto& root : particles) {
        // For example, position (1, 2, 0) with offset (10, 0, 0) puts the particle at (11, 2, 0).
        root->Position() = position.value + positionOffset;
        root->Update(dt);
    }
    // The root never creates children of its own.
    return {};
}
