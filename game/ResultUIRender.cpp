#include "game/ResultUIRender.h"

#include <windows.h>

#include <cstring>

#include "game/GameGlobals.h"
#include "game/GameManager.h"

namespace {

// "Score Update!" shows for 60 updates, hides for 60, and so on.
constexpr int32_t kBlinkPeriod = 60;

}  // namespace

ResultUIRender::ResultUIRender()
{
    std::strcpy(restartText, "Restart/ Mouse Click");
    std::strcpy(titleText, "Title/ Space Key");
}

bool ResultUIRender::Update()
{
    const float last = g_gameManager == nullptr ? 0.0f : g_gameManager->lastTime;
    const float best = g_gameManager == nullptr ? 0.0f : g_gameManager->bestTime;
    sprintf_s(timeText, sizeof(timeText), "Time [%.3f]", static_cast<double>(last));
    sprintf_s(bestText, sizeof(bestText), "Best Time <%.3f>", static_cast<double>(best));

    int next = DrawString(0, -150.0f, -80.0f, 24.0f, 24.0f, timeText);
    next = DrawString(next, -270.0f, -110.0f, 24.0f, 24.0f, bestText);
    next = DrawString(next, -215.0f, -180.0f, 24.0f, 24.0f, restartText);
    next = DrawString(next, -170.0f, -210.0f, 24.0f, 24.0f, titleText);

    // The rules keep the best time at the largest last time, so this holds exactly when the run
    // shown set or equalled the best.
    if (last >= best) {
        ++blinkCounter;
        if ((blinkCounter / kBlinkPeriod) % 2 == 1) {
            updateText[0] = '\0';
        } else {
            std::strcpy(updateText, "Score Update!");
        }
        next = DrawString(next, 180.0f, -110.0f, 18.0f, 18.0f, updateText);
    }

    QueueGlyphs(next);
    return true;
}
