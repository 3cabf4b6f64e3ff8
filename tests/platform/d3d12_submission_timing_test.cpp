// The queue's timing seam, which the frame benchmark splits a frame by: each ExecuteCommandLists
// reported once, in order, only after the GPU has finished it, and nothing once timing stops.
#include "platform/d3d12/vulkan_context.h"
#include "support/d3d12_test.h"

#include <mutex>
#include <vector>

namespace {

using platform::d3d12::VulkanContext;

struct Report {
    platform::testing::QueueSubmission times;
    uint64_t completedAtReport = 0;  // the Vulkan submissions finished as the report came
};

class SubmissionTimingTest : public D3D12Test {
protected:
    void TearDown() override
    {
        platform::testing::ObserveQueueSubmissions(nullptr);
        D3D12Test::TearDown();
    }

    void Observe()
    {
        platform::testing::ObserveQueueSubmissions([this](const platform::testing::QueueSubmission& times) {
            const uint64_t completed = VulkanContext::Get()->Completed();
            std::lock_guard lock(mutex);
            reports.push_back({times, completed});
        });
    }

    // A clear of the back buffer, submitted (its Vulkan serial noted) and waited for.
    void ClearAndWait()
    {
        BeginList();
        Transition(backBuffers[0].Get(), D3D12_RESOURCE_STATE_PRESENT, D3D12_RESOURCE_STATE_RENDER_TARGET);
        const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
        list->ClearRenderTargetView(Rtv(0), colour, 0, nullptr);
        Transition(backBuffers[0].Get(), D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_PRESENT);
        Execute();
        serials.push_back(VulkanContext::Get()->LastSubmitted());
        WaitForGpu();
    }

    std::mutex mutex;
    std::vector<uint64_t> serials;
    std::vector<Report> reports;
};

TEST_F(SubmissionTimingTest, EachSubmissionIsReportedInOrderOnceTheGpuHasFinishedIt)
{
    Observe();
    ClearAndWait();
    queue->ExecuteCommandLists(0, nullptr);  // no lists: still a submission, still timed
    serials.push_back(VulkanContext::Get()->LastSubmitted());
    WaitForGpu();
    ClearAndWait();
    platform::testing::ObserveQueueSubmissions(nullptr);  // returns with every report in

    ASSERT_EQ(reports.size(), 3u);
    const UINT expectedLists[] = {1, 0, 1};
    for (size_t i = 0; i < reports.size(); ++i) {
        const Report& report = reports[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(report.times.number, i + 1);
        EXPECT_EQ(report.times.lists, expectedLists[i]);
        EXPECT_LE(report.times.submitting, report.times.submitted);
        EXPECT_LE(report.times.submitted, report.times.finished);
        // The report followed the GPU, not the call.
        EXPECT_GE(report.completedAtReport, serials[i]);
        if (i > 0) {
            EXPECT_LE(reports[i - 1].times.finished, report.times.finished);
        }
    }
}

TEST_F(SubmissionTimingTest, NothingIsReportedOnceTimingStopsAndANewObserverCountsFromOne)
{
    ClearAndWait();  // before any observer: not timed
    Observe();
    ClearAndWait();
    platform::testing::ObserveQueueSubmissions(nullptr);
    ClearAndWait();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].times.number, 1u);

    Observe();
    ClearAndWait();
    platform::testing::ObserveQueueSubmissions(nullptr);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].times.number, 1u);
}

}  // namespace
