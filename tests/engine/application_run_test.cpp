// The whole run, headless: start-up, the message loop, the ways a run ends with their exit codes
// and debugger output, and the debug interface's layout file written on a clean shut-down.
#include "engine/Application.h"

#include "engine/GameComponent.h"
#include "engine/GameObject.h"
#include "engine/HrException.h"
#include "engine/PipelineGroup.h"
#include "platform/win32/window_registry.h"
#include "support/application_harness.h"
#include "support/temporary_directory.h"

#include <gtest/gtest.h>
#include <SDL2/SDL.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

using testing_support::ApplicationHarness;
using testing_support::ScriptedPipeline;
namespace seams = platform::testing;

namespace {

// Runs in a directory of its own, so that the layout file lands there.
class ApplicationRunTest : public ApplicationHarness {
protected:
    void SetUp() override
    {
        ApplicationHarness::SetUp();
        previousDirectory_ = std::filesystem::current_path();
        std::filesystem::current_path(directory_.Path());
    }
    void TearDown() override
    {
        std::filesystem::current_path(previousDirectory_);
        ApplicationHarness::TearDown();
    }

    // A main-pass pipeline registered at start-up whose Draw runs `frame(n)` in frame n (from 1)
    // and moves the clock on, so that every WM_PAINT runs a frame.
    void EveryFrame(std::function<void(int)> frame)
    {
        scene->onInitialize = [this, frame] {
            ScriptedPipeline* clock = AddPipeline(*app->mainPipelines, L"Clock");
            clock->onDraw = [this, frame] {
                seams::AdvancePerformanceCounterSeconds(0.017);
                frame(static_cast<int>(drawLog.size()));
            };
            return S_OK;
        };
    }

    int Run() { return app->Run(nullptr, SW_SHOWNORMAL); }

    bool WindowIsShown() const
    {
        SDL_Window* window = platform::FindSdlWindow(g_mainWindow);
        return window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) != 0;
    }

    TemporaryDirectory directory_;

private:
    std::filesystem::path previousDirectory_;
};

TEST_F(ApplicationRunTest, ClosingTheWindowEndsWithZeroAndWritesTheLayoutFile)
{
    bool shown = false;
    EveryFrame([&](int frame) {
        if (frame == 1) shown = WindowIsShown();
        if (frame == 3) seams::PostWindowMessage(g_mainWindow, WM_CLOSE, 0, 0);
    });
    EXPECT_FALSE(std::filesystem::exists(directory_.Path() / "imgui.ini"));
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(drawLog.size(), 3u);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(std::filesystem::exists(directory_.Path() / "imgui.ini"));
    EXPECT_EQ(seams::DebuggerOutput(), "");
}

TEST_F(ApplicationRunTest, TheExitCodeIsTheQuitMessagesValueAsASignedByte)
{
    struct Case {
        int quitCode;
        int exitCode;
    };
    for (const Case c : {Case{0, 0}, Case{3, 3}, Case{258, 2}, Case{255, -1}}) {
        SCOPED_TRACE(c.quitCode);
        EveryFrame([&](int frame) {
            if (frame == 1) PostQuitMessage(c.quitCode);
        });
        EXPECT_EQ(Run(), c.exitCode);
        Stop();
    }
}

TEST_F(ApplicationRunTest, AMissingShaderAtStartUpEndsWithOneAndTheThreeDebuggerLines)
{
    scene->onInitialize = [this] {
        auto* pipeline = new ScriptedPipeline(L"Broken", &drawLog);
        pipeline->vertexShader = L"NoSuchShader";
        app->mainPipelines->Register(L"Broken", pipeline);
        return S_OK;
    };
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(seams::DebuggerOutput(), "Application hit a problem: Unknown exception: cannot open "
                                       "Resources/shaders/NoSuchShader.cso (no such file)\nTerminating.\n");
    EXPECT_FALSE(WindowIsShown());
    EXPECT_TRUE(drawLog.empty());
}

TEST_F(ApplicationRunTest, AStartUpThatStopsOnAFailureResultEndsWithOneAndSaysWhy)
{
    std::vector<std::string> log;
    scene->onInitialize = [] { return E_ABORT; };
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(seams::DebuggerOutput(), "Application could not start: HRESULT of 0x80004004\n");
    EXPECT_FALSE(WindowIsShown());
    EXPECT_FALSE(std::filesystem::exists(directory_.Path() / "imgui.ini"));
}

