// The bridge game as a new player meets it, on the shipped scenes: panels that close, a
// real pause, controls that do what they say, a first view that shows the work, a menu
// that tells the truth, and a run nobody asked for that leaves the player's store alone.
#include <gtest/gtest.h>

#include <SDL2/SDL_scancode.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ads/orvek_ads_manager.h"
#include "app/game_session.h"
#include "app/script.h"
#include "bridge/bb_mission_manager.h"
#include "bridge/bb_mission_manager_islands.h"
#include "bridge/bb_mission_manager_new.h"
#include "bridge/bb_mission_manager_winter.h"
#include "engine/adservice/ad_service_host.h"
#include "engine/adservice/simulated_ad_service.h"
#include "engine/core/log.h"
#include "engine/core/mesh_renderer.h"
#include "engine/core/world.h"
#include "engine/render/camera_view.h"
#include "engine/input/key_bindings.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/harness/screen_colours.h"
#include "tests/engine/platform/env_guard.h"
#include "tests/harness/run_process.h"
#include "tests/harness/test_paths.h"

namespace crane {
// Plays the shipped games headless inside the test process: Play feeds script lines to a
// GameSession, and the tests then read the live World for active objects, label texts, time scale
// and positions on the picture. A level is chosen by writing three stored keys and loading the
// router scene. mission_of finds the crane, piece and target whichever mission manager the scene
// has, and in_view projects points through the camera. Each Play has a temporary data folder of
// its own, so stored keys do not pass between them. The last test starts the real program instead,
// with its home folders redirected.
inline namespace CRANE_UNIT_ID {

// A headless run of a shipped game driven by script lines, as `--script` drives it.
class Play {
public:
    // Members are initialised in the order they are declared, so data_ exists by the time
    // options() asks for its path; declaring it after session_ would break that. A constructor
    // cannot end a test, so the result of start() is kept and each test asserts started() first.
    explicit Play(const std::string& game, bool development = false) : session_(options(game, development, data_)) {
        started_ = session_.start();
    }
    bool started() const { return started_; }
    World& world() { return session_.world(); }

    ::testing::AssertionResult run(const std::string& lines) {
        // The whole text is parsed before anything is executed, so a mistake in the last line
        // means that no line has run.
        auto parsed = parse_script(lines, "test");
        if (!parsed.ok) return ::testing::AssertionFailure() << parsed.error;
        // Stops at the first command with a nonzero status and names it. What the earlier lines
        // did to the world and the store stays done.
        for (const auto& c : parsed.script.commands)
            if (const int status = session_.execute(c, "test"); status != 0)
                return ::testing::AssertionFailure() << "\"" << c.text << "\" ended with " << status;
        return ::testing::AssertionSuccess();
    }
    // Chooses a level as the menu does and goes through the router to its scene.
    ::testing::AssertionResult enter(int location, int bridge, int level) {
        // For example, enter(1, 0, 2) stores location 1, bridge 0 and level 2. The keys must be
        // written before the router scene loads, and the four frames give it time to move on to
        // the mission scene.
        return run("pref set ChosenLocation " + std::to_string(location) + "\npref set ChosenBridge " +
                   std::to_string(bridge) + "\npref set ChosenLevel " + std::to_string(level) +
                   "\nload BridgeConstructionLevel\nframes 4\n");
    }
    // A missing object or text gives a marker holding the path, so a comparison fails with the
    // place named instead of crashing on a null pointer.
    std::string text_of(const std::string& path) {
        SceneObject* o = world().find_path(path);
        const ui::Text* t = o ? o->get_component<ui::Text>() : nullptr;
        return t ? t->text : "<no text at " + path + ">";
    }

private:
    // Static, because it is called while the Play object is still being built and must not touch
    // members that are not ready.
    static Options options(const std::string& game, bool development, const test::TempFolder& data) {
        Options o;
        o.game = game;
        o.headless = true;
        o.seed = 0;
        o.development = development;
        o.data_dir = data.str();
        return o;
    }

    test::TempFolder data_{"new-player"};  // made before the session, gone after it
    GameSession session_;
    bool started_ = false;
};

// Plain pointers into the world, which owns the objects: they hold only while the scene stays
// loaded, and null means not found.
struct Mission {
    SceneObject* crane = nullptr;
    SceneObject* piece = nullptr;
    SceneObject* target = nullptr;
};

template <class Manager>
bool read_mission(World& w, Mission& m) {
    // The manager classes are read by the field names they share, so a renamed field in one of
    // them breaks the build here. True means that a manager was found, even if its target is null.
    const Manager* mm = w.find_component<Manager>();
    if (!mm) return false;
    m.crane = mm->Crane.get();
    m.piece = mm->SinglePiece.get();
    // Once CurrentTarget has passed the last entry no target is active, and m.target stays null
    // rather than being read from beyond the list.
    if (mm->CurrentTarget < static_cast<int>(mm->Targets.size()))
        m.target = mm->Targets[static_cast<std::size_t>(mm->CurrentTarget)].get();
    return true;
}

Mission mission_of(World& w) {
    Mission m;
    // The chain stops at the first manager present. Only the last call lacks the "!", so the whole
    // condition is true just when the islands manager was the one found, and only then may its
    // other crane replace the usual one.
    if (!read_mission<BB_MissionManagerNew>(w, m) && !read_mission<BB_MissionManager>(w, m) &&
        !read_mission<BB_MissionManager_Winter>(w, m) && read_mission<BB_MissionManager_Islands>(w, m))
        if (const auto* islands = w.find_component<BB_MissionManager_Islands>(); islands->DerekLevel)
            m.crane = islands->StrangeCrane.get();  // the derrick works these levels
    return m;
}

using test::mesh_centre;

// The tutorials and greetings use the top band of the screen.
constexpr float screen_w = 1280, screen_h = 720, top_band = 150;

::testing::AssertionResult in_view(World& w, const Vec3& p, const char* what) {
    float depth = 0;
    const Vec2 s = render::CameraView::of(w, static_cast<int>(screen_w), static_cast<int>(screen_h)).project(p, &depth);
    // The projected y grows upwards, so the top band is taken off the high end: a point counts as
    // seen with y between 0 and 570. The depth test rejects points behind the camera, which could
    // still project to a place on the screen.
    if (depth > 0 && s.x > 0 && s.x < screen_w && s.y > 0 && s.y < screen_h - top_band)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << " at (" << s.x << ", " << s.y << "), depth " << depth;
}

TEST(NewPlayer, TheGreetingOfEveryFirstLevelClosesWithItsOk) {
    struct Case {
        const char* game;
        int location;
    };
    for (const Case c : {Case{"bridge-classic", 0}, Case{"bridge", 1}, Case{"bridge", 2}}) {
        SCOPED_TRACE(std::string(c.game) + " location " + std::to_string(c.location));
        Play play(c.game);
        ASSERT_TRUE(play.started());
        ASSERT_TRUE(play.enter(c.location, 0, 0));
        ASSERT_TRUE(play.run("expect active UI/GreetingsPanel\npress UI/GreetingsPanel/Ok\nframes 1\n"
                             "expect inactive UI/GreetingsPanel\nexpect inactive UI/Start\n"));
        // Closing the greeting must leave the game running at normal speed, not held as if paused.
        EXPECT_EQ(play.world().time().scale, 1.0);
    }
}

TEST(NewPlayer, StartBelongsToTheStartAndPausesToAPanelThatCloses) {
    for (int location : {0, 1, 2}) {
        SCOPED_TRACE("location " + std::to_string(location));
        Play play("bridge");
        ASSERT_TRUE(play.started());
        ASSERT_TRUE(play.enter(location, 0, 0));
        // Start is pressed once and must still be hidden 60 frames later; the steps below look
        // again after pausing and resuming, so that neither brings it back.
        ASSERT_TRUE(play.run("expect active UI/Start\npress UI/Start\nframes 60\nexpect inactive UI/Start\n"));
        // Paused: the panel with its way back, its ways out and the keys; then resumed.
        ASSERT_TRUE(play.run("press UI/Pause\nframes 1\nexpect active UI/PausePanel\nexpect inactive UI/Pause\n"
                             "expect active UI/PausePanel/Resume\nexpect active UI/PausePanel/Restart\n"
                             "expect active UI/PausePanel/Menu\nexpect active UI/PausePanel/KeyBindingsText\n"
                             "expect inactive UI/Start\n"));
        // Game time stands still at scale 0, yet frames still run and buttons still answer, or
        // Resume could not be pressed.
        EXPECT_EQ(play.world().time().scale, 0.0);
        ASSERT_TRUE(play.run("press UI/PausePanel/Resume\nframes 1\nexpect inactive UI/PausePanel\n"
                             "expect active UI/Pause\nexpect inactive UI/Start\n"));
        EXPECT_EQ(play.world().time().scale, 1.0);
        // The pause panel's way out leaves at normal speed.
        ASSERT_TRUE(play.run("press UI/Pause\nframes 1\npress UI/PausePanel/Menu\nframes 2\nexpect scene bridge_menu\n"));
        // The menu is reached from a paused game, so the way out has to set the scale back from 0
        // itself; Resume was not pressed this time.
        EXPECT_EQ(play.world().time().scale, 1.0);
    }
}

TEST(NewPlayer, SpaceAndPPauseAndResume) {
    for (SDL_Scancode key : {SDL_SCANCODE_SPACE, SDL_SCANCODE_P}) {
        SCOPED_TRACE(key == SDL_SCANCODE_SPACE ? "Space" : "P");
        Play play("bridge");
        ASSERT_TRUE(play.started());
        ASSERT_TRUE(play.enter(1, 0, 0));
        // The keys go through a KeyboardState of the test's own with the default bindings, acting
        // on the session's world, so the path from key to button is tested and not just the
        // button.
        KeyboardState keys(KeyBindings::crane_defaults());
        World& w = play.world();
        // The second round shows that a resume leaves the game able to pause again.
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(keys.key_down(key, w), KeyboardState::Outcome::button);
            // The key is let go before it is pressed again, so the next key_down is a new press
            // and not one key held down.
            keys.key_up(key, w);
            ASSERT_TRUE(play.run("frames 1\nexpect active UI/PausePanel\n"));
            EXPECT_EQ(w.time().scale, 0.0);
            EXPECT_EQ(keys.key_down(key, w), KeyboardState::Outcome::button);
            keys.key_up(key, w);
            ASSERT_TRUE(play.run("frames 1\nexpect inactive UI/PausePanel\n"));
            EXPECT_EQ(w.time().scale, 1.0);
        }
    }
}

TEST(NewPlayer, OnlyTheControlsOfTheCranesMotionsAreShownAndSayWhatTheyDo) {
    struct Case {
        int location;
        bool drives;
        const char* stick_words;
    };
    for (const Case c : {Case{0, false, "Drag to slew and luff"}, Case{1, false, "Drag to slew and luff"},
                         Case{2, true, "Drag to slew and run the trolley"}}) {
        SCOPED_TRACE("location " + std::to_string(c.location));
        Play play("bridge");
        ASSERT_TRUE(play.started());
        ASSERT_TRUE(play.enter(c.location, 0, 0));
        World& w = play.world();
        EXPECT_EQ(play.text_of("Controls/SlewPad/SlewPadLabel"), c.stick_words);
        EXPECT_EQ(play.text_of("Controls/HookUp/Label"), "Hook up");
        EXPECT_EQ(play.text_of("Controls/HookDown/Label"), "Hook down");
        // Where the crane cannot drive, the buttons must be absent from the scene and not just
        // hidden, hence the test for null.
        EXPECT_EQ(w.find_path("Controls/MoveForward") != nullptr, c.drives);
        EXPECT_EQ(w.find_path("Controls/MoveBack") != nullptr, c.drives);
        if (c.drives) {
            EXPECT_EQ(play.text_of("Controls/MoveForward/Label"), "Drive forward");
            EXPECT_EQ(play.text_of("Controls/MoveBack/Label"), "Drive back");
        }
        // The key list of the pause panel names the drive keys only where one can drive.
        const auto lines = KeyBindings::crane_defaults().help_lines_for(w);
        const bool drive_keys = std::any_of(lines.begin(), lines.end(),
                                            [](const std::string& l) { return l.find("drive") != std::string::npos; });
        EXPECT_EQ(drive_keys, c.drives);
        // An empty list would satisfy the drive key check wherever the crane cannot drive; the
        // hook line has to be there in each location.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.find("hook up") != std::string::npos; }));
    }
}

TEST(NewPlayer, EachMissionStartsWithTheCraneThePieceAndTheTargetInView) {
    struct Case {
        const char* game;
        int location, bridge, level;
    };
    // The numbers are location, bridge and level, each from 0. The entries are a sample across
    // both games and the three locations, not a full list of levels.
    const Case cases[] = {{"bridge", 0, 0, 0},         {"bridge", 0, 1, 2}, {"bridge", 0, 2, 5}, {"bridge", 0, 3, 4},
                          {"bridge", 0, 6, 13},        {"bridge", 1, 0, 0}, {"bridge", 1, 2, 9}, {"bridge", 2, 0, 0},
                          {"bridge", 2, 1, 3},         {"bridge", 2, 1, 4},         {"bridge", 2, 2, 4},
                          {"bridge-classic", 0, 0, 0},
                          {"bridge-classic", 0, 4, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.game) + " " + std::to_string(c.location) + ":" + std::to_string(c.bridge) + ":" +
                     std::to_string(c.level));
        Play play(c.game);
        ASSERT_TRUE(play.started());
        ASSERT_TRUE(play.enter(c.location, c.bridge, c.level));
        World& w = play.world();
        const Mission m = mission_of(w);
        // These pointers are dereferenced below, so a null one must end the test rather than only
        // be noted.
        ASSERT_NE(m.crane, nullptr);
        ASSERT_NE(m.piece, nullptr);
        ASSERT_NE(m.target, nullptr);
        EXPECT_TRUE(in_view(w, m.crane->transform().position(), "the crane"));
        // The piece and the target are judged by the middle of their mesh, since an object's own
        // origin need not lie within what is drawn.
        EXPECT_TRUE(in_view(w, mesh_centre(*m.piece), "the free piece"));
        EXPECT_TRUE(in_view(w, mesh_centre(*m.target), "the active target"));
    }
}

