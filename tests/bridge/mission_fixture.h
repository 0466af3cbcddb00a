#pragma once
// Small mission scenes for the mission, grab and play tests: target lists of pieces
// (renderer with mesh bounds, box collider), spawn places, a crane, panels, the ads
// manager with its fake advertisement, and a scene list of marker scenes so that a test
// can see which build index a button loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// scene_object.h first: asset_ref.h needs SceneObject complete.
#include "engine/core/scene_object.h"
#include "ads/orvek_ads_manager.h"
#include "bridge/bb_bridge_disabler.h"
#include "bridge/piese_shower.h"
#include "engine/core/class_info.h"
#include "engine/core/mesh_renderer.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/prefs/pref_store.h"
#include "tests/harness/fixture_world.h"

namespace crane::test::mission {

using nlohmann::json;

// The name a class is registered under, for scene files.
template <class T>
std::string class_name_of() {
    const ClassInfo* info = ClassRegistry::instance().find(typeid(T));
    EXPECT_NE(info, nullptr);
    return info ? info->name : std::string();
}

inline json vec(const Vec3& v) { return json::array({v.x, v.y, v.z}); }

inline json node(const std::string& name, const Vec3& position = Vec3(0), const Vec3& rotation = Vec3(0),
                 bool active = true) {
    return json{{"name", name},     {"position", vec(position)}, {"rotation", vec(rotation)},
                {"active", active}, {"children", json::array()}, {"components", json::array()}};
}

// A piece as the target lists hold them: a mesh modelled in mesh units, its origin at
// the mesh's bottom, and a box collider fitted to the mesh.
struct PieceShape {
    Vec3 mesh_size{200, 200, 200};
    Vec3 mesh_centre{0, 100, 0};
};

inline json piece(const std::string& name, const Vec3& position, const Vec3& rotation = Vec3(0), int layer = 0,
                  const PieceShape& shape = {}) {
    json o = node(name, position, rotation);
    o["layer"] = layer;
    o["components"] = json::array(
        {json{{"type", "MeshRenderer"},
              {"mesh_size", vec(shape.mesh_size)},
              {"mesh_offset", vec(shape.mesh_centre)},
              {"main_texture", "Stone"}},
         json{{"type", "CollisionBox"}, {"size", vec(shape.mesh_size)}, {"center", vec(shape.mesh_centre)}}});
    return o;
}

// A target list: a parent (inactive, as the scenes keep the lists of later levels) with
// count pieces T0.., each active so that set-up's hiding shows.
inline json target_list(const std::string& name, int count, const Vec3& position, const Vec3& scale,
                        const Vec3& rotation = Vec3(0), const Vec3& spacing = Vec3(2, 0, 0)) {
    json o = node(name, position, rotation, false);
    o["scale"] = vec(scale);
    for (int i = 0; i < count; ++i)
        o["children"].push_back(piece("T" + std::to_string(i), spacing * static_cast<float>(i), Vec3(0, 15.0f * i, 0)));
    return o;
}

inline json refs(const std::string& parent, const std::string& prefix, int count) {
    json out = json::array();
    for (int i = 0; i < count; ++i) out.push_back(parent + "/" + prefix + std::to_string(i));
    return out;
}

// The ads manager with its fake advertisement on, and the dispatcher it looks for.
inline std::vector<json> ads_objects() {
    json manager = node("AdsManager");
    manager["components"].push_back(
        json{{"type", "OrvekAdsManager"}, {"isDebugAds", true}, {"isUsedAdService", false}});
    json canvas = node("AdCanvas");
    canvas["components"] = json::array({json{{"type", "Canvas"}}, json{{"type", "RectBox"}}});
    json text = node("FakeMessageText");
    text["components"] = json::array({json{{"type", "RectBox"}}, json{{"type", "Text"}}});
    json close = node("CloseButton");
    close["components"] = json::array({json{{"type", "RectBox"}}, json{{"type", "Button"}}});
    canvas["children"] = json::array({text, close});
    manager["children"].push_back(canvas);
    json events = node("EventSystem");
    events["components"].push_back(json{{"type", "EventDispatcher"}});
    return {manager, events};
}

// A world whose scene list holds marker scenes 0 (menu) to 3 (island missions); slot
// `play_index` may hold a mission scene file instead.
class MissionWorld : public FixtureWorld {
public:
    MissionWorld() {
        OrvekAdsManager::reset_statics_for_tests();
        GameProfile p = world().profile();
        p.name = "missions";
        p.layers[13] = "BuiltPieces";
        p.layers[14] = "TargetPlace";
        const auto dir = source_dir() / "tests" / "fixtures" / "bridge";
        for (const char* stem : {"mission_marker_0", "mission_marker_1", "mission_marker_2", "mission_marker_3"})
            p.scenes.push_back({stem, dir / (std::string(stem) + ".json")});
        world().set_profile(std::move(p));
    }
    ~MissionWorld() { OrvekAdsManager::reset_statics_for_tests(); }

