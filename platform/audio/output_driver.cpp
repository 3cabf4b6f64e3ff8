#include "audio/output_driver.h"

#include <SDL.h>

#include <cstdio>
#include <mutex>

namespace platform::audio {
namespace {

bool DefaultOutputOpens()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec wanted{};
    wanted.freq = 48000;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    SDL_AudioSpec obtained{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_ANY_CHANGE);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_CloseAudioDevice(device);
    return true;
}

}  // namespace

void ChooseOutputDriver()
{
    static std::once_flag chosen;
    std::call_once(chosen, [] {
        // Someone else already started audio on a driver of their choice: leave it.
        if (SDL_WasInit(SDL_INIT_AUDIO) != 0) return;
        if (DefaultOutputOpens()) return;

        std::fprintf(stderr, "audio: no output device (%s); playing through SDL's dummy driver\n", SDL_GetError());
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            std::fprintf(stderr, "audio: SDL's dummy driver failed too: %s\n", SDL_GetError());
        }
    });
}

}  // namespace platform::audio
