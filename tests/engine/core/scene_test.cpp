// Scene files, game profiles and scene changes; each kind of bad input gives one clear message.
#include <gtest/gtest.h>

#include "engine/core/scene_loader.h"
#include "tests/harness/fixture_world.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

// Records its label when destroyed, so a test can tell which objects a scene change removed. The
// list is static and shared by all watchers, so a test that reads it has to clear it first.
struct SceneWatcher : Behaviour {
    std::string label;
    Handle<SceneObject> keeper;
    static inline std::vector<std::string> destroyed;
    void on_destroy() override { destroyed.push_back(label); }
    // Ties each JSON key to a member. A key that is not listed here is an error on loading, not
    // something to ignore.
    static void describe(ClassBuilder<SceneWatcher>& c) {
        c.field("label", &SceneWatcher::label).field("keeper", &SceneWatcher::keeper);
    }
};
CRANE_CLASS(SceneWatcher)

enum class Mood { calm, busy, angry };
}  // namespace
}  // namespace crane
// Used at global scope with the qualified name, which is why the namespaces close and reopen
// around it. The names follow the order of the enumerators, so "angry" reads as Mood::angry.
CRANE_ENUM_NAMES(crane::Mood, "calm", "busy", "angry")

namespace crane {
inline namespace CRANE_UNIT_ID {

// One member for each kind of field the loader has to read. A new kind needs a member, a line in
// describe and a value in the JSON of the first test.
struct AllKinds : Behaviour {
    bool b = false;
    int i = 0;
    float f = 0;
    std::string s;
    Vec2 v2{0};
    Vec3 v3{0};
    Mood mood = Mood::calm;
    std::vector<int> ints;
    std::array<float, 3> floats{};
    std::vector<Handle<Transform>> points;
    Handle<SceneWatcher> watcher;
    TextureRef texture;
    static void describe(ClassBuilder<AllKinds>& c) {
        c.field("b", &AllKinds::b).field("i", &AllKinds::i).field("f", &AllKinds::f).field("s", &AllKinds::s);
        c.field("v2", &AllKinds::v2).field("v3", &AllKinds::v3).field("mood", &AllKinds::mood);
        c.field("ints", &AllKinds::ints).field("floats", &AllKinds::floats).field("points", &AllKinds::points);
        c.field("watcher", &AllKinds::watcher).field("texture", &AllKinds::texture);
    }
};
CRANE_CLASS(AllKinds)

GameProfile fixture_profile(const char* name) {
    auto r = load_game_profile(name, test::source_dir() / "tests" / "fixtures");
    // EXPECT and not ASSERT: ASSERT returns without a value, which a function returning a profile
    // cannot do. After a failure the caller still gets whatever profile the result holds.
    EXPECT_TRUE(r.ok) << r.error;
    return r.profile;
}

TEST(SceneFiles, EveryFieldKindReadsFromJson) {
    test::FixtureWorld fx;
    // The values differ from the member defaults, so a field that was silently skipped would show
    // up. A's points also name A itself, so a reference may lead to the object that holds it.
    ASSERT_TRUE(fx.load(R"({"objects": [
      {"name": "W", "components": [{"type": "SceneWatcher", "label": "w"}]},
      {"name": "A", "components": [{"type": "AllKinds", "b": true, "i": -5, "f": 2.5, "s": "hi",
         "v2": [1, 2], "v3": [1, 2, 3], "mood": "angry", "ints": [1, 2, 3], "floats": [0.5, 1],
         "points": ["W", "A"], "watcher": "W", "texture": "RedTexture"}]}]})"));
    auto* a = fx.object("A").get_component<AllKinds>();
    EXPECT_TRUE(a->b);
    EXPECT_EQ(a->i, -5);
    EXPECT_FLOAT_EQ(a->f, 2.5f);
    EXPECT_EQ(a->s, "hi");
    EXPECT_EQ(a->v2, Vec2(1, 2));
    EXPECT_EQ(a->v3, Vec3(1, 2, 3));
    EXPECT_EQ(a->mood, Mood::angry);
    EXPECT_EQ(a->ints, (std::vector<int>{1, 2, 3}));
    // The JSON has the integer 1 here; a float field accepts it.
    EXPECT_FLOAT_EQ(a->floats[1], 1.0f);
    ASSERT_EQ(a->points.size(), 2u);
    // References are written as object names, and the type of the handle decides what is fetched:
    // the Transform here, the SceneWatcher component for watcher.
    EXPECT_EQ(a->points[1].get(), &fx.object("A").transform());
    EXPECT_EQ(a->watcher.get(), fx.object("W").get_component<SceneWatcher>());
    EXPECT_EQ(a->texture.name, "RedTexture");
}

TEST(SceneFiles, BadInputGivesOneMessageNamingTheFileAndThePlace) {
    // The expected text is only a part of the message, searched for in the whole. Most rows
    // include the path to the bad value, with indices from zero: in "points": ["A", "Foo"] the
    // first name resolves, so the message must say points[1].
    struct Case {
        const char* what;
        const char* scene;
        const char* expected;
    };
    const Case cases[] = {
        {"malformed JSON", R"({"objects": [ {"name": "A",, } ]})", "malformed JSON"},
        {"unknown component", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "objects[0].components[0]: unknown component class \"Nope\""},
        {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "AllKinds", "zzz": 1}]}]})",
         "objects[0].components[0].zzz: unknown field of AllKinds"},
        {"wrong field type", R"({"objects": [{"name": "A", "components": [{"type": "AllKinds", "i": "seven"}]}]})",
         "objects[0].components[0].i: expected int, found text"},
        {"wrong type in a list", R"({"objects": [{"name": "A", "components": [{"type": "AllKinds", "ints": [1, true]}]}]})",
         "objects[0].components[0].ints[1]: expected int"},
        {"dangling reference",
         R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "AllKinds", "points": ["A", "Foo"]}]}]}]})",
         "objects[0].children[0].components[0].points[1]: no object \"Foo\""},
        {"reference to the wrong class", R"({"objects": [{"name": "A", "components": [{"type": "AllKinds", "watcher": "A"}]}]})",
         "object \"A\" has no SceneWatcher"},
        {"unknown enum value", R"({"objects": [{"name": "A", "components": [{"type": "AllKinds", "mood": "sad"}]}]})",
         "unknown value \"sad\""},
        {"unknown object key", R"({"objects": [{"name": "A", "colour": 3}]})", "objects[0].colour: unknown key"},
        {"unknown layer name", R"({"objects": [{"name": "A", "layer": "Nowhere"}]})", "no layer named \"Nowhere\""},
        {"layer out of range", R"({"objects": [{"name": "A", "layer": 32}]})", "outside 0..31"},
        {"missing template", R"({"objects": [{"name": "A", "template": "Ghost"}]})", "no template \"Ghost\""},
        {"component without type", R"({"objects": [{"name": "A", "components": [{"i": 1}]}]})", "needs a \"type\""},
    };
    for (const auto& c : cases) {
        // A new world for each case, so the count of roots below can only come from this load.
        test::FixtureWorld fx;
        // The second argument names the scene, and the message must show it as bad.json.
        const std::string err = fx.load_error(c.scene, "bad");
        EXPECT_NE(err.find(c.expected), std::string::npos) << c.what << ": " << err;
        EXPECT_NE(err.find("bad.json"), std::string::npos) << c.what << ": " << err;
        // Also holds for the reference cases, where the objects themselves are well formed and
        // only a link between them fails.
        EXPECT_EQ(fx.world().roots().size(), 0u) << c.what << ": nothing half-built stays";
    }
}

