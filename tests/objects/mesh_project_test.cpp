// A whole project whose butterfly and clock name meshes of a module this machine lacks: the
// project stores the mesh files themselves, written with the show and read back as the player
// reads a project, and both objects still draw their parts.
#include <gtest/gtest.h>

#include "objects/butterfly.h"
#include "objects/clock.h"
#include "objects/object_readers.h"
#include "player/player_readers.h"
#include "player/resources/doc_res_manager.h"
#include "player/resources/zqi_doc_res_manager.h"
#include "player/slides/compositor_root_layer.h"
#include "player/slides/offscreen_build.h"
#include "player/slides/project_loading.h"
#include "player/slides/project_writing.h"
#include "player/slides/slide_show_project.h"
#include "mesh_fixture.h"

namespace {

using meshfix::MeshSource;
using meshfix::RecordingMeshLight;

const zqi_string kAbsentModule = u"absent_module_for_tests.dll";

// A one-slide project with a butterfly and a clock on meshes 68-70 of the absent module,
// whose records the document holds; built, then written as the player writes a project.
std::vector<std::uint8_t> WriteMeshProject()
{
    LoadedProject loaded;
    loaded.resources = std::make_unique<DS_DocResManager>();
    loaded.show = std::make_unique<DS_SlideShow_Light>();
    const OffscreenBuild build(*loaded.resources);
    struct Stored {
        std::int64_t id;
        const char* file;
    };
    for (const Stored& s : {Stored{68, "body.x"}, Stored{69, "wing.x"}, Stored{70, "plate.x"}}) {
        ResourceFileRecord record;
        record.resourceId = static_cast<std::uint32_t>(s.id);
        record.moduleName = kAbsentModule;
        const auto bytes = MeshSource(s.file);
        EXPECT_FALSE(bytes.empty()) << s.file;
        record.SetData(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        loaded.resources->Tables().liveRecords[{kAbsentModule, s.id}].push_back(record);
    }
    auto slide = std::make_unique<DS_SlideContainer>();
    slide->compositor = std::make_unique<CompositorRootLayer>(std::make_unique<DS_2D_Light>());
    auto butterfly = std::make_unique<DS_ButterflyConstructor>();
    butterfly->bodyMesh = DS_MeshFile(kAbsentModule, 68);
    butterfly->mesh = DS_MeshFile(kAbsentModule, 69);
    auto clock = std::make_unique<DS_ClockConstructor>();
    clock->mesh = DS_MeshFile(kAbsentModule, 70);
    slide->visualDescriptions.push_back(std::move(butterfly));
    slide->visualDescriptions.push_back(std::move(clock));
    loaded.show->slides.emplace_back(slide.release());
    SlideShowProject project(std::move(loaded));
    project.BuildSlides();
    return SaveProjectBytes(project.Show(), project.Resources());
}

TEST(MeshProject, AProjectStoringMeshes68To70DrawsItsButterflyAndClockWithoutTheModule)
{
    RegisterPlayerReaders();
    RegisterSceneObjectReaders();
    const std::vector<std::uint8_t> bytes = WriteMeshProject();
    ASSERT_FALSE(bytes.empty());

    LoadedProject read = ReadProjectFromMemory(bytes.data(), bytes.size());
    const OffscreenBuild build(*read.resources);
    SlideShowProject project(std::move(read));
    project.BuildSlides();
    DS_SlideContainer& slide = *project.Show().slides.at(0);
    ASSERT_EQ(slide.visualObjects.size(), 2u);
    for (const auto& object : slide.visualObjects) {
        object->Update(0.1f);
        RecordingMeshLight recorder;
        object->Draw(recorder);
        // The butterfly's body and wings, the clock's face and hands: two parts each.
        EXPECT_EQ(recorder.draws.size(), 2u);
        for (const meshfix::PartDraw& d : recorder.draws) EXPECT_GT(d.faces, 0u);
    }
}

}  // namespace