    void use_scene_file(int index, const std::string& stem) {
        GameProfile p = world().profile();
        p.scenes[static_cast<std::size_t>(index)] = {stem,
                                                     source_dir() / "tests" / "fixtures" / "bridge" / (stem + ".json")};
        world().set_profile(std::move(p));
    }

    PrefStore& prefs() { return world().prefs(); }
    void choose(int bridge, int level) {
        prefs().set_int("ChosenBridge", bridge);
        prefs().set_int("ChosenLevel", level);
    }

    bool load_objects(const std::vector<json>& objects) {
        json doc = {{"objects", json::array()}};
        for (const auto& o : objects) doc["objects"].push_back(o);
        for (const auto& o : ads_objects()) doc["objects"].push_back(o);
        return load(doc.dump());
    }

    // The fake interstitial is up; closes it so the next request shows again.
    bool take_interstitial() {
        SceneObject* canvas = world().find_path("AdsManager/AdCanvas");
        const bool shown = canvas && canvas->active_self();
        if (shown) OrvekAdsManager::Instance()->CloseFakeAd();
        return shown;
    }

    // Runs a frame and returns the build index of the scene it ended in.
    int scene_after_frame() {
        frames(1);
        return world().scene_index();
    }

    SceneObject* find(const std::string& path) { return world().find_path(path); }
    template <class T>
    T& component(const std::string& path) {
        SceneObject& o = object(path);
        T* c = o.get_component<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
};

inline std::vector<SceneObject*> objects_of(const std::vector<Handle<SceneObject>>& list) {
    std::vector<SceneObject*> out;
    for (const auto& h : list) out.push_back(h.get());
    return out;
}

inline void expect_near(const Vec3& a, const Vec3& b, const std::string& what, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

inline void expect_same_rotation(const Quat& a, const Quat& b, const std::string& what) {
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-4f) << what;
}

// The active-target marks: layer 14, a trigger collider, the red texture.
inline bool marked_active(const SceneObject& o) {
    const auto* c = o.get_component<Collider>();
    const auto* r = o.get_component<MeshRenderer>();
    return o.active_self() && o.layer() == 14 && c && c->is_trigger() && r && r->main_texture.name == "Red";
}

// --- the scenes of the four manager classes ---

inline std::string list_name(int bridge, int level) {
    return "M" + std::to_string(bridge) + "_" + std::to_string(level);
}
inline std::string list_path(int bridge, int level) { return "Lists/" + list_name(bridge, level); }

inline Vec3 spawn_position(int i) { return Vec3(3.0f * i, 1.0f, 50.0f + i); }
inline Vec3 spawn_rotation(int i) { return Vec3(5.0f, 7.0f * i, 0.0f); }

// The scene of one manager class: its lists (levels per bridge), spawn places, crane,
// win panel; the caller adds the class's own objects and fields.
struct ManagerScene {
    std::string type;
    std::vector<int> levels_per_bridge;
    int spawn_places = 0;
    int targets_per_list = 2;
    json manager_fields = json::object();
    std::vector<json> objects;

