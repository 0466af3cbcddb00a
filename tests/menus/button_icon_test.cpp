// Button pictures: chosen by the sprite name's words, drawn inside their square.
#include <gtest/gtest.h>

#include "menus/button_icon.h"

namespace crane {
// Checks how sprite names map to button pictures and bridge numbers, then checks the geometry of
// the pictures themselves. The functions are called directly, so no scene or world is set up.
inline namespace CRANE_UNIT_ID {

TEST(ButtonIcon, TheSpriteNameChoosesThePicture) {
    // BridgeCard and TutorBack expect none, so containing Bridge or Back is not enough to get a
    // picture.
    const struct {
        const char* name;
        ButtonIcon icon;
    } cases[] = {
        {"ButtonHookUp", ButtonIcon::up},        {"ButtonHookDown", ButtonIcon::down},
        {"ButtonMoveForward", ButtonIcon::forward}, {"ButtonMoveBack", ButtonIcon::back},
        {"ButtonPause", ButtonIcon::pause},      {"ButtonCamera", ButtonIcon::camera},
        {"ButtonRestart", ButtonIcon::restart},  {"ButtonWinRestart", ButtonIcon::restart},
        {"ButtonMenu", ButtonIcon::menu},        {"ButtonStart", ButtonIcon::play},
        {"ButtonNext", ButtonIcon::play},        {"Money", ButtonIcon::coin},
        {"Bridge2", ButtonIcon::bridge},         {"BridgeCard", ButtonIcon::none},
        {"ButtonOk", ButtonIcon::none},          {"TutorBack", ButtonIcon::none},
        {"LevelLocked", ButtonIcon::padlock},    {"BridgeLocked", ButtonIcon::padlock},
        {"LevelUnlocked", ButtonIcon::none},     {"LevelOpen", ButtonIcon::none},
    };
    for (const auto& c : cases) EXPECT_EQ(button_icon_for(c.name), c.icon) << c.name;
    EXPECT_EQ(bridge_picture_number("Bridge3"), 3);
    EXPECT_EQ(bridge_picture_number("ButtonPause"), 0);
}

TEST(ButtonIcon, EveryPictureStaysInsideItsSquare) {
    // The upper bound is padlock, so an enumerator placed after it would not be checked.
    for (int i = 1; i <= static_cast<int>(ButtonIcon::padlock); ++i) {
        for (int variant = 0; variant < 4; ++variant) {
            SCOPED_TRACE(testing::Message() << "icon " << i << " variant " << variant);
            const IconTriangles t = icon_triangles(static_cast<ButtonIcon>(i), variant);
            // Stops here when both lists are empty, since the loops below would pass without
            // checking a point.
            ASSERT_FALSE(t.dark.empty() && t.top.empty());
            for (const auto* list : {&t.dark, &t.light, &t.top}) {
                EXPECT_EQ(list->size() % 3, 0u);
                for (const Vec2& p : *list) {
                    // The square runs from 0 to 1 on both axes; 1e-4 allows for float rounding.
                    EXPECT_GE(p.x, -1e-4f);
                    EXPECT_LE(p.x, 1.0f + 1e-4f);
                    EXPECT_GE(p.y, -1e-4f);
                    EXPECT_LE(p.y, 1.0f + 1e-4f);
                }
            }
        }
    }
}

}  // namespace
}  // namespace crane