TEST(NewPlayer, TheIslandsFirstViewShowsJibHookAndTargetPastTheMast) {
    Play play("bridge");
    ASSERT_TRUE(play.started());
    ASSERT_TRUE(play.enter(2, 0, 0));
    World& w = play.world();
    const Mission m = mission_of(w);
    ASSERT_NE(m.target, nullptr);
    SceneObject* jib = w.find_path("Crane/Top/Jib");
    SceneObject* hook = w.find_path("Crane/Top/Trolley/Hook");
    SceneObject* mast = w.find_path("Crane/Mast");
    ASSERT_TRUE(jib && hook && mast);
    EXPECT_TRUE(in_view(w, mesh_centre(*m.target), "the active target"));
    EXPECT_TRUE(in_view(w, hook->transform().position(), "the hook"));
    EXPECT_TRUE(in_view(w, jib->transform().point_to_world(Vec3(0, 0, 0)), "the jib's middle"));
    // Both jib points are in the jib's own space, so they follow its slew and tilt: its origin is
    // taken as the middle, and 14 along its x axis as the end.
    EXPECT_TRUE(in_view(w, jib->transform().point_to_world(Vec3(14, 0, 0)), "the jib's end"));
    // The mast is a stroke in the picture, not a wall through it.
    const auto view = render::CameraView::of(w, static_cast<int>(screen_w), static_cast<int>(screen_h));
    // Half a unit down and up, multiplied by the mesh size, gives the two ends in the mast's own
    // space: a mesh 40 high would give -20 and 20. Both ends are then taken to world space for the
    // projection.
    const Vec3 foot = mast->transform().point_to_world(Vec3(0, -0.5f, 0) * mast->get_component<MeshRenderer>()->mesh_size);
    const Vec3 head = mast->transform().point_to_world(Vec3(0, 0.5f, 0) * mast->get_component<MeshRenderer>()->mesh_size);
    // Clamping counts only the rows within the picture. Ends projected to y -200 and 500 count as
    // 0 to 500, so 500 rows, which is over the limit of 360.
    const float a = std::clamp(view.project(foot).y, 0.0f, screen_h), b = std::clamp(view.project(head).y, 0.0f, screen_h);
    EXPECT_LT(std::abs(a - b), screen_h / 2) << "the mast covers " << std::abs(a - b) << " of 720 rows";
    float near_depth = 0;
    view.project(mesh_centre(*mast), &near_depth);
    EXPECT_GT(near_depth, 30.0f) << "the camera stands back from the mast";
}

