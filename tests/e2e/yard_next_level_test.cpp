// The yard's win panel played on from the last level of a location: its Next button leads
// to the first level of the next location, and from the very last level back to the
// menu's levels page. In one run of the built game's session, headless.
#include <gtest/gtest.h>

#include <string>

#include "app/game_session.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/ui_system.h"
#include "tests/harness/run_process.h"
#include "tools/autopilot/yard_pilot.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

class YardSession : public ::testing::Test {
protected:
    void SetUp() override {
        Options o;
        o.game = "yard";
        o.headless = true;
        o.data_dir = data_.str();
        session_ = std::make_unique<GameSession>(o);
        ASSERT_TRUE(session_->start());
        frames(2);  // the menu's first start writes the fresh store
    }
    World& w() { return session_->world(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) session_->frame();
    }
    void press(const std::string& path) {
        const auto r = w().system<ui::UiSystem>().press_button(path);
        ASSERT_TRUE(r.ok) << r.error;
        frames(1);
    }
    // As earlier wins leave the store: every level of the location before `level` won.
    void won_before(int location, int level) {
        w().prefs().set_int("LevelEnded" + std::to_string(location), level - 1);
        w().prefs().set_int("LevelCurrent" + std::to_string(location), level);
        w().load_scene("menu");
        frames(2);
    }
    void start_level(int location, int level) {
        press("UI/MainPage/Play");
        press("UI/CountryPage/Country0");
        press("UI/LocationsPage/Location" + std::to_string(location));
        press("UI/LevelsPage/Level" + std::to_string(level));
        frames(2);
        ASSERT_EQ(w().scene_name(), "game");
        press("UI/Tutorials/L" + std::to_string(location) + "V" + std::to_string(level) + "/StartButton");
    }
    void win_with_the_pilot() {
        YardPilot pilot(w());
        std::string why;
        ASSERT_TRUE(pilot.ready(why)) << why;
        for (int i = 0; i < 60 * 300 && !pilot.won() && !pilot.lost(); ++i) {
            pilot.step();
            frames(1);
        }
        pilot.release();
        ASSERT_TRUE(pilot.won()) << pilot.describe();
        frames(30);
    }
    int pref(const std::string& key) { return w().prefs().get_int(key, -99); }

    test::TempFolder data_{"yard-next-level"};  // gone after the session
    std::unique_ptr<GameSession> session_;
};

TEST_F(YardSession, TheDepotsLastLevelLeadsOnToThePortsFirst) {
    const int last = pref("LevelCount0") - 1;
    ASSERT_EQ(last, 4);
    won_before(0, last);
    start_level(0, last);
    win_with_the_pilot();
    EXPECT_EQ(pref("lvl0_" + std::to_string(last)), 3);
    EXPECT_EQ(pref("LevelEnded0"), last);
    EXPECT_EQ(pref("LevelCurrent0"), last + 1);
    press("UI/WinPanel/NextButton");
    frames(2);
    ASSERT_EQ(w().scene_name(), "game");
    EXPECT_EQ(pref("Location"), 1);
    EXPECT_EQ(pref("LevelCurrent1"), 0);
    // The port's first level: its tutorial up, the crane on the port's stand, and the
    // whole depot stack standing from the levels before.
    EXPECT_TRUE(w().find_path("UI/Tutorials/L1V0")->active_in_hierarchy());
    const Vec3 crane = w().find_path("Crane")->transform().position();
    const Vec3 stand = w().find_path("Sites/Port/CraneStand")->transform().position();
    EXPECT_LT(glm::length(crane - stand), 0.01f);
    for (int part = 0; part <= last; ++part)
        EXPECT_TRUE(w().find_path("Sites/Depot/Structure/Part" + std::to_string(part))->active_in_hierarchy()) << part;
    EXPECT_FALSE(w().find_path("Sites/Port/Structure/Part0")->active_in_hierarchy());
}

TEST_F(YardSession, TheLastLevelOfTheLastLocationLeadsBackToTheLevelsPage) {
    for (int l = 0; l < 4; ++l) won_before(l, pref("LevelCount" + std::to_string(l)));
    const int last = pref("LevelCount4") - 1;
    won_before(4, last);
    start_level(4, last);
    win_with_the_pilot();
    press("UI/WinPanel/NextButton");
    frames(3);
    ASSERT_EQ(w().scene_name(), "menu");
    EXPECT_TRUE(w().find_path("UI/LevelsPage")->active_in_hierarchy());
    EXPECT_EQ(pref("Location"), 4);
    EXPECT_EQ(pref("LevelEnded4"), last);
    EXPECT_EQ(pref("levels"), 0);
}

}  // namespace
}  // namespace crane
