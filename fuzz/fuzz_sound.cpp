// WAV files and sound-object records read from hostile bytes: the RIFF reader keeps within the
// bytes and refuses what does not add up, conversion stays bounded, and sound records end in
// an object or a DS_Error, prepare without an audio device, save, and play a few frames as a
// slide plays its sound objects. MP3 files are measured by their frame headers within the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/archive/archive_reader.h"
#include "framework/archive/byte_writer.h"
#include "platform/media/pcm_convert.h"
#include "platform/media/riff_wave.h"
#include "platform/media/sound_file_decoding.h"
#include "player/player_readers.h"
#include "player/resources/doc_res_manager.h"
#include "player/sound/sound_ctrl.h"
#include "player/sound/wav_constructor.h"

namespace {

// The runtime object a slide makes of a sound, polled a few frames and switched off, with a
// document of its own to resolve the sound's link in.
void PlaySound(DS_Sound_Ctrl& description)
{
    struct CurrentDocument {
        CurrentDocument() { SetThreadDocResManager(&document); }
        ~CurrentDocument() { SetThreadDocResManager(nullptr); }
        DS_DocResManager document;
    } current;
    std::unique_ptr<DS_ABObj> object = description.CreateRenderObject();
    for (int frame = 0; frame < 6; ++frame) object->Advance(static_cast<float>(frame) * 0.3f);
    object->SetEnabled(false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Headless: the silent audio driver, should anything open the audio device.
    static const bool registered = (setenv("MORVELIN_HEADLESS", "1", 0), RegisterPlayerReaders(), true);
    (void)registered;
    if (size < 1) return 0;
    const std::uint8_t kind = data[0] % 4;
    // An exactly sized copy, so that a read past the end shows under the address sanitizer.
    const std::vector<std::uint8_t> body(data + 1, data + size);
    if (kind == 0) {
        const auto wave = ParseRiffWave(body);
        if (!wave) return 0;
        if (wave->data.data() < body.data() || wave->data.data() + wave->data.size() > body.data() + body.size())
            __builtin_trap();
        (void)DS_WAV_Constructor::WaveDuration(wave->data.size(), wave->format.nAvgBytesPerSec);
        // Small enough to convert quickly; the bound is checked in any case.
        if (wave->data.size() <= 4096) {
            const auto pcm = media::ConvertToDevicePcm(wave->format, wave->data);
            if (pcm && pcm->size() > media::kMaxConvertedBytes) __builtin_trap();
        }
        return 0;
    }
    if (kind == 1) {
        // The bytes as the WAV object's stored file; no device, so nothing is played.
        DS_DocResManager document;
        SetThreadDocResManager(&document);
        DS_WAV_Constructor sound;
        sound.sound = DS_FileLink3(u"C:\\fx\\fuzz.wav", 1);
        ResourceFileRecord record;
        record.SetData(body.data(), static_cast<std::uint32_t>(body.size()));
        document.Tables().liveRecords[sound.sound.Key()] = {record};
        sound.Prepare();
        if (sound.duration < 0) __builtin_trap();
        SetThreadDocResManager(nullptr);
        return 0;
    }
    if (kind == 3) {
        // Four bytes of header at most stand for 1 152 samples at 8 kHz.
        if (media::Mp3DecodedBytesBound(body) > (body.size() * 6400 + 4096) * 4) __builtin_trap();
        return 0;
    }
    ArchiveReader reader(body.data(), body.size());
    try {
        std::unique_ptr<DS_IOF_Item> item = reader.Archive().ReadObjectByName<DS_IOF_Item>();
        SaveToBytes(*item);
        if (auto* sound = dynamic_cast<DS_Sound_Ctrl*>(item.get())) PlaySound(*sound);
    } catch (const DS_Error&) {
    }
    return 0;
}
