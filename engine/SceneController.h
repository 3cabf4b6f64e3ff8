// The game's scene controller as the engine sees it: builds screens, adopts their objects.
#pragma once

#include <windows.h>

#include <cstdint>

class GameObject;

class SceneController {
public:
    // Called by the frame loop when requestedState differs from state; a success result (not
    // negative) makes the requested state current, a failure keeps the request for the next frame.
    virtual HRESULT ChangeState(int32_t state) = 0;
    // Called once after every engine service exists; builds the first screens.
    virtual HRESULT Initialize() = 0;
    virtual ~SceneController() = default;
    // Takes ownership and queues the object to join the live list at the end of the next frame.
    virtual void AddGameObject(GameObject* object) = 0;
    // Gives up ownership without freeing: the object is being finalised.
    virtual void RemoveGameObject(GameObject* object) = 0;

    int32_t state = 0;
    int32_t requestedState = 0;
};
