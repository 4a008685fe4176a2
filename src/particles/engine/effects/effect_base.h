#pragma once
// The node effect: one behaviour a builder-tree node gives every particle it spawns. A node
// keeps one object per effect; each newborn gets a clone of every effect (an instance) that
// shares the node effect's parameter objects, so edits reach living particles, and draws its
// own random values.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "framework/archive/item.h"
#include "framework/params/ds_safe_ptr.h"
#include "framework/params/scaled_params.h"
#include "framework/zqi_string.h"
#include "particles/engine/effects/effect_visitor.h"
#include "particles/engine/transforms/transform.h"

class DS_IOF_Archive;
class ZQI_VGeom2D;
class ZQI_SmartAngle;
class ZQI_CustomGradient;

// What every effect's Apply sees: the particle's effect clock and the shape of the population
// of the node's parent node.
struct EffectContext {
    MediaSpeedParam speed;           // step = this frame's step, total = the effect clock
    ZQI_VGeom2D* sourceShape = nullptr;
};

// A descriptor record found by name when an effect is read; nothing registers any.
struct EffectDescriptor {
    uint32_t word = 0;
    zqi_string name;
};
using EffectDescriptorFactory = std::unique_ptr<EffectDescriptor> (*)();
std::map<zqi_string, EffectDescriptorFactory>& GetEffectDescriptorRegistry();

class ZQI_ParticlSystem_Effect : public ZQI_IOF_Item {
public:
    ZQI_ParticlSystem_Effect();
    // A copy is an instance for one particle: it shares the descriptor and keeps the time flag,
    // but not the name, which only the node's effect reads and saves; a long stored name would
    // otherwise be copied into every newborn.
    ZQI_ParticlSystem_Effect(const ZQI_ParticlSystem_Effect& other);
    ZQI_ParticlSystem_Effect& operator=(const ZQI_ParticlSystem_Effect&) = delete;
    ~ZQI_ParticlSystem_Effect() override = default;

    // Once per new instance, at the particle's birth.
    virtual bool InitForParticle(Particle&) { return true; }
    virtual bool Apply(EffectContext& context, Particle& particle) = 0;
    // A per-particle instance sharing this effect's parameters.
    virtual std::unique_ptr<ZQI_ParticlSystem_Effect> Clone() const = 0;
    virtual bool Accept(ParticleEffectVisitor& visitor) = 0;
    virtual bool NeedsWrapAddressing() const { return false; }

    // The base level: name, from version 2 the descriptor name, from version 3 the time flag.
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    bool WriteBody(DS_IOF_Archive& ar) const;
    // Reads the base level's header, then the base level.
    bool ReadBaseLevel(DS_IOF_Archive& ar);

    zqi_string name;
    bool timeFlag = false;
    DS_SafePtr<EffectDescriptor> descriptor;
};

// The one concrete form of every effect: T's effect side, and a transform side so an instance
// can also be attached to a particle directly. Both bases have virtual destructors, so a holder
// of either base deletes the whole object; an object is held through one kind of holder only.
template <class T>
class ZQI_PtclSysEffect final : public T, public ZQI_PtclTransform {
public:
    ZQI_PtclSysEffect() = default;
    // T's copy constructor shares the parameters and draws the instance's random values.
    ZQI_PtclSysEffect(const ZQI_PtclSysEffect& other) : T(other), ZQI_PtclTransform() {}

    std::unique_ptr<ZQI_ParticlSystem_Effect> Clone() const override
    {
        return std::make_unique<ZQI_PtclSysEffect>(*this);
    }
    bool Accept(ParticleEffectVisitor& visitor) override { return visitor.Visit(static_cast<T&>(*this)); }

    // Attached directly, the effect runs as in a birth frame: step 0, clock 0, no shape.
    bool Apply(float, Particle& particle) override
    {
        EffectContext context;
        return T::Apply(context, particle);
    }
    using T::Apply;
};

// The instances of one particle and their effect clock.
class PtclTr_EffectsVector : public ZQI_PtclTransform {
public:
    using EffectList = std::vector<DS_SafePtr<ZQI_ParticlSystem_Effect>>;

    PtclTr_EffectsVector(const EffectList* nodeEffects, ZQI_VGeom2D* sourceShape);

    // Step = speed x min(dt, 0.2); the clock grows by it; every instance runs once.
    bool Apply(float dt, Particle& particle) override;
    // New instances of the node's effects, each initialising the particle. Entries without an
    // effect are skipped.
    void Restart(Particle& particle) override;

    EffectList instances;
    const EffectList* effects;
    EffectContext context;
};

// A missing slider is made (scale 1, offset 0, value 0); the value is set and announced when
// it differs.
DS_IOF_Archive& ReadSharedSlider(DS_IOF_Archive& ar, DS_SafePtr<UINTSclaleTo<float>>& holder);
// The same for an angle in degrees.
DS_IOF_Archive& ReadSharedSmartAngle(DS_IOF_Archive& ar, DS_SafePtr<ZQI_SmartAngle>& holder);

// A gradient by class name; the parameter takes it and announces it when it differs.
void ReadGradientInto(DS_IOF_Archive& ar, ZQI_CustomGradient& gradient);

// A shared slider made with its own scale and default.
DS_SafePtr<UINTSclaleTo<float>> NewSharedSlider(float scale, float offset, unsigned value);
