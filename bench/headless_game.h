// The game started as the program starts it, headless on a hidden window and the virtual clock,
// with frames run when a benchmark says: what the game's own benchmarks measure.
#pragma once

#include <windows.h>

#include <memory>
#include <stdexcept>

#include "engine/Application.h"
#include "game/GameGlobals.h"
#include "game/KestrelScene.h"
#include "game/PlayAssets.h"
#include "models/FBXModelManager.h"
#include "platform/testing/win32_seams.h"
#include "rendering/LightManager.h"

namespace bench {

namespace seams = platform::testing;

inline void Require(bool condition, const char* what)
{
    if (!condition) throw std::runtime_error(what);
}

// The game started as the program starts it, on a hidden window; frames run when the bench says.
class HeadlessGame {
public:
    HeadlessGame()
    {
        seams::UseVirtualPerformanceCounter();
        app_ = std::make_unique<Application>(L"Larkdash");
        game = new KestrelScene;
        app_->scene.reset(game);
        window_ = app_->CreateMainWindow(nullptr);
        Require(window_ != 0, "window");
        Require(app_->Initialize(nullptr, window_) == S_OK, "start-up (run from the build directory, with Resources/)");
        Frames(2);
        Require(game->state == 2, "title");
    }
    ~HeadlessGame()
    {
        app_->OnDestroy();
        FBXModelManager* models = FBXModelManager::GetInstance();
        for (const wchar_t* name : kPlayModelUnloadOrder) models->UnloadModel(name);
        for (const wchar_t* name : kPlayAnimationUnloadOrder) models->UnloadAnimation(name);
        app_.reset();
        LightManager::GetInstance()->ambientLights.clear();
        LightManager::GetInstance()->directionalLights.clear();
        g_gameManager = nullptr;
        g_player = nullptr;
        seams::ResetWin32();
    }

    void Frame()
    {
        seams::AdvancePerformanceCounterSeconds(0.017);
        Application::WindowProc(window_, WM_PAINT, 0, 0);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) Frame();
    }
    void Key(UINT message, WPARAM key) { Application::WindowProc(window_, message, key, 0); }

    // Space on the title, and the frame the play objects join in.
    void EnterPlay()
    {
        Key(WM_KEYDOWN, VK_SPACE);
        Frame();
        Key(WM_KEYUP, VK_SPACE);
        Frame();
        Require(game->state == 3, "play");
        Frame();
    }

    Application& App() { return *app_; }
    KestrelScene* game = nullptr;  // owned by the application

private:
    std::unique_ptr<Application> app_;
    HWND window_ = 0;
};

}  // namespace bench
