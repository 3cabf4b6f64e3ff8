/*
 * Counts CoInitializeEx calls per thread and keeps the first call's threading model, so nested
 * calls get S_OK, S_FALSE or RPC_E_CHANGED_MODE as on Windows; tests read and clear the count.
 */
#include <windows.h>

#include "testing/win32_seams.h"

namespace {
// COM initialisation belongs to a thread.
thread_local int t_initializations = 0;
thread_local DWORD t_model = COINIT_MULTITHREADED;
}  // namespace

HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit)
{
    if (reserved != nullptr) return E_INVALIDARG;
    // Masking leaves either the apartment bit or 0, and 0 is COINIT_MULTITHREADED.
    const DWORD model = coInit & COINIT_APARTMENTTHREADED;
    if (t_initializations > 0 && model != t_model) return RPC_E_CHANGED_MODE;
    t_model = model;
    return ++t_initializations == 1 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    // Unmatched calls leave the count at zero instead of going negative.
    if (t_initializations > 0) --t_initializations;
}

namespace platform::testing {

int ComInitializationCount() { return t_initializations; }

void ResetCom() { t_initializations = 0; }

}  // namespace platform::testing
