// The frame loop on the headless device: the 60 Hz gate on the virtual clock, the clear and the
// order of the three pipeline groups as read back from the presented image, screen changes,
// objects joining the live list and the fence protocol.
#include "engine/Application.h"

#include "engine/GameComponent.h"
#include "engine/GameObject.h"
#include "engine/PipelineGroup.h"
#include "engine/SoundManager.h"
#include "support/application_harness.h"
#include "support/temporary_directory.h"
#include "support/test_scene.h"
#include "support/wav_builder.h"

#include <dxgi1_6.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <list>
#include <string>
#include <thread>
#include <vector>

using testing_support::ApplicationHarness;
using testing_support::Rgba;
using testing_support::ScriptedPipeline;
namespace seams = platform::testing;
using namespace std::chrono_literals;

namespace {

constexpr Rgba kMidnightBlue{25, 25, 112, 255};
constexpr float kRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};
constexpr float kGreen[4] = {0.0f, 1.0f, 0.0f, 1.0f};

class ApplicationFrameTest : public ApplicationHarness {};

TEST_F(ApplicationFrameTest, TheGateRunsAtMostOneFramePerSixtiethOfASecond)
{
    struct Case {
        const char* what;
        std::vector<double> paintsAtMs;  // WM_PAINT times from the first, on the virtual clock
        int frames;
    };
    const Case cases[] = {
        {"the first paint after start-up runs a frame", {0}, 1},
        {"a paint 10 ms later does nothing", {0, 10}, 1},
        {"paints within one interval run one frame", {0, 4, 8, 12, 16}, 1},
        {"a paint 17 ms later runs the next frame", {0, 17}, 2},
        {"paints 17 ms apart run one frame each", {0, 17, 34, 51}, 4},
        {"a paint 10 ms after the second frame waits", {0, 17, 27}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        AddPipeline(*app->mainPipelines, L"Main");
        double clockMs = 0.0;
        for (double at : c.paintsAtMs) {
            seams::AdvancePerformanceCounterSeconds((at - clockMs) / 1000.0);
            clockMs = at;
            const int64_t before = app->lastFrameTime;
            const size_t drawsBefore = drawLog.size();
            Paint();
            // A frame that does not run leaves everything as it was, down to the clock.
            if (drawLog.size() == drawsBefore) {
                EXPECT_EQ(app->lastFrameTime, before);
            }
        }
        EXPECT_EQ(static_cast<int>(drawLog.size()), c.frames);
        Stop();
    }
}

TEST_F(ApplicationFrameTest, AFrameThatTookLongIsFollowedByOneFrameNotACatchUp)
{
    Start();
    ScriptedPipeline* main = AddPipeline(*app->mainPipelines, L"Main");
    // A screen change that loads models takes 200 ms.
    main->onDraw = [&] {
        if (drawLog.size() == 1) seams::AdvancePerformanceCounterSeconds(0.2);
    };
    Paint();
    for (int i = 0; i < 12; ++i) Paint();
    EXPECT_EQ(drawLog.size(), 2u);
}

TEST_F(ApplicationFrameTest, AFrameWithNothingDrawnPresentsMidnightBlue)
{
    Start();
    Paint();
    ASSERT_NE(app->lastFrameTime, 0);
    EXPECT_EQ(PresentedColours(), std::vector<Rgba>{kMidnightBlue});
}

TEST_F(ApplicationFrameTest, WithoutASceneTheEngineStillStartsAndRunsFrames)
{
    app->scene.reset();
    scene = nullptr;
    Start();
    NextFrame();
    NextFrame();
    EXPECT_EQ(PresentedColours(), std::vector<Rgba>{kMidnightBlue});
}

TEST_F(ApplicationFrameTest, GroupsRunPrePassMainPostPassAndTheClearLeadsTheMainPassAgain)
{
    Start();
    // The pre-pass paints the back buffer red; the clear at the head of the main pass must wipe
    // it. The post-pass comes after the main pass and keeps its green corner.
    ScriptedPipeline* pre = AddPipeline(*app->prePassPipelines, L"Pre");
    pre->ClearBackBuffer(kRed);
    AddPipeline(*app->mainPipelines, L"MainA");
    AddPipeline(*app->mainPipelines, L"MainB");
    ScriptedPipeline* post = AddPipeline(*app->postPassPipelines, L"Post");
    post->ClearBackBuffer(kGreen, D3D12_RECT{0, 0, 16, 8});

    Paint();

    EXPECT_EQ(drawLog, (std::vector<std::wstring>{L"Pre", L"MainA", L"MainB", L"Post"}));
    EXPECT_EQ(PresentedPixel(3, 3), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(PresentedPixel(15, 7), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(PresentedPixel(16, 3), kMidnightBlue);
    EXPECT_EQ(PresentedPixel(959, 539), kMidnightBlue);
}

// Opens a debug window at the top left corner in every update, as the game's components do.
class DebugWindow : public GameComponent {
public:
    bool Update() override
    {
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(200.0f, 100.0f));
        ImGui::Begin("Window");
        ImGui::End();
        return true;
    }
};

TEST_F(ApplicationFrameTest, TheDebugInterfaceIsDrawnOverTheFrame)
{
    Start();
    auto* object = new GameObject(nullptr);
    object->AddComponent(new DebugWindow);
    app->AddGameObject(object);
    NextFrame();
    EXPECT_NE(PresentedPixel(100, 60), kMidnightBlue);
    EXPECT_EQ(PresentedPixel(300, 200), kMidnightBlue);
    app->RemoveGameObject(object);
    delete object;
}

TEST_F(ApplicationFrameTest, AFailedScreenChangeKeepsTheStateAndIsTriedAgainEveryFrame)
{
    int failuresLeft = 2;
    scene->onInitialize = [&] {
        scene->state = 2;
        return S_OK;
    };
    scene->onChangeState = [&](int32_t) { return failuresLeft-- > 0 ? E_FAIL : S_OK; };
    Start();
    ScriptedPipeline* main = AddPipeline(*app->mainPipelines, L"Main");
    ScriptedPipeline* pre = AddPipeline(*app->prePassPipelines, L"Pre");
    pre->descriptorSlots[L"ShadowMap"] = 0;
    pre->descriptorCount = 1;
    ASSERT_EQ(scene->requestedState, 2);

    scene->requestedState = 3;
    for (int frame = 1; frame <= 4; ++frame) {
        SCOPED_TRACE(frame);
        main->descriptorSlots[L"Texture"] = 4;
        main->descriptorCount = 5;
        NextFrame();
        const int tries = frame < 3 ? frame : 3;
        EXPECT_EQ(scene->changeRequests, std::vector<int32_t>(static_cast<size_t>(tries), 3));
        EXPECT_EQ(scene->state, frame < 3 ? 2 : 3);
        EXPECT_EQ(main->resets, tries);
        if (frame <= 3) {
            // Every try starts the main pass's descriptor slots again.
            EXPECT_TRUE(main->descriptorSlots.empty());
            EXPECT_EQ(main->descriptorCount, 0);
        }
    }
    // The other groups keep theirs.
    EXPECT_EQ(pre->resets, 0);
    EXPECT_EQ(pre->descriptorCount, 1);
    EXPECT_EQ(scene->requestedState, 3);
}

// Counts its updates into a shared list and ends itself on the update given.
class Recorder : public GameComponent {
public:
    Recorder(std::vector<std::string>& log, std::string name, int endOnUpdate = 0)
        : log_(log), name_(std::move(name)), endOnUpdate_(endOnUpdate)
    {
    }
    bool Update() override
    {
        log_.push_back(name_);
        return ++updates_ != endOnUpdate_;
    }
    void Release() override { log_.push_back(name_ + " released"); }

private:
    std::vector<std::string>& log_;
    std::string name_;
    int endOnUpdate_;
    int updates_ = 0;
};

TEST_F(ApplicationFrameTest, ObjectsJoinAfterTheUpdatePassAndLeaveAfterTheirLastUpdate)
{
    std::vector<std::string> log;
    Start();
    auto* early = new GameObject(nullptr);
    early->AddComponent(new Recorder(log, "early", 2));
    scene->AddGameObject(early);

    NextFrame();  // admitted at the end of this frame: not updated yet
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(app->gameObjects.size(), 1u);
    EXPECT_TRUE(app->pendingGameObjects.empty());

    // Queued before a frame: it joins at that frame's end, behind the objects already live.
    auto* late = new GameObject(nullptr);
    late->AddComponent(new Recorder(log, "late"));
    scene->AddGameObject(late);
    NextFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"early"}));

    NextFrame();  // the early object's second update ends it; it is gone after the frame
    EXPECT_EQ(log, (std::vector<std::string>{"early", "early", "early released", "late"}));
    EXPECT_EQ(app->gameObjects, (std::list<GameObject*>{late}));
    EXPECT_EQ(scene->objects.size(), 1u);

    // The shut-down finalises what is live, and frees it: the scene has let it go.
    Stop();
    EXPECT_EQ(log.back(), "late released");
}

