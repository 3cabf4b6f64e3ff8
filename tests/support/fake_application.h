// An application object for CPU-only tests: the fake device and real mesh buffer and texture
// stores, installed as g_application for the test's lifetime.
#pragma once

#include <memory>

#include "engine/Application.h"
#include "engine/MeshBufferManager.h"
#include "engine/TextureManager.h"
#include "support/fake_d3d12_device.h"

namespace testing_support {

class FakeApplicationScope {
public:
    FakeApplicationScope()
    {
        application = std::make_unique<Application>(L"test");
        application->device = &device;
        application->meshBufferManager = std::make_unique<MeshBufferManager>();
        application->textureManager = std::make_unique<TextureManager>();
        g_application = application.get();
    }
    ~FakeApplicationScope()
    {
        g_application = nullptr;
        application.reset();
    }
    FakeApplicationScope(const FakeApplicationScope&) = delete;
    FakeApplicationScope& operator=(const FakeApplicationScope&) = delete;

    MeshBufferManager& Meshes() { return *application->meshBufferManager; }
    TextureManager& Textures() { return *application->textureManager; }

    FakeDevice device;
    std::unique_ptr<Application> application;
};

}  // namespace testing_support
