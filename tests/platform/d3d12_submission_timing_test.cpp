// The queue's timing seam, which the frame benchmark splits a frame by: each ExecuteCommandLists
// reported once, in order, only after the GPU has finished it, and nothing once timing stops.
#include "platform/d3d12/vulkan_context.h"
#include "support/d3d12_test.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <string>
#include <thread>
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

// Reports, like every action the stand-in runs once the GPU is done, keep the order of their
// submissions, even where the GPU has finished a later submission while an earlier report is still
// being made. Back-to-back submissions meet that only now and then, so the test makes it sure: the
// first report made on the stand-in's own thread is held inside the observer while more empty
// submissions are made and, once the GPU has finished them all, one more action is asked for.
TEST_F(SubmissionTimingTest, ReportsKeepSubmissionOrderWhileAnEarlierOneIsStillBeingMade)
{
    constexpr uint64_t kAfterAll = 0;  // the action asked for once the GPU is idle
    const std::thread::id caller = std::this_thread::get_id();
    std::condition_variable changed;
    bool holding = false;
    bool released = false;
    std::vector<uint64_t> order;  // each report's number as it ends, and kAfterAll
    platform::testing::ObserveQueueSubmissions([&](const platform::testing::QueueSubmission& times) {
        std::unique_lock lock(mutex);
        if (std::this_thread::get_id() != caller && !holding) {
            holding = true;
            changed.notify_all();
            // Bounded, so that a fault which keeps it held fails the test rather than hangs it.
            changed.wait_for(lock, std::chrono::seconds(10), [&] { return released; });
        }
        order.push_back(times.number);
        changed.notify_all();
    });

    // Back to back, the GPU is mostly still busy with one submission as the next is made, whose
    // report is then left to the stand-in's thread; a burst it kept up with is reported on this one.
    uint64_t submissions = 0;
    {
        std::unique_lock lock(mutex);
        for (int burst = 0; burst < 100 && !holding; ++burst) {
            lock.unlock();
            for (int i = 0; i < 8; ++i, ++submissions) queue->ExecuteCommandLists(0, nullptr);
            lock.lock();
            changed.wait_for(lock, std::chrono::seconds(10), [&] { return holding || order.size() == submissions; });
        }
    }
    if (!holding) {
        platform::testing::ObserveQueueSubmissions(nullptr);  // before the observer's locals go
        FAIL() << "no report came on the stand-in's own thread";
    }
    for (int i = 0; i < 8; ++i, ++submissions) queue->ExecuteCommandLists(0, nullptr);
    VulkanContext* context = VulkanContext::Get();
    context->WaitIdle();
    context->WhenDone([&] {
        std::lock_guard lock(mutex);
        order.push_back(kAfterAll);
        changed.notify_all();
    });
    {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
    platform::testing::ObserveQueueSubmissions(nullptr);  // returns with every report in
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return order.size() > submissions; }));

    std::vector<uint64_t> expected(submissions);
    std::iota(expected.begin(), expected.end(), uint64_t{1});
    expected.push_back(kAfterAll);
    const auto name = [](uint64_t n) { return n == kAfterAll ? std::string("the last action") : "report " + std::to_string(n); };
    const auto [came, due] = std::mismatch(order.begin(), order.end(), expected.begin(), expected.end());
    if (came != order.end() && due != expected.end()) ADD_FAILURE() << name(*came) << " came where " << name(*due) << " was due";
    EXPECT_EQ(order.size(), expected.size());
}

}  // namespace
