// Piece placement and the win: moving through a target list, the next free piece of
// each manager, the stored keys of a win and where the win panel's next button goes.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "bridge/bb_derek_crane_controls.h"
#include "bridge/bb_mission_manager.h"
#include "bridge/bb_mission_manager_islands.h"
#include "bridge/bb_mission_manager_new.h"
#include "bridge/bb_mission_manager_winter.h"
#include "tests/bridge/mission_fixture.h"

namespace crane::test::mission {
// Calls PiecePlaced directly on the mission managers, with no crane play, then checks the world,
// the log and the stored keys. place_three walks a three-target list and looks at the next free
// piece after each step, while play_win cuts the scene to one target so that a single call wins,
// then presses the next button. The manager type is a template parameter, so the same steps run on
// each manager and the differences come in as flags, a NextPiece value or a WinCase row. In both,
// the scene is built and the manager started before the first PiecePlaced, and starting keys go
// into the store before that.
inline namespace CRANE_UNIT_ID {

using Keys = std::map<std::string, int>;

// Copies the whole store, so that comparing the result with an expected map fails on a key written
// by surprise as well as on a missing or wrong one. Values are read as ints, so it suits stores
// that hold only int keys.
Keys all_keys(const PrefStore& prefs) {
    Keys out;
    for (const auto& k : prefs.keys()) out[k] = prefs.get_int(k);
    return out;
}

// Gives the first line whose whole text matches, so "Not Win" does not count as "Win". A text that
// was not logged gives lines.size(), which callers compare against to prove absence.
std::size_t line_index(const LogCapture& log, const std::string& text) {
    const auto& lines = log.lines();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].text == text) return i;
    return lines.size();
}

// Where the next free piece of each class appears, given the new target, the crane and
// the barge.
enum class NextPiece { above_crane, above_crane_centred, on_barge_centred };

