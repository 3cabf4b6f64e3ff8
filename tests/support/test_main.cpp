// The one main() of every test program, so that checks shared by all tests (such as the Vulkan
// validation layer staying silent) are installed in one place.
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
    const char* validation = std::getenv("LARKDASH_VALIDATION");
    if (validation != nullptr && std::strcmp(validation, "1") == 0) {
        platform::testing::SetValidationMessageHandler(&FailOnValidationMessage);
    }
    return RUN_ALL_TESTS();
}
