#include "game/KestrelScene.h"

HRESULT KestrelScene::ChangeState(int32_t newState)
{
    static_cast<void>(newState);
    // No screen can be built yet: every change fails, so the request stays and is tried again.
    return E_NOTIMPL;
}
