/*
 * Runs the multiplying effects. The shared Apply picks a channel or a vector by index and asks the
 * subclass for a factor. The subclasses supply that factor from a per-particle jittered constant,
 * a graph over the particle's life, or a gradient sampled where the parent sits. Each subclass
 * saves its own header and data, then the shared level (multiplicator header, index, mode,
 * weights, base level), and reads in that same order.
 */
#include "particles/engine/effects/multiplicator_effects.h"

#include "framework/archive/archive.h"
#include "particles/engine/geometry/shared_param_readers.h"
#include "particles/engine/geometry/slider_setup.h"
#include "platform/win32/crt_rand.h"

bool ZQI_PtclSysEff_Multiplicator::Apply(EffectContext& context, Particle& particle)
{
    // t is the effect clock and a the particle's life; each subclass decides which of them, if
    // either, shapes the factor.
    const float t = context.speed.total, a = particle.Life();
    if (mode == kChannel) {
        if (index < 0 || index >= kChannelCount) return true;
        particle.channels[index] *= FactorAt(t, a, particle);
    } else if (mode == kVector) {
        if (index < 0 || index >= kVectorCount) return true;
        D3DXVECTOR3& v = particle.vectors[index];
        const float fx = FactorAt(t, a, particle);
        // Each weight blends between no change and the full factor: with a factor of 3 and a
        // weight of 0.5, x is multiplied by 2, and a weight of 0 leaves x alone. The factor is
        // asked for separately for x and for y.
        v.x *= fx * weightX + 1.0f - weightX;
        const float fy = FactorAt(t, a, particle);
        v.y *= fy * weightY + 1.0f - weightY;
    }
    return true;
}

bool ZQI_PtclSysEff_Multiplicator::ReadLevel(DS_IOF_Archive& ar)
{
    const uint32_t version = ar.ReadClassHeader();
    ar.ReadInt(index);
    // Version 1 stores only the index, so mode and weights keep their defaults: channel mode and
    // zero weights.
    if (version > 1) {
        ar.ReadInt(mode);
        ar.ReadFloat(weightX);
        ar.ReadFloat(weightY);
        ar.ReadFloat(weightZ);
    }
    return ReadBaseLevel(ar);
}

bool ZQI_PtclSysEff_Multiplicator::WriteLevel(DS_IOF_Archive& ar) const
{
    ar.WriteClassHeader(u"ZQI_PtclSysEff_Multiplicator", 2);
    ar.WriteInt(index);
    ar.WriteInt(mode);
    ar.WriteFloat(weightX);
    ar.WriteFloat(weightY);
    ar.WriteFloat(weightZ);
    return WriteBody(ar);
}

ZQI_PtclSysEff_VariatorMF::ZQI_PtclSysEff_VariatorMF()
    : factor(new ZQI_JitterParam()), random(static_cast<float>(crt::rand()) / 32767.0f)
{
    SetUpSlider(*factor, 0.01f, 0.0f, 100);
}

ZQI_PtclSysEff_VariatorMF::ZQI_PtclSysEff_VariatorMF(const ZQI_PtclSysEff_VariatorMF& other)
    : ZQI_PtclSysEff_Multiplicator(other), factor(other.factor), random(static_cast<float>(crt::rand()) / 32767.0f)
{
}

bool ZQI_PtclSysEff_VariatorMF::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysEff_VariatorMF", 1);
    WriteJitterPairValues(ar, *factor);
    return WriteLevel(ar);
}

bool ZQI_PtclSysEff_VariatorMF::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadSharedJitterParam(ar, factor);
    return ReadLevel(ar);
}

float ZQI_PtclSysEff_VariatorMF::FactorAt(float, float, const Particle&) const
{
    // Mixes the jitter and 1 by the draw, then scales by the factor. Factor 1, jitter 0.5 and draw
    // 0.25 give 1 x (0.75 x 0.5 + 0.25) = 0.625. The result runs from factor x jitter (draw 0) to
    // the full factor (draw 1).
    return factor->result * ((1.0f - random) * factor->jitter.result + random);
}

bool ZQI_PtclSysEff_Graph::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysEff_Graph", 1);
    if (graph.value) graph.value->Save(ar);
    return WriteLevel(ar);
}

bool ZQI_PtclSysEff_Graph::Read(DS_IOF_Archive& ar, uint32_t)
{
    graph.SetGraph(DS_SafePtr<ZQI_VGraph>(ar.ReadObjectByName<ZQI_VGraph>().release()));
    return ReadLevel(ar);
}

float ZQI_PtclSysEff_Graph::FactorAt(float, float life, const Particle&) const
{
    // The graph is sampled at the particle's life, so the factor follows the graph's curve as the
    // particle ages.
    return graph.value ? graph.Evaluate(life) : 1.0f;
}

bool ZQI_PtclSysEff_Gradient::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysEff_Gradient", 1);
    if (gradient.value) gradient.value->Save(ar);
    return WriteLevel(ar);
}

bool ZQI_PtclSysEff_Gradient::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadGradientInto(ar, gradient);
    return ReadLevel(ar);
}

float ZQI_PtclSysEff_Gradient::FactorAt(float, float, const Particle& particle) const
{
    const Particle* parent = particle.Parent();
    if (!parent || !gradient.value) return 1.0f;
    // The gradient is read at the parent's position, not the particle's own, so the factor follows
    // where the parent is.
    return gradient.value->ValueAt(parent->Position());
}