// The scene comes by value because the target count is changed here. logs_win says whether the
// manager logs "Win" and "Not Win", and scales whether it sizes the new piece from the list and
// logs that.
template <class M>
void place_three(ManagerScene scene, bool logs_win, NextPiece where, bool scales) {
    SCOPED_TRACE(scene.type);
    MissionWorld w;
    scene.targets_per_list = 3;
    w.choose(0, 2);
    ASSERT_TRUE(w.load_objects(scene.build()));
    // Set between loading and the pending starts, so the manager starts with the list already
    // scaled. Three different factors make a mix-up of axes show.
    w.object(list_path(0, 2)).transform().set_local_scale(Vec3(2, 3, 4));
    w.world().run_pending_starts();
    auto& m = w.component<M>("Manager");
    SceneObject& list = w.object(list_path(0, 2));
    w.take_interstitial();
    // Read once before the loop: the pieces are expected relative to where the crane stood before
    // the first placement.
    const Vec3 crane = w.object("Crane").transform().position();
    const Vec3 crane_up = w.object("Crane").transform().up();

    // placed counts the pieces put down so far, so the used target is child placed - 1 and the new
    // one is child placed. With three targets, two rounds leave exactly one placement for the win
    // below.
    for (int placed = 1; placed <= 2; ++placed) {
        SCOPED_TRACE("placement " + std::to_string(placed));
        SceneObject* before = m.SinglePiece.get();
        m.PiecePlaced();
        EXPECT_EQ(m.CurrentTarget, placed);
        EXPECT_FALSE(list.child(static_cast<std::size_t>(placed - 1))->active_self()) << "used target hidden";
        SceneObject& target = *list.child(static_cast<std::size_t>(placed));
        EXPECT_TRUE(marked_active(target));
        SceneObject& piece = *m.SinglePiece;
        EXPECT_NE(&piece, before);
        EXPECT_EQ(piece.name(), target.name());
        EXPECT_FALSE(piece.get_component<Collider>()->is_trigger()) << "copied before it was marked";
        EXPECT_EQ(piece.get_component<MeshRenderer>()->main_texture.name, "Stone");
        expect_same_rotation(piece.transform().rotation(), target.transform().rotation(), "piece turned as its target");
        // A shift of 0.75 down the piece's own up axis (-0.0075 * 100), turned with the piece. For
        // an upright piece it is (0, -0.75, 0); for a piece lying on its side it is horizontal.
        const Vec3 centring = piece.transform().rotation() * (-0.0075f * Vec3(0, 100, 0));
        switch (where) {
            case NextPiece::above_crane:
                // The 15 runs along the crane's own up and the 3 along world y, so they add to 18
                // only for an upright crane. A tilted crane carries the piece sideways.
                expect_near(piece.transform().position(), crane + 15.0f * crane_up + Vec3(0, 3, 0), "piece");
                break;
            case NextPiece::above_crane_centred:
                expect_near(piece.transform().position(), crane + centring + 15.0f * crane_up + Vec3(0, 3, 0),
                            "piece");
                break;
            case NextPiece::on_barge_centred:
                EXPECT_EQ(piece.parent(), w.find("Barge"));
                EXPECT_EQ(piece.layer(), 14) << "copied after the target went on the target-place layer";
                // The barge is read after the placement, unlike the crane, because a placement can
                // move it, as the derrick test below shows. An upright piece ends 4 - 0.75 = 3.25
                // above it.
                expect_near(piece.transform().position(),
                            w.object("Barge").transform().position() + centring + Vec3(0, 4, 0), "piece");
                break;
        }
        if (scales) {
            // The list's scale (2, 3, 4) with y and z swapped. The count of log lines equals
            // placed, so set-up must not log this same line.
            expect_near(piece.transform().local_scale(), Vec3(2, 4, 3), "piece scale");
            EXPECT_EQ(w.log().count("Scale : (2.0, 4.0, 3.0)"), static_cast<std::size_t>(placed));
        }
        EXPECT_EQ(w.log().count("Not Win"), logs_win ? static_cast<std::size_t>(placed) : 0u);
        EXPECT_FALSE(w.object("UI/WinPanel").active_self());
        EXPECT_EQ(w.world().time_scale(), 1.0);
    }

    // After the third placement there is no further target to copy, so SinglePiece must stay on
    // this object and not become null or a fresh copy.
    SceneObject* last_piece = m.SinglePiece.get();
    m.PiecePlaced();
    EXPECT_EQ(m.CurrentTarget, 3);
    EXPECT_FALSE(list.child(2)->active_self());
    EXPECT_EQ(m.SinglePiece.get(), last_piece) << "still names the last piece";
    EXPECT_TRUE(w.object("UI/WinPanel").active_self());
    EXPECT_EQ(w.world().time_scale(), 0.0);
    if (logs_win) {
        EXPECT_EQ(w.log().count("Not Win"), 2u);
        // line_index finds the first match, so equality with the last index proves both that "Win"
        // comes last and that it was logged just once.
        EXPECT_EQ(line_index(w.log(), "Win"), w.log().lines().size() - 1) << "Win is logged after the win";
    } else {
        EXPECT_EQ(line_index(w.log(), "Win"), w.log().lines().size());
    }
    // The first digit of the key is the location: 0 for the newer and plain managers, 1 for
    // winter, 2 for islands. Winning bridge 0, level 2 in winter therefore stores 3 in
    // LevelStars1_0_2.
    EXPECT_EQ(w.prefs().get_int("LevelStars" + std::to_string(scene.type == "BB_MissionManager_Winter"    ? 1
                                                                 : scene.type == "BB_MissionManager_Islands" ? 2
                                                                                                             : 0) +
                                "_0_2"),
              3);
}

