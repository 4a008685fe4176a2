// A slide's root layer comes through the compositor's registry by exact class name, and is
// written back as the compositor's own record.
#include "player/slides/compositor_root_layer.h"

#include <gtest/gtest.h>

#include "player/slides/slide_fixtures.h"

namespace {

using namespace slidefix;

class CompositorRootLayers : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterPlayerReaders(); }
};

Bytes BodyWithLayer(const char* className, std::uint32_t version)
{
    return Cat({Le32(0), F32(1), F32(1), F32(10), Le32(0), WStr(""), WStr(className), Le32(version), Records({}),
                Records({})});
}

TEST_F(CompositorRootLayers, TheLayerIsFoundByItsExactName)
{
    for (const char* name : {"DS_2D_Lighs", "ds_2d_light", "DS_2D_Light "}) {
        SCOPED_TRACE(name);
        const Bytes body = BodyWithLayer(name, 0);
        ArchiveReader reader(body.data(), body.size());
        EXPECT_THROW(DS_SlideContainer().Read(reader.Archive(), 6), DS_Error);
    }
    const Bytes body = BodyWithLayer("DS_2D_Light", 0);
    ArchiveReader reader(body.data(), body.size());
    DS_SlideContainer slide;
    slide.Read(reader.Archive(), 6);
    auto* layer = dynamic_cast<CompositorRootLayer*>(slide.RootLayer());
    ASSERT_NE(layer, nullptr);
    slide.Resize(2);
    EXPECT_EQ(layer->Light().fitMode, 2);

    // Saved in the compositor's current version, which reads back as the same kind of layer.
    const Bytes saved = SaveToBytes(slide);
    ArchiveReader again(saved.data(), saved.size());
    DS_SlideContainer copy;
    copy.Read(again.Archive(), 6);
    EXPECT_NE(dynamic_cast<CompositorRootLayer*>(copy.RootLayer()), nullptr);
    EXPECT_EQ(again.Buffer().BytesLeft(), 0u);
}

}  // namespace
