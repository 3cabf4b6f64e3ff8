// The three menu screens: title (2), game over (4) and result (5). Each is one object holding the
// background-and-banner component and the screen's text.
#include "game/KestrelScene.h"

#include <DirectXMath.h>

#include <memory>

#include "engine/CharacterData.h"
#include "engine/GameObject.h"
#include "game/GameOverUIRender.h"
#include "game/ResultUIRender.h"
#include "game/SceneStates.h"
#include "game/TitleSceneSample.h"
#include "game/TitleUIRender.h"

namespace {

// The first texture row of each screen's banner.
constexpr float kTitleBannerRow = 74.0f;
constexpr float kGameOverBannerRow = 200.0f;
constexpr float kResultBannerRow = 375.0f;

}  // namespace

HRESULT KestrelScene::BuildMenuScreen(int32_t newState)
{
    auto object = std::make_unique<GameObject>(new CharacterData);
    auto* menu = new TitleSceneSample;
    object->AddComponent(menu);

    UIRenderBase* text = nullptr;
    float bannerRow = kTitleBannerRow;
    int32_t nextState = kTitleState;
    if (newState == kTitleState) {
        text = new TitleUIRender;
        nextState = kPlayState;
    } else if (newState == kResultState) {
        text = new ResultUIRender;
        bannerRow = kResultBannerRow;
    } else {
        text = new GameOverUIRender;
        bannerRow = kGameOverBannerRow;
    }
    object->AddComponent(text);
    if (newState == kResultState) cameras[L"HUDCamera"] = text;

    menu->nextState = nextState;
    menu->background->color = DirectX::XMFLOAT4(0.5f, 0.5f, 0.5f, 1.0f);
    menu->SetPanel(bannerRow);

    AddGameObject(object.release());
    cameras[L"TitleCamera"] = menu;
    return FinishChange(newState);
}
