// Where a classic block's effect comes from: an effect the module lacks is compiled from the
// source the project stored for its link.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "particles/classic/classic_params.h"
#include "player/resources/doc_fixture.h"

namespace {

using ClassicEffects = resfix::DocTest;

TEST_F(ClassicEffects, ABlocksEffectTheModuleLacksComesFromTheProjectsStoredSource)
{
    std::ifstream in(MORVELIN_FIXTURES_DIR "/../../resources/module/effects/classic_particles.fx");
    const std::string source{std::istreambuf_iterator<char>(in), {}};
    ASSERT_FALSE(source.empty());
    ClassicParticleParams block;
    block.effectLink = DS_HLSLEffectFile(u"absent_module_for_tests.dll", 1000);
    ResourceFileRecord record;
    record.SetData(source.data(), std::uint32_t(source.size()));
    Tables().liveRecords[block.effectLink.Key()].push_back(record);
    block.LoadEffects();
    ASSERT_TRUE(block.effect);
    EXPECT_TRUE(block.effect->GetTechniqueByName("DrawGlowScreen"));
    EXPECT_EQ(block.blur, nullptr) << "no glow, no glow targets";
}

}  // namespace
