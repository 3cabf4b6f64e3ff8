// What one model file costs the game as its heart: the real game, headless, shows its title, takes
// Space and builds the play screen with the file in place of Heart.fbx. Prints how long the window
// was frozen (the longest frame), the time from Space to the play screen drawn or the file named,
// the most memory the game and its child processes held together at any moment, and the frame
// time after, beside the title's. Run from the build tree:
//
//   build/bench_heart_file <model file> [more model files...]
//   build/bench_heart_file --make <folder>            writes the files the game must cope with there
//   build/bench_heart_file --make-measures <folder>   writes files of one shape at growing sizes, for
//                                                     what each unit of a count costs
//
// Each file is tried in a new process (this program runs itself again), so that none is helped by
// what an earlier one left behind.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/headless_game.h"
#include "bench/play_frame_split.h"
#include "support/fbx_grid.h"
#include "support/hostile_fbx.h"
#include "support/text_fbx.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;

// The resident memory of a process and of everything it started, in bytes.
long long ResidentWithChildren(const std::string& pid)
{
    long long bytes = 0;
    std::ifstream statm("/proc/" + pid + "/statm");
    long long total = 0, resident = 0;
    if (statm >> total >> resident) bytes += resident * sysconf(_SC_PAGESIZE);
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/" + pid + "/task", error)) {
        std::ifstream children(task.path() / "children");
        std::string child;
        while (children >> child) bytes += ResidentWithChildren(child);
    }
    return bytes;
}

// Samples the memory of this process and its children every 2 ms until stopped; keeps the peak.
class PeakWatch {
public:
    PeakWatch()
        : m_thread([this] {
              while (!m_stop) {
                  m_peak = std::max(m_peak.load(), ResidentWithChildren(std::to_string(getpid())));
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
          })
    {
    }
    ~PeakWatch()
    {
        m_stop = true;
        m_thread.join();
    }
    long long Peak() const { return m_peak; }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<long long> m_peak{0};
    std::thread m_thread;
};

// A working folder whose Resources are the build's, but for Heart.fbx, which is the file.
fs::path ScratchFolder(const fs::path& build, const fs::path& file)
{
    char pattern[] = "/tmp/larkdash-heart-XXXXXX";
    const fs::path folder = mkdtemp(pattern);
    fs::create_directories(folder / "Resources" / "fbx");
    for (const auto& entry : fs::directory_iterator(build / "Resources"))
        if (entry.path().filename() != "fbx") fs::create_directory_symlink(entry.path(), folder / "Resources" / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(build / "Resources" / "fbx"))
        if (entry.path().filename() != "Heart.fbx") fs::create_symlink(entry.path(), folder / "Resources" / "fbx" / entry.path().filename());
    fs::create_symlink(file, folder / "Resources" / "fbx" / "Heart.fbx");
    return folder;
}

// A "Vm...:" line of /proc/self/status, in megabytes.
double StatusMb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string name = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(name, 0) == 0) return std::strtod(line.c_str() + name.size(), nullptr) / 1024.0;
    return 0.0;
}

double Median(std::vector<double> values)
{
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::vector<double> TimedFrames(bench::HeadlessGame& game, int count)
{
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        const Clock::time_point start = Clock::now();
        game.Frame();
        times.push_back(bench::Ms(Clock::now() - start));
    }
    return times;
}

void Write(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
    std::printf("%s\n", path.c_str());
}

// Files that are no models, models far past what the game builds, and honest ones at its limits.
void MakeFiles(const fs::path& build, const fs::path& folder)
{
    using namespace testing_support;
    fs::create_directories(folder);
    fs::remove(folder / "pipe.fbx");
    fs::remove(folder / "dev-zero.fbx");
    mkfifo((folder / "pipe.fbx").c_str(), 0600);
    fs::create_symlink("/dev/zero", folder / "dev-zero.fbx");
    Write(folder / "triangles-1.7M.fbx", BinaryTriangleMesh(1700000, false));
    Write(folder / "triangles-1.7M-and-one.fbx", BinaryTriangleMesh(1700000, true));
    Write(folder / "layered-texture-11000.fbx", TextFbxOfLayeredTexture(11000));
    Write(folder / "dangling-connections-125MB.fbx", TextFbxOfDanglingConnections(125000000));
    Write(folder / "unknown-objects-88MB.fbx", TextFbxOfUnknownObjects(88000000));
    std::ifstream platform(build / "Resources/fbx/Platform.fbx", std::ios::binary);
    Write(folder / "platform-and-600MB-zeros.fbx",
          std::string(std::istreambuf_iterator<char>(platform), {}) + std::string(600000000, '\0'));
    Write(folder / "meshes-10900.fbx", TextFbxOfMeshesAndLayeredTexture(10900, 0));
    Write(folder / "meshes-1030-layered-10000.fbx", TextFbxOfMeshesAndLayeredTexture(1030, 10000));
    Write(folder / "grid-200704.fbx", BinaryGrid(MakeGrid(448)));
}

