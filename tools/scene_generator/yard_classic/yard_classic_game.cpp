#include <stdexcept>
#include <string>

#include "tools/scene_generator/yard/yard_scenes.h"
#include "tools/scene_generator/yard_classic/yard_classic_scenes.h"

namespace scenegen::yard_classic {
namespace {

// Crates ride under a hook of this name in a fixed pose.
constexpr const char* hook_name = "CRAHOOK";

// Every reference to the newer yard's "Hook" (a whole path or its start) now names the
// crate hook.
void rename_hook(json& j) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s == "Hook" || s.rfind("Hook/", 0) == 0) j = hook_name + s.substr(4);
        return;
    }
    if (j.is_structured())
        for (auto& v : j) rename_hook(v);
}

json* find_object(json& objects, const std::string& name) {
    for (auto& o : objects)
        if (o["name"] == name) return &o;
    throw std::runtime_error("yard-classic: the yard play scene has no object \"" + name + "\"");
}

json* find_component(json& o, const std::string& type) {
    for (auto& c : o["components"])
        if (c["type"] == type) return &c;
    throw std::runtime_error("yard-classic: \"" + o["name"].get<std::string>() + "\" has no " + type);
}

// The crane's level controller carries the ten set-ups; the bucket that digs rides on
// the hook, inside the crane so the bucket's dig reaches the crane's Main.
void fit_crane(json& crane) {
    json& lc = *find_component(crane, "LevelController");
    for (int n = 1; n <= level_count; ++n) {
        json list = json::array({"Levels/Level" + std::to_string(n)});
        if (is_storm_level(n)) list.push_back("Ship");
        lc["level" + std::to_string(n)] = list;
    }
    lc["level4_goal"] = 4;
    lc["swayShip"] = "Ship";
    lc["skyCalm"] = "SkyCalm";
    lc["skyStorm"] = "SkyStorm";
    (*find_component(crane, "Main"))["bucket"] = "Crane/Bucket";
    json bucket = object("Bucket");
    bucket["tag"] = "bucket";
    json body = component("PhysicsBody");
    body["kinematic"] = true;
    body["use_gravity"] = false;
    add_component(bucket, body);
    json trigger = component("CollisionSphere");
    trigger["radius"] = 0.6;
    trigger["trigger"] = true;
    add_component(bucket, trigger);
    add_component(bucket, component("Bucket"));
    json follow = component("FollowPosition");
    follow["target"] = hook_name;
    add_component(bucket, follow);
    // The dig places' and the truck's markers hide as these come near.
    add_child(bucket, object("Excavator"));
    add_child(bucket, object("Digger"));
    add_child(crane, bucket);
}

// Pause, restart and menu through the game manager, over the newer yard's controls.
json game_manager_ui() {
    json gm = object("GameManager");
    json m = component("GameManager");
    m["screenGame"] = "Controls";
    m["screenPause"] = "UI/PausePanel";
    m["screenWin"] = "UI/WinPanel";
    m["screenLose"] = "UI/LoseScreen";
    m["star"] = json::array({"Stars0", "Stars1", "Stars2", "Stars3"});
    add_component(gm, m);
    json ui = canvas("GameButtons", 2);
    const auto op = [](const char* name, std::optional<json> arg = std::nullopt) {
        return binding("GameManager", "GameManager", name, std::move(arg));
    };
    add_child(ui, with_caption(button("PauseButton", -300, -50, 150, 60, {op("ChangeState", "Pause")}, "ButtonBack", top),
                               "Pause", 24));
    add_child(ui, with_caption(button("ResumeButton", -140, -50, 150, 60, {op("ChangeState", "Play")}, "ButtonBack", top),
                               "Play", 24));
    add_child(ui, with_caption(button("RestartButton", 140, -50, 150, 60, {op("LevelRestart")}, "ButtonBack", top),
                               "Restart", 24));
    add_child(ui, with_caption(button("MenuButton", 300, -50, 150, 60, {op("LoadMenu")}, "ButtonBack", top), "Menu", 24));
    add_child(gm, ui);
    return gm;
}

json level_router() {
    json r = object("LevelRouter");
    json c = component("LevelRouter");
    c["levels"] = "Crane";
    add_component(r, c);
    return r;
}

json init_scene() {
    json o = object("InitScene");
    json c = component("InitScene");
    json names = json::array();
    const json shared = shared_templates();
    for (const auto& [name, t] : shared.items()) names.push_back(name);
    c["templates"] = names;
    add_component(o, c);
    return o;
}

}  // namespace

std::string game_scene() {
    json doc = json::parse(yard::game_scene());
    rename_hook(doc);
    json& objects = doc["objects"];
    find_object(objects, hook_name);
    fit_crane(*find_object(objects, "Crane"));
    const json shared = shared_templates();
    for (const auto& [name, t] : shared.items()) doc["templates"][name] = t;
    json levels = object("Levels");
    for (int n = 1; n <= level_count; ++n) add_child(levels, level_objects(n));
    objects.push_back(levels);
    objects.push_back(ship());
    objects.push_back(level_router());
    objects.push_back(init_scene());
    // First, so the crane's operator, starting after it, freezes the level under its
    // tutorial again.
    objects.insert(objects.begin(), game_manager_ui());
    return doc.dump(1) + "\n";
}

}  // namespace scenegen::yard_classic
