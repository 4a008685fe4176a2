#pragma once
// One slide: its timing (fade-in, hold, fade-out, whether it stays), its root layer and its
// scene objects. Read holding descriptions; Build turns them into runtime objects (one per
// non-zero GUID shared within the slide) and deletes them, and from then on the slide is
// drawn, switched on and off and saved from its runtime objects.
#include <cstdint>
#include <list>
#include <memory>

#include "framework/archive/item.h"
#include "framework/params/media_param_t.h"
#include "framework/zqi_string.h"
#include "player/objects/render_obj.h"
#include "player/slides/slide_root_layer.h"

// The smallest object record: a class name's length byte and the version; stored counts of
// records are checked against it.
constexpr std::uint64_t kMinObjectRecordBytes = 5;

class DS_SlideContainer : public DS_IOF_Item {
public:
    static constexpr std::uint32_t kVersion = 6;
    // The legacy time value older slides hand to their objects' manual time lines.
    static constexpr std::uint32_t kDefaultLegacyTime = 1000;

    DS_SlideContainer() = default;
    DS_SlideContainer(const DS_SlideContainer&) = delete;
    DS_SlideContainer& operator=(const DS_SlideContainer&) = delete;
    ~DS_SlideContainer() override = default;

    // The body in the version-6 layout (the show writes the class name and version in front),
    // objects written from the runtime objects' description clones.
    bool Save(DS_IOF_Archive& ar) override;
    // The same body from the descriptions of a slide not built yet: what Save writes once the
    // slide is built, when every description's runtime object keeps its settings.
    void SaveFromDescriptions(DS_IOF_Archive& ar);
    // Each visual object's description, then the root layer.
    virtual void ReleaseDeviceObjects();

    // The body of the stored version; a stored count is checked against the bytes left.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    void Build();
    // Layers owed by the objects (and the root layer's own), the background, then the objects.
    void RenderLayers(const RenderObjectVector& objects, int arg);
    void Resize(int mode);
    // Non-visual objects first, then visual ones.
    void SetObjectsActive(bool active);

    SlideRootLayer* RootLayer() const { return compositor.get(); }
    float FadeIn() const { return fadeIn.value; }
    float FadeOut() const { return fadeOut.value; }
    float Hold() const { return hold.value; }
    int Mode() const { return mode.value; }

    MediaParamT<std::int32_t> mode{0};
    MediaParamT<float> fadeIn{1.0f};
    MediaParamT<float> fadeOut{1.0f};
    MediaParamT<float> hold{10.0f};
    MediaParamT<std::int32_t> slideValue{0};
    MediaParamTB<zqi_string> slideText;
    std::unique_ptr<SlideRootLayer> compositor;
    RenderObjectVector visualObjects;
    RenderObjectVector nonVisualObjects;
    std::list<std::unique_ptr<DS_ABObj_Constructor>> visualDescriptions;
    std::list<std::unique_ptr<DS_ABObj_Constructor>> nonVisualDescriptions;
    // As read; nothing plays it beyond handing it to old slides' time lines.
    std::uint32_t legacyTime = kDefaultLegacyTime;

private:
    static void ReadDescriptions(DS_IOF_Archive& ar, std::list<std::unique_ptr<DS_ABObj_Constructor>>& list);
    void SaveHead(DS_IOF_Archive& ar);
    static void SaveObjects(DS_IOF_Archive& ar, const RenderObjectVector& objects);
    static void SaveDescriptions(DS_IOF_Archive& ar, const std::list<std::unique_ptr<DS_ABObj_Constructor>>& list);
};