// Plays one sound in each update until `plays` of them have started, noting the slot of each.
class OneShotPlayer : public GameComponent {
public:
    OneShotPlayer(int32_t sound, int plays, std::vector<int32_t>& slots) : sound_(sound), plays_(plays), slots_(slots)
    {
    }
    bool Update() override
    {
        if (static_cast<int>(slots_.size()) < plays_) {
            SoundManager& sounds = *g_application->soundManager;
            const int32_t slot = sounds.Play(static_cast<uint32_t>(sound_));
            // A slot is handed out for a sound that did not start too; this one must sound.
            if (slot >= 0 && sounds.voices[static_cast<size_t>(slot)]->playing) slots_.push_back(slot);
        }
        return true;
    }

private:
    int32_t sound_;
    int plays_;
    std::vector<int32_t>& slots_;
};

TEST_F(ApplicationFrameTest, FinishedSoundsFreeTheirSlotsSoSoundsGoOnPlayingPastThirtyTwo)
{
    // 20 ms at 22050 Hz. The tests' audio device consumes samples in real time, so a sound ends
    // about 20 ms after it started, whatever the virtual clock says.
    constexpr uint32_t kFrames = 441;
    constexpr int kPlays = 3 * SoundManager::kVoiceCount;
    TemporaryDirectory directory;
    wav::WriteFile(directory.Path() / "shot.wav", wav::WaveFile(1, 1, 22050, 16, kFrames));
    Start();
    int32_t sound = -1;
    ASSERT_TRUE(app->soundManager->LoadSound((directory.Path() / "shot.wav").wstring().c_str(), &sound));
    std::vector<int32_t> slots;
    auto* player = new GameObject(nullptr);
    player->AddComponent(new OneShotPlayer(sound, kPlays, slots));
    app->AddGameObject(player);

    const auto start = std::chrono::steady_clock::now();
    while (static_cast<int>(slots.size()) < kPlays && std::chrono::steady_clock::now() - start < 5s) {
        std::this_thread::sleep_for(2ms);
        NextFrame();
    }
    ASSERT_EQ(static_cast<int>(slots.size()), kPlays) << "the slots of finished sounds never came free";

    // Every sound ends, and the frame step frees its slot.
    auto anyPlaying = [&] {
        const auto& voices = app->soundManager->voices;
        return std::any_of(voices.begin(), voices.end(), [](const auto& slot) { return slot->playing; });
    };
    while (anyPlaying() && std::chrono::steady_clock::now() - start < 10s) {
        std::this_thread::sleep_for(2ms);
        NextFrame();
    }
    EXPECT_FALSE(anyPlaying());

    app->RemoveGameObject(player);
    delete player;
}

