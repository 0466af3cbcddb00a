// The yard games' keys on their shipped play scenes: each key moves the control a
// finger would (the slewing knob, the arm and hook sliders, the pause and camera
// buttons), and while an end panel shows, neither a key nor a press reaches the pause
// button or the crane's controls.
#include <gtest/gtest.h>

#include <SDL2/SDL_keyboard.h>

#include "engine/core/game_profile.h"
#include "engine/core/world.h"
#include "engine/input/input_router.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/rect_box.h"
#include "engine/ui/ui_system.h"
#include "tests/harness/fixture_world.h"
#include "yard/crane_key_table.h"
#include "yard/level_info.h"
#include "yard/main.h"

namespace crane {
// Runs the shipped play scenes of both yard games and feeds them key and pointer events. Keys go
// through an InputRouter, fingers through the UiSystem, and the results are read from the scene's
// Main: knob, sliders, camera index and time scale. Each round starts with play(), which loads the
// scene and leaves the tutorial, so what one round changes does not reach the next. Distances for
// the slewing knob are in pixels and assume the 1280 pixel wide screen set by the fixture.
inline namespace CRANE_UNIT_ID {

struct Game {
    const char* profile;
    int older_level;           // the older ten-level menu's choice; 0: none
    const char* pause_button;  // the button a finger pauses with
    bool resumes_by_key;       // the pause panel's Resume answers the same key
};
void PrintTo(const Game& g, std::ostream* os) { *os << g.profile; }

class YardKeys : public ::testing::TestWithParam<Game> {
protected:
    YardKeys() {
        auto profile = load_game_profile(GetParam().profile, test::source_dir() / "assets");
        EXPECT_TRUE(profile.ok) << profile.error;
        w.world().set_profile(std::move(profile.profile));
        w.world().set_screen_size(1280, 720);
        w.world().system<PhysicsWorld>();
        LevelInfo::reset();
        // Set after the reset, which would otherwise wipe the choice.
        LevelInfo::level_id = GetParam().older_level;
    }
    ~YardKeys() override { LevelInfo::reset(); }

    // The play scene with its tutorial put away, as its start button does.
    bool play() {
        const LoadResult r = w.world().load_scene_now(1);
        EXPECT_TRUE(r.ok) << r.error;
        if (!r.ok) return false;
        w.frames(1);
        // The scene opens with its tutorial up, and one call to Pause closes it and starts the
        // clock. The time scale returned below tells whether that worked.
        main().Pause();
        w.frames(1);
        return w.world().time_scale() == 1.0;
    }
    // Looked up on each call because play() loads the scene again, and a reference kept from
    // before would point at the old Main. It is valid only once a scene has been loaded.
    Main& main() { return *w.world().find_component<Main>(true); }
    Vec2 centre_of(const std::string& path) {
        // The layout is brought up to date first, so that the rectangle matches the present screen
        // size and scene.
        w.world().system<ui::UiSystem>().refresh_layout();
        return w.object(path).get_component<ui::RectBox>()->screen_rect().centre();
    }

    test::FixtureWorld w;
    // Declared after the world because it is built from it, and members are initialised in order
    // and destroyed in reverse.
    InputRouter keys{w.world(), yard_key_bindings()};
};

TEST_P(YardKeys, EachKeyHoldsItsControlAsAFingerWouldAndLetsGoWithIt) {
    ASSERT_TRUE(play());
    struct Case {
        SDL_Scancode key;
        const char* control;  // "slew", "arm", "hook"
        float sign;
    } cases[] = {
        {SDL_SCANCODE_D, "slew", 1},  {SDL_SCANCODE_RIGHT, "slew", 1}, {SDL_SCANCODE_A, "slew", -1},
        {SDL_SCANCODE_LEFT, "slew", -1}, {SDL_SCANCODE_W, "arm", 1},   {SDL_SCANCODE_UP, "arm", 1},
        {SDL_SCANCODE_S, "arm", -1},  {SDL_SCANCODE_DOWN, "arm", -1},  {SDL_SCANCODE_R, "hook", 1},
        {SDL_SCANCODE_F, "hook", -1},
    };
    Main& m = main();
    for (const auto& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.key));
        const std::string control = c.control;
        const Quat body_before = m.body->local_rotation();
        // The knob reports an offset in pixels and the sliders a value of their own scale, so the
        // threshold below differs between them.
        const auto value = [&] {
            if (control == "slew") return m.crane_joystick->input.x;
            return (control == "arm" ? m.holder_slider : m.bucket_slider)->value();
        };
        const auto held = [&] {
            if (control == "slew") return m.crane_joystick->isPressed;
            return control == "arm" ? m.holder_slider_pressed : m.bucket_slider_pressed;
        };
        keys.key_down(c.key);
        w.seconds(0.5);
        EXPECT_TRUE(held());
        // Multiplying by the sign makes a push to the left or back positive as well. For the knob
        // the limit is half its radius, 0.5 * 0.08 * 1280 = 51.2 pixels; for a slider it is 0.5.
        EXPECT_GT(value() * c.sign, 0.5f * (control == "slew" ? 0.08f * 1280 : 1.0f)) << "pushed out, not nudged";
        if (control == "slew") {
            // A dot product of 0.9999 corresponds to about 1.6 degrees, so the body must have
            // turned further than that.
            EXPECT_LT(std::abs(glm::dot(body_before, m.body->local_rotation())), 0.9999f) << "the body turned";
        }
        keys.key_up(c.key);
        // Letting go does not snap the control back; it gets a second to ease home before the
        // value is checked.
        w.seconds(1.0);
        EXPECT_FALSE(held());
        EXPECT_NEAR(value(), 0.0f, 0.05f) << "eased back to rest";
    }
}

