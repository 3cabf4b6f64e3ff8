// The game's own costs, headless on the virtual clock with the real Application and KestrelScene:
// a play-screen frame (update plus render, with the player walking), a title-screen frame, and
// building the play screen (its models, clips, textures and objects). Frame times are taken frame
// by frame, and their median and 99th percentile are printed beside the targets.
#include <benchmark/benchmark.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "game/GameGlobals.h"
#include "game/GameManager.h"
#include "game/KestrelScene.h"
#include "game/PlayAssets.h"
#include "models/FBXModelManager.h"
#include "platform/testing/win32_seams.h"
#include "rendering/LightManager.h"

namespace {

namespace seams = platform::testing;
using Clock = std::chrono::steady_clock;

void Require(bool condition, const char* what)
{
    if (!condition) throw std::runtime_error(what);
}

double Milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

// The game started as the program starts it, on a hidden window; frames run when the bench says.
class HeadlessGame {
public:
    HeadlessGame()
    {
        seams::UseVirtualPerformanceCounter();
        app_ = std::make_unique<Application>(L"Larkdash");
        game = new KestrelScene;
        app_->scene.reset(game);
        window_ = app_->CreateMainWindow(nullptr);
        Require(window_ != 0, "window");
        Require(app_->Initialize(nullptr, window_) == S_OK, "start-up (run from the build directory, with Resources/)");
        Frames(2);
        Require(game->state == 2, "title");
    }
    ~HeadlessGame()
    {
        app_->OnDestroy();
        FBXModelManager* models = FBXModelManager::GetInstance();
        for (const wchar_t* name : kPlayModelUnloadOrder) models->UnloadModel(name);
        for (const wchar_t* name : kPlayAnimationUnloadOrder) models->UnloadAnimation(name);
        app_.reset();
        LightManager::GetInstance()->ambientLights.clear();
        LightManager::GetInstance()->directionalLights.clear();
        g_gameManager = nullptr;
        g_player = nullptr;
        seams::ResetWin32();
    }

    void Frame()
    {
        seams::AdvancePerformanceCounterSeconds(0.017);
        Application::WindowProc(window_, WM_PAINT, 0, 0);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) Frame();
    }
    void Key(UINT message, WPARAM key) { Application::WindowProc(window_, message, key, 0); }

    // Space on the title, and the frame the play objects join in.
    void EnterPlay()
    {
        Key(WM_KEYDOWN, VK_SPACE);
        Frame();
        Key(WM_KEYUP, VK_SPACE);
        Frame();
        Require(game->state == 3, "play");
        Frame();
    }

    Application& App() { return *app_; }
    KestrelScene* game = nullptr;  // owned by the application

private:
    std::unique_ptr<Application> app_;
    HWND window_ = 0;
};

struct Figures {
    double median = 0.0;
    double p99 = 0.0;
};
std::map<std::string, Figures> g_figures;

void Record(benchmark::State& state, const std::string& name, std::vector<double> times)
{
    if (times.empty()) return;
    std::sort(times.begin(), times.end());
    Figures figures;
    figures.median = times[times.size() / 2];
    const size_t rank = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(times.size())));
    figures.p99 = times[std::clamp<size_t>(rank, 1, times.size()) - 1];
    state.counters["median_ms"] = figures.median;
    state.counters["p99_ms"] = figures.p99;
    g_figures[name] = figures;
}

// The play screen after the countdown, the player walking back and forth with its walk clip, the
// clock held so that the run never ends.
void BM_PlayFrame(benchmark::State& state)
{
    HeadlessGame game;
    game.EnterPlay();
    g_gameManager->countdown = 0.001f;
    game.Frames(2);
    std::vector<double> times;
    int frame = 0;
    WPARAM walking = 0;
    for (auto _ : state) {
        if (frame % 240 == 0) {
            if (walking != 0) game.Key(WM_KEYUP, walking);
            walking = walking == 'W' ? 'S' : 'W';
            game.Key(WM_KEYDOWN, walking);
        }
        g_gameManager->time = GameManager::kTimeLimit;
        const Clock::time_point start = Clock::now();
        game.Frame();
        times.push_back(Milliseconds(Clock::now() - start));
        ++frame;
    }
    Require(game.game->state == 3, "still playing");
    Record(state, "play frame", times);
}
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_TitleFrame(benchmark::State& state)
{
    HeadlessGame game;
    std::vector<double> times;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        game.Frame();
        times.push_back(Milliseconds(Clock::now() - start));
    }
    Record(state, "title frame", times);
}
BENCHMARK(BM_TitleFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

// The change from the title to play, on an idle GPU as the frame loop makes it; back to the title
// between builds (not timed), which gives the play models back so that each build loads them.
void BM_PlayBuild(benchmark::State& state)
{
    HeadlessGame game;
    std::vector<double> times;
    for (auto _ : state) {
        game.App().WaitForGpu(game.App().frameIndex);
        const Clock::time_point start = Clock::now();
        const HRESULT built = game.game->ChangeState(3);
        const double elapsed = Milliseconds(Clock::now() - start);
        state.SetIterationTime(elapsed / 1000.0);
        times.push_back(elapsed);
        Require(SUCCEEDED(built), "play build");
        game.game->requestedState = 3;
        game.Frames(2);
        game.game->requestedState = 2;
        game.Frames(2);
        Require(game.game->state == 2, "back to the title");
    }
    Record(state, "play build", times);
}
BENCHMARK(BM_PlayBuild)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

}  // namespace

int main(int argc, char** argv)
{
    // Headless, as the tests run: no window system, no sound device.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!std::filesystem::exists("Resources")) {
        std::filesystem::current_path(std::filesystem::canonical("/proc/self/exe").parent_path());
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // A target of 0 means none: the figure is printed for comparison only.
    auto line = [](const char* what, const char* name, double medianTarget, double p99Target) {
        const auto found = g_figures.find(name);
        if (found == g_figures.end()) return;
        const Figures& f = found->second;
        auto target = [](double ms) {
            return ms > 0 ? " (target: at most " + std::to_string(static_cast<int>(ms)) + " ms)" : std::string();
        };
        std::printf("%s: median %.2f ms%s, 99th percentile %.2f ms%s\n", what, f.median, target(medianTarget).c_str(),
                    f.p99, target(p99Target).c_str());
    };
    line("Play-screen frame, update plus render", "play frame", 8, 12);
    line("Title-screen frame, update plus render (no target of its own)", "title frame", 0, 0);
    line("Play-screen build", "play build", 150, 0);
    benchmark::Shutdown();
    return 0;
}
