/*
 * Builds the glyph pool, the character-to-cell table and the 2D camera once in Initialize;
 * subclasses then lay text out with DrawString and queue it with QueueGlyphs each frame.
 * DrawString takes glyphs from the pool in index order and returns the next free index. A subclass
 * can pass that index to its next DrawString call and finally to QueueGlyphs, so only the glyphs
 * placed this frame are drawn. Initialize must run before DrawString: until then fontEnd is null
 * and every character is skipped.
 */
#include "game/UIRenderBase.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/Application.h"
#include "engine/CharacterData.h"
#include "engine/GameObject.h"
#include "engine/PipelineGroup.h"
#include "engine/RenderPipeline.h"
#include "engine/TextureManager.h"
#include "engine/UploadBufferWrites.h"
#include "game/SceneAccess.h"

using namespace DirectX;

namespace {

constexpr wchar_t kTextureName[] = L"HUDTexture";
constexpr wchar_t kCameraName[] = L"HUDCamera";
constexpr wchar_t kPipelineName[] = L"Sprite";

// One over a texture size. A missing texture (size 0) gives empty cells rather than infinite ones.
float Reciprocal(float size) { return size > 0.0f ? 1.0f / size : 0.0f; }

}  // namespace

UIRenderBase::UIRenderBase() = default;

UIRenderBase::~UIRenderBase() = default;

void UIRenderBase::Initialize()
{
    CharacterData* data = owner == nullptr ? nullptr : owner->characterData;
    if (data != nullptr) {
        const std::array<uint8_t, 64> zeros{};
        data->AddConstantBuffer(64, zeros.data());
        data->AddConstantBuffer(64, zeros.data());
        data->position = XMFLOAT3(0.0f, 0.0f, 0.0f);
        data->dirty = true;

        const float width = g_application == nullptr ? 960.0f : static_cast<float>(g_application->width);
        const float height = g_application == nullptr ? 540.0f : static_cast<float>(g_application->height);
        const XMMATRIX view = XMMatrixLookToLH(XMVectorSet(0.0f, 0.0f, 0.0f, 0.0f), XMVectorSet(0.0f, 0.0f, 1.0f, 0.0f),
                                               XMVectorSet(0.0f, 1.0f, 0.0f, 0.0f));
        const XMMATRIX projection = XMMatrixOrthographicLH(width, height, 0.01f, 3.0f);
        // Buffers 0 and 1 are the camera's, also on the menu screens, where the background's
        // component added them first with the same matrices (this component's pair then lies
        // unread behind them).
        WriteTransposedMatrix(data->GetConstantBuffer(0), view);
        WriteTransposedMatrix(data->GetConstantBuffer(1), projection);
    }

    // A negative glyphCount gives an empty pool instead of a huge reservation.
    glyphs.reserve(static_cast<size_t>(std::max(glyphCount, 0)));
    for (int32_t i = 0; i < glyphCount; ++i) {
        auto glyph = std::make_unique<SpriteCharacter>();
        glyph->textureName = kTextureName;
        glyph->SetCameraName(kCameraName);
        glyph->color = XMFLOAT4(1.0f, 1.0f, 1.0f, 1.0f);
        glyph->SetPipeline(kPipelineName);
        glyphs.push_back(std::move(glyph));
    }

    const TextureEntry* texture = nullptr;
    if (g_application != nullptr && g_application->textureManager)
        texture = g_application->textureManager->Get(kTextureName);
    const float sheetWidth = texture == nullptr ? 0.0f : texture->width;
    const float sheetHeight = texture == nullptr ? 0.0f : texture->height;
    const float inverseWidth = Reciprocal(sheetWidth);
    const float inverseHeight = Reciprocal(sheetHeight);

    // The table is built from whatever font points to when Initialize runs. A character listed
    // twice keeps its later cell.
    fontEnd = font + std::char_traits<char>::length(font);
    glyphUV.reserve(static_cast<size_t>(fontEnd - font));
    // Cells run left to right from the top-left corner; a row holds every cell that starts left
    // of the sheet's right edge.
    float x = 0.0f;
    float y = 0.0f;
    for (const char* c = font; c != fontEnd; ++c) {
        glyphUV[*c] = XMFLOAT4(x * inverseWidth, y * inverseHeight, kCellWidth * inverseWidth,
                               kCellHeight * inverseHeight);
        x += kCellWidth;
        // With a sheet 512 texels wide a row holds 16 cells, so 'A', the 17th character, sits at x
        // = 0, y = 56 texels. Without a texture the width is 0, so every cell starts a new row,
        // and every cell maps to zero size.
        if (x >= sheetWidth) {
            x = 0.0f;
            y += kCellHeight;
        }
    }
}

// Queues nothing; glyphs reach the pipeline only through a subclass's QueueGlyphs call.
bool UIRenderBase::Update() { return true; }

void UIRenderBase::Release()
{
    glyphs.clear();
    if (KestrelScene* scene = CurrentKestrelScene()) scene->RemoveCamera(this);
}

int UIRenderBase::DrawString(int first, float x, float y, float glyphWidth, float glyphHeight, const char* text)
{
    int next = first;
    if (text == nullptr) return next;
    // x advances for every character, skipped ones included, so a character outside the font
    // leaves its column empty.
    for (const char* c = text; *c != '\0'; ++c, x += glyphWidth) {
        if (fontEnd == nullptr || std::find(font, fontEnd, *c) == fontEnd) continue;
        // Past the pool the rest of the text is not shown; a negative start shows nothing.
        if (next < 0 || static_cast<size_t>(next) >= glyphs.size()) continue;
        SpriteCharacter& glyph = *glyphs[static_cast<size_t>(next)];
        // The character was found in the font, so its cell is already in glyphUV and this lookup
        // adds no entry.
        glyph.SetFrame(glyphWidth, glyphHeight, glyphUV[*c]);
        glyph.currentFrame = 0;
        glyph.position = XMFLOAT3(x, y, 0.0f);
        glyph.dirty = true;
        ++next;
    }
    return next;
}

RenderPipeline* UIRenderBase::SpritePipeline()
{
    if (g_application == nullptr || !g_application->mainPipelines) return nullptr;
    return g_application->mainPipelines->Get(kPipelineName);
}

void UIRenderBase::QueueGlyphs(int count)
{
    RenderPipeline* pipeline = SpritePipeline();
    if (pipeline == nullptr) return;
    // count is clamped to the range 0 to the pool size, so a negative or overlong count queues
    // nothing extra.
    const size_t end = std::min(static_cast<size_t>(std::max(count, 0)), glyphs.size());
    for (size_t i = 0; i < end; ++i) pipeline->AddDrawObject(glyphs[i].get());
}
