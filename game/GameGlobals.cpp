/*
 * Storage for both process-wide pointers, null until set.
 */
#include "game/GameGlobals.h"

GameManager* g_gameManager = nullptr;
LarkPlayer* g_player = nullptr;
