// Hostile or broken scene files, templates and profiles: each is refused with one clear
// message naming its file, never a crash, a runaway allocation or a file outside assets.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/game_profile.h"
#include "engine/core/json_file.h"
#include "engine/core/scene_loader.h"
#include "tests/harness/fixture_world.h"

namespace crane {
// The enclosing namespace takes its name from a macro, and being inline it lets the code below use
// its members unqualified. BadInputProbe is also the name of a registered class, so it must not
// clash with another class registered in the same program.
inline namespace CRANE_UNIT_ID {

// Gives the scenes below fields of known type: "i" takes the out-of-range, fractional and deeply
// nested values, and "ints" takes a text where a list belongs. Scene keys match the strings passed
// to describe, so renaming one there means changing the JSON too.
struct BadInputProbe : Behaviour {
    int i = 0;
    std::string s;
    std::vector<int> ints;
    static void describe(ClassBuilder<BadInputProbe>& c) {
        c.field("i", &BadInputProbe::i).field("s", &BadInputProbe::s).field("ints", &BadInputProbe::ints);
    }
};
CRANE_CLASS(BadInputProbe)

const std::filesystem::path fixtures = test::source_dir() / "tests" / "fixtures";

// Returns an empty string when the load succeeds. A search for a non-empty expected message then
// fails as well, so a bad file that loads cannot pass unnoticed.
std::string load_fixture(test::FixtureWorld& fx, const char* name) {
    LoadResult r = fx.world().load_scene_file_now(fixtures / "bad" / name, "bad");
    return r.ok ? std::string() : r.error;
}

// N objects, each the only child of the one before.
std::string nested_children(int n) {
    // For n = 2 this builds {"objects": [{"name": "N", "children": [{"name": "N", "children":
    // []}]}]}. Each object adds two JSON levels, its braces and its list, so the text is 2n + 2
    // levels deep.
    std::string s = R"({"objects": [)";
    for (int i = 0; i < n; ++i) s += R"({"name": "N", "children": [)";
    for (int i = 0; i < n; ++i) s += "]}";
    return s + "]}";
}

// Wraps the number 1 in n lists: n = 2 gives "i": [[1]]. The scene around the value adds five more
// levels.
std::string nested_value(int n) {
    return R"({"objects": [{"name": "A", "components": [{"type": "BadInputProbe", "i": )" + std::string(n, '[') + "1" +
           std::string(n, ']') + "}]}]}";
}

// Each template is a copy of the next, n in a chain.
std::string template_chain(int n) {
    // For n = 2, T0 copies T1, T1 copies T2 and T2 is empty, n + 1 templates in all. The text
    // stays shallow however long the chain, so a limit on JSON depth cannot catch it.
    std::string s = R"({"templates": {)";
    for (int i = 0; i < n; ++i) s += "\"T" + std::to_string(i) + R"(": {"template": "T)" + std::to_string(i + 1) + "\"}, ";
    return s + "\"T" + std::to_string(n) + R"(": {}}, "objects": [{"name": "A", "template": "T0"}]})";
}

TEST(BadSceneInput, FixturesAreRefusedNamingTheirFileAndPlace) {
    struct Case {
        const char* file;
        const char* expected;
    };
    // Layer 4294967309 is 2^32 + 13: cut to 32 bits it would become 13, a legal layer, so the
    // check must see the full number. The terrain budget covers the scene as a whole, which is why
    // many_terrains.json is refused at its fourth object, where the sum reaches 320 MiB.
    const Case cases[] = {
        {"huge_number.json", "huge_number.json: malformed JSON: number overflow parsing '1e400'"},
        // The template's own file is named, not the scene that uses it.
        {"uses_huge_number_template.json", "templates/bad_huge_number.json: malformed JSON: number overflow"},
        {"template_outside.json", "objects[0].template: template name \"../games/two_scenes\" is not a plain name"},
        {"template_absolute.json", "objects[0].template: template name \"/etc/hostname\" is not a plain name"},
        {"template_nul.json", "objects[0].template: template name \"crate\\u0000../../x\" is not a plain name"},
        {"layer_wraps.json", "objects[0].layer: layer 4294967309 is outside 0..31"},
        {"doubling_templates.json", "the scene makes more than 100000 objects"},
        {"huge_terrain.json", "objects[0].components[0]: the scene's terrain maps would take 2112 MiB, more than 256 MiB"},
        {"many_terrains.json", "objects[3]: the scene's terrain maps would take 320 MiB"},
    };
    // A new world for each case, so the count of roots below reflects that load alone.
    for (const Case& c : cases) {
        test::FixtureWorld fx;
        const std::string err = load_fixture(fx, c.file);
        EXPECT_NE(err.find(c.expected), std::string::npos) << c.file << ": " << err;
        // A refusal leaves nothing behind, even when it comes at a later object, as with
        // objects[3] above.
        EXPECT_EQ(fx.world().roots().size(), 0u) << c.file;
    }
}

