/*
 * Holds what every particle effect shares, its name, a descriptor looked up by name in a registry
 * of factories, and the time flag, together with their serialisation. PtclTr_EffectsVector keeps a
 * clone of each of a node's effects for one particle, made by Restart, and on each Apply advances
 * the shared effect clock and applies every clone in order. The remaining functions read or make
 * shared parameter holders, creating a holder when there is none.
 */
#include "particles/engine/effects/effect_base.h"

#include <algorithm>

#include "framework/archive/archive.h"
#include "framework/paramblocks/geometric_params.h"
#include "framework/params/param_io.h"
#include "geometry/gradients/gradients.h"
#include "particles/engine/geometry/slider_setup.h"

std::map<zqi_string, EffectDescriptorFactory>& GetEffectDescriptorRegistry()
{
    // Built at the first call, whatever order other statics reach it in.
    static std::map<zqi_string, EffectDescriptorFactory> registry;
    return registry;
}

ZQI_ParticlSystem_Effect::ZQI_ParticlSystem_Effect() = default;

ZQI_ParticlSystem_Effect::ZQI_ParticlSystem_Effect(const ZQI_ParticlSystem_Effect& other)
    : ZQI_IOF_Item(other), timeFlag(other.timeFlag), descriptor(other.descriptor)
{
}

bool ZQI_ParticlSystem_Effect::Read(DS_IOF_Archive& ar, uint32_t version)
{
    ar.ReadWString(name);
    // Version 1 stores only the name, version 2 adds the descriptor name and version 3 the time
    // flag.
    if (version > 1) {
        const zqi_string descriptorName = ar.ReadWString();
        const auto& registry = GetEffectDescriptorRegistry();
        const auto it = registry.find(descriptorName);
        // A name with no registered factory leaves the effect without a descriptor, which
        // WriteBody then writes as an empty name.
        std::unique_ptr<EffectDescriptor> record = it == registry.end() ? nullptr : it->second();
        if (record) record->name = descriptorName;
        descriptor = DS_SafePtr<EffectDescriptor>(record.release());
    }
    if (version > 2) ar.ReadBool(timeFlag);
    return true;
}

bool ZQI_ParticlSystem_Effect::WriteBody(DS_IOF_Archive& ar) const
{
    // Always written as version 3, so all three fields are stored.
    ar.WriteClassHeader(u"ZQI_ParticlSystem_Effect", 3);
    ar.WriteWString(name);
    ar.WriteWString(descriptor ? descriptor->name : zqi_string());
    ar.WriteBool(timeFlag);
    return true;
}

bool ZQI_ParticlSystem_Effect::ReadBaseLevel(DS_IOF_Archive& ar)
{
    return Read(ar, ar.ReadClassHeader());
}

PtclTr_EffectsVector::PtclTr_EffectsVector(const EffectList* nodeEffects, ZQI_VGeom2D* sourceShape)
    : effects(nodeEffects)
{
    context.sourceShape = sourceShape;
}

bool PtclTr_EffectsVector::Apply(float dt, Particle& particle)
{
    // The frame time is capped at 0.2: with dt = 0.5 and a speed of 1 the clock advances by 0.2.
    context.speed.step = context.speed.result * std::min(dt, 0.2f);
    context.speed.total += context.speed.step;
    // The instances' own results are ignored; this always answers true.
    for (auto& instance : instances) instance->Apply(context, particle);
    return true;
}

void PtclTr_EffectsVector::Restart(Particle& particle)
{
    // Instances made for an earlier particle are dropped first.
    instances.clear();
    if (!effects) return;
    // The node keeps an empty entry where a stored effect could not be made; it has nothing
    // to clone.
    for (std::size_t i = 0; i < effects->size(); ++i) {
        const ZQI_ParticlSystem_Effect* effect = (*effects)[i].Get();
        if (!effect) continue;
        DS_SafePtr<ZQI_ParticlSystem_Effect> instance(effect->Clone().release());
        // Each clone is set up for this particle before its first Apply.
        instance->InitForParticle(particle);
        instances.push_back(std::move(instance));
    }
}

DS_IOF_Archive& ReadSharedSlider(DS_IOF_Archive& ar, DS_SafePtr<UINTSclaleTo<float>>& holder)
{
    if (!holder) holder = DS_SafePtr<UINTSclaleTo<float>>(new UINTSclaleTo<float>());
    ReadParam(ar, *holder);
    return ar;
}

DS_IOF_Archive& ReadSharedSmartAngle(DS_IOF_Archive& ar, DS_SafePtr<ZQI_SmartAngle>& holder)
{
    if (!holder) holder = DS_SafePtr<ZQI_SmartAngle>(new ZQI_SmartAngle());
    ReadParam(ar, *holder);
    return ar;
}

DS_SafePtr<UINTSclaleTo<float>> NewSharedSlider(float scale, float offset, unsigned value)
{
    DS_SafePtr<UINTSclaleTo<float>> slider(new UINTSclaleTo<float>());
    SetUpSlider(*slider, scale, offset, value);
    return slider;
}

void ReadGradientInto(DS_IOF_Archive& ar, ZQI_CustomGradient& gradient)
{
    DS_SafePtr<ZQI_VGradient> read(ar.ReadObjectByName<ZQI_VGradient>().release());
    // The object already held is not set again; a null read replaces an existing gradient with
    // none.
    if (read.Get() != gradient.value.Get()) gradient.Set(read, nullptr);
}
