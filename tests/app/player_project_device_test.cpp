// The player in this process with the real slide-show subsystems, over projects whose slides
// hold probe objects: a simulated device loss releases the slides' and the document's device
// objects so that the reset succeeds; an embedded show is then read again (the old project,
// then its document, destroyed first) and a file project has its device objects made again;
// and the pointer reaches the current slide's objects only. A reset repaints the player's
// window, never another one.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "framework/archive/archive.h"
#include "framework/archive/registration.h"
#include "platform/d3d9/draw_hook.h"
#include "platform/dxut/dxut.h"
#include "platform/win32/pe_resource_writer.h"
#include "platform/win32/resources.h"
#include "platform/win32/shell.h"
#include "platform/win32/win_user.h"
#include "player/app/player_app.h"
#include "player/app/player_main.h"
#include "player/objects/render_obj.h"
#include "player/render/losable_obj.h"
#include "player/render/render_device.h"
#include "player/slides/compositor_root_layer.h"
#include "player/slides/offscreen_build.h"
#include "player/slides/project_writing.h"
#include "player/slides/slide_show_project.h"
#include "scene/scene_readers.h"
#include "test_support/unique_temp_folder.h"

namespace {

// What the probes saw, over every project of a run.
struct ProbeLog {
    int frames = 0;
    int objectsMade = 0;
    int objectsAlive = 0;
    int released = 0;
    int restored = 0;
    int targetsLost = 0;
    // Default-pool textures the probes hold now.
    int descriptionTextures = 0;
    int targetTextures = 0;
    std::vector<std::string> pointer;
    // Frame numbers at which the probes act; 0 never.
    int lossFrame = 0;
    int pointerFrame = 0;
};

ProbeLog& Probes()
{
    static ProbeLog log;
    return log;
}

// slot takes a default-pool texture (while one is alive a device reset is refused), or lets
// go of its own; held counts the slots that hold one.
void HoldRenderTarget(ComPtr<IDirect3DTexture9>& slot, int& held, bool make)
{
    if (slot) --held;
    slot.Reset();
    IDirect3DDevice9* device = GetRenderDevice();
    if (!make || !device) return;
    device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                          slot.ReleaseAndGetAddressOf(), nullptr);
    if (slot) ++held;
}

// Enters the device-loss registry of the document current when it is made.
class ProbeTarget : public ZQI_LosableObj {
public:
    ProbeTarget() { HoldRenderTarget(texture_, Probes().targetTextures, true); }
    ~ProbeTarget() override { HoldRenderTarget(texture_, Probes().targetTextures, false); }
    void OnLostDevice() override
    {
        HoldRenderTarget(texture_, Probes().targetTextures, false);
        ++Probes().targetsLost;
    }
    void OnResetDevice() override { HoldRenderTarget(texture_, Probes().targetTextures, true); }

private:
    ComPtr<IDirect3DTexture9> texture_;
};

class ProbeDescription : public DS_ABObj_Constructor {
public:
    bool Save(DS_IOF_Archive& ar) override
    {
        ar.WriteClassHeader(u"PlayerProbeObject", 1);
        ar.WriteWString(tag);
        return WriteBody(ar);
    }
    bool Read(DS_IOF_Archive& ar, std::uint32_t)
    {
        ar.ReadWString(tag);
        return DS_ABObj_Constructor::Read(ar, ar.ReadClassHeader());
    }
    std::unique_ptr<DS_ABObj> CreateRenderObject() override;
    ProbeDescription() = default;
    // A clone holds no texture of its own until its object makes one.
    ProbeDescription(const ProbeDescription& other) : DS_ABObj_Constructor(other), tag(other.tag) {}
    ~ProbeDescription() override { HoldRenderTarget(texture, Probes().descriptionTextures, false); }
    void ReleaseDeviceObjects() override
    {
        HoldRenderTarget(texture, Probes().descriptionTextures, false);
        ++Probes().released;
    }
    void RestoreDeviceObjects() override
    {
        HoldRenderTarget(texture, Probes().descriptionTextures, true);
        ++Probes().restored;
    }
    int Hover(int x, int y) override
    {
        Probes().pointer.push_back("hover " + Utf8(tag) + " " + std::to_string(x) + "," + std::to_string(y));
        return 0;
    }
    void Click(int x, int y) override
    {
        Probes().pointer.push_back("click " + Utf8(tag) + " " + std::to_string(x) + "," + std::to_string(y));
    }

