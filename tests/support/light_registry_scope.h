// The light registry lives for the whole process while each test brings its own device: this
// scope empties the registry when a test ends, so no light outlives the device its buffers
// were made on.
#pragma once

#include "rendering/LightManager.h"

namespace testing_support {

class LightRegistryScope {
public:
    LightRegistryScope() { Clear(); }
    ~LightRegistryScope() { Clear(); }
    LightRegistryScope(const LightRegistryScope&) = delete;
    LightRegistryScope& operator=(const LightRegistryScope&) = delete;

    static void Clear()
    {
        LightManager::GetInstance()->ambientLights.clear();
        LightManager::GetInstance()->directionalLights.clear();
    }
};

}  // namespace testing_support