    std::vector<json> build() const {
        json lists = node("Lists");
        json manager = {{"type", type}, {"RedTexture", "Red"}};
        for (std::size_t b = 0; b < levels_per_bridge.size(); ++b)
            for (int v = 0; v < levels_per_bridge[b]; ++v) {
                const int bi = static_cast<int>(b);
                lists["children"].push_back(
                    target_list(list_name(bi, v), targets_per_list, Vec3(20.0f * bi, 5.0f, 10.0f * v), Vec3(0.0075f)));
                manager["Mission_" + std::to_string(b) + "_" + std::to_string(v)] =
                    refs(list_path(bi, v), "T", targets_per_list);
            }
        json spawns = node("Spawns");
        for (int i = 0; i < spawn_places; ++i)
            spawns["children"].push_back(node("S" + std::to_string(i), spawn_position(i), spawn_rotation(i)));
        manager["CraneSpawnPoints"] = refs("Spawns", "S", spawn_places);
        manager["Crane"] = "Crane";
        manager["WinPanel"] = "UI/WinPanel";
        for (auto it = manager_fields.begin(); it != manager_fields.end(); ++it) manager[it.key()] = it.value();
        json holder = node("Manager");
        holder["components"].push_back(manager);
        json ui = node("UI");
        ui["children"].push_back(node("WinPanel", Vec3(0), Vec3(0), false));
        std::vector<json> out = {holder, lists, spawns, node("Crane", Vec3(7, 0, 7), Vec3(0, 30, 0)), ui};
        out.insert(out.end(), objects.begin(), objects.end());
        return out;
    }
};

inline ManagerScene scene_of(std::string type, std::vector<int> levels_per_bridge, int spawn_places) {
    ManagerScene s;
    s.type = std::move(type);
    s.levels_per_bridge = std::move(levels_per_bridge);
    s.spawn_places = spawn_places;
    return s;
}

// BB_MissionManagerNew's scene: 49 lists, 49 spawn places, 14 tutorial panels, a bridge
// disabler with 10 parts and a piece shower with 24 pieces, all shown at first. The
// disabler's own start is held back (component disabled) so that the interstitial a test
// sees is the manager's.
inline ManagerScene newer_scene() {
    ManagerScene s = scene_of("BB_MissionManagerNew", {4, 4, 6, 6, 8, 7, 14}, 49);
    json tutors = node("Tutors");
    for (int k = 0; k < 14; ++k) tutors["children"].push_back(node("P" + std::to_string(k), Vec3(0), Vec3(0), false));
    s.manager_fields["TutorsPanel"] = refs("Tutors", "P", 14);
    json parts = node("Parts");
    json names = json::array();
    for (int i = 0; i < 10; ++i) {
        parts["children"].push_back(node("P" + std::to_string(i)));
        names.push_back("LevelStars0_0_" + std::to_string(i));
    }
    json disabler = node("Disabler");
    disabler["components"].push_back(
        json{{"type", class_name_of<BB_BridgeDisabler>()},
             {"enabled", false},  // its own start asks for an interstitial too; the tests count the manager's
             {"BridgeNames", names},
             {"BridgeParts", refs("Parts", "P", 10)}});
    json pieses = node("Pieses");
    for (int i = 0; i < 24; ++i) pieses["children"].push_back(node("P" + std::to_string(i)));
    json shower = node("Shower");
    shower["components"].push_back(json{{"type", class_name_of<PieseShower>()}, {"Pieses", refs("Pieses", "P", 24)}});
    s.objects = {tutors, parts, disabler, pieses, shower};
    return s;
}

inline ManagerScene with_greetings(ManagerScene s) {
    s.manager_fields["GreetingsPanel"] = "UIExtra/Greetings";
    json ui = node("UIExtra");
    ui["children"].push_back(node("Greetings", Vec3(0), Vec3(0), false));
    s.objects.push_back(ui);
    return s;
}

inline ManagerScene plain_scene() { return with_greetings(scene_of("BB_MissionManager", {3, 5, 5, 5, 9}, 27)); }
inline ManagerScene winter_scene() { return with_greetings(scene_of("BB_MissionManager_Winter", {4, 7, 10}, 21)); }

inline Vec3 barge_position(int i) { return Vec3(-40.0f - i, 0.5f, 30.0f + 2.0f * i); }

inline ManagerScene islands_scene() {
    ManagerScene s = with_greetings(scene_of("BB_MissionManager_Islands", {5, 5, 5}, 15));
    json barges = node("BargePlaces");
    for (int i = 0; i < 15; ++i)
        barges["children"].push_back(node("B" + std::to_string(i), barge_position(i), Vec3(0, 90, 0)));
    json derek = node("Derek", Vec3(100, 2, 0), Vec3(0, 45, 0), false);
    derek["components"].push_back(json{{"type", "BB_DerekCraneControls"}, {"x_limit_Max", 500}, {"x_limit_Min", -500}});
    json joystick = node("TowerJoystick");
    joystick["components"].push_back(json{{"type", "RectBox"}, {"anchored_position", json::array({150, 150})}});
    json camera_default = node("CameraDerekDefault", Vec3(60, 20, -30), Vec3(20, 10, 0));
    s.objects.insert(s.objects.end(),
                     {barges, derek, node("Barge", Vec3(0, 0, -60)), node("DerekCameraButton", Vec3(0), Vec3(0), false),
                      joystick, camera_default, node("Camera", Vec3(1, 2, 3))});
    s.manager_fields["BargePlaces"] = refs("BargePlaces", "B", 15);
    s.manager_fields["StrangeCrane"] = "Derek";
    s.manager_fields["Barge"] = "Barge";
    s.manager_fields["DerekCameraButton"] = "DerekCameraButton";
    s.manager_fields["TowerCraneJoystick"] = "TowerJoystick";
    s.manager_fields["CameraDerekDefault"] = "CameraDerekDefault";
    s.manager_fields["Camer"] = "Camera";
    s.manager_fields["BB_DCC"] = "Derek";
    return s;
}

// Loads the scene with the choice made and runs the starts.
template <class M>
M& start_manager(MissionWorld& w, const ManagerScene& scene, int bridge, int level) {
    w.choose(bridge, level);
    EXPECT_TRUE(w.load_objects(scene.build()));
    w.world().run_pending_starts();
    return w.component<M>("Manager");
}

}  // namespace crane::test::mission
