// The looks the games hand the UI for their sprites without pictures: what the engine
// gets for each kind of name, and that drawings fill the box they are made for.
#include <gtest/gtest.h>

#include "engine/ui/sprite_look.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

using Shape = ui::SpriteLook::Shape;

TEST(GameSpriteLooks, EachKindOfNameGetsItsShape) {
    struct Case {
        const char* name;
        Shape shape;
        bool icon = false;
        bool badge = false;
        const char* label = "";
    } cases[] = {
        {"ButtonPause", Shape::panel, true, false, "Pause"},
        {"ButtonOk", Shape::panel, false, false, "Ok"},
        {"LevelOpen", Shape::panel, false, true},  // a padlock once it cannot be chosen
        {"LevelLocked", Shape::panel, true, false, "Locked"},
        {"JoystickKnob", Shape::disc},
        {"Stars2", Shape::stars},
        {"BackdropDusk", Shape::drawing},
        {"Money", Shape::drawing},
        {"Bridge2", Shape::drawing},
        {"ButtonRedAlert", Shape::picture_or_colour},  // a colour word: drawn in that colour
        {"", Shape::picture_or_colour},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ui::SpriteLook look = ui::sprite_look(c.name);
        EXPECT_EQ(look.shape, c.shape);
        EXPECT_EQ(!look.icon.empty(), c.icon);
        EXPECT_EQ(!look.disabled_badge.empty(), c.badge);
        EXPECT_EQ(look.label, c.label);
        EXPECT_EQ(look.icon.size() % 3, 0u);
        EXPECT_EQ(static_cast<bool>(look.drawing), c.shape == Shape::drawing);
    }
}

TEST(GameSpriteLooks, DrawingsAreWholeTrianglesInsideTheirBox) {
    for (const char* name : {"BackdropYard", "BackdropBridge", "Money", "Bridge1"}) {
        for (const Vec2 size : {Vec2(1280, 720), Vec2(64, 64), Vec2(300, 120)}) {
            SCOPED_TRACE(testing::Message() << name << " " << size.x << " x " << size.y);
            const ui::ShapeList shapes = ui::sprite_look(name).drawing(size);
            ASSERT_FALSE(shapes.empty());
            EXPECT_EQ(shapes.size() % 3, 0u);
            for (const ui::ShapeVertex& v : shapes) {
                EXPECT_GE(v.position.x, -0.01f);
                EXPECT_GE(v.position.y, -0.01f);
                EXPECT_LE(v.position.x, size.x + 0.01f);
                EXPECT_LE(v.position.y, size.y + 0.01f);
            }
        }
    }
}

}  // namespace
}  // namespace crane
