/*
 * Each frame lays the prompt out from glyph 0 and queues exactly the glyphs it used.
 */
#include "game/TitleUIRender.h"

#include <cstring>

TitleUIRender::TitleUIRender() { std::strcpy(promptText, "Press:Space Key"); }

bool TitleUIRender::Update()
{
    QueueGlyphs(DrawString(0, -160.0f, -180.0f, 24.0f, 24.0f, promptText));
    return true;
}
