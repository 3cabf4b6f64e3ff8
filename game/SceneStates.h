// The states the game's scene moves through, as requested of and reported by the scene controller.
#pragma once

#include <cstdint>

constexpr int32_t kStartupState = 1;
constexpr int32_t kTitleState = 2;
constexpr int32_t kPlayState = 3;
constexpr int32_t kGameOverState = 4;
constexpr int32_t kResultState = 5;
