// Axes, tags and looked-up object names must be declared: an undeclared one, in a scene
// or in code, is an error line naming it and where, and the load or call goes on.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/class_builder.h"
#include "engine/core/game_profile.h"
#include "engine/core/name_registry.h"
#include "engine/input/key_bindings.h"
#include "tests/harness/fixture_world.h"
#include "tests/harness/test_paths.h"
#include "yard/container.h"
#include "yard/yard_names.h"

namespace crane {

// A behaviour that looks an object up by a name given in the scene.
class NamedSeeker : public Behaviour {
public:
    std::string target;
    std::vector<std::string> also;
    // The names call applies to the field added just before it, so each field needs its own. On
    // the list it covers the entries one by one, which is why the scene below can expect an error
    // at also[1].
    static void describe(ClassBuilder<NamedSeeker>& c) {
        c.field("target", &NamedSeeker::target).names(NameKind::object).field("also", &NamedSeeker::also).names(NameKind::object);
    }
};
CRANE_CLASS(NamedSeeker)

inline namespace CRANE_UNIT_ID {

// Returns the matching error texts in the order they were logged. Other errors and all warnings
// are dropped, so an empty result says only that no undeclared name was reported, not that the log
// is empty.
std::vector<std::string> errors_naming_undeclared(const LogCapture& log) {
    std::vector<std::string> out;
    for (const auto& l : log.lines())
        if (l.level == LogLevel::error && l.text.find("undeclared") != std::string::npos) out.push_back(l.text);
    return out;
}

// Every misspelling sits beside its correctly spelt twin, so only the wrong ones speak.
constexpr const char* misspelt_scene = R"({"objects": [
  {"name": "Yard", "tag": "ground", "children": [
    {"name": "Box", "tag": "Contaner"},
    {"name": "Crate", "tag": "container"}]},
  {"name": "UI", "children": [
    {"name": "Stick", "components": [{"type": "OnScreenJoystick", "horizontal_axis": "Horizontal2",
                                      "vertical_axis": "Vertical_2"}]},
    {"name": "Up", "components": [{"type": "HoldButton", "axis": "VerticalHookPosition"}]},
    {"name": "Drive", "components": [{"type": "HoldButton", "axis": "Movin"}]},
    {"name": "Idle", "components": [{"type": "HoldButton", "axis": ""}]}]},
  {"name": "Seeker", "components": [
    {"type": "AxisSound", "axes": ["Moving", "Horizontal"]},
    {"type": "NamedSeeker", "target": "CRAHOOK", "also": ["Marker", "Excavater"]}]}]})";

TEST(DeclaredNames, EachUndeclaredNameInASceneIsOneErrorWithItsPlaceAndTheSceneStillLoads) {
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(misspelt_scene, "misspelt"));
    // This is a copy of the lines logged so far; what is logged later in the test does not change
    // it.
    auto errors = errors_naming_undeclared(fx.log());
    // The fixture's scene file lies in a folder of its own: each line names it, then the place.
    const std::string file = "misspelt.json";
    // Cuts the folder off each line in place, hence the reference. For example
    // "/tmp/x/misspelt.json: objects[0]" becomes "misspelt.json: objects[0]", since at is the
    // slash and at + 1 characters go.
    for (auto& e : errors) {
        const auto at = e.find("/" + file + ": ");
        EXPECT_NE(at, std::string::npos) << e;
        if (at != std::string::npos) e.erase(0, at + 1);
    }
    // Both lists are sorted, so the order of the checks does not matter, but the number of lines
    // still does: a name reported twice would make the lists differ.
    std::sort(errors.begin(), errors.end());
    // Places count from zero: objects[1].children[2] is "Drive", and axes[1] is the second entry
    // of the AxisSound list. "Horizontal" is wrong there although "Horizontal2" passes, so a
    // declared name must match whole.
    std::vector<std::string> expected = {
        file + ": objects[0].children[0].tag: undeclared tag \"Contaner\"",
        file + ": objects[1].children[0].components[0].vertical_axis: undeclared axis \"Vertical_2\"",
        file + ": objects[1].children[2].components[0].axis: undeclared axis \"Movin\"",
        file + ": objects[2].components[0].axes[1]: undeclared axis \"Horizontal\"",
        file + ": objects[2].components[1].also[1]: undeclared object \"Excavater\"",
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(errors, expected);
    // Asking for an undeclared tag logs an error of its own, so this has to come after the errors
    // were collected.
    EXPECT_TRUE(fx.world().find_path("Yard/Box")->has_tag("Contaner")) << "kept as written";
}

TEST(DeclaredNames, AnOptionalChildThatIsDeclaredButAbsentIsNoError) {
    test::FixtureWorld fx;
    // The two objects differ only in their name and in the "Marker" child, so a difference in the
    // marker field can come only from that child.
    ASSERT_TRUE(fx.load(R"({"objects": [
      {"name": "With", "tag": "Container", "components": [{"type": "Container"}], "children": [{"name": "Marker"}]},
      {"name": "Without", "tag": "Container", "components": [{"type": "Container"}]}]})"));
    // The links are read only after a few frames, when the components have had time to run.
    fx.frames(3);
    EXPECT_EQ(fx.object("With").get_component<Container>()->marker.get(), fx.world().find_path("With/Marker"));
    EXPECT_EQ(fx.object("Without").get_component<Container>()->marker.get(), nullptr);
    EXPECT_EQ(errors_naming_undeclared(fx.log()), std::vector<std::string>{});
}

