/*
 * Loads textures from .png or .tga files and creates render textures, keeping each as an owned
 * TextureEntry under a name. A loaded texture gets its resource plus an upload buffer and is
 * flagged uploadPending. UploadPending later records the copies and barriers for every flagged
 * entry on a caller's list and submits it. Release empties an entry but leaves its name in the
 * map, and LoadTexture treats such a name as free to load again.
 */
#include "engine/TextureManager.h"

#include <d3dx12.h>
#include <WICTextureLoader.h>

#include "engine/FileProblemReport.h"
#include "engine/HrException.h"

// Drops every resource and CPU copy the entry may hold so it can be refilled. pData is cleared
// because it may point into image's pixels.
void TextureEntry::ReleaseResources()
{
    image.Release();
    texture.Reset();
    decodedData.reset();
    uploadBuffer.Reset();
    rtvHeap.Reset();
    subresource.pData = nullptr;
    uploadPending = false;
}

namespace {

constexpr const char* kCannotLoad = "cannot load texture";

}  // namespace

HRESULT LoadTextureFromFile(ID3D12Device* device, TextureEntry* entry, const wchar_t* path)
{
    // Cleared first so a reused entry never mixes old and new resources.
    entry->ReleaseResources();

    const std::wstring_view pathView(path);
    HRESULT result;
    // The format is chosen by whether .png or .tga appears anywhere in the path, not just at its
    // end, and case matters: a path ending .PNG is refused.
    if (pathView.find(L".png") != std::wstring_view::npos) {
        // The WIC loader creates the texture and fills decodedData and subresource with the pixels
        // to upload.
        result = DirectX::LoadWICTextureFromFile(device, path, entry->texture.ReleaseAndGetAddressOf(),
                                                 entry->decodedData, entry->subresource, 0);
    } else if (pathView.find(L".tga") != std::wstring_view::npos) {
        const HRESULT read = DirectX::LoadFromTGAFile(path, DirectX::TGA_FLAGS_NONE, &entry->metadata, entry->image);
        if (FAILED(read)) {
            ReportFileProblem(kCannotLoad, path, DescribeFileFailure(read, path));
            return E_FAIL;
        }
        // For TGA the pixels stay in image and subresource points at them, so image must live
        // until the upload is recorded.
        result = DirectX::CreateTexture(device, entry->metadata, entry->texture.ReleaseAndGetAddressOf());
        entry->subresource.pData = entry->image.GetPixels();
        entry->subresource.SlicePitch = static_cast<LONG_PTR>(entry->image.GetPixelsSize());
        // Row pitch comes from the total size divided by the height. For example, 4096 bytes over
        // 32 rows gives 128 bytes a row.
        entry->subresource.RowPitch = entry->subresource.SlicePitch / static_cast<LONG_PTR>(entry->metadata.height);
    } else {
        ReportFileProblem(kCannotLoad, path, "neither a .png nor a .tga file");
        return E_FAIL;
    }
    // This also catches a failed CreateTexture for TGA, after subresource already points at the
    // image's pixels.
    if (FAILED(result)) {
        ReportFileProblem(kCannotLoad, path, DescribeFileFailure(result, path));
        return result;
    }

    const D3D12_RESOURCE_DESC desc = entry->texture->GetDesc();
    entry->width = static_cast<float>(desc.Width);
    entry->height = static_cast<float>(desc.Height);
    entry->format = desc.Format;
    entry->uploadPending = true;

    const CD3DX12_HEAP_PROPERTIES heap(D3D12_HEAP_TYPE_UPLOAD);
    const CD3DX12_RESOURCE_DESC staging =
        CD3DX12_RESOURCE_DESC::Buffer(GetRequiredIntermediateSize(entry->texture.Get(), 0, 1));
    ThrowIfFailed(device->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, &staging,
                                                  D3D12_RESOURCE_STATE_GENERIC_READ, nullptr,
                                                  IID_PPV_ARGS(&entry->uploadBuffer)));
    // Returns the loader's result, which may be a success code other than S_OK.
    return result;
}

TextureManager::~TextureManager()
{
    ReleaseAll();
}

HRESULT TextureManager::LoadTexture(ID3D12Device* device, std::wstring name, const wchar_t* path)
{
    auto found = textures.find(name);
    // A name with a live entry is never loaded again, even from another path; a name emptied by
    // Release is.
    if (found != textures.end() && found->second) return S_OK;

    auto entry = std::make_unique<TextureEntry>();
    const HRESULT result = LoadTextureFromFile(device, entry.get(), path);
    if (FAILED(result)) {
        // Reaching here with found valid means its entry was empty, so a failed load removes the
        // name altogether.
        if (found != textures.end()) textures.erase(found);
        return result;
    }
    // The entry is stored only after a successful load, so a failure never leaves a half-filled
    // record.
    textures[std::move(name)] = std::move(entry);
    return result;
}

