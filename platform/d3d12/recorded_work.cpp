/*
 * Returns the one process-wide set of tallies, created on first call.
 */
#include "d3d12/recorded_work.h"

namespace platform::d3d12 {

RecordedWorkTallies& Tallies()
{
    static RecordedWorkTallies tallies;
    return tallies;
}

}  // namespace platform::d3d12
