// The embedded show's slide of builder-tree pictures, played alone by the headless player with
// a fixed step: the pictures show over the slide's picture, and two runs write the same frames.
#include <gtest/gtest.h>

#include "test_support/demo_slide_runs.h"

namespace {

TEST(TreePicturesBinary, ThePicturesShowAndTwoRunsWriteTheSameFrames)
{
    demoslide::ExpectRepeatedFramesOverTheSlide(u"tree pictures", "morvelin_tree_pictures", 50, 500);
}

}  // namespace
