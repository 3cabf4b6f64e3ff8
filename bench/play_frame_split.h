// Where a play frame's time goes. The frame submits four times, each behind a GPU wait or the one
// before: the shadow pre-pass (led by the clear list), the main pass, the outline post-pass and the
// debug interface; then it presents. The queue's timing seam gives each submission's start and
// finish, so a pass's GPU time is from its submission (or the previous one's finish, when later,
// since the queue runs one after another) to its finish. The outline and interface passes finish
// while the next frame updates; what is left of them when that frame submits its shadow pre-pass
// is shown on its own. The objects' update pass is timed by two marker objects kept first and last
// in the application's list; the queue thread's CPU is read as each pass finishes.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <iterator>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "bench/thread_cpu.h"
#include "engine/Application.h"
#include "engine/GameComponent.h"
#include "engine/GameObject.h"
#include "platform/testing/graphics_seams.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

// Two objects that note the time when the update pass reaches them, kept first and last in it.
class UpdateMarks {
public:
    explicit UpdateMarks(Application& app) : objects_(app.gameObjects)
    {
        first_->AddComponent(new Mark(&start));
        last_->AddComponent(new Mark(&end));
        objects_.push_front(first_);
        objects_.push_back(last_);
    }
    ~UpdateMarks()
    {
        objects_.remove(first_);
        objects_.remove(last_);
        delete first_;
        delete last_;
    }
    UpdateMarks(const UpdateMarks&) = delete;
    UpdateMarks& operator=(const UpdateMarks&) = delete;

    // Objects that joined since go behind the last marker: it goes to the end again.
    void KeepLast()
    {
        objects_.remove(last_);
        objects_.push_back(last_);
    }

    Clock::time_point start, end;

private:
    class Mark final : public GameComponent {
    public:
        explicit Mark(Clock::time_point* at) : at_(at) {}
        bool Update() override
        {
            *at_ = Clock::now();
            return true;
        }

    private:
        Clock::time_point* at_;
    };

    std::list<GameObject*>& objects_;
    GameObject* first_ = new GameObject(nullptr);
    GameObject* last_ = new GameObject(nullptr);
};

// Every submission while it lives, with the queue thread's CPU time as each finished.
class SubmissionLog {
public:
    struct Entry {
        platform::testing::QueueSubmission times;
        double queueCpuMs = 0.0;
    };

    explicit SubmissionLog(pid_t queueThread)
    {
        platform::testing::ObserveQueueSubmissions([this, queueThread](const platform::testing::QueueSubmission& times) {
            const double cpu = ThreadCpuMs(queueThread);
            std::lock_guard lock(mutex_);
            entries_.push_back({times, cpu});
        });
    }
    ~SubmissionLog() { platform::testing::ObserveQueueSubmissions(nullptr); }
    SubmissionLog(const SubmissionLog&) = delete;
    SubmissionLog& operator=(const SubmissionLog&) = delete;

    // Once timing has stopped: every entry, oldest first.
    std::vector<Entry> Stop()
    {
        platform::testing::ObserveQueueSubmissions(nullptr);
        std::lock_guard lock(mutex_);
        std::vector<Entry> entries = entries_;
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return a.times.number < b.times.number; });
        return entries;
    }

private:
    std::mutex mutex_;
    std::vector<Entry> entries_;
};

struct FrameMarks {
    Clock::time_point start, end, updateStart, updateEnd;
};

// The passes in the order the frame submits them.
inline constexpr const char* kPasses[] = {"shadow pre-pass", "main pass", "outline post-pass", "debug interface"};
inline constexpr size_t kPassCount = std::size(kPasses);

// Each figure's times over the frames, by name; frames that did not submit the four passes are
// counted in `skipped` and left out.
inline std::map<std::string, std::vector<double>> SplitFrames(const std::vector<FrameMarks>& frames,
                                                              const std::vector<SubmissionLog::Entry>& log,
                                                              int* skipped)
{
    std::map<std::string, std::vector<double>> figures;
    *skipped = 0;
    size_t next = 0;
    for (const FrameMarks& frame : frames) {
        while (next < log.size() && log[next].times.submitting < frame.start) ++next;
        size_t end = next;
        while (end < log.size() && log[end].times.submitting < frame.end) ++end;
        if (end - next != kPassCount || next == 0) {
            ++*skipped;
            next = end;
            continue;
        }
        const SubmissionLog::Entry* pass = &log[next];
        const SubmissionLog::Entry& before = log[next - 1];
        figures["frame"].push_back(Ms(frame.end - frame.start));
        figures["update"].push_back(Ms(frame.updateEnd - frame.updateStart));
        figures["before shadow"].push_back(Ms(pass[0].times.submitting - frame.start));
        figures["last frame's tail"].push_back(
            std::max(0.0, Ms(before.times.finished - pass[0].times.submitting)));
        Clock::time_point free = before.times.finished;
        double queueCpu = before.queueCpuMs;
        for (size_t i = 0; i < kPassCount; ++i) {
            figures[std::string(kPasses[i]) + " gpu"].push_back(
                Ms(pass[i].times.finished - std::max(pass[i].times.submitting, free)));
            figures[std::string(kPasses[i]) + " queue"].push_back(pass[i].queueCpuMs - queueCpu);
            free = pass[i].times.finished;
            queueCpu = pass[i].queueCpuMs;
        }
        // The main list is recorded once the shadow pass has finished; the outline list while the
        // main pass runs (only the wake-up after it shows); the interface's after the outline's.
        figures["recording"].push_back(Ms(pass[1].times.submitting - pass[0].times.finished) +
                                       Ms(pass[2].times.submitting - pass[1].times.finished) +
                                       Ms(pass[3].times.submitting - pass[2].times.submitted));
        figures["present"].push_back(Ms(frame.end - pass[3].times.submitted));
        next = end;
    }
    return figures;
}

}  // namespace bench
