// The truck crane's slewing base and luffing arm, whose counted angle keeps to 5..80.
#include <gtest/gtest.h>

#include <cmath>

#include "bridge/bb_car_crane_rotation.h"
#include "tests/bridge/crane_scenes.h"
#include "tests/harness/fixture_world.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

using test::frame;

constexpr const char* truck_scene = R"({"objects": [
  {"name": "Truck", "components": [{"type": "BB_CarCraneRotation", "BaseOfCrane": "Truck/Base", "ArmOfCrane": "Truck/Base/Arm"}],
   "children": [{"name": "Base", "position": [0, 2, 0], "children": [{"name": "Arm", "rotation": [0, 0, 90]}]}]}]})";

// Turn of a transform about an axis, from its x axis, degrees.
float turn_about_up(const Quat& relative) {
    const Vec3 r = relative * Vec3(1, 0, 0);
    return -std::atan2(r.z, r.x) * 180.0f / pi;
}

TEST(TruckCrane, ArmAngleCountKeepsTo5And80) {
    struct Case {
        float axis;
        double seconds;
        float count;
        const char* why;
    } cases[] = {
        {-1, 1.0, 30, "a negative axis raises the count, 20 degrees per second"},
        {-1, 6.0, 80, "up to 80"},
        {1, 0.1, 8, "a positive axis lowers it"},
        {1, 3.0, 5, "down to 5"},
        {0, 1.0, 10, "no axis: the count stays at its start of 10"},
    };
    for (const auto& c : cases) {
        test::FixtureWorld fx;
        ASSERT_TRUE(fx.load(truck_scene));
        auto* crane = fx.object("Truck").get_component<BB_CarCraneRotation>();
        const Quat arm_start = fx.object("Truck/Base/Arm").transform().local_rotation();
        fx.world().axes().set("Vertical2", c.axis);
        fx.seconds(c.seconds);
        // Tested before the step: one frame's step past a bound at most.
        EXPECT_NEAR(crane->CurrentPos, c.count, 20 * frame + 1e-3) << c.why;
        EXPECT_GE(crane->CurrentPos, crane->LimitMin - 20 * frame - 1e-3) << c.why;
        EXPECT_LE(crane->CurrentPos, crane->LimitMax + 20 * frame + 1e-3) << c.why;
        // The arm turns about its own up axis by as much as the count moved.
        const Quat arm_now = fx.object("Truck/Base/Arm").transform().local_rotation();
        EXPECT_NEAR(turn_about_up(glm::inverse(arm_start) * arm_now), crane->CurrentPos - 10, 1e-2f) << c.why;
    }
}

TEST(TruckCrane, BaseSlews20DegreesPerSecond) {
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(truck_scene));
    fx.world().axes().set("Horizontal2", -1);
    fx.seconds(1.5);
    EXPECT_NEAR(turn_about_up(fx.object("Truck/Base").transform().rotation()), -30, 1e-2f);
    EXPECT_EQ(fx.object("Truck/Base").transform().position(), Vec3(0, 2, 0));
}

}  // namespace
}  // namespace crane
