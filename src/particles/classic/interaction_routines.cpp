#include "particles/classic/interaction_routines.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "framework/paramblocks/geometric_params.h"

bool PRC_OR::Check(float dt, CtrlParticle& particle)
{
    for (const auto& c : conditions)
        if (c && c->Check(dt, particle)) return true;
    return false;
}

PRC_CrossLine PRC_CrossLine::Through(float x1, float y1, float x2, float y2)
{
    return PRC_CrossLine(y1 - y2, x2 - x1, x1 * y2 - x2 * y1);
}

bool PRC_CrossLine::Check(float, CtrlParticle& particle)
{
    const D3DXVECTOR3 q = particle.DrawnCentre();
    return a * q.x + b * q.y + c < 0.0f;
}

PRC_CrossQuad::PRC_CrossQuad(const MediaQuad& quad)
{
    static constexpr int kEdges[4][2] = {{0, 2}, {2, 3}, {3, 1}, {1, 0}};
    for (const auto& e : kEdges) {
        const D3DXVECTOR3& p1 = quad.corners[e[0]].value;
        const D3DXVECTOR3& p2 = quad.corners[e[1]].value;
        conditions.emplace_back(new PRC_CrossLine(PRC_CrossLine::Through(p1.x, p1.y, p2.x, p2.y)));
    }
}

bool IPR_InteractionRoutine::Step(float dt, CtrlParticle& particle)
{
    if (!condition || !condition->Check(dt, particle)) return true;
    CtrlParticleHolder partner;
    return action ? action->Apply(particle, partner) : true;
}

void RainDropListSort(CtrlParticleList& particles, float factor)
{
    // Each key is taken once into an array and sorted there; the nodes are then spliced into
    // that order, so the list's particles are neither copied nor touched again.
    struct Keyed {
        float key;
        std::size_t place;  // in the list: equal keys keep the list's order
        CtrlParticleList::iterator node;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(particles.size());
    for (auto it = particles.begin(); it != particles.end(); ++it) {
        const float key = (*it)->position.y - (*it)->SizeValue() * factor;
        // A key that is no number goes last, so that the order stays a strict one.
        keyed.push_back({std::isnan(key) ? std::numeric_limits<float>::infinity() : key, keyed.size(), it});
    }
    std::sort(keyed.begin(), keyed.end(),
              [](const Keyed& a, const Keyed& b) { return a.key < b.key || (a.key == b.key && a.place < b.place); });
    CtrlParticleList sorted;
    for (const Keyed& k : keyed) sorted.splice(sorted.end(), particles, k.node);
    particles.swap(sorted);
}
