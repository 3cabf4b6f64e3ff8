// Adapter enumeration and device creation as the engine does them at start-up.
#include "support/d3d12_test.h"

using Microsoft::WRL::ComPtr;

namespace {

TEST(DxgiAdapterTest, TheOneAdapterIsHardwareAndEnumerationEndsWithNotFound)
{
    ComPtr<IDXGIFactory4> factory;
    ASSERT_HRESULT_SUCCEEDED(CreateDXGIFactory2(0, IID_PPV_ARGS(&factory)));
    ComPtr<IDXGIFactory6> factory6;
    // Enumerating by GPU preference needs IDXGIFactory6, so the factory is queried for it.
    ASSERT_HRESULT_SUCCEEDED(factory.As(&factory6));

    ComPtr<IDXGIAdapter1> adapter;
    ASSERT_HRESULT_SUCCEEDED(
        factory6->EnumAdapterByGpuPreference(0, DXGI_GPU_PREFERENCE_HIGH_PERFORMANCE, IID_PPV_ARGS(&adapter)));
    DXGI_ADAPTER_DESC1 desc{};
    ASSERT_HRESULT_SUCCEEDED(adapter->GetDesc1(&desc));
    // The engine needs a hardware adapter here; a software one would be skipped.
    EXPECT_EQ(desc.Flags & DXGI_ADAPTER_FLAG_SOFTWARE, 0u);  // or the engine would skip it
    EXPECT_NE(desc.Description[0], L'\0');

    ComPtr<IDXGIAdapter1> none;
    // Index 1 must fail with not-found, which proves there is exactly one adapter by this route.
    EXPECT_EQ(factory6->EnumAdapterByGpuPreference(1, DXGI_GPU_PREFERENCE_HIGH_PERFORMANCE, IID_PPV_ARGS(&none)),
              DXGI_ERROR_NOT_FOUND);
    EXPECT_EQ(factory->EnumAdapters1(1, &none), DXGI_ERROR_NOT_FOUND);
    EXPECT_HRESULT_SUCCEEDED(factory->EnumAdapters1(0, &none));
    // This call must succeed even though the test never creates a window.
    EXPECT_HRESULT_SUCCEEDED(factory->MakeWindowAssociation(0, DXGI_MWA_NO_ALT_ENTER));

    // Every level the engine tries, from 12_2 down, makes a device; the device answers for its
    // interfaces and ids.
    for (D3D_FEATURE_LEVEL level : {D3D_FEATURE_LEVEL_12_2, D3D_FEATURE_LEVEL_12_1, D3D_FEATURE_LEVEL_12_0,
                                    D3D_FEATURE_LEVEL_11_1, D3D_FEATURE_LEVEL_11_0}) {
        ComPtr<ID3D12Device> device;
        // On failure, the level is printed in hex.
        ASSERT_HRESULT_SUCCEEDED(D3D12CreateDevice(adapter.Get(), level, IID_PPV_ARGS(&device))) << std::hex << level;
        ComPtr<ID3D12Object> object;
        EXPECT_HRESULT_SUCCEEDED(device.As(&object));
        ComPtr<IDXGIFactory> wrong;
        // Asking a device for an unrelated interface must fail with E_NOINTERFACE, not with a
        // generic error.
        EXPECT_EQ(device.As(&wrong), E_NOINTERFACE);
    }
    ComPtr<ID3D12Device> device;
    // A level outside the list the engine tries must be refused with E_INVALIDARG.
    EXPECT_EQ(D3D12CreateDevice(adapter.Get(), static_cast<D3D_FEATURE_LEVEL>(0x9100), IID_PPV_ARGS(&device)), E_INVALIDARG);
}

TEST(DxgiAdapterTest, D3D12DllExportsDeviceCreationAndTheSerializers)
{
    HMODULE module = LoadLibraryW(L"d3d12.dll");
    ASSERT_NE(module, nullptr);
    // The address is cast through a plain function-pointer type before the typed one.
    auto create = reinterpret_cast<PFN_D3D12_CREATE_DEVICE>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, "D3D12CreateDevice")));
    ASSERT_NE(create, nullptr);
    ComPtr<ID3D12Device> device;
    // A null adapter asks for the default adapter, which must also succeed at 11_0.
    EXPECT_HRESULT_SUCCEEDED(create(nullptr, D3D_FEATURE_LEVEL_11_0, IID_PPV_ARGS(&device)));
    EXPECT_NE(GetProcAddress(module, "D3D12SerializeRootSignature"), nullptr);
}

}  // namespace
