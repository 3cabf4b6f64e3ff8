// Draws the queued sprites, one "Sprite" quad each in queue order, through the camera each one
// names. Registered twice: "Sprite" writes texels as they are, "AlphaSprite" blends them by alpha.
// Each sprite's constants go into a 256-byte slot of five upload buffers, one half per back buffer.
#pragma once

#include <DirectXMath.h>

#include <array>
#include <cstdint>
#include <string>

#include "rendering/GraphicsPipeLineObjectBase.h"

class SpriteCharacter;

// Sprites one pipeline draws in one frame; further sprites of that frame are not drawn.
inline constexpr uint32_t kMaxSpritesPerFrame = 512;

class SpriteRenderPipeline : public GraphicsPipeLineObjectBase {
public:
    // A new shader-visible heap of 10 descriptors; texture views sit at index 7 onwards. On
    // failure the pipeline is left without a heap and draws nothing until a reset succeeds.
    HRESULT Reset() override;
    // Root signature, pipeline state, the five upload buffers, the lists, then Reset.
    HRESULT Initialize(ID3D12Device* device) override;
    // Null when nothing was queued or there is no heap (the queue is then dropped); otherwise
    // the closed list with one draw per sprite. The constants are written once the list is
    // closed, before it is executed.
    ID3D12GraphicsCommandList* Draw() override;

    static constexpr uint32_t kSlotBytes = 256;
    static constexpr uint32_t kBufferBytes = 2 * kMaxSpritesPerFrame * kSlotBytes;  // 262,144
    static constexpr int32_t kFirstTextureIndex = 7;
    static constexpr uint32_t kHeapDescriptors = 10;

    bool alphaBlend = false;  // set before registration
    Microsoft::WRL::ComPtr<ID3D12DescriptorHeap> descriptorHeap;
    Microsoft::WRL::ComPtr<ID3D12Resource> uvBuffer;
    Microsoft::WRL::ComPtr<ID3D12Resource> sizeBuffer;
    Microsoft::WRL::ComPtr<ID3D12Resource> worldBuffer;
    Microsoft::WRL::ComPtr<ID3D12Resource> colorBuffer;
    Microsoft::WRL::ComPtr<ID3D12Resource> paramBuffer;
    std::array<DirectX::XMFLOAT4, kMaxSpritesPerFrame> stagedUV{};
    std::array<DirectX::XMFLOAT2, kMaxSpritesPerFrame> stagedSize{};
    std::array<DirectX::XMFLOAT4X4, kMaxSpritesPerFrame> stagedWorld{};
    std::array<DirectX::XMFLOAT4, kMaxSpritesPerFrame> stagedColor{};
    std::array<DirectX::XMFLOAT2, kMaxSpritesPerFrame> stagedParams{};

private:
    struct FrameState;

    void TransitionBackBuffer(ID3D12GraphicsCommandList* list, D3D12_RESOURCE_STATES before,
                              D3D12_RESOURCE_STATES after);
    // What every sprite of the frame shares: signature, heap, quad buffers, constant-slot bases.
    void BindFrameState(FrameState& frame);
    // The heap slot (from kFirstTextureIndex) of the named texture's view; -1 when the heap is full.
    int32_t TextureSlot(const std::wstring& name);
    // Binds the sprite's camera, texture and constant slot and draws its quad, staging its constants.
    void DrawSprite(FrameState& frame, SpriteCharacter& sprite);
    // Copies the staged constants of count sprites into this back buffer's half of the buffers.
    void WriteStagedConstants(UINT64 frameOffset, uint32_t count);
};
