#pragma once
// Pieces shared by the slide, slide-show and project tests: a root layer that only records
// what it is asked (read by its own class name), a description whose runtime object does
// nothing, and stored slides and projects built from them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/archive/archive.h"
#include "framework/archive/byte_writer.h"
#include "framework/archive/registration.h"
#include "player/player_readers.h"
#include "player/resources/doc_res_manager.h"
#include "player/slides/slide_show.h"
#include "player/timing/timing_fixtures.h"

namespace slidefix {

using timingfix::PlainObject;

// Answers every layer call with a log entry or a stored value, so tests can check which calls a
// slide made and in what order.
class FakeRootLayer : public SlideRootLayer {
public:
    // Writes only the class header under the name that ReadFakeRootLayer expects, so a saved slide
    // can be read back.
    void SaveRecord(DS_IOF_Archive& ar) override { ar.WriteClassHeader(u"FakeRootLayer", 1); }
    void InitDeviceObjects() override { log.push_back("init"); }
    void ReleaseDeviceObjects() override { log.push_back("release"); }
    void SetDefaultRenderStates() override { log.push_back("states"); }
    void ReleaseRenderTargets() override { log.push_back("drop targets"); }
    void TakeRenderTargets(SlideRootLayer& from) override
    {
        log.push_back("take targets");
        // Also logs on the layer it takes from, when that one is a FakeRootLayer too, so tests can
        // see both sides of the hand-over.
        if (auto* other = dynamic_cast<FakeRootLayer*>(&from)) other->log.push_back("targets taken");
    }
    void UpdateViewport(const QuadGeometry&) override { log.push_back("viewport"); }
    void PopViewport() override { log.push_back("pop"); }
    void RestartCamera(bool) override { log.push_back("restart"); }
    void UpdateCamera(float time) override { cameraTime = time; }
    void SetFitMode(int mode) override { fitMode = mode; }
    // Never asks for a clear, whatever the slide's state.
    bool NeedsClear() override { return false; }
    void BeginDraw() override { log.push_back("begin"); }
    void DrawBackground(int) override { log.push_back("background"); }
    void Composite(const RenderObjectVector&, int&) override { log.push_back("composite"); }
    void DrawBorders(int) override { log.push_back("borders"); }
    void DrawScreenColorQuad(QuadNode*) override { log.push_back("fade"); }

    std::vector<std::string> log;
    // -1 marks that UpdateCamera has not been called yet.
    float cameraTime = -1.0f;
    int fitMode = 0;
};

// Reads the class name and version dword that SaveRecord writes, and throws DS_Error for any other
// name. This stands in for the compositor lookup of the real root layer.
inline std::unique_ptr<SlideRootLayer> ReadFakeRootLayer(DS_IOF_Archive& ar)
{
    const zqi_string name = ar.ReadWString();
    if (name != u"FakeRootLayer") throw DS_Error(u"unknown root layer class: " + name);
    ar.ReadDword();
    return std::make_unique<FakeRootLayer>();
}

// Throws std::bad_cast when the slide's root layer is not a FakeRootLayer.
inline FakeRootLayer& Layer(const DS_SlideContainer& slide) { return dynamic_cast<FakeRootLayer&>(*slide.RootLayer()); }

// Stored as the base description's own record, so its bytes come from the writer.
class SlideObjectDescription : public DS_ABObj_Constructor {
public:
    // Each runtime object gets its own copy of this description, so a test can see which
    // description's settings the object plays.
    std::unique_ptr<DS_ABObj> CreateRenderObject() override
    {
        return std::make_unique<PlainObject>(std::make_unique<SlideObjectDescription>(*this));
    }
};

// Registers the player's classes, the test description and the fake root layer.
inline void RegisterSlideTestClasses()
{
    RegisterPlayerReaders();
    // Registered under the base class name, so records written by the base class come back as this
    // test type.
    RegisterReader<SlideObjectDescription>(u"DS_ABObj_Constructor");
    SetRootLayerReader(&ReadFakeRootLayer);
}

// The default zero GUID makes the description one that Build never shares.
inline Bytes ObjectRecord(const GUID& guid = GUID{}, const char16_t* name = u"object")
{
    SlideObjectDescription description;
    description.guid = guid;
    description.name = name;
    return SaveToBytes(description);
}

// A count dword followed by each record's bytes as they are.
inline Bytes Records(const std::vector<Bytes>& records)
{
    Bytes out = Le32(static_cast<std::uint32_t>(records.size()));
    for (const Bytes& r : records) out.insert(out.end(), r.begin(), r.end());
    return out;
}

// Default times for a version-6 body: fade in 1 s, fade out 1 s, hold 10 s, mode 0.
struct SlideTimes {
    float fadeIn = 1.0f, fadeOut = 1.0f, hold = 10.0f;
    int mode = 0;
};

// A version-6 slide body.
inline Bytes SlideBody(const SlideTimes& times, const std::vector<Bytes>& visual = {},
                       const std::vector<Bytes>& nonVisual = {})
{
    // Mode, three float times, slide value 0 and an empty text, then the fake layer's name and
    // version 1, then the visual and non-visual lists.
    return Cat({Le32(static_cast<std::uint32_t>(times.mode)), F32(times.fadeIn), F32(times.fadeOut), F32(times.hold),
                Le32(0), WStr(""), WStr("FakeRootLayer"), Le32(1), Records(visual), Records(nonVisual)});
}

inline Bytes SlideRecord(const SlideTimes& times, const std::vector<Bytes>& visual = {})
{
    // The class name and version 6 in front of the body, which is what a show's slide list holds.
    return Cat({WStr("DS_SlideContainer"), Le32(6), SlideBody(times, visual)});
}

// A playlist entry of the given version (the volume only from version 2).
inline Bytes AudioRecord(std::uint32_t version, const char* name, std::uint32_t volume)
{
    // The name, a 3-byte file body and its path; from version 2 a volume follows, and 250 gives a
    // factor of 2.5.
    Bytes out = Cat({WStr("DS_AudioFile"), Le32(version), WStr(name), Le32(3), Bytes{1, 2, 3}, WStr("c:\\music\\a.mp3")});
    if (version >= 2) out = Cat({out, Le32(volume)});
    return out;
}

inline Bytes ShowRecord(const std::vector<Bytes>& slides, const std::vector<Bytes>& playlist = {})
{
    // Version 2, the slide list, the playlist list, and a trailing dword of 1.
    return Cat({WStr("DS_SlideShow_Light"), Le32(2), Records(slides), Records(playlist), Le32(1)});
}

// The resource part of a project is whatever an empty manager saves.
inline Bytes EmptyResources()
{
    DS_DocResManager manager;
    return SaveToBytes(manager);
}

inline Bytes Project(const char* signature, const Bytes& show)
{
    // The signature, a dword of 1, the show and then the empty resources, in the order
    // LoadProjectFile reads them.
    return Cat({WStr(signature), Le32(1), show, EmptyResources()});
}

}  // namespace slidefix
