// The engine's one way to give up on a failed HRESULT.
#pragma once

#include <windows.h>

#include <stdexcept>

class HrException : public std::runtime_error {
public:
    // The message is "HRESULT of 0x" and the eight upper-case hex digits of hr.
    explicit HrException(HRESULT hr);

    HRESULT hr;
};

// The failure rule: a failed result throws, anything else goes on. A Win32 failure is turned into
// an HRESULT first: ThrowIfFailed(HRESULT_FROM_WIN32(GetLastError())).
inline void ThrowIfFailed(HRESULT hr)
{
    if (FAILED(hr)) throw HrException(hr);
}
