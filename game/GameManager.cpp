/*
 * Runs a timed round. Update lowers the countdown, then the play time, by a fixed step and asks
 * the scene for a new state. SetState resets the run and switches music and jingles through the
 * sound manager.
 */
#include "game/GameManager.h"

#include "engine/DebugWindow.h"
#include "engine/SoundManager.h"
#include "game/SceneAccess.h"
#include "game/SceneStates.h"

namespace {

// Sound ids in the start-up load order.
constexpr uint32_t kBackgroundMusic = 0;
constexpr uint32_t kClearJingle = 1;
constexpr uint32_t kGameOverJingle = 2;

// Does nothing without an application or a scene.
void RequestState(int32_t requested)
{
    if (g_application != nullptr && g_application->scene) g_application->scene->requestedState = requested;
}

}  // namespace

GameManager::GameManager() : time(kTimeLimit), countdown(kCountdown) {}

bool GameManager::Update()
{
    if (state == kPlayState) {
        if (countdown > 0.0f) {
            countdown -= kGameStep;
        } else if (time > 0.0f) {
            time -= kGameStep;
        } else if (time < 0.0f) {
            // A time of exactly 0.0 matches no branch, so no game over is requested that frame.
            RequestState(kGameOverState);
        }
        // Last, so that a clear in the frame the time ran out still wins.
        if (items >= kItemsToClear) RequestState(kResultState);
    }
    // This runs in every frame on the result screen, so lastTime and bestTime are rewritten each
    // frame with the same time.
    if (state == kResultState) {
        lastTime = time;
        if (time > bestTime) bestTime = time;
    }

    ComponentDebugWindow("GameManager", &showWindow);
    return true;
}

void GameManager::SetState(int32_t newState)
{
    // Repeating the current state returns early, so the run is not reset and the music does not
    // restart.
    if (newState == state) return;
    state = newState;
    SoundManager* sound = AppSoundManager();
    switch (newState) {
    case kPlayState:
        countdown = kCountdown;
        time = kTimeLimit;
        items = 0;
        if (sound != nullptr) {
            sound->Stop(gameOverVoice);
            sound->Stop(clearVoice);
            // Both jingles are stopped first, so a new run after game over or a result plays only
            // the music.
            bgmVoice = sound->Play(kBackgroundMusic);
        }
        break;
    case kGameOverState:
        if (sound != nullptr) {
            sound->Stop(bgmVoice);
            gameOverVoice = sound->Play(kGameOverJingle);
        }
        break;
    case kResultState:
        if (sound != nullptr) {
            sound->Stop(bgmVoice);
            clearVoice = sound->Play(kClearJingle);
        }
        break;
    default:
        break;
    }
}
