#include "engine/GameObject.h"

#include <memory>
#include <vector>

#include "engine/AbstractGameObjectDeleter.h"
#include "engine/Application.h"
#include "engine/CharacterData.h"
#include "engine/CollisionManager.h"
#include "engine/GameComponent.h"

GameObject::GameObject(CharacterData* data) : characterData(data) {}

GameObject::~GameObject()
{
    // Only an object that was never finalised (start-up stopped early), or whose finalisation
    // failed, still has components here.
    // They are freed without Release: what they registered elsewhere may already be gone.
    for (GameComponent* component : components) delete component;
    components.clear();
    // The application's main camera may be this object's data, which goes with it.
    if (g_application != nullptr && g_application->mainCamera == characterData) g_application->mainCamera = nullptr;
    delete characterData;
}

void GameObject::AddComponent(GameComponent* component)
{
    component->owner = this;
    component->active = true;
    component->Initialize();
    components.push_back(component);
}

bool GameObject::Update()
{
    if (!active) return true;

    std::vector<GameComponent*> ended;
    for (GameComponent* component : components) {
        if (component->active && !component->Update()) ended.push_back(component);
    }
    if (ended.empty()) return true;

    for (GameComponent* component : ended) {
        component->Release();
        components.remove(component);
        // The collision pass of this frame comes after the update pass: it must not name a
        // component freed here.
        if (g_application != nullptr && g_application->collisionManager)
            g_application->collisionManager->Unregister(component);
        delete component;
    }
    return !components.empty();
}

void GameObject::Finalize()
{
    // Each component leaves the list before it is released, and is freed even when its Release
    // throws: a shut-down that fails half-way leaves listed only the components still to be freed,
    // which the destructor frees once.
    while (!components.empty()) {
        const std::unique_ptr<GameComponent> component(components.front());
        components.pop_front();
        component->Release();
    }
    if (deleter != nullptr) deleter->OnDelete(this);
}

void GameObject::Initialize() {}
