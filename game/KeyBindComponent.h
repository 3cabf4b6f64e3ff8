// The game's vocabulary over the raw input block: numbered actions that are pressed, held or
// released, and numbered axes that give a signed amount, per input device. Devices: 0 keyboard
// and mouse (the active device, never changed), 1 to 4 the XInput pads 0 to 3, 5 to 8 the
// DirectInput game controllers in slots 0 to 3.
//
// Actions the game uses on device 0: 0 move left (A), 1 move right (D), 2 move forward (W),
// 3 move back (S), 10 jump and confirm (Space); on every device 12, 13 and 14 are the right, left
// and middle mouse buttons. Axes of device 0: 2 and 3 the mouse's movement since the previous
// frame in x and y, 4 and 5 the last wheel values (Input::wheelY, Input::wheelX).
#pragma once

#include <memory>
#include <unordered_map>

#include "engine/GameComponent.h"
#include "engine/Input.h"
#include "game/KeyBindSet.h"

class KeyBindComponent : public GameComponent {
public:
    KeyBindComponent() = default;

    // Reads the application's input block and binds device 0: W, A, S, D and Space.
    void Initialize() override;
    // Samples the cursor position: the axes 2 and 3 of device 0 are this frame's movement.
    bool Update() override;
    void Release() override;
    void OnHit(GameObject* other, HitAreaBase* otherShape) override;

    // False for devices, actions and queries outside the tables.
    bool IsAction(int device, ButtonQuery query, int action) const;
    // 0 for devices and axes outside the tables.
    int GetAxis(int device, int axis) const;

    std::unordered_map<int, std::unique_ptr<KeyBindSet>> bindings;
    int activeDevice = 0;
    int mouseX = 0;
    int mouseY = 0;
    int prevMouseX = 0;
    int prevMouseY = 0;
    Input* input = nullptr;  // the application's block, not owned
};
