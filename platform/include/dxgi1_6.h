// DXGI 1.6 as on Windows: factories, adapters and swap chains, declared as the COM interfaces the
// program uses with their real interface ids. Our stand-in (platform/dxgi/) implements them over
// the Vulkan device and the SDL window behind a HWND. dxgi.h and the other dxgi1_x.h headers
// bring this one, as each Windows header brings the ones before it.
#pragma once

#include <windows.h>
#include <dxgiformat.h>
#include <dxgicommon.h>
// DirectX-Headers' interface-id header is read once and only defines the Direct3D 12 ids when
// d3d12.h came first, so it is reached through d3d12.h here whatever the includer's order.
#include <d3d12.h>

// Usage bits are single, separate bits, so they are ORed into one DXGI_USAGE value such as the
// BufferUsage fields of both swap-chain descriptions. For example RENDER_TARGET_OUTPUT |
// SHADER_INPUT is 0x20 | 0x10 = 0x30, and each bit can be tested on its own with &.
#define DXGI_USAGE_SHADER_INPUT 0x00000010u
#define DXGI_USAGE_RENDER_TARGET_OUTPUT 0x00000020u
#define DXGI_USAGE_BACK_BUFFER 0x00000040u
#define DXGI_USAGE_SHARED 0x00000080u
#define DXGI_USAGE_READ_ONLY 0x00000100u
#define DXGI_USAGE_DISCARD_ON_PRESENT 0x00000200u
#define DXGI_USAGE_UNORDERED_ACCESS 0x00000400u
typedef UINT DXGI_USAGE;

// Flags for IDXGIFactory::MakeWindowAssociation. DXGI_MWA_VALID is the OR of the three bits above
// (1 | 2 | 4 = 7), so flags & ~DXGI_MWA_VALID being nonzero means a bit outside the known set was
// passed.
#define DXGI_MWA_NO_WINDOW_CHANGES 1u
#define DXGI_MWA_NO_ALT_ENTER 2u
#define DXGI_MWA_NO_PRINT_SCREEN 4u
#define DXGI_MWA_VALID 7u

// The only flag bit defined here for CreateDXGIFactory2's flags argument.
#define DXGI_CREATE_FACTORY_DEBUG 0x1u

// Flag bits for the flags argument of Present and Present1; they combine with OR. ALLOW_TEARING
// sits at 0x200, apart from the low four bits, so a mask of the low bits alone does not cover it.
#define DXGI_PRESENT_TEST 0x00000001u
#define DXGI_PRESENT_DO_NOT_SEQUENCE 0x00000002u
#define DXGI_PRESENT_RESTART 0x00000004u
#define DXGI_PRESENT_DO_NOT_WAIT 0x00000008u
#define DXGI_PRESENT_ALLOW_TEARING 0x00000200u

// Upper bound for the BufferCount of a swap chain and for the bufferCount argument of
// ResizeBuffers and ResizeBuffers1.
#define DXGI_MAX_SWAP_CHAIN_BUFFERS 16u

#ifndef DXGI_STATUS_OCCLUDED
// Each of these three codes is guarded, so a definition already made by an earlier header is kept
// and this one is skipped. OCCLUDED has its top bit clear, so SUCCEEDED() is true for it: a caller
// must compare Present's result against it directly, since a plain FAILED() test lets it through
// as success.
#define DXGI_STATUS_OCCLUDED ((HRESULT)0x087A0001L)
#endif
#ifndef DXGI_ERROR_DEVICE_REMOVED
// Top bit set, so FAILED() is true for this code.
#define DXGI_ERROR_DEVICE_REMOVED ((HRESULT)0x887A0005L)
#endif
#ifndef DXGI_ERROR_MORE_DATA
// Top bit set as well, so FAILED() is true even though the name suggests only a short buffer.
#define DXGI_ERROR_MORE_DATA ((HRESULT)0x887A0003L)
#endif

