// The one main() of every test program, so that what all tests share (running headless, the
// Vulkan validation layer staying silent) is set up in one place.
#include <gtest/gtest.h>

#include "platform/testing/graphics_seams.h"

#include <cstdlib>
#include <cstring>

namespace {

// With LARKDASH_VALIDATION=1 the Vulkan validation layer is on, and anything it says is a fault
// of the test that was running.
void FailOnValidationMessage(const char* message)
{
    ADD_FAILURE() << "Vulkan validation: " << message;
}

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
    return RUN_ALL_TESTS();
}
