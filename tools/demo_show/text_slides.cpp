// A slide of sprite texts over the landscape: a still title and a link that jumps the show
// back to its first slide when clicked.
#include "demo_show/demo_slides.h"
#include "demo_show/text_pictures.h"
#include "objects/sprite_text.h"
#include "player/compositor/ds_2d_light.h"
#include "player/resources/doc_res_manager.h"

namespace {

// The picture goes into the document under a fixed GUID, so the show's bytes stay the same
// from build to build; the text is placed at its centre at the picture's own size.
template <class T>
std::unique_ptr<T> Text(const char16_t* name, const char16_t* guid, const std::string& text, int pixels, float x, float y)
{
    auto object = std::make_unique<T>();
    object->name = name;
    CLSIDFromString(reinterpret_cast<LPCWSTR>(guid), &object->pictureKey.id);
    object->effectLink = DS_HLSLEffectFile(u"vantorix.dll", 1201);
    object->font.face = u"DejaVu Sans";
    object->font.size = pixels;
    object->text = zqi_string(text.begin(), text.end());
    const TextPicture picture = DrawTextPicture(text, pixels);
    object->width.Assign(static_cast<std::uint32_t>(picture.width));
    object->height.Assign(static_cast<std::uint32_t>(picture.height));
    object->centre.Assign({x, y, 0.0f});
    if (DS_DocResManager* document = GetCurrentDocResManager()) {
        ImageEntry image;
        image.bytes.Allocate(picture.png.size());
        std::copy(picture.png.begin(), picture.png.end(), image.bytes.Data());
        document->images[GuidToString(object->pictureKey.id)] = ImageList{image};
        const TextureRef background = document->GetLinkTextures(DS_2D_Light().backgroundLink).GetFirstTexture();
        document->Canvas().width = static_cast<std::int32_t>(background.width);
        document->Canvas().height = static_cast<std::int32_t>(background.height);
    }
    object->PushPixelRect();
    return object;
}

const DemoSlideRegistration kTextLink("90-text-link", [] {
    auto slide = MakeDemoSlide(1.0f, 8.0f, 1.0f, 0);
    slide->visualDescriptions.push_back(Text<DS_StaticTextConstructor>(
        u"title", u"{7E57A001-0000-4000-8000-000000000001}", "Text drawn as a sprite", 72, 640.0f, 200.0f));
    auto link = Text<DS_TextLinkConstructor>(u"link", u"{7E57A001-0000-4000-8000-000000000002}",
                                             "Click here to start the show again", 44, 640.0f, 520.0f);
    link->targetSlide = 0;
    slide->visualDescriptions.push_back(std::move(link));
    return slide;
});

}  // namespace