// The numbers are part of the interface because callers store them in SwapEffect fields. The gap
// at 2 is deliberate, so the entries must not be renumbered to be contiguous.
typedef enum DXGI_SWAP_EFFECT {
    DXGI_SWAP_EFFECT_DISCARD = 0,
    DXGI_SWAP_EFFECT_SEQUENTIAL = 1,
    DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL = 3,
    DXGI_SWAP_EFFECT_FLIP_DISCARD = 4,
} DXGI_SWAP_EFFECT;

// Stored in DXGI_SWAP_CHAIN_DESC1::Scaling.
typedef enum DXGI_SCALING {
    DXGI_SCALING_STRETCH = 0,
    DXGI_SCALING_NONE = 1,
    DXGI_SCALING_ASPECT_RATIO_STRETCH = 2,
} DXGI_SCALING;

// FORCE_DWORD, at 0xffffffff, makes the compiler pick an underlying type that can hold a 32-bit
// unsigned value. That keeps AlphaMode four bytes wide in DXGI_SWAP_CHAIN_DESC1, so removing the
// entry could change the struct's size.
typedef enum DXGI_ALPHA_MODE {
    DXGI_ALPHA_MODE_UNSPECIFIED = 0,
    DXGI_ALPHA_MODE_PREMULTIPLIED = 1,
    DXGI_ALPHA_MODE_STRAIGHT = 2,
    DXGI_ALPHA_MODE_IGNORE = 3,
    DXGI_ALPHA_MODE_FORCE_DWORD = 0xffffffff,
} DXGI_ALPHA_MODE;

// Scanline order of a display mode, used both in DXGI_MODE_DESC and in the fullscreen description.
typedef enum DXGI_MODE_SCANLINE_ORDER {
    DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED = 0,
    DXGI_MODE_SCANLINE_ORDER_PROGRESSIVE = 1,
    DXGI_MODE_SCANLINE_ORDER_UPPER_FIELD_FIRST = 2,
    DXGI_MODE_SCANLINE_ORDER_LOWER_FIELD_FIRST = 3,
} DXGI_MODE_SCANLINE_ORDER;

// How a mode is fitted to the display, used in DXGI_MODE_DESC and DXGI_SWAP_CHAIN_FULLSCREEN_DESC.
typedef enum DXGI_MODE_SCALING {
    DXGI_MODE_SCALING_UNSPECIFIED = 0,
    DXGI_MODE_SCALING_CENTERED = 1,
    DXGI_MODE_SCALING_STRETCHED = 2,
} DXGI_MODE_SCALING;

// Values taken by SetRotation and returned by GetRotation on IDXGISwapChain1.
typedef enum DXGI_MODE_ROTATION {
    DXGI_MODE_ROTATION_UNSPECIFIED = 0,
    DXGI_MODE_ROTATION_IDENTITY = 1,
    DXGI_MODE_ROTATION_ROTATE90 = 2,
    DXGI_MODE_ROTATION_ROTATE180 = 3,
    DXGI_MODE_ROTATION_ROTATE270 = 4,
} DXGI_MODE_ROTATION;

// Bit values that are ORed into the UINT Flags of both swap-chain descriptions and into the flags
// of ResizeBuffers. The values are powers of two but not consecutive (64 and 2048), so a set of
// flags is tested bit by bit, never compared as a range.
typedef enum DXGI_SWAP_CHAIN_FLAG {
    DXGI_SWAP_CHAIN_FLAG_NONPREROTATED = 1,
    DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH = 2,
    DXGI_SWAP_CHAIN_FLAG_GDI_COMPATIBLE = 4,
    DXGI_SWAP_CHAIN_FLAG_FRAME_LATENCY_WAITABLE_OBJECT = 64,
    DXGI_SWAP_CHAIN_FLAG_ALLOW_TEARING = 2048,
} DXGI_SWAP_CHAIN_FLAG;