TEST_P(YardKeys, TheCameraAndPauseKeysPressTheirButtons) {
    ASSERT_TRUE(play());
    keys.key_down(SDL_SCANCODE_C);
    keys.key_up(SDL_SCANCODE_C);
    EXPECT_EQ(main().current_cam_pos, 1);
    keys.key_down(SDL_SCANCODE_SPACE);
    keys.key_up(SDL_SCANCODE_SPACE);
    EXPECT_EQ(w.world().time_scale(), 0.0);
    // The router has a pause of its own, and this tells the two apart: the clock was stopped by
    // the game's button, not by the router.
    EXPECT_FALSE(keys.paused_by_key()) << "the game's own button paused it";
    if (!GetParam().resumes_by_key) return;
    EXPECT_TRUE(w.object("UI/PausePanel").active_self());
    // Paused with Space and resumed with P, so both keys are shown to reach the same pair of
    // buttons.
    keys.key_down(SDL_SCANCODE_P);
    keys.key_up(SDL_SCANCODE_P);
    EXPECT_EQ(w.world().time_scale(), 1.0);
    EXPECT_FALSE(w.object("UI/PausePanel").active_self());
}

TEST_P(YardKeys, AnEndPanelKeepsPauseAndTheControlsFromKeysAndFingers) {
    struct Case {
        const char* panel;
        void (Main::*end)();
    } cases[] = {{"UI/LoseScreen", &Main::Lose}, {"UI/WinPanel", &Main::Win}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        // Loaded anew for each panel, so the win round does not start from the lost game.
        ASSERT_TRUE(play());
        (main().*c.end)();
        w.frames(1);
        ASSERT_TRUE(w.object(c.panel).active_in_hierarchy());
        for (SDL_Scancode k : {SDL_SCANCODE_SPACE, SDL_SCANCODE_P}) {
            keys.key_down(k);
            keys.key_up(k);
        }
        // A finger press goes to the centre of the real pause button, to show that the panel
        // covers it as well.
        w.world().system<ui::UiSystem>().click(centre_of(GetParam().pause_button));
        w.frames(1);
        EXPECT_EQ(w.world().time_scale(), 1.0) << "not paused over the panel";
        EXPECT_FALSE(w.object("UI/PausePanel").active_self());
        keys.key_down(SDL_SCANCODE_D);
        keys.key_down(SDL_SCANCODE_W);
        w.frames(10);
        EXPECT_FALSE(main().crane_joystick->isPressed);
        EXPECT_FALSE(main().holder_slider_pressed);
        // Released before the next round, since the router outlives the scene and would still hold
        // the keys after it is loaded again.
        keys.key_up(SDL_SCANCODE_D);
        keys.key_up(SDL_SCANCODE_W);
        EXPECT_TRUE(w.object(c.panel).active_in_hierarchy()) << "the panel stays";
    }
}

// Slewing by finger: the knob held part way turns the boom slowly enough to place a
// load, and held at its circle still turns it a quarter round in a few seconds.
TEST_P(YardKeys, TheKnobTurnsTheBoomGentlyPartWayAndQuicklyAllTheWay) {
    // The bounds are total degrees over the given time: at 0.8 of the radius, 30 to 90 degrees in
    // 2 s means 15 to 45 a second, and at the full radius 90 to 360 in 3 s means 30 to 120.
    struct Case {
        float push;  // of the knob's radius
        double seconds;
        float at_least, at_most;  // degrees turned
    } cases[] = {{0.8f, 2.0, 30, 90}, {1.0f, 3.0, 90, 360}, {0.1f, 2.0, 2, 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.push);
        ASSERT_TRUE(play());
        Transform& body = *main().body;
        auto& ui = w.world().system<ui::UiSystem>();
        const Vec2 base = centre_of("Controls/SlewPad");
        const float radius = 0.08f * 1280;
        ui.pointer_down(1, centre_of("Controls/SlewPad/Knob"));
        // The drag is measured from the centre of the pad: a push of 0.8 ends 0.8 * 102.4 = 81.9
        // pixels to its right.
        ui.pointer_drag(1, base + Vec2(c.push * radius, 0));
        float turned = 0;
        Quat last = body.local_rotation();
        for (int f = 0; f < static_cast<int>(c.seconds * 60); ++f) {
            w.frames(1);
            // Small turns are added up frame by frame, because comparing only the first and last
            // rotation could not tell a long turn from a short one. Each angle is unsigned, so
            // swinging back would add to the sum too.
            turned += glm::degrees(glm::angle(glm::inverse(last) * body.local_rotation()));
            last = body.local_rotation();
        }
        ui.pointer_up(1, base + Vec2(c.push * radius, 0));
        EXPECT_GE(turned, c.at_least);
        EXPECT_LE(turned, c.at_most);
    }
}

// The older game needs a level, here 2, and its nonzero number also picks the name "Older". Its
// pause button has a different path, and its resume by key is not tested.
INSTANTIATE_TEST_SUITE_P(Games, YardKeys,
                         ::testing::Values(Game{"yard", 0, "Controls/PauseButton", true},
                                           Game{"yard-classic", 2, "GameManager/GameButtons/PauseButton", false}),
                         [](const auto& p) { return std::string(p.param.older_level ? "Older" : "Newer"); });

}  // namespace
}  // namespace crane
