// The world runs its systems in the order of their phases, whatever order something
// first reached them in, in every hook.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/fixture_world.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

// One log for all recorders, in the order the hooks run. As a local static it is built on first
// use.
std::vector<std::string>& calls() {
    static std::vector<std::string> c;
    return c;
}

// The phase is a template parameter so that each phase gives a distinct type, since the world is
// asked for its systems by type. Each hook logs its name and the phase number.
template <SystemPhase P>
struct Recorder : WorldSystem {
    explicit Recorder(World&) {}
    SystemPhase phase() const override { return P; }
    std::string name() const { return std::to_string(static_cast<int>(P)); }
    void before_physics_step(double) override { calls().push_back("before" + name()); }
    void physics_step(double) override { calls().push_back("step" + name()); }
    void after_frame() override { calls().push_back("after" + name()); }
    void frame_end(double) override { calls().push_back("end" + name()); }
    void on_quit() override { calls().push_back("quit" + name()); }
};

// The order of arrival, prefs, audio, physics, ui, is neither the expected order nor its reverse,
// so simply running the list forwards or backwards would not pass.
TEST(SystemOrder, PhasesDecideWhateverTheOrderOfArrival) {
    test::FixtureWorld fx;
    World& w = fx.world();
    // Reached last phase first.
    w.system<Recorder<SystemPhase::prefs>>();
    w.system<Recorder<SystemPhase::audio>>();
    w.system<Recorder<SystemPhase::physics>>();
    w.system<Recorder<SystemPhase::ui>>();
    calls().clear();
    // A second step would repeat the before and step groups and fail the exact comparison.
    fx.frames(1, 0.02);  // one physics step
    w.quit();
    const std::string p = std::to_string(static_cast<int>(SystemPhase::physics));
    const std::string u = std::to_string(static_cast<int>(SystemPhase::ui));
    const std::string a = std::to_string(static_cast<int>(SystemPhase::audio));
    const std::string r = std::to_string(static_cast<int>(SystemPhase::prefs));
    // Each hook runs through all systems before the next hook begins: every before call comes
    // ahead of the first step.
    const std::vector<std::string> want = {
        "before" + p, "before" + u, "before" + a, "before" + r, "step" + p, "step" + u, "step" + a, "step" + r,
        "after" + p,  "after" + u,  "after" + a,  "after" + r,  "end" + p,  "end" + u,  "end" + a,  "end" + r,
        "quit" + p,   "quit" + u,   "quit" + a,   "quit" + r};
    EXPECT_EQ(calls(), want);
}

}  // namespace
}  // namespace crane
