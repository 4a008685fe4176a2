/*
 * Plays a sound object's MP3 on its own MediaGraph. Prepare picks the file, either a held
 * temporary copy of the embedded bytes or the resolved stored path, adds it as the graph's source,
 * runs it once muted to read its length, then stops. Poll restarts the graph whenever it has
 * stopped while the time line is on, applying volume and balance, and stops it at the end or when
 * the time line turns off. Save and Read put the embedded file before the shared sound level.
 */
#include "player/sound/mp3_constructor.h"

#include <algorithm>

#include "framework/archive/archive.h"
#include "platform/win32/text_encoding.h"
#include "platform/win32/windows_paths.h"

// Copies share the graph's interfaces, the source and the temporary file handle with the original.
DS_MP3_Constructor::DS_MP3_Constructor(const DS_MP3_Constructor& other)
    : DS_Sound_Ctrl(other), sound(other.sound), graph(other.graph), source(other.source), tempPath(other.tempPath),
      tempFile(other.tempFile)
{
}

DS_MP3_Constructor::~DS_MP3_Constructor() { Stop(); }

bool DS_MP3_Constructor::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_MP3_Constructor", kVersion);
    ar.WriteEmbeddedFile(sound);
    return WriteSoundLevel(ar);
}

bool DS_MP3_Constructor::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    ar.ReadEmbeddedFile(sound);
    return DS_Sound_Ctrl::Read(ar, ar.ReadClassHeader());
}

bool DS_MP3_Constructor::Prepare()
{
    // The events get no window, so the graph reports nothing to the player.
    if (graph.Create()) graph.events->SetNotifyWindow(0, 0x8000, 0);
    if (sound.HasData()) {
        tempFile = AcquireTempSoundFile({sound.Data(), sound.Size()}, sound.Path());
        tempPath = tempFile ? tempFile->Path() : zqi_string();
    } else if (const auto found = win32::ResolveStoredPath(sound.Path())) {
        // A file of the user's (or one already in the temporary folder) is played where it
        // lies: it is neither copied onto itself nor ever deleted.
        tempPath = Utf8ToUtf16(found->string());
    }
    if (graph.graph && !tempPath.empty())
        graph.graph->AddSourceFilter(tempPath.c_str(), tempPath.c_str(), source.ReleaseAndGetAddressOf());
    // Wiring runs the graph; it stays silent until the first Poll sets the levels.
    if (graph.audio) graph.audio->put_Volume(-10000);
    graph.RewireAndRun(source.Get(), false);
    LONGLONG length = 0;
    if (graph.seeking) graph.seeking->GetDuration(&length);
    // The duration comes in 100-ns units and is cut to whole seconds before scaling to hundredths:
    // 2.5 s is 25,000,000, then 2, then 200.
    SetMeasuredDuration(length / 10'000'000 * 100);
    Stop();
    return static_cast<bool>(source);
}

void DS_MP3_Constructor::Stop()
{
    if (graph.control) graph.control->Stop();
}

void DS_MP3_Constructor::Poll(float)
{
    // Starts as running, so a failed GetState never restarts the graph.
    OAFilterState state = State_Running;
    if (graph.control && SUCCEEDED(graph.control->GetState(100, &state)) && state == State_Stopped &&
        TimeLineIs(ZQI_Timing::kOn)) {
        graph.RewireAndRun(source.Get(), false);
        if (graph.audio) {
            graph.audio->put_Volume(GraphVolume(volume.value));
            graph.audio->put_Balance(GraphBalance(balance.value));
        }
    }
    LONGLONG current = 0;
    LONGLONG stop = 0;
    // A failed position query counts as not ended.
    const bool ended = graph.seeking && SUCCEEDED(graph.seeking->GetPositions(&current, &stop)) && current >= stop;
    if (ended || TimeLineIs(ZQI_Timing::kOff)) Stop();
}

std::unique_ptr<DS_Sound_Ctrl> DS_MP3_Constructor::Clone() const { return std::make_unique<DS_MP3_Constructor>(*this); }

long DS_MP3_Constructor::GraphVolume(std::uint32_t v)
{
    // Integer steps: 50 gives -5000 x 4 / 10 = -2000; 64 bits keep large stored values from
    // overflowing before the clamp.
    const std::int64_t level = (static_cast<std::int64_t>(v) * 100 - 10000) * 4 / 10;
    return static_cast<long>(std::clamp<std::int64_t>(level, -10000, 0));
}

long DS_MP3_Constructor::GraphBalance(std::uint32_t b)
{
    // 50 is the centre, at 0; 200 would give 12000 and is clamped to 10000.
    const std::int64_t level = (static_cast<std::int64_t>(b) * 200 - 10000) * 4 / 10;
    return static_cast<long>(std::clamp<std::int64_t>(level, -10000, 10000));
}