    zqi_string tag;
    ComPtr<IDirect3DTexture9> texture;

private:
    static std::string Utf8(const zqi_string& text) { return std::string(text.begin(), text.end()); }
};

class ProbeObject : public DS_ABObj {
public:
    explicit ProbeObject(std::unique_ptr<ProbeDescription> clone) : DS_ABObj(std::move(clone))
    {
        HoldRenderTarget(static_cast<ProbeDescription*>(Description())->texture, Probes().descriptionTextures, true);
        ++Probes().objectsMade;
        ++Probes().objectsAlive;
    }
    ~ProbeObject() override { --Probes().objectsAlive; }

    void Update(float) override
    {
        ProbeLog& log = Probes();
        const int frame = ++log.frames;
        if (frame == log.lossFrame) d3d9gl::SimulateDeviceLoss(PlayerDevice());
        if (frame == log.pointerFrame) {
            win32::SimulateMouseMove(PlayerMainWindow(), 5, 6);
            win32::SimulateLeftClick(PlayerMainWindow(), 7, 8);
        }
    }

private:
    ProbeTarget target_;
};

std::unique_ptr<DS_ABObj> ProbeDescription::CreateRenderObject()
{
    return std::make_unique<ProbeObject>(std::make_unique<ProbeDescription>(*this));
}

// Two slides with a probe each, tagged "first" and "second", written as our tool writes.
std::vector<std::uint8_t> TwoProbeSlides()
{
    DS_DocResManager resources;
    const OffscreenBuild build(resources);
    DS_SlideShow_Light show;
    for (const char16_t* tag : {u"first", u"second"}) {
        auto slide = std::make_unique<DS_SlideContainer>();
        slide->compositor = std::make_unique<CompositorRootLayer>(std::make_unique<DS_2D_Light>());
        auto probe = std::make_unique<ProbeDescription>();
        probe->tag = tag;
        slide->visualDescriptions.push_back(std::move(probe));
        show.slides.emplace_back(slide.release());
    }
    show.BuildSlides();
    return SaveProjectBytes(show, resources);
}

// Ends the process when a run hangs (a refused reset leaves the device lost for good).
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit)
        : thread_([this, limit] {
              std::unique_lock lock(mutex_);
              if (!done_.wait_for(lock, limit, [this] { return finished_; })) {
                  std::fprintf(stderr, "the player did not end: its device stayed lost\n");
                  std::_Exit(3);
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};

// Paints of a window that is not the player's.
int g_bystanderPaints = 0;

LRESULT BystanderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT) return DefWindowProcW(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    ++g_bystanderPaints;
    return 0;
}

class PlayerProjects : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterSceneReaders();
        RegisterReader<ProbeDescription>(u"PlayerProbeObject");
    }
    void SetUp() override
    {
        Probes() = ProbeLog{};
        ThePlayerApp().SetSubsystems(&subsystems_);
        setenv("MORVELIN_STEP", "0.1", 1);
        setenv("MORVELIN_FRAMES", "12", 1);
        WNDCLASSEXW windowClass{};
        windowClass.lpfnWndProc = BystanderProc;
        windowClass.lpszClassName = u"Bystander";
        RegisterClassExW(&windowClass);
        bystander_ = CreateWindowExW(0, u"Bystander", u"bystander", WS_SYSMENU, 0, 0, 8, 8, nullptr, nullptr,
                                     nullptr, nullptr);
        ShowWindow(bystander_, SW_SHOW);
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
        g_bystanderPaints = 0;
    }
    void TearDown() override
    {
        // The application never lets its project go: drop it while its device still exists.
        DropProject();
        ThePlayerApp().SetSubsystems(nullptr);
        DXUTShutdown();
        DestroyWindow(PlayerMainWindow());
        DestroyWindow(bystander_);
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
        UnregisterClassW(u"Morvelin", nullptr);
        UnregisterClassW(u"Bystander", nullptr);
        SetExecutableResources({});
        unsetenv("MORVELIN_STEP");
        unsetenv("MORVELIN_FRAMES");
    }

    // Without subsystems the embedded loader only drops the project.
    void DropProject()
    {
        ThePlayerApp().SetSubsystems(nullptr);
        ThePlayerApp().LoadEmbeddedProject(0);
        ThePlayerApp().SetSubsystems(&subsystems_);
    }

    // The player with show as its embedded project, or with show written to a file given on
    // the command line.
    int Run(const std::vector<std::uint8_t>& show, bool fromFile)
    {
        win32::ResourceModuleWriter writer;
        writer.AddString(6, u"Probe show");
        writer.AddString(7, u"64");
        writer.AddString(8, u"48");
        if (!fromFile) writer.Add(win32::ResourceKey::From(u"DDS"), win32::ResourceKey{107, {}}, show);
        table_ = writer.Write();
        SetExecutableResources(table_);
        const std::string path = (folder_ / "probes.kvt").string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(show.data()), static_cast<std::streamsize>(show.size()));
        const char* argv[] = {"morvelin", path.c_str()};
        win32::SetProcessArguments(fromFile ? 2 : 1, argv);
        const Watchdog watchdog(std::chrono::seconds(30));
        return PlayerWinMain(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_SHOWDEFAULT);
    }

    UniqueTempFolder folder_{"morvelin_player_projects"};
    HWND bystander_ = nullptr;
    SlideShowSubsystems subsystems_;
    std::vector<BYTE> table_;
};

