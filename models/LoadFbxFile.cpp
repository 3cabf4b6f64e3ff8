/*
 * Imports one FBX file into an FBXModelData record. The steps run in a fixed order: narrow the
 * path, import the scene, convert it to DirectX axes, record the node names, then split the meshes
 * per material and triangulate them, then read the animation span. A clip stops at that point. A
 * model goes on to read its materials and then its meshes, which register bones as they go. The
 * scene is handed to the record only on success; on failure the importer and the scene are
 * destroyed and the failure is reported once.
 */
#include "models/LoadFbxFile.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include <fbxsdk.h>

#include "engine/FileProblemReport.h"
#include "models/FBXModelData.h"
#include "models/LoadMaterial.h"
#include "models/LoadMesh.h"

namespace {

// One frame lasts a sixtieth of a second, and it is used both for frameTime and for counting
// frames.
constexpr double kFrameTime = 1.0 / 60.0;
constexpr size_t kMeshKeyCapacity = 128;   // wide characters, terminator included

// The wide path in the C runtime's multibyte encoding; false when it has no such form.
bool NarrowPath(const std::wstring& path, std::string& narrow)
{
    // Two bytes per wide character plus a terminator. A path whose encoding needs more than that
    // stops early, leaving source non-null, and is refused rather than cut short.
    std::vector<char> buffer(path.size() * 2 + 1, '\0');
    std::mbstate_t state{};
    const wchar_t* source = path.c_str();
    const size_t written = std::wcsrtombs(buffer.data(), &source, buffer.size(), &state);
    if (written == static_cast<size_t>(-1) || source != nullptr) return false;
    narrow.assign(buffer.data(), written);
    return true;
}

}  // namespace

bool FormatMeshKey(const std::wstring& name, int index, std::wstring& key)
{
    wchar_t buffer[kMeshKeyCapacity];
    // For example, the name "hero" with index 3 gives "hero_03", and index 123 gives "hero_123". A
    // result that does not fit, together with its terminator, fails.
    const int written = std::swprintf(buffer, kMeshKeyCapacity, L"%ls_%02d", name.c_str(), index);
    if (written < 0 || static_cast<size_t>(written) >= kMeshKeyCapacity) return false;
    key.assign(buffer, static_cast<size_t>(written));
    return true;
}

int32_t WholeFramesIn(double seconds)
{
    // For example, 0.51 s is 30.6 frames, which floors to 30. A negative span floors below zero
    // and yields 0.
    const double frames = std::floor(seconds / kFrameTime);
    // Written so that NaN fails the first test: a span that is no length has no frames, and one
    // too long for the counter is clamped; converting either would be undefined.
    if (!(frames > 0.0)) return 0;
    if (frames >= static_cast<double>(INT32_MAX)) return INT32_MAX;
    return static_cast<int32_t>(frames);
}

HRESULT LoadFbxFile(FBXModelData* record, const std::wstring& path, const std::wstring& name, bool animationOnly)
{
    // Every failure names the file and why, once; the caller decides what to do without it.
    const auto refuse = [&](const std::string& reason) {
        ReportFileProblem(animationOnly ? "cannot load clip" : "cannot load model", path.c_str(), reason);
        return E_FAIL;
    };
    std::string narrowPath;
    if (!NarrowPath(path, narrowPath)) return refuse("the path has no multibyte form");

    // The SDK manager is created on the first import and shared by every later one.
    if (g_fbxManager == nullptr) g_fbxManager = FbxManager::Create();

    FbxImporter* importer = FbxImporter::Create(g_fbxManager, narrowPath.c_str());
    if (importer == nullptr) return refuse("no importer");
    FbxScene* scene = FbxScene::Create(g_fbxManager, narrowPath.c_str());
    if (scene == nullptr) {
        importer->Destroy();
        return refuse("no scene");
    }
    // Once both objects exist, every failure must destroy both of them before reporting.
    const auto fail = [&](const std::string& reason) {
        importer->Destroy();
        scene->Destroy();
        return refuse(reason);
    };
    // The -1 leaves the file format for the importer to detect.
    if (!importer->Initialize(narrowPath.c_str(), -1, nullptr))
        return fail(importer->GetStatus().GetErrorString());
    if (!importer->Import(scene, false)) return fail(importer->GetStatus().GetErrorString());

    // The conversion runs before any node or geometry is read, so positions, normals and bind
    // matrices all arrive in the engine's axes.
    if (scene->GetGlobalSettings().GetAxisSystem() != FbxAxisSystem::DirectX) FbxAxisSystem::DirectX.ConvertScene(scene);

    record->nodeNames.clear();
    for (int i = 0; i < scene->GetNodeCount(); ++i) record->nodeNames.push_back(scene->GetNode(i)->GetName());

    {
        // Splitting per material and triangulating means every mesh read later is a triangle list
        // of a single material. LoadMesh depends on this when it indexes the polygon vertices in
        // order. The converter is scoped to this block so that it is gone before loading
        // continues.
        FbxGeometryConverter converter(g_fbxManager);
        converter.SplitMeshesPerMaterial(scene, true);
        converter.Triangulate(scene, true, false);
    }

    // Without a stack, frameCount stays 0 and frameTime keeps the fresh record's 0.
    if (importer->GetAnimStackCount() < 1) {
        record->animStack = nullptr;
        record->frameCount = 0;
    } else {
        FbxAnimStack* stack = scene->GetCurrentAnimationStack();
        const FbxTimeSpan span = stack->GetLocalTimeSpan();
        record->startTime = span.GetStart().GetSecondDouble();
        record->stopTime = span.GetStop().GetSecondDouble();
        record->frameTime = kFrameTime;
        // The span is measured from its start. For example, a start at 1.0 s and a stop at 1.51 s
        // gives 30 frames.
        record->frameCount = WholeFramesIn(record->stopTime - record->startTime);
        record->animStack = stack;
        scene->SetCurrentAnimationStack(stack);
    }

    record->meshes.clear();

    // A clip needs only the scene, its node names and its span, so it returns before any
    // materials, meshes or bounds are read.
    if (animationOnly) {
        record->scene = scene;
        importer->Destroy();
        return S_OK;
    }

    // Materials come before meshes, so the material name each mesh records can refer to a stored
    // record.
    for (int i = 0; i < scene->GetMaterialCount(); ++i) LoadMaterial(record, name, scene->GetMaterial(i));

    // The bounds start inverted so that the first mesh sets them. A model with no mesh keeps these
    // extremes.
    record->boundsMin = {FLT_MAX, FLT_MAX, FLT_MAX};
    record->boundsMax = {-FLT_MAX, -FLT_MAX, -FLT_MAX};

    for (int i = 0; i < scene->GetMeshCount(); ++i) {
        std::wstring key;
        if (!FormatMeshKey(name, i, key)) return fail("its name is too long for its mesh keys");
        if (FAILED(LoadMesh(record, key, scene->GetMesh(i))))
            return fail("mesh " + std::to_string(i) + " cannot be made");
    }

    // This is counted only after every mesh, because each mesh's skin can append bones through
    // GetBoneIndex.
    record->boneCount = static_cast<int32_t>(record->boneNames.size());
    record->scene = scene;
    importer->Destroy();
    return S_OK;
}
