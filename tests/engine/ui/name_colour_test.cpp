// The colour a texture or sprite name stands for when there is no picture of it, and
// which names may become file names at all.
#include <gtest/gtest.h>

#include "engine/core/asset_ref.h"
#include "engine/ui/name_colour.h"

namespace crane::ui {
inline namespace CRANE_UNIT_ID {

enum class Hue { red, green, blue, yellow, white, black, grey };

bool has_hue(const Vec4& c, Hue h) {
    switch (h) {
    case Hue::red: return c.r > 0.6f && c.g < 0.3f && c.b < 0.3f;
    case Hue::green: return c.g > c.r + 0.2f && c.g > c.b + 0.2f;
    case Hue::blue: return c.b > c.r + 0.2f && c.b > c.g + 0.2f;
    case Hue::yellow: return c.r > 0.7f && c.g > 0.6f && c.b < 0.3f;
    case Hue::white: return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
    case Hue::black: return c.r < 0.1f && c.g < 0.1f && c.b < 0.1f;
    case Hue::grey: return std::abs(c.r - c.g) < 0.05f && std::abs(c.g - c.b) < 0.05f;
    }
    return false;
}

TEST(NameColour, ColourWordsInTheName) {
    struct Case {
        const char* name;
        Hue hue;
    } cases[] = {
        {"RedTexture", Hue::red},      {"redtexture", Hue::red},       {"TARGET_RED", Hue::red},
        {"GreenMat", Hue::green},      {"BlueSteel", Hue::blue},        {"Yellow", Hue::yellow},
        {"white_paint", Hue::white},   {"Black", Hue::black},           {"Gray", Hue::grey},
        {"GreenRed", Hue::green},      // the word that starts first wins
        {"Concrete", Hue::grey},
    };
    for (const auto& c : cases) {
        const auto got = named_colour(c.name);
        ASSERT_TRUE(got.has_value()) << c.name;
        EXPECT_TRUE(has_hue(*got, c.hue)) << c.name << " -> " << got->r << " " << got->g << " " << got->b;
        EXPECT_EQ(got->a, 1.0f);
        EXPECT_EQ(texture_colour_for(c.name), *got);
        EXPECT_EQ(sprite_colour_for(c.name), *got);
    }
}

TEST(NameColour, DarkAndLightShadeTheWordAfterThem) {
    const Vec4 blue = *named_colour("Blue");
    const Vec4 dark = *named_colour("DarkBlueGlass");
    const Vec4 light = *named_colour("LightBlue");
    EXPECT_TRUE(has_hue(dark, Hue::blue));
    EXPECT_LT(dark.b, blue.b);
    EXPECT_GT(light.r, blue.r);
    EXPECT_GT(light.b, blue.b);
    // After the colour word it is just part of the name.
    EXPECT_EQ(*named_colour("BlueDark"), blue);
}

TEST(NameColour, NamesWithoutAColourWord) {
    EXPECT_FALSE(named_colour("Crate01").has_value());
    // Textures get a steady colour of their own, muted; different names differ.
    const Vec4 a = texture_colour_for("Crate01");
    EXPECT_EQ(a, texture_colour_for("Crate01"));
    EXPECT_NE(a, texture_colour_for("Crate02"));
    EXPECT_LT(std::max({a.r, a.g, a.b}) - std::min({a.r, a.g, a.b}), 0.35f);
    // Sprites show their Image colour as set.
    EXPECT_EQ(sprite_colour_for("JoystickKnob"), Vec4(1, 1, 1, 1));
}

TEST(AssetNames, OnlyPlainNamesReachTheDisk) {
    struct Case {
        const char* name;
        bool plain;
    } cases[] = {
        {"RedTexture", true}, {"track_01", true}, {"Deck plank-2.v1", true},
        {"", false},          {"../secret", false}, {"a/b", false},
        {"a\\b", false},      {".hidden", false},   {"x..y", false},
        {"/etc/passwd", false}, {"name\n", false},  {"$(rm)", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_plain_asset_name(c.name), c.plain) << c.name;
}

}  // namespace
}  // namespace crane::ui
