/*
 * Drives an Application through its life for tests. SetUp builds a fresh application with a
 * TestScene and the virtual clock. Start creates the window and initialises. Paint and NextFrame
 * push WM_PAINT through the window procedure, and the Presented helpers read the swap chain's last
 * image back. started_ records whether Initialize succeeded, so TearDown and Stop call OnDestroy
 * only for an application that came up. Both clear the process-wide lights before the application
 * and its device are released.
 */
#include "support/application_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/PipelineGroup.h"
#include "rendering/LightManager.h"
#include "platform/testing/graphics_seams.h"

namespace testing_support {

namespace seams = platform::testing;

void PrintTo(const Rgba& colour, std::ostream* out)
{
    *out << "(" << int{colour.r} << ", " << int{colour.g} << ", " << int{colour.b} << ", " << int{colour.a} << ")";
}

void ApplicationHarness::SetUp()
{
    Win32Test::SetUp();
    Fresh();
}

namespace {

// The light registry lives as long as the process, as in the game, but its buffers belong to the
// device of the run that made them: each run here starts without lights and drops them before
// its device goes.
void ForgetLights()
{
    LightManager::GetInstance()->ambientLights.clear();
    LightManager::GetInstance()->directionalLights.clear();
}

}  // namespace

void ApplicationHarness::TearDown()
{
    // An application that was never initialised is only released, without OnDestroy.
    if (started_) app->OnDestroy();
    ForgetLights();
    app.reset();
    Win32Test::TearDown();
}

void ApplicationHarness::Fresh()
{
    ForgetLights();
    seams::UseVirtualPerformanceCounter();
    app = std::make_unique<Application>(L"Larkdash");
    scene = new TestScene;
    // The application's scene takes ownership; the harness keeps scene as a non-owning pointer for
    // the test.
    app->scene.reset(scene);
    window = 0;
    drawLog.clear();
    started_ = false;
}

void ApplicationHarness::Start()
{
    window = app->CreateMainWindow(nullptr);
    ASSERT_NE(window, 0);
    ASSERT_EQ(app->Initialize(nullptr, window), S_OK);
    // Reached only when both asserts passed, because a failed ASSERT returns from Start early and
    // leaves started_ false.
    started_ = true;
}

void ApplicationHarness::Stop()
{
    if (started_) app->OnDestroy();
    ForgetLights();
    app.reset();
    // The Win32 seams are reset between the old application and the new one that Fresh builds.
    seams::ResetWin32();
    Fresh();
}

ScriptedPipeline* ApplicationHarness::AddPipeline(PipelineGroup& group, const std::wstring& name)
{
    // All scripted pipelines write to the same drawLog, so it records the order of draws across
    // groups.
    auto* pipeline = new ScriptedPipeline(name, &drawLog);
    group.Register(name, pipeline);
    EXPECT_EQ(group.Get(name), pipeline);
    return pipeline;
}

void ApplicationHarness::Paint() { Application::WindowProc(window, WM_PAINT, 0, 0); }

void ApplicationHarness::NextFrame()
{
    // 0.017 s is a little over one 60 Hz interval (1/60 is about 0.0167 s).
    seams::AdvancePerformanceCounterSeconds(0.017);
    Paint();
}

Rgba ToRgba(uint32_t packed)
{
    // Each shift followed by a cast keeps the low byte; for example, 0x11223344 gives r 0x11, g
    // 0x22, b 0x33 and a 0x44.
    return Rgba{static_cast<uint8_t>(packed >> 24), static_cast<uint8_t>(packed >> 16),
                static_cast<uint8_t>(packed >> 8), static_cast<uint8_t>(packed)};
}

Rgba ApplicationHarness::PresentedPixel(int x, int y)
{
    const seams::Pixels image = seams::ReadLastPresentedImage(app->swapChain.Get());
    EXPECT_FALSE(image.Empty()) << "nothing was presented";
    // After the failed expectation, a zero pixel is returned so that At is never called on an
    // empty image.
    if (image.Empty()) return Rgba{};
    return ToRgba(image.At(static_cast<UINT>(x), static_cast<UINT>(y)));
}

std::vector<Rgba> ApplicationHarness::PresentedColours()
{
    const seams::Pixels image = seams::ReadLastPresentedImage(app->swapChain.Get());
    EXPECT_FALSE(image.Empty()) << "nothing was presented";
    // The set removes duplicates and orders by Rgba's defaulted comparison: r first, then g, b and
    // a.
    std::set<Rgba> colours;
    for (UINT y = 0; y < image.height; ++y) {
        for (UINT x = 0; x < image.width; ++x) colours.insert(ToRgba(image.At(x, y)));
    }
    return {colours.begin(), colours.end()};
}

}  // namespace testing_support
