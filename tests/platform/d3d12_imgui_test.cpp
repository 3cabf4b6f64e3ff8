// Dear ImGui's own DX12 backend drawing through the stand-in: root signature from d3d12.dll's
// serializer, shaders from D3DCompile, the font upload on its own queue, root constants,
// scissors and a descriptor table per draw.
#include <imgui.h>
#include <imgui_impl_dx12.h>

#include "support/d3d12_test.h"

namespace {

uint32_t StyleColour(ImGuiCol index)
{
    const ImVec4 c = ImGui::GetStyle().Colors[index];
    return Rgba(c.x, c.y, c.z, c.w);
}

// Colour channels within 2 of each other, alpha not compared.
bool NearColour(uint32_t actual, uint32_t expected)
{
    for (int shift = 8; shift < 32; shift += 8) {
        if (std::abs(static_cast<int>((actual >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF)) > 2) {
            return false;
        }
    }
    return true;
}

class ImGuiDx12Test : public D3D12Test {
protected:
    static constexpr UINT kTargetWidth = 1280;  // room for the demo window where it first opens
    static constexpr UINT kTargetHeight = 720;

    void SetUp() override
    {
        D3D12Test::SetUp();
        if (HasFatalFailure()) return;
        const D3D12_DESCRIPTOR_HEAP_DESC heapDesc{D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV, 1,
                                                  D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE, 0};
        ASSERT_HRESULT_SUCCEEDED(device->CreateDescriptorHeap(&heapDesc, IID_PPV_ARGS(&imguiHeap)));
        const CD3DX12_HEAP_PROPERTIES heap(D3D12_HEAP_TYPE_DEFAULT);
        auto desc = CD3DX12_RESOURCE_DESC::Tex2D(DXGI_FORMAT_R8G8B8A8_UNORM, kTargetWidth, kTargetHeight, 1, 1);
        desc.Flags = D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET;
        ASSERT_HRESULT_SUCCEEDED(device->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, &desc,
                                                                 D3D12_RESOURCE_STATE_PRESENT, nullptr,
                                                                 IID_PPV_ARGS(&target)));
        const D3D12_DESCRIPTOR_HEAP_DESC rtvDesc{D3D12_DESCRIPTOR_HEAP_TYPE_RTV, 1, D3D12_DESCRIPTOR_HEAP_FLAG_NONE, 0};
        ASSERT_HRESULT_SUCCEEDED(device->CreateDescriptorHeap(&rtvDesc, IID_PPV_ARGS(&targetRtv)));
        device->CreateRenderTargetView(target.Get(), nullptr, targetRtv->GetCPUDescriptorHandleForHeapStart());
        // The engine binds its D24S8 depth buffer on the ImGui list, whose pipeline has no depth format.
        auto depthDesc = CD3DX12_RESOURCE_DESC::Tex2D(DXGI_FORMAT_D24_UNORM_S8_UINT, kTargetWidth, kTargetHeight, 1, 0);
        depthDesc.Flags = D3D12_RESOURCE_FLAG_ALLOW_DEPTH_STENCIL;
        ASSERT_HRESULT_SUCCEEDED(device->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, &depthDesc,
                                                                 D3D12_RESOURCE_STATE_DEPTH_WRITE, nullptr,
                                                                 IID_PPV_ARGS(&depth)));
        const D3D12_DESCRIPTOR_HEAP_DESC dsvDesc{D3D12_DESCRIPTOR_HEAP_TYPE_DSV, 1, D3D12_DESCRIPTOR_HEAP_FLAG_NONE, 0};
        ASSERT_HRESULT_SUCCEEDED(device->CreateDescriptorHeap(&dsvDesc, IID_PPV_ARGS(&dsvHeap)));
        device->CreateDepthStencilView(depth.Get(), nullptr, dsvHeap->GetCPUDescriptorHandleForHeapStart());

        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        ImGui::StyleColorsDark();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(kTargetWidth, kTargetHeight);
        io.DeltaTime = 1.0f / 60.0f;
        io.IniFilename = nullptr;
        ASSERT_TRUE(ImGui_ImplDX12_Init(device.Get(), 2, DXGI_FORMAT_R8G8B8A8_UNORM, imguiHeap.Get(),
                                        imguiHeap->GetCPUDescriptorHandleForHeapStart(),
                                        imguiHeap->GetGPUDescriptorHandleForHeapStart()));
        initialised = true;
    }

    void TearDown() override
    {
        if (queue) WaitForGpu();
        if (initialised) {
            ImGui_ImplDX12_Shutdown();
            ImGui::DestroyContext();
        }
        D3D12Test::TearDown();
    }

