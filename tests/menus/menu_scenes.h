#pragma once
// The menus' fixture scenes, read from tests/fixtures/menus/ and changed per test where
// a case needs it, loaded into a fixture world whose profile lists them.
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/game_profile.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_box.h"
#include "engine/ui/ui_system.h"
#include "tests/harness/fixture_world.h"

namespace crane::test {

inline nlohmann::json fixture_scene(const std::string& relative) {
    std::ifstream in(source_dir() / "tests" / "fixtures" / "menus" / relative);
    EXPECT_TRUE(in.good()) << relative;
    return nlohmann::json::parse(in);
}

// The profile's scenes: index 0 the menu, 1 the play scene.
inline void use_profile(FixtureWorld& fx, const char* profile) {
    auto r = load_game_profile((source_dir() / "tests" / "fixtures" / "games" / profile).string(),
                               source_dir() / "tests" / "fixtures");
    ASSERT_TRUE(r.ok) << r.error;
    fx.world().set_profile(r.profile);
}

// Loads a fixture scene under its profile name, after an optional change; runs the
// first frame so every behaviour has started.
inline bool load_fixture(FixtureWorld& fx, const std::string& relative, const std::string& name,
                         const std::function<void(nlohmann::json&)>& change = {}) {
    nlohmann::json doc = fixture_scene(relative);
    if (change) change(doc);
    if (!fx.load(doc.dump(), name)) return false;
    fx.frames(1);
    return true;
}

// The object named `name` anywhere in a scene document.
inline nlohmann::json* find_in(nlohmann::json& objects, const std::string& name) {
    for (auto& o : objects) {
        if (o.value("name", "") == name) return &o;
        if (o.contains("children"))
            if (auto* found = find_in(o["children"], name)) return found;
    }
    return nullptr;
}

inline nlohmann::json& component_of(nlohmann::json& doc, const std::string& object, const std::string& type) {
    nlohmann::json* o = find_in(doc["objects"], object);
    EXPECT_NE(o, nullptr) << object;
    for (auto& c : (*o)["components"])
        if (c["type"] == type) return c;
    ADD_FAILURE() << object << " has no " << type;
    static nlohmann::json none;
    return none;
}

inline bool press(FixtureWorld& fx, const std::string& path) {
    const ui::UiResult r = fx.world().system<ui::UiSystem>().press_button(path);
    return r.ok;
}

inline bool active(FixtureWorld& fx, const std::string& path) { return fx.object(path).active_in_hierarchy(); }
inline bool active_self(FixtureWorld& fx, const std::string& path) { return fx.object(path).active_self(); }

inline std::string sprite(FixtureWorld& fx, const std::string& path) {
    auto* image = fx.object(path).get_component<ui::Image>();
    return image ? image->sprite.name : "(no image)";
}

inline Vec2 anchored(FixtureWorld& fx, const std::string& path) {
    return fx.object(path).get_component<ui::RectBox>()->anchored_position;
}

inline bool interactable(FixtureWorld& fx, const std::string& path) {
    return fx.object(path).get_component<ui::Button>()->interactable;
}

}  // namespace crane::test
