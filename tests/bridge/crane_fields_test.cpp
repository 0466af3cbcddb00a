// What the scene files may set on the crane behaviours, and the defaults they start with.
#include <gtest/gtest.h>

#include "bridge/bb_car_crane_rotation.h"
#include "bridge/bb_derek_crane_controls.h"
#include "bridge/bb_derek_crane_tros_scaler.h"
#include "bridge/bb_hook_position.h"
#include "bridge/bb_tower_crane_controls.h"
#include "bridge/bb_tros_scaler.h"
#include "tests/harness/fixture_world.h"

namespace crane {
// Scenes with a single object are loaded and inspected without running a frame, so the values seen
// are those that construction and loading left. One test reads starting values back; the other
// tries fields by name and expects the loader to take the layout's and refuse the rest. That one
// also reads two accepted values back, since a load without an error doesn't show that they were
// stored.
inline namespace CRANE_UNIT_ID {

// fields is pasted straight after the type name, so it has to be empty or begin with a comma.
std::string one_component(const std::string& type, const std::string& fields = "") {
    return R"({"objects": [{"name": "C", "active": false, "components": [{"type": ")" + type + "\"" + fields + "}]}]}";
}

TEST(CraneFields, DefaultsWhenTheSceneSetsNothing) {
    test::FixtureWorld fx;
    // The behaviours share one object, and get_component picks among them by type. No object
    // references are given, so the defaults must be readable without them.
    ASSERT_TRUE(fx.load(R"({"objects": [{"name": "C", "active": false, "components": [
        {"type": "BB_TowerCraneControls"}, {"type": "BB_DerekCraneControls"}, {"type": "BB_CarCraneRotation"},
        {"type": "BB_HookPosition"}, {"type": "BB_TrosScaler"}, {"type": "BB_DerekCraneTrosScaler"}]}]})"));
    SceneObject& o = fx.object("C");
    const auto* tower = o.get_component<BB_TowerCraneControls>();
    EXPECT_EQ(tower->HookBaseLimit, 10.0f);
    EXPECT_EQ(tower->HookBaseLimit_Max, 10.4f);
    EXPECT_EQ(tower->HookBaseLimit_Min, 9.3f);
    EXPECT_EQ(tower->Offset, 0.0f);
    EXPECT_FALSE(tower->PlacedPiece);
    const auto* truck = o.get_component<BB_CarCraneRotation>();
    EXPECT_EQ(truck->LimitMax, 80.0f);
    EXPECT_EQ(truck->LimitMin, 5.0f);
    EXPECT_EQ(truck->CurrentPos, 10.0f);
    const auto* hook = o.get_component<BB_HookPosition>();
    EXPECT_EQ(hook->DistanceLimitMax, 35.0f);
    EXPECT_EQ(hook->DistanceLimitMin, 2.0f);
    EXPECT_EQ(o.get_component<BB_TrosScaler>()->multiplier, 0.25f);
    EXPECT_EQ(o.get_component<BB_DerekCraneTrosScaler>()->multiplier, 10.1f);
}

// A field the behaviour keeps for itself must make the load fail rather than be ignored:
// HookBaseLimit may start at 9.5, but its bound HookBaseLimit_Max may not be set to 20.
TEST(CraneFields, SceneSetsWhatTheLayoutOwnsAndNothingElse) {
    struct Case {
        const char* type;
        const char* fields;
        bool loads;
    } cases[] = {
        {"BB_TowerCraneControls", R"(, "HookBaseLimit": 9.5)", true},
        {"BB_DerekCraneControls", R"(, "x_limit_Max": 60, "x_limit_Min": -4, "Wheels": [], "TracksRight": [], "TracksLeft": [])", true},
        {"BB_HookPosition", R"(, "DistanceLimitMax": 20, "DistanceLimitMin": 1)", true},
        {"BB_TrosScaler", R"(, "multiplier": 3)", true},
        // Fixed bounds, counters, the carried load's height and the axis copies are the
        // behaviours' own.
        {"BB_TowerCraneControls", R"(, "HookBaseLimit_Max": 20)", false},
        {"BB_TowerCraneControls", R"(, "Offset": 1)", false},
        {"BB_TowerCraneControls", R"(, "Vert2": 1)", false},
        {"BB_DerekCraneControls", R"(, "PlacedPiece": true)", false},
        {"BB_CarCraneRotation", R"(, "CurrentPos": 40)", false},
        {"BB_CarCraneRotation", R"(, "LimitMax": 90)", false},
        {"BB_HookPosition", R"(, "Distance": 4)", false},
    };
    for (const auto& c : cases) {
        test::FixtureWorld fx;
        // An empty error text means that the scene loaded; otherwise the text goes into the
        // failure message.
        const std::string err = fx.load_error(one_component(c.type, c.fields));
        EXPECT_EQ(err.empty(), c.loads) << c.type << c.fields << ": " << err;
    }
    test::FixtureWorld fx;
    // Whole numbers in the text, one of them negative, have to arrive as exact floats.
    ASSERT_TRUE(fx.load(one_component("BB_DerekCraneControls", R"(, "x_limit_Max": 60, "x_limit_Min": -4)")));
    const auto* derek = fx.object("C").get_component<BB_DerekCraneControls>();
    EXPECT_EQ(derek->x_limit_Max, 60.0f);
    EXPECT_EQ(derek->x_limit_Min, -4.0f);
}

}  // namespace
}  // namespace crane