TEST(NewPlayer, WonLevelsShowTheirStarsInTheList) {
    Play play("bridge");
    ASSERT_TRUE(play.started());
    // The keys read location_bridge_level, and they are written before the presses that open the
    // level list, so the list is filled with them in place.
    ASSERT_TRUE(play.run("frames 2\npref set LevelStars0_0_0 3\npref set LevelStars0_0_1 0\n"
                         "press MenuCanvas/LocationsPanel/Location0\nframes 1\npress MenuCanvas/BridgePanel/Bridge0\n"
                         "frames 1\n"));
    auto sprite = [&](const std::string& level) {
        SceneObject* o = play.world().find_path("MenuCanvas/LevelsPanel/" + level + "/Stars");
        return o ? o->get_component<ui::Image>()->sprite.name : "<none>";
    };
    EXPECT_EQ(sprite("Level0"), "Stars3");
    EXPECT_EQ(sprite("Level1"), "Stars0");
}

TEST(NewPlayer, ABridgeThatCannotBePlayedLooksLockedAndAFailedPurchaseSaysWhyOnScreen) {
    Play play("bridge");
    ASSERT_TRUE(play.started());
    // No card shows a look before the menu has set it from the chosen location.
    ASSERT_TRUE(play.run("frames 2\nexpect inactive MenuCanvas/BridgePanel\n"
                         "press MenuCanvas/LocationsPanel/Location0\nframes 1\nexpect active MenuCanvas/BridgePanel\n"
                         "expect active MenuCanvas/BridgePanel/Bridge3/Locked\n"
                         "expect inactive MenuCanvas/BridgePanel/Bridge3/Open\n"
                         "expect inactive MenuCanvas/Notice\n"
                         "press MenuCanvas/BridgePanel/Bridge1/Locked/Buy\nframes 1\n"
                         "expect active MenuCanvas/Notice\n"));
    // Object names count from 0 and the words from 1, so the card Bridge1 is "Bridge 2" to the
    // player. A new data folder has no money in it, hence "you have 0".
    EXPECT_EQ(play.text_of("MenuCanvas/Notice"), "Bridge 2 costs 1500, you have 0: not bought");
    // The wait lets the first notice go away by itself. Only then does a notice after the next
    // press prove that the press raised it.
    ASSERT_TRUE(play.run("seconds 3.5\nexpect inactive MenuCanvas/Notice\n"
                         "press MenuCanvas/BridgePanel/Bridge3\nframes 1\nexpect active MenuCanvas/Notice\n"
                         "expect active MenuCanvas/BridgePanel\n"));
    EXPECT_EQ(play.text_of("MenuCanvas/Notice"), "Bridge 4 is locked: buy it to play it");
    // Another location picked from a bridge's levels shows that location's bridges.
    ASSERT_TRUE(play.run("press MenuCanvas/BridgePanel/Bridge0\nframes 1\nexpect active MenuCanvas/LevelsPanel\n"
                         "press MenuCanvas/LocationsPanel/Location1\nframes 1\nexpect active MenuCanvas/BridgePanel\n"
                         "expect inactive MenuCanvas/LevelsPanel\nexpect active MenuCanvas/BridgePanel/Bridge0/Open\n"));
}

