// The frame every screen change shares: the early exit, the teardown of the screen being left, the
// unloading of the play screen's models, the build, and the common end.
#include "game/KestrelScene.h"

#include "engine/Application.h"
#include "game/GameGlobals.h"
#include "game/GameManager.h"
#include "game/PlayAssets.h"
#include "game/SceneStates.h"
#include "models/FBXModelManager.h"

HRESULT KestrelScene::ChangeState(int32_t newState)
{
    if (newState == state) return S_OK;
    // The start-up loading runs once: again it would replace the system objects that the live
    // list still holds and append the collision pairs a second time.
    if (newState == kStartupState && keyBindObject) return E_FAIL;

    if (keyBindObject) TearDownScreen();
    // Leaving play gives its models back; so does going anywhere else after failed attempts to
    // build it, which kept theirs for the retry.
    if (state == kPlayState || (playAssetsKept && newState != kPlayState)) UnloadPlayAssets();

    switch (newState) {
    case kStartupState:
        return LoadSharedAssets();
    case kTitleState:
    case kGameOverState:
    case kResultState:
        return BuildMenuScreen(newState);
    case kPlayState:
        return BuildPlayScreen();
    default:
        return E_FAIL;
    }
}

void KestrelScene::TearDownScreen()
{
    for (std::unique_ptr<GameObject>& entry : objects) {
        // Emptied first, so that the deleter's call back into RemoveGameObject finds no entry.
        GameObject* object = entry.release();
        if (object == nullptr) continue;
        if (g_application != nullptr) {
            g_application->RemoveGameObject(object);
        } else {
            object->Finalize();
        }
        delete object;
    }
    objects.clear();
    terrains.clear();
}

void KestrelScene::UnloadPlayAssets()
{
    FBXModelManager* models = FBXModelManager::GetInstance();
    for (const wchar_t* name : kPlayModelUnloadOrder) models->UnloadModel(name);
    for (const wchar_t* name : kPlayAnimationUnloadOrder) models->UnloadAnimation(name);
    playAssetsKept = false;
}

HRESULT KestrelScene::FinishChange(int32_t newState)
{
    state = newState;
    if (g_gameManager != nullptr) g_gameManager->SetState(newState);
    if (g_application != nullptr) g_application->WaitForGpu(g_application->frameIndex);
    return S_OK;
}
