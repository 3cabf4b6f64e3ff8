/*
 * Fills both prompt buffers once; each update lays them out and queues their glyphs.
 */
#include "game/GameOverUIRender.h"

#include <cstring>

GameOverUIRender::GameOverUIRender()
{
    std::strcpy(restartText, "Restart/ Mouse Click");
    std::strcpy(titleText, "Title/ Space Key");
}

bool GameOverUIRender::Update()
{
    int next = DrawString(0, -215.0f, -180.0f, 24.0f, 24.0f, restartText);
    // Chained from the first string's returned position.
    next = DrawString(next, -170.0f, -210.0f, 24.0f, 24.0f, titleText);
    QueueGlyphs(next);
    return true;
}
