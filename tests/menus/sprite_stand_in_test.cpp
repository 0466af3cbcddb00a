// What a sprite without a picture file stands in as, by the words of its name.
#include <gtest/gtest.h>

#include "menus/sprite_stand_in.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

TEST(SpriteStandIns, ShapesAndLabelsFromTheName) {
    using S = SpriteStandIn::Shape;
    struct Case {
        const char* name;
        S shape;
        const char* label;
        int stars = 0;
        bool locked = false;
        int variant = 0;
    } cases[] = {
        {"Stars0", S::stars, "", 0},
        {"Stars3", S::stars, "", 3},
        {"Stars4", S::panel, ""},  // more than the row holds: a plain panel
        {"Stars", S::panel, ""},
        {"Lock", S::stars, "", 0, true},  // a locked level's star row: faint, none filled
        {"ButtonHookUp", S::panel, "Hook Up"},
        {"ButtonOk", S::panel, "Ok"},
        {"ButtonMove_Forward", S::panel, "Move Forward"},
        {"ButtonCAMERA", S::panel, "CAMERA"},
        {"TutorBack", S::panel, ""},
        {"Button", S::panel, ""},
        {"LevelLocked", S::panel, "Locked", 0, true},
        {"BridgeLocked", S::panel, "Locked", 0, true},
        {"LevelOpen", S::panel, ""},
        {"JoystickBack", S::disc, ""},
        {"JoystickKnob", S::disc, ""},
        {"BackdropYard", S::backdrop, "", 0, false, 0},
        {"BackdropDusk", S::backdrop, "", 0, false, 1},
        {"BackdropBridge", S::backdrop, "", 0, false, 2},
        {"BackdropEvening", S::picture_or_colour, ""},  // "rope" hides in it: a colour
        {"ButtonRedAlert", S::picture_or_colour, ""},  // a colour word: drawn in that colour
        {"", S::picture_or_colour, ""},
    };
    for (const auto& c : cases) {
        const SpriteStandIn s = sprite_stand_in(c.name);
        EXPECT_EQ(s.shape, c.shape) << c.name;
        EXPECT_EQ(s.label, c.label) << c.name;
        EXPECT_EQ(s.stars, c.stars) << c.name;
        EXPECT_EQ(s.locked, c.locked) << c.name;
        EXPECT_EQ(s.variant, c.variant) << c.name;
    }
}

}  // namespace
}  // namespace crane
