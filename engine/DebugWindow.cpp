#include "engine/DebugWindow.h"

#include <imgui.h>

namespace {

// Between the window and the display's edges on a first start, in pixels.
constexpr float kFirstUseMargin = 10.0f;

}  // namespace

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
