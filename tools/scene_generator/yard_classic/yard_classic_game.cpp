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
    // In a row right of the crane's Camera button, clear of it.
    add_child(ui, with_caption(button("PauseButton", 100, -50, 140, 60, {op("ChangeState", "Pause")}, "ButtonPause", top),
                               "Pause", 24));
    add_child(ui, with_caption(button("ResumeButton", 250, -50, 140, 60, {op("ChangeState", "Play")}, "ButtonPlay", top),
                               "Play", 24));
    add_child(ui, with_caption(button("RestartButton", 400, -50, 140, 60, {op("LevelRestart")}, "ButtonRestart", top),
                               "Restart", 24));
    add_child(ui, with_caption(button("MenuButton", 550, -50, 140, 60, {op("LoadMenu")}, "ButtonMenu", top), "Menu", 24));
    add_child(gm, ui);
    return gm;
}

json* child_named(json& o, const std::string& name) {
    for (auto& c : o["children"])
        if (c["name"] == name) return &c;
    throw std::runtime_error("yard-classic: \"" + o["name"].get<std::string>() + "\" has no child \"" + name + "\"");
}

// Every older level opens under the newer yard's first tutorial; its words must fit
// digging as well as carrying.
void retell_tutorial(json& ui) {
    json& tutorial = *child_named(*child_named(ui, "Tutorials"), "L0V0");
    const auto say = [&](const char* child, const char* words) {
        for (auto& c : child_named(tutorial, child)->at("components"))
            if (c["type"] == "Text") c["text"] = words;
    };
    say("Title", "Crane yard");
    say("Task", "Dig with the bucket and empty it into the truck, or set the containers on the green place.");
}

// The older yard's camera-pose holder on the crane, and its drag control on the slewing
// pad, where it notes the pointer's presses and drags in the log.
void keep_older_holders(json& objects) {
    json holder = component("Crane");
    holder["cam_poses"] = json::array({vec({0, 14, -22}), vec({18, 10, 0})});
    holder["cam_rotes"] = json::array({vec({25, 0, 0}), vec({20, -90, 0})});
    holder["cam_place_id"] = 0;
    add_component(*find_object(objects, "Crane"), holder);
    json& controls = *find_object(objects, "Controls");
    add_component(*child_named(controls, "SlewPad"), component("TelescopicControl"));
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
    retell_tutorial(*find_object(objects, "UI"));
    // The game manager's row of buttons takes the top of the screen; the goal goes under it.
    for (const char* name : {"GoalBand", "Goal"})
        (*find_component(*child_named(*find_object(objects, "UI"), name), "RectBox"))["anchored_position"] =
            vec2(0, -120);
    keep_older_holders(objects);
    // The game manager pauses here; one Pause button on screen, not two.
    json& controls = find_object(objects, "Controls")->at("children");
    for (auto it = controls.begin(); it != controls.end(); ++it)
        if ((*it)["name"] == "PauseButton") {
            controls.erase(it);
            break;
        }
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