// Files of one shape at growing sizes, for what each unit of a count costs the game (the figures
// beside the limits on the counts).
void MakeMeasures(const fs::path& folder)
{
    using namespace testing_support;
    fs::create_directories(folder);
    Write(folder / "grid-224.fbx", BinaryGrid(MakeGrid(224)));
    Write(folder / "grid-448.fbx", BinaryGrid(MakeGrid(448)));
    Write(folder / "grid-600.fbx", BinaryGrid(MakeGrid(600)));
    Write(folder / "triangles-700k.fbx", BinaryTriangleMesh(700000, false));
    Write(folder / "triangles-350k-and-one.fbx", BinaryTriangleMesh(350000, true));
    Write(folder / "triangles-700k-and-one.fbx", BinaryTriangleMesh(700000, true));
    Write(folder / "triangles-at-the-limit-and-one.fbx", BinaryTriangleMesh(416665, true));
    Write(folder / "meshes-1000.fbx", TextFbxOfMeshesAndLayeredTexture(1000, 0));
    Write(folder / "meshes-3000.fbx", TextFbxOfMeshesAndLayeredTexture(3000, 0));
    Write(folder / "clusters-1000.fbx", TextFbxOfSkinClusters(1000));
    Write(folder / "clusters-4000.fbx", TextFbxOfSkinClusters(4000));
    Write(folder / "materials-500.fbx", TextFbxOfMaterials(500, 4));
    Write(folder / "materials-1000.fbx", TextFbxOfMaterials(1000, 4));
    Write(folder / "properties-15000.fbx", TextFbxOfMaterials(1, 15000));
    Write(folder / "properties-20000.fbx", TextFbxOfMaterials(1, 20000));
    Write(folder / "links-1000.fbx", TextFbxOfLayeredTexture(1000));
    Write(folder / "links-4000.fbx", TextFbxOfLayeredTexture(4000));
    Write(folder / "keys-500k.fbx", TextFbxOfAnimation(1, 1, 500000));
}

int TryOne(const fs::path& build, const fs::path& file)
{
    const fs::path folder = ScratchFolder(build, fs::absolute(file));
    fs::current_path(folder);
    int status = 0;
    {
        PeakWatch peak;
        bench::HeadlessGame game;
        const double titleFrame = Median(TimedFrames(game, 60));
        bench::seams::ClearDebuggerOutput();
        const Clock::time_point space = Clock::now();
        game.Key(WM_KEYDOWN, VK_SPACE);
        double longest = 0.0;
        std::string outcome = "nothing within 30 s";
        while (bench::Ms(Clock::now() - space) < 30000.0) {
            const Clock::time_point start = Clock::now();
            game.Frame();
            longest = std::max(longest, bench::Ms(Clock::now() - start));
            game.Key(WM_KEYUP, VK_SPACE);
            const std::string said = bench::seams::DebuggerOutput();
            if (said.find("cannot load model") != std::string::npos) {
                outcome = "named: " + said.substr(0, said.find('\n'));
                break;
            }
            if (game.game->state == 3) {
                game.Frame();   // the frame the play objects join and draw in
                outcome = "play screen drawn";
                break;
            }
        }
        const double toOutcome = bench::Ms(Clock::now() - space);
        const double after = Median(TimedFrames(game, 120));
        std::printf("%s\n  %s after %.0f ms; window frozen at most %.0f ms; game and children peaked at %.0f MB\n"
                    "  (the game alone at %.0f MB, %.0f MB after); frame %.1f ms after, %.1f ms on the title before\n",
                    file.c_str(), outcome.c_str(), toOutcome, longest, peak.Peak() / 1048576.0, StatusMb("VmHWM"),
                    StatusMb("VmRSS"), after, titleFrame);
        status = outcome.rfind("nothing", 0) == 0 ? 1 : 0;
    }
    fs::current_path(build);
    fs::remove_all(folder);
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("LARKDASH_HEADLESS", "1", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const fs::path build = fs::canonical("/proc/self/exe").parent_path();
    if (argc == 3 && std::string(argv[1]) == "--make") {
        MakeFiles(build, argv[2]);
        return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "--make-measures") {
        MakeMeasures(argv[2]);
        return 0;
    }
    if (argc == 2) return TryOne(build, argv[1]);
    int failures = 0;
    for (int i = 1; i < argc; ++i) {
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            execl("/proc/self/exe", argv[0], argv[i], static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        failures += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    return failures == 0 ? 0 : 1;
}
