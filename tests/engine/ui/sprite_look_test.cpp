// The engine by itself knows no sprite looks: every name without a picture is a plain
// rectangle until a game registers its own.
#include <gtest/gtest.h>

#include "engine/ui/sprite_look.h"

namespace crane::ui {
inline namespace CRANE_UNIT_ID {

TEST(SpriteLooks, WithoutAGameEveryNameIsAPlainRectangle) {
    for (const char* name : {"ButtonPause", "BackdropDusk", "JoystickKnob", "Stars2", "LevelLocked", ""}) {
        const SpriteLook look = sprite_look(name);
        EXPECT_EQ(look.shape, SpriteLook::Shape::picture_or_colour) << name;
        EXPECT_TRUE(look.icon.empty()) << name;
        EXPECT_FALSE(look.drawing) << name;
    }
}

}  // namespace
}  // namespace crane::ui