TEST_F(PlayerProjects, AfterALossTheEmbeddedShowIsReadAgainAndPlaysOn)
{
    const std::vector<std::uint8_t> show = TwoProbeSlides();
    Probes() = ProbeLog{};
    Probes().lossFrame = 3;
    ASSERT_EQ(Run(show, false), 0);
    const ProbeLog& log = Probes();
    // Both slides' objects and the document's losable objects let go of the device, so the
    // reset went through and the frames ran on to the limit.
    EXPECT_EQ(log.released, 2);
    EXPECT_EQ(log.targetsLost, 2);
    EXPECT_GE(log.frames, 11);
    // The show was built again; the first project's objects are gone, not leaked.
    EXPECT_EQ(log.objectsMade, 4);
    EXPECT_EQ(log.objectsAlive, 2);
    EXPECT_EQ(log.restored, 0);
    EXPECT_EQ(log.descriptionTextures, 2);
    EXPECT_EQ(log.targetTextures, 2);
    EXPECT_EQ(g_bystanderPaints, 0);
}

TEST_F(PlayerProjects, AfterALossAFileProjectMakesItsDeviceObjectsAgainAndPlaysOn)
{
    const std::vector<std::uint8_t> show = TwoProbeSlides();
    Probes() = ProbeLog{};
    Probes().lossFrame = 3;
    ASSERT_EQ(Run(show, true), 0);
    const ProbeLog& log = Probes();
    EXPECT_EQ(log.released, 2);
    EXPECT_EQ(log.targetsLost, 2);
    EXPECT_GE(log.frames, 11);
    // Not read again: what the loss released is made again, the objects of the slide not
    // shown yet as well as the current slide's, and the document's registered objects.
    EXPECT_EQ(log.objectsMade, 2);
    EXPECT_EQ(log.restored, 2);
    EXPECT_EQ(log.descriptionTextures, 2);
    EXPECT_EQ(log.targetTextures, 2);
    EXPECT_EQ(g_bystanderPaints, 0);
    // Then the project goes, its document after its show: the document's second release at
    // its destruction finds nothing to release twice, and nothing is left holding the device.
    DropProject();
    EXPECT_EQ(Probes().objectsAlive, 0);
    EXPECT_EQ(Probes().targetsLost, 2);
    EXPECT_EQ(Probes().descriptionTextures, 0);
    EXPECT_EQ(Probes().targetTextures, 0);
}

TEST_F(PlayerProjects, ThePointerReachesOnlyTheCurrentSlidesObjects)
{
    const std::vector<std::uint8_t> show = TwoProbeSlides();
    Probes() = ProbeLog{};
    Probes().pointerFrame = 2;
    ASSERT_EQ(Run(show, false), 0);
    EXPECT_EQ(Probes().pointer, (std::vector<std::string>{"hover first 5,6", "click first 7,8"}));
}

}  // namespace
