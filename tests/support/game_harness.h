// The whole game, headless: the application with a KestrelScene, started as the program starts
// it, driven frame by frame on the virtual clock, with keys and mouse buttons sent through the
// window procedure.
#pragma once

#include <windows.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/application_harness.h"
#include "support/temporary_directory.h"

class KestrelScene;
class PipelineGroup;

namespace testing_support {

// The process-wide stores outlive the application: what a game put there goes before it, so that
// the next game starts as in a new process (the files already named as unusable are forgotten
// too). With an application that still has its queue, its GPU work finishes first.
void ForgetProcessWideState(Application* app);

// A working directory of its own for one game run: Resources/ links to the build's data files,
// file by file under fbx/, so that a test can leave model files out and put them back. The
// process works there until the object goes.
class ScratchRuntime {
public:
    explicit ScratchRuntime(const std::set<std::string>& missingFbx = {});
    ~ScratchRuntime();
    ScratchRuntime(const ScratchRuntime&) = delete;
    ScratchRuntime& operator=(const ScratchRuntime&) = delete;

    // Links a file left out back in (a path below Resources/fbx/).
    void Restore(const std::string& fbxFile);
    // Every regular file below the directory, Resources/ not entered.
    std::set<std::string> Files() const;

    const std::filesystem::path& Path() const { return directory_.Path(); }

private:
    TemporaryDirectory directory_;
    std::filesystem::path previous_;
    std::filesystem::path sourceFbx_;
};

class GameHarness : public ApplicationHarness {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the game and checks that it reached the title screen.
    void StartGame();
    // Ends the process's game: the play screen's models go with it (the model store outlives the
    // application), then the application shuts down and a new one with a new scene is ready.
    void StopGame();

    // One frame with the key down (pressed in that frame), then one with it let go.
    void PressKey(WPARAM key);
    // A left-button press in one frame, let go in the next.
    void ClickLeft();
    void Frames(int count);

    // From the title (built, not yet joined): Space, until the play screen has just been built.
    void EnterPlayFromTitle();
    // In play: the rules see five hearts with timeLeft remaining after this frame's step; the
    // result screen is built at the end of the frame.
    void ClearRun(float timeLeft);
    // In play: the time has run out; the game-over screen is built at the end of the next frame.
    void RunOutOfTime();

    // The names of a group's pipelines in drawing order.
    static std::vector<std::wstring> PipelineNames(const PipelineGroup& group);

    KestrelScene* game = nullptr;  // owned by app
};

}  // namespace testing_support