TEST(DeclaredNames, AxesReadOrWrittenByAnUndeclaredNameAreReportedOncePerCallSite) {
    test::FixtureWorld fx;
    InputAxes& axes = fx.world().axes();
    EXPECT_EQ(axes.get(yard_names::axes::Moving), 0.0f) << "declared, written by nobody: 0, no error";
    EXPECT_TRUE(errors_naming_undeclared(fx.log()).empty());

    // One line for the reading call, however often it runs.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(axes.get("VerticalHookPositon"), 0.0f);
    // This must stay directly below the reading call, because the expected text is built from that
    // call's line number. A line put between them would break the comparison, and the same holds
    // for write_line.
    const int read_line = __LINE__ - 1;
    axes.set("Horizontl2", 0.5f);
    const int write_line = __LINE__ - 1;
    EXPECT_EQ(axes.get("Horizontl2"), 0.5f) << "still works, as written";
    const std::vector<std::string> expected = {
        "tests/app/declared_names_test.cpp:" + std::to_string(read_line) + ": undeclared axis \"VerticalHookPositon\"",
        "tests/app/declared_names_test.cpp:" + std::to_string(write_line) + ": undeclared axis \"Horizontl2\"",
    };
    // The list is compared unsorted, so the read must be logged before the write. It also leaves
    // no room for a third line: the get of "Horizontl2" above, coming after the set that reported
    // the name, must add none.
    EXPECT_EQ(errors_naming_undeclared(fx.log()), expected);
}

TEST(DeclaredNames, TagsComparedOrSetAsTextAreChecked) {
    test::FixtureWorld fx;
    SceneObject& o = fx.world().create_object("Box");
    o.set_tag(yard_names::tags::Container);
    EXPECT_TRUE(o.has_tag("Container"));
    EXPECT_FALSE(o.has_tag("container")) << "a different tag, declared too";
    EXPECT_TRUE(errors_naming_undeclared(fx.log()).empty());
    EXPECT_FALSE(o.has_tag("Containr"));
    // Holds the number of the line just above, where the misspelt tag is compared; keep the two
    // together.
    const int line = __LINE__ - 1;
    // A fatal check, because the next one reads element 0 and an empty list has none.
    ASSERT_EQ(errors_naming_undeclared(fx.log()).size(), 1u);
    EXPECT_EQ(errors_naming_undeclared(fx.log())[0],
              "tests/app/declared_names_test.cpp:" + std::to_string(line) + ": undeclared tag \"Containr\"");
}

TEST(DeclaredNames, KeyBindingsNameTheKeyOfAnUndeclaredAxis) {
    test::FixtureWorld fx;
    KeyBindings b = KeyBindings::crane_defaults();
    // Building the state is what checks the bindings. The defaults go first and must log nothing,
    // so the error expected later can come only from the binding added below.
    KeyboardState fine(b);
    EXPECT_TRUE(errors_naming_undeclared(fx.log()).empty());
    b.axes.push_back({SDL_SCANCODE_H, "Hook", 1, "hook"});
    KeyboardState wrong(b);
    const std::vector<std::string> expected = {"key binding H: undeclared axis \"Hook\""};
    EXPECT_EQ(errors_naming_undeclared(fx.log()), expected);
}

// Every scene of every shipped game loads and runs its first frames without naming an
// undeclared axis, tag or object.
TEST(DeclaredNames, ShippedScenesUseOnlyDeclaredNames) {
    const auto assets = test::source_dir() / "assets";
    int scenes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(assets / "games")) {
        if (entry.path().extension() != ".json") continue;
        // A profile that does not load ends the whole test, while a scene that fails further down
        // is recorded and the loop goes on.
        ProfileResult p = load_game_profile(entry.path().string(), assets);
        ASSERT_TRUE(p.ok) << p.error;
        for (std::size_t i = 0; i < p.profile.scenes.size(); ++i) {
            // A new world for each scene gives it an empty log, so an error is blamed on the right
            // scene. The profile must be set before loading, since the scene is chosen by its
            // index in that profile.
            test::FixtureWorld fx;
            fx.world().set_profile(p.profile);
            const LoadResult r = fx.world().load_scene_now(static_cast<int>(i));
            EXPECT_TRUE(r.ok) << r.error;
            // Running some frames brings in names used by code as well as those written in the
            // scene.
            fx.frames(5);
            EXPECT_EQ(errors_naming_undeclared(fx.log()), std::vector<std::string>{})
                << entry.path().filename() << " scene " << p.profile.scenes[i].name;
            ++scenes;
        }
    }
    // Without this the test would pass with nothing checked if the folder held no profiles or the
    // profiles no scenes.
    EXPECT_GT(scenes, 0);
}

}  // namespace
}  // namespace crane
