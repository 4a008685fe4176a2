/*
 * Drives the whole player through PlayerWinMain with fake subsystems, checking the order of
 * start-up calls, window placement, input routing, what ends the loop, device loss and start-up
 * failures. FakeSubsystems logs each subsystem call and builds FakeProject objects whose Update
 * calls a per-frame callback; that callback is how tests inject input or device loss at a chosen
 * frame. RecordingTarget writes hover and click events to a separate pointer log. Run installs an
 * executable resource table and a command line, then calls PlayerWinMain. TearDown must undo the
 * process-wide state the player leaves behind, so that the player can start again within one
 * process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/chrono/chrono.h"
#include "platform/d3d9/draw_hook.h"
#include "platform/dxut/dxut.h"
#include "platform/win32/pe_resource_writer.h"
#include "platform/win32/resources.h"
#include "platform/win32/shell.h"
#include "platform/win32/win_user.h"
#include "player/app/player_app.h"
#include "player/app/player_main.h"
#include "player/app/window_size.h"
#include "player/render/render_context.h"
#include "test_support/unique_temp_folder.h"

namespace {

using Log = std::vector<std::string>;
// Logs are shared with the project the application keeps after a test ends.
using SharedLog = std::shared_ptr<Log>;

// Pointer target that logs each hover and click under its name; HoverAt returns claim_ and, when
// it is non-zero, sets the hand cursor.
class RecordingTarget : public PointerTarget {
public:
    RecordingTarget(std::string name, SharedLog log, int claim) : name_(std::move(name)), log_(std::move(log)), claim_(claim) {}
    // A non-zero return claims the pointer; the click test checks that the hand cursor then stays.
    int HoverAt(int x, int y) override
    {
 log_->push_back("hover " + name_ + " " + std::to_string(x) + "," + std::to_string(y));
        if (claim_) SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return claim_;
    }
    void ClickAt(int x, int y) override
    {
 log_->push_back("click " + name_ + " " + std::to_string(x) + "," + std::to_string(y));
    }

private:
    std::string name_;
    SharedLog log_;
    int claim_;
};

// A project whose frames drive the test: onFrame runs in every Update with its number.
class FakeProject : public PlayerProject {
public:
    FakeProject(SharedLog log, std::function<void(int)> onFrame) : log_(std::move(log)), onFrame_(std::move(onFrame)) {}
    void Update(float) override
    {
        // Counted before the callback, so the callback sees 1 on the first frame.
        ++frames;
        if (onFrame_) onFrame_(frames);
    }
    // Counted apart from updates so tests can check one render per update.
    void Render(int) override { ++renders; }
    void ReleaseDeviceObjects() override { log_->push_back("release"); }
    void ResizeSlides(int fitMode) override { log_->push_back("resize " + std::to_string(fitMode)); }
    void BuildSlides() override { log_->push_back("build"); }
    // Always true, so the player treats a slide as present.
    bool HasCurrentSlide() const override { return true; }
    std::vector<PointerTarget*> CurrentVisualObjects() override
    {
        std::vector<PointerTarget*> list;
        // Raw pointers only; the project keeps ownership through targets.
        for (auto& t : targets) list.push_back(t.get());
        return list;
    }

    int frames = 0;
    int renders = 0;
    std::vector<std::unique_ptr<RecordingTarget>> targets;

private:
    SharedLog log_;
    std::function<void(int)> onFrame_;
};

// Subsystem fake: each call appends to log, and the two fail flags make loading throw,
// std::runtime_error for a file and a plain int for an embedded show.
class FakeSubsystems : public PlayerSubsystems {
public:
    void CreateTextureCache() override { log.push_back("texture cache"); }
    std::unique_ptr<PlayerProject> LoadProjectFile(const zqi_string&) override
    {
        log.push_back("load file");
        if (failFile) throw std::runtime_error("bad file");
        return MakeProject();
    }
    std::unique_ptr<PlayerProject> ReadEmbeddedProject(const BYTE*, DWORD size) override
    {
        // The size is logged so tests see the embedded show's byte count, 3 from ExecutableTable.
        log.push_back("read embedded " + std::to_string(size));
        if (failEmbedded) throw 42;
        return MakeProject();
    }
    // Records whether a window handle was passed to the music graph.
    void CreateMusicGraph(HWND window) override { log.push_back(window ? "music graph" : "music graph without window"); }
    void StartMusic(PlayerProject&) override { log.push_back("start music"); }
    void OnMusicNotification() override { log.push_back("music notification"); }
    void SetMusicVolume(int volume, bool muted) override
    {
        log.push_back("volume " + std::to_string(volume) + (muted ? " muted" : ""));
    }

    // Each project gets its own targets from targetSpecs, all writing to the shared pointer log;
    // made keeps the latest project for checks after Run returns.
    std::unique_ptr<PlayerProject> MakeProject()
    {
        auto project = std::make_unique<FakeProject>(sharedLog, onFrame);
        made = project.get();
        for (auto& [name, claim] : targetSpecs) project->targets.push_back(std::make_unique<RecordingTarget>(name, pointer, claim));
        return project;
    }

    // Shared with every FakeProject, so release, resize and build entries land in the same log as
    // the subsystem calls and outlive this object.
    SharedLog sharedLog = std::make_shared<Log>();
    SharedLog pointer = std::make_shared<Log>();
    // A reference into sharedLog that tests compare and clear directly.
    Log& log = *sharedLog;
    bool failFile = false;
    bool failEmbedded = false;
    std::function<void(int)> onFrame;
    std::vector<std::pair<std::string, int>> targetSpecs;
    FakeProject* made = nullptr;
};

// Builds the executable's resource module: string 6 with a name, strings 7 and 8 with the
// requested width and height, and, when withShow is set, a three-byte "DDS" entry 107 as the
// embedded show.
std::vector<BYTE> ExecutableTable(const char16_t* width, const char16_t* height, bool withShow)
{
    win32::ResourceModuleWriter writer;
    writer.AddString(6, u"Test show");
    writer.AddString(7, width);
    writer.AddString(8, height);
    if (withShow) writer.Add(win32::ResourceKey::From(u"DDS"), win32::ResourceKey{107, {}}, {1, 2, 3});
    return writer.Write();
}

class PlayerAppTest : public ::testing::Test {
protected:
    // The player application is a process-wide singleton, so each test attaches its own fake.
    void SetUp() override { ThePlayerApp().SetSubsystems(&subsystems); }
    void TearDown() override
    {
        ThePlayerApp().SetSubsystems(nullptr);
        // The player never shuts the framework down itself; tests after this one expect no device.
        DXUTShutdown();
        // The window is destroyed and the queue drained of its messages and the quit message
        // before the class is unregistered.
        DestroyWindow(PlayerMainWindow());
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
        UnregisterClassW(u"Morvelin", nullptr);
        // Empty resources, so a later test starts with none.
        SetExecutableResources({});
        unsetenv("MORVELIN_FRAMES");
        unsetenv("MORVELIN_RT_SCALE");
    }
    int Run(std::vector<BYTE> table, const char* projectPath = nullptr)
    {
        // Kept in the fixture so the bytes stay alive for the whole run.
        table_ = std::move(table);
        SetExecutableResources(table_);
        // Without a path, argv[1] is null and only the program name is passed.
        const char* argv[] = {"morvelin", projectPath};
        win32::SetProcessArguments(projectPath ? 2 : 1, argv);
        // Returns the player's exit code.
        return PlayerWinMain(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_SHOWDEFAULT);
    }
    // A file that exists but holds no project; whether reading it fails is set by failFile.
    std::string ExistingFile()
    {
        auto path = folder / "project.file";
        std::ofstream(path) << "not a project";
        return path.string();
    }

    UniqueTempFolder folder{"morvelin_player_app"};
    FakeSubsystems subsystems;
    std::vector<BYTE> table_;
};

TEST_F(PlayerAppTest, EmbeddedShowStartsInTheWindowAndAKeyEndsWithExitCodeZero)
{
    // Shared so the callback's copy and the test see the same values.
    auto shown = std::make_shared<std::pair<RECT, bool>>();
    subsystems.onFrame = [shown](int frame) {
        // Window state is captured on the first frame, before the key closes the window.
        if (frame == 1) {
            GetWindowRect(PlayerMainWindow(), &shown->first);
            shown->second = IsWindowVisible(PlayerMainWindow());
        }
        // The key goes in on frame 3; the bounds below allow a few more frames before the loop
        // ends.
        if (frame == 3) win32::SimulateKeyDown(PlayerMainWindow(), 'A');
    };
    setenv("MORVELIN_RT_SCALE", "2", 1);  // TearDown clears it
    EXPECT_EQ(Run(ExecutableTable(u"2000", u"1000", true)), 0);
    // Order: texture cache, music graph, embedded show read (3 bytes), slides built, music
    // started, resize with fit mode 1, then volume.
    EXPECT_EQ(subsystems.log, (Log{"texture cache", "music graph", "read embedded 3", "build",
                                   "start music", "resize 1", "volume 100"}));
    ASSERT_NE(subsystems.made, nullptr);
    EXPECT_GE(subsystems.made->frames, 3);
    EXPECT_LT(subsystems.made->frames, 10);
    // Each updated frame is rendered once.
    EXPECT_EQ(subsystems.made->renders, subsystems.made->frames);
    // 107 is the id that ExecutableTable gives the "DDS" entry.
    EXPECT_EQ(ThePlayerApp().EmbeddedId(), 107);
    EXPECT_FALSE(ThePlayerApp().Muted());
    EXPECT_EQ(ThePlayerApp().Volume(), 100);
    EXPECT_FALSE(IsWindow(PlayerMainWindow()));  // closed by the key

    // Windowed, with the back buffer of the fitted client size.
    const SIZE fitted = FitClientToScreen(2000, 1000, GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN));
    EXPECT_TRUE(DXUTIsWindowed());
    // The back buffer matches FitClientToScreen of the 2000×1000 request against the usable
    // screen.
    EXPECT_EQ(PlayerBackBufferWidth(), UINT(fitted.cx));
    EXPECT_EQ(PlayerBackBufferHeight(), UINT(fitted.cy));
    EXPECT_EQ(PlayerRenderTargetMultiplier(), 2);  // three times the back buffer, capped by the switch
    // Shown, centred on the usable screen.
    EXPECT_TRUE(shown->second);
    // Centring puts left at (usable width − fitted width) / 2; for example, (1920 − 1600) / 2 =
    // 160.
    EXPECT_EQ(shown->first.left, (GetSystemMetrics(SM_CXFULLSCREEN) - fitted.cx) / 2);
    EXPECT_EQ(shown->first.top, (GetSystemMetrics(SM_CYFULLSCREEN) - fitted.cy) / 2);
    EXPECT_EQ(shown->first.right - shown->first.left, fitted.cx);
    EXPECT_EQ(shown->first.bottom - shown->first.top, fitted.cy);
    // The main thread's render context and chrono clock are in their slots.
    EXPECT_EQ(GetThreadRenderContext(), &PlayerMainRenderContext());
    EXPECT_NE(GetCurrentChronoClock(), nullptr);
}

TEST_F(PlayerAppTest, ClickReachesObjectsLastToFirstAndDoesNotClose)
{
    // "second" claims the pointer (1) and "first" does not (0).
    subsystems.targetSpecs = {{"first", 0}, {"second", 1}};
    subsystems.onFrame = [](int frame) {
        if (frame == 2) {
            win32::SimulateMouseMove(PlayerMainWindow(), 5, 6);
            win32::SimulateLeftClick(PlayerMainWindow(), 7, 8);
        }
        if (frame == 8) win32::SimulateKeyDown(PlayerMainWindow(), 'A');
    };
    EXPECT_EQ(Run(ExecutableTable(u"64", u"48", true)), 0);
    // Targets are visited last to first, and the claim by "second" does not stop "first" from
    // being hovered and clicked.
    EXPECT_EQ(*subsystems.pointer, (Log{"hover second 5,6", "hover first 5,6", "click second 7,8", "click first 7,8"}));
    // The click did not end the run; the key on frame 8 did.
    EXPECT_GE(subsystems.made->frames, 8);
    // An object claimed the cursor, so the class cursor was not put back.
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
}

TEST_F(PlayerAppTest, OnlyAKeyOrTheCloseCommandEndsThePlayer)
{
    struct Case {
        const char* what;
        // A captureless lambda, converted to a plain function pointer.
        void (*send)(HWND);
        bool closes;
    } cases[] = {
        {"key", [](HWND w) { win32::SimulateKeyDown(w, 0x1B); }, true},
        {"close command", [](HWND w) { PostMessageW(w, WM_COMMAND, 40001, 0); }, true},
        {"click", [](HWND w) { win32::SimulateLeftClick(w, 3, 4); }, false},
        {"other command", [](HWND w) { PostMessageW(w, WM_COMMAND, 40002, 0); }, false},
        {"mouse move", [](HWND w) { win32::SimulateMouseMove(w, 3, 4); }, false},
        {"music notification", [](HWND w) { PostMessageW(w, WM_APP, 0, 0); }, false},
    };
    // The frame cap is set through the environment; a case that does not close must run exactly
    // this many frames.
    constexpr int kFrameLimit = 12;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setenv("MORVELIN_FRAMES", std::to_string(kFrameLimit).c_str(), 1);  // TearDown clears it
        // The hand cursor is set first, so the mouse-move case can show that the arrow was put
        // back.
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        subsystems.log.clear();
        // Only the sender is captured, and it fires on frame 2.
        subsystems.onFrame = [send = c.send](int frame) {
            if (frame == 2) send(PlayerMainWindow());
        };
        EXPECT_EQ(Run(ExecutableTable(u"64", u"48", true)), 0);
        ASSERT_NE(subsystems.made, nullptr);
        if (c.closes) {
            // An event that closes the player ends the run before the cap.
            EXPECT_LT(subsystems.made->frames, kFrameLimit);
        } else {
            EXPECT_EQ(subsystems.made->frames, kFrameLimit);  // ended by the frame limit
        }
        // A second start-up in the same process: the device made during Init still finds
        // no application, so nothing is reloaded before the music graph exists.
        Log expected{"texture cache", "music graph", "read embedded 3", "build", "start music", "resize 1", "volume 100"};
        // Only the music notification (WM_APP) adds a log entry; the other events leave the
        // start-up sequence unchanged.
        if (std::string(c.what) == "music notification") expected.push_back("music notification");
        EXPECT_EQ(subsystems.log, expected);
        // No object claims the cursor: the class cursor (arrow) stays.
        if (std::string(c.what) == "mouse move") {
            EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
        }
        // The fixture is reset by hand between cases, so each run starts a fresh player in the
        // same process.
        TearDown();
        SetUp();
    }
}

TEST_F(PlayerAppTest, DeviceLossReleasesAndResetReloadsTheEmbeddedShow)
{
    auto frames = std::make_shared<int>(0);
    // A counter of its own, because the frame number passed in restarts with the project rebuilt
    // after the loss.
    subsystems.onFrame = [frames](int) {
        ++*frames;
        // Loss on the third frame; the log then shows release, a fresh read, build, music start
        // and volume, but no second resize.
        if (*frames == 3) d3d9gl::SimulateDeviceLoss(PlayerDevice());
        if (*frames == 8) win32::SimulateKeyDown(PlayerMainWindow(), 'A');
    };
    EXPECT_EQ(Run(ExecutableTable(u"64", u"48", true)), 0);
    EXPECT_EQ(subsystems.log, (Log{"texture cache", "music graph", "read embedded 3", "build", "start music",
                                   "resize 1", "volume 100", "release", "read embedded 3", "build", "start music",
                                   "volume 100"}));
    EXPECT_GE(*frames, 8);
}

TEST_F(PlayerAppTest, StartUpFailuresShowTheOneMessageAndExitWithOne)
{
    // Used by the first case; the fourth case passes a path that does not exist instead.
    const std::string file = ExistingFile();
    struct Case {
        const char* what;
        bool withShow;
        const char* path;
        bool failFile, failEmbedded;
        bool windowed;
    } cases[] = {
        {"file that fails to read", true, file.c_str(), true, false, false},
        {"embedded show that fails to read", true, nullptr, false, true, true},
        {"no embedded show", false, nullptr, false, false, true},
        {"missing file falls back to a failing embedded show", true, "/no/such/project", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        subsystems.log.clear();
        subsystems.failFile = c.failFile;
        subsystems.failEmbedded = c.failEmbedded;
        ::testing::internal::CaptureStderr();
        // Every failure returns 1 and prints the same caption and message on stderr, since message
        // boxes are headless here.
        EXPECT_EQ(Run(ExecutableTable(u"64", u"48", c.withShow), c.path), 1);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Sarnavel: Cannot open file: Wrong file format.\n");
        // The window is never shown when start-up fails.
        EXPECT_FALSE(IsWindowVisible(PlayerMainWindow()));
        // An existing file asks for full screen even when it then fails to read.
        EXPECT_EQ(DXUTIsWindowed(), c.windowed);
        TearDown();
        SetUp();
    }
}

TEST_F(PlayerAppTest, PaintDrawsOneWholeFrame)
{
    // Only initialises, without the message loop, so a single WM_PAINT can be sent by hand.
    table_ = ExecutableTable(u"64", u"48", true);
    SetExecutableResources(table_);
    ASSERT_TRUE(PlayerInitInstance(GetModuleHandleW(nullptr), nullptr));
    ASSERT_NE(subsystems.made, nullptr);
    const UINT before = DXUTGetFrameCount();
    // The paint returns 1 and advances the frame count by exactly one, with one update and one
    // render.
    EXPECT_EQ(SendMessageW(PlayerMainWindow(), WM_PAINT, 0, 0), 1);
    EXPECT_EQ(DXUTGetFrameCount(), before + 1);
    EXPECT_EQ(subsystems.made->frames, 1);
    EXPECT_EQ(subsystems.made->renders, 1);
}

TEST_F(PlayerAppTest, NoDeviceEndsWithOneAndNoMessage)
{
    // A string table without a size gives a window without area, on which no device can be made.
    ::testing::internal::CaptureStderr();
    // Exit code 1 with nothing on stderr, unlike the start-up failures.
    EXPECT_EQ(Run(ExecutableTable(u"0", u"0", true)), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(subsystems.log, (Log{"texture cache"}));  // nothing read, no music graph
    EXPECT_FALSE(IsWindowVisible(PlayerMainWindow()));
}

TEST_F(PlayerAppTest, WithoutSubsystemsTheClearedFrameRunsUntilTheFrameLimit)
{
    // With no subsystems nothing is loaded, so only the frame cap of 4 ends the run.
    ThePlayerApp().SetSubsystems(nullptr);
    setenv("MORVELIN_FRAMES", "4", 1);
    EXPECT_EQ(Run(ExecutableTable(u"64", u"48", false)), 0);
    // The framework ran exactly the capped number of frames.
    EXPECT_EQ(DXUTGetFrameCount(), 4u);
    EXPECT_EQ(ThePlayerApp().Project(), nullptr);
}

TEST_F(PlayerAppTest, DeviceWithoutBumpMappingIsRefused)
{
    // DXUTInit creates the D3D object, which is enough to query caps without a device.
    ASSERT_EQ(DXUTInit(false, false), S_OK);
    D3DCAPS9 caps;
    ASSERT_EQ(DXUTGetD3DObject()->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps), S_OK);
    EXPECT_TRUE(IsDeviceAcceptable(&caps, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, true, nullptr));
    // Clearing only the bump-environment texture operation turns the accepted caps into refused
    // ones.
    caps.TextureOpCaps &= ~D3DTEXOPCAPS_BUMPENVMAP;
    EXPECT_FALSE(IsDeviceAcceptable(&caps, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, true, nullptr));
}

}  // namespace
