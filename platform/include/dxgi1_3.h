// DXGI as on Windows: every DXGI interface is declared in dxgi1_6.h.
#pragma once

#include <dxgi1_6.h>
