// Particles advanced per second through a three-level builder tree (10 x 10 x 100 point groups,
// 10,110 particles) as a ratio to a plain loop updating the same particles without the tree,
// measured in the same run: the cost of the tree's walk, clock and draw-item bookkeeping.
// And a tree of 256 levels of one particle each against one level of 256 particles: per
// particle the deep tree should cost about the same, not a walk up its whole chain.
#include <benchmark/benchmark.h>

#include "particles/engine/populations/point_groups.h"
#include "particles/trees/builder_tree.h"

namespace {

ZQI_PtclSysNode_Emitter& AddGroup(ZQI_PtclSys_Node& parent, unsigned count)
{
    auto* node = new ZQI_PtclSysNode_Emitter();
    auto* group = new ZQI_PtclSysPhys_ConstPntGroup();
    group->count.value = count;
    node->physics = DS_SafePtr<ZQI_PtclSysPhys_Points>(group);
    parent.children.value.emplace_back(node);
    node->parent = &parent;
    return *node;
}

struct ThreeLevelTree {
    ThreeLevelTree()
    {
        AddGroup(AddGroup(AddGroup(*description.root, 10), 10), 100);
        made = description.CreateRenderObject();
    }
    // Every particle of the tree, root particle first.
    ParticleList AllParticles() const
    {
        ParticleList all;
        Collect(*description.root, all);
        return all;
    }
    static void Collect(ZQI_PtclSys_Node& node, ParticleList& all)
    {
        if (ParticleList* own = node.GetParticles()) all.insert(all.end(), own->begin(), own->end());
        for (auto& child : node.children.value) Collect(*child, all);
    }

    ZQI_PtclSys_Builder description;
    std::unique_ptr<DS_ABObj> made;
};

void BM_Baseline_PlainUpdateLoop(benchmark::State& state)
{
    ThreeLevelTree tree;
    ParticleList particles = tree.AllParticles();
    for (auto _ : state) {
        UpdateParticleVector(particles, 0.016f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(particles.size()));
}

void BM_ThreeLevelTree(benchmark::State& state)
{
    ThreeLevelTree tree;
    const std::size_t count = tree.AllParticles().size();
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.016f;
        tree.made->Update(t);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(count));
}

// A chain of `levels` one-particle nodes, or one node of as many particles.
struct ChainTree {
    ChainTree(int levels, bool deep)
    {
        if (deep) {
            ZQI_PtclSys_Node* node = description.root.Get();
            for (int i = 0; i < levels; ++i) node = &AddGroup(*node, 1);
        } else {
            AddGroup(*description.root, unsigned(levels));
        }
        made = description.CreateRenderObject();
    }
    ZQI_PtclSys_Builder description;
    std::unique_ptr<DS_ABObj> made;
};

void RunChainTree(benchmark::State& state, bool deep)
{
    const int levels = int(state.range(0));
    ChainTree tree(levels, deep);
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.016f;
        tree.made->Update(t);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * levels);
}

void BM_WideTreeOneLevel(benchmark::State& state) { RunChainTree(state, false); }
void BM_DeepTreeOneParticleALevel(benchmark::State& state) { RunChainTree(state, true); }

BENCHMARK(BM_WideTreeOneLevel)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeepTreeOneParticleALevel)->Arg(256)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_Baseline_PlainUpdateLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThreeLevelTree)->Unit(benchmark::kMicrosecond);

}  // namespace
