// Told when a GameObject is finalised, so that whoever keeps the object can forget it.
#pragma once

class GameObject;

class AbstractGameObjectDeleter {
public:
    virtual void OnDelete(GameObject* object) = 0;

protected:
    // Never deleted through this interface.
    ~AbstractGameObjectDeleter() = default;
};