TEST(MissionPlacement, ThreeTargetsTwoNextPiecesThenTheWin) {
    place_three<BB_MissionManagerNew>(newer_scene(), true, NextPiece::above_crane, true);
    place_three<BB_MissionManager>(plain_scene(), true, NextPiece::above_crane, false);
    place_three<BB_MissionManager_Winter>(winter_scene(), false, NextPiece::above_crane_centred, false);
    place_three<BB_MissionManager_Islands>(islands_scene(), false, NextPiece::on_barge_centred, false);
}

TEST(MissionPlacement, OnlyTheNewerManagerAsksForAnInterstitialAfterTheWin) {
    // The null pointer only carries the manager type into the generic lambda and is not
    // dereferenced.
    auto win = [](auto* tag, ManagerScene scene) {
        using M = std::remove_pointer_t<decltype(tag)>;
        MissionWorld w;
        scene.targets_per_list = 1;
        auto& m = start_manager<M>(w, scene, 0, 0);
        // Taking the request also clears it. Without this call the one left by set-up would make
        // the second take true for every manager.
        EXPECT_TRUE(w.take_interstitial()) << "set-up asks";
        m.PiecePlaced();
        return w.take_interstitial();
    };
    EXPECT_TRUE(win(static_cast<BB_MissionManagerNew*>(nullptr), newer_scene()));
    EXPECT_FALSE(win(static_cast<BB_MissionManager*>(nullptr), plain_scene()));
    EXPECT_FALSE(win(static_cast<BB_MissionManager_Winter*>(nullptr), winter_scene()));
    EXPECT_FALSE(win(static_cast<BB_MissionManager_Islands*>(nullptr), islands_scene()));
}

TEST(MissionPlacement, IslandDerrickLevelKeepsTheBargeAndTheTravelLimitByEachNewTarget) {
    MissionWorld w;
    ManagerScene scene = islands_scene();
    scene.targets_per_list = 3;
    // Bridge 1, level 4 is worked with the derrick. A new target at (20, 5, 30) puts the barge at
    // (20, -5, 23) and the lower travel limit at 21, so both must be worked out again on each
    // placement.
    auto& m = start_manager<BB_MissionManager_Islands>(w, scene, 1, 4);
    const auto& controls = w.component<BB_DerekCraneControls>("Derek");
    for (int placed = 1; placed <= 2; ++placed) {
        m.PiecePlaced();
        SceneObject& target = *m.Targets[static_cast<std::size_t>(placed)];
        const Vec3 at = target.transform().position();
        expect_near(w.object("Barge").transform().position(), at + Vec3(0, -10, -7), "barge below and behind");
        EXPECT_FLOAT_EQ(controls.x_limit_Min, at.x + 1.0f);
        EXPECT_EQ(m.SinglePiece->parent(), w.find("Barge"));
        EXPECT_TRUE(marked_active(target));
    }
}

// ---------------------------------------------------------------------------------------
// The win's keys and the next button

struct Next {
    // The choice and the scene index expected after the button. Scene 0 is the menu, and locations
    // 0, 1 and 2 play in scenes 1, 2 and 3.
    int bridge, level, scene;
};

// One win, from the keys stored beforehand to the place the button leads to. changed lists only
// what differs from before; money and the two choice keys are added by play_win, so a row must not
// repeat them.
struct WinCase {
    const char* what;
    ManagerScene (*scene)();
    int bridge, level;  // the level won
    Keys before;
    Keys changed;               // keys the win writes, besides money
    int money_after;
    std::optional<Next> next;   // nothing: the menu
    bool saved_before_load = false;
};

