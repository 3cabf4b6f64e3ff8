// The one main() of every test program, so that what all tests share (running headless, the
// Vulkan validation layer staying silent, a working folder of their own) is set up in one place.
#include <gtest/gtest.h>

#include "platform/testing/graphics_seams.h"
#include "support/temporary_directory.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

namespace {

// With LARKDASH_VALIDATION=1 the Vulkan validation layer is on, and anything it says is a fault
// of the test that was running.
void FailOnValidationMessage(const char* message)
{
    ADD_FAILURE() << "Vulkan validation: " << message;
}

// Test programs start in the build's folder, which holds the game's data and the test shaders;
// they work in a scratch folder that links to the same folders, so that what they write where they
// work (the debug interface's imgui.ini) goes with it instead of staying in the build. Files are
// not linked: a layout the game left in the build is neither read nor written.
class ScratchWorkingFolder {
public:
    ScratchWorkingFolder() : previous_(std::filesystem::current_path())
    {
        // A death test runs its statement in a second copy of the program, which ends there without
        // returning from main: a folder of its own would outlive it, so it works in the folder of
        // the copy that started it, which waits for it and then removes the folder.
        if (IsDeathTestChild()) {
            if (const char* parents = std::getenv(kFolderVariable)) {
                std::filesystem::current_path(parents);
                return;
            }
        }
        folder_.emplace();
        for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(previous_)) {
            if (entry.is_directory())
                std::filesystem::create_directory_symlink(entry.path(), folder_->Path() / entry.path().filename());
        }
        setenv(kFolderVariable, folder_->Path().c_str(), 1);
        std::filesystem::current_path(folder_->Path());
    }
    ~ScratchWorkingFolder() { std::filesystem::current_path(previous_); }
    ScratchWorkingFolder(const ScratchWorkingFolder&) = delete;
    ScratchWorkingFolder& operator=(const ScratchWorkingFolder&) = delete;

private:
    static constexpr const char* kFolderVariable = "LARKDASH_TEST_WORKING_FOLDER";

    static bool IsDeathTestChild() { return !GTEST_FLAG_GET(internal_run_death_test).empty(); }

    const std::filesystem::path previous_;
    std::optional<TemporaryDirectory> folder_;
};

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Windows live in memory and swap chains keep their images for readback, whether or not the
    // session has a display, and also when a test program is started by hand.
    setenv("LARKDASH_HEADLESS", "1", 1);
    const char* validation = std::getenv("LARKDASH_VALIDATION");
    if (validation != nullptr && std::strcmp(validation, "1") == 0) {
        platform::testing::SetValidationMessageHandler(&FailOnValidationMessage);
    }
    const ScratchWorkingFolder workingFolder;
    return RUN_ALL_TESTS();
}
