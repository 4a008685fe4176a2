/*
 * Collects the slide makers that each slide file registers through a static DemoSlideRegistration,
 * hands them back sorted by key, and supplies helpers those makers share. MakeDemoSlide gives
 * every slide a CompositorRootLayer over a new DS_2D_Light; DemoRootLight and SetDemoBackground
 * reach that light through a dynamic_cast, so they work only while the slide's compositor is still
 * such a layer. UseDemoPictureCanvas, SetDemoRandomTimeLine's callers and StoreDemoFrames act on
 * the current document, and the document helpers return early without changing anything when there
 * is none.
 */
#include "demo_show/demo_slides.h"

#include <algorithm>

#include "player/resources/doc_res_manager.h"
#include "player/slides/compositor_root_layer.h"
#include "player/timing/random_time_line.h"

namespace {

// A function-local static is built on first call, so registrations from other files' static
// objects can run in any order and still find a constructed vector.
std::vector<DemoSlideEntry>& Registry()
{
    static std::vector<DemoSlideEntry> registry;
    return registry;
}

}  // namespace

DemoSlideRegistration::DemoSlideRegistration(std::string key, DemoSlideMaker make)
{
    // Keys are not checked, so a repeated key adds a second entry instead of replacing the first.
    Registry().push_back({std::move(key), std::move(make)});
}

std::vector<DemoSlideEntry> DemoSlidesInOrder()
{
    // Sorting a copy leaves the registry in registration order; std::sort is not stable, so
    // entries with equal keys come back in no fixed order.
    std::vector<DemoSlideEntry> slides = Registry();
    std::sort(slides.begin(), slides.end(),
              [](const DemoSlideEntry& a, const DemoSlideEntry& b) { return a.key < b.key; });
    return slides;
}

std::unique_ptr<DS_SlideContainer> MakeDemoSlide(float fadeIn, float hold, float fadeOut, int mode)
{
    auto slide = std::make_unique<DS_SlideContainer>();
    slide->fadeIn.value = fadeIn;
    slide->hold.value = hold;
    slide->fadeOut.value = fadeOut;
    slide->mode.value = mode;
    // The root layer takes ownership of the light, and the slide owns the layer through its
    // compositor pointer.
    slide->compositor = std::make_unique<CompositorRootLayer>(std::make_unique<DS_2D_Light>());
    return slide;
}

DS_2D_Light& DemoRootLight(DS_SlideContainer& slide)
{
    // A reference dynamic_cast throws std::bad_cast when the compositor is some other layer type.
    return dynamic_cast<CompositorRootLayer&>(*slide.compositor).Light();
}

void SetDemoBackground(DS_SlideContainer& slide, std::int64_t id)
{
    DS_ImageFileLink& link = DemoRootLight(slide).backgroundLink;
    link.path = u"vantorix.dll";
    link.id = id;
}

void UseDemoPictureCanvas()
{
    DS_DocResManager* document = GetCurrentDocResManager();
    if (!document) return;
    // A default-constructed DS_2D_Light is made only to read the background link it starts with,
    // so the canvas follows that default picture, not the background any slide has chosen.
    const TextureRef picture = document->GetLinkTextures(DS_2D_Light().backgroundLink).GetFirstTexture();
    document->Canvas().width = static_cast<std::int32_t>(picture.width);
    document->Canvas().height = static_cast<std::int32_t>(picture.height);
}

void SetDemoRandomTimeLine(ZQI_SmartTiming& timing, unsigned offMin, unsigned offMax, unsigned fadeIn, unsigned on,
                           unsigned fadeOut)
{
    timing.value = ZQI_SmartTiming::kRandom;
    // Current() is read only after the change is announced; if it does not turn out to be a
    // ZQI_RandomTimeLine, no times are set.
    timing.NotifyChanged(nullptr);
    auto* line = dynamic_cast<ZQI_RandomTimeLine*>(timing.Current());
    if (!line) return;
    line->offMin().Assign(offMin);
    line->offMax().Assign(offMax);
    // The minimum and maximum on times are equal, so only the off time varies: (50, 100, 80, 30,
    // 150) gives an off time of 0.5 to 1 s and an on time of exactly 0.3 s.
    line->ranges.onMin.Assign(on);
    line->ranges.onMax.Assign(on);
    line->ranges.fadeIn.Set(fadeIn, nullptr);
    line->ranges.fadeOut.Set(fadeOut, nullptr);
}

DS_ImageFileLink StoreDemoFrames(const char* name, const std::vector<std::vector<std::uint8_t>>& pngs, float frameTime)
{
    DS_DocResManager* document = GetCurrentDocResManager();
    if (!document) return DS_ImageFileLink();
    std::vector<ResourceFileRecord> records;
    for (std::size_t i = 0; i < pngs.size(); ++i) {
        ResourceFileRecord record;
        // Frames are numbered from 0 in vector order, so name "spin" with three PNGs gives
        // spin_0.png, spin_1.png and spin_2.png.
        const std::string path = std::string(name) + "_" + std::to_string(i) + ".png";
        record.SetPath(zqi_string(path.begin(), path.end()));
        record.SetData(pngs[i].data(), static_cast<std::uint32_t>(pngs[i].size()));
        records.push_back(std::move(record));
    }
    // Each record gets the same frameTime, one duration per frame.
    return document->MakeImageLinkFromEntries(records, std::vector<float>(pngs.size(), frameTime));
}
