// The whole game, headless: the application with a KestrelScene, started as the program starts
// it, driven frame by frame on the virtual clock, with keys and mouse buttons sent through the
// window procedure.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "support/application_harness.h"

class KestrelScene;
class PipelineGroup;

namespace testing_support {

class GameHarness : public ApplicationHarness {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the game and checks that it reached the title screen.
    void StartGame();

    // One frame with the key down (pressed in that frame), then one with it let go.
    void PressKey(WPARAM key);
    // A left-button press in one frame, let go in the next.
    void ClickLeft();
    void Frames(int count);

    // The names of a group's pipelines in drawing order.
    static std::vector<std::wstring> PipelineNames(const PipelineGroup& group);

    KestrelScene* game = nullptr;  // owned by app
};

}  // namespace testing_support
