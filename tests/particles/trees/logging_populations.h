#pragma once
// A point population for following the builder tree's calls: it makes a number of children per
// parent at spawn and a number of newborns every update, and logs both.
#include <string>
#include <vector>

#include "particles/engine/engine_test_support.h"
#include "particles/engine/particle/spawn_budget.h"
#include "particles/engine/populations/population_base.h"

namespace treetest {

// Children per parent, each dying with its parent; logs "name:spawn:n" and "name:update:context".
class GroupPoints : public ZQI_PtclSysPhys_Points {
public:
    GroupPoints(std::string n, unsigned perParent, std::vector<std::string>* l) : name(std::move(n)), count(perParent), log(l) {}

    ParticleList SpawnFor(const ParticleList* parents) override
    {
        ParticleList born;
        if (!parents) return born;
        const uint64_t allowed = SpawnAllowance(count, parents->size());
        for (const DS_SafePtr<Particle>& parent : *parents) {
            for (unsigned i = 0; i < count && born.size() < allowed; ++i) {
                DS_SafePtr<Particle> child(new Particle());
                child->parent = parent;
                child->Reset();
                InitChild(*child);
                particles.push_back(child);
                born.push_back(child);
            }
        }
        log->push_back(name + ":spawn:" + std::to_string(born.size()));
        return born;
    }
    ParticleList Update(const ParticleList* context, float dt) override
    {
        log->push_back(name + ":update:" + (context ? std::to_string(context->size()) : "none"));
        ZQI_PtclSysPhys_Points::Update(context, dt);
        ParticleList born;
        for (unsigned i = 0; i < perFrame; ++i) {
            DS_SafePtr<Particle> p(new Particle());
            p->Reset();
            InitChild(*p);
            particles.push_back(p);
            born.push_back(p);
        }
        return born;
    }
    void InitChild(Particle& p) override
    {
        p.flags |= kParticleDiesWithParent | childFlags;
        AttachTransform<RecordingTransform>(p, name + "-own", log);
    }

    std::string name;
    unsigned count;
    unsigned perFrame = 0;
    uint32_t childFlags = 0;
    std::vector<std::string>* log;
};

}  // namespace treetest
