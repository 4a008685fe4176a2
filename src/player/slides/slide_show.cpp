#include "player/slides/slide_show.h"

#include "framework/archive/archive.h"
#include "framework/chrono/chrono.h"
#include "player/objects/render_obj.h"
#include "player/render/quad_node.h"
#include "player/render/render_context.h"
#include "player/render/render_device.h"
#include "player/render/texture_utils.h"

namespace {

// A slide runs at least this long. Slides without fades or hold would otherwise change on
// every frame, and each change activates the entering slide and resets the document's device
// objects: the show would do little else, and show nothing but cuts.
constexpr float kShortestSlide = 0.1f;

struct SlideTiming {
    float fadeIn, fadeOut, hold;
};

// The slide's stored times, with what a slide shorter than kShortestSlide lacks added to its
// hold, so that the extra time shows the slide rather than black. Times that are no numbers
// are left as stored (such a slide never changes by itself).
SlideTiming TimingOf(const DS_SlideContainer& slide)
{
    SlideTiming t{slide.FadeIn(), slide.FadeOut(), slide.Hold()};
    const float length = t.fadeIn + t.fadeOut + t.hold;
    if (length < kShortestSlide) t.hold += kShortestSlide - length;
    return t;
}

}  // namespace

DS_SlideShow_Light::DS_SlideShow_Light() = default;

DS_SlideShow_Light::~DS_SlideShow_Light()
{
    if (fadeQuad) fadeQuad->Release();
    // The thread's slot must not keep pointing at the context that goes with the show: the
    // next project read on this thread would place its objects by a freed context.
    if (renderContext && GetThreadRenderContext() == renderContext.Get()) SetThreadRenderContext(nullptr);
}

bool DS_SlideShow_Light::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    const auto slideCount = static_cast<std::uint32_t>(ar.ReadInt());
    ar.CheckCount(slideCount, kMinObjectRecordBytes);
    for (std::uint32_t i = 0; i < slideCount; ++i) {
        std::unique_ptr<DS_SlideContainer> slide = ar.ReadObjectByName<DS_SlideContainer>();
        slides.emplace_back(slide.release());
    }
    const auto trackCount = static_cast<std::uint32_t>(ar.ReadInt());
    ar.CheckCount(trackCount, kMinObjectRecordBytes);
    for (std::uint32_t i = 0; i < trackCount; ++i) {
        // The entry's class name is not compared: only one class is ever stored there.
        const std::uint32_t entryVersion = ar.ReadClassHeader();
        auto entry = std::make_unique<DS_AudioFile>();
        entry->Read(ar, entryVersion);
        playlist.emplace_back(entry.release());
    }
    if (version >= 2) showFlag.value = ar.ReadInt();
    return true;
}

bool DS_SlideShow_Light::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_SlideShow_Light", kVersion);
    ar.WriteInt(static_cast<std::int32_t>(slides.size()));
    for (auto& slide : slides) {
        ar.WriteClassHeader(u"DS_SlideContainer", DS_SlideContainer::kVersion);
        slide->Save(ar);
    }
    ar.WriteInt(static_cast<std::int32_t>(playlist.size()));
    for (auto& entry : playlist) entry->Save(ar);
    ar.WriteInt(showFlag.value);
    return true;
}

int DS_SlideShow_Light::CurrentIndex() const
{
    for (std::size_t i = 0; i < slides.size(); ++i) {
        if (slides[i].Get() == currentSlide.Get()) return static_cast<int>(i);
    }
    return -1;
}

int DS_SlideShow_Light::Update(float t)
{
    if (ChronoClock* clock = GetCurrentChronoClock()) clock->Tick(t);
    lastTime = t;
    // A show without slides has nothing to start (it is refused at load).
    if (slides.empty()) return 0;
    if (!currentSlide) {
        Start(t);
    } else if (!started) {
        currentSlide->RootLayer()->PopViewport();
        Start(t);
    } else if (slides.size() >= 2) {
        const SlideTiming leaving = TimingOf(*currentSlide);
        if (currentSlide->Mode() != 1 && t - slideStart > leaving.fadeIn + leaving.fadeOut + leaving.hold) ChangeSlide(t);
        const DS_SlideContainer* slide = currentSlide.Get();
        const auto [fadeIn, fadeOut, hold] = TimingOf(*slide);
        const float e = t - slideStart;
        float alpha = 0.0f;
        if (fadeIn > e)
            alpha = (fadeIn - e) / fadeIn;
        else if (slide->Mode() != 1 && e > fadeIn + hold)
            alpha = (e - (fadeIn + hold)) / fadeOut;
        SetFade(alpha);
    }

    const float localTime = t - slideStart;
    DS_SlideContainer& slide = *currentSlide;
    slide.RootLayer()->UpdateCamera(localTime);
    for (auto& object : slide.visualObjects) object->Advance(localTime);
    for (auto& object : slide.nonVisualObjects) object->Advance(localTime);
    return 0;
}

