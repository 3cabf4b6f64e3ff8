// The game's own costs, headless on the virtual clock with the real Application and KestrelScene:
// a play-screen frame (update plus render, with the player walking), a title-screen frame, and
// building the play screen (its models, clips, textures and objects). Frame times are taken frame
// by frame, and their median and 99th percentile are printed beside the targets. A second run of
// play frames, with the queue timed, splits a frame by pass (see play_frame_split.h); it runs on
// its own so that the timing does not touch the play frame's own figures.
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

#include "bench/headless_game.h"
#include "bench/play_frame_split.h"
#include "bench/thread_cpu.h"
#include "engine/Application.h"
#include "game/GameGlobals.h"
#include "game/GameManager.h"
#include "game/KestrelScene.h"
#include "game/PlayAssets.h"
#include "models/FBXModelManager.h"
#include "platform/testing/win32_seams.h"
#include "rendering/LightManager.h"

namespace {

using bench::Clock;
using bench::HeadlessGame;
using bench::Require;

struct Figures {
    double median = 0.0;
    double p99 = 0.0;
};
std::map<std::string, Figures> g_figures;

void Record(benchmark::State& state, const std::string& name, std::vector<double> times, bool counters = true)
{
    if (times.empty()) return;
    std::sort(times.begin(), times.end());
    Figures figures;
    figures.median = times[times.size() / 2];
    const size_t rank = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(times.size())));
    figures.p99 = times[std::clamp<size_t>(rank, 1, times.size()) - 1];
    if (counters) {
        state.counters["median_ms"] = figures.median;
        state.counters["p99_ms"] = figures.p99;
    }
    g_figures[name] = figures;
}

// The play screen after the countdown, the player walking back and forth with its walk clip, the
// clock held so that the run never ends.
class Walk {
public:
    explicit Walk(HeadlessGame& game) : game_(game)
    {
        game.EnterPlay();
        g_gameManager->countdown = 0.001f;
        game.Frames(2);
    }
    // Before each frame: the other way every 240 frames, and the clock full again.
    void Step()
    {
        if (frame_++ % 240 == 0) {
            if (walking_ != 0) game_.Key(WM_KEYUP, walking_);
            walking_ = walking_ == 'W' ? 'S' : 'W';
            game_.Key(WM_KEYDOWN, walking_);
        }
        g_gameManager->time = GameManager::kTimeLimit;
    }

private:
    HeadlessGame& game_;
    int frame_ = 0;
    WPARAM walking_ = 0;
};

void BM_PlayFrame(benchmark::State& state)
{
    HeadlessGame game;
    Walk walk(game);
    std::vector<double> times;
    for (auto _ : state) {
        walk.Step();
        const Clock::time_point start = Clock::now();
        game.Frame();
        times.push_back(bench::Ms(Clock::now() - start));
    }
    Require(game.game->state == 3, "still playing");
    Record(state, "play frame", times);
}
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

int g_skippedFrames = 0;
double g_rasterizerCpuMs = 0.0;
double g_queueThreadLead = 0.0;

// The same play frames split by pass; the queue thread is found over a few frames first.
void BM_PlayFrameSplit(benchmark::State& state)
{
    HeadlessGame game;
    Walk walk(game);
    const std::vector<bench::ThreadCpu> before = bench::AllThreadsCpu();
    for (int i = 0; i < 20; ++i) {
        walk.Step();
        game.Frame();
    }
    const pid_t queueThread = bench::BusiestNamelessThread(before, bench::AllThreadsCpu(), &g_queueThreadLead);
    Require(queueThread != 0, "lavapipe's queue thread");

    std::vector<bench::FrameMarks> frames;
    std::vector<bench::SubmissionLog::Entry> log;
    double rasterizerCpu = 0.0;
    {
        bench::UpdateMarks marks(game.App());
        bench::SubmissionLog submissions(queueThread);
        rasterizerCpu = -bench::RasterizerCpuMs();
        for (auto _ : state) {
            walk.Step();
            marks.KeepLast();
            bench::FrameMarks frame;
            frame.start = Clock::now();
            game.Frame();
            frame.end = Clock::now();
            frame.updateStart = marks.start;
            frame.updateEnd = marks.end;
            frames.push_back(frame);
        }
        game.App().WaitForGpu(game.App().frameIndex);
        rasterizerCpu += bench::RasterizerCpuMs();
        log = submissions.Stop();
    }
    Require(game.game->state == 3, "still playing");
    g_rasterizerCpuMs = rasterizerCpu / static_cast<double>(frames.size());
    for (auto& [name, times] : bench::SplitFrames(frames, log, &g_skippedFrames)) {
        Record(state, "split " + name, times, name == "frame");
    }
}
BENCHMARK(BM_PlayFrameSplit)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_TitleFrame(benchmark::State& state)
{
    HeadlessGame game;
    std::vector<double> times;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        game.Frame();
        times.push_back(bench::Ms(Clock::now() - start));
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
        const double elapsed = bench::Ms(Clock::now() - start);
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

// The split run's figures, in the order a frame spends them.
void PrintSplit()
{
    if (g_figures.find("split frame") == g_figures.end()) return;
    auto row = [](const char* what, const std::string& name) {
        const auto found = g_figures.find("split " + name);
        if (found == g_figures.end()) return;
        std::printf("  %-84s %7.2f %8.2f\n", what, found->second.median, found->second.p99);
    };
    std::printf("Where a play frame goes, in a second run of play frames with the queue timed (ms):  "
                "     median 99th pct\n");
    row("the frame, in this run", "frame");
    row("up to the shadow pre-pass's submission (CPU: input, update, collisions, first lists)", "before shadow");
    row("  of which the objects' update pass (timed by marker objects first and last in it)", "update");
    row("last frame's outline and interface passes still on the GPU then", "last frame's tail");
    row("shadow pre-pass (GPU: from submission, or the pass before's finish, to finish)", "shadow pre-pass gpu");
    row("main pass (GPU)", "main pass gpu");
    row("outline post-pass (GPU; runs on into the next frame's update)", "outline post-pass gpu");
    row("debug interface (GPU; runs on into the next frame's update)", "debug interface gpu");
    row("recording and waking between passes (CPU: main, outline, interface lists)", "recording");
    row("present and the frame's end (CPU; headless, the swap chain shows nothing: no GPU work)", "present");
    std::printf("  lavapipe's queue thread, CPU while each pass ran: vertex shading, setup and binning, with its\n"
                "  command handling, which cannot be told apart here; when raster starts is not observable. The\n"
                "  interface's list is taken in while the outline pass still rasterizes, so it counts there\n");
    for (const char* pass : bench::kPasses) {
        row((std::string("  ") + pass).c_str(), std::string(pass) + " queue");
    }
    std::printf("  lavapipe's rasterizer threads, CPU per frame, all together (mean): %.2f ms\n", g_rasterizerCpuMs);
    std::printf("  (the queue thread is told by its CPU time, %.1f times the next nameless thread's; frames left\n"
                "  out for not submitting the four passes: %d)\n",
                g_queueThreadLead, g_skippedFrames);
}

}  // namespace

int main(int argc, char** argv)
{
    // Headless, as the tests run: no window system, no sound device.
    setenv("LARKDASH_HEADLESS", "1", 1);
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
    PrintSplit();
    benchmark::Shutdown();
    return 0;
}
