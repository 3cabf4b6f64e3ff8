// A fixture that brings the application up on the headless device the way Application::Run does
// (the window class, the hidden 960 x 540 window, Initialize), with a test scene, scripted
// pipelines and the virtual clock, and reads the presented image back.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "support/test_scene.h"
#include "support/win32_test.h"

class PipelineGroup;

namespace testing_support {

struct Rgba {
    uint8_t r, g, b, a;
    bool operator==(const Rgba&) const = default;
    auto operator<=>(const Rgba&) const = default;
};
void PrintTo(const Rgba& colour, std::ostream* out);
// A pixel of a read-back image (red in the top byte) as its channels.
Rgba ToRgba(uint32_t packed);

class ApplicationHarness : public Win32Test {
protected:
    // A fresh application with a TestScene installed, the virtual clock running.
    void SetUp() override;
    // Shuts down what Start brought up.
    void TearDown() override;

    // Creates the window as the application does and initialises; the window stays hidden.
    void Start();
    // Shuts the application down and gives the test a fresh one, as after SetUp.
    void Stop();

    // Registers a scripted pipeline in a group of the running application.
    ScriptedPipeline* AddPipeline(PipelineGroup& group, const std::wstring& name);

    // One WM_PAINT through the window procedure; runs a frame when the gate is open.
    void Paint();
    // Moves the clock on by a little more than one frame interval, then paints.
    void NextFrame();

    // The last presented image: one pixel, or every distinct colour in it, in ascending order.
    Rgba PresentedPixel(int x, int y);
    std::vector<Rgba> PresentedColours();

    std::unique_ptr<Application> app;
    TestScene* scene = nullptr;  // owned by app
    HWND window = 0;
    std::vector<std::wstring> drawLog;  // the names of the scripted pipelines, as they draw

private:
    void Fresh();
    bool started_ = false;
};

}  // namespace testing_support
