// Trials of the reader while the program's other threads take the locks a forked child could
// inherit held: one loads and unloads a library, one sets the global locale, others make streams.
// Each trial's child is forked by the trial process, which has no thread but its own, so none may
// be refused or held up. Prints how each trial ended and its time (median and 99th percentile).
//
//   build/bench_trial_threads [trials (2000)] [model file (Resources/fbx/Heart.fbx)]
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fbxsdk.h>

#include "platform/testing/fbx_seams.h"

namespace {

using Clock = std::chrono::steady_clock;

// A library this program does not load itself, so that each open and close really loads it.
const char* LibraryToChurn()
{
    for (const char* name : {"libcrypt.so.1", "libutil.so.1", "libanl.so.1", "libz.so.1"}) {
        if (void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL)) {
            dlclose(library);
            return name;
        }
    }
    return nullptr;
}

std::string Import(const char* path)
{
    FbxImporter* importer = FbxImporter::Create(nullptr, "stress");
    FbxScene* scene = FbxScene::Create(nullptr, "stress");
    const bool imported = importer->Initialize(path, -1, nullptr) && importer->Import(scene, false);
    const std::string outcome = imported ? "accepted" : importer->GetStatus().GetErrorString();
    importer->Destroy();
    scene->Destroy();
    return outcome;
}

}  // namespace

int main(int argc, char** argv)
{
    const int trials = argc > 1 ? std::atoi(argv[1]) : 2000;
    const char* path = argc > 2 ? argv[2] : "Resources/fbx/Heart.fbx";
    const char* library = LibraryToChurn();
    std::atomic<bool> stop{false};
    std::vector<std::thread> busy;
    if (library != nullptr) {
        busy.emplace_back([&] {
            while (!stop)
                if (void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL)) dlclose(handle);
        });
    }
    busy.emplace_back([&] {
        while (!stop) {
            std::locale::global(std::locale("C"));
            std::locale::global(std::locale::classic());
        }
    });
    for (int i = 0; i < 2; ++i) {
        busy.emplace_back([&] {
            while (!stop) {
                std::ostringstream stream;
                stream.imbue(std::locale());
                stream << 3.25 << ' ' << 42;
            }
        });
    }

    std::map<std::string, int> outcomes;
    std::vector<double> times;
    for (int trial = 0; trial < trials; ++trial) {
        platform::testing::ForgetFbxTrialVerdicts();
        const Clock::time_point start = Clock::now();
        ++outcomes[Import(path)];
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    stop = true;
    for (std::thread& thread : busy) thread.join();

    std::sort(times.begin(), times.end());
    const auto at = [&](double rank) { return times[std::min(times.size() - 1, static_cast<size_t>(rank * times.size()))]; };
    std::printf("%d trials of %s while threads churned %s, the global locale and streams:\n", trials, path,
                library != nullptr ? library : "(no library to load)");
    for (const auto& [outcome, count] : outcomes) std::printf("  %5d %s\n", count, outcome.c_str());
    std::printf("  a trial and its import: median %.2f ms, 99th percentile %.2f ms, longest %.2f ms\n", at(0.5), at(0.99),
                times.back());
    return outcomes.size() == 1 && outcomes.count("accepted") == 1 ? 0 : 1;
}
