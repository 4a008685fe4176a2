/*
 * Wraps a loaded project for the application. Construction installs the project's show and
 * resources in the thread's slots, and destruction empties those slots in the reverse order.
 * Device loss and reset, resizing, building and pointer targets are passed on to the show, its
 * slides or the resources. Embedded projects are read with a fresh render context in the thread's
 * slot, and the show takes that context over when reading succeeds.
 */
#include "player/slides/slide_show_project.h"

#include "player/app/player_app.h"
#include "player/render/render_context.h"
#include "player/slides/thread_slide_show.h"

SlideShowProject::SlideShowProject(LoadedProject project) : project_(std::move(project))
{
    SetThreadDocResManager(project_.resources.get());
    SetThreadSlideShow(project_.show.get());
}

SlideShowProject::~SlideShowProject()
{
    // The targets refer to the show's objects, so they are cleared first. The show is then
    // destroyed before the resources its objects deregister from.
    targets_.clear();
    // A slot is emptied only while it still holds this project's pointer, so a later project's
    // entry is left in place.
    if (GetThreadSlideShow() == project_.show.get()) SetThreadSlideShow(nullptr);
    project_.show.reset();
    if (GetThreadDocResManager() == project_.resources.get()) SetThreadDocResManager(nullptr);
    project_.resources.reset();
}

void SlideShowProject::ReleaseDeviceObjects()
{
    project_.show->ReleaseDeviceObjects();
    project_.resources->OnLostDevice();
}

void SlideShowProject::RestoreDeviceObjects()
{
    project_.resources->OnResetDevice();
    // The loss released the objects of every slide, so every slide's are made again: a later
    // slide would otherwise come up with its objects' device objects gone.
    DS_SlideShow_Light& show = *project_.show;
    for (auto& slide : show.slides) {
        for (auto& object : slide->visualObjects) object->Description()->RestoreDeviceObjects();
    }
    show.RestoreDeviceObjects();
}

void SlideShowProject::ResizeSlides(int fitMode)
{
    for (auto& slide : project_.show->slides) slide->Resize(fitMode);
}

void SlideShowProject::BuildSlides()
{
    project_.show->BuildSlides();
}

std::vector<PointerTarget*> SlideShowProject::CurrentVisualObjects()
{
    // Each call invalidates the pointers returned by the previous call.
    targets_.clear();
    std::vector<PointerTarget*> out;
    if (DS_SlideContainer* slide = project_.show->CurrentSlide()) {
        for (auto& object : slide->visualObjects) {
            targets_.push_back(std::make_unique<ObjectTarget>(*object));
            out.push_back(targets_.back().get());
        }
    }
    return out;
}

void SlideShowSubsystems::CreateTextureCache()
{
    cache_ = std::make_unique<TextureCache>();
    SetCurrentTextureCache(cache_.get());
}

std::unique_ptr<PlayerProject> SlideShowSubsystems::LoadProjectFile(const zqi_string& path)
{
    return std::make_unique<SlideShowProject>(::LoadProjectFile(path));
}

std::unique_ptr<PlayerProject> SlideShowSubsystems::ReadEmbeddedProject(const BYTE* data, DWORD size)
{
    auto context = std::make_unique<RenderContext>();
    // The context goes into the slot before reading, because reading places objects by the
    // thread's context.
    SetThreadRenderContext(context.get());
    try {
        auto project = std::make_unique<SlideShowProject>(ReadProjectFromMemory(data, size));
        // From here the show owns the context.
        project->Show().SetRenderContext(context.release());
        return project;
    } catch (...) {
        // The slot must not keep the context that goes with the failed project.
        SetThreadRenderContext(&PlayerMainRenderContext());
        throw;
    }
}
