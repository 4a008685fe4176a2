#pragma once
// The project document: the slides in show order, the music playlist, the slide now shown
// and when it started, the full-screen fade quad and the project's own render context. Once
// a frame it decides whether to move on, sets the fade and advances the current slide.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/archive/item.h"
#include "framework/params/ds_safe_ptr.h"
#include "framework/params/media_param_t.h"
#include "player/render/quad_geometry.h"
#include "player/render/render_context.h"
#include "player/slides/audio_file.h"
#include "player/slides/slide_container.h"


class DS_SlideShow_Light : public DS_IOF_Item {
public:
    static constexpr std::uint32_t kVersion = 2;

    DS_SlideShow_Light();
    DS_SlideShow_Light(const DS_SlideShow_Light&) = delete;
    DS_SlideShow_Light& operator=(const DS_SlideShow_Light&) = delete;
    ~DS_SlideShow_Light() override;

    // The whole record; every slide as "DS_SlideContainer" version 6.
    bool Save(DS_IOF_Archive& ar) override;
    // After the class name and version: slides by class name, the playlist, the show flag.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    virtual int Render(int arg);
    virtual void ReleaseDeviceObjects();
    virtual void RestoreDeviceObjects();
    // t: absolute time in seconds. Ticks the clock, changes slides, fades, advances objects.
    virtual int Update(float t);
    // Makes the current slide live: viewport, camera, resets, render states, objects on.
    virtual void Activate();
    virtual QuadGeometry GetScreenQuad();

    // Every slide, in order (once, after reading).
    void BuildSlides();
    // Jumps to slide index, which fades in from the next Update; an index past the slides is
    // ignored.
    void SelectSlide(unsigned int index);
    // A given context replaces the show's; the show's context is then installed in the
    // thread's slot.
    void SetRenderContext(RenderContext* context);

    DS_SlideContainer* CurrentSlide() const { return currentSlide.Get(); }
    int CurrentIndex() const;
    // The fade amount last set: 0 clear, 1 black.
    float FadeAlpha() const { return fadeAlpha; }
    bool Started() const { return started; }

    DS_SafePtr<DS_SlideContainer> currentSlide{nullptr};
    std::vector<DS_SafePtr<DS_SlideContainer>> slides;
    std::vector<DS_SafePtr<DS_AudioFile>> playlist;
    MediaParamTB<std::int32_t> showFlag{1};
    float slideStart = 0.0f;
    int nextSlide = 1;
    std::unique_ptr<QuadNode> fadeQuad;
    float lastTime = 0.0f;
    DS_SafePtr<RenderContext> renderContext{nullptr};

private:
    void Start(float t);
    void ChangeSlide(float t);
    void SetFade(float alpha);

    // The fade quad needs a device; the schedule runs without one.
    bool started = false;
    float fadeAlpha = 0.0f;
};
