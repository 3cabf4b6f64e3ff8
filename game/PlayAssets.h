// What the play screen loads into the model store, and where the hearts are.
#pragma once

#include <DirectXMath.h>

#include <array>

struct PlayModelFile {
    const wchar_t* name;
    const wchar_t* path;
};

inline constexpr PlayModelFile kTerrainModel{L"TerrainSample", L"./Resources/fbx/TerrainSample.fbx"};
inline constexpr PlayModelFile kPlatformModel{L"Platform", L"./Resources/fbx/Platform.fbx"};
inline constexpr PlayModelFile kSkyDomeModel{L"SkyDome", L"./Resources/fbx/SkyDome001.fbx"};
inline constexpr PlayModelFile kPlayerModel{L"Lark", L"./Resources/fbx/lark.fbx"};
inline constexpr PlayModelFile kHeartModel{L"GoldenHeart", L"./Resources/fbx/Heart.fbx"};
inline constexpr std::array<PlayModelFile, 3> kPlayerClips{{
    {L"WAIT00", L"./Resources/fbx/LarkAnime/lark_WAIT00.fbx"},
    {L"WALK_F", L"./Resources/fbx/LarkAnime/lark_WALK00_F.fbx"},
    {L"JUMP", L"./Resources/fbx/LarkAnime/lark_UMATOBI00.fbx"},
}};

// Leaving the play screen gives these back, in this order.
inline constexpr std::array<const wchar_t*, 5> kPlayModelUnloadOrder{
    L"SkyDome", L"TerrainSample", L"Lark", L"Platform", L"GoldenHeart"};
inline constexpr std::array<const wchar_t*, 3> kPlayAnimationUnloadOrder{L"WAIT00", L"WALK_F", L"JUMP"};

struct HeartPlacement {
    DirectX::XMFLOAT3 position;
    float bonus;  // added to the player's speed when the heart is collected
};

// The ten hearts in the order they are added.
inline constexpr std::array<HeartPlacement, 10> kHeartTable{{
    {{3.0f, 0.0f, 8.0f}, 0.02f},
    {{-11.0f, -4.0f, 10.0f}, 0.04f},
    {{13.0f, -3.0f, 22.0f}, 0.02f},
    {{0.0f, -6.0f, 20.0f}, 0.02f},
    {{-7.0f, -4.0f, 18.0f}, 0.02f},
    {{20.0f, 0.0f, 20.0f}, 0.02f},
    {{25.0f, 1.0f, 15.0f}, 0.03f},
    {{7.0f, -8.0f, 30.0f}, 0.01f},
    {{15.0f, 0.0f, 10.0f}, 0.02f},
    {{10.0f, 15.0f, 10.0f}, 0.1f},
}};
