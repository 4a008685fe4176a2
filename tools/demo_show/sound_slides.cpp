// The show's music and a slide with sounds: a theme of plucked notes over a soft pad (a WAV of
// 16-bit mono samples written here), looped by the playlist, and two chimes on random time
// lines whose WAV bytes the document keeps for their links.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "demo_show/demo_music.h"
#include "demo_show/demo_slides.h"
#include "player/resources/doc_res_manager.h"
#include "player/sound/wav_constructor.h"
#include "player/timing/random_time_line.h"

namespace {

constexpr std::uint32_t kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

double NoteHz(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

void AddPluck(std::vector<double>& mix, double start, double seconds, double hz, double level)
{
    const auto first = static_cast<std::size_t>(start * kRate);
    const auto count = static_cast<std::size_t>(seconds * kRate);
    for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double attack = std::min(1.0, t / 0.01);
        const double envelope = attack * std::exp(-t * 3.0);
        const double tone = std::sin(2 * kPi * hz * t) + 0.3 * std::sin(4 * kPi * hz * t);
        mix[first + i] += level * envelope * tone;
    }
}

std::vector<std::uint8_t> WaveFile(const std::vector<double>& mix)
{
    auto put = [](std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    // Byte by byte: a range insert of the four letters trips a false overflow warning of the
    // optimiser at -O3.
    auto tag = [](std::vector<std::uint8_t>& out, const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
    };
    const auto dataBytes = static_cast<std::uint32_t>(mix.size() * 2);
    std::vector<std::uint8_t> out;
    tag(out, "RIFF");
    put(out, 36 + dataBytes, 4);
    tag(out, "WAVE");
    tag(out, "fmt ");
    put(out, 16, 4);
    put(out, 1, 2);           // PCM
    put(out, 1, 2);           // mono
    put(out, kRate, 4);
    put(out, kRate * 2, 4);   // bytes per second
    put(out, 2, 2);           // block
    put(out, 16, 2);          // bits
    tag(out, "data");
    put(out, dataBytes, 4);
    for (double s : mix) {
        const auto sample = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767.0));
        put(out, static_cast<std::uint16_t>(sample), 2);
    }
    return out;
}

// Eight seconds: four chords of two seconds, each arpeggiated in eighths over its root.
std::vector<std::uint8_t> Theme()
{
    std::vector<double> mix(8 * kRate, 0.0);
    const int chords[4][3] = {{0, 3, 7}, {-4, 0, 3}, {3, 7, 10}, {-2, 2, 5}};  // Am, F, C, G
    for (int c = 0; c < 4; ++c) {
        AddPluck(mix, c * 2.0, 2.0, NoteHz(chords[c][0] - 24), 0.18);
        for (int step = 0; step < 8; ++step) {
            const int note = chords[c][step % 3] + (step >= 4 ? 12 : 0);
            AddPluck(mix, c * 2.0 + step * 0.25, 0.9, NoteHz(note), 0.12);
        }
    }
    return WaveFile(mix);
}

std::vector<std::uint8_t> Chime(int semitones)
{
    std::vector<double> mix(kRate, 0.0);
    AddPluck(mix, 0.0, 1.0, NoteHz(semitones), 0.25);
    AddPluck(mix, 0.0, 1.0, NoteHz(semitones) * 2.76, 0.06);  // a bell's inharmonic partial
    return WaveFile(mix);
}

// A WAV sound whose bytes the current document keeps under its link; prepared flags set, so
// the built object writes what the description does.
std::unique_ptr<DS_WAV_Constructor> ChimeObject(const char16_t* path, std::int64_t id, int semitones,
                                                std::uint32_t balance, std::uint32_t offMin, std::uint32_t offMax)
{
    auto sound = std::make_unique<DS_WAV_Constructor>();
    sound->name = u"Chime";
    sound->sound = DS_FileLink3(path, id);
    sound->volume.Assign(70);
    sound->balance.Assign(balance);
    sound->timing.flags |= DS_WAV_Constructor::kPreparedTimingFlags;
    sound->timing.value = ZQI_SmartTiming::kRandom;
    sound->timing.NotifyChanged(nullptr);
    if (auto* line = dynamic_cast<ZQI_RandomTimeLine*>(sound->timing.Current())) {
        line->offMin().Assign(offMin);
        line->offMax().Assign(offMax);
    }
    if (DS_DocResManager* document = GetCurrentDocResManager()) {
        const std::vector<std::uint8_t> bytes = Chime(semitones);
        ResourceFileRecord record;
        record.SetPath(path);
        record.SetData(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        document->Tables().liveRecords[sound->sound.Key()] = {record};
    }
    return sound;
}

const DemoSlideRegistration kChimes("45-sound-chimes", [] {
    auto slide = MakeDemoSlide(1.0f, 6.0f, 1.0f, 0);
    slide->nonVisualDescriptions.push_back(ChimeObject(u"C:\\Morvelin\\chime-high.wav", 1, 7, 30, 150, 300));
    slide->nonVisualDescriptions.push_back(ChimeObject(u"C:\\Morvelin\\chime-low.wav", 2, 0, 70, 200, 400));
    return slide;
});

}  // namespace

void AddDemoPlaylist(std::vector<DS_SafePtr<DS_AudioFile>>& playlist)
{
    auto* theme = new DS_AudioFile();
    theme->name = u"Demo theme";
    const std::vector<std::uint8_t> bytes = Theme();
    theme->file.SetPath(u"C:\\Morvelin\\demo-theme.wav");
    theme->file.SetData(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    theme->volume.Set(80u, nullptr);
    playlist.emplace_back(theme);
}
