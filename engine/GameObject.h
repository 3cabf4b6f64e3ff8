// A thing that lives in a screen: optional render data and an ordered list of behaviours.
#pragma once

#include <list>

class AbstractGameObjectDeleter;
class CharacterData;
class GameComponent;

// Objects are deleted as GameObject and nothing derives from it.
class GameObject final {
public:
    // Takes ownership of data, which may be null.
    explicit GameObject(CharacterData* data);
    // Deletes the render data and any component still attached (Finalize normally freed them).
    ~GameObject();

    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // Takes ownership; sets owner and active, runs the component's Initialize, then appends it.
    void AddComponent(GameComponent* component);

    // Releases and frees every component, then tells the deleter. The object and its render data stay.
    // When a Release throws, that component is freed all the same, the ones after it stay attached
    // (the destructor frees them) and the deleter is not told.
    virtual void Finalize();
    // Updates the active components in order and frees those that ended. Returns false only when
    // at least one ended in this call and none is left; an inactive object returns true.
    virtual bool Update();
    // Called when the object joins the application's live list.
    virtual void Initialize();

    bool active = true;
    CharacterData* characterData = nullptr;
    std::list<GameComponent*> components;
    AbstractGameObjectDeleter* deleter = nullptr;
};
