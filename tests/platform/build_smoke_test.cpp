/*
 * Compiles the Windows and Direct3D 12 headers together and checks two values they define.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <d3d12.h>
#include <d3dx12.h>
#include <dxguids/dxguids.h>

TEST(Build, WindowsAndDirect3DHeadersCompileTogether)
{
    EXPECT_EQ(HRESULT_FROM_WIN32(2), static_cast<HRESULT>(0x80070002));
    EXPECT_EQ(CD3DX12_RESOURCE_DESC::Buffer(256).Width, 256u);
}
