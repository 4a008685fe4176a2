// A text link in a playing two-slide project: the pointer reaches it through the project's
// targets for the current slide, hovering over its text shows the hand, and a click on the
// text moves the show to the second slide.
#include <gtest/gtest.h>

#include "objects/sprite_text.h"
#include "platform/win32/win_user.h"
#include "player/resources/doc_res_manager.h"
#include "player/slides/compositor_root_layer.h"
#include "player/slides/offscreen_build.h"
#include "player/slides/slide_show_project.h"
#include "player/player_readers.h"

namespace {

TEST(TextLinkProject, AClickOnTheLinkTextJumpsThePlayingShowToTheSecondSlide)
{
    RegisterPlayerReaders();
    LoadedProject loaded;
    loaded.resources = std::make_unique<DS_DocResManager>();
    loaded.show = std::make_unique<DS_SlideShow_Light>();
    const OffscreenBuild build(*loaded.resources);
    for (int i = 0; i < 2; ++i) {
        auto slide = std::make_unique<DS_SlideContainer>();
        slide->compositor = std::make_unique<CompositorRootLayer>(std::make_unique<DS_2D_Light>());
        if (i == 0) {
            auto link = std::make_unique<DS_TextLinkConstructor>();
            link->centre.Assign({30.0f, 20.0f, 0.0f});
            link->height.Assign(10u);
            link->width.Assign(20u);
            link->targetSlide = 1;
            slide->visualDescriptions.push_back(std::move(link));
        }
        loaded.show->slides.emplace_back(slide.release());
    }
    SlideShowProject project(std::move(loaded));
    project.BuildSlides();
    project.Show().SelectSlide(0);
    // Window pixels are canvas pixels here.
    DocCanvas& canvas = project.Resources().Canvas();
    canvas.scaleX = canvas.scaleY = 1.0f;
    SetThreadRenderContext(nullptr);

    auto targets = project.CurrentVisualObjects();
    ASSERT_EQ(targets.size(), 1u);
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    EXPECT_EQ(targets[0]->HoverAt(45, 20), 0);
    EXPECT_NE(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
    EXPECT_EQ(targets[0]->HoverAt(40, 25), 1);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
    targets[0]->ClickAt(45, 20);
    EXPECT_EQ(project.Show().CurrentIndex(), 0);
    targets[0]->ClickAt(30, 20);
    EXPECT_EQ(project.Show().CurrentIndex(), 1);
}

}  // namespace
