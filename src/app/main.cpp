// The program entry: every class a project can hold registered by name, the executable's
// own resources, the command line, then the player.
#include "exe_resources.h"
#include "platform/win32/process_heap.h"
#include "platform/win32/resources.h"
#include "platform/win32/shell.h"
#include "platform/win32/win_user.h"
#include "player/app/player_app.h"
#include "player/app/player_main.h"
#include "player/sound/sound_subsystems.h"
#include "scene/scene_readers.h"

int main(int argc, char** argv)
{
    // Before the show's large buffers: a looping show would otherwise grow its resident set.
    win32::KeepLargeBlocksMapped();
    RegisterSceneReaders();
    // Projects are read into slide shows, with their music.
    static SoundSlideShowSubsystems subsystems;
    ThePlayerApp().SetSubsystems(&subsystems);
    SetExecutableResources({MorvelinExeResourceData(), MorvelinExeResourceSize()});
    win32::SetProcessArguments(argc, argv);
    return PlayerWinMain(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_SHOWDEFAULT);
}
