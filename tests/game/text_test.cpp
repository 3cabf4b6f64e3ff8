// The bitmap-font texts: the font's cells in the sheet, where each character of a string lands,
// the gaps, the 2D camera, the glyph pool, and every screen's lines frame by frame (the countdown,
// the time, the result lines with the blinking "Score Update!").
#include <gtest/gtest.h>

#include <DirectXMath.h>

#include <cfloat>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/CharacterData.h"
#include "engine/GameObject.h"
#include "engine/PipelineGroup.h"
#include "engine/TextureManager.h"
#include "game/GameGlobals.h"
#include "game/GameOverUIRender.h"
#include "game/KestrelScene.h"
#include "game/KestrelUIRender.h"
#include "game/ResultUIRender.h"
#include "game/TitleUIRender.h"
#include "game/UIRenderBase.h"
#include "support/fake_application.h"
#include "support/world_fixture.h"

using namespace DirectX;
using testing_support::RecordingPipeline;
using testing_support::RulesStandIn;

namespace {

// The sheet's characters in cell order, spelled out here apart from the code under test.
const std::string kCells = "0123456789+-*/!?ABCDEFGHIJKLMNOPQRSTUVWXYZ#$%&<>abcdefghijklmnopqrstuvwxyz\"()[]|";

// The game rules' per-frame step of the countdown and the time.
constexpr float kStep = 0.01666f;

// The rules as far as the texts read them: the countdown, then the time, fall by one step a frame.
class CountingRules : public RulesStandIn {
public:
    // Each call steps only one clock: the countdown while it is above zero, otherwise the time
    // while that is above zero, so the time stays frozen for the whole countdown. With countdown
    // 4.0, 240 steps leave 0.0016 and step 241 takes it below zero, so the time first moves on
    // step 242.
    bool Update() override
    {
        // A countdown of exactly zero or below falls through to the time branch, and a time at or
        // below zero is never stepped again.
        if (countdown > 0.0f) {
            countdown -= kStep;
        } else if (time > 0.0f) {
            time -= kStep;
        }
        return true;
    }
};

// A queued glyph as the tests compare it: the character recovered from its cell, and its centre.
// The defaulted equality compares the floats exactly.
struct Glyph {
    char character;
    float x;
    float y;
    bool operator==(const Glyph&) const = default;
};

// Found by googletest through argument-dependent lookup, so a failing comparison prints the
// character and centre rather than raw bytes.
void PrintTo(const Glyph& glyph, std::ostream* out)
{
    *out << "'" << glyph.character << "' at (" << glyph.x << ", " << glyph.y << ")";
}

// Each test gets a fake application with a recording "Sprite" pipeline, a KestrelScene, a 512 by
// 512 "HUDTexture" entry and CountingRules installed as g_gameManager, all before any text
// component exists.
class TextTest : public testing::Test {
protected:
    TextTest()
    {
        Application& application = *app.application;
        // The group is replaced before any component is made, so the glyphs bind to the recording
        // pipeline when they are initialized.
        application.mainPipelines = std::make_unique<PipelineGroup>();
        application.mainPipelines->Register(L"Sprite", new RecordingPipeline());
        auto owned = std::make_unique<KestrelScene>();
        scene = owned.get();
        application.scene = std::move(owned);
        // The sheet's size must be present before a component initializes, because its cells are
        // divided by that size then.
        SetSheet(512.0f, 512.0f);
        g_gameManager = &rules;
    }
    ~TextTest() override
    {
        // Clearing in the body destroys the objects and their components while g_gameManager still
        // points at the rules. Member destruction would only run after the next line has nulled
        // it.
        objects_.clear();
        g_gameManager = nullptr;
    }

    // Replaces any earlier "HUDTexture" entry; only the width and height are set.
    void SetSheet(float width, float height)
    {
        auto entry = std::make_unique<TextureEntry>();
        entry->width = width;
        entry->height = height;
        app.Textures().textures[L"HUDTexture"] = std::move(entry);
    }

    // Attaches the component to a new object with its own render data, as the screens do.
    template <class Text>
    Text* Make()
    {
        // The tests read the glyph pool right after this returns, so adding the component to the
        // object is what initializes it.
        auto* text = new Text();
        NewObject()->AddComponent(text);
        return text;
    }

