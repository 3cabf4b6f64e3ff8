// The d3dx12 helpers from DirectX-Headers, after our d3d12.h.
#pragma once

#include <d3d12.h>
#include <directx/d3dx12.h>
