#include "d3d12/recorded_work.h"

namespace platform::d3d12 {

RecordedWork& Tally()
{
    static RecordedWork tally;
    return tally;
}

}  // namespace platform::d3d12
