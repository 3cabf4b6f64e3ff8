// Dear ImGui's DX12 backend, as Debian ships it, over our Direct3D 12 stand-in.
#pragma once

#include <d3d12.h>

#include <backends/imgui_impl_dx12.h>
