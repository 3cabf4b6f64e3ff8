// The README's pictures, taken from the game itself: the whole game runs headless as the
// end-to-end tests run it, and the images it presents on the title screen and on the play screen
// are written as PNG files into the folder named by LARKDASH_PICTURES_DIR. Run it through
// tools/readme-pictures.sh, which builds it and runs it in the build's data folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/GameGlobals.h"
#include "game/GameManager.h"
#include "platform/testing/graphics_seams.h"
#include "support/game_harness.h"
#include "support/golden_image.h"

namespace {

// Frames on the title before its picture, so that its fade-in is over.
constexpr int kTitleFrames = 60;
// Frames of running forward once the start countdown is over, so that the picture shows the
// character on its way with the clock running.
constexpr int kRunFrames = 45;
constexpr WPARAM kForwardKey = 'W';

class ReadmePictures : public testing_support::GameHarness {
protected:
    void Save(const std::string& name)
    {
        const platform::testing::Pixels image = platform::testing::ReadLastPresentedImage(app->swapChain.Get());
        ASSERT_FALSE(image.Empty()) << "nothing was presented";
        const std::filesystem::path path = std::filesystem::path(folder_) / name;
        ASSERT_TRUE(testing_support::WritePng(path.string(), {image.width, image.height, image.rgba})) << path;
        std::printf("wrote %s\n", path.c_str());
    }

    std::string folder_;
};

TEST_F(ReadmePictures, TitleAndPlayScreens)
{
    const char* folder = std::getenv("LARKDASH_PICTURES_DIR");
    ASSERT_NE(folder, nullptr) << "LARKDASH_PICTURES_DIR names the folder for the pictures";
    folder_ = folder;

    StartGame();
    Frames(kTitleFrames);
    Save("title.png");

    EnterPlayFromTitle();
    while (g_gameManager != nullptr && g_gameManager->countdown >= 0.0f) NextFrame();
    Application::WindowProc(window, WM_KEYDOWN, kForwardKey, 0);
    Frames(kRunFrames);
    Application::WindowProc(window, WM_KEYUP, kForwardKey, 0);
    Save("play.png");
}

}  // namespace
