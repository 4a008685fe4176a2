// The one-pass walk that drops ended records: survivors keep their order whatever ends, entries
// added during the walk are visited in it, and a dropped entry is let go before the next visit.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "particles/engine/engine_test_support.h"
#include "particles/engine/particle/live_particle_count.h"
#include "particles/engine/particle/visit_and_compact.h"
#include "particles/engine/populations/curve_populations.h"
#include "particles/engine/populations/source_populations.h"
#include "particles/engine/populations/trace_line.h"

namespace {

TEST(VisitAndCompact, SurvivorsKeepTheirOrder)
{
    // 'k' keeps the entry at that index, 'd' drops it.
    const std::vector<std::string> patterns{"", "k", "d", "kkkk", "dddd", "kdkdk", "dkdkd", "ddkk", "kkdd", "dkkdddk"};
    for (const std::string& pattern : patterns) {
        std::vector<int> list;
        std::vector<int> expected;
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            list.push_back(static_cast<int>(i));
            if (pattern[i] == 'k') expected.push_back(static_cast<int>(i));
        }
        std::vector<int> visited;
        VisitAndCompact(list, [&](std::size_t i) {
            visited.push_back(list[i]);
            return pattern[static_cast<std::size_t>(list[i])] == 'k';
        });
        EXPECT_EQ(list, expected) << pattern;
        EXPECT_EQ(visited.size(), pattern.size()) << pattern;
    }
}

TEST(VisitAndCompact, EntriesAddedDuringThePassAreVisitedInIt)
{
    std::vector<int> list{0, 1, 2};
    std::vector<int> visited;
    VisitAndCompact(list, [&](std::size_t i) {
        const int value = list[i];
        visited.push_back(value);
        if (value == 1) {
            for (int k = 0; k < 64; ++k) list.push_back(100 + k);  // moves the list
        }
        return value % 2 != 0;  // drops 0, 2 and the even newcomers
    });
    ASSERT_EQ(visited.size(), 67u);
    EXPECT_EQ(visited[3], 100);
    std::vector<int> expected{1};
    for (int k = 0; k < 64; ++k)
        if ((100 + k) % 2 != 0) expected.push_back(100 + k);
    EXPECT_EQ(list, expected);
}

TEST(VisitAndCompact, ADroppedRecordIsLetGoBeforeTheNextVisit)
{
    ParticleList list;
    for (int i = 0; i < 4; ++i) list.push_back(NewParticle());
    const int64_t before = LiveParticleToken::Count();
    std::vector<int64_t> seen;
    VisitAndCompact(list, [&](std::size_t i) {
        seen.push_back(before - LiveParticleToken::Count());
        return i % 2 != 0;
    });
    EXPECT_EQ(seen, (std::vector<int64_t>{0, 1, 1, 2}));
    EXPECT_EQ(list.size(), 2u);
}

// Half the parents die in one frame, in no tidy order: each population keeps the records of
// the others, in their order.
constexpr bool kDies[] = {true, false, true, true, false, false, true, false, true, true};
constexpr std::size_t kParents = sizeof(kDies) / sizeof(kDies[0]);

TEST(VisitAndCompact, PopulationsKeepTheRecordsOfSurvivingParentsInOrder)
{
    ParticleList parents;
    for (std::size_t i = 0; i < kParents; ++i) parents.push_back(NewParticle());

    ZQI_PtclSysPhys_SourceFig source;
    source.cycle.delay.value = 10.0f;
    source.SpawnFor(&parents);
    ZQI_PtclSysPhys_LineCurv curves;
    const ParticleList heads = curves.SpawnFor(&parents);
    ASSERT_EQ(heads.size(), kParents);
    ZQI_PtclSysPhys_TraceLine trace;
    for (const auto& head : heads) trace.StartTrace(head);

    for (std::size_t i = 0; i < kParents; ++i)
        if (kDies[i]) parents[i]->flags |= kParticleDead;
    source.Update(nullptr, 0.1f);
    curves.Update(nullptr, 0.1f);
    trace.Update(nullptr, 0.1f);

    std::vector<Particle*> wantParents;
    std::vector<Particle*> wantHeads;
    for (std::size_t i = 0; i < kParents; ++i) {
        if (kDies[i]) continue;
        wantParents.push_back(parents[i].Get());
        wantHeads.push_back(heads[i].Get());
    }
    std::vector<Particle*> gotParents;
    for (const auto& channel : source.channels) gotParents.push_back(channel->parent.Get());
    EXPECT_EQ(gotParents, wantParents);
    std::vector<Particle*> gotCurves;
    for (const auto& record : curves.records) gotCurves.push_back(record.head.Get());
    EXPECT_EQ(gotCurves, wantHeads);
    // The dead curves' traces have nothing laid yet, so they go in the same pass.
    std::vector<Particle*> gotTraces;
    for (const auto& record : trace.records) gotTraces.push_back(record.head.Get());
    EXPECT_EQ(gotTraces, wantHeads);
}

}  // namespace
