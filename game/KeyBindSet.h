// What one input device's actions and axes are bound to.
#pragma once

#include <unordered_map>

struct KeyBindSet {
    // The defaults every new set holds: the pad's sticks and right trigger as axes 0 to 4, and
    // A and B (XInput button bits 12 and 13) under actions 8 to 11.
    KeyBindSet()
        : axisMap{{0, 0}, {1, 1}, {2, 3}, {3, 4}, {4, 7}},
          buttonMap{{8, 12}, {9, 13}, {10, 12}, {11, 13}}
    {
    }

    // Axis id to analog index: an index of Input::padAnalog on a pad, of Input::joystickAxes on a
    // game controller.
    std::unordered_map<int, int> axisMap;
    // Action to code: a virtual-key code on the keyboard, a button number on the other devices.
    std::unordered_map<int, int> buttonMap;
};
