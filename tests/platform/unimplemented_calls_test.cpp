// Every stand-in reports a call it does not carry out in the one shared form, "<layer>: <call>:
// <reason>" on a line of its own, and fails the call the way the real interface would.
#include <DirectXTex.h>
#include <d3d12.h>
#include <d3dcompiler.h>
#include <dinput.h>
#include <dxgi1_6.h>
#include <windows.h>
#include <wrl/client.h>
#include <xaudio2.h>

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using Microsoft::WRL::ComPtr;

namespace {

struct UnimplementedCase {
    const char* name;
    std::function<HRESULT()> call;   // makes what it needs, then the one call that is refused
    HRESULT expected;
    // Compared whole, so any extra or missing words in the report fail the case.
    const char* line;
};

// The last line printed, without its newline.
std::string LastLine(const std::string& printed)
{
    // A report without a trailing newline is not a full line. The returned marker includes what
    // was printed, so the mismatch shows it. A full capture such as "x\ny\n" gives "y".
    if (printed.empty() || printed.back() != '\n') return "(no full line: " + printed + ")";
    const std::string lines = printed.substr(0, printed.size() - 1);
    const size_t newline = lines.rfind('\n');
    return newline == std::string::npos ? lines : lines.substr(newline + 1);
}

class UnimplementedCalls : public testing::TestWithParam<UnimplementedCase> {};

TEST_P(UnimplementedCalls, ReportOneLineInTheSharedFormAndFail)
{
    const UnimplementedCase& c = GetParam();
    testing::internal::CaptureStderr();
    // Stderr is captured around the whole call, including the set-up inside it, but only the last
    // line is compared, so set-up may print before the refusal.
    const HRESULT result = c.call();
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(LastLine(printed), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    EveryLayer, UnimplementedCalls,
    testing::Values(
        UnimplementedCase{"d3d12",
                          [] {
                              ComPtr<ID3DBlob> blob;
                              // A null root signature description is refused with E_INVALIDARG,
                              // the way the real function refuses a bad argument.
                              return D3D12SerializeVersionedRootSignature(nullptr, &blob, nullptr);
                          },
                          E_INVALIDARG, "d3d12: D3D12SerializeVersionedRootSignature: pRootSignature is null"},
        UnimplementedCase{"d3dcompiler",
                          [] {
                              const char bytes[] = "not looked at";
                              ComPtr<ID3DBlob> stripped;
                              // D3DCOMPILER_STRIP_DEBUG_INFO is a nonzero strip flag, so the bytes
                              // are never examined.
                              return D3DStripShader(bytes, sizeof bytes, D3DCOMPILER_STRIP_DEBUG_INFO, &stripped);
                          },
                          E_NOTIMPL, "d3dcompiler: D3DStripShader: only uStripFlags 0 is supported"},
        UnimplementedCase{"dxgi",
                          [] {
                              ComPtr<IDXGIFactory4> factory;
                              // If the factory cannot be made, E_FAIL fails the case, because it
                              // differs from the expected E_NOTIMPL. This also avoids calling
                              // through a null pointer.
                              if (FAILED(CreateDXGIFactory2(0, IID_PPV_ARGS(&factory)))) return E_FAIL;
                              ComPtr<IDXGIAdapter1> adapter;
                              return factory->EnumWarpAdapter(IID_PPV_ARGS(&adapter));
                          },
                          E_NOTIMPL, "dxgi: IDXGIFactory4::EnumWarpAdapter: not implemented"},
        UnimplementedCase{"xaudio2",
                          [] {
                              ComPtr<IXAudio2> engine;
                              return XAudio2Create(&engine, 1, XAUDIO2_DEFAULT_PROCESSOR);
                          },
                          E_NOTIMPL, "xaudio2: XAudio2Create: not implemented with flags"},
        UnimplementedCase{"input",
                          [] {
                              ComPtr<IDirectInput8W> input;
                              const HRESULT made = DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8W,
                                                                      reinterpret_cast<void**>(input.GetAddressOf()),
                                                                      nullptr);
                              // A failed creation is returned as it is, so it fails the case
                              // instead of reaching RunControlPanel.
                              if (FAILED(made)) return made;
                              return input->RunControlPanel(0, 0);
                          },
                          E_NOTIMPL, "input: IDirectInput8W::RunControlPanel: not implemented"},
        UnimplementedCase{"win32",
                          [] { return LoadCursorW(nullptr, L"crosshair") == nullptr ? E_FAIL : S_OK; },
                          E_FAIL, "win32: LoadCursorW: a cursor other than IDC_ARROW is not implemented"},
        UnimplementedCase{"imaging",
                          [] {
                              DirectX::ScratchImage image;
                              // Asking for an array of 2 with one mip level is enough to be
                              // refused.
                              return image.Initialize2D(DXGI_FORMAT_R8G8B8A8_UNORM, 4, 4, 2, 1);
                          },
                          E_NOTIMPL,
                          "imaging: DirectX::ScratchImage::Initialize2D: arrays and mip chains are not implemented"}),
    CaseName{});

}  // namespace