TEST(NewPlayer, EachLocationShowsItsOwnBridgesAtTheirOwnPrices) {
    struct Case {
        int location;
        std::vector<const char*> prices;  // bridges 2, 3 and 4; a card of each
    };
    Play play("bridge");
    ASSERT_TRUE(play.started());
    ASSERT_TRUE(play.run("frames 2\n"));
    // Location 0 comes first and again last, in the same session: the second visit shows that its
    // third priced card and its own prices come back after locations with fewer bridges.
    for (const Case& c : {Case{0, {"Buy 1500", "Buy 4000", "Buy 8000"}}, Case{1, {"Buy 6000", "Buy 10000"}},
                          Case{2, {"Buy 8000", "Buy 12000"}}, Case{0, {"Buy 1500", "Buy 4000", "Buy 8000"}}}) {
        SCOPED_TRACE("location " + std::to_string(c.location));
        ASSERT_TRUE(play.run("press MenuCanvas/LocationsPanel/Location" + std::to_string(c.location) + "\nframes 1\n"));
        // Card 0 is left out because it has no entry among the prices.
        for (std::size_t b = 1; b <= 3; ++b) {
            SceneObject* card = play.world().find_path("MenuCanvas/BridgePanel/Bridge" + std::to_string(b));
            ASSERT_NE(card, nullptr);
            // Location 1 lists two prices, so card 3 gives 3 <= 2, false, and must be inactive.
            // The assertion above still wants the card to exist: a location with fewer bridges
            // hides cards, it does not remove them.
            const bool has = b <= c.prices.size();
            EXPECT_EQ(card->active_in_hierarchy(), has) << "bridge " << b + 1;
            if (has) {
                EXPECT_EQ(play.text_of("MenuCanvas/BridgePanel/Bridge" + std::to_string(b) + "/Locked/Buy/Price"),
                          c.prices[b - 1]);
            }
        }
    }
}