template <class M>
void play_win(const WinCase& c) {
    SCOPED_TRACE(c.what);
    MissionWorld w;
    for (const auto& [k, v] : c.before) w.prefs().set_int(k, v);
    ManagerScene scene = c.scene();
    // With a single target the first PiecePlaced is already the win.
    scene.targets_per_list = 1;
    auto& m = start_manager<M>(w, scene, c.bridge, c.level);
    m.PiecePlaced();

    // The expected store is built in layers: the starting keys, then the changes over them, then
    // money and the choice. A starting key that is not in changed must therefore keep its value.
    Keys expected = c.before;
    for (const auto& [k, v] : c.changed) expected[k] = v;
    expected["money"] = c.money_after;
    expected["ChosenBridge"] = c.bridge;
    expected["ChosenLevel"] = c.level;
    EXPECT_EQ(all_keys(w.prefs()), expected);
    EXPECT_EQ(w.world().time_scale(), 0.0);

    m.ButtonWinNext();
    EXPECT_EQ(w.world().time_scale(), 1.0);
    // dirty() tells of writes not yet saved. It is checked before the frame that changes scene, so
    // it shows whether the button itself saved.
    EXPECT_EQ(!w.prefs().dirty(), c.saved_before_load);
    // Without a next level the button leaves the choice on the level just won and goes to scene 0.
    const Next go = c.next.value_or(Next{c.bridge, c.level, 0});
    EXPECT_EQ(w.prefs().get_int("ChosenBridge"), go.bridge);
    EXPECT_EQ(w.prefs().get_int("ChosenLevel"), go.level);
    EXPECT_FALSE(w.prefs().has_key("ChosenLocation"));
    EXPECT_EQ(w.scene_after_frame(), go.scene);
}

