// The FBX fuzz target reads each input in its own process, with the size check and the counts and
// no trial in a child: a trial would turn the reader's crashes and overruns into refusals, and hide
// from the fuzzer what it is there to find.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/testing/fbx_seams.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

TEST(FbxFuzzTarget, ReadsEveryInputInItsOwnProcess)
{
    std::ifstream in("Resources/fbx/Heart.fbx", std::ios::binary);
    const std::string heart((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(heart.empty());
    LLVMFuzzerInitialize(nullptr, nullptr);
    const uint64_t trials = platform::testing::FbxTrialsRun();
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(heart.data()), heart.size());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(heart.data()), heart.size() / 2);
    EXPECT_EQ(platform::testing::FbxTrialsRun(), trials);
    platform::testing::ReadFbxWithoutTrial(false);
}

}  // namespace
