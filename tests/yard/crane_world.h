#pragma once
// The crane fixtures of the yard: a crane operator with its joystick, sliders, camera
// mounts and panels (crane_level.json, build index 1 of the yard_crane profile, the menu
// stub being index 0), and the digging level (dig_level.json). The floor is on the
// "TerrainForRaycast" layer.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/game_profile.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/rect_box.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"
#include "tests/harness/fixture_world.h"
#include "yard/joystick.h"
#include "yard/level_info.h"
#include "yard/main.h"

namespace crane::test {

inline std::string crane_fixture(const std::string& name) {
    std::ifstream in(source_dir() / "tests" / "fixtures" / "yard" / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class CraneWorld : public FixtureWorld {
public:
    CraneWorld() {
        auto r = load_game_profile("yard_crane", source_dir() / "tests" / "fixtures");
        EXPECT_TRUE(r.ok) << r.error;
        world().set_profile(r.profile);
        world().set_screen_size(1280, 720);
        LevelInfo::reset();
    }
    ~CraneWorld() { LevelInfo::reset(); }

    // The crane scene as the play scene (build index 1), started by one frame.
    bool start_crane() {
        const LoadResult r = world().load_scene_now(1);
        EXPECT_TRUE(r.ok) << r.error;
        if (!r.ok) return false;
        frames(1);
        return true;
    }
    // A fixture file as the play scene, started by one frame.
    bool start_file(const std::string& file) {
        if (!load(crane_fixture(file), "game")) return false;
        frames(1);
        return true;
    }

    Main& main() { return *world().find_component<Main>(true); }
    Joystick& joystick() { return *main().crane_joystick; }
    ui::Slider& arm_slider() { return *main().holder_slider; }
    ui::Slider& hook_slider() { return *main().bucket_slider; }
    ui::UiSystem& ui() { return world().system<ui::UiSystem>(); }
    PhysicsWorld& physics() { return world().system<PhysicsWorld>(); }
    PrefStore& prefs() { return world().prefs(); }
    // The screen centre of a UI object's rectangle.
    Vec2 centre_of(const std::string& path) {
        ui().refresh_layout();
        return object(path).get_component<ui::RectBox>()->screen_rect().centre();
    }
    ui::ScreenRect rect_of(const std::string& path) {
        ui().refresh_layout();
        return object(path).get_component<ui::RectBox>()->screen_rect();
    }
};

}  // namespace crane::test
