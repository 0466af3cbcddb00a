#pragma once
// Frames in real time, for tests that wait on another thread (downloads): the world
// steps 1/60 s of game time per frame, a few milliseconds of wall clock apart.
#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "tests/harness/fixture_world.h"

namespace crane::test {

struct FrameRun {
    double seconds = 0;        // wall clock until done() held, or the budget
    double longest_frame = 0;  // wall clock of the slowest frame
    int frames = 0;
    bool done = false;
};

inline FrameRun run_frames_until(FixtureWorld& fw, const std::function<bool()>& done, double budget_seconds) {
    using clock = std::chrono::steady_clock;
    FrameRun r;
    const auto start = clock::now();
    for (;;) {
        const auto before = clock::now();
        fw.frames(1);
        const auto after = clock::now();
        ++r.frames;
        r.longest_frame = std::max(r.longest_frame, std::chrono::duration<double>(after - before).count());
        r.seconds = std::chrono::duration<double>(after - start).count();
        if (done()) {
            r.done = true;
            return r;
        }
        if (r.seconds > budget_seconds) return r;
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
}

}  // namespace crane::test
