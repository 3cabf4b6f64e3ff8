// Direct3D 12 as on Windows: DirectX-Headers' interface declarations, on top of our windows.h (which
// brings the COM basics the headers expect), with the interface ids that __uuidof needs.
#pragma once

#include <windows.h>
#include <directx/d3d12.h>
#include <dxguids/dxguids.h>
