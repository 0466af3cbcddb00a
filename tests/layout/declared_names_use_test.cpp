// The game's code names axes, tags and looked-up objects through its declared constants
// (bridge/bridge_names.h, yard/yard_names.h, ...), so a misspelling does not compile. A
// quoted name handed straight to a lookup or a tag compare would only be caught when it
// runs; this reads the game's sources for such calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/harness/test_paths.h"

namespace fs = std::filesystem;

// One pattern serves both tests: the first tries it on sample lines with known answers, the second
// runs it line by line over the .cpp and .h files beneath five source folders. Matches are
// gathered as path, line number and text, so a single run reports them together.
inline namespace CRANE_UNIT_ID {

// A match needs an opening quote right after the call's parenthesis, or after the == or != that
// follows name(), with spaces allowed between: has_tag("Container") matches,
// has_tag(yard_names::tags::Container) does not. The regex is static because building it for each
// line read would be slow.
const std::regex& quoted_name_use() {
    static const std::regex r(
        R"((\b(has_tag|set_tag|find_child|find_object|find_with_tag|find_all_with_tag)\s*\(\s*")|)"
        R"((\baxes(\(\))?\s*\.\s*(get|set)\s*\(\s*")|(\bname\(\)\s*[!=]=\s*"))");
    return r;
}

TEST(DeclaredNamesUse, TheCheckFindsQuotedNamesAndPassesConstants) {
    struct Case {
        const char* line;
        bool found;
    } cases[] = {
        {R"(if (other.has_tag("Container")) return;)", true},
        {R"(o.set_tag("ContainerStay");)", true},
        {R"(SceneObject* m = object().find_child("Marker");)", true},
        {R"(world.find_object ( "Digger" );)", true},
        {R"(x = world().axes().get("Moving");)", true},
        {R"(axes.set("Vertical2", 1);)", true},
        {R"(if (parent->name() != "CRAHOOK") return;)", true},
        {R"(if (other.has_tag(yard_names::tags::Container)) return;)", false},
        {R"(x = axes.get(bridge_names::Moving);)", false},
        {R"(Log::info("Hook has triggered with " + other.name());)", false},
    };
    for (const auto& c : cases) EXPECT_EQ(std::regex_search(c.line, quoted_name_use()), c.found) << c.line;
}

TEST(DeclaredNamesUse, GameCodeNamesAxesTagsAndObjectsThroughConstants) {
    std::vector<std::string> found;
    int files = 0;
    for (const char* folder : {"bridge", "yard", "menus", "promo", "ads"}) {
        const fs::path dir = crane::test::source_dir() / folder;
        // The recursive iterator would throw on an absent folder, so it is passed over here.
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            const auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(entry.path());
            ++files;
            int n = 0;
            for (std::string line; std::getline(in, line);) {
                ++n;
                // Cutting at // lets a comment quote a name; the report still shows the uncut
                // line.
                const auto comment = line.find("//");
                const std::string code = comment == std::string::npos ? line : line.substr(0, comment);
                if (std::regex_search(code, quoted_name_use()))
                    found.push_back(fs::relative(entry.path(), crane::test::source_dir()).string() + ":" +
                                    std::to_string(n) + ": " + line);
            }
        }
    }
    // Without this, a wrong source root would leave the list empty and the test would pass having
    // read nothing.
    EXPECT_GT(files, 0);
    // Comparing with an empty list makes a failure print the offending lines themselves.
    EXPECT_EQ(found, std::vector<std::string>{});
}

}  // namespace
