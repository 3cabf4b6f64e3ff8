/*
 * Rebuilds the play screen's three text lines each update from the game rules' countdown, time and
 * heart count, then draws them chained into one glyph queue.
 */
#include "game/KestrelUIRender.h"

#include <windows.h>

#include <cstring>

#include "game/GameGlobals.h"
#include "game/GameManager.h"

KestrelUIRender::KestrelUIRender()
{
    // Until the countdown is over the time line keeps this text: every play screen starts with it.
    std::strcpy(timeText, "Time:30");
}

bool KestrelUIRender::Update()
{
    // Without game rules the lines keep what they last held and are still drawn.
    if (g_gameManager != nullptr) {
        const float countdown = g_gameManager->countdown;
        // A countdown of 2.5 shows 2 and one of 0.5 shows Start!. Only at zero or below is the
        // countdown line emptied and the time line made to follow the game time.
        if (countdown > 3.0f) {
            sprintf_s(countdownText, sizeof(countdownText), "  %d", 3);
        } else if (countdown > 2.0f) {
            sprintf_s(countdownText, sizeof(countdownText), "  %d", 2);
        } else if (countdown > 1.0f) {
            sprintf_s(countdownText, sizeof(countdownText), "  %d", 1);
        } else if (countdown > 0.0f) {
            std::strcpy(countdownText, "Start!");
        } else {
            countdownText[0] = '\0';
            sprintf_s(timeText, sizeof(timeText), "Time %.3f", static_cast<double>(g_gameManager->time));
        }
        sprintf_s(itemText, sizeof(itemText), "Item %d / 5", static_cast<int>(g_gameManager->items));
    }

    int next = DrawString(0, -450.0f, 240.0f, 24.0f, 24.0f, itemText);
    next = DrawString(next, -450.0f, 180.0f, 24.0f, 24.0f, timeText);
    next = DrawString(next, -100.0f, 0.0f, 48.0f, 48.0f, countdownText);
    QueueGlyphs(next);
    return true;
}