HRESULT TextureManager::CreateRenderTexture(ID3D12Device* device, std::wstring name, uint32_t width, uint32_t height)
{
    // Unlike LoadTexture, this always replaces the entry under the name; the assignment destroys
    // any old one.
    std::unique_ptr<TextureEntry>& entry = textures[name];
    entry = std::make_unique<TextureEntry>();
    entry->format = DXGI_FORMAT_R32G32B32A32_FLOAT;
    entry->width = static_cast<float>(width);
    entry->height = static_cast<float>(height);

    const CD3DX12_HEAP_PROPERTIES heap(D3D12_HEAP_TYPE_DEFAULT);
    const CD3DX12_RESOURCE_DESC desc = CD3DX12_RESOURCE_DESC::Tex2D(
        DXGI_FORMAT_R32G32B32A32_FLOAT, width, height, 1, 1, 1, 0, D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET);
    const FLOAT clearColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const CD3DX12_CLEAR_VALUE clearValue(DXGI_FORMAT_R32G32B32A32_FLOAT, clearColour);
    // The clear value gives the format's optimised clear colour, all zeros.
    const HRESULT result = device->CreateCommittedResource(
        &heap, D3D12_HEAP_FLAG_NONE, &desc,
        D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE | D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE,
        &clearValue, IID_PPV_ARGS(&entry->texture));
    if (FAILED(result)) {
        // The name is left in the map with an empty entry, as after Release, and the error is
        // thrown, not returned.
        Release(name);
        throw HrException(result);
    }

    D3D12_DESCRIPTOR_HEAP_DESC heapDesc{};
    heapDesc.Type = D3D12_DESCRIPTOR_HEAP_TYPE_RTV;
    heapDesc.NumDescriptors = 1;
    ThrowIfFailed(device->CreateDescriptorHeap(&heapDesc, IID_PPV_ARGS(&entry->rtvHeap)));
    // A one-descriptor heap of its own gives each render texture a fixed render-target handle.
    entry->rtvHandle = entry->rtvHeap->GetCPUDescriptorHandleForHeapStart();
    device->CreateRenderTargetView(entry->texture.Get(), nullptr, entry->rtvHandle);
    return result;
}

void TextureManager::UploadPending(ID3D12GraphicsCommandList* list, ID3D12CommandQueue* queue)
{
    // Each flagged entry is copied through its upload buffer, moved to pixel-shader use, and has
    // its staging contents discarded. Its flag is cleared so a later call skips it.
    for (auto& [name, entry] : textures) {
        if (!entry || !entry->uploadPending) continue;
        UpdateSubresources(list, entry->texture.Get(), entry->uploadBuffer.Get(), 0, 0, 1, &entry->subresource);
        const CD3DX12_RESOURCE_BARRIER barrier = CD3DX12_RESOURCE_BARRIER::Transition(
            entry->texture.Get(), D3D12_RESOURCE_STATE_COPY_DEST, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE);
        list->ResourceBarrier(1, &barrier);
        list->DiscardResource(entry->uploadBuffer.Get(), nullptr);
        entry->uploadPending = false;
    }
    // The list is closed and executed even when nothing was pending, so each call needs an open
    // list. The upload buffers must stay alive until the queue has run it.
    ThrowIfFailed(list->Close());
    ID3D12CommandList* lists[] = {list};
    queue->ExecuteCommandLists(1, lists);
}

void TextureManager::Release(std::wstring name)
{
    auto found = textures.find(name);
    // Unknown and already released names are ignored.
    if (found == textures.end() || !found->second) return;
    found->second->ReleaseResources();
    // The name stays in the map with a null entry, for which Get returns null.
    found->second.reset();
}

void TextureManager::ReleaseAll()
{
    for (auto& [name, entry] : textures) {
        if (entry) entry->ReleaseResources();
    }
    textures.clear();
}

void TextureManager::CreateShaderResourceView(ID3D12Device* device, ID3D12DescriptorHeap* heap, uint32_t index,
                                              std::wstring name)
{
    const TextureEntry* entry = Get(std::move(name));
    D3D12_SHADER_RESOURCE_VIEW_DESC desc{};
    // With no entry, the view is a null view with a default format, so the descriptor slot is
    // still written.
    desc.Format = entry != nullptr ? entry->format : DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2D;
    desc.Shader4ComponentMapping = D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING;
    desc.Texture2D.MostDetailedMip = 0;
    desc.Texture2D.MipLevels = 1;
    // The slot lies index descriptors past the heap start, stepped by the device's CBV/SRV/UAV
    // increment. For example, index 3 with a 32-byte increment is 96 bytes in.
    CD3DX12_CPU_DESCRIPTOR_HANDLE handle(heap->GetCPUDescriptorHandleForHeapStart(), static_cast<INT>(index),
                                         device->GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV));
    device->CreateShaderResourceView(entry != nullptr ? entry->texture.Get() : nullptr, &desc, handle);
}

TextureEntry* TextureManager::Get(std::wstring name)
{
    auto found = textures.find(name);
    // Returns null both for an unknown name and for one emptied by Release.
    return found == textures.end() ? nullptr : found->second.get();
}
