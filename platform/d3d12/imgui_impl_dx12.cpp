// Dear ImGui's DX12 backend (Debian's libimgui-dev ships it as source), compiled unchanged
// against the Direct3D 12 stand-in: it is the layer's first client from outside the project.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wcast-function-type"
#pragma GCC diagnostic ignored "-Wclass-memaccess"
#include LARKDASH_IMGUI_DX12_BACKEND   // its path, found by the build
#pragma GCC diagnostic pop
