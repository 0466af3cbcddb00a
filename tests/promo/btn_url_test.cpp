/*
 * Checks which link a button component hands to the link opener when it is told to open. BtnUrl
 * chooses between a publisher's page and this game's own page from the profile's publisher rows,
 * the company and package held by AppIdentity, and its isMoreGames switch; OpenUrl passes on the
 * link it holds. Each run builds a fresh FixtureWorld, puts a LinkRecorder in place as the
 * launcher, sets the inputs, makes the open call, and then compares the captured links and the
 * log.
 */
#include "promo/btn_url.h"

#include <gtest/gtest.h>

#include "engine/platform/app_identity.h"
#include "engine/platform/link_opener.h"
#include "promo/open_url.h"
#include "tests/harness/fixture_world.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

// Three rows: the first with a second store and its app pages, the third with one form.
const char* publisher_profile = R"({"promo": {"publishers": [
  {"names": ["Second Store Co", "SecondStoreCo"], "link": "https://store2.example/search?q=SecondStoreCo",
   "app_page_prefix": "https://store2.example/app/"},
  {"names": ["Crane Studio", "CraneStudio"], "link": "https://play.google.com/store/apps/developer?id=Crane+Studio"},
  {"names": ["Solo"], "link": "https://play.google.com/store/apps/developer?id=Solo"},
  {"names": "not a list", "link": "https://nowhere.example"}
]}})";

// The launcher keeps a pointer to this recorder, so a copy or a move would leave it writing to the
// first object. The launcher is set outside any world, so the destructor has to clear it;
// otherwise a later link would reach a recorder that is gone.
struct LinkRecorder {
    std::vector<std::string> opened;
    LinkRecorder() {
        set_link_launcher([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    ~LinkRecorder() { set_link_launcher(nullptr); }
};

TEST(BtnUrl, OpensThePublisherPageOrThisGamesOwnPage) {
    struct Case {
        const char* company;
        bool more_games;
        const char* expected;  // "" when nothing opens
    };
    // Names match exactly: "CraneStudio" finds its row, "CRANESTUDIO" opens nothing. For the own
    // page a match matters only if the row has an app_page_prefix, to which the package is
    // appended; "Crane Studio" has none and falls back to the Android store link.
    const std::vector<Case> cases = {
        {"Second Store Co", true, "https://store2.example/search?q=SecondStoreCo"},
        {"SecondStoreCo", true, "https://store2.example/search?q=SecondStoreCo"},
        {"Crane Studio", true, "https://play.google.com/store/apps/developer?id=Crane+Studio"},
        {"CraneStudio", true, "https://play.google.com/store/apps/developer?id=Crane+Studio"},
        {"Solo", true, "https://play.google.com/store/apps/developer?id=Solo"},
        {"crane studio", true, ""},
        {"CRANESTUDIO", true, ""},
        {"Unknown Games", true, ""},
        {"", true, ""},
        {"Second Store Co", false, "https://store2.example/app/com.test.game"},
        {"SecondStoreCo", false, "https://store2.example/app/com.test.game"},
        {"secondstoreco", false, "market://details?id=com.test.game"},
        {"Crane Studio", false, "market://details?id=com.test.game"},
        {"Unknown Games", false, "market://details?id=com.test.game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.company) + (c.more_games ? " / more games" : " / own page"));
        test::FixtureWorld fw;
        fw.set_profile_json(publisher_profile);
        LinkRecorder links;
        AppIdentity::set("com.test.game", c.company);
        BtnUrl& b = fw.make("Button").add_component<BtnUrl>();
        b.isMoreGames = c.more_games;
        b.OpenGameURL();
        // An empty expected text starts with its terminating zero, which counts as false.
        // Comparing the whole vector also catches a link opened twice.
        if (*c.expected)
            EXPECT_EQ(links.opened, std::vector<std::string>{c.expected});
        else
            EXPECT_TRUE(links.opened.empty());
        EXPECT_TRUE(fw.log().contains(LogLevel::warning, "\"names\" is not a list of texts"));
    }
}

TEST(BtnUrl, WithoutPublisherRowsTheOwnPageIsTheAndroidStore) {
    test::FixtureWorld fw;
    LinkRecorder links;
    AppIdentity::set("com.test.game", "Second Store Co");
    BtnUrl& b = fw.make("Button").add_component<BtnUrl>();
    b.OpenGameURL();
    b.isMoreGames = true;
    b.OpenGameURL();
    // One link after two calls: the first opened the own page, the second asked for more games and
    // had no row to take a page from.
    EXPECT_EQ(links.opened, std::vector<std::string>{"market://details?id=com.test.game"});
}

TEST(OpenUrl, HandsTheLinkToTheOpenerUnchanged) {
    struct Case {
        const char* link;
        bool launched;
    };
    for (const Case c : {Case{"https://example.org/page?x=1", true}, Case{"market://details?id=a.b", true},
                         Case{"", false}, Case{"file:///etc/passwd", false}}) {
        SCOPED_TRACE(c.link);
        test::FixtureWorld fw;
        LinkRecorder links;
        OpenUrl& o = fw.make("Button").add_component<OpenUrl>();
        o.link = c.link;
        o.OpenLink();
        EXPECT_EQ(links.opened.size(), c.launched ? 1u : 0u);
        if (c.launched) {
            EXPECT_EQ(links.opened[0], c.link);
        }
        // The opener heard every one of them, the empty one too.
        EXPECT_TRUE(fw.log().contains(LogLevel::info, "Opening link: " + std::string(c.link)));
        // A refused link is logged as opening too, so this warning is what tells the two outcomes
        // apart in the log.
        EXPECT_EQ(fw.log().contains(LogLevel::warning, "Refused link"), !c.launched);
    }
}

}  // namespace
}  // namespace crane