TEST_F(ApplicationRunTest, AFailureDuringAFrameEndsWithOneAfterShuttingDown)
{
    int releases = 0;
    struct Counted : GameComponent {
        explicit Counted(int& releases) : releases(releases) {}
        bool Update() override { return true; }
        void Release() override { ++releases; }
        int& releases;
    };
    EveryFrame([&](int frame) {
        if (frame == 1) {
            auto* object = new GameObject(nullptr);
            object->AddComponent(new Counted(releases));
            scene->AddGameObject(object);
        }
        if (frame == 3) throw HrException(DXGI_ERROR_DEVICE_REMOVED);
    });
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(seams::DebuggerOutput(), "Application hit a problem: HRESULT of 0x887A0005\nTerminating.\n");
    EXPECT_EQ(releases, 1);  // the live object was finalised by the shut-down
    app.reset();
    EXPECT_FALSE(std::filesystem::exists(directory_.Path() / "imgui.ini"));  // no clean shut-down
}

TEST_F(ApplicationRunTest, TheShutDownWaitsForTheGpu)
{
    struct Case {
        const char* what;
        bool frameFails;
        UINT64 signalsAfterTheMainPass;
    };
    const Case cases[] = {
        // The frame advance, the debug interface's wait before it goes, the shut-down's wait.
        {"the window closes", false, 3},
        // Only the shut-down's wait: the frame stopped in its main pass.
        {"a frame fails", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UINT64 value = 0;  // the value the last frame's main pass was recorded with
        EveryFrame([&](int frame) {
            if (frame < 3) return;
            value = app->fenceValues[app->frameIndex];
            if (c.frameFails) throw HrException(DXGI_ERROR_DEVICE_REMOVED);
            seams::PostWindowMessage(g_mainWindow, WM_CLOSE, 0, 0);
        });
        EXPECT_EQ(Run(), c.frameFails ? 1 : 0);
        EXPECT_EQ(app->fenceValues[app->frameIndex], value + c.signalsAfterTheMainPass);
        // The last signal was waited for: the GPU is idle when the application goes.
        EXPECT_EQ(app->fence->GetCompletedValue(), value + c.signalsAfterTheMainPass - 1);
        Stop();
    }
}

TEST_F(ApplicationRunTest, AFailureWhileShuttingDownIsReportedAndEndsWithOne)
{
    // The object's first component lets go; its second throws, after the first was freed.
    struct LetsGo : GameComponent {
        explicit LetsGo(int& releases) : releases(releases) {}
        bool Update() override { return true; }
        void Release() override { ++releases; }
        int& releases;
    };
    struct FailsToRelease : GameComponent {
        bool Update() override { return true; }
        void Release() override { throw std::runtime_error("cannot let go"); }
    };
    struct Case {
        const char* what;
        bool frameFails;
        const char* output;
    };
    const Case cases[] = {
        {"the window closes, then the shut-down fails", false,
         "Application hit a problem: cannot let go\nTerminating.\n"},
        {"a frame fails, then the handler's shut-down fails too", true,
         "Application hit a problem: HRESULT of 0x887A0005\nTerminating.\n"
         "Application hit a problem: cannot let go\nTerminating.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int releases = 0;
        EveryFrame([&](int frame) {
            if (frame == 1) {
                auto* object = new GameObject(nullptr);
                object->AddComponent(new LetsGo(releases));
                object->AddComponent(new FailsToRelease);
                scene->AddGameObject(object);
            }
            if (frame == 3 && c.frameFails) throw HrException(DXGI_ERROR_DEVICE_REMOVED);
            if (frame == 3) seams::PostWindowMessage(g_mainWindow, WM_CLOSE, 0, 0);
        });
        EXPECT_EQ(Run(), 1);
        EXPECT_EQ(seams::DebuggerOutput(), c.output);
        EXPECT_EQ(releases, 1);
        // The scene still holds the object whose finalisation failed; destroying it must not free
        // the component that was already released and freed.
        Stop();
    }
}

}  // namespace
