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
    return Crossed(particle.DrawnCentre());
}

PRC_CrossQuad::PRC_CrossQuad(const MediaQuad& quad)
{
    for (const PRC_CrossLine& line : Lines(quad)) conditions.emplace_back(new PRC_CrossLine(line));
}

std::array<PRC_CrossLine, 4> PRC_CrossQuad::Lines(const MediaQuad& quad)
{
    auto edge = [&quad](int from, int to) {
        const D3DXVECTOR3& p1 = quad.corners[from].value;
        const D3DXVECTOR3& p2 = quad.corners[to].value;
        return PRC_CrossLine::Through(p1.x, p1.y, p2.x, p2.y);
    };
    return {edge(0, 2), edge(2, 3), edge(3, 1), edge(1, 0)};
}

bool IPR_InteractionRoutine::Step(float dt, CtrlParticle& particle)
{
    if (!condition || !condition->Check(dt, particle)) return true;
    CtrlParticleHolder partner;
    return action ? action->Apply(particle, partner) : true;
}

void RainDropListSort(CtrlParticleList& particles, float factor)
{
    RainDropSortScratch scratch;
    RainDropListSort(particles, factor, scratch);
}

void RainDropListSort(CtrlParticleList& particles, float factor, RainDropSortScratch& scratch)
{
    // Each key is taken once into an array and sorted there; the nodes are then spliced into
    // that order, so the list's particles are neither copied nor touched again.
    using Keyed = RainDropSortScratch::Keyed;
    std::vector<Keyed>& keyed = scratch.keyed;
    keyed.clear();
    for (auto it = particles.begin(); it != particles.end(); ++it) {
        const float key = (*it)->position.y - (*it)->SizeValue() * factor;
        // A key that is no number goes last, so that the order stays a strict one.
        keyed.push_back({std::isnan(key) ? std::numeric_limits<float>::infinity() : key, keyed.size(), it});
    }
    const auto before = [](const Keyed& a, const Keyed& b) {
        return a.key < b.key || (a.key == b.key && a.place < b.place);
    };
    // Drops move little between steps: the list is nearly in order already, and an insertion
    // sort puts it right in about one pass. Past a few moves a drop (newborns far from their
    // place), the general sort takes over; the order is strict, so either gives the same one.
    const std::size_t budget = 8 * keyed.size() + 64;
    std::size_t moves = 0;
    for (std::size_t i = 1; i < keyed.size() && moves <= budget; ++i) {
        if (!before(keyed[i], keyed[i - 1])) continue;
        const Keyed k = keyed[i];
        std::size_t j = i;
        for (; j > 0 && before(k, keyed[j - 1]); --j) keyed[j] = keyed[j - 1];
        keyed[j] = k;
        moves += i - j;
    }
    if (moves > budget) std::sort(keyed.begin(), keyed.end(), before);
    if (moves == 0) return;
    // Only the nodes out of place move: a drop already next in line stays where it is (most
    // of them, with a few newborns to file).
    auto at = particles.begin();
    for (const Keyed& k : keyed) {
        if (k.node == at)
            ++at;
        else
            particles.splice(at, particles, k.node);
    }
}