TEST(NewPlayer, TheMenuListsTheLevelsTheMissionScenesHold) {
    struct Case {
        const char* game;
        int location;
        std::vector<int> levels;  // per bridge card
    };
    // These counts have to be changed along with the mission scenes. A card's place in the list is
    // also its bridge number in the object path and in the lock key.
    const Case cases[] = {{"bridge", 0, {4, 4, 6, 5}},
                          {"bridge", 1, {4, 7, 10}},
                          {"bridge", 2, {5, 5, 5}},
                          {"bridge-classic", 0, {3, 5, 5, 5}}};
    for (const Case& c : cases) {
        for (std::size_t b = 0; b < c.levels.size(); ++b) {
            SCOPED_TRACE(std::string(c.game) + " location " + std::to_string(c.location) + " bridge " + std::to_string(b));
            // Each card gets a new session, so no bridge unlocked or list opened for one card can
            // affect the next.
            Play play(c.game);
            ASSERT_TRUE(play.started());
            const std::string loc = std::to_string(c.location);
            // The lock key is written before the location is pressed, so the card is open by the
            // time it is pressed and the level list can appear.
            ASSERT_TRUE(play.run("frames 2\npref set BridgeLock" + loc + "_" + std::to_string(b) +
                                 " 1\npress MenuCanvas/LocationsPanel/Location" + loc +
                                 "\nframes 1\npress MenuCanvas/BridgePanel/Bridge" + std::to_string(b) + "\nframes 1\n"));
            int shown = 0;
            // Ten names are tried, Level0 to Level9, and each active one adds 1; a name not in the
            // scene adds nothing. A bridge with more than ten levels would need a higher bound
            // here.
            for (int v = 0; v < 10; ++v)
                if (SceneObject* o = play.world().find_path("MenuCanvas/LevelsPanel/Level" + std::to_string(v)))
                    shown += o->active_in_hierarchy();
            EXPECT_EQ(shown, c.levels[b]);
        }
    }
}

