// The sprite texts at work: the link's hit test, cursor and slide jump, the scrolling text's
// texture ranges, and the picture drawn where the text is placed on the headless device.
#include <gtest/gtest.h>

#include "objects/sprite_text.h"
#include "platform/win32/win_user.h"
#include "player/compositor/compositor_fixture.h"
#include "player/player_readers.h"
#include "player/resources/doc_res_manager.h"
#include "player/slides/project_loading.h"
#include "player/slides/slide_fixtures.h"
#include "player/slides/slide_show.h"
#include "player/slides/thread_slide_show.h"
#include "sprites/sprite_bytes.h"
#include "sprites/sprite_particle.h"

namespace {

// A link at (200, 100) stored 41 high and 101 wide, over a canvas mapping window pixels 1:1.
class TextLink : public ::testing::Test {
protected:
    // Registers the slide test classes once, so that ReadSlideShow in SetUp can read the two-slide
    // record.
    static void SetUpTestSuite() { slidefix::RegisterSlideTestClasses(); }
    // The canvas scales are set to 1 so that the window pixels passed to Hover and Click are
    // canvas units. The link's centre, height and width then set the box that the hit tests trace.
    void SetUp() override
    {
        canvas.document.Canvas().scaleX = 1.0f;
        canvas.document.Canvas().scaleY = 1.0f;
        link.centre.Assign({200.0f, 100.0f, 0.0f});
        link.height.Assign(41u);
        link.width.Assign(101u);
        link.targetSlide = 1;
        // Only two slides are stored, at indices 0 and 1, so a target slide of 2 names no slide.
        // Each slide is built and the show installed for this thread, which is what Click jumps
        // through. TearDown clears it again so that no later test sees a freed show.
        const Bytes bytes = slidefix::ShowRecord({slidefix::SlideRecord(slidefix::SlideTimes{}), slidefix::SlideRecord(slidefix::SlideTimes{})});
        ArchiveReader reader(bytes.data(), bytes.size());
        show = ReadSlideShow(reader.Archive());
        for (auto& slide : show->slides) slide->Build();
        SetThreadSlideShow(show.get());
    }
    void TearDown() override { SetThreadSlideShow(nullptr); }

    spritefix::CanvasDocument canvas;
    std::unique_ptr<DS_SlideShow_Light> show;
    DS_TextLinkConstructor link;
};

TEST_F(TextLink, HitsInsideItsHalvedSizeEdgesIncluded)
{
    struct Case {
        int x, y;
        bool hit;
    };
    // The half sizes are 101 / 2 = 50 and 41 / 2 = 20, so hits run over x 150..250 and y 80..120
    // with both edges included. The misses sit one pixel past each edge: 251, 149, 121 and 79.
    for (const Case& c : {Case{250, 120, true}, Case{150, 80, true}, Case{251, 100, false}, Case{200, 121, false},
                          Case{149, 100, false}, Case{200, 79, false}}) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        // The cursor is reset to the arrow before each case, so a hand cursor can come only from
        // this case's Hover.
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        // Hover gives 1 on a hit and 0 on a miss, and sets the hand cursor only on a hit.
        EXPECT_EQ(link.Hover(c.x, c.y), c.hit ? 1 : 0);
        EXPECT_EQ(GetCursor() == LoadCursorW(nullptr, IDC_HAND), c.hit);
    }
}

TEST_F(TextLink, AClickOnTheTextJumpsToItsSlideUnlessTheTimeLineIsOffOrTheSlideMissing)
{
    // A click one pixel right of the box leaves the show at index -1, where no slide has been
    // shown yet.
    link.Click(251, 100);
    EXPECT_EQ(show->CurrentIndex(), -1);
    // With the time line off, the centre neither hovers nor jumps; once it is on again, the same
    // click moves to slide 1.
    link.timing.Current()->state = ZQI_Timing::kOff;
    EXPECT_EQ(link.Hover(200, 100), 0);
    link.Click(200, 100);
    EXPECT_EQ(show->CurrentIndex(), -1);
    link.timing.Current()->state = ZQI_Timing::kOn;
    link.Click(200, 100);
    EXPECT_EQ(show->CurrentIndex(), 1);
    // Slide 2 is past the two stored slides, so the click leaves the show on slide 1.
    link.targetSlide = 2;
    link.Click(200, 100);
    EXPECT_EQ(show->CurrentIndex(), 1);
}