    GameObject* NewObject()
    {
        // The fixture owns every object, and each gets its own CharacterData, whose constant
        // buffers the camera tests read back.
        objects_.push_back(std::make_unique<GameObject>(new CharacterData()));
        return objects_.back().get();
    }

    RecordingPipeline& Sprites()
    {
        return static_cast<RecordingPipeline&>(*app.application->mainPipelines->Get(L"Sprite"));
    }

    // One frame: the pipeline drained as its draw does, the rules, then the text.
    void Frame(UIRenderBase& text)
    {
        // The recording pipeline keeps what was queued, so its list is emptied first to hold only
        // this frame. The rules step before the text, so the text formats the values after that
        // frame's step.
        Sprites().drawList.clear();
        rules.Update();
        text.Update();
    }

    // The character shown by glyph index i, found from its cell.
    char CharacterOf(const UIRenderBase& text, size_t i) const
    {
        // Maps a glyph's cell back to a character, assuming a 512-pixel sheet of 32 by 56 cells,
        // 16 to a row. The +0.5 rounds before the integer division. Example: 'A' has uv (0,
        // 56/512), giving column 0, row 1 and cell 16, which is kCells[16] = 'A'. Any cell past
        // the 80th gives '\0'.
        const XMFLOAT4& uv = text.glyphs[i]->frames.at(0)->uvRect;
        const int column = static_cast<int>(uv.x * 512.0f + 0.5f) / 32;
        const int row = static_cast<int>(uv.y * 512.0f + 0.5f) / 56;
        const size_t cell = static_cast<size_t>(row * 16 + column);
        return cell < kCells.size() ? kCells[cell] : '\0';
    }

    // The glyphs queued on "Sprite" this frame, in queue order, as characters and centres.
    std::vector<Glyph> Queued(const UIRenderBase& text) const
    {
        std::vector<Glyph> shown;
        // Each queued entry must be glyph i, counting from 0, so all of a frame's texts fill the
        // pool from the start, in order and without holes.
        auto& list = static_cast<RecordingPipeline&>(*app.application->mainPipelines->Get(L"Sprite")).drawList;
        size_t i = 0;
        for (const CharacterData* data : list) {
            EXPECT_EQ(data, text.glyphs.at(i).get()) << "glyphs are queued from index 0 in order";
            shown.push_back({CharacterOf(text, i), data->position.x, data->position.y});
            ++i;
        }
        return shown;
    }

    // Only drawn glyphs are queued, so gap characters drop out. "Press:Space Key" reads back as
    // "PressSpaceKey".
    std::string QueuedText(const UIRenderBase& text) const
    {
        std::string characters;
        for (const Glyph& glyph : Queued(text)) characters += glyph.character;
        return characters;
    }