TEST_F(ApplicationFrameTest, TheRenderStepWaitsForTheGpuAfterThePrePassAndAgainBeforeAPostPass)
{
    struct Case {
        const char* what;
        bool postPassDraws;
        UINT64 waits;
    };
    const Case cases[] = {
        {"the post-pass has nothing to draw: one wait, after the pre-pass", false, 1},
        {"the post-pass has a list: a second wait, before it is submitted", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        // The outline post-pass returns a list only when something was queued on it.
        ScriptedPipeline* outline = AddPipeline(*app->postPassPipelines, L"Outline");
        if (c.postPassDraws) outline->ClearBackBuffer(kGreen, D3D12_RECT{0, 0, 16, 8});
        for (int frame = 0; frame < 3; ++frame) {
            SCOPED_TRACE(frame);
            const UINT64 first = app->fenceValues[app->frameIndex];
            NextFrame();
            // Each wait signals the buffer's value and moves it on by one; the frame advance
            // then signals the value reached and gives the next buffer the one after it.
            EXPECT_EQ(app->fenceValues[app->frameIndex], first + c.waits + 1);
            // The last wait held the frame until the GPU had reached its value.
            EXPECT_GE(app->fence->GetCompletedValue(), first + c.waits - 1);
        }
        Stop();
    }
}

TEST_F(ApplicationFrameTest, TheFrameAdvanceWaitsWhileTheNextBackBufferIsStillInFlight)
{
    Start();
    NextFrame();
    // The next back buffer's value is one that no queue signal of the coming frame reaches: the
    // buffer looks in flight until the stand-in for the GPU below signals it from the CPU.
    const UINT next = 1 - app->frameIndex;
    constexpr UINT64 kInFlight = 1'000'000;
    app->fenceValues[next] = kInFlight;
    std::atomic<bool> frameReturned{false};
    std::atomic<bool> reached{false};
    std::thread gpu([&] {
        const auto start = std::chrono::steady_clock::now();
        while (!frameReturned && std::chrono::steady_clock::now() - start < 300ms) std::this_thread::sleep_for(1ms);
        reached = true;
        app->fence->Signal(kInFlight);
    });

    NextFrame();
    const bool waited = reached;
    frameReturned = true;
    gpu.join();

    EXPECT_TRUE(waited) << "the frame moved on to a back buffer still in flight";
    ASSERT_EQ(app->frameIndex, next);
    // Back to the values the queue signals, and frames go on as before.
    const UINT64 signalled = app->fenceValues[next] - 1;
    app->fence->Signal(signalled);
    NextFrame();
    EXPECT_EQ(app->fenceValues[app->frameIndex], signalled + 3);
}

TEST_F(ApplicationFrameTest, WaitingForTheGpuTwiceMovesTheBuffersFenceValueOnByTwo)
{
    Start();
    const UINT index = app->frameIndex;
    const UINT64 before = app->fenceValues[index];
    app->WaitForGpu(index);
    EXPECT_GE(app->fence->GetCompletedValue(), before);
    app->WaitForGpu(index);
    EXPECT_EQ(app->fenceValues[index], before + 2);
    EXPECT_EQ(app->fence->GetCompletedValue(), before + 1);
    EXPECT_EQ(app->fenceValues[1 - index], 1u);
}

TEST_F(ApplicationFrameTest, EachFrameMovesToTheNextBackBufferAndItsFenceValue)
{
    Start();
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        const UINT index = app->frameIndex;
        NextFrame();
        EXPECT_EQ(app->frameIndex, 1 - index);
        EXPECT_EQ(app->frameIndex, app->swapChain->GetCurrentBackBufferIndex());
        // The advance signalled the old buffer's value and gave the new buffer the one after it.
        EXPECT_EQ(app->fenceValues[app->frameIndex], app->fenceValues[index] + 1);
    }
}

}  // namespace
