// Running tallies of the Vulkan work command lists record, over every device since the process
// started. Tests take snapshots of them through their seam (ReadRecordedWork) and compare two to
// check that a draw redoes no work whose inputs did not change.
#pragma once

#include <atomic>
#include <cstdint>

namespace platform::d3d12 {

struct RecordedWorkTallies {
    std::atomic<uint64_t> descriptorSetWrites{0};  // new descriptor sets written
    std::atomic<uint64_t> descriptorSetBinds{0};
    std::atomic<uint64_t> pipelineBinds{0};
    std::atomic<uint64_t> renderingBegins{0};      // draws' renderings and clears' alike
};

RecordedWorkTallies& Tallies();

inline void AddOne(std::atomic<uint64_t>& tally) { tally.fetch_add(1, std::memory_order_relaxed); }

}  // namespace platform::d3d12
