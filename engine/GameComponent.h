// Base of every behaviour attached to a GameObject.
#pragma once

class GameObject;
class HitAreaBase;

class GameComponent {
public:
    // Once, when attached: owner and active are set, the component is not yet in its owner's list.
    virtual void Initialize() {}
    // Once per frame while the component and its object are active; false asks for removal.
    virtual bool Update() = 0;
    // Once, right before the component is freed: give back what was registered elsewhere.
    virtual void Release() {}
    // A contact of a collider this component registered this frame.
    virtual void OnHit(GameObject* other, HitAreaBase* otherShape)
    {
        static_cast<void>(other);
        static_cast<void>(otherShape);
    }
    // Frees what the component owns itself.
    virtual ~GameComponent() = default;

    bool active = false;
    GameObject* owner = nullptr;
};
