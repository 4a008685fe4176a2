// The show as the application holds it: its resources installed while it lives, device
// loss and restore reaching the slides and the document, and the thread's slots left clean
// when a project goes or fails to read.
#include "player/slides/slide_show_project.h"

#include <gtest/gtest.h>

#include "player/app/player_app.h"
#include "player/render/render_context.h"
#include "player/slides/slide_fixtures.h"

namespace {

using namespace slidefix;

class ShowProjects : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterSlideTestClasses(); }
    void TearDown() override { SetThreadRenderContext(nullptr); }
};

Bytes TwoSlideProject() { return Project("", ShowRecord({SlideRecord({}, {ObjectRecord()}), SlideRecord({})})); }

TEST_F(ShowProjects, LossRestoreAndDestructionReachTheSlidesAndTheDocument)
{
    SlideShowSubsystems subsystems;
    const Bytes bytes = TwoSlideProject();
    auto project = subsystems.ReadEmbeddedProject(bytes.data(), static_cast<DWORD>(bytes.size()));
    auto& show = dynamic_cast<SlideShowProject&>(*project);
    EXPECT_EQ(GetCurrentDocResManager(), &show.Resources());
    EXPECT_EQ(GetThreadRenderContext(), show.Show().renderContext.Get());
    project->BuildSlides();
    project->Update(1.0f);
    ASSERT_TRUE(project->HasCurrentSlide());
    EXPECT_EQ(project->CurrentVisualObjects().size(), 1u);

    project->ReleaseDeviceObjects();
    for (auto& slide : show.Show().slides) EXPECT_EQ(Layer(*slide).log.back(), "release");
    project->RestoreDeviceObjects();
    EXPECT_EQ(Layer(*show.Show().slides[0]).log.back(), "states");
    // A second loss, then the resources' own release at destruction, must both be harmless.
    project->ReleaseDeviceObjects();
    project.reset();
    EXPECT_EQ(GetThreadDocResManager(), nullptr);
    EXPECT_EQ(GetThreadRenderContext(), nullptr) << "the slot keeps the context the show took with it";
}

TEST_F(ShowProjects, AnEmbeddedProjectThatFailsLeavesTheMainContextInstalled)
{
    SlideShowSubsystems subsystems;
    const Bytes whole = TwoSlideProject();
    const Bytes bytes(whole.begin(), whole.end() - 3);
    EXPECT_THROW(subsystems.ReadEmbeddedProject(bytes.data(), static_cast<DWORD>(bytes.size())), DS_Error);
    EXPECT_EQ(GetThreadRenderContext(), &PlayerMainRenderContext());
    EXPECT_THROW(subsystems.ReadEmbeddedProject(bytes.data(), 0), unsigned int);
}

}  // namespace
