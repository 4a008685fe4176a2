// A slide of 2D texts over the landscape: a gold title that slides in from the left over a
// dark panel and casts a shadow, and a line filled with a flame picture that a wipe opens
// from its middle. Each text's letters, wipe order and panel are drawn at build time and
// written with the project under the text's own image links.
#include <cmath>

#include "demo_show/demo_slides.h"
#include "demo_show/text_pictures.h"
#include "objects/text_2d.h"
#include "player/resources/doc_res_manager.h"
#include "player/timing/random_time_line.h"

namespace {

// The picture goes into the document under its link, so the project stores it with the text.
DS_ImageFileLink Store(const zqi_string& path, const std::vector<std::uint8_t>& png)
{
    DS_ImageFileLink link(path, 1);
    if (DS_DocResManager* document = GetCurrentDocResManager()) {
        ImageEntry image;
        image.bytes.Allocate(png.size());
        std::copy(png.begin(), png.end(), image.bytes.Data());
        document->images[link.Key()] = ImageList{image};
    }
    return link;
}

// Red orders the pixels across and green down by their distance from the middle, so the
// wipes open from the middle outwards; the order stays below 1 so that every pixel shows
// once the wipe is over.
std::vector<std::uint8_t> WipeOrder(int width, int height)
{
    std::vector<std::uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4, 255);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
            const float across = std::fabs(float(x) + 0.5f - float(width) / 2.0f) / (float(width) / 2.0f);
            const float down = std::fabs(float(y) + 0.5f - float(height) / 2.0f) / (float(height) / 2.0f);
            p[0] = std::uint8_t(across * 230.0f);
            p[1] = std::uint8_t(down * 230.0f);
            p[2] = 0;
        }
    }
    return rgba;
}

// A translucent night-blue panel with a lighter rim.
std::vector<std::uint8_t> Panel(int width, int height)
{
    std::vector<std::uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool rim = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
            std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
            p[0] = rim ? 150 : 20;
            p[1] = rim ? 170 : 30;
            p[2] = rim ? 220 : 70;
            p[3] = rim ? 220 : 150;
        }
    }
    return rgba;
}

// The words centred in a box of the given width around (x, y), on a random time line that
// is off for 0.5 to 1 s, fades in for 1 s, stays 4 to 5 s and fades out for 1 s.
std::unique_ptr<ZQI_2DTex> Text2D(const char16_t* name, const std::string& words, int pixels, float x, float y,
                                  float boxWidth)
{
    auto text = std::make_unique<ZQI_2DTex>();
    text->name = name;
    text->effectLink = DS_HLSLEffectFile(u"vantorix.dll", 1200);
    const TextPicture letters = DrawLetters(words, pixels);
    const float boxHeight = static_cast<float>(letters.height) + 24.0f;
    text->box.SetFromCentre(boxWidth, boxHeight, D3DXVECTOR3(x, y, 0.0f));
    const zqi_string folder = zqi_string(u"text_2d\\") + name;
    DS_NamedFileLinkData images;
    images.links = {Store(folder + u"_letters.png", letters.png),
                    Store(folder + u"_wipe.png", PngBytes(letters.width, letters.height, WipeOrder(letters.width, letters.height))),
                    Store(folder + u"_panel.png", PngBytes(64, 32, Panel(64, 32)))};
    text->textImages.Set(images, nullptr);
    text->text.text.value = zqi_string(words.begin(), words.end());
    text->text.style.face.value = u"DejaVu Sans";
    text->text.style.size.value = static_cast<unsigned>(pixels);
    text->text.layout1.value = 1;
    text->text.layout2.value = 1;
    text->speed.Set(100u, nullptr);
    if (auto* line = dynamic_cast<ZQI_RandomTimeLine*>(text->randomTimeLine.Get())) {
        line->offMin().Assign(50u);
        line->offMax().Assign(100u);
        line->ranges.onMin.Assign(400u);
        line->ranges.onMax.Assign(500u);
        line->ranges.fadeIn.Set(100u, nullptr);
        line->ranges.fadeOut.Set(100u, nullptr);
    }
    // The object's own time line is the one its timing uses, as the editor stores it.
    text->timing.Set(ZQI_SmartTiming::kRandom, nullptr);
    text->timing.ShareRandomTimeLine(text->randomTimeLine);
    return text;
}

const DemoSlideRegistration kText2D("91-text-2d", [] {
    auto slide = MakeDemoSlide(1.0f, 8.0f, 1.0f, 0);
    auto title = Text2D(u"title", "Text in a box of its own", 64, 640.0f, 220.0f, 1000.0f);
    title->text.style.colour.colour.Assign(0x0040C0FF);  // gold
    TextDecorParams& shadow = title->decorations[2];
    shadow.enabled.Assign(1);
    shadow.colour.colour.Assign(0x00000000);
    shadow.colour.translucency.Set(40u, nullptr);
    shadow.amount.Assign(5u);
    title->shadowDirection.Set(315u, nullptr);
    title->fadeInKind.Assign(2);
    title->fadeOutKind.Assign(1);
    slide->visualDescriptions.push_back(std::move(title));

    auto line = Text2D(u"line", "filled with fire and opened by a wipe", 48, 640.0f, 480.0f, 1100.0f);
    line->fillMode.Assign(1);
    DS_NamedFileLinkData fill;
    fill.links = {DS_ImageFileLink(u"vantorix.dll", 7)};
    line->fillPicture.Set(fill, nullptr);
    line->fillScale.Set(100u, nullptr);
    line->fadeInKind.Assign(6);
    line->fadeOutKind.Assign(8);
    slide->visualDescriptions.push_back(std::move(line));
    return slide;
});

}  // namespace
