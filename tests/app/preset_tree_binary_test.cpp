// The embedded show's slide of preset trees, played alone by the headless player with a fixed
// step: sparks with trails, curves with their inner glow and balloons show over the slide's
// picture, and two runs write the same frames.
#include <gtest/gtest.h>

#include "test_support/demo_slide_runs.h"

namespace {

TEST(PresetTreeBinary, TheTreesShowAndTwoRunsWriteTheSameFrames)
{
    demoslide::ExpectRepeatedFramesOverTheSlide(u"preset sparks", "morvelin_preset_trees", 50, 500);
}

}  // namespace
