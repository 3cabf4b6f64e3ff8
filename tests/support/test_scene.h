// A small scene controller and a scriptable pipeline for tests that run the application: the
// scene does what a test tells it at start-up and on screen changes, and the pipeline notes each
// time it is asked to draw and can clear the back buffer, or part of it, to a colour of its own.
#pragma once

#include <windows.h>
#include <d3d12.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/AbstractGameObjectDeleter.h"
#include "engine/GameObject.h"
#include "engine/SceneController.h"
#include "rendering/GraphicsPipeLineObjectBase.h"

namespace testing_support {

class TestScene : public SceneController, private AbstractGameObjectDeleter {
public:
    // Runs onInitialize; on success the requested state becomes the current one.
    HRESULT Initialize() override;
    // Notes the request, then runs onChangeState (success when there is none).
    HRESULT ChangeState(int32_t state) override;
    // Keeps the object and queues it to join the live list, as the game's scene does; a
    // finalised object is given up without being freed.
    void AddGameObject(GameObject* object) override;
    void RemoveGameObject(GameObject* object) override;

    std::function<HRESULT()> onInitialize;
    std::function<HRESULT(int32_t)> onChangeState;
    std::vector<int32_t> changeRequests;
    std::vector<std::unique_ptr<GameObject>> objects;

private:
    void OnDelete(GameObject* object) override { RemoveGameObject(object); }
};

class ScriptedPipeline : public GraphicsPipeLineObjectBase {
public:
    // Appends `name` to *log each time it is asked to draw (log may be null).
    ScriptedPipeline(std::wstring name, std::vector<std::wstring>* log);

    HRESULT Reset() override;
    // Fails with initializeResult when set; with a shader name, reads that shader as the real
    // pipelines do; then creates the two lists.
    HRESULT Initialize(ID3D12Device* device) override;
    // Runs onDraw, then records the clear when one is set; returns null otherwise.
    ID3D12GraphicsCommandList* Draw() override;

    // Clears the current back buffer to `colour`, whole or within `rectangle`, when Draw runs.
    void ClearBackBuffer(const float (&colour)[4]);
    void ClearBackBuffer(const float (&colour)[4], D3D12_RECT rectangle);

    HRESULT initializeResult = S_OK;
    const wchar_t* vertexShader = nullptr;
    std::function<void()> onDraw;
    int resets = 0;

private:
    std::wstring name_;
    std::vector<std::wstring>* log_;
    bool clears_ = false;
    float colour_[4] = {};
    bool wholeBuffer_ = true;
    D3D12_RECT rectangle_{};
};

}  // namespace testing_support