TEST(ScrollingText, ShowsItsShareOfThePictureMovedByThePhase)
{
    spritefix::CanvasDocument canvas;
    struct Case {
        const char* what;
        float pictureWidth, pictureHeight;
        std::int32_t direction;
        float offset;
        float u0, u1, v0, v1;
    };
    // The shown share is 256 of 512 across, which is 0.5, and 128 of 128 down, which is 1. The
    // start follows 3f - 1 for a positive phase: f = 1/3 gives 0 and f = 0.5 gives 0.5. It follows
    // 3f + 1 for a negative one: -0.25 gives 0.25. A vertical direction moves v instead, giving
    // 0.5..1.5. With no stored size the share is the whole picture.
    const Case cases[] = {
        {"a 512 x 128 picture shown 256 x 128, phase 0", 512, 128, 0, 1.0f / 3.0f, 0.0f, 0.5f, 0.0f, 1.0f},
        {"moved along u by 3f - 1", 512, 128, 1, 0.5f, 0.5f, 1.0f, 0.0f, 1.0f},
        {"a negative offset gives 3f + 1", 512, 128, 0, -0.25f, 0.25f, 0.75f, 0.0f, 1.0f},
        {"vertical directions move v", 512, 128, 3, 0.5f, 0.0f, 0.5f, 0.5f, 1.5f},
        {"no stored picture size shows all of it", 0, 0, 0, 1.0f / 3.0f, 0.0f, 1.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DS_ScrollingTextConstructor text;
        text.width.Assign(256u);
        text.height.Assign(128u);
        text.pictureWidth = c.pictureWidth;
        text.pictureHeight = c.pictureHeight;
        text.direction = c.direction;
        // Both offsets get the phase, so whichever axis the direction moves reads the same value.
        text.offsetX = text.offsetY = c.offset;
        SpriteParticle s;
        text.UpdateSprite(s);
        EXPECT_NEAR(s.uRange[0], c.u0, 1e-5f);
        EXPECT_NEAR(s.uRange[1], c.u1, 1e-5f);
        EXPECT_NEAR(s.vRange[0], c.v0, 1e-5f);
        EXPECT_NEAR(s.vRange[1], c.v1, 1e-5f);
        // Half the assigned width, 256 / 2, whatever the case.
        EXPECT_EQ(s.halfWidth, 128.0f);
    }
}

// With period 4 and one view step each update moves the offset by 1 / 4. Directions 0 and 1 move
// offsetX from 0, and 2 and 3 move offsetY from 1/3. Even directions add and odd ones subtract, so
// direction 3 ends at 1/3 - 0.25.
TEST(ScrollingText, EachViewStepMovesTheOffsetByStepOverPeriodAlongItsDirection)
{
    spritefix::CanvasDocument canvas;
    for (std::int32_t direction : {0, 1, 2, 3}) {
        SCOPED_TRACE(direction);
        DS_ScrollingTextConstructor text;
        text.period = 4;
        text.direction = direction;
        text.viewStep = 1.0f;
        text.viewTime = 1.0f;
        SpriteParticle a, b;
        text.UpdateSprite(a);
        text.UpdateSprite(b);  // a second sprite of the same step moves nothing more
        const float sign = direction % 2 == 0 ? 1.0f : -1.0f;
        EXPECT_FLOAT_EQ(direction < 2 ? text.offsetX : text.offsetY, (direction < 2 ? 0.0f : 1.0f / 3.0f) + sign * 0.25f);
    }
}

// The text picture drawn through the shipped sprite-text effect where the text is placed.
class SpriteTextPixels : public compositortest::CompositorTest {
protected:
    static void SetUpTestSuite() { RegisterPlayerReaders(); }
    // The document becomes the thread's resource manager only after the base SetUp. TearDown
    // clears it before the base TearDown, which keeps the same order in reverse.
    void SetUp() override
    {
        CompositorTest::SetUp();
        SetThreadDocResManager(&document);
        Prepare(light);
    }
    void TearDown() override
    {
        SetThreadDocResManager(nullptr);
        CompositorTest::TearDown();
    }

    DS_DocResManager document;
    compositortest::CountingLight light;
};

TEST_F(SpriteTextPixels, TheTextPictureAppearsWhereTheTextIsPlacedAndNowhereWithoutIt)
{
    // Multiplies the sampled Texture1 by the vertex colour and blends by source alpha. The
    // technique name is kept exactly as spelled, because techniques are looked up by name.
    static const char kEffect[] = R"(
texture Texture1;
sampler First = sampler_state { Texture = <Texture1>; };
float4 Tinted(float2 uv : TEXCOORD0, float4 colour : COLOR0) : COLOR { return tex2D(First, uv) * colour; }
technique CommonVretexColor
{
    pass P0
    {
        AlphaBlendEnable = TRUE;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        PixelShader = compile ps_2_0 Tinted();
    }
}
)";
    ComPtr<ID3DXEffect> effect;
    // The length leaves out the array's terminating null.
    ASSERT_EQ(D3DXCreateEffect(device.Get(), kEffect, UINT(sizeof kEffect - 1), nullptr, nullptr, 0, nullptr,
                               effect.ReleaseAndGetAddressOf(), nullptr),
              D3D_OK);
    for (bool withPicture : {true, false}) {
        SCOPED_TRACE(withPicture);
        DS_StaticTextConstructor text;
        // Centre (20, 16) with width 16 and height 8 covers x 12..28 and y 12..20. (20, 16) and
        // (13, 13) fall inside, while (30, 16) lies to the right of the box and (20, 22) below it.
        text.centre.Assign({20.0f, 16.0f, 0.0f});
        text.height.Assign(8u);
        text.width.Assign(16u);
        text.colour.Assign(0x0000FF00);  // green
        std::unique_ptr<DS_ABObj> object = text.CreateRenderObject();
        // The render object draws from its own cloned description, so the effect and picture go on
        // the clone, not on text.
        auto& clone = static_cast<DS_StaticTextConstructor&>(*object->Description());
        clone.effect = effect;
        // A white picture tinted green should show green inside the box. Without a picture the box
        // must show the surrounding kPictureColour.
        clone.picture = withPicture ? SolidTexture(4, 4, 0xFFFFFFFF) : ComPtr<IDirect3DTexture9>();
        object->Update(0.1f);
        // Ownership passes from the unique_ptr into the DS_SafePtr the frame takes.
        RunFrame(light, {DS_SafePtr<DS_ABObj>(object.release())});
        const d3d9gl::Image image = ReadBack();
        const D3DCOLOR inside = withPicture ? 0xFF00FF00 : kPictureColour;
        // Each channel may differ from the expected colour by up to 8.
        EXPECT_TRUE(d3d9test::Near(image.At(20, 16), inside, 8, false)) << d3d9test::Hex(image.At(20, 16));
        EXPECT_TRUE(d3d9test::Near(image.At(13, 13), inside, 8, false)) << d3d9test::Hex(image.At(13, 13));
        EXPECT_TRUE(d3d9test::Near(image.At(30, 16), kPictureColour, 8, false)) << d3d9test::Hex(image.At(30, 16));
        EXPECT_TRUE(d3d9test::Near(image.At(20, 22), kPictureColour, 8, false)) << d3d9test::Hex(image.At(20, 22));
    }
}

}  // namespace