    testing_support::FakeApplicationScope app;
    KestrelScene* scene = nullptr;
    CountingRules rules;

private:
    std::vector<std::unique_ptr<GameObject>> objects_;
};

// ---------------------------------------------------------------- the font's cells

struct CellCase {
    float sheetWidth;
    float sheetHeight;
    char character;
    // Column and row count cells of 32 by 56 pixels from the sheet's top left.
    int column;
    int row;
};

class FontCellTest : public TextTest, public testing::WithParamInterface<CellCase> {};

// A cell's origin is 32 times the column and 56 times the row, each divided by the sheet's size,
// and every cell spans 32/width by 56/height. Example on the 480-wide sheet: '|' is the 80th
// character (index 79), and 79 = 5 × 15 + 4, so it sits in column 4 of row 5.
TEST_P(FontCellTest, EachCharacterHasTheCellOfItsPositionInTheFont)
{
    const CellCase& cell = GetParam();
    SetSheet(cell.sheetWidth, cell.sheetHeight);
    UIRenderBase* text = Make<UIRenderBase>();
    // The count is checked first, so a character missing from the map fails here instead of
    // throwing from at().
    ASSERT_EQ(text->glyphUV.count(cell.character), 1u);
    const XMFLOAT4& uv = text->glyphUV.at(cell.character);
    EXPECT_FLOAT_EQ(uv.x, 32.0f * cell.column * (1.0f / cell.sheetWidth));
    EXPECT_FLOAT_EQ(uv.y, 56.0f * cell.row * (1.0f / cell.sheetHeight));
    EXPECT_FLOAT_EQ(uv.z, 32.0f / cell.sheetWidth);
    EXPECT_FLOAT_EQ(uv.w, 56.0f / cell.sheetHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, FontCellTest,
    testing::Values(CellCase{512, 512, '0', 0, 0}, CellCase{512, 512, '9', 9, 0}, CellCase{512, 512, '?', 15, 0},
                    CellCase{512, 512, 'A', 0, 1}, CellCase{512, 512, 'G', 6, 1}, CellCase{512, 512, 'Z', 9, 2},
                    CellCase{512, 512, '>', 15, 2}, CellCase{512, 512, 'a', 0, 3}, CellCase{512, 512, 'z', 9, 4},
                    CellCase{512, 512, '"', 10, 4}, CellCase{512, 512, '|', 15, 4},
                    // A sheet of 480 holds 15 cells a row; one of 500 still 16 (the last starts at 480).
                    CellCase{480, 300, '?', 0, 1}, CellCase{480, 300, 'A', 1, 1}, CellCase{480, 300, '|', 4, 5},
                    CellCase{500, 512, '?', 15, 0}, CellCase{500, 512, 'A', 0, 1}));

// The font is the range [font, fontEnd) and must match kCells exactly. Space, colon, point and
// comma have no cell, so strings can use them only as gaps.
TEST_F(TextTest, TheFontHoldsEightyCharactersAndNoSpaceColonPointOrComma)
{
    UIRenderBase* text = Make<UIRenderBase>();
    EXPECT_EQ(text->glyphUV.size(), 80u);
    EXPECT_EQ(text->fontEnd - text->font, 80);
    EXPECT_EQ(std::string(text->font, text->fontEnd), kCells);
    for (char gap : {' ', ':', '.', ','}) EXPECT_EQ(text->glyphUV.count(gap), 0u) << "'" << gap << "'";
}

// ---------------------------------------------------------------- the pool and the camera

TEST_F(TextTest, InitializeMakesOneHundredHudGlyphsOnTheSpritePipeline)
{
    // The pool is made whole at initialization. Every glyph shares one texture-name pointer, the
    // "HUDCamera" camera, the Sprite pipeline and full red and alpha, and none has a frame until a
    // string is drawn into it.
    UIRenderBase* text = Make<UIRenderBase>();
    EXPECT_EQ(text->glyphCount, 100);
    ASSERT_EQ(text->glyphs.size(), 100u);
    const wchar_t* sheet = text->glyphs[0]->textureName;
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(std::wstring(sheet), L"HUDTexture");
    for (const auto& glyph : text->glyphs) {
        EXPECT_EQ(glyph->textureName, sheet);
        EXPECT_EQ(glyph->cameraName, L"HUDCamera");
        EXPECT_EQ(glyph->pipeline, &Sprites());
        EXPECT_EQ(glyph->color.x, 1.0f);
        EXPECT_EQ(glyph->color.w, 1.0f);
        EXPECT_TRUE(glyph->frames.empty());
    }
}

// Maps the buffer and copies its 64 bytes as 16 floats. On a null buffer or a failed Map it
// returns zeros, so the comparison fails instead of crashing.
std::vector<float> ReadMatrix(ID3D12Resource* buffer)
{
    std::vector<float> values(16);
    void* mapped = nullptr;
    EXPECT_NE(buffer, nullptr);
    if (buffer == nullptr || FAILED(buffer->Map(0, nullptr, &mapped))) return values;
    std::memcpy(values.data(), mapped, 64);
    buffer->Unmap(0, nullptr);
    return values;
}

const std::vector<float> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The first two diagonal entries are 2/960 and 2/540, mapping a 960 by 540 client area onto clip
// space. Each element may differ by at most 1e-7.
void ExpectScreenProjection(const std::vector<float>& stored)
{
    const std::vector<float> expected = {2.0f / 960, 0, 0, 0, 0, 2.0f / 540, 0, 0,
                                         0, 0, 0.33444816f, -0.0033444816f, 0, 0, 0, 1};
    for (size_t i = 0; i < 16; ++i) EXPECT_NEAR(stored[i], expected[i], 1e-7f) << "element " << i;
}

// Initializing the text writes its 2D camera into the object's first two constant buffers: the
// view at 0 and the projection at 1. It also resets the position and marks it dirty.
TEST_F(TextTest, TheCameraIsTheIdentityViewAndTheClientSizedOrthographicProjection)
{
    UIRenderBase* text = Make<UIRenderBase>();
    const CharacterData& data = *text->owner->characterData;
    EXPECT_EQ(data.constantBufferCount, 2u);
    EXPECT_EQ(ReadMatrix(data.GetConstantBuffer(0)), kIdentity);
    ExpectScreenProjection(ReadMatrix(data.GetConstantBuffer(1)));
    EXPECT_EQ(data.position.x, 0.0f);
    EXPECT_TRUE(data.dirty);
}

// The object already holds two 64-byte buffers filled with 0xAB. The camera still writes the
// identity and the projection over buffers 0 and 1, and the component's own two buffers are
// appended as 2 and 3, which read back as zeros.
TEST_F(TextTest, BehindAnotherCameraItsOwnBuffersFollowAndTheFirstTwoAreWrittenAgain)
{
    GameObject* object = NewObject();
    CharacterData& data = *object->characterData;
    const std::vector<uint8_t> junk(64, 0xAB);
    data.AddConstantBuffer(64, junk.data());
    data.AddConstantBuffer(64, junk.data());
    object->AddComponent(new TitleUIRender());
    EXPECT_EQ(data.constantBufferCount, 4u);
    EXPECT_EQ(ReadMatrix(data.GetConstantBuffer(0)), kIdentity);
    ExpectScreenProjection(ReadMatrix(data.GetConstantBuffer(1)));
    EXPECT_EQ(ReadMatrix(data.GetConstantBuffer(2)), std::vector<float>(16, 0.0f));
}

// ---------------------------------------------------------------- laying strings out

struct LayoutCase {
    const char* text;
    float x;
    float y;
    float size;
    std::vector<Glyph> shown;
};

// Names a failing case by its string alone.
void PrintTo(const LayoutCase& layout, std::ostream* out) { *out << "\"" << layout.text << "\""; }

class LayoutTest : public TextTest, public testing::WithParamInterface<LayoutCase> {};

// DrawString fills glyphs from the given index and returns the next free one. Every character
// moves the pen one width right, but only font characters use a glyph. In "Press:Space Key" at
// -160 with size 24, ':' occupies -40 without drawing, so 'S' lands at -16.
TEST_P(LayoutTest, EveryCharacterMovesTheNextOneGlyphWidthRightAndGapsDrawNothing)
{
    const LayoutCase& layout = GetParam();
    UIRenderBase* text = Make<UIRenderBase>();
    // Starting at index 5 shows that the returned value counts from the start index and not from
    // zero.
    const int used = text->DrawString(5, layout.x, layout.y, layout.size, layout.size, layout.text);
    ASSERT_EQ(used, 5 + static_cast<int>(layout.shown.size()));
    for (size_t i = 0; i < layout.shown.size(); ++i) {
        const SpriteCharacter& glyph = *text->glyphs[5 + i];
        EXPECT_EQ((Glyph{CharacterOf(*text, 5 + i), glyph.position.x, glyph.position.y}), layout.shown[i]);
        EXPECT_EQ(glyph.position.z, 0.0f);
        EXPECT_TRUE(glyph.dirty);
        EXPECT_EQ(glyph.currentFrame, 0u);
        ASSERT_EQ(glyph.frames.size(), 1u);
        // Width and height both come from the size argument. Each glyph gets a single frame cut to
        // its character's full 32 by 56 cell.
        EXPECT_EQ(glyph.frames[0]->pixelWidth, static_cast<int32_t>(layout.size));
        EXPECT_EQ(glyph.frames[0]->pixelHeight, static_cast<int32_t>(layout.size));
        const XMFLOAT4& uv = glyph.frames[0]->uvRect;
        const XMFLOAT4& cell = text->glyphUV.at(layout.shown[i].character);
        EXPECT_EQ(uv.x, cell.x);
        EXPECT_EQ(uv.y, cell.y);
        EXPECT_EQ(uv.z, 32.0f / 512);
        EXPECT_EQ(uv.w, 56.0f / 512);
    }
    // The glyphs below the first index are untouched.
    for (size_t i = 0; i < 5; ++i) EXPECT_TRUE(text->glyphs[i]->frames.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Strings, LayoutTest,
    testing::Values(
        LayoutCase{"Press:Space Key", -160, -180, 24,
                   {{'P', -160, -180}, {'r', -136, -180}, {'e', -112, -180}, {'s', -88, -180}, {'s', -64, -180},
                    {'S', -16, -180}, {'p', 8, -180}, {'a', 32, -180}, {'c', 56, -180}, {'e', 80, -180},
                    {'K', 128, -180}, {'e', 152, -180}, {'y', 176, -180}}},
        LayoutCase{"Item 3 / 5", -450, 240, 24,
                   {{'I', -450, 240}, {'t', -426, 240}, {'e', -402, 240}, {'m', -378, 240}, {'3', -330, 240},
                    {'/', -282, 240}, {'5', -234, 240}}},
        LayoutCase{"  3", -100, 0, 48, {{'3', -4, 0}}},
        // Two equal characters take two glyphs with the same cell.
        LayoutCase{"Time 30.000", -450, 180, 24,
                   {{'T', -450, 180}, {'i', -426, 180}, {'m', -402, 180}, {'e', -378, 180}, {'3', -330, 180},
                    {'0', -306, 180}, {'0', -258, 180}, {'0', -234, 180}, {'0', -210, 180}}},
        LayoutCase{"Time -0.005", 0, 0, 24,
                   {{'T', 0, 0}, {'i', 24, 0}, {'m', 48, 0}, {'e', 72, 0}, {'-', 120, 0}, {'0', 144, 0},
                    {'0', 192, 0}, {'0', 216, 0}, {'5', 240, 0}}},
        LayoutCase{"Score Update!", 180, -110, 18,
                   {{'S', 180, -110}, {'c', 198, -110}, {'o', 216, -110}, {'r', 234, -110}, {'e', 252, -110},
                    {'U', 288, -110}, {'p', 306, -110}, {'d', 324, -110}, {'a', 342, -110}, {'t', 360, -110},
                    {'e', 378, -110}, {'!', 396, -110}}},
        LayoutCase{"\"()[]|#$%&<>+*?", 0, 0, 10,
                   {{'"', 0, 0}, {'(', 10, 0}, {')', 20, 0}, {'[', 30, 0}, {']', 40, 0}, {'|', 50, 0}, {'#', 60, 0},
                    {'$', 70, 0}, {'%', 80, 0}, {'&', 90, 0}, {'<', 100, 0}, {'>', 110, 0}, {'+', 120, 0},
                    {'*', 130, 0}, {'?', 140, 0}}},
        // Characters outside the font, bytes above 127 included, leave gaps only.
        LayoutCase{" :.,~@_\t\xe9Z", 0, 0, 20, {{'Z', 180, 0}}},
        LayoutCase{"", 0, 0, 24, {}}));

// 150 'A's fill all 100 glyphs, and glyph 99 lands at 99 × 4 = 396. Starting at 98, "ABCD" draws
// only two characters and still returns 100. Starting at 100 draws nothing, and a null string
// returns the start index unchanged.
TEST_F(TextTest, ATextLongerThanThePoolShowsWhatFitsAndNoMore)
{
    UIRenderBase* text = Make<UIRenderBase>();
    const std::string many(150, 'A');
    EXPECT_EQ(text->DrawString(0, 0, 0, 4, 4, many.c_str()), 100);
    EXPECT_FLOAT_EQ(text->glyphs[99]->position.x, 396.0f);
    EXPECT_EQ(text->DrawString(98, 0, 0, 4, 4, "ABCD"), 100);
    EXPECT_EQ(text->DrawString(100, 0, 0, 4, 4, "ABCD"), 100);
    EXPECT_EQ(text->DrawString(0, 0, 0, 4, 4, nullptr), 0);
}

// ---------------------------------------------------------------- the screens' lines

TEST_F(TextTest, TheTitlePromptShowsThirteenGlyphs)
{
    // The 15-character prompt loses its ':' and space as gaps, so 13 glyphs are queued.
    TitleUIRender* text = Make<TitleUIRender>();
    EXPECT_STREQ(text->promptText, "Press:Space Key");
    Frame(*text);
    const std::vector<Glyph> shown = Queued(*text);
    ASSERT_EQ(shown.size(), 13u);
    EXPECT_EQ(shown[0], (Glyph{'P', -160, -180}));
    EXPECT_EQ(shown[5], (Glyph{'S', -16, -180}));
    EXPECT_EQ(shown[10], (Glyph{'K', 128, -180}));
}

TEST_F(TextTest, TheGameOverPromptsFollowOneAnother)
{
    // Two lines are drawn in turn: 18 glyphs from (-215, -180), then 14 from (-170, -210). 'M' is
    // the ninth glyph but nine widths in, so one gap character comes before it. The last 'y' is
    // the 14th glyph of its line but 15 widths in, so that line has two gaps.
    GameOverUIRender* text = Make<GameOverUIRender>();
    Frame(*text);
    const std::vector<Glyph> shown = Queued(*text);
    ASSERT_EQ(shown.size(), 18u + 14u);
    EXPECT_EQ(QueuedText(*text), "Restart/MouseClickTitle/SpaceKey");
    EXPECT_EQ(shown[0], (Glyph{'R', -215, -180}));
    EXPECT_EQ(shown[8], (Glyph{'M', -215 + 9 * 24, -180}));
    EXPECT_EQ(shown[18], (Glyph{'T', -170, -210}));
    EXPECT_EQ(shown[31], (Glyph{'y', -170 + 15 * 24, -210}));
}

TEST_F(TextTest, ThePlayScreenCountsDownThenShowsTheTimeFrameByFrame)
{
    rules.countdown = 4.0f;
    rules.time = 30.0f;
    rules.items = 3;
    KestrelUIRender* text = Make<KestrelUIRender>();
    // Before any update the time text already reads "Time:30", while the item and countdown texts
    // stay empty.
    EXPECT_STREQ(text->timeText, "Time:30");
    EXPECT_STREQ(text->itemText, "");
    EXPECT_STREQ(text->countdownText, "");

    // The rules step before the text in every frame, so frame n shows the countdown after n steps.
    struct Expected {
        int frame;
        const char* countdown;
        const char* time;
    };
    // Frame n shows the countdown 4 − n × kStep. At frame 60 that is 3.0004, still "  3"; at 61 it
    // is 2.98, "  2"; at 180 it is 1.0012, "  1"; at 240 it is 0.0016, "Start!". At 241 it is
    // below zero, so the countdown text empties and the time, not yet stepped, shows "Time
    // 30.000". At 242 it shows 30 − 0.01666 as "29.983".
    const Expected table[] = {{1, "  3", "Time:30"},     {60, "  3", "Time:30"},     {61, "  2", "Time:30"},
                              {120, "  2", "Time:30"},   {121, "  1", "Time:30"},    {180, "  1", "Time:30"},
                              {181, "Start!", "Time:30"}, {240, "Start!", "Time:30"}, {241, "", "Time 30.000"},
                              {242, "", "Time 29.983"}};
    int frame = 0;
    for (const Expected& expected : table) {
        // The frame counter carries over between rows, so each row only advances to its own frame
        // number.
        while (frame < expected.frame) {
            Frame(*text);
            ++frame;
        }
        EXPECT_STREQ(text->countdownText, expected.countdown) << "frame " << frame;
        EXPECT_STREQ(text->timeText, expected.time) << "frame " << frame;
        EXPECT_STREQ(text->itemText, "Item 3 / 5") << "frame " << frame;
    }
}

TEST_F(TextTest, ThePlayScreenLinesLandWhereTheyBelong)
{
    rules.items = 3;
    KestrelUIRender* text = Make<KestrelUIRender>();

    // The extra step is taken by this frame's rules update, leaving 3.5 for the text.
    rules.countdown = 3.5f + kStep;
    Frame(*text);
    // "Item 3 / 5" gives 7 glyphs and "Time:30" gives 6, and the countdown "  3" adds one at size
    // 48: 14 in all.
    EXPECT_EQ(QueuedText(*text), "Item3/5Time303");
    std::vector<Glyph> shown = Queued(*text);
    ASSERT_EQ(shown.size(), 14u);
    EXPECT_EQ(shown[0], (Glyph{'I', -450, 240}));
    EXPECT_EQ(shown[6], (Glyph{'5', -234, 240}));
    EXPECT_EQ(shown[7], (Glyph{'T', -450, 180}));
    EXPECT_EQ(shown[11], (Glyph{'3', -450 + 5 * 24, 180}));
    EXPECT_EQ(shown[13], (Glyph{'3', -4, 0}));
    EXPECT_EQ(text->glyphs[13]->frames[0]->pixelWidth, 48);
    EXPECT_EQ(text->glyphs[0]->frames[0]->pixelWidth, 24);

    // Exactly 3.0 is already the "2"; 0.5 is "Start!".
    rules.countdown = 3.0f + kStep;
    Frame(*text);
    EXPECT_STREQ(text->countdownText, "  2");
    rules.countdown = 0.5f + kStep;
    Frame(*text);
    // "Start!" is drawn at -100 with size 48, so its sixth character, '!', is at -100 + 5 × 48 =
    // 140.
    EXPECT_EQ(Queued(*text).back(), (Glyph{'!', -100 + 5 * 48, 0}));

    // Past the countdown: no countdown glyphs, and a time below zero keeps its minus sign.
    rules.countdown = 0.0f;
    // With the countdown at zero the rules would step the time, but -0.005 is not above zero, so
    // it stays as set. The countdown now draws nothing.
    rules.time = -0.005f;
    Frame(*text);
    EXPECT_STREQ(text->timeText, "Time -0.005");
    EXPECT_EQ(QueuedText(*text), "Item3/5Time-0005");
}

// ---------------------------------------------------------------- the result screen

TEST_F(TextTest, TheResultLinesLandWhereTheyBelong)
{
    rules.lastTime = 12.5f;
    rules.bestTime = 12.5f;
    // Equal last and best times make this run the best one, which is the case where "Score
    // Update!" is drawn.
    ResultUIRender* text = Make<ResultUIRender>();
    EXPECT_STREQ(text->timeText, "");
    EXPECT_EQ(text->blinkCounter, 0);
    Frame(*text);
    EXPECT_STREQ(text->timeText, "Time [12.500]");
    EXPECT_STREQ(text->bestText, "Best Time <12.500>");
    EXPECT_EQ(QueuedText(*text), "Time[12500]BestTime<12500>Restart/MouseClickTitle/SpaceKeyScoreUpdate!");
    const std::vector<Glyph> shown = Queued(*text);
    // 11 glyphs for the time, 15 for the best, 18 and 14 for the two prompts, and 12 for "Score
    // Update!" at size 18 make 70.
    ASSERT_EQ(shown.size(), 70u);
    EXPECT_EQ(shown[0], (Glyph{'T', -150, -80}));
    EXPECT_EQ(shown[10], (Glyph{']', -150 + 12 * 24, -80}));
    EXPECT_EQ(shown[11], (Glyph{'B', -270, -110}));
    EXPECT_EQ(shown[25], (Glyph{'>', -270 + 17 * 24, -110}));
    EXPECT_EQ(shown[26], (Glyph{'R', -215, -180}));
    EXPECT_EQ(shown[44], (Glyph{'T', -170, -210}));
    EXPECT_EQ(shown[58], (Glyph{'S', 180, -110}));
    EXPECT_EQ(shown[69], (Glyph{'!', 180 + 12 * 18, -110}));
    EXPECT_EQ(text->glyphs[58]->frames[0]->pixelWidth, 18);
    EXPECT_EQ(text->glyphs[57]->frames[0]->pixelWidth, 24);
}

// The counter rises by one each update, and the line is shown while the counter divided by 60 is
// even: at update 59 it is shown, from 60 to 119 it is hidden, and at 240 it is shown again.
// Hiding removes its 12 glyphs, leaving 58.
TEST_F(TextTest, ScoreUpdateBlinksSixtyUpdatesOnSixtyOffWhileTheRunShownHoldsTheBest)
{
    rules.lastTime = 12.5f;
    rules.bestTime = 12.5f;
    ResultUIRender* text = Make<ResultUIRender>();
    for (int update = 1; update <= 240; ++update) {
        Frame(*text);
        // Shown for updates 1 to 59, hidden for 60 to 119, shown for 120 to 179, and so on.
        const bool shown = update < 60 || (update >= 120 && update < 180) || update >= 240;
        ASSERT_EQ(text->blinkCounter, update);
        ASSERT_STREQ(text->updateText, shown ? "Score Update!" : "") << "update " << update;
        ASSERT_EQ(Queued(*text).size(), shown ? 70u : 58u) << "update " << update;
    }
}

// With a last time below the best, the counter never moves from zero and the update line stays
// empty through 130 updates.
TEST_F(TextTest, ScoreUpdateIsNeverDrawnBelowTheBestAndItsCounterStays)
{
    rules.lastTime = 11.0f;
    rules.bestTime = 12.5f;
    ResultUIRender* text = Make<ResultUIRender>();
    for (int update = 0; update < 130; ++update) {
        Frame(*text);
        ASSERT_EQ(Queued(*text).size(), 58u);
    }
    EXPECT_EQ(text->blinkCounter, 0);
    EXPECT_STREQ(text->updateText, "");
    EXPECT_STREQ(text->timeText, "Time [11.000]");
}

// FLT_MAX prints as 39 digits. The time line takes 5 + 39 + 3 + 1 = 48 glyphs, and the best line
// needs 53 more with its '-'. Only 52 fit in the pool of 100, so the last glyph placed belongs to
// the best line at y -110, and nothing after it is drawn.
TEST_F(TextTest, TimesTooLongForThePoolShowOnlyTheGlyphsThatFit)
{
    rules.lastTime = FLT_MAX;
    rules.bestTime = -FLT_MAX;
    ResultUIRender* text = Make<ResultUIRender>();
    Frame(*text);
    EXPECT_EQ(std::string(text->timeText), "Time [340282346638528859811704183484516925440.000]");
    EXPECT_EQ(std::string(text->bestText), "Best Time <-340282346638528859811704183484516925440.000>");
    const std::vector<Glyph> shown = Queued(*text);
    ASSERT_EQ(shown.size(), 100u);
    EXPECT_EQ(shown[99].y, -110.0f);
}

TEST_F(TextTest, ReleaseFreesTheGlyphsAndDropsOnlyItsOwnCameraRegistration)
{
    KestrelUIRender* text = Make<KestrelUIRender>();
    UIRenderBase* other = Make<TitleUIRender>();
    scene->cameras[L"HUDCamera"] = text;
    // An unrelated entry, which a release must leave in place.
    scene->cameras[L"TitleCamera"] = &rules;

    // The title text registers no camera: its release leaves the map as it was.
    other->Release();
    EXPECT_TRUE(other->glyphs.empty());
    EXPECT_EQ(scene->cameras.size(), 2u);
    EXPECT_EQ(scene->cameras.at(L"HUDCamera"), text);

    // This text is the one registered as "HUDCamera", so its release removes that entry and only
    // that one.
    text->Release();
    EXPECT_TRUE(text->glyphs.empty());
    EXPECT_EQ(scene->cameras.count(L"HUDCamera"), 0u);
    EXPECT_EQ(scene->cameras.at(L"TitleCamera"), &rules);
}

TEST_F(TextTest, WithoutTheSpritePipelineTheTextsAreLaidOutButNotQueued)
{
    TitleUIRender* text = Make<TitleUIRender>();
    // An empty group leaves no "Sprite" pipeline at all.
    app.application->mainPipelines = std::make_unique<PipelineGroup>();
    EXPECT_TRUE(text->Update());
    // Glyph 12 is the prompt's final 'y', laid out at 176 just as when it is queued.
    EXPECT_FLOAT_EQ(text->glyphs[12]->position.x, 176.0f);
}

}  // namespace