// Bits reported in DXGI_ADAPTER_DESC1::Flags. FORCE_DWORD widens the enum to 32 bits, as in
// DXGI_ALPHA_MODE.
typedef enum DXGI_ADAPTER_FLAG {
    DXGI_ADAPTER_FLAG_NONE = 0,
    DXGI_ADAPTER_FLAG_REMOTE = 1,
    DXGI_ADAPTER_FLAG_SOFTWARE = 2,
    DXGI_ADAPTER_FLAG_FORCE_DWORD = 0xffffffff,
} DXGI_ADAPTER_FLAG;

// Ordering requested from IDXGIFactory6::EnumAdapterByGpuPreference.
typedef enum DXGI_GPU_PREFERENCE {
    DXGI_GPU_PREFERENCE_UNSPECIFIED = 0,
    DXGI_GPU_PREFERENCE_MINIMUM_POWER = 1,
    DXGI_GPU_PREFERENCE_HIGH_PERFORMANCE = 2,
} DXGI_GPU_PREFERENCE;

// Feature selector for IDXGIFactory5::CheckFeatureSupport; that call's data and size describe the
// caller's buffer for the answer.
typedef enum DXGI_FEATURE {
    DXGI_FEATURE_PRESENT_ALLOW_TEARING = 0,
} DXGI_FEATURE;

// A display mode. It is nested as BufferDesc in DXGI_SWAP_CHAIN_DESC and passed alone to
// ResizeTarget.
typedef struct DXGI_MODE_DESC {
    UINT Width;
    UINT Height;
    DXGI_RATIONAL RefreshRate;
    DXGI_FORMAT Format;
    DXGI_MODE_SCANLINE_ORDER ScanlineOrdering;
    DXGI_MODE_SCALING Scaling;
} DXGI_MODE_DESC;

// The older description, used by CreateSwapChain and by IDXGISwapChain::GetDesc. Unlike DESC1, it
// carries the target window (OutputWindow) and windowed state inside the struct.
typedef struct DXGI_SWAP_CHAIN_DESC {
    DXGI_MODE_DESC BufferDesc;
    DXGI_SAMPLE_DESC SampleDesc;
    DXGI_USAGE BufferUsage;
    UINT BufferCount;
    HWND OutputWindow;
    BOOL Windowed;
    DXGI_SWAP_EFFECT SwapEffect;
    UINT Flags;
} DXGI_SWAP_CHAIN_DESC;

// The description used by the CreateSwapChainFor* methods and by GetDesc1. It has no window field:
// the HWND is passed to CreateSwapChainForHwnd as its own argument, and fullscreen settings travel
// in DXGI_SWAP_CHAIN_FULLSCREEN_DESC.
typedef struct DXGI_SWAP_CHAIN_DESC1 {
    UINT Width;
    UINT Height;
    DXGI_FORMAT Format;
    BOOL Stereo;
    DXGI_SAMPLE_DESC SampleDesc;
    DXGI_USAGE BufferUsage;
    UINT BufferCount;
    DXGI_SCALING Scaling;
    DXGI_SWAP_EFFECT SwapEffect;
    DXGI_ALPHA_MODE AlphaMode;
    UINT Flags;
} DXGI_SWAP_CHAIN_DESC1;

// The fullscreen part that DESC1 leaves out; it is passed beside DESC1 when a swap chain is
// created for a window.
typedef struct DXGI_SWAP_CHAIN_FULLSCREEN_DESC {
    DXGI_RATIONAL RefreshRate;
    DXGI_MODE_SCANLINE_ORDER ScanlineOrdering;
    DXGI_MODE_SCALING Scaling;
    BOOL Windowed;
} DXGI_SWAP_CHAIN_FULLSCREEN_DESC;

// Extra arguments for Present1: DirtyRectsCount gives the number of RECT entries that pDirtyRects
// points to.
typedef struct DXGI_PRESENT_PARAMETERS {
    UINT DirtyRectsCount;
    RECT* pDirtyRects;
    RECT* pScrollRect;
    POINT* pScrollOffset;
} DXGI_PRESENT_PARAMETERS;

