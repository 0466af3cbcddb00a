#pragma once
// The cargo fixture level: a yard crane whose hook hangs over the cargo spawn point, four
// drop places on the hook's circle (40, 80, 120 and 160 degrees of slew), a wall obstacle
// at -40 degrees, and the on-screen joystick and sliders. The floor is on the
// "TerrainForRaycast" layer.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "tests/harness/fixture_world.h"
#include "yard/container.h"
#include "yard/drop_place.h"
#include "yard/goods_controller.h"
#include "yard/hook.h"
#include "yard/main.h"

namespace crane::test {

inline constexpr int floor_layer = 8;

inline std::string yard_fixture(const std::string& name) {
    std::ifstream in(source_dir() / "tests" / "fixtures" / "yard" / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class CargoWorld : public FixtureWorld {
public:
    CargoWorld() {
        set_profile_json(R"({"layers": {"8": "TerrainForRaycast"}})");
        world().set_screen_size(1280, 720);
    }

    // Loads the level; the behaviours start with the first frame.
    bool load_level(const std::string& file = "cargo_level.json") { return load(yard_fixture(file), "game"); }
    // Loads, sets where delivery starts (as the level set-up does before the start),
    // runs the first frame and lets time run.
    bool start(int start_position = 0, int goods_to_win = 4) {
        if (!load_level()) return false;
        controller().startPosition = start_position;
        controller().goodsToWin = goods_to_win;
        frames(1);
        world().set_time_scale(1);
        return true;
    }

    GoodsController& controller() { return GoodsController::Instance(world()); }
    DropPlace& drop(int i) { return *object("Drops/DP" + std::to_string(i)).get_component<DropPlace>(); }
    Main& main() { return *object("Crane").get_component<Main>(); }
    hook& the_hook() { return *object("Hook").get_component<hook>(); }
    std::vector<SceneObject*> with_tag(const char* tag) { return world().find_all_with_tag(tag); }
    // The one container waiting for the hook.
    SceneObject* waiting_container() {
        auto c = with_tag("Container");
        return c.size() == 1 ? c.front() : nullptr;
    }
    PhysicsWorld& physics() { return world().system<PhysicsWorld>(); }

    // Puts a container straight into a drop place's trigger, as if lowered there, and
    // runs a physics step so the drop place hears it.
    void drop_into(SceneObject& container, DropPlace& dp, const Vec3& offset = Vec3(0, 0, 0)) {
        container.transform().set_position(dp.transform().position() + offset);
        frames(2, 0.02);
    }
    // Frames until the drop place has let its container settle (or the limit).
    void settle(DropPlace& dp, double max_seconds = 30) {
        for (int i = 0; i < static_cast<int>(max_seconds * 60) && dp.isMoving; ++i) frames(1);
        frames(2);
    }
};

}  // namespace crane::test
