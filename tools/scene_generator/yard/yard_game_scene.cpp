#include "tools/scene_generator/yard/yard_scenes.h"

namespace scenegen::yard {

// One play scene serves every level: the level set-up on the crane moves the crane to the
// level's site, shows what earlier levels built and sets the drop places where this
// level's part goes.
std::string game_scene() {
    const std::vector<Site> all = sites();
    for (const Site& s : all) check_site(s);
    json doc;
    json templates = json::object();
    for (const char* look : container_looks) templates[look] = container_template(look, look);
    doc["templates"] = templates;
    json objects = json::array();
    json events = object("Events");
    add_component(events, component("EventDispatcher"));
    objects.push_back(events);
    objects.push_back(main_camera());
    json site_group = object("Sites");
    for (const Site& s : all) add_child(site_group, site_scenery(s));
    objects.push_back(site_group);
    objects.push_back(crane(all));
    objects.push_back(hook_and_rope());
    objects.push_back(rope());
    objects.push_back(hook_cues());
    objects.push_back(hook_follow_view());
    objects.push_back(drop_places());
    objects.push_back(goods_controller());
    json ambience = object("Ambience");
    json sound = component("AudioSource");
    sound["loop"] = true;
    sound["volume"] = 0.3;
    add_component(ambience, sound);
    objects.push_back(inactive(ambience));
    for (json& canvas_object : game_ui(all)) objects.push_back(std::move(canvas_object));
    doc["objects"] = objects;
    return doc.dump(1) + "\n";
}

}  // namespace scenegen::yard