// Colour taken by SetBackgroundColor and returned by GetBackgroundColor, as four floats.
typedef struct DXGI_RGBA {
    float r, g, b, a;
} DXGI_RGBA;

// A 3x2 matrix given as six named floats in row order, used by SetMatrixTransform and
// GetMatrixTransform.
typedef struct DXGI_MATRIX_3X2_F {
    FLOAT _11, _12, _21, _22, _31, _32;
} DXGI_MATRIX_3X2_F;

// Filled in by IDXGISwapChain::GetFrameStatistics.
typedef struct DXGI_FRAME_STATISTICS {
    UINT PresentCount;
    UINT PresentRefreshCount;
    UINT SyncRefreshCount;
    LARGE_INTEGER SyncQPCTime;
    LARGE_INTEGER SyncGPUTime;
} DXGI_FRAME_STATISTICS;

// Adapter description returned by GetDesc. Description is a fixed 128-WCHAR buffer.
typedef struct DXGI_ADAPTER_DESC {
    WCHAR Description[128];
    UINT VendorId;
    UINT DeviceId;
    UINT SubSysId;
    UINT Revision;
    SIZE_T DedicatedVideoMemory;
    SIZE_T DedicatedSystemMemory;
    SIZE_T SharedSystemMemory;
    LUID AdapterLuid;
} DXGI_ADAPTER_DESC;

// Has the same fields in the same order as DXGI_ADAPTER_DESC, plus Flags at the end. So GetDesc1's
// output begins with the same layout as GetDesc's. Flags holds DXGI_ADAPTER_FLAG bits.
typedef struct DXGI_ADAPTER_DESC1 {
    WCHAR Description[128];
    UINT VendorId;
    UINT DeviceId;
    UINT SubSysId;
    UINT Revision;
    SIZE_T DedicatedVideoMemory;
    SIZE_T DedicatedSystemMemory;
    SIZE_T SharedSystemMemory;
    LUID AdapterLuid;
    UINT Flags;
} DXGI_ADAPTER_DESC1;

// Only declared here, so it is an incomplete type: code can pass and store IDXGIOutput pointers
// but cannot call methods through them.
struct IDXGIOutput;  // outputs are not enumerated here: EnumOutputs reports none

// Each interface is an abstract struct whose virtual methods, in declaration order, make up its
// vtable. A derived interface adds its methods after its base's, so inserting, removing or
// reordering a method shifts every later slot and breaks the match between callers and the
// implementation.
struct IDXGIObject : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetPrivateData(REFGUID name, UINT size, const void* data) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPrivateDataInterface(REFGUID name, const IUnknown* unknown) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPrivateData(REFGUID name, UINT* size, void* data) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetParent(REFIID riid, void** parent) = 0;
};

// Adds GetDevice to IDXGIObject; the swap chain derives from this interface.
struct IDXGIDeviceSubObject : public IDXGIObject {
    virtual HRESULT STDMETHODCALLTYPE GetDevice(REFIID riid, void** device) = 0;
};

struct IDXGIAdapter : public IDXGIObject {
    virtual HRESULT STDMETHODCALLTYPE EnumOutputs(UINT output, IDXGIOutput** outputs) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDesc(DXGI_ADAPTER_DESC* desc) = 0;
    virtual HRESULT STDMETHODCALLTYPE CheckInterfaceSupport(REFGUID interfaceName, LARGE_INTEGER* umdVersion) = 0;
};

// Single inheritance, so an IDXGIAdapter1 pointer can be used wherever an IDXGIAdapter pointer is
// expected.
struct IDXGIAdapter1 : public IDXGIAdapter {
    virtual HRESULT STDMETHODCALLTYPE GetDesc1(DXGI_ADAPTER_DESC1* desc) = 0;
};

