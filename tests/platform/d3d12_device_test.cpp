// Device questions d3dx12 and the engine ask, fences and events, root-signature creation from
// blobs, and calls the stand-in does not carry out.
#include "support/d3d12_test.h"

#include <thread>

namespace {

using DeviceTest = D3D12Test;

// One expected answer of GetCopyableFootprints per row; element i of each vector belongs to
// subresource first + i, so each vector must hold count entries.
struct FootprintCase {
    const char* name;
    D3D12_RESOURCE_DESC desc;
    // The first subresource asked about and how many follow it; subresources number mips first, so
    // 1 is the second mip of a single-slice texture.
    UINT first, count;
    // Added to every placement Offset but not counted in total: the "after a base offset" row
    // moves its offset to 1024 yet keeps the same total as the first row.
    UINT64 baseOffset;
    std::vector<UINT64> offsets;
    std::vector<UINT> pitches;
    std::vector<UINT> rows;
    // Bytes of real data in one row, before the pitch pads it out.
    std::vector<UINT64> rowSizes;
    // Bytes from the first placement to the end of the last row; the last row is counted without
    // padding, so 100 rows of 400 bytes at pitch 512 give 512 * 99 + 400.
    UINT64 total;
};

TEST_F(DeviceTest, CopyableFootprintsAlignPitchesTo256AndPlacementsTo512)
{
    // Worked placements for three mips of 300 x 10. Mip 0 has 1200-byte rows at pitch 1280 and
    // ends at 1280 * 9 + 1200 = 12720, so mip 1 starts at the next multiple of 512, 12800. Mip 1
    // is 150 x 5 with 600-byte rows at pitch 768 and ends at 12800 + 3672 = 16472, so mip 2 starts
    // at 16896. Mip 2 is 75 x 2, so the total is 16896 + 512 + 300. The buffer row pads its pitch
    // to 1024, but its total is only the 1000 bytes.
    const FootprintCase cases[] = {
        {"100 x 100 RGBA", CD3DX12_RESOURCE_DESC::Tex2D(DXGI_FORMAT_R8G8B8A8_UNORM, 100, 100, 1, 1), 0, 1, 0, {0}, {512},
         {100}, {400}, 512 * 99 + 400},
        {"after a base offset", CD3DX12_RESOURCE_DESC::Tex2D(DXGI_FORMAT_R8G8B8A8_UNORM, 100, 100, 1, 1), 0, 1, 1024,
         {1024}, {512}, {100}, {400}, 512 * 99 + 400},
        {"three mips", CD3DX12_RESOURCE_DESC::Tex2D(DXGI_FORMAT_R8G8B8A8_UNORM, 300, 10, 1, 3), 0, 3, 0,
         {0, 12800, 16896}, {1280, 768, 512}, {10, 5, 2}, {1200, 600, 300}, 16896 + 512 + 300},
        {"second mip alone", CD3DX12_RESOURCE_DESC::Tex2D(DXGI_FORMAT_R8G8B8A8_UNORM, 300, 10, 1, 3), 1, 1, 0, {0},
         {768}, {5}, {600}, 768 * 4 + 600},
        {"float RGBA", CD3DX12_RESOURCE_DESC::Tex2D(DXGI_FORMAT_R32G32B32A32_FLOAT, 3, 2, 1, 1), 0, 1, 0, {0}, {256},
         {2}, {48}, 256 + 48},
        {"buffer", CD3DX12_RESOURCE_DESC::Buffer(1000), 0, 1, 0, {0}, {1024}, {1}, {1000}, 1000},
    };
    for (const FootprintCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<D3D12_PLACED_SUBRESOURCE_FOOTPRINT> layouts(c.count);
        std::vector<UINT> rows(c.count);
        std::vector<UINT64> rowSizes(c.count);
        UINT64 total = 0;
        // Asks about c.count subresources starting at c.first, and fills all three per-subresource
        // arrays plus the total.
        device->GetCopyableFootprints(&c.desc, c.first, c.count, c.baseOffset, layouts.data(), rows.data(),
                                      rowSizes.data(), &total);
        // Checked before the per-subresource values, so a wrong total is still reported if the
        // loop below fails on its first element.
        EXPECT_EQ(total, c.total);
        for (UINT i = 0; i < c.count; ++i) {
            EXPECT_EQ(layouts[i].Offset, c.offsets[i]) << i;
            EXPECT_EQ(layouts[i].Footprint.RowPitch, c.pitches[i]) << i;
            EXPECT_EQ(rows[i], c.rows[i]) << i;
            EXPECT_EQ(rowSizes[i], c.rowSizes[i]) << i;
        }
    }
    // Subresources past the end: everything reported as ~0, as on Windows.
    const auto desc = CD3DX12_RESOURCE_DESC::Tex2D(DXGI_FORMAT_R8G8B8A8_UNORM, 4, 4, 1, 1);
    UINT64 total = 0;
    // Only the total is requested; the arrays may be null. Subresource 1 does not exist in a
    // one-mip, one-slice texture.
    device->GetCopyableFootprints(&desc, 1, 1, 0, nullptr, nullptr, nullptr, &total);
    EXPECT_EQ(total, UINT64_MAX);
    // Counts whose end wraps past UINT_MAX back inside the texture's three subresources.
    const auto threeMips = CD3DX12_RESOURCE_DESC::Tex2D(DXGI_FORMAT_R8G8B8A8_UNORM, 4, 4, 1, 3);
    // Both sums wrap to 0 in 32 bits: 1 + UINT_MAX and 2 + (UINT_MAX - 1). A check on first +
    // count <= 3 would let them through, so the bounds must be checked without the overflowing
    // sum.
    for (const auto& [first, count] : {std::pair<UINT, UINT>{1, UINT_MAX}, {2, UINT_MAX - 1}}) {
        // Reset so a value left by the previous iteration cannot make this one pass.
        total = 0;
        device->GetCopyableFootprints(&threeMips, first, count, 0, nullptr, nullptr, nullptr, &total);
        EXPECT_EQ(total, UINT64_MAX) << first << ", " << count;
    }
}

TEST_F(DeviceTest, FenceValuesRepeatAndGoDownAndEventsFireAtOnceOrOnArrival)
{
    // A fresh fence from the fixture starts at 0.
    EXPECT_EQ(fence->GetCompletedValue(), 0u);
    ASSERT_HRESULT_SUCCEEDED(fence->Signal(5));
    // Signalling a value the fence already holds succeeds and leaves it unchanged.
    ASSERT_HRESULT_SUCCEEDED(fence->Signal(5));
    EXPECT_EQ(fence->GetCompletedValue(), 5u);
    // A CPU Signal sets the value outright, even to a smaller one.
    ASSERT_HRESULT_SUCCEEDED(fence->Signal(3));  // a value may go down
    EXPECT_EQ(fence->GetCompletedValue(), 3u);

    // Already reached: the event is set at once, and it resets itself when a wait takes it.
    ASSERT_HRESULT_SUCCEEDED(fence->SetEventOnCompletion(2, event));
    // The completed value is 3, which is at least 2, so the event must already be set; the zero
    // timeout makes this a poll that does not block.
    EXPECT_EQ(WaitForSingleObjectEx(event, 0, FALSE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObjectEx(event, 0, FALSE), WAIT_TIMEOUT);

    // Not reached yet: set when a queue signal behind real work arrives.
    ASSERT_HRESULT_SUCCEEDED(fence->SetEventOnCompletion(10, event));
    // The value is still 3, below 10, so the event is not set yet.
    EXPECT_EQ(WaitForSingleObjectEx(event, 0, FALSE), WAIT_TIMEOUT);
    // A cleared back buffer gives the queue real work to finish before it signals 10.
    BeginList();
    const float colour[4] = {1, 1, 1, 1};
    Transition(backBuffers[0].Get(), D3D12_RESOURCE_STATE_PRESENT, D3D12_RESOURCE_STATE_RENDER_TARGET);
    list->ClearRenderTargetView(Rtv(0), colour, 0, nullptr);
    Transition(backBuffers[0].Get(), D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_PRESENT);
    Execute();
    ASSERT_HRESULT_SUCCEEDED(queue->Signal(fence.Get(), 10));
    // Waits up to ten seconds, so a signal that never arrives fails the test instead of hanging
    // it.
    EXPECT_EQ(WaitForSingleObjectEx(event, 10'000, FALSE), WAIT_OBJECT_0);
    EXPECT_EQ(fence->GetCompletedValue(), 10u);

    // The same value signalled again by the queue, and waited for without an event.
    ASSERT_HRESULT_SUCCEEDED(queue->Signal(fence.Get(), 10));
    ASSERT_HRESULT_SUCCEEDED(queue->Signal(fence.Get(), 11));
    // With a null event the call blocks until the fence reaches 11, so the completed value can be
    // read straight after it.
    ASSERT_HRESULT_SUCCEEDED(fence->SetEventOnCompletion(11, nullptr));
    EXPECT_EQ(fence->GetCompletedValue(), 11u);

    // Another thread's CPU signal wakes a waiting event.
    ASSERT_HRESULT_SUCCEEDED(fence->SetEventOnCompletion(20, event));
    // The lambda holds the fixture's fence by reference; the join below keeps the thread from
    // outliving it.
    std::thread signaller([&] { fence->Signal(20); });
    EXPECT_EQ(WaitForSingleObjectEx(event, 10'000, FALSE), WAIT_OBJECT_0);
    signaller.join();
}

TEST_F(DeviceTest, RootSignatureBlobsThatAreNotWholeAreRefused)
{
    // Only the first four bytes are set. The whole array is not a serialized root signature, and
    // the creation must reject it instead of reading it as one.
    const uint8_t garbage[64] = {1, 2, 3, 4};
    ComPtr<ID3D12RootSignature> signature;
    EXPECT_EQ(device->CreateRootSignature(0, garbage, sizeof garbage, IID_PPV_ARGS(&signature)), E_INVALIDARG);
    // A null blob of size 0 is refused the same way.
    EXPECT_EQ(device->CreateRootSignature(0, nullptr, 0, IID_PPV_ARGS(&signature)), E_INVALIDARG);

    // A serialized blob cut short.
    CD3DX12_ROOT_PARAMETER1 parameters[2];
    parameters[0].InitAsConstantBufferView(4, 0, D3D12_ROOT_DESCRIPTOR_FLAG_NONE, D3D12_SHADER_VISIBILITY_VERTEX);
    parameters[1].InitAsConstantBufferView(4, 0, D3D12_ROOT_DESCRIPTOR_FLAG_NONE, D3D12_SHADER_VISIBILITY_PIXEL);
    CD3DX12_VERSIONED_ROOT_SIGNATURE_DESC desc;
    desc.Init_1_1(2, parameters, 0, nullptr, D3D12_ROOT_SIGNATURE_FLAG_ALLOW_INPUT_ASSEMBLER_INPUT_LAYOUT);
    ComPtr<ID3DBlob> blob, errors;
    ASSERT_HRESULT_SUCCEEDED(D3DX12SerializeVersionedRootSignature(&desc, D3D_ROOT_SIGNATURE_VERSION_1_1, &blob, &errors));
    // The whole blob minus its last four bytes: the parse must notice that the data ends early.
    EXPECT_EQ(device->CreateRootSignature(0, blob->GetBufferPointer(), blob->GetBufferSize() - 4, IID_PPV_ARGS(&signature)),
              E_INVALIDARG);
    // b4 in the vertex and the pixel stage are two bindings: accepted.
    EXPECT_HRESULT_SUCCEEDED(
        device->CreateRootSignature(0, blob->GetBufferPointer(), blob->GetBufferSize(), IID_PPV_ARGS(&signature)));

    // HighestVersion goes in as the newest version the caller asks about, and the reply overwrites
    // it with the newest supported version.
    D3D12_FEATURE_DATA_ROOT_SIGNATURE version{D3D_ROOT_SIGNATURE_VERSION_1_1};
    EXPECT_HRESULT_SUCCEEDED(device->CheckFeatureSupport(D3D12_FEATURE_ROOT_SIGNATURE, &version, sizeof version));
    EXPECT_EQ(version.HighestVersion, D3D_ROOT_SIGNATURE_VERSION_1_1);
}

TEST_F(DeviceTest, ViewAndTableRangesWhoseEndsWrapAroundAreRefused)
{
    // Each range's end, first plus count, wraps past UINT_MAX to a number a plain sum lets through.
    ComPtr<ID3D12Resource> texture;
    const CD3DX12_HEAP_PROPERTIES defaultHeap(D3D12_HEAP_TYPE_DEFAULT);
    // 8 x 8 with 2 slices and 4 mips, so every wrapped range below ends inside these counts.
    const auto textureDesc = CD3DX12_RESOURCE_DESC::Tex2D(DXGI_FORMAT_R8G8B8A8_UNORM, 8, 8, 2, 4);
    ASSERT_HRESULT_SUCCEEDED(device->CreateCommittedResource(&defaultHeap, D3D12_HEAP_FLAG_NONE, &textureDesc,
                                                             D3D12_RESOURCE_STATE_COMMON, nullptr, IID_PPV_ARGS(&texture)));
    ComPtr<ID3D12DescriptorHeap> heap;
    // A single non-shader-visible slot is enough, because each view is written into it and then
    // overwritten.
    const D3D12_DESCRIPTOR_HEAP_DESC heapDesc{D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV, 1, D3D12_DESCRIPTOR_HEAP_FLAG_NONE, 0};
    ASSERT_HRESULT_SUCCEEDED(device->CreateDescriptorHeap(&heapDesc, IID_PPV_ARGS(&heap)));
    struct ViewCase {
        const char* name;
        UINT firstMip, mips, firstSlice, slices;
    };
    // Worked wraps: UINT_MAX + 2 = 1 and 2 + (UINT_MAX - 1) = 0, both within 4 mips; UINT_MAX + 2
    // = 1 and 1 + UINT_MAX = 0, both within 2 slices.
    const ViewCase views[] = {
        {"mips from UINT_MAX, 2 of them", UINT_MAX, 2, 0, 1},
        {"mips from 2, UINT_MAX - 1 of them", 2, UINT_MAX - 1, 0, 1},
        {"slices from UINT_MAX, 2 of them", 0, 1, UINT_MAX, 2},
        {"slices from 1, UINT_MAX of them", 0, 1, 1, UINT_MAX},
    };
    for (const ViewCase& c : views) {
        SCOPED_TRACE(c.name);
        D3D12_SHADER_RESOURCE_VIEW_DESC view{};
        view.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        view.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2DARRAY;
        view.Shader4ComponentMapping = D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING;
        view.Texture2DArray = {c.firstMip, c.mips, c.firstSlice, c.slices, 0, 0.0f};
        // CreateShaderResourceView returns nothing, so the refusal shows only in what is printed
        // to stderr.
        testing::internal::CaptureStderr();
        device->CreateShaderResourceView(texture.Get(), &view, heap->GetCPUDescriptorHandleForHeapStart());
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_NE(printed.find("ID3D12Device::CreateShaderResourceView"), std::string::npos) << printed;
    }

    struct TableCase {
        const char* name;
        std::vector<CD3DX12_DESCRIPTOR_RANGE1> ranges;
    };
    // Builds a one-register-space SRV range from a count, a base register and an offset from the
    // table start.
    const auto range = [](UINT count, UINT baseRegister, UINT offset) {
        CD3DX12_DESCRIPTOR_RANGE1 made;
        made.Init(D3D12_DESCRIPTOR_RANGE_TYPE_SRV, count, baseRegister, 0, D3D12_DESCRIPTOR_RANGE_FLAG_NONE, offset);
        return made;
    };
    // (UINT_MAX - 1) + 4 wraps to 2. The second row's first range covers UINT_MAX - 2 and UINT_MAX
    // - 1, so the appended range starts at UINT_MAX and its end wraps to 1.
    const TableCase tables[] = {
        {"4 descriptors from offset UINT_MAX - 1", {range(4, 0, UINT_MAX - 1)}},
        {"2 appended after a range that ends at UINT_MAX - 1",
         {range(2, 0, UINT_MAX - 2), range(2, 2, D3D12_DESCRIPTOR_RANGE_OFFSET_APPEND)}},
    };
    for (const TableCase& c : tables) {
        SCOPED_TRACE(c.name);
        CD3DX12_ROOT_PARAMETER1 parameter;
        parameter.InitAsDescriptorTable(static_cast<UINT>(c.ranges.size()), c.ranges.data(), D3D12_SHADER_VISIBILITY_PIXEL);
        CD3DX12_VERSIONED_ROOT_SIGNATURE_DESC desc;
        desc.Init_1_1(1, &parameter, 0, nullptr, D3D12_ROOT_SIGNATURE_FLAG_NONE);
        ComPtr<ID3DBlob> blob, errors;
        // Serialization itself succeeds; the wrapped ranges must be caught by CreateRootSignature.
        ASSERT_HRESULT_SUCCEEDED(D3DX12SerializeVersionedRootSignature(&desc, D3D_ROOT_SIGNATURE_VERSION_1_1, &blob, &errors));
        ComPtr<ID3D12RootSignature> signature;
        testing::internal::CaptureStderr();
        EXPECT_EQ(device->CreateRootSignature(0, blob->GetBufferPointer(), blob->GetBufferSize(), IID_PPV_ARGS(&signature)),
                  E_INVALIDARG);
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_NE(printed.find("ID3D12Device::CreateRootSignature"), std::string::npos) << printed;
    }
}

TEST_F(DeviceTest, UnsupportedCallsAndArgumentsFailNamingTheCall)
{
    // One capture spans all three calls, so their messages are searched in a single printed
    // string.
    testing::internal::CaptureStderr();
    ComPtr<ID3D12Heap> heap;
    const CD3DX12_HEAP_DESC heapDesc(65536, D3D12_HEAP_TYPE_DEFAULT);
    EXPECT_EQ(device->CreateHeap(&heapDesc, IID_PPV_ARGS(&heap)), E_NOTIMPL);
    ComPtr<ID3D12Resource> resource;
    const CD3DX12_HEAP_PROPERTIES uploadHeap(D3D12_HEAP_TYPE_UPLOAD);
    const auto texture = CD3DX12_RESOURCE_DESC::Tex2D(DXGI_FORMAT_R8G8B8A8_UNORM, 4, 4, 1, 1);
    // A texture in an upload heap is refused with E_INVALIDARG, unlike CreateHeap's E_NOTIMPL.
    EXPECT_EQ(device->CreateCommittedResource(&uploadHeap, D3D12_HEAP_FLAG_NONE, &texture,
                                              D3D12_RESOURCE_STATE_GENERIC_READ, nullptr, IID_PPV_ARGS(&resource)),
              E_INVALIDARG);
    BeginList();
    list->Dispatch(1, 1, 1);
    // The list still closes successfully after the refused Dispatch.
    ASSERT_HRESULT_SUCCEEDED(list->Close());
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("ID3D12Device::CreateHeap"), std::string::npos) << printed;
    EXPECT_NE(printed.find("ID3D12Device::CreateCommittedResource"), std::string::npos) << printed;
    EXPECT_NE(printed.find("ID3D12GraphicsCommandList::Dispatch"), std::string::npos) << printed;

    // A default-heap buffer cannot be mapped; an upload buffer maps to persistent memory and has
    // a GPU address that resolves inside it.
    const CD3DX12_HEAP_PROPERTIES defaultHeap(D3D12_HEAP_TYPE_DEFAULT);
    const auto bufferDesc = CD3DX12_RESOURCE_DESC::Buffer(256);
    // Reuses resource: IID_PPV_ARGS on a ComPtr releases whatever it held before writing the new
    // pointer.
    ASSERT_HRESULT_SUCCEEDED(device->CreateCommittedResource(&defaultHeap, D3D12_HEAP_FLAG_NONE, &bufferDesc,
                                                             D3D12_RESOURCE_STATE_COMMON, nullptr, IID_PPV_ARGS(&resource)));
    void* mapped = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_EQ(resource->Map(0, nullptr, &mapped), E_INVALIDARG);
    // The expected Map complaint is captured and dropped so it does not clutter the test output.
    testing::internal::GetCapturedStderr();
    ComPtr<ID3D12Resource> upload;
    ASSERT_HRESULT_SUCCEEDED(device->CreateCommittedResource(&uploadHeap, D3D12_HEAP_FLAG_NONE, &bufferDesc,
                                                             D3D12_RESOURCE_STATE_GENERIC_READ, nullptr, IID_PPV_ARGS(&upload)));
    // An upload-heap buffer maps successfully, unlike the default-heap one above.
    ASSERT_HRESULT_SUCCEEDED(upload->Map(0, nullptr, &mapped));
    EXPECT_NE(mapped, nullptr);
    // The two buffers must get distinct GPU addresses.
    EXPECT_NE(upload->GetGPUVirtualAddress(), resource->GetGPUVirtualAddress());
    EXPECT_EQ(upload->GetDesc().Width, 256u);
    ComPtr<ID3D12Device> owner;
    EXPECT_HRESULT_SUCCEEDED(upload->GetDevice(IID_PPV_ARGS(&owner)));
    // GetDevice must hand back the device that created the buffer.
    EXPECT_EQ(owner.Get(), device.Get());
    EXPECT_HRESULT_SUCCEEDED(upload->SetName(L"mesh_00"));
}

}  // namespace
