// The pictures on the bridge cards: each open card shows the chosen location's picture
// of its bridge; where the location names none (no list, a shorter one, an empty name)
// the card keeps the picture its scene gave it, whichever location came before.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/ui/image.h"
#include "tests/bridge/menu_fixture.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

using nlohmann::json;
using test::FixtureWorld;
using test::press;

// The menu fixture with an Image on each card's open look ("Scene0".."Scene3") and
// pictures for locations 0 (all four cards) and 1 (cards 0 and 2).
std::string menu_with_pictures() {
    json scene = json::parse(test::menu_scene());
    for (json& o : scene["objects"]) {
        if (o["name"] == "Menu") {
            json& menu = o["components"][0];
            menu["CardPictures0"] = {"Bridge10", "Bridge11", "Bridge12", "Bridge13"};
            menu["CardPictures1"] = {"Bridge20", "", "Bridge22"};
        }
        if (o["name"] != "UI") continue;
        for (json& group : o["children"]) {
            if (group["name"] != "Bridges") continue;
            for (json& card : group["children"]) {
                const std::string name = card["name"];
                if (name.rfind("Bridge", 0) != 0) continue;
                json& look = card["children"][0];
                look["components"] = json::array(
                    {{{"type", "Image"}, {"sprite", "Scene" + name.substr(6)}}, {{"type", "RectBox"}}});
            }
        }
    }
    return scene.dump();
}

std::string picture(FixtureWorld& fx, int card) {
    return fx.object("UI/Bridges/Bridge" + std::to_string(card) + "/Open").get_component<ui::Image>()->sprite.name;
}

TEST(BridgeMenu, CardsShowTheChosenLocationsPictures) {
    FixtureWorld fx;
    ASSERT_TRUE(fx.load(menu_with_pictures()));
    fx.frames(1);
    // The order matters: each location is picked after another one's pictures.
    const struct Case {
        int location;
        std::array<const char*, 4> pictures;
    } cases[] = {
        {0, {"Bridge10", "Bridge11", "Bridge12", "Bridge13"}},
        {1, {"Bridge20", "Scene1", "Bridge22", "Scene3"}},
        {2, {"Scene0", "Scene1", "Scene2", "Scene3"}},
        {0, {"Bridge10", "Bridge11", "Bridge12", "Bridge13"}},
        {2, {"Scene0", "Scene1", "Scene2", "Scene3"}},
        {1, {"Bridge20", "Scene1", "Bridge22", "Scene3"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(press(fx, "UI/Locations/Location" + std::to_string(c.location)));
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ(picture(fx, b), c.pictures[static_cast<std::size_t>(b)])
                << "location " << c.location << ", card " << b;
    }
}

}  // namespace
}  // namespace crane