TEST(SceneFiles, ProfilesNameTheirScenesAndLayers) {
    const auto dir = test::source_dir() / "tests" / "fixtures";
    auto good = load_game_profile("two_scenes", dir);
    ASSERT_TRUE(good.ok) << good.error;
    EXPECT_EQ(good.profile.scenes.size(), 2u);
    EXPECT_EQ(good.profile.scenes[1].name, "second");
    EXPECT_EQ(good.profile.package, "com.example.fixture");
    // The fixture's first scene puts an object on this layer; the scene change test below expects
    // 13 there.
    EXPECT_EQ(good.profile.layers[13], "BuiltPieces");

    auto missing = load_game_profile("missing_scene", dir);
    EXPECT_FALSE(missing.ok);
    // The message points at the entry in the profile, scenes[1], and not just at the file that
    // could not be found.
    EXPECT_NE(missing.error.find("missing_scene.json: scenes[1]: no scene file"), std::string::npos) << missing.error;

    auto unknown = load_game_profile("no_such_game", dir);
    EXPECT_FALSE(unknown.ok);
    EXPECT_NE(unknown.error.find("unknown game \"no_such_game\""), std::string::npos);
    // A name with path parts is refused, although plain "two_scenes" loads from the same
    // directory.
    auto sneaky = load_game_profile("../games/two_scenes", dir);
    EXPECT_FALSE(sneaky.ok);
}

