#include "game/KeyBindComponent.h"

#include "engine/Application.h"

namespace {

// Actions 12, 13 and 14 read the mouse buttons on every device.
int MouseButtonOfAction(int action)
{
    switch (action) {
    case 12: return 1;  // right
    case 13: return 0;  // left
    case 14: return 2;  // middle
    default: return -1;
    }
}

// The value bound to key, or 0 when nothing is bound to it.
int BoundOrZero(const std::unordered_map<int, int>& map, int key)
{
    const auto found = map.find(key);
    return found != map.end() ? found->second : 0;
}

}  // namespace

void KeyBindComponent::Initialize()
{
    // Without an application there is no input: every query then answers false or 0.
    input = g_application != nullptr ? g_application->input.get() : nullptr;
    activeDevice = 0;
    auto keyboard = std::make_unique<KeyBindSet>();
    keyboard->buttonMap[2] = 0x57;  // W
    keyboard->buttonMap[0] = 0x41;  // A
    keyboard->buttonMap[3] = 0x53;  // S
    keyboard->buttonMap[1] = 0x44;  // D
    keyboard->buttonMap[10] = VK_SPACE;
    bindings[0] = std::move(keyboard);
}

bool KeyBindComponent::Update()
{
    prevMouseX = mouseX;
    prevMouseY = mouseY;
    if (input != nullptr) {
        mouseX = input->mouseX;
        mouseY = input->mouseY;
    }
    return true;
}

void KeyBindComponent::Release() {}

void KeyBindComponent::OnHit(GameObject*, HitAreaBase*) {}

bool KeyBindComponent::IsAction(int device, ButtonQuery query, int action) const
{
    if (input == nullptr) return false;
    if (const int mouseButton = MouseButtonOfAction(action); mouseButton >= 0) {
        return ApplyButtonQuery(input->mouseButtons[mouseButton], query);
    }
    const auto set = bindings.find(device);
    if (set == bindings.end()) return false;
    const int code = BoundOrZero(set->second->buttonMap, action);
    if (device == 0) {
        if (code < 0 || code >= 256) return false;
        return ApplyButtonQuery(input->keys[code], query);
    }
    // Devices 1 to 4 are pads 0 to 3, 5 to 8 the game controllers; the rest answer false there.
    if (device < 1) return false;
    return input->GetPadButton(static_cast<uint32_t>(device - 1), static_cast<uint32_t>(code), query);
}

int KeyBindComponent::GetAxis(int device, int axis) const
{
    if (input == nullptr) return 0;
    if (device == 0) {
        switch (axis) {
        case 2: return mouseX - prevMouseX;
        case 3: return mouseY - prevMouseY;
        case 4: return input->wheelY;
        case 5: return input->wheelX;
        default: return 0;
        }
    }
    if (device < 1 || device > 8) return 0;
    const auto set = bindings.find(device);
    if (set == bindings.end()) return 0;
    const int index = BoundOrZero(set->second->axisMap, axis);
    if (device <= 4) {
        const int pad = device - 1;
        if (index < 0 || index > 7 || input->padConnected[pad] == 0) return 0;
        return input->padAnalog[pad][index];
    }
    if (index < 0 || index > 31) return 0;
    return input->joystickAxes[device - 5][index];
}