// Levels count from 0, so the five levels of bridge 3 end at 4: the key for level 4 must exist and
// the one for level 5 must not. After the autopilot wins 0:3:4, Next has to store bridge 4 and
// level 0 instead of going on to level 5.
TEST(NewPlayer, TheLastListedLevelOfABridgeLeadsToTheNextBridgeNotToALevelThatIsNot) {
    Play play("bridge");
    ASSERT_TRUE(play.started());
    // The menu lists bridge 3's levels (and gives them their keys); bridge 4 is open.
    ASSERT_TRUE(play.run("frames 2\npref set BridgeLock0_3 1\npref set BridgeLock0_4 1\n"
                         "press MenuCanvas/LocationsPanel/Location0\nframes 1\npress MenuCanvas/BridgePanel/Bridge3\n"
                         "frames 1\nexpect pref LevelStars0_3_4 == 4\nexpect pref LevelStars0_3_5 missing\n"
                         "autopilot 0:3:4\nexpect active UI/WinPanel\npress UI/WinPanel/Next\nframes 4\n"
                         "expect scene bridge_base\nexpect pref ChosenBridge == 4\nexpect pref ChosenLevel == 0\n"));
}

// A fresh install goes straight to its first level: the service holds the level's
// interstitial back, as it holds one back within the cap after another.
TEST(NewPlayer, TheFirstLevelOfAFreshInstallComesWithoutAnInterstitial) {
    // Made before the session, so that lines logged while the game starts are captured too.
    LogCapture log;
    Play play("bridge");
    ASSERT_TRUE(play.started());
    ASSERT_TRUE(play.run("frames 90\n"));
    ASSERT_TRUE(play.enter(0, 0, 0));
    ASSERT_TRUE(play.run("frames 120\n"));
    SimulatedAdService* sim = play.world().system<AdServiceHost>().simulated();
    // The pointer is null when no simulated service is in use, and the checks below depend on it.
    ASSERT_NE(sim, nullptr);
    // Without this, the checks that nothing is showing would also pass if the level had never
    // asked for an interstitial.
    EXPECT_GE(sim->count_requests("show_interstitial"), 1u) << "the level asks for one";
    EXPECT_FALSE(sim->showing());
    EXPECT_FALSE(log.contains("interstitial on screen"));
    // Pins the reason: the request was refused by the cap, and did not merely fail to appear in
    // the frames that were run.
    EXPECT_TRUE(log.contains(LogLevel::info, "interstitial held back by the cap"));
}

