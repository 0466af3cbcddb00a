// The simulated advertisement in a real window under a virtual display: a plain screen
// over the game, labelled, that takes every pointer; its close button comes after two
// seconds, and closing it ends the advertisement (a rewarded one pays only when watched
// to its end).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/adservice/ad_service_host.h"
#include "engine/adservice/sdk_key.h"
#include "engine/adservice/simulated_ad_service.h"
#include "engine/host/game_view.h"
#include "engine/render/image_file.h"
#include "engine/host/simulated_ad_screen.h"
#include "engine/ui/rect_box.h"
#include "tests/harness/screen_colours.h"
#include "tests/engine/render/render_probe.h"
#include "tests/harness/window_fixture.h"
#include "tests/harness/fixture_world.h"
#include "tests/harness/run_process.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

using test::pixel;

using render::RgbaImage;
using host::SimulatedAdScreen;
using test::RenderTestProbe;

// A big green button all over the middle of the screen, under where the overlay goes.
std::string game_scene() {
    return R"({"objects": [
  {"name": "Probe", "components": [{"type": "RenderTestProbe"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectBox"}], "children": [)" +
           test::probe_button("Play", 140, 60, 1000, 600, "Clicked") + R"(]},
  {"name": "Events", "components": [{"type": "EventDispatcher"}]}]})";
}

constexpr int display_frames = 210;  // 3.5 s at 60 frames a second

class SimulatedAdWindow : public test::WindowTest {
protected:
    void SetUp() override {
        test::WindowTest::SetUp();
        if (!display_ready()) return;
        // Interstitials from the first frame on: these tests are about the screen, not the cap.
        fx_.set_profile_json(R"({"ads": {"simulation": {"load_latency_frames": 2, "interstitial_cap_from_start": false,
                                 "display_frames": )" +
                             std::to_string(display_frames) + "}}}");
        ASSERT_TRUE(fx_.load(game_scene()));
        // Nothing is read from the assets folder: every picture is drawn.
        ASSERT_NO_FATAL_FAILURE(open_window(scratch_.path()));
        ads_ = world().system<AdServiceHost>().simulated();
        ASSERT_NE(ads_, nullptr);
        for (AdEventKind k : {AdEventKind::interstitial_hidden, AdEventKind::rewarded_hidden,
                              AdEventKind::rewarded_received_reward, AdEventKind::interstitial_displayed,
                              AdEventKind::rewarded_displayed})
            ads_->add_handler(k, [this](const AdEvent& e) { events_.push_back(ad_event_name(e.kind)); });
        ads_->set_sdk_key(std::string(SdkKey::length, 'x'));
        ads_->initialise();
        frames(2);
        ASSERT_TRUE(ads_->is_initialised());
        probe_ = world().find_path("Probe")->get_component<RenderTestProbe>();
    }

    void show(AdKind kind) {
        if (kind == AdKind::rewarded)
            ads_->load_rewarded("unit");
        else
            ads_->load_interstitial("unit");
        frames(3);
        ASSERT_TRUE(kind == AdKind::rewarded ? ads_->is_rewarded_ready("unit") : ads_->is_interstitial_ready("unit"));
        if (kind == AdKind::rewarded)
            ads_->show_rewarded("unit");
        else
            ads_->show_interstitial("unit");
        frames(2);
        ASSERT_TRUE(ads_->showing());
    }

    Vec2 close_button_centre() {
        SceneObject* b = world().find_path(SimulatedAdScreen::close_path);
        EXPECT_NE(b, nullptr);
        return b ? b->get_component<ui::RectBox>()->screen_rect().centre() : Vec2(0);
    }

    const test::TempFolder scratch_{"simulated-ad"};
    SimulatedAdService* ads_ = nullptr;
    RenderTestProbe* probe_ = nullptr;
    std::vector<std::string> events_;
};

bool blue_button(Vec3 c) { return c.b > 180 && c.r < 60; }
bool dark_backdrop(Vec3 c) { return c.r < 70 && c.g < 70 && c.b < 80 && std::abs(c.b - c.r) < 25; }
bool light(Vec3 c) { return c.r > 200 && c.g > 200 && c.b > 200; }

