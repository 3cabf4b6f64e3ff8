// The mesh buffer store on the fake device: a buffer that is created but cannot be written fails
// its registration and leaves the name nothing of that kind to bind.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/MeshBufferManager.h"
#include "support/case_name.h"
#include "support/fake_application.h"

namespace {

struct WriteFailureCase {
    const char* name;
    bool index;  // which kind of buffer fails; the other kind stays
};

std::ostream& operator<<(std::ostream& out, const WriteFailureCase& c) { return out << c.name; }

class MeshBufferWriteTest : public testing::TestWithParam<WriteFailureCase> {
protected:
    HRESULT Add(bool index)
    {
        static const float kVertices[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        static const uint32_t kIndices[] = {0, 1, 2};
        return index ? meshes.AddIndexBuffer(L"Mesh", kIndices, 3) : meshes.AddVertexBuffer(L"Mesh", kVertices, 12, 3);
    }
    bool HasView(bool index)
    {
        return index ? meshes.GetIndexBufferView(L"Mesh") != nullptr : meshes.GetVertexBufferView(L"Mesh") != nullptr;
    }

    testing_support::FakeApplicationScope scope;
    MeshBufferManager& meshes = scope.Meshes();
};

TEST_P(MeshBufferWriteTest, AFailedWriteFailsTheRegistrationAndLeavesNothingOfItsKindToBind)
{
    const bool failing = GetParam().index;
    ASSERT_EQ(Add(false), S_OK);
    ASSERT_EQ(Add(true), S_OK);
    ASSERT_TRUE(HasView(failing));
    ASSERT_EQ(scope.device.liveResources, 2);

    // Replacing the buffer: it is created, but its data cannot be written.
    scope.device.failMap = E_OUTOFMEMORY;
    EXPECT_EQ(Add(failing), E_OUTOFMEMORY);
    auto& buffers = failing ? meshes.indexBuffers : meshes.vertexBuffers;
    ASSERT_EQ(buffers.count(L"Mesh"), 1u);
    EXPECT_EQ(buffers.at(L"Mesh")->resource, nullptr);
    EXPECT_EQ(scope.device.liveResources, 1);  // neither the old buffer nor the unwritten one stays
    EXPECT_FALSE(HasView(failing));
    EXPECT_TRUE(HasView(!failing));

    // Once the data can be written, the name works again.
    scope.device.failMap = S_OK;
    EXPECT_EQ(Add(failing), S_OK);
    EXPECT_TRUE(HasView(failing));
}

INSTANTIATE_TEST_SUITE_P(Kinds, MeshBufferWriteTest,
                         testing::Values(WriteFailureCase{"VertexBuffer", false}, WriteFailureCase{"IndexBuffer", true}),
                         CaseName());

}  // namespace
