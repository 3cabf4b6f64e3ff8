#include "fbx/FbxNodeTreeCheck.h"

#include <algorithm>
#include <unordered_map>

#include "fbx/FbxSizeCheck.h"
#include "fbx/FbxSizeCheckReason.h"

namespace {

constexpr uint64_t kRoot = 0;

using Children = std::unordered_map<uint64_t, std::vector<uint64_t>>;

// The objects reachable from the root, each after all of its reachable parents; false when a loop
// is reachable. Depth first without recursion, so that a deep file cannot exhaust this stack either.
bool ParentsFirst(const Children& children, std::vector<uint64_t>& order)
{
    enum class Mark { Open, Done };
    std::unordered_map<uint64_t, Mark> marks;
    struct Visit {
        uint64_t object;
        size_t next;   // the next child to visit
    };
    std::vector<Visit> path{{kRoot, 0}};
    marks[kRoot] = Mark::Open;
    while (!path.empty()) {
        Visit& visit = path.back();
        const auto found = children.find(visit.object);
        if (found == children.end() || visit.next == found->second.size()) {
            marks[visit.object] = Mark::Done;
            order.push_back(visit.object);
            path.pop_back();
            continue;
        }
        const uint64_t child = found->second[visit.next++];
        const auto [mark, isNew] = marks.try_emplace(child, Mark::Open);
        if (isNew) {
            path.push_back({child, 0});
        } else if (mark->second == Mark::Open) {
            return false;   // the child is one of its own ancestors
        }
    }
    std::reverse(order.begin(), order.end());
    return true;
}

}  // namespace

bool CheckFbxNodeTree(const std::vector<FbxConnection>& connections, const FbxNodeCosts& costs, std::string& reason)
{
    Children children;
    for (const auto& [child, parent] : connections) children[parent].push_back(child);
    std::vector<uint64_t> order;
    if (!ParentsFirst(children, order)) return Refuse(reason, "objects connected in a loop");
    // The reader builds an object once for every path that reaches it, at that path's depth.
    std::unordered_map<uint64_t, uint64_t> paths{{kRoot, 1}};
    std::unordered_map<uint64_t, uint64_t> depths{{kRoot, 0}};
    uint64_t allBytes = 0;
    for (const uint64_t object : order) {
        const uint64_t objectPaths = paths[object];
        const uint64_t depth = depths[object];
        if (depth > kMaxFbxNodeDepth)
            return Refuse(reason, "objects connected more than %llu deep", Ull(kMaxFbxNodeDepth));
        if (object != kRoot) {
            const auto cost = costs.find(object);
            const uint64_t bytes = cost != costs.end() ? cost->second : kFbxNodeBytes;
            // Paths never pass the limit plus one (see below) and costs are far below 2^32, but a
            // product past 64 bits is still taken for over the limit rather than wrapped.
            if (objectPaths > (kMaxFbxNodeBytes - allBytes) / bytes)
                return Refuse(reason,
                              "objects connected into nodes and meshes that would cost the reader more than %llu MiB",
                              Ull(kMaxFbxNodeBytes >> 20));
            allBytes += objectPaths * bytes;
        }
        const auto found = children.find(object);
        if (found == children.end()) continue;
        for (const uint64_t child : found->second) {
            // Never more than the limit's worth of nodes plus one, so the sum cannot wrap.
            paths[child] = std::min(paths[child] + objectPaths, kMaxFbxNodeBytes / kFbxNodeBytes + 1);
            depths[child] = std::max(depths[child], depth + 1);
        }
    }
    return true;
}
