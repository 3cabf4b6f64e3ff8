// The rules of a run: the countdown, the play time, the hearts counted and the best time. It is
// the component of the second system object, so it lives as long as the process and updates
// before every screen object; the scene change tells it each new state.
#pragma once

#include <cstdint>

#include "engine/GameComponent.h"

// What the countdown and the play time lose in every frame, whatever time really passed. It is
// deliberately a little less than 1/60.
inline constexpr float kGameStep = 0.01666f;

class GameManager : public GameComponent {
public:
    static constexpr float kTimeLimit = 30.0f;
    static constexpr float kCountdown = 4.0f;
    static constexpr int32_t kItemsToClear = 5;

    GameManager();

    // In play: the countdown, then the time; asks for the game-over screen once the time is
    // below zero and for the result screen once five hearts are counted. On the result screen it
    // keeps the last and the best time. Always true.
    bool Update() override;
    // Told the new scene state by every change: a new run resets the timers and starts the music;
    // game over and result stop the music and play their jingle. The current state changes nothing.
    void SetState(int32_t newState);

    int32_t items = 0;        // hearts counted in the current run; the player adds one per heart
    float time = 0.0f;        // remaining play time in seconds
    float countdown = 0.0f;   // remaining countdown in seconds; the player stands still while >= 0
    float lastTime = 0.0f;    // remaining time of the last cleared run
    float bestTime = 0.0f;    // the largest lastTime since start-up; kept in memory only
    int32_t bgmVoice = 0;
    int32_t gameOverVoice = 0;
    int32_t clearVoice = 0;
    int32_t state = 0;        // the state last passed to SetState
    bool showWindow = false;  // the debug window's checkbox
};