TEST(BadSceneInput, NestingIsBoundedWithoutRecursingThroughIt) {
    struct Case {
        const char* what;
        std::string scene;
        const char* expected;
    };
    // Three limits apply in turn. 12,000 children make 24,002 JSON levels and stop at the parser's
    // 1024; 300 children make 602, which parse, and then meet the limit of 256 objects. A value
    // 100 deep passes the parser too and is refused at the field's own limit of 64.
    const Case cases[] = {
        {"12,000 nested children", nested_children(12'000), "malformed JSON: nested deeper than 1024 levels at line 1"},
        {"300 nested children", nested_children(300), "objects nest deeper than 256 levels"},
        {"a chain of 300 templates", template_chain(300), "objects nest deeper than 256 levels"},
        {"a field value 100,000 deep", nested_value(100'000), "nested deeper than 1024 levels"},
        {"a field value 100 deep", nested_value(100), "objects[0].components[0].i: the value nests deeper than 64 levels"},
    };
    for (const Case& c : cases) {
        test::FixtureWorld fx;
        const std::string err = fx.load_error(c.scene, "deep");
        EXPECT_NE(err.find(c.expected), std::string::npos) << c.what << ": " << err.substr(0, 300);
        EXPECT_NE(err.find("deep.json"), std::string::npos) << c.what;
    }
    // At the limits everything still loads.
    test::FixtureWorld fx;
    // 256 objects sit exactly at the object limit and make 514 JSON levels, well under 1024.
    EXPECT_TRUE(fx.load(nested_children(256)));
    test::FixtureWorld fx2;
    EXPECT_TRUE(fx2.load(template_chain(200)));
}

// Whatever is placed, scaled or sized past the world limit is refused at load, naming
// the object; at the limit itself it loads.
TEST(BadSceneInput, ThingsPastTheWorldLimitAreRefusedNamingTheObject) {
    struct Case {
        const char* object;    // the object's keys
        const char* expected;  // empty: loads
    };
    // The limit is inclusive and holds for both signs: "Edge" loads with 100000 and -100000, while
    // "Low" is refused at -100001. Position, scale, size and center are each checked, so each has
    // its own case.
    const Case cases[] = {
        {R"("name": "Far", "position": [1e25, 0, 0], "components": [{"type": "CollisionBox"}])",
         R"(objects[0].position: object "Far" is placed at [1e+25,0,0], past the world limit of 100000 m)"},
        {R"("name": "Dig", "scale": [1e30, 1, 1])", R"(objects[0].scale: object "Dig" is scaled by)"},
        {R"("name": "Low", "position": [0, -100001, 0])", R"(object "Low" is placed at)"},
        {R"("name": "Big", "components": [{"type": "CollisionBox", "size": [1, 1e25, 1]}])",
         R"(objects[0].components[0].size: object "Big" has size)"},
        {R"("name": "Off", "components": [{"type": "CollisionBox", "center": [0, 0, -2e5]}])",
         R"(objects[0].components[0].center: object "Off" has center)"},
        {R"("name": "Wide", "components": [{"type": "HeightfieldTerrain", "size": [1e7, 60, 500]}])",
         R"(object "Wide" has size)"},
        {R"("name": "Edge", "position": [100000, -100000, 0], "scale": [100000, 1, 1])", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        test::FixtureWorld fx;
        const std::string scene = std::string(R"({"objects": [{)") + c.object + "}]}";
        // The empty marker needs its own branch: find("") succeeds on any string, so the check
        // below would pass whatever the load did.
        if (*c.expected == 0) {
            EXPECT_TRUE(fx.load(scene));
            continue;
        }
        const std::string err = fx.load_error(scene);
        EXPECT_NE(err.find(c.expected), std::string::npos) << err;
        EXPECT_EQ(fx.world().roots().size(), 0u);
    }
}

TEST(BadSceneInput, AWrongTypeMessageShowsOnlyAnExcerpt) {
    // A value of a million items, or a long text, is cut, not written out whole.
    std::string big = "[";
    // The first item goes in without a comma, so the list stays valid JSON and the load gets as
    // far as the type check.
    for (int i = 0; i < 1'000'000; ++i) big += i ? ",7" : "7";
    big += "]";
    const std::string cases[] = {
        R"({"objects": [{"name": "A", "components": [{"type": "BadInputProbe", "i": )" + big + "}]}]}",
        R"({"objects": [{"name": "A", "components": [{"type": "BadInputProbe", "ints": "\u00e9)" + std::string(100'000, 'x') +
            "\"}]}]}",
    };
    for (const auto& scene : cases) {
        test::FixtureWorld fx;
        const std::string err = fx.load_error(scene, "wide");
        EXPECT_NE(err.find("expected"), std::string::npos) << err.substr(0, 300);
        // The bound covers the whole message, file name and place included, not just the excerpt.
        EXPECT_LT(err.size(), 200u) << err.substr(0, 300);
    }
    // A value that fits is shown whole, in compact form without spaces.
    EXPECT_EQ(json_excerpt(nlohmann::json::parse(R"({"a": [1, 2, 3], "b": "text"})")), R"({"a":[1,2,3],"b":"text"})");
    // The limit of 10 counts the opening quote and the dots: 1 + 6 + 3. The closing quote is lost
    // in the cut.
    EXPECT_EQ(json_excerpt(std::string(50, 'x'), 10), "\"xxxxxx...");
}

TEST(BadSceneInput, NumbersOutsideTheirTypeAreErrors) {
    struct Case {
        const char* fields;
        const char* expected;
    };
    // How a number is written decides the message. Whole literals such as 4294967296, which is
    // 2^32 and would wrap to 0 in 32 bits, are "out of range"; those with an exponent or a
    // fraction parse as floating point and are "expected int".
    const Case cases[] = {
        {R"("i": 18446744073709551615)", "int out of range"},
        {R"("i": 4294967296)", "int out of range"},
        // Past any integer type: judged as a number, never converted first.
        {R"("i": 1e19)", "expected int, found"},
        {R"("i": -1e19)", "expected int, found"},
        {R"("i": 3e38)", "expected int, found"},
        {R"("i": 2.5)", "expected int, found"},
    };
    for (const Case& c : cases) {
        test::FixtureWorld fx;
        const std::string err =
            fx.load_error(std::string(R"({"objects": [{"name": "A", "components": [{"type": "BadInputProbe", )") + c.fields + "}]}]}");
        EXPECT_NE(err.find(c.expected), std::string::npos) << c.fields << ": " << err;
    }
    test::FixtureWorld fx;
    // 1e300 fits a double, so it parses, unlike 1e400; it fails on the way to a float, whose
    // largest value is about 3.4e38.
    const std::string err = fx.load_error(R"({"objects": [{"name": "A", "position": [1e300, 0, 0]}]})");
    EXPECT_NE(err.find("objects[0].position: number 1e+300 is outside the range of a float"), std::string::npos) << err;
}

TEST(BadSceneInput, AFailedLoadMidGameKeepsTheSceneThatRuns) {
    test::FixtureWorld fx;
    // Stops the test if the good scene fails to load, since the checks below would then mean
    // nothing.
    ASSERT_TRUE(fx.load(R"({"objects": [{"name": "Progress"}]})", "good"));
    EXPECT_NE(load_fixture(fx, "huge_number.json"), "");
    EXPECT_NE(fx.world().find_path("Progress"), nullptr);
    // The refused load asked for the name "bad", so the name must not change before the new scene
    // is accepted.
    EXPECT_EQ(fx.world().scene_name(), "good");
}

TEST(BadProfileInput, FixturesAreRefusedNamingTheirFileAndPlace) {
    struct Case {
        const char* name;
        const char* expected;
    };
    // The index points at the offending entry: scenes[1] means the entry before it was accepted.
    // Names are given without .json, yet the message carries the full file name.
    const Case cases[] = {
        {"bad_huge_number", "bad_huge_number.json: malformed JSON: number overflow parsing '1e400'"},
        {"bad_scene_outside", "bad_scene_outside.json: scenes[1]: scene \"../templates/crate\" is not a plain name"},
        {"bad_scene_absolute", "bad_scene_absolute.json: scenes[0]: scene \"/etc/hostname\" is not a plain name"},
        {"bad_scene_nul", "bad_scene_nul.json: scenes[0]: scene \"first\\u0000.txt\" is not a plain name"},
        {"bad_scene_climbs", "bad_scene_climbs.json: scenes[1]: scene \"../../../../etc/hostname.json\" is not a plain name"},
    };
    for (const Case& c : cases) {
        const auto r = load_game_profile(c.name, fixtures);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << c.name << ": " << r.error;
    }
}

TEST(JsonText, EveryLibraryErrorBecomesAMessage) {
    // Besides overflow and broken syntax, the list holds a lone surrogate escape, which is no
    // valid character, and an empty text.
    const char* cases[] = {"1e400", "-1e400", "[1, 2", "{\"a\": tru}", "\"\\ud800\"", ""};
    for (const char* text : cases) {
        const auto r = parse_json_text(text, "t.json");
        EXPECT_FALSE(r.ok) << text;
        // rfind with position 0 matches at the start alone, so the message must begin with the
        // file name.
        EXPECT_EQ(r.error.rfind("t.json: malformed JSON: ", 0), 0u) << text << ": " << r.error;
    }
    // Brackets inside text do not count as nesting.
    EXPECT_TRUE(parse_json_text("[\"" + std::string(5000, '[') + "\"]", "t.json").ok);
    // [[[]]] is three levels deep: deeper than 2 but not than 3. A plain number has depth 0.
    EXPECT_TRUE(json_deeper_than(nlohmann::json::parse("[[[]]]"), 2));
    EXPECT_FALSE(json_deeper_than(nlohmann::json::parse("[[[]]]"), 3));
    EXPECT_FALSE(json_deeper_than(nlohmann::json(5), 0));
}

}  // namespace
}  // namespace crane