void DS_SlideShow_Light::ChangeSlide(float t)
{
    currentSlide->RootLayer()->PopViewport();
    currentSlide->SetObjectsActive(false);
    DS_SlideContainer* const leaving = currentSlide.Get();
    currentSlide = slides[static_cast<std::size_t>(nextSlide)];
    // The entering slide composes in the leaving one's targets: no new ones to make.
    currentSlide->RootLayer()->TakeRenderTargets(*leaving->RootLayer());
    slideStart = t;
    nextSlide = nextSlide + 1 < static_cast<int>(slides.size()) ? nextSlide + 1 : 0;
    Activate();
}

void DS_SlideShow_Light::Start(float t)
{
    currentSlide = slides[0];
    // The first slide begins with its fade-in over, fully visible.
    slideStart = t - currentSlide->FadeIn();
    Activate();
    fadeQuad = std::make_unique<QuadNode>();
    if (GetRenderDevice()) fadeQuad->BuildScreenQuad(GetScreenQuad(), 0x00000000);
    fadeAlpha = 0.0f;
    started = true;
}

void DS_SlideShow_Light::SetFade(float alpha)
{
    // Stored times that are negative, zero where they divide or not numbers at all would
    // give an alpha outside 0-1 (or none), which the quad's colour byte cannot take.
    if (!(alpha > 0.0f)) alpha = 0.0f;
    if (alpha > 1.0f) alpha = 1.0f;
    fadeAlpha = alpha;
    if (fadeQuad) fadeQuad->SetScreenCornerAlphas(alpha, alpha, alpha, alpha);
}

int DS_SlideShow_Light::Render(int arg)
{
    DS_SlideContainer& slide = *currentSlide;
    slide.RenderLayers(slide.visualObjects, arg);
    slide.RootLayer()->DrawBorders(arg);
    if (fadeQuad) slide.RootLayer()->DrawScreenColorQuad(fadeQuad.get());
    if (IDirect3DDevice9* device = GetRenderDevice()) device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    return 0;
}

void DS_SlideShow_Light::Activate()
{
    SlideRootLayer& layer = *currentSlide->RootLayer();
    if (GetRenderDevice() && GetBackBufferDesc().Width != 0) layer.UpdateViewport(GetScreenQuad());
    layer.RestartCamera(true);
    for (auto& object : currentSlide->visualObjects) object->ResetIfFlagged();
    layer.SetDefaultRenderStates();
    currentSlide->SetObjectsActive(true);
}

QuadGeometry DS_SlideShow_Light::GetScreenQuad()
{
    QuadGeometry quad;
    quad.SetToBackBuffer();
    return quad;
}

void DS_SlideShow_Light::BuildSlides()
{
    for (auto& slide : slides) slide->Build();
}

void DS_SlideShow_Light::SelectSlide(unsigned int index)
{
    if (index >= slides.size()) return;
    DS_SlideContainer* const leaving = currentSlide.Get();
    if (leaving) leaving->SetObjectsActive(false);
    currentSlide = slides[index];
    if (leaving && leaving != currentSlide.Get()) currentSlide->RootLayer()->TakeRenderTargets(*leaving->RootLayer());
    nextSlide = index + 1 < slides.size() ? static_cast<int>(index) + 1 : 0;
    slideStart = lastTime;
    Activate();
}

void DS_SlideShow_Light::SetRenderContext(RenderContext* context)
{
    if (context) renderContext = DS_SafePtr<RenderContext>(context);
    if (renderContext) SetThreadRenderContext(renderContext.Get());
}

void DS_SlideShow_Light::ReleaseDeviceObjects()
{
    for (auto& slide : slides) slide->ReleaseDeviceObjects();
}

void DS_SlideShow_Light::RestoreDeviceObjects()
{
    if (currentSlide) currentSlide->RootLayer()->SetDefaultRenderStates();
}
