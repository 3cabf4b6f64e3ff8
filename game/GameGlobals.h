// The game's process-wide pointers. Neither owns what it points to.
#pragma once

class GameManager;
class LarkPlayer;

// The game rules inside the second system object; set by the start-up loading.
extern GameManager* g_gameManager;
// The play screen's player; set when the play screen is built, cleared when that player is released.
extern LarkPlayer* g_player;
