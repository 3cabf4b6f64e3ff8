// Which SDL audio driver the engines play through.
#pragma once

namespace platform::audio {

// Makes sure the SDL audio subsystem runs on a driver that can open an output device, before the
// first engine starts. When the usual drivers cannot (no sound card, no sound server, as on a
// build machine), SDL's "dummy" driver takes over: it consumes samples in real time, so voices
// still play to their end and finish. The choice is made once per process; the subsystem then
// stays up for the rest of it.
void ChooseOutputDriver();

}  // namespace platform::audio
