// The playlist entry's file made playable before the music starts.
#include "platform/win32/text_encoding.h"
#include "platform/win32/windows_paths.h"
#include "player/slides/audio_file.h"

void DS_AudioFile::PrepareFile()
{
    // A path is resolved like every stored path; the bytes stay only when nothing is found.
    if (const auto found = win32::ResolveStoredPath(file.Path())) {
        file.SetPath(Utf8ToUtf16(found->string()));
        file.ClearData();
        return;
    }
    if (file.Size() == 0) return;
    preparedFile = AcquireTempSoundFile({file.Data(), file.Size()}, file.Path());
    // Without a file the entry keeps its stored path, which does not open, and is skipped.
    if (preparedFile) file.SetPath(preparedFile->Path());
}
