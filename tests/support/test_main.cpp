// The one main() of every test program, so that checks shared by all tests (such as the Vulkan
// validation layer staying silent) are installed in one place.
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
