// The input router in the engine's own terms, without a window: fingers by any device
// id share the UI's pointer ids, the mouse is pointer 0, and focus lets everything go.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input_router.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/input/input_scene.h"
#include "tests/harness/fixture_world.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

constexpr Vec2 router_up_at{1140, 290};
constexpr Vec2 router_down_at{1140, 190};

struct RouterFixture {
    test::FixtureWorld fx;
    InputRouter router{fx.world(), KeyBindings::crane_defaults()};

    RouterFixture() {
        EXPECT_TRUE(fx.load(test::control_panel()));
        fx.frames(1);
    }
    float hook() { return fx.world().axes().get("VerticalHookPosition"); }
};

TEST(InputRouting, FingersOfAnyDeviceIdHoldTheirControls) {
    RouterFixture f;
    auto& ui = f.fx.world().system<ui::UiSystem>();
    // Device ids are large and arbitrary; the UI sees 1, 2, ...
    f.router.finger_down(0x7fff'0000'0000'0001, router_up_at);
    f.router.finger_down(-5, router_down_at);
    EXPECT_EQ(ui.pressed_object(1)->name(), "HookUp");
    EXPECT_EQ(ui.pressed_object(2)->name(), "HookDown");
    EXPECT_EQ(f.hook(), -1);
    f.router.finger_up(-5, router_down_at);
    EXPECT_EQ(f.hook(), 1);
    f.router.finger_up(-5, router_down_at);  // twice: nothing more
    f.router.finger_drag(99, router_down_at);  // a finger never down: nothing
    EXPECT_EQ(f.router.pointers_down(), 1u);
    f.router.finger_up(0x7fff'0000'0000'0001, router_up_at);
    EXPECT_EQ(f.hook(), 0);
    EXPECT_EQ(f.router.pointers_down(), 0u);
}

TEST(InputRouting, TheMouseIsPointerZeroAndOnlyItsOwnPressIsReleased) {
    RouterFixture f;
    f.router.mouse_up(router_up_at);  // no press before it
    EXPECT_EQ(f.router.pointers_down(), 0u);
    f.router.mouse_down(router_up_at);
    EXPECT_EQ(f.fx.world().system<ui::UiSystem>().pressed_object(0)->name(), "HookUp");
    EXPECT_EQ(f.hook(), 1);
    f.router.mouse_drag({600, 400});
    EXPECT_EQ(f.hook(), 1);
    f.router.mouse_up({600, 400});
    EXPECT_EQ(f.hook(), 0);
}

TEST(InputRouting, LosingFocusLetsControlsAndKeysGo) {
    RouterFixture f;
    f.router.finger_down(3, router_up_at);
    f.router.key_down(SDL_SCANCODE_W);
    EXPECT_EQ(f.hook(), 1);
    EXPECT_EQ(f.fx.world().axes().get("Vertical2"), 1);
    f.router.set_focus(false);
    EXPECT_EQ(f.hook(), 0);
    EXPECT_EQ(f.fx.world().axes().get("Vertical2"), 0);
    EXPECT_EQ(f.router.pointers_down(), 0u);
    EXPECT_EQ(f.fx.world().time_scale(), 0.0);
    f.router.set_focus(true);
    EXPECT_EQ(f.fx.world().time_scale(), 1.0);
}

}  // namespace
}  // namespace crane