    // One ImGui frame drawn over a dark blue clear; the pixels of the target afterwards.
    template <class Content>
    platform::testing::Pixels DrawFrame(Content content)
    {
        ImGui_ImplDX12_NewFrame();
        ImGui::NewFrame();
        content();
        ImGui::Render();

        BeginList();
        Transition(target.Get(), D3D12_RESOURCE_STATE_PRESENT, D3D12_RESOURCE_STATE_RENDER_TARGET);
        const D3D12_CPU_DESCRIPTOR_HANDLE rtv = targetRtv->GetCPUDescriptorHandleForHeapStart();
        const float clear[4] = {0.0f, 0.0f, 0.5f, 1.0f};
        list->ClearRenderTargetView(rtv, clear, 0, nullptr);
        const D3D12_CPU_DESCRIPTOR_HANDLE dsv = dsvHeap->GetCPUDescriptorHandleForHeapStart();
        list->OMSetRenderTargets(1, &rtv, FALSE, &dsv);
        ID3D12DescriptorHeap* heaps[] = {imguiHeap.Get()};
        list->SetDescriptorHeaps(1, heaps);
        ImGui_ImplDX12_RenderDrawData(ImGui::GetDrawData(), list.Get());
        Transition(target.Get(), D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_PRESENT);
        Execute();
        WaitForGpu();
        frame = 1 - frame;
        return platform::testing::ReadTexture(target.Get());
    }

    ComPtr<ID3D12DescriptorHeap> imguiHeap;
    ComPtr<ID3D12Resource> target;
    ComPtr<ID3D12DescriptorHeap> targetRtv;
    ComPtr<ID3D12Resource> depth;
    ComPtr<ID3D12DescriptorHeap> dsvHeap;
    bool initialised = false;
};

TEST_F(ImGuiDx12Test, WindowTitleBarBodyAndTextAppearWhereImGuiPutsThem)
{
    platform::testing::Pixels pixels;
    for (int i = 0; i < 2; ++i) {  // the second frame exercises the per-frame buffers
        pixels = DrawFrame([] {
            ImGui::SetNextWindowPos(ImVec2(20, 30));
            ImGui::SetNextWindowSize(ImVec2(200, 120));
            ImGui::Begin("Larkdash");
            ImGui::Text("Hello");
            ImGui::End();
        });
    }
    ASSERT_EQ(pixels.width, kTargetWidth);
    // Outside the window: the clear colour.
    EXPECT_EQ(pixels.At(5, 5), Rgba(0, 0, 0.5f));
    EXPECT_EQ(pixels.At(300, 200), Rgba(0, 0, 0.5f));
    // The focused window's title bar, right of the title text and left of the collapse button's
    // far edge.
    const uint32_t title = StyleColour(ImGuiCol_TitleBgActive);
    EXPECT_TRUE(NearColour(pixels.At(180, 36), title)) << std::hex << pixels.At(180, 36) << " vs " << title;
    // The body: WindowBg at 94 % over the dark blue clear.
    const ImVec4 body = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    const uint32_t blended = Rgba(body.x * body.w, body.y * body.w, body.z * body.w + 0.5f * (1 - body.w));
    EXPECT_TRUE(NearColour(pixels.At(150, 120), blended)) << std::hex << pixels.At(150, 120) << " vs " << blended;
    // "Hello" is drawn in the text colour somewhere in its line, from the font atlas texture.
    bool textFound = false;
    for (UINT y = 50; y < 75 && !textFound; ++y) {
        for (UINT x = 25; x < 70 && !textFound; ++x) textFound = NearColour(pixels.At(x, y), StyleColour(ImGuiCol_Text));
    }
    EXPECT_TRUE(textFound);
}

TEST_F(ImGuiDx12Test, DemoWindowOpensWithItsTitleBarWhereImGuiPlacesIt)
{
    // The demo window first opens at (650, 20) from the work area's corner, 550 wide; a new window
    // takes the focus, so its title bar has the active colour.
    const platform::testing::Pixels pixels = DrawFrame([] { ImGui::ShowDemoWindow(); });
    const float titleHeight = ImGui::GetFontSize() + ImGui::GetStyle().FramePadding.y * 2;
    const UINT titleMiddle = 20 + static_cast<UINT>(titleHeight / 2);
    EXPECT_TRUE(NearColour(pixels.At(1000, titleMiddle), StyleColour(ImGuiCol_TitleBgActive)))
        << std::hex << pixels.At(1000, titleMiddle);
    EXPECT_EQ(pixels.At(640, titleMiddle), Rgba(0, 0, 0.5f));  // just left of the window
    EXPECT_EQ(pixels.At(1000, 10), Rgba(0, 0, 0.5f));          // just above it
}

}  // namespace
