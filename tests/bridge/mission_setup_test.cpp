// Mission set-up of the four managers: which list, spawn place, panels, earlier levels,
// bridge parts and pre-placed pieces a (bridge, level) selects, the free piece and the
// first target, unknown levels, and the mission's buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/bb_bridge_disabler.h"
#include "bridge/bb_derek_crane_controls.h"
#include "bridge/bb_mission_manager.h"
#include "bridge/bb_mission_manager_islands.h"
#include "bridge/bb_mission_manager_new.h"
#include "bridge/bb_mission_manager_winter.h"
#include "bridge/piese_shower.h"
#include "engine/core/class_info.h"
#include "engine/input/onscreen_joystick.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_box.h"
#include "tests/bridge/mission_fixture.h"

namespace crane::test::mission {
// Runs the set-up of the four mission managers on generated scenes and checks what a stored bridge
// and level turn into. A test stores the choice, loads the scene, adjusts objects where it needs
// to, and only then lets the pending starts run, because the set-up happens there. The results are
// read from the scene objects, the log and the fake advertisement. The button tests go on from a
// started mission to pausing, restarting and leaving, where the scene change itself is seen one
// frame after the call.
inline namespace CRANE_UNIT_ID {

// Checks that the targets are the pieces of the given list, that the list's parent was switched
// on, and that the first piece carries the active marks while the later ones are hidden.
void expect_targets_opened(MissionWorld& w, const std::vector<Handle<SceneObject>>& targets, int bridge, int level) {
    const std::string where = list_name(bridge, level);
    // Guards the front() calls below. A failed ASSERT leaves this helper, not the test that called
    // it.
    ASSERT_FALSE(targets.empty()) << where;
    EXPECT_EQ(targets.front()->parent(), w.find(list_path(bridge, level))) << where;
    EXPECT_TRUE(targets.front()->parent()->active_self()) << where;
    EXPECT_TRUE(marked_active(*targets.front())) << where;
    for (std::size_t i = 1; i < targets.size(); ++i) EXPECT_FALSE(targets[i]->active_self()) << where << " T" << i;
}

// Counts direct children by their own active flag, so an inactive parent does not change the
// number.
int active_children(MissionWorld& w, const std::string& parent) {
    int n = 0;
    for (auto& c : w.object(parent).children()) n += c->active_self() ? 1 : 0;
    return n;
}

// ---------------------------------------------------------------------------------------

TEST(MissionSetup, NewerManagerSelectsFromItsLevelTable) {
    // The list columns are separate from the asked level because the table does not map them one
    // to one: bridge 3, level 4 selects list 3_5. Spawn places are not one per level either, as
    // levels 0 and 1 of bridge 0 share place 0.
    struct Case {
        int bridge, level;
        int list_bridge, list_level;  // the list it must select
        int spawn;
        int built_before;  // earlier levels of the bridge shown built
        int tutor;         // -1: none
        int pieces;        // -1: PieseShower untouched (all 24 shown)
    } cases[] = {
        {0, 0, 0, 0, 0, 0, 0, -1},   {0, 1, 0, 1, 0, 1, 1, 4},    {0, 3, 0, 3, 1, 3, 3, 8},
        {1, 2, 1, 2, 4, 2, 6, 12},   {2, 0, 2, 0, 6, 0, 8, -1},   {2, 5, 2, 5, 7, 5, 13, 20},
        {3, 0, 3, 0, 14, 0, 0, -1},  {3, 3, 3, 3, 17, 0, -1, -1}, {3, 4, 3, 5, 19, 0, -1, -1},
        {4, 7, 4, 7, 27, 0, -1, -1}, {5, 0, 5, 0, 28, 0, -1, -1}, {6, 13, 6, 13, 48, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("bridge " + std::to_string(c.bridge) + ", level " + std::to_string(c.level));
        MissionWorld w;
        auto& m = start_manager<BB_MissionManagerNew>(w, newer_scene(), c.bridge, c.level);

        EXPECT_EQ(m.spawn_place_index(), c.spawn);
        const auto& list = w.object(list_path(c.list_bridge, c.list_level));
        ASSERT_EQ(m.Targets.size(), 2u);
        // The targets must keep the order of the list's children, since the mission starts with
        // the first.
        EXPECT_EQ(m.Targets[0].get(), list.child(0));
        EXPECT_EQ(m.Targets[1].get(), list.child(1));
        expect_targets_opened(w, m.Targets, c.list_bridge, c.list_level);

        const Transform& crane = w.object("Crane").transform();
        expect_near(crane.position(), spawn_position(c.spawn), "crane position");
        expect_same_rotation(crane.rotation(), quat_from_euler(spawn_rotation(c.spawn)), "crane rotation");

        // A row with 2 checks levels 0 and 1 of the same bridge, both pieces of each; with 0 the
        // loop does not run.
        for (int v = 0; v < c.built_before; ++v) {
            EXPECT_TRUE(w.object(list_path(c.bridge, v)).child(0)->active_self()) << "earlier level " << v;
            EXPECT_TRUE(w.object(list_path(c.bridge, v)).child(1)->active_self()) << "earlier level " << v;
        }
        // A tutor of -1 equals no k, so such a row requires the fourteen panels to be hidden.
        for (int k = 0; k < 14; ++k)
            EXPECT_EQ(w.object("Tutors/P" + std::to_string(k)).active_self(), k == c.tutor) << "tutorial " << k;
        // The scene starts with 24 pieces shown, so 24 is the count an untouched shower leaves.
        EXPECT_EQ(active_children(w, "Pieses"), c.pieces < 0 ? 24 : c.pieces);
        // The disabler shows as many bridge parts as the spawn place index says.
        EXPECT_EQ(active_children(w, "Parts"), std::min(c.spawn, 10));
        // One line per part, shown or not: the row with spawn place 0 shows no part and still logs
        // ten. Places from 10 up show the full ten parts.
        EXPECT_EQ(w.log().count("Show part "), 10u);
        EXPECT_TRUE(w.take_interstitial());
    }
}

TEST(MissionSetup, ListedLevelsOfEveryManagerAndNoOthers) {
    struct Case {
        const char* name;
        ManagerScene (*scene)();
        std::vector<int> levels;  // per bridge
        // The running total of the levels before each bridge: 3, 5, 5, 5 and 9 levels give 0, 3,
        // 8, 13 and 18.
        std::vector<int> first_spawn;
    } managers[] = {
        {"BB_MissionManager", plain_scene, {3, 5, 5, 5, 9}, {0, 3, 8, 13, 18}},
        {"BB_MissionManager_Winter", winter_scene, {4, 7, 10}, {0, 4, 11}},
        {"BB_MissionManager_Islands", islands_scene, {5, 5, 5}, {0, 5, 10}},
    };
    for (const auto& c : managers) {
        const ManagerScene scene = c.scene();
        for (std::size_t b = 0; b < c.levels.size(); ++b) {
            const int bi = static_cast<int>(b);
            // The first level, the last one and one past it. With 3 levels that is 0, 2 and 3, and
            // 3 must be refused.
            for (int v : {0, c.levels[b] - 1, c.levels[b]}) {
                SCOPED_TRACE(std::string(c.name) + " bridge " + std::to_string(b) + ", level " + std::to_string(v));
                MissionWorld w;
                w.choose(bi, v);
                ASSERT_TRUE(w.load_objects(scene.build()));
                w.world().run_pending_starts();
                const bool known = v < c.levels[b];
                EXPECT_EQ(w.log().contains(LogLevel::warning, "has no mission"), !known);
                // The scene has no list for a refused level, so the checks below would have
                // nothing to look up.
                if (!known) continue;
                const Component* m = w.object("Manager").find_component_by_class(c.name);
                ASSERT_NE(m, nullptr);
                // Bridge 2, level 9 of the winter manager gives 11 + 9 = 20, the last of its 21
                // spawn places.
                const int spawn = c.first_spawn[b] + v;
                expect_near(w.object("Crane").transform().position(), spawn_position(spawn), "crane");
                const auto& list = w.object(list_path(bi, v));
                EXPECT_TRUE(marked_active(*list.child(0)));
                EXPECT_FALSE(list.child(1)->active_self());
            }
        }
    }
}

// Covers a level past the end as well as bridges above and below the range. Bridge 3, level 5 of
// the newer manager is unknown although the scene holds a list 3_5, because its table reaches that
// list through level 4.
TEST(MissionSetup, UnknownLevelWarnsAndReturnsToTheMenuAtNormalSpeed) {
    struct Case {
        ManagerScene (*scene)();
        const char* name;
        int bridge, level;
    } cases[] = {
        {newer_scene, "BB_MissionManagerNew", 3, 5},        {newer_scene, "BB_MissionManagerNew", 7, 0},
        {plain_scene, "BB_MissionManager", 0, 3},           {winter_scene, "BB_MissionManager_Winter", 2, 10},
        {islands_scene, "BB_MissionManager_Islands", 0, 5}, {islands_scene, "BB_MissionManager_Islands", -1, 0},
    };
    for (const auto& c : cases) {
        const std::string pair = "bridge " + std::to_string(c.bridge) + ", level " + std::to_string(c.level);
        SCOPED_TRACE(std::string(c.name) + " " + pair);
        MissionWorld w;
        w.choose(c.bridge, c.level);
        ASSERT_TRUE(w.load_objects(c.scene().build()));
        // Time is stopped before the starts, so the 1.0 expected below can only come from the
        // manager's way out.
        w.world().set_time_scale(0);
        w.world().run_pending_starts();
        EXPECT_TRUE(w.log().contains(LogLevel::warning, std::string(c.name) + " has no mission for " + pair));
        EXPECT_EQ(w.world().time_scale(), 1.0);
        // Leaving for the menu must not ask for an advertisement, while a normal set-up does.
        EXPECT_FALSE(w.take_interstitial());
        EXPECT_EQ(w.scene_after_frame(), 0);
        EXPECT_NE(w.find("Marker0"), nullptr);
    }
}

TEST(MissionSetup, FreePieceIsACopyMadeBeforeTheTargetIsMarked) {
    struct Case {
        ManagerScene (*scene)();
        const char* name;
    } cases[] = {{newer_scene, "BB_MissionManagerNew"},
                 {plain_scene, "BB_MissionManager"},
                 {winter_scene, "BB_MissionManager_Winter"},
                 {islands_scene, "BB_MissionManager_Islands"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MissionWorld w;
        // Bridge 0, level 1 exists in the tables of all four managers, so one choice serves them.
        w.choose(0, 1);
        ManagerScene scene = c.scene();
        ASSERT_TRUE(w.load_objects(scene.build()));
        // The scene puts the second level's first piece on layer 5.
        w.object(list_path(0, 1)).child(0)->set_layer(5);
        w.world().run_pending_starts();
        SceneObject& target = *w.object(list_path(0, 1)).child(0);
        const auto* m = w.object("Manager").find_component_by_class(c.name);
        ASSERT_NE(m, nullptr);
        SceneObject* piece = nullptr;
        // The four classes are tried one by one because each holds its free piece in a member of
        // its own; if none matches, piece stays null and the ASSERT below stops the test.
        if (auto* n = dynamic_cast<const BB_MissionManagerNew*>(m)) piece = n->SinglePiece.get();
        if (auto* p = dynamic_cast<const BB_MissionManager*>(m)) piece = p->SinglePiece.get();
        if (auto* p = dynamic_cast<const BB_MissionManager_Winter*>(m)) piece = p->SinglePiece.get();
        if (auto* p = dynamic_cast<const BB_MissionManager_Islands*>(m)) piece = p->SinglePiece.get();
        ASSERT_NE(piece, nullptr);
        EXPECT_NE(piece, &target);
        EXPECT_EQ(piece->name(), target.name());
        EXPECT_EQ(piece->layer(), 5);
        EXPECT_FALSE(piece->get_component<Collider>()->is_trigger());
        EXPECT_TRUE(piece->get_component<Collider>()->in_simulation()) << "the hook must be able to touch it";
        EXPECT_EQ(piece->get_component<MeshRenderer>()->main_texture.name, "Stone");
        EXPECT_TRUE(marked_active(target));
        expect_same_rotation(piece->transform().rotation(), target.transform().rotation(), "piece rotation");
        EXPECT_TRUE(w.take_interstitial());
    }
}

TEST(MissionSetup, WhereEachManagerMakesTheFirstFreePiece) {
    // Bridge 0, level 1 puts the crane on spawn place 1 in the older tables.
    const Vec3 crane = spawn_position(1);
    // The spawn place is tilted by 5 degrees, so its own up axis differs from the world's. The
    // expected heights use both: 15 along this axis, then the last 2 or 3 along the world's y.
    const Vec3 crane_up = quat_from_euler(spawn_rotation(1)) * Vec3(0, 1, 0);
    {
        MissionWorld w;
        // Its table puts bridge 0, level 1 on spawn place 0.
        auto& m = start_manager<BB_MissionManagerNew>(w, newer_scene(), 0, 1);
        // Place 0 is tilted as well, so the newer manager's offset also has to follow the crane's
        // axis and not plain y.
        const Vec3 up0 = quat_from_euler(spawn_rotation(0)) * Vec3(0, 1, 0);
        expect_near(m.SinglePiece->transform().position(), spawn_position(0) + 15.0f * up0 + Vec3(0, 3, 0), "newer");
    }
    {
        MissionWorld w;
        auto& m = start_manager<BB_MissionManager>(w, plain_scene(), 0, 1);
        expect_near(m.SinglePiece->transform().position(), crane + 15.0f * crane_up + Vec3(0, 3, 0), "first");
        EXPECT_EQ(m.SinglePiece->parent(), nullptr);
    }
    {
        MissionWorld w;
        auto& m = start_manager<BB_MissionManager_Winter>(w, winter_scene(), 0, 1);
        // Two up, and not centred on its mesh.
        expect_near(m.SinglePiece->transform().position(), crane + 15.0f * crane_up + Vec3(0, 2, 0), "winter");
    }
    {
        MissionWorld w;
        auto& m = start_manager<BB_MissionManager_Islands>(w, islands_scene(), 0, 1);
        SceneObject& piece = *m.SinglePiece;
        // Here the piece hangs under the barge instead of standing free by the crane, so its place
        // follows from the barge's.
        EXPECT_EQ(piece.parent(), w.find("Barge"));
        expect_near(w.object("Barge").transform().position(), barge_position(1), "barge");
        // Centred on its mesh along its own (turned) axes, then 4 up.
        const Quat turn = piece.transform().rotation();
        // 0.0075 is the scale the scene gives its lists and 100 the height of the mesh centre
        // above the origin, so the piece is shifted by 0.75 along its own axis.
        const Vec3 centring = turn * (-0.0075f * Vec3(0, 100, 0));
        // In height this is 0.5 for the barge place, minus 0.75, plus 4, which makes 3.75, as this
        // target is not tilted.
        expect_near(piece.transform().position(), barge_position(1) + centring + Vec3(0, 4, 0), "islands");
    }
}

TEST(MissionSetup, NewerManagerScalesThePieceFromTheListParentWithYAndZSwapped) {
    // With one target there is nothing to hide after the first; with three the remaining two must
    // be hidden. The scale must be the same for both counts.
    for (int count : {1, 3}) {
        SCOPED_TRACE(std::to_string(count) + " targets");
        MissionWorld w;
        ManagerScene scene = newer_scene();
        scene.targets_per_list = count;
        w.choose(1, 0);
        ASSERT_TRUE(w.load_objects(scene.build()));
        SceneObject& list = w.object(list_path(1, 0));
        // Set after loading and before the starts, as the set-up reads the scale. Together with
        // the 2 of the outer parent the list's scale becomes (2, 3, 4).
        list.transform().set_local_scale(Vec3(1, 1.5f, 2));
        w.object("Lists").transform().set_local_scale(Vec3(2, 2, 2));
        w.world().run_pending_starts();
        auto& m = w.component<BB_MissionManagerNew>("Manager");

        ASSERT_EQ(m.Targets.size(), static_cast<std::size_t>(count));
        expect_targets_opened(w, m.Targets, 1, 0);
        EXPECT_EQ(m.CurrentTarget, 0);
        // (2, 3, 4) with y and z exchanged gives (2, 4, 3); the log line below shows the value
        // before the exchange.
        expect_near(m.SinglePiece->transform().local_scale(), Vec3(2, 4, 3), "piece scale");
        EXPECT_TRUE(w.log().contains("Temp: (2.0, 3.0, 4.0)"));
    }
}

// Level 4 of bridge 1 lies on spawn place 5 + 4 = 9. The ordinary crane is switched off there, and
// the derrick crane, its camera and its button take over.
TEST(MissionSetup, IslandDerrickLevelHandsTheMissionToTheDerrickCrane) {
    MissionWorld w;
    auto& m = start_manager<BB_MissionManager_Islands>(w, islands_scene(), 1, 4);
    EXPECT_TRUE(m.DerekLevel);
    EXPECT_FALSE(w.object("Crane").active_self());
    expect_near(w.object("Crane").transform().position(), spawn_position(9), "tower crane still moved");
    SceneObject& derek = w.object("Derek");
    EXPECT_TRUE(derek.active_self());
    expect_near(derek.transform().position(), spawn_position(9), "derrick crane");
    // Only the position is taken from the spawn place, whose own rotation would be (5, 63, 0).
    expect_same_rotation(derek.transform().rotation(), quat_from_euler(Vec3(0, 45, 0)), "derrick keeps its rotation");
    const auto& controls = w.component<BB_DerekCraneControls>("Derek");
    // The scene starts with limits of 500 and -500. Place 9 has x = 27 and the first target x =
    // 20, so the range becomes 21 to 27.
    EXPECT_FLOAT_EQ(controls.x_limit_Max, spawn_position(9).x);
    EXPECT_FLOAT_EQ(controls.x_limit_Min, m.Targets[0]->transform().position().x + 1.0f);
    // The camera starts as a root object, so finding it under this path already shows that it was
    // moved to the new parent.
    SceneObject& camera = w.object("CameraDerekDefault/Camera");
    expect_near(camera.transform().position(), Vec3(60, 20, -30), "camera");
    expect_same_rotation(camera.transform().rotation(), quat_from_euler(Vec3(20, 10, 0)), "camera rotation");
    EXPECT_TRUE(w.object("DerekCameraButton").active_self());
    const Vec2 joystick = w.component<ui::RectBox>("TowerJoystick").anchored_position;
    // The joystick starts at (150, 150); it is put out of the way by its position, and the test
    // does not look at its active flag.
    EXPECT_EQ(joystick, Vec2(-1000, -1000));
    expect_near(w.object("Barge").transform().position(), barge_position(9), "barge");
}

TEST(MissionSetup, GreetingsPanelOnlyOnTheFirstLevelOfTheFirstBridge) {
    // The rows vary one number at a time: the right bridge with the wrong level, and the right
    // level with the wrong bridge, must both leave the panel hidden.
    struct Case {
        ManagerScene (*scene)();
        int bridge, level;
        bool greeted;
    } cases[] = {{plain_scene, 0, 0, true},   {plain_scene, 0, 1, false},  {winter_scene, 0, 0, true},
                 {winter_scene, 1, 0, false}, {islands_scene, 0, 0, true}, {islands_scene, 2, 0, false}};
    for (const auto& c : cases) {
        MissionWorld w;
        w.choose(c.bridge, c.level);
        ASSERT_TRUE(w.load_objects(c.scene().build()));
        w.world().run_pending_starts();
        EXPECT_EQ(w.object("UIExtra/Greetings").active_self(), c.greeted) << c.bridge << "," << c.level;
    }
}

// ---------------------------------------------------------------------------------------
// Buttons

TEST(MissionButtons, LeaveAtNormalSpeedForTheOwnSceneOrTheMenu) {
    struct Case {
        ManagerScene (*scene)();
        const char* name;
        // The build index RestartLevel must load. The newer manager and BB_MissionManager share
        // index 1, while winter has 2 and the islands 3.
        int own_scene;
    } cases[] = {{newer_scene, "BB_MissionManagerNew", 1},
                 {plain_scene, "BB_MissionManager", 1},
                 {winter_scene, "BB_MissionManager_Winter", 2},
                 {islands_scene, "BB_MissionManager_Islands", 3}};
    for (const auto& c : cases) {
        for (const char* op : {"RestartLevel", "ButtonBackToMenu"}) {
            SCOPED_TRACE(std::string(c.name) + "." + op);
            MissionWorld w;
            w.choose(0, 1);
            ASSERT_TRUE(w.load_objects(c.scene().build()));
            w.world().run_pending_starts();
            // Found by class name and driven by operation name, so one loop can serve four classes
            // without naming their types.
            Component* m = w.object("Manager").find_component_by_class(c.name);
            ASSERT_NE(m, nullptr);
            ASSERT_TRUE(call_operation(*m, "PausePressed"));
            EXPECT_EQ(w.world().time_scale(), 0.0);
            ASSERT_TRUE(call_operation(*m, "ButtonStartPressed"));
            EXPECT_EQ(w.world().time_scale(), 1.0);
            // Paused again so that time stands still when the leaving button is pressed; otherwise
            // the 1.0 below would be left over from the start button.
            ASSERT_TRUE(call_operation(*m, "PausePressed"));
            ASSERT_TRUE(call_operation(*m, op));
            EXPECT_EQ(w.world().time_scale(), 1.0);
            // The choice is kept: the reloaded scene sets up the same level.
            EXPECT_EQ(w.prefs().get_int("ChosenLevel"), 1);
            // The scene changes during the frame, so the manager is still usable above and must
            // not be touched after this line.
            EXPECT_EQ(w.scene_after_frame(), std::string(op) == "RestartLevel" ? c.own_scene : 0);
        }
    }
}

TEST(MissionButtons, JoystickImagesFollowPauseAndStart) {
    MissionWorld w;
    ManagerScene scene = newer_scene();
    // Builds one stick: a background with an image and, under it, a knob with an image and the
    // joystick component. Hiding a stick therefore has to reach the parent's image as well as the
    // knob's own.
    auto joystick = [](const std::string& name, bool active) {
        json back = node(name, Vec3(0), Vec3(0), active);
        back["components"] = json::array({json{{"type", "RectBox"}}, json{{"type", "Image"}}});
        json knob = node("Knob");
        knob["components"] =
            json::array({json{{"type", "RectBox"}}, json{{"type", "Image"}}, json{{"type", "OnScreenJoystick"}}});
        back["children"].push_back(knob);
        return back;
    };
    json canvas = node("Controls");
    canvas["components"].push_back(json{{"type", "Canvas"}});
    // The third stick starts inactive, to show that pausing passes it over.
    canvas["children"] = json::array({joystick("Left", true), joystick("Right", true), joystick("Spare", false)});
    scene.objects.push_back(canvas);
    w.choose(0, 0);
    ASSERT_TRUE(w.load_objects(scene.build()));
    w.world().run_pending_starts();
    auto& m = w.component<BB_MissionManagerNew>("Manager");
    // The knob's image comes first in the pair, the background's second.
    auto images_on = [&](const std::string& stick) {
        return std::pair(w.component<ui::Image>("Controls/" + stick + "/Knob").enabled(),
                         w.component<ui::Image>("Controls/" + stick).enabled());
    };

    m.PausePressed();
    EXPECT_EQ(w.world().time_scale(), 0.0);
    EXPECT_EQ(images_on("Left"), std::pair(false, false));
    EXPECT_EQ(images_on("Right"), std::pair(false, false));
    EXPECT_EQ(images_on("Spare"), std::pair(true, true)) << "an inactive joystick is left alone";
    EXPECT_TRUE(w.object("Controls/Left/Knob").active_self()) << "only the images are switched";

    call_operation(m, "ButtonStartPressed");
    EXPECT_EQ(w.world().time_scale(), 1.0);
    EXPECT_EQ(images_on("Left"), std::pair(true, true));
    EXPECT_EQ(images_on("Right"), std::pair(true, true));

    // The same switch called directly with an argument, without the pause around it.
    ASSERT_TRUE(call_operation(m, "JoysticksSetActive", Argument::of(false)));
    EXPECT_EQ(images_on("Right"), std::pair(false, false));
    EXPECT_EQ(w.world().time_scale(), 1.0) << "the tutorial's call leaves time alone";
}

TEST(MissionButtons, RestartOfAFreshManagerAsksForNoInterstitial) {
    MissionWorld w;
    auto& m = start_manager<BB_MissionManagerNew>(w, newer_scene(), 0, 0);
    // Takes away the advertisement of the set-up; left open, it would be counted as the restart's
    // below.
    EXPECT_TRUE(w.take_interstitial());
    m.RestartLevel();
    // Read before a frame runs, while the scene with the ads manager is still the loaded one.
    EXPECT_FALSE(w.take_interstitial());
}

}  // namespace
}  // namespace crane::test::mission
