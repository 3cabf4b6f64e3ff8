#include "engine/DebugWindow.h"

#include <imgui.h>

namespace {

// Between the window and the display's edges on a first start, in pixels.
constexpr float kFirstUseMargin = 10.0f;
// A component's own window on a first start, in pixels.
constexpr float kFirstUseWidth = 400.0f;
constexpr float kFirstUseHeight = 500.0f;

// Adds a checkbox with the label, bound to open, to the window "Window".
void DebugWindowCheckbox(const char* label, bool* open)
{
    // Pinned by its top-right corner, so that it stays clear of the texts whatever size it fits to.
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(display.x - kFirstUseMargin, kFirstUseMargin), ImGuiCond_FirstUseEver,
                            ImVec2(1.0f, 0.0f));
    ImGui::Begin("Window");
    ImGui::Checkbox(label, open);
    ImGui::End();
}

}  // namespace

void ComponentDebugWindow(const char* name, bool* open, const std::function<void()>& contents)
{
    if (ImGui::GetCurrentContext() == nullptr) return;
    DebugWindowCheckbox(name, open);
    if (!*open) return;
    ImGui::SetNextWindowSize(ImVec2(kFirstUseWidth, kFirstUseHeight), ImGuiCond_FirstUseEver);
    ImGui::Begin(name);
    if (contents) contents();
    ImGui::End();
}