TEST(SceneChanges, SurvivorsStayEverythingElseGoesAndTimeScaleResets) {
    test::FixtureWorld fx;
    fx.world().set_profile(fixture_profile("two_scenes"));
    // The list outlives each test's world, so labels left by an earlier test would break the exact
    // comparison below.
    SceneWatcher::destroyed.clear();
    ASSERT_TRUE(fx.world().load_scene_now("first").ok);
    EXPECT_EQ(fx.object("Local").layer(), 13);
    // Held as a Handle so that it can be asked after the change whether the object is still there.
    Handle<SceneObject> keeper = &fx.object("Keeper");
    // Stopped time must not hold up the scene change, and the new scene must start at normal speed
    // again.
    fx.world().set_time_scale(0);
    fx.world().load_scene(1);
    EXPECT_EQ(fx.world().scene_name(), "first") << "loads wait for the end of the frame";
    fx.frames(1);
    EXPECT_EQ(fx.world().scene_name(), "second");
    EXPECT_EQ(fx.world().scene_index(), 1);
    EXPECT_EQ(fx.world().time_scale(), 1.0);
    EXPECT_TRUE(keeper);
    // Exactly one entry: the watcher of the first scene went, once, and no survivor was destroyed
    // with it.
    EXPECT_EQ(SceneWatcher::destroyed, std::vector<std::string>{"first"});
    // The new scene can reference the survivor.
    EXPECT_EQ(fx.object("Other").get_component<SceneWatcher>()->keeper.get(), keeper.get());

    // Bad requests are made back to back before one frame; both must reach the log, so the second
    // does not hide the first.
    fx.world().load_scene("nowhere");
    fx.world().load_scene(7);
    fx.frames(1);
    EXPECT_EQ(fx.world().scene_name(), "second");
    EXPECT_TRUE(fx.log().contains(LogLevel::error, "\"nowhere\""));
    EXPECT_TRUE(fx.log().contains(LogLevel::error, "Scene index 7"));
}

TEST(SceneChanges, LoadingReportsItsProgress) {
    test::FixtureWorld fx;
    fx.world().set_profile(fixture_profile("two_scenes"));
    std::vector<std::pair<std::string, float>> seen;
    // The name arrives as a view, so it is copied into a string to be kept after the callback
    // returns.
    fx.world().on_scene_progress = [&](std::string_view n, float p) { seen.emplace_back(std::string(n), p); };
    ASSERT_TRUE(fx.world().load_scene_now("first").ok);
    // 0, 0.5 and 1 are exact in binary, so comparing the floats with == is sound.
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, float>>{{"first", 0.0f}, {"first", 0.5f}, {"first", 1.0f}}));
    seen.clear();
    EXPECT_FALSE(fx.world().load_scene_file_now(test::source_dir() / "tests/fixtures/scenes/nope.json", "nope").ok);
    EXPECT_EQ(seen.size(), 1u) << "a failed load ends at its start";
}

TEST(SceneChanges, AFailedLoadKeepsTheCurrentScene) {
    test::FixtureWorld fx;
    fx.world().set_profile(fixture_profile("two_scenes"));
    ASSERT_TRUE(fx.world().load_scene_now("first").ok);
    auto r = fx.world().load_scene_file_now(test::source_dir() / "tests/fixtures/scenes/nope.json", "nope");
    EXPECT_FALSE(r.ok);
    // Local belongs to the first scene, so the failure has to be noticed before that scene is torn
    // down.
    EXPECT_NE(fx.world().find_path("Local"), nullptr);
}

}  // namespace
}  // namespace crane
