#pragma once
// The slide show as the application drives it, and the subsystems that read projects into
// it. A project owns its show and its document resources; the show goes first.
#include <memory>
#include <vector>

#include "player/app/player_subsystems.h"
#include "player/resources/texture_cache.h"
#include "player/slides/project_loading.h"

class SlideShowProject final : public PlayerProject {
public:
    // Installs the project's resources as the thread's document.
    explicit SlideShowProject(LoadedProject project);
    // The show, then its resources (leaving the thread's slot empty when they were there).
    ~SlideShowProject() override;

    void Update(float time) override { project_.show->Update(time); }
    void Render(int arg) override { project_.show->Render(arg); }
    // The slides' device objects, then the document's.
    void ReleaseDeviceObjects() override;
    // The document's, every slide's objects', then the current slide's root layer.
    void RestoreDeviceObjects() override;
    void ResizeSlides(int fitMode) override;
    void BuildSlides() override;
    bool HasCurrentSlide() const override { return project_.show->CurrentSlide() != nullptr; }
    std::vector<PointerTarget*> CurrentVisualObjects() override;
    int CurrentSlideIndex() const override { return project_.show->CurrentIndex(); }
    int SlideCount() const override { return static_cast<int>(project_.show->slides.size()); }

    DS_SlideShow_Light& Show() { return *project_.show; }
    DS_DocResManager& Resources() { return *project_.resources; }

private:
    class ObjectTarget final : public PointerTarget {
    public:
        explicit ObjectTarget(DS_ABObj& object) : object_(object) {}
        int HoverAt(int x, int y) override { return object_.HoverAt(x, y); }
        void ClickAt(int x, int y) override { object_.ClickAt(x, y); }

    private:
        DS_ABObj& object_;
    };

    LoadedProject project_;
    std::vector<std::unique_ptr<ObjectTarget>> targets_;
};

class SlideShowSubsystems : public PlayerSubsystems {
public:
    void CreateTextureCache() override;
    std::unique_ptr<PlayerProject> LoadProjectFile(const zqi_string& path) override;
    // With a render context of its own, installed in the thread's slot.
    std::unique_ptr<PlayerProject> ReadEmbeddedProject(const BYTE* data, DWORD size) override;

    // Music plays elsewhere; here the playlist is only kept with the project.
    void CreateMusicGraph(HWND) override {}
    void StartMusic(PlayerProject&) override {}
    void OnMusicNotification() override {}
    void SetMusicVolume(int, bool) override {}

private:
    std::unique_ptr<TextureCache> cache_;
};