// A next level exists if its stars key does: 4 becomes 0, while 0 and 3 stay. Without that key the
// level is its bridge's last, and the next bridge is entered only if its lock key is exactly 1. So
// after bridge 0, level 3 with BridgeLock0_1 at 1, LevelStars0_1_0 goes from 4 to 0 and the button
// leads to bridge 1, level 0. A win adds 500, and a missing money key counts as 0.
TEST(MissionWin, KeysWrittenAndWhereTheNextButtonGoes) {
    const WinCase base[] = {
        {"next level locked opens", newer_scene, 0, 1,
         {{"money", 100}, {"LevelStars0_0_1", 0}, {"LevelStars0_0_2", 4}},
         {{"LevelStars0_0_1", 3}, {"LevelStars0_0_2", 0}}, 600, Next{0, 2, 1}},
        {"next level already won stays", newer_scene, 0, 1,
         {{"money", 100}, {"LevelStars0_0_1", 0}, {"LevelStars0_0_2", 3}},
         {{"LevelStars0_0_1", 3}}, 600, Next{0, 2, 1}},
        {"next level open stays", plain_scene, 0, 1,
         {{"money", 100}, {"LevelStars0_0_2", 0}, {"LevelStars0_1_0", 4}, {"BridgeLock0_1", 1}},
         {{"LevelStars0_0_1", 3}}, 600, Next{0, 2, 1}},
        {"last level, next bridge missing", newer_scene, 0, 3,
         {{"money", 100}, {"LevelStars0_0_3", 0}, {"LevelStars0_1_0", 4}},
         {{"LevelStars0_0_3", 3}}, 600, std::nullopt},
        {"last level, next bridge locked", newer_scene, 0, 3,
         {{"money", 100}, {"BridgeLock0_1", 0}, {"LevelStars0_1_0", 4}},
         {{"LevelStars0_0_3", 3}}, 600, std::nullopt},
        {"last level, next bridge lock not exactly 1", plain_scene, 1, 4,
         {{"money", 100}, {"BridgeLock0_2", 2}, {"LevelStars0_2_0", 4}},
         {{"LevelStars0_1_4", 3}}, 600, std::nullopt},
        {"last level, next bridge open, its first level locked", newer_scene, 0, 3,
         {{"money", 100}, {"BridgeLock0_1", 1}, {"LevelStars0_1_0", 4}},
         {{"LevelStars0_0_3", 3}, {"LevelStars0_1_0", 0}}, 600, Next{1, 0, 1}},
        {"last level, next bridge's first level open", newer_scene, 0, 3,
         {{"money", 100}, {"BridgeLock0_1", 1}, {"LevelStars0_1_0", 0}},
         {{"LevelStars0_0_3", 3}}, 600, Next{1, 0, 1}},
        {"last level, next bridge's first level won", newer_scene, 0, 3,
         {{"money", 100}, {"BridgeLock0_1", 1}, {"LevelStars0_1_0", 3}},
         {{"LevelStars0_0_3", 3}}, 600, Next{1, 0, 1}},
        {"last level, next bridge open without level keys", plain_scene, 0, 2,
         {{"BridgeLock0_1", 1}},
         {{"LevelStars0_0_2", 3}}, 500, Next{1, 0, 1}},
        {"no money key", newer_scene, 2, 0, {{"LevelStars0_2_1", 4}},
         {{"LevelStars0_2_0", 3}, {"LevelStars0_2_1", 0}}, 500, Next{2, 1, 1}},
        {"a replayed win pays again", newer_scene, 0, 0,
         {{"money", 500}, {"LevelStars0_0_0", 3}, {"LevelStars0_0_1", 3}}, {}, 1000, Next{0, 1, 1}},
    };
    for (const auto& c : base) {
        // The scene builder doubles as the choice of manager. Anything but newer_scene runs as the
        // plain manager, so winter and islands rows do not belong in this table.
        if (c.scene == newer_scene)
            play_win<BB_MissionManagerNew>(c);
        else
            play_win<BB_MissionManager>(c);
    }

    // The other locations read and write their own digit and reload their own scene.
    play_win<BB_MissionManager_Winter>({"winter, within a bridge: saved first", winter_scene, 1, 3,
                                        {{"money", 7}, {"LevelStars1_1_4", 4}, {"LevelStars0_1_4", 4}},
                                        {{"LevelStars1_1_3", 3}, {"LevelStars1_1_4", 0}}, 507, Next{1, 4, 2}, true});
    // BridgeLock0_1 is 0 on purpose: a manager that looked at location 0's lock would go to the
    // menu instead of bridge 1.
    play_win<BB_MissionManager_Winter>({"winter, to the next bridge: not saved", winter_scene, 0, 3,
                                        {{"BridgeLock1_1", 1}, {"LevelStars1_1_0", 4}, {"BridgeLock0_1", 0}},
                                        {{"LevelStars1_0_3", 3}, {"LevelStars1_1_0", 0}}, 500, Next{1, 0, 2}});
    play_win<BB_MissionManager_Winter>({"winter, last bridge", winter_scene, 2, 9, {{"money", 1}},
                                        {{"LevelStars1_2_9", 3}}, 501, std::nullopt});
    // The button follows the keys alone; set-up of a bridge past the table then returns
    // to the menu.
    play_win<BB_MissionManager_Winter>({"winter, an open bridge past the table", winter_scene, 2, 9,
                                        {{"BridgeLock1_3", 1}}, {{"LevelStars1_2_9", 3}}, 500, Next{3, 0, 2}});
    // LevelStars0_1_0 has to stay 4 while LevelStars2_1_0 opens, which proves that the islands win
    // leaves location 0 alone.
    play_win<BB_MissionManager_Islands>({"islands, to the next bridge", islands_scene, 0, 2,
                                         {{"BridgeLock2_1", 1}, {"LevelStars2_1_0", 4}, {"LevelStars0_1_0", 4}},
                                         {{"LevelStars2_0_2", 3}, {"LevelStars2_1_0", 0}}, 500, Next{1, 0, 3}});
    // Unlike winter's move within a bridge, this one leaves the store unsaved, as the default of
    // saved_before_load says.
    play_win<BB_MissionManager_Islands>({"islands, within a bridge", islands_scene, 2, 1,
                                         {{"LevelStars2_2_2", 4}},
                                         {{"LevelStars2_2_1", 3}, {"LevelStars2_2_2", 0}}, 500, Next{2, 2, 3}});
}

}  // namespace
}  // namespace crane::test::mission
