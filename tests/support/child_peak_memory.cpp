#include "support/child_peak_memory.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace testing_support {

namespace {

constexpr long kAddressSpaceHeadroomKb = 4L * 1024 * 1024;

// A "Vm...:" line of /proc/self/status in kilobytes; -1 when it cannot be read.
long StatusKb(const char* field)
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return -1;
    long value = -1;
    char line[256];
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            value = std::strtol(line + length + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return value;
}

struct Report {
    long residentBeforeKb;
    int result;
};

}  // namespace

ChildPeak MeasurePeakInChild(const std::function<int()>& work)
{
    int channel[2];
    if (pipe(channel) != 0) return {};
    std::fflush(nullptr);   // output still buffered would otherwise be written by both processes
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return {};
    }
    if (child == 0) {
        close(channel[0]);
        const long virtualKb = StatusKb("VmSize");
        if (virtualKb > 0) {
            const rlim_t cap = static_cast<rlim_t>(virtualKb + kAddressSpaceHeadroomKb) * 1024;
            const rlimit limit{cap, cap};
            setrlimit(RLIMIT_AS, &limit);
        }
        Report report{StatusKb("VmRSS"), 0};
        report.result = work();
        const bool sent = write(channel[1], &report, sizeof report) == static_cast<ssize_t>(sizeof report);
        _exit(sent ? 0 : 1);   // no exit handlers: they belong to the parent
    }
    close(channel[1]);
    Report report{};
    const bool received = read(channel[0], &report, sizeof report) == static_cast<ssize_t>(sizeof report);
    close(channel[0]);
    int status = 0;
    rusage usage{};
    // A forked child's high-water mark starts from its own pages, not from the parent's peak.
    if (wait4(child, &status, 0, &usage) != child) return {};
    ChildPeak peak;
    peak.finished = received && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    peak.result = report.result;
    peak.growthKb = usage.ru_maxrss - report.residentBeforeKb;
    return peak;
}

}  // namespace testing_support
