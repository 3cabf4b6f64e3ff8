// COM initialisation of the calling thread. Nothing here needs COM's apartments or its class
// registry, so initialisation only counts: the first call succeeds with S_OK, later ones answer
// S_FALSE as Windows does for a thread that is already initialised.
#pragma once

#include <unknwn.h>

#define RPC_E_CHANGED_MODE (static_cast<HRESULT>(0x80010106L))

typedef enum tagCOINIT {
    COINIT_APARTMENTTHREADED = 0x2,
    COINIT_MULTITHREADED = 0x0,
    COINIT_DISABLE_OLE1DDE = 0x4,
    COINIT_SPEED_OVER_MEMORY = 0x8,
} COINIT;

HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit);
void CoUninitialize();
