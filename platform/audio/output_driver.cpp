#include "audio/output_driver.h"

#include <SDL.h>

#include <dlfcn.h>

#include <cstdio>
#include <mutex>

namespace platform::audio {
namespace {

// Without a sound card, SDL's first choice that starts is ALSA, and opening its default device has
// libasound's own error handler print each step of its search for one (eight lines on stderr)
// before SDL reports the failure that the line below says in one. Silencing that handler while
// the device is tried leaves the game's line alone, whatever ALSA's configuration or the number
// of lines; afterwards ALSA's own handler is back, so that it still speaks during play on a real
// device. The library is the one SDL uses (a soname loads once per process); without it there is
// nothing to quiet. The one driver SDL tries before ALSA, PulseAudio, fails without a word when
// there is no server; those after ALSA (sndio, PipeWire, ...) are not tried once ALSA has started.
class QuietAlsa {
public:
    QuietAlsa() : library_(dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL))
    {
        if (library_ != nullptr)
            setHandler_ = reinterpret_cast<SetHandler>(dlsym(library_, "snd_lib_error_set_handler"));
        if (setHandler_ != nullptr) setHandler_(&Silent);
    }
    ~QuietAlsa()
    {
        if (setHandler_ != nullptr) setHandler_(nullptr);  // ALSA's own handler again
        if (library_ != nullptr) dlclose(library_);
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    using Handler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
    using SetHandler = int (*)(Handler);

    static void Silent(const char*, int, const char*, int, const char*, ...) {}

    void* library_;
    SetHandler setHandler_ = nullptr;
};

bool DefaultOutputOpens()
{
    const QuietAlsa quiet;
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
