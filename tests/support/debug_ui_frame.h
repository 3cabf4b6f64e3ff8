// A debug-interface frame for tests of components that draw debug windows: a context of its own
// with a display and a built font atlas, one frame begun on construction and ended on
// destruction.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

namespace testing_support {

class DebugUiFrame {
public:
    DebugUiFrame()
    {
        context_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(960.0f, 540.0f);
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        ImGui::NewFrame();
    }
    ~DebugUiFrame()
    {
        ImGui::EndFrame();
        ImGui::DestroyContext(context_);
    }
    DebugUiFrame(const DebugUiFrame&) = delete;
    DebugUiFrame& operator=(const DebugUiFrame&) = delete;

    // Ends this frame and begins the next, for tests that follow a window over several frames.
    void Next()
    {
        ImGui::EndFrame();
        ImGui::NewFrame();
    }
    // The same, with input for the next frame given between the two, as a backend gives it: the
    // end of a frame drops typed characters and checks that the key modifiers did not change.
    template <typename Input>
    void Next(Input&& input)
    {
        ImGui::EndFrame();
        input(ImGui::GetIO());
        ImGui::NewFrame();
    }

    // Whether a window of that title was begun in this frame.
    static bool Shown(const char* title)
    {
        const ImGuiWindow* window = ImGui::FindWindowByName(title);
        return window != nullptr && window->Active;
    }

private:
    ImGuiContext* context_ = nullptr;
};

}  // namespace testing_support
