// The picture text link: target pixels mapped through the render context's inverse view and
// second base matrix onto the unturned picture quad, the hand cursor over it, and the jump
// to its slide, neither while its time line is off.
#include <gtest/gtest.h>

#include "objects/picture_text.h"
#include "platform/win32/win_user.h"
#include "player/render/render_context.h"
#include "player/slides/project_loading.h"
#include "player/slides/slide_fixtures.h"
#include "player/slides/slide_show.h"
#include "player/slides/thread_slide_show.h"

namespace {

// A link over the quad (20, 15) .. (40, 25) in a two-slide show; target pixels map to frame
// units as (x / 2 + 10, y / 2), so the quad covers pixels (20, 30) .. (60, 50).
class PictureLink : public ::testing::Test {
protected:
    static void SetUpTestSuite() { slidefix::RegisterSlideTestClasses(); }
    void SetUp() override
    {
        D3DXMatrixScaling(&context.inverseView, 0.5f, 0.5f, 1.0f);
        D3DXMatrixTranslation(&context.extraMatrix, 10.0f, 0.0f, 0.0f);
        SetThreadRenderContext(&context);
        link.quad.SetFromCentre(20.0f, 10.0f, D3DXVECTOR3(30.0f, 20.0f, 0.0f));
        link.targetSlide.Assign(1u);
        const Bytes bytes = slidefix::ShowRecord(
            {slidefix::SlideRecord(slidefix::SlideTimes{}), slidefix::SlideRecord(slidefix::SlideTimes{})});
        ArchiveReader reader(bytes.data(), bytes.size());
        show = ReadSlideShow(reader.Archive());
        for (auto& slide : show->slides) slide->Build();
        SetThreadSlideShow(show.get());
    }
    void TearDown() override
    {
        SetThreadSlideShow(nullptr);
        SetThreadRenderContext(nullptr);
    }

    RenderContext context;
    std::unique_ptr<DS_SlideShow_Light> show;
    DS_TextLink link;
};

TEST_F(PictureLink, HitsOnTheQuadEdgesIncludedWhateverItsAngle)
{
    struct Case {
        int x, y;
        bool hit;
    };
    const Case cases[] = {{20, 30, true},  {60, 50, true},  {40, 40, true},  {19, 40, false},
                          {61, 40, false}, {40, 29, false}, {40, 51, false}, {10, 10, false}};
    for (float angle : {0.0f, 45.0f}) {
        link.angle = angle;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " at " << angle << " degrees");
            EXPECT_EQ(link.HitTest(c.x, c.y), c.hit);
            SetCursor(LoadCursorW(nullptr, IDC_ARROW));
            EXPECT_EQ(link.Hover(c.x, c.y), c.hit ? 1 : 0);
            EXPECT_EQ(GetCursor() == LoadCursorW(nullptr, IDC_HAND), c.hit);
        }
    }
}

TEST_F(PictureLink, AClickOnTheQuadJumpsUnlessTheTimeLineIsOffOrTheSlideMissing)
{
    link.Click(61, 40);
    EXPECT_EQ(show->CurrentIndex(), -1) << "beside the quad";
    link.timing.Current()->state = ZQI_Timing::kOff;
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    EXPECT_EQ(link.Hover(40, 40), 0);
    EXPECT_NE(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
    link.Click(40, 40);
    EXPECT_EQ(show->CurrentIndex(), -1) << "off";
    link.timing.Current()->state = ZQI_Timing::kFadingIn;
    link.Click(60, 50);
    EXPECT_EQ(show->CurrentIndex(), 1) << "on the corner, while fading in";
    link.targetSlide.Assign(2u);
    show->SelectSlide(0);
    link.Click(40, 40);
    EXPECT_EQ(show->CurrentIndex(), 0) << "no third slide";
}

}  // namespace