TEST_F(SimulatedAdWindow, CoversTheGameAndTakesItsPointers) {
    const Vec2 middle(640, 360);
    ASSERT_TRUE(blue_button(pixel(screenshot(), middle + Vec2(0, -200)))) << "the game's button before";
    show(AdKind::interstitial);

    const RgbaImage img = screenshot();
    for (Vec2 at : {Vec2(3, 3), Vec2(1276, 716), middle + Vec2(0, -200), Vec2(1180, 660)})
        EXPECT_TRUE(dark_backdrop(pixel(img, at))) << "backdrop at " << at.x << "," << at.y;
    // The label's letters, light on the dark screen, across its line.
    const SceneObject* title = world().find_path("SimulatedAdOverlay/Title");
    ASSERT_NE(title, nullptr);
    const auto rect = title->get_component<ui::RectBox>()->screen_rect();
    int lit = 0;
    for (float x = rect.min.x; x < rect.max.x; x += 2) lit += light(pixel(img, {x, rect.centre().y}));
    EXPECT_GT(lit, 20) << "the title's text";
    EXPECT_FALSE(world().find_path(SimulatedAdScreen::close_path)->active_self()) << "no close button yet";

    push_click(middle + Vec2(0, -200));
    frames(2);
    EXPECT_EQ(probe_->count("Clicked"), 0) << "the game's button beneath takes no click";

    // Nor do the keys move the crane beneath it.
    push_key(SDL_KEYDOWN, SDL_SCANCODE_W);
    frames(2);
    EXPECT_EQ(world().axes().get("Vertical2"), 0.0f);
    push_key(SDL_KEYUP, SDL_SCANCODE_W);
    frames(1);
}

TEST_F(SimulatedAdWindow, KeysHeldWhenItGoesUpAreLetGoAndComeBackAfter) {
    push_key(SDL_KEYDOWN, SDL_SCANCODE_Q);
    frames(1);
    ASSERT_EQ(world().axes().get("Moving"), -1.0f);
    show(AdKind::interstitial);
    EXPECT_EQ(world().axes().get("Moving"), 0.0f);
    push_key(SDL_KEYUP, SDL_SCANCODE_Q);
    frames(125);
    push_click(close_button_centre());
    frames(3);
    ASSERT_FALSE(ads_->showing());
    push_key(SDL_KEYDOWN, SDL_SCANCODE_Q);
    frames(1);
    EXPECT_EQ(world().axes().get("Moving"), -1.0f) << "keys reach the game again";
}

struct CloseCase {
    AdKind kind;
    double seconds_before_close;  // from the advertisement's first frame
    std::vector<std::string> events;
};

TEST_F(SimulatedAdWindow, TheCloseButtonComesAfterTwoSecondsAndEndsIt) {
    const CloseCase cases[] = {
        {AdKind::interstitial, 2.0, {"interstitial_displayed", "interstitial_hidden"}},
        {AdKind::rewarded, 2.0, {"rewarded_displayed", "rewarded_hidden"}},
        {AdKind::rewarded, 4.0, {"rewarded_displayed", "rewarded_received_reward", "rewarded_hidden"}},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(std::string(ad_kind_name(c.kind)) + " closed after " + std::to_string(c.seconds_before_close));
        events_.clear();
        show(c.kind);
        // Two frames are up already; just short of two seconds the button is not there.
        frames(static_cast<int>(SimulatedAdOverlay::close_button_delay_seconds * 60) - 4);
        EXPECT_FALSE(world().find_path(SimulatedAdScreen::close_path)->active_self());
        frames(static_cast<int>((c.seconds_before_close - 2.0) * 60) + 3);
        ASSERT_TRUE(world().find_path(SimulatedAdScreen::close_path)->active_self());
        frames(1);
        const Vec2 close = close_button_centre();
        EXPECT_GT(close.x, 1000.0f) << "top right";
        EXPECT_GT(close.y, 560.0f);
        EXPECT_TRUE(light(pixel(screenshot(), close + Vec2(-60, 20)))) << "the button's face, beside its label";
        EXPECT_TRUE(ads_->showing()) << "up until the player closes it";

        push_click(close);
        frames(3);
        EXPECT_FALSE(ads_->showing());
        EXPECT_EQ(world().find_path(SimulatedAdScreen::root_name), nullptr) << "the overlay is gone";
        EXPECT_EQ(events_, c.events);
        EXPECT_TRUE(blue_button(pixel(screenshot(), {640, 160}))) << "the game again";
    }
    // The game takes clicks again.
    push_click({640, 160});
    frames(2);
    EXPECT_EQ(probe_->count("Clicked"), 1);
}

// An advertisement that goes up before a scene change stays up over the new scene.
TEST_F(SimulatedAdWindow, StaysUpOverASceneChange) {
    show(AdKind::interstitial);
    ASSERT_TRUE(fx_.load(game_scene(), "again"));
    frames(125);
    ASSERT_NE(world().find_path(SimulatedAdScreen::root_name), nullptr);
    push_click(close_button_centre());
    frames(3);
    EXPECT_FALSE(ads_->showing());
}

}  // namespace
}  // namespace crane
