// The first Space of a new game: from the key on the title screen to the play screen drawn, in a
// process that has loaded no model yet, as a player meets it. Each run of this program is one
// measurement; compare builds by running them in turns.
//
//   build/bench_first_space        prints the time in milliseconds
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bench/headless_game.h"
#include "bench/play_frame_split.h"

int main()
{
    setenv("LARKDASH_HEADLESS", "1", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!std::filesystem::exists("Resources"))
        std::filesystem::current_path(std::filesystem::canonical("/proc/self/exe").parent_path());
    bench::HeadlessGame game;
    game.Frames(60);
    const bench::Clock::time_point space = bench::Clock::now();
    game.Key(WM_KEYDOWN, VK_SPACE);
    while (game.game->state != 3) {
        game.Frame();
        game.Key(WM_KEYUP, VK_SPACE);
        bench::Require(bench::Ms(bench::Clock::now() - space) < 30000.0, "play within 30 s");
    }
    game.Frame();   // the frame the play objects join and draw in
    std::printf("%.1f\n", bench::Ms(bench::Clock::now() - space));
    return 0;
}
