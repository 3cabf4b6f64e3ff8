/*
 * Keeps named ambient and directional lights for the whole process. Each light is owned by its map
 * and handed out as a plain pointer. The setters create a light and its upload buffers the first
 * time a name is seen, then store the new values and write them to the GPU buffer. The getters
 * only look up a name and return null for one that is unknown.
 */
#include "rendering/LightManager.h"

#include "engine/Application.h"
#include "engine/UploadBufferWrites.h"

using namespace DirectX;

namespace {

// The 32 bytes of a directional light's buffer: colour, then direction.
struct DirectionalLightConstants {
    XMFLOAT4 color;
    XMFLOAT4 direction;
};
// The buffer is created and written at exactly this size, so the layout must stay two float4
// values.
static_assert(sizeof(DirectionalLightConstants) == 32);

void WriteDirectionalLight(DirectionalLight& light)
{
    const DirectionalLightConstants constants{light.lightColor, light.lightDirection};
    WriteUploadBuffer(light.lightBuffer.Get(), &constants, sizeof(constants));
}

}  // namespace

LightManager* LightManager::GetInstance()
{
    // Lights live as long as the process: the pipelines keep pointers to them.
    static LightManager* const instance = new LightManager();
    return instance;
}

void LightManager::SetAmbientLight(const std::wstring& name, const XMFLOAT3& color)
{
    auto entry = ambientLights.find(name);
    if (entry == ambientLights.end()) {
        auto light = std::make_unique<AmbientLight>();
        // Without an application no buffer is created, but the light is still stored under its
        // name.
        if (g_application != nullptr)
            g_application->CreateConstantBuffer(light->ambientBuffer, &light->ambientColor, sizeof(XMFLOAT4));
        // Reached only for a missing name, so emplace always inserts and .first is the new entry.
        entry = ambientLights.emplace(name, std::move(light)).first;
    }
    AmbientLight& light = *entry->second;
    // Ambient colour carries w = 1, while directional colour below uses 0.
    light.ambientColor = XMFLOAT4(color.x, color.y, color.z, 1.0f);
    WriteUploadBuffer(light.ambientBuffer.Get(), &light.ambientColor, sizeof(light.ambientColor));
}

void LightManager::SetDirectionalLight(const std::wstring& name, const XMFLOAT3& color, const XMFLOAT3& direction)
{
    auto entry = directionalLights.find(name);
    if (entry == directionalLights.end()) {
        auto light = std::make_unique<DirectionalLight>();
        if (g_application != nullptr) {
            // The colour buffer starts zeroed and WriteDirectionalLight fills it just below. The
            // 64-byte view buffer starts from the zero lightView until UpdateShadowView writes it.
            const DirectionalLightConstants zero{};
            g_application->CreateConstantBuffer(light->lightBuffer, &zero, sizeof(zero));
            g_application->CreateConstantBuffer(light->lightViewBuffer, &light->lightView, sizeof(XMFLOAT4X4));
        }
        entry = directionalLights.emplace(name, std::move(light)).first;
    }
    DirectionalLight& light = *entry->second;
    // A repeated name keeps its buffers and only overwrites colour and direction; the shadow view
    // stays as it was.
    light.lightColor = XMFLOAT4(color.x, color.y, color.z, 0.0f);
    // The direction is stored as given, and UpdateShadowView normalises it when it builds the
    // view.
    light.lightDirection = XMFLOAT4(direction.x, direction.y, direction.z, 0.0f);
    WriteDirectionalLight(light);
}

AmbientLight* LightManager::GetAmbientLight(const std::wstring& name)
{
    const auto entry = ambientLights.find(name);
    return entry == ambientLights.end() ? nullptr : entry->second.get();
}

DirectionalLight* LightManager::GetDirectionalLight(const std::wstring& name)
{
    const auto entry = directionalLights.find(name);
    return entry == directionalLights.end() ? nullptr : entry->second.get();
}
