#pragma once
// What the player's start-up and loop need from the subsystems that load, play and
// draw a project. The application calls these and nothing deeper; a build without them
// (no subsystems installed) runs with no project and shows the cleared frame.
#include <memory>
#include <vector>

#include "framework/zqi_string.h"
#include "platform/win32/win_types.h"

// A visual runtime object of the current slide, as the pointer reaches it.
class PointerTarget {
public:
    virtual ~PointerTarget() = default;
    // Above 0 when the object takes the cursor (and has set it).
    virtual int HoverAt(int x, int y) = 0;
    virtual void ClickAt(int x, int y) = 0;
};

// The current project (the slide-show document) as the application drives it.
class PlayerProject {
public:
    virtual ~PlayerProject() = default;
    virtual void Update(float time) = 0;
    virtual void Render(int arg) = 0;
    virtual void ReleaseDeviceObjects() = 0;
    // After a device reset, for a project that is not read again: the device objects the
    // loss released are made again.
    virtual void RestoreDeviceObjects() {}
    // Resize of every slide with the fit mode.
    virtual void ResizeSlides(int fitMode) = 0;
    // Builds every slide's device and runtime objects.
    virtual void BuildSlides() = 0;
    virtual bool HasCurrentSlide() const = 0;
    // Visual runtime objects of the current slide, in drawing order.
    virtual std::vector<PointerTarget*> CurrentVisualObjects() = 0;
    // The index of the slide playing (-1 for none) and how many slides there are.
    virtual int CurrentSlideIndex() const { return -1; }
    virtual int SlideCount() const { return 0; }
};

class PlayerSubsystems {
public:
    virtual ~PlayerSubsystems() = default;

    // Makes a new texture cache the current one.
    virtual void CreateTextureCache() = 0;
    // Reads a project file; installs its document resources. Throws on any failure.
    virtual std::unique_ptr<PlayerProject> LoadProjectFile(const zqi_string& path) = 0;
    // Reads the project stored in a resource of the executable, giving it a render
    // context of its own. Throws on any failure.
    virtual std::unique_ptr<PlayerProject> ReadEmbeddedProject(const BYTE* data, DWORD size) = 0;

    // Music: the graph made once (its notifications come to window as WM_APP), the
    // playlist of a newly built project started silent, one notification handled, and
    // the master volume applied.
    virtual void CreateMusicGraph(HWND window) = 0;
    virtual void StartMusic(PlayerProject& project) = 0;
    virtual void OnMusicNotification() = 0;
    virtual void SetMusicVolume(int volume, bool muted) = 0;
};