// The base swap chain; IDXGISwapChain1, 2 and 3 each extend it in turn.
struct IDXGISwapChain : public IDXGIDeviceSubObject {
    virtual HRESULT STDMETHODCALLTYPE Present(UINT syncInterval, UINT flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBuffer(UINT buffer, REFIID riid, void** surface) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetFullscreenState(BOOL fullscreen, IDXGIOutput* target) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFullscreenState(BOOL* fullscreen, IDXGIOutput** target) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDesc(DXGI_SWAP_CHAIN_DESC* desc) = 0;
    virtual HRESULT STDMETHODCALLTYPE ResizeBuffers(UINT bufferCount, UINT width, UINT height, DXGI_FORMAT format,
                                                    UINT flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE ResizeTarget(const DXGI_MODE_DESC* parameters) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetContainingOutput(IDXGIOutput** output) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFrameStatistics(DXGI_FRAME_STATISTICS* statistics) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLastPresentCount(UINT* count) = 0;
};

// Adds the DESC1-era queries and Present1. IsTemporaryMonoSupported returns a BOOL directly rather
// than an HRESULT.
struct IDXGISwapChain1 : public IDXGISwapChain {
    virtual HRESULT STDMETHODCALLTYPE GetDesc1(DXGI_SWAP_CHAIN_DESC1* desc) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFullscreenDesc(DXGI_SWAP_CHAIN_FULLSCREEN_DESC* desc) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetHwnd(HWND* window) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCoreWindow(REFIID riid, void** window) = 0;
    virtual HRESULT STDMETHODCALLTYPE Present1(UINT syncInterval, UINT flags,
                                               const DXGI_PRESENT_PARAMETERS* parameters) = 0;
    virtual BOOL STDMETHODCALLTYPE IsTemporaryMonoSupported() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRestrictToOutput(IDXGIOutput** output) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetBackgroundColor(const DXGI_RGBA* color) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBackgroundColor(DXGI_RGBA* color) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetRotation(DXGI_MODE_ROTATION rotation) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRotation(DXGI_MODE_ROTATION* rotation) = 0;
};

// Adds source size, frame latency and a matrix transform. GetFrameLatencyWaitableObject returns a
// HANDLE directly, not through an HRESULT.
struct IDXGISwapChain2 : public IDXGISwapChain1 {
    virtual HRESULT STDMETHODCALLTYPE SetSourceSize(UINT width, UINT height) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSourceSize(UINT* width, UINT* height) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetMaximumFrameLatency(UINT maxLatency) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMaximumFrameLatency(UINT* maxLatency) = 0;
    virtual HANDLE STDMETHODCALLTYPE GetFrameLatencyWaitableObject() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetMatrixTransform(const DXGI_MATRIX_3X2_F* matrix) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMatrixTransform(DXGI_MATRIX_3X2_F* matrix) = 0;
};

// GetCurrentBackBufferIndex returns the index directly as a UINT, with no HRESULT, so it has no
// way to report an error.
struct IDXGISwapChain3 : public IDXGISwapChain2 {
    virtual UINT STDMETHODCALLTYPE GetCurrentBackBufferIndex() = 0;
    virtual HRESULT STDMETHODCALLTYPE CheckColorSpaceSupport(DXGI_COLOR_SPACE_TYPE colorSpace, UINT* support) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetColorSpace1(DXGI_COLOR_SPACE_TYPE colorSpace) = 0;
    virtual HRESULT STDMETHODCALLTYPE ResizeBuffers1(UINT bufferCount, UINT width, UINT height, DXGI_FORMAT format,
                                                     UINT flags, const UINT* creationNodeMask,
                                                     IUnknown* const* presentQueue) = 0;
};

// The factory interfaces form one chain from IDXGIFactory to IDXGIFactory6. Each level adds only
// its own methods, so a pointer to a later level can be used as any earlier one.
struct IDXGIFactory : public IDXGIObject {
    virtual HRESULT STDMETHODCALLTYPE EnumAdapters(UINT adapter, IDXGIAdapter** found) = 0;
    virtual HRESULT STDMETHODCALLTYPE MakeWindowAssociation(HWND window, UINT flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetWindowAssociation(HWND* window) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateSwapChain(IUnknown* device, DXGI_SWAP_CHAIN_DESC* desc,
                                                      IDXGISwapChain** swapChain) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateSoftwareAdapter(HMODULE module, IDXGIAdapter** adapter) = 0;
};

// Adds EnumAdapters1 and IsCurrent.
struct IDXGIFactory1 : public IDXGIFactory {
    virtual HRESULT STDMETHODCALLTYPE EnumAdapters1(UINT adapter, IDXGIAdapter1** found) = 0;
    virtual BOOL STDMETHODCALLTYPE IsCurrent() = 0;
};

// Adds the CreateSwapChainFor* methods, which take DXGI_SWAP_CHAIN_DESC1, along with stereo and
// occlusion status registration.
struct IDXGIFactory2 : public IDXGIFactory1 {
    virtual BOOL STDMETHODCALLTYPE IsWindowedStereoEnabled() = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateSwapChainForHwnd(IUnknown* device, HWND window,
                                                             const DXGI_SWAP_CHAIN_DESC1* desc,
                                                             const DXGI_SWAP_CHAIN_FULLSCREEN_DESC* fullscreenDesc,
                                                             IDXGIOutput* restrictToOutput,
                                                             IDXGISwapChain1** swapChain) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateSwapChainForCoreWindow(IUnknown* device, IUnknown* window,
                                                                   const DXGI_SWAP_CHAIN_DESC1* desc,
                                                                   IDXGIOutput* restrictToOutput,
                                                                   IDXGISwapChain1** swapChain) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSharedResourceAdapterLuid(HANDLE resource, LUID* luid) = 0;
    virtual HRESULT STDMETHODCALLTYPE RegisterStereoStatusWindow(HWND window, UINT message, DWORD* cookie) = 0;
    virtual HRESULT STDMETHODCALLTYPE RegisterStereoStatusEvent(HANDLE event, DWORD* cookie) = 0;
    virtual void STDMETHODCALLTYPE UnregisterStereoStatus(DWORD cookie) = 0;
    virtual HRESULT STDMETHODCALLTYPE RegisterOcclusionStatusWindow(HWND window, UINT message, DWORD* cookie) = 0;
    virtual HRESULT STDMETHODCALLTYPE RegisterOcclusionStatusEvent(HANDLE event, DWORD* cookie) = 0;
    virtual void STDMETHODCALLTYPE UnregisterOcclusionStatus(DWORD cookie) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateSwapChainForComposition(IUnknown* device, const DXGI_SWAP_CHAIN_DESC1* desc,
                                                                    IDXGIOutput* restrictToOutput,
                                                                    IDXGISwapChain1** swapChain) = 0;
};

// Adds GetCreationFlags.
struct IDXGIFactory3 : public IDXGIFactory2 {
    virtual UINT STDMETHODCALLTYPE GetCreationFlags() = 0;
};

// Adds adapter lookup by LUID and EnumWarpAdapter. Both return the adapter through riid and a
// void**.
struct IDXGIFactory4 : public IDXGIFactory3 {
    virtual HRESULT STDMETHODCALLTYPE EnumAdapterByLuid(LUID luid, REFIID riid, void** adapter) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumWarpAdapter(REFIID riid, void** adapter) = 0;
};

// Adds CheckFeatureSupport, which takes a DXGI_FEATURE value.
struct IDXGIFactory5 : public IDXGIFactory4 {
    virtual HRESULT STDMETHODCALLTYPE CheckFeatureSupport(DXGI_FEATURE feature, void* data, UINT size) = 0;
};

// Adds EnumAdapterByGpuPreference, which orders adapters by a DXGI_GPU_PREFERENCE value.
struct IDXGIFactory6 : public IDXGIFactory5 {
    virtual HRESULT STDMETHODCALLTYPE EnumAdapterByGpuPreference(UINT adapter, DXGI_GPU_PREFERENCE preference,
                                                                 REFIID riid, void** found) = 0;
};

// Binds each interface to its interface id, so __uuidof(T) yields that id. The id requested by a
// riid argument must equal what the implementation checks, so these values must not be altered.
WINADAPTER_IID(IDXGIObject, 0xaec22fb8, 0x76f3, 0x4639, 0x9b, 0xe0, 0x28, 0xeb, 0x43, 0xa6, 0x7a, 0x2e);
WINADAPTER_IID(IDXGIDeviceSubObject, 0x3d3e0379, 0xf9de, 0x4d58, 0xbb, 0x6c, 0x18, 0xd6, 0x29, 0x92, 0xf1, 0xa6);
WINADAPTER_IID(IDXGIAdapter, 0x2411e7e1, 0x12ac, 0x4ccf, 0xbd, 0x14, 0x97, 0x98, 0xe8, 0x53, 0x4d, 0xc0);
WINADAPTER_IID(IDXGIAdapter1, 0x29038f61, 0x3839, 0x4626, 0x91, 0xfd, 0x08, 0x68, 0x79, 0x01, 0x1a, 0x05);
WINADAPTER_IID(IDXGISwapChain, 0x310d36a0, 0xd2e7, 0x4c0a, 0xaa, 0x04, 0x6a, 0x9d, 0x23, 0xb8, 0x88, 0x6a);
WINADAPTER_IID(IDXGISwapChain1, 0x790a45f7, 0x0d42, 0x4876, 0x98, 0x3a, 0x0a, 0x55, 0xcf, 0xe6, 0xf4, 0xaa);
WINADAPTER_IID(IDXGISwapChain2, 0xa8be2ac4, 0x199f, 0x4946, 0xb3, 0x31, 0x79, 0x59, 0x9f, 0xb9, 0x8d, 0xe7);
WINADAPTER_IID(IDXGISwapChain3, 0x94d99bdb, 0xf1f8, 0x4ab0, 0xb2, 0x36, 0x7d, 0xa0, 0x17, 0x0e, 0xda, 0xb1);
WINADAPTER_IID(IDXGIFactory, 0x7b7166ec, 0x21c7, 0x44ae, 0xb2, 0x1a, 0xc9, 0xae, 0x32, 0x1a, 0xe3, 0x69);
WINADAPTER_IID(IDXGIFactory1, 0x770aae78, 0xf26f, 0x4dba, 0xa8, 0x29, 0x25, 0x3c, 0x83, 0xd1, 0xb3, 0x87);
WINADAPTER_IID(IDXGIFactory2, 0x50c83a1c, 0xe072, 0x4c48, 0x87, 0xb0, 0x36, 0x30, 0xfa, 0x36, 0xa6, 0xd0);
WINADAPTER_IID(IDXGIFactory3, 0x25483823, 0xcd46, 0x4c7d, 0x86, 0xca, 0x47, 0xaa, 0x95, 0xb8, 0x37, 0xbd);
WINADAPTER_IID(IDXGIFactory4, 0x1bc6ea02, 0xef36, 0x464f, 0xbf, 0x0c, 0x21, 0xca, 0x39, 0xe5, 0x16, 0x8a);
WINADAPTER_IID(IDXGIFactory5, 0x7632e1f5, 0xee65, 0x4dca, 0x87, 0xfd, 0x84, 0xcd, 0x75, 0xf8, 0x83, 0x8d);
WINADAPTER_IID(IDXGIFactory6, 0xc1b6694f, 0xff09, 0x44a9, 0xb0, 0x3c, 0x77, 0x90, 0x0a, 0x0a, 0x1d, 0x17);

// Each creation function returns, through factory, the factory interface named by riid.
// CreateDXGIFactory2 also takes flags such as DXGI_CREATE_FACTORY_DEBUG.
HRESULT WINAPI CreateDXGIFactory(REFIID riid, void** factory);
HRESULT WINAPI CreateDXGIFactory1(REFIID riid, void** factory);
HRESULT WINAPI CreateDXGIFactory2(UINT flags, REFIID riid, void** factory);
