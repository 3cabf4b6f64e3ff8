// The process-wide registry of named lights. Lights are never removed, so the pointers the lookups
// return stay valid for the life of the process.
#pragma once

#include <DirectXMath.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "rendering/AmbientLight.h"
#include "rendering/DirectionalLight.h"

class LightManager {
public:
    // Created with no lights on first use, never destroyed.
    static LightManager* GetInstance();

    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;

    // Creates the light with its buffer, or rewrites the colour of an existing one in place.
    void SetAmbientLight(const std::wstring& name, const DirectX::XMFLOAT3& color);
    // Creates the light with its buffers, or rewrites colour and direction of an existing one in
    // place; an existing light keeps its light view. The direction is stored as given.
    void SetDirectionalLight(const std::wstring& name, const DirectX::XMFLOAT3& color,
                             const DirectX::XMFLOAT3& direction);
    // Null when no light of that kind has the name; a lookup never creates one.
    AmbientLight* GetAmbientLight(const std::wstring& name);
    DirectionalLight* GetDirectionalLight(const std::wstring& name);

    // Ambient and directional names are separate: one name may denote one of each.
    std::unordered_map<std::wstring, std::unique_ptr<AmbientLight>> ambientLights;
    std::unordered_map<std::wstring, std::unique_ptr<DirectionalLight>> directionalLights;

private:
    LightManager() = default;
};