TEST(NewPlayer, OnePressOfTheFakeAdvertisementsCloseIsOneEvent) {
    Play play("bridge", true);
    ASSERT_TRUE(play.started());
    ASSERT_TRUE(play.run("frames 2\n"));
    ASSERT_NE(OrvekAdsManager::Instance(), nullptr);
    int completed = 0;
    // The listener stays for as long as c lives. It refers to the local counter, and being
    // declared after both the counter and the session, it is removed before either of them goes.
    auto c = OrvekAdsManager::InterstitialCompleted.add_scoped([&] { ++completed; });
    // Called on the manager directly, so the count depends only on the close button and not on how
    // a level asks for an advertisement.
    OrvekAdsManager::Instance()->ShowInterstitial();
    ASSERT_TRUE(play.run("frames 1\nexpect active AdsManager/AdCanvas\npress AdsManager/AdCanvas/CloseButton\n"
                         "frames 1\nexpect inactive AdsManager/AdCanvas\n"));
    // The count must be exactly 1: a close button wired to its handler twice would give 2, and one
    // wired to nothing 0.
    EXPECT_EQ(completed, 1);
}

TEST(NewPlayer, TheRunNobodyAskedForLeavesThePlayersStoreAloneAndSaysLittle) {
    const test::TempFolder home_folder("new-player-home");
    const std::string home = home_folder.str();
    const std::string data_home = home + "/data";
    // The folder must exist beforehand, because the is_empty check below throws on a path that is
    // not there.
    std::filesystem::create_directories(data_home);
    test::EnvGuard env;
    env.set("DISPLAY", std::nullopt);
    env.set("WAYLAND_DISPLAY", std::nullopt);
    env.set("HOME", home);
    env.set("XDG_DATA_HOME", data_home);
    // No script, level, data folder or headless option is given, and the display variables are
    // cleared, so the program has to choose by itself what to do without a screen.
    const test::ProcessResult r = test::run_crane({"--game", "bridge"});
    EXPECT_EQ(r.status, 0) << r.output.substr(0, 4000);
    // Shows that the demonstration really played. A program that quit at once would also write
    // nothing to the store and print very little.
    EXPECT_NE(r.output.find("autopilot: "), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(data_home)) << "the demonstration wrote into the player's data folder";
    // One line a level and a few words, not every information line of the game.
    EXPECT_LT(std::count(r.output.begin(), r.output.end(), '\n'), 150) << r.output.substr(0, 4000);
    // The line count alone would let a few information lines through; this one allows none.
    EXPECT_EQ(r.output.find("[info]"), std::string::npos);
}

}  // namespace
}  // namespace crane
