/*
 * Cycles the camera controllers on the scene's right-mouse action. Initialize takes the scene's
 * key bindings, and AddCamera appends controllers switched off. Update and SetActiveCamera switch
 * off the current index before switching on the new one.
 */
#include "game/CameraChangerComponent.h"

#include "engine/Input.h"
#include "game/KeyBindComponent.h"
#include "game/SceneAccess.h"

namespace {

// The key bindings' action id for the right mouse button.
constexpr int kRightMouseAction = 12;

}  // namespace

void CameraChangerComponent::Initialize()
{
    keyBind = SceneKeyBind();
    activeIndex = -1;
}

bool CameraChangerComponent::Update()
{
    if (keyBind == nullptr) return true;
    if (!keyBind->IsAction(keyBind->activeDevice, ButtonQuery::Pressed, kRightMouseAction)) return true;
    // Nothing to switch to before a controller is added.
    const int count = static_cast<int>(controllers.size());
    if (count == 0) return true;
    // From -1 (none active) the first press picks 0; with three controllers, index 2 wraps back to
    // 0.
    const int next = (activeIndex + 1) % count;
    // A null next entry leaves the current controller active and activeIndex unchanged.
    if (controllers[next] == nullptr) return true;
    // The range check covers activeIndex still at -1 and an index past a list that Release
    // emptied.
    if (activeIndex >= 0 && activeIndex < count && controllers[activeIndex] != nullptr)
        controllers[activeIndex]->active = false;
    activeIndex = next;
    controllers[next]->active = true;
    return true;
}

// activeIndex is not reset here, so the range checks in Update and SetActiveCamera guard it
// afterwards.
void CameraChangerComponent::Release() { controllers.clear(); }

void CameraChangerComponent::AddCamera(GameComponent* controller)
{
    controllers.push_back(controller);
    if (controller != nullptr) controller->active = false;
}

void CameraChangerComponent::SetActiveCamera(int index)
{
    const int count = static_cast<int>(controllers.size());
    if (index < 0 || index >= count || controllers[index] == nullptr) return;
    if (activeIndex >= 0 && activeIndex < count && controllers[activeIndex] != nullptr)
        controllers[activeIndex]->active = false;
    activeIndex = index;
    controllers[index]->active = true;
}
