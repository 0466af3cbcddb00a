// The cross-promotion banner against a web server of the test's own on 127.0.0.1.
#include "promo/cross_promo_banner.h"

#include <gtest/gtest.h>

#include "engine/ui/ui_system.h"
#include "tests/engine/platform/env_guard.h"
#include "tests/promo/promo_bench.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

using test::PromoBench;
using Games = std::vector<std::tuple<std::string, std::string, std::string>>;

// Flattens the banner's parsed list into tuples, so that one EXPECT_EQ checks the fields, the
// order and the number of games together.
Games games(const CrossPromoBanner& b) {
    Games g;
    for (const CrossGame& c : b.tempBase) g.emplace_back(c.img, c.bundle, c.iosId);
    return g;
}

TEST(CrossPromoBanner, ReadsTheListFormat) {
    struct Case {
        const char* name;
        std::string list;  // "IMG" stands for the server's picture address
        Games expected;
        bool shows;
        const char* warning = "fewer than two fields";  // when it shows nothing
    };
    // Two kinds of bad line behave differently. A bad identifier drops its own line, so a good
    // "com.b" after it still shows. A line with fewer than two fields empties the whole list, even
    // when a good line came before it; "IMG;bad id\nIMG" has both faults and must report the
    // missing field.
    const std::vector<Case> cases = {
        {"CR LF", "IMG;com.a\r\nIMG;com.b\r\n", {{"IMG", "com.a", ""}, {"IMG", "com.b", ""}}, true},
        {"LF", "IMG;com.a\nIMG;com.b", {{"IMG", "com.a", ""}, {"IMG", "com.b", ""}}, true},
        {"CR", "IMG;com.a\rIMG;com.b\r", {{"IMG", "com.a", ""}, {"IMG", "com.b", ""}}, true},
        {"blank lines", "\r\nIMG;com.a\r\n\r\n\nIMG;com.b\n\n", {{"IMG", "com.a", ""}, {"IMG", "com.b", ""}}, true},
        {"mixed separators", "IMG,com.a;123\nIMG;com.b;456\nIMG;com.c,789",
         {{"IMG", "com.a", "123"}, {"IMG", "com.b", "456"}, {"IMG", "com.c", "789"}}, true},
        {"spaces belong to the fields", "IMG;com.a; 7 ", {{"IMG", "com.a", " 7 "}}, true},
        {"more than three fields", "IMG;com.a;1;extra,more", {{"IMG", "com.a", "1"}}, true},
        {"fewer than two fields", "IMG;com.a\nIMG\n", {}, false},
        {"only a separator short", "IMG", {}, false},
        // The identifier goes into the store link, so only the store's form is taken.
        {"identifiers in either case, with digits and underscores", "IMG;Com.Game_2.X9",
         {{"IMG", "Com.Game_2.X9", ""}}, true},
        {"a bad identifier skips its line only", "IMG;com.a&referrer=x\nIMG;com.b",
         {{"IMG", "com.b", ""}}, true},
        {"spaces around an identifier are not trimmed", "IMG; com.a ;7", {}, false, "not a package identifier"},
        {"an empty identifier", "IMG;;9", {}, false, "not a package identifier"},
        {"an identifier with a slash", "IMG;com.a/../b", {}, false, "not a package identifier"},
        {"an identifier with a query", "IMG;com.a?id=evil", {}, false, "not a package identifier"},
        {"empty parts", "IMG;com..a\nIMG;.com.a\nIMG;com.a.", {}, false, "not a package identifier"},
        {"a line short of fields still spoils the list", "IMG;bad id\nIMG", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PromoBench b;
        std::string list = c.list;
        // The handler holds the list by reference and reads it when a request comes in. The text
        // can therefore be completed after the server has started, when its picture address can be
        // asked for, but it must be ready before load() lets the banner fetch it.
        b.server.routes().Get("/list.txt", [&list](const httplib::Request&, httplib::Response& res) {
            res.set_content(list, "text/plain");
        });
        b.server.start();
        const std::string real_img = b.server.url("/ok.png");
        // The search resumes at the start of the text just put in. That ends only because the
        // server's address does not itself contain "IMG" in capitals; an address that did would be
        // replaced over and over.
        for (std::size_t at = list.find("IMG"); at != std::string::npos; at = list.find("IMG", at))
            list.replace(at, 3, real_img);
        ASSERT_TRUE(b.load({{"bannerServerURL", b.server.url("/list.txt")}}));
        const auto run = b.settle();
        ASSERT_TRUE(run.done);
        // Expected rows are written with the same marker as the lists, so a copy gets the real
        // picture address before the comparison. The URL check below uses this copy as well.
        Games expected = c.expected;
        for (auto& [i, bundle, ios] : expected)
            if (i == "IMG") i = real_img;
        EXPECT_EQ(games(b.banner()), expected);
        EXPECT_EQ(b.shown(), c.shows);
        if (c.shows) {
            EXPECT_TRUE(ui::RuntimeSprites::find(b.sprite()));
            const std::string url = b.banner().bannerAppURL;
            // With several games listed, the test does not fix which one the banner picks; the
            // store link of any expected game will do. For "com.a" and "com.b", either link
            // passes, but one for a skipped identifier fails.
            bool picked = false;
            for (auto& [i, bundle, ios] : expected) picked |= url == "market://details?id=" + bundle;
            EXPECT_TRUE(picked) << url;
        } else {
            EXPECT_TRUE(b.fw.log().contains(LogLevel::warning, c.warning));
            EXPECT_EQ(b.banner().bannerAppURL, "");
        }
    }
}

TEST(CrossPromoBanner, RemovesThisGameOnlyWhenWrittenInLowerCase) {
    struct Case {
        const char* name;
        const char* bundle;
        bool remove;
        bool shows;
    };
    // The package is set as "com.Test.GAME" and compared in lower case, while the list's
    // identifier is compared as written. So "com.test.game" is taken out and leaves an empty list
    // with nothing to show, whereas "Com.Test.Game" does not match and stays.
    for (const Case c : {Case{"lower case, removed", "com.test.game", true, false},
                         Case{"capitals stay", "Com.Test.Game", true, true},
                         Case{"not asked to remove", "com.test.game", false, true}}) {
        SCOPED_TRACE(c.name);
        PromoBench b;
        std::string list;
        b.server.routes().Get("/list.txt", [&list](const httplib::Request&, httplib::Response& res) {
            res.set_content(list, "text/plain");
        });
        b.server.start();
        list = b.server.url("/ok.png") + ";" + c.bundle + "\n";
        // The package read in lower case, as the game is built under it.
        AppIdentity::set("com.Test.GAME", "Test Co");
        ASSERT_TRUE(b.load({{"bannerServerURL", b.server.url("/list.txt")}, {"removeThisApp", c.remove}}));
        ASSERT_TRUE(b.settle().done);
        EXPECT_EQ(b.shown(), c.shows);
        EXPECT_EQ(b.banner().tempBase.size(), c.shows ? 1u : 0u);
        if (c.shows) {
            EXPECT_EQ(b.banner().bannerAppURL, std::string("market://details?id=") + c.bundle);
        }
    }
}

TEST(CrossPromoBanner, ShowsOncePerRunAcrossTwoScenes) {
    PromoBench b;
    // Counts the requests for the list, which shows whether a scene went to the network at all and
    // not merely whether a banner appeared.
    int lists = 0;
    std::string list;
    b.server.routes().Get("/list.txt", [&](const httplib::Request&, httplib::Response& res) {
        ++lists;
        res.set_content(list, "text/plain");
    });
    b.server.start();
    list = b.server.url("/ok.png") + ";com.other.game\n";
    const nlohmann::json once = {{"bannerServerURL", b.server.url("/list.txt")}, {"onceShow", true}};
    ASSERT_TRUE(b.load(once, "first"));
    ASSERT_TRUE(b.settle().done);
    EXPECT_TRUE(b.shown());
    EXPECT_TRUE(CrossPromoData::isCrossShowed);

    // The flag in CrossPromoData outlives the scene, so the second banner stops before any
    // download. Thirty frames, about half a second, outlast the 0.15 s start wait, so a fetch
    // would have raised the count to 2 by then. A delay of -1 marks the banner that gave up.
    ASSERT_TRUE(b.load(once, "second"));
    b.fw.frames(30);
    EXPECT_FALSE(b.shown());
    EXPECT_EQ(b.banner().delay, -1);
    EXPECT_EQ(lists, 1);

    // One without onceShow still shows in the same run.
    ASSERT_TRUE(b.load({{"bannerServerURL", b.server.url("/list.txt")}}, "third"));
    ASSERT_TRUE(b.settle().done);
    EXPECT_TRUE(b.shown());
    EXPECT_EQ(lists, 2);
}

// The run is used up when the banner starts, not when a picture appears. With showOnStart off
// nothing is fetched, yet the shared flag is set, so a later onceShow banner in the same run would
// stay away.
TEST(CrossPromoBanner, OnceShowWithoutShowOnStartStillUsesUpTheRun) {
    PromoBench b;
    b.server.start();
    ASSERT_TRUE(b.load({{"bannerServerURL", b.server.url("/ok.txt")}, {"onceShow", true}, {"showOnStart", false}}));
    b.fw.frames(2);
    EXPECT_TRUE(CrossPromoData::isCrossShowed);
    EXPECT_EQ(b.banner().delay, -1);
    EXPECT_EQ(b.fw.world().find_system<Downloads>()->running(), 0u);
}

TEST(CrossPromoBanner, WaitsItsDelayInGameTimeBeforeTheFirstDownload) {
    struct Case {
        float delay;
        double expected;
    };
    // A delay of zero or less is replaced by 0.15 s; a positive one is used as it is.
    for (const Case c : {Case{0, 0.15}, Case{-3, 0.15}, Case{2, 2.0}}) {
        SCOPED_TRACE(c.delay);
        PromoBench b;
        b.server.start();
        ASSERT_TRUE(b.load({{"bannerServerURL", b.server.url("/ok.txt")}, {"delay", c.delay}}));
        Downloads& d = b.fw.world().system<Downloads>();
        double started_at = -1;
        // 200 frames at 60 a second give about 3.3 s, enough for the longest delay of 2 s. If no
        // download starts, started_at stays at -1 and fails the comparison below, whose tolerance
        // is one and a half frames.
        for (int i = 0; i < 200 && started_at < 0; ++i) {
            b.fw.frames(1);
            if (d.running() > 0) started_at = b.fw.world().time().time;
        }
        EXPECT_NEAR(started_at, c.expected, 1.5 / 60);
    }
    // At time scale 0 the wait stands still.
    PromoBench b;
    b.server.start();
    ASSERT_TRUE(b.load({{"bannerServerURL", b.server.url("/ok.txt")}}));
    b.fw.world().set_time_scale(0);
    // Sixty frames would be a full second of game time, far past the 0.15 s wait, if the clock
    // were running.
    b.fw.frames(60);
    EXPECT_EQ(b.fw.world().system<Downloads>().running(), 0u);
}

TEST(CrossPromoBanner, ATapOpensTheStorePageThroughTheOpenerAndHidesTheBanner) {
    PromoBench b;
    std::string list;
    b.server.routes().Get("/list.txt", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(list, "text/plain");
    });
    b.server.start();
    // The third field, 55, is the iOS identifier. It must not turn up in the link, which is built
    // from the package alone.
    list = b.server.url("/ok.png") + ";com.other.game;55\n";
    ASSERT_TRUE(b.load({{"bannerServerURL", b.server.url("/list.txt")}}));
    ASSERT_TRUE(b.settle().done);
    ASSERT_TRUE(b.shown());
    auto picture = ui::RuntimeSprites::find(b.sprite());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 64);
    EXPECT_EQ(picture->height, 32);

    EXPECT_TRUE(b.fw.world().system<ui::UiSystem>().press_button("PromoCanvas/Banner").ok);
    EXPECT_EQ(b.opened, (std::vector<std::string>{"market://details?id=com.other.game"}));
    EXPECT_TRUE(b.fw.log().contains(LogLevel::info, "OPEN market://details?id=com.other.game"));
    EXPECT_FALSE(b.shown());
}

// The address is worked out at each call, so one banner can be asked again after every change. The
// environment wins over the profile and the profile over the scene. In each of them {0} becomes
// the company and {1} the platform.
TEST(CrossPromoBanner, TheListAddressComesFromTheSceneUnlessTheProfileOrEnvironmentSetsOne) {
    PromoBench b;
    test::EnvGuard env;
    env.set("CRANE_PROMO_URL", std::nullopt);
    // The company is the part of the package between "com" and "game". Its space and slash test
    // the escaping: GetCompanyName() returns them raw, while the address carries %20 and %2F, so a
    // company name cannot add a path step of its own.
    AppIdentity::set("com.we ird/co.game", "Test Co");
    ASSERT_TRUE(b.load({{"bannerServerURL", "http://scene.example/{0}/{1}/list.txt"}, {"showOnStart", false}}));
    CrossPromoBanner& banner = b.banner();
    EXPECT_EQ(CrossPromoBanner::GetCompanyName(), "we ird/co");
    EXPECT_EQ(banner.list_address(), "http://scene.example/we%20ird%2Fco/android/list.txt");

    b.fw.set_profile_json(R"({"promo": {"list_url": "https://profile.example/{1}?c={0}"}})");
    EXPECT_EQ(banner.list_address(), "https://profile.example/android?c=we%20ird%2Fco");
    env.set("CRANE_PROMO_URL", "https://env.example/{0}");
    EXPECT_EQ(banner.list_address(), "https://env.example/we%20ird%2Fco");
    // A value that is set but blank counts as not set. Both overrides are blanked here, so the
    // choice falls through to the scene's address again.
    env.set("CRANE_PROMO_URL", "");
    b.fw.set_profile_json(R"({"promo": {"list_url": ""}})");
    EXPECT_EQ(banner.list_address(), "http://scene.example/we%20ird%2Fco/android/list.txt");
}

TEST(CrossPromoBanner, NoAddressMeansNoDownloadAndOneInformationLine) {
    PromoBench b;
    test::EnvGuard env;
    env.set("CRANE_PROMO_URL", std::nullopt);
    ASSERT_TRUE(b.load({{"bannerServerURL", ""}}));
    ASSERT_TRUE(b.settle().done);
    EXPECT_FALSE(b.shown());
    // Counted, not just looked for: the message must come once, however many frames settle() ran.
    EXPECT_EQ(b.fw.log().count("no list address is set"), 1u);
    EXPECT_EQ(b.fw.world().system<Downloads>().running(), 0u);
    EXPECT_FALSE(b.fw.log().contains(LogLevel::warning, ""));
}

// The company part is required even when the address has no {0} to put it in, as here: the served
// list is good, and still nothing is shown.
TEST(CrossPromoBanner, APackageWithoutACompanyPartShowsNothing) {
    PromoBench b;
    b.server.start();
    AppIdentity::set("nodots", "Test Co");
    ASSERT_TRUE(b.load({{"bannerServerURL", b.server.url("/ok.txt")}}));
    ASSERT_TRUE(b.settle().done);
    EXPECT_FALSE(b.shown());
    EXPECT_TRUE(b.fw.log().contains(LogLevel::warning, "has no company part"));
}

// Every hostile server, for the list and for the picture: each ends within its limit
// + 1 s with no banner, a warning naming the address, no crash, and frames going on.
TEST(CrossPromoBanner, HostileServersShowNoBanner) {
    const DownloadSettings lim = test::promo_limits();
    // Each row breaks one side and leaves the other null, which stands for the good version. The
    // choice of the failing address near the end of the loop relies on this.
    struct Case {
        const char* name;
        const char* list_path;     // null: the good list, whose picture is picture_path
        const char* picture_path;  // null: the good picture
        double limit;
    };
    // The limit follows from how the server misbehaves. Where bytes stop or merely trickle, the
    // low speed limit must end the transfer; where they keep coming or the answer is unusable, the
    // overall timeout for a text or a picture is the bound.
    const std::vector<Case> cases = {
        {"never answers", "SILENT", nullptr, lim.low_speed_seconds},
        {"trickles 10 bytes a second", "/trickle", nullptr, lim.low_speed_seconds},
        {"an endless body", "/endless", nullptr, lim.text_timeout_seconds},
        {"a Content-Length that lies", "/length-lies-closes", nullptr, lim.text_timeout_seconds},
        {"a Content-Length that lies and stalls", "/length-lies-stalls", nullptr, lim.low_speed_seconds},
        {"404 with a list-like body", "/status404", nullptr, lim.text_timeout_seconds},
        {"500 with a list-like body", "/status500", nullptr, lim.text_timeout_seconds},
        {"a redirect loop", "/redirect-loop", nullptr, lim.text_timeout_seconds},
        {"a redirect to file:", "/redirect-to-file", nullptr, lim.text_timeout_seconds},
        {"a picture that never comes", nullptr, "SILENT", lim.low_speed_seconds},
        {"a 50 MB picture", nullptr, "/huge-picture", lim.picture_timeout_seconds},
        {"a 50 MB picture without a length", nullptr, "/huge-picture-chunked", lim.picture_timeout_seconds},
        {"a PNG claiming 100,000 x 100,000 pixels", nullptr, "/giant-png", lim.picture_timeout_seconds},
        {"a truncated PNG", nullptr, "/truncated-png", lim.picture_timeout_seconds},
        {"a picture that is a text", nullptr, "/ok.txt", lim.picture_timeout_seconds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PromoBench b;
        test::SilentPort silent;
        std::string list;
        b.server.routes().Get("/list.txt", [&](const httplib::Request&, httplib::Response& res) {
            res.set_content(list, "text/plain");
        });
        b.server.start();
        // "SILENT" is a marker and not a path: it leads to the separate port that does not answer,
        // and everything else goes to the test server.
        auto address = [&](const char* path) {
            return std::string(path) == "SILENT" ? silent.url("/x") : b.server.url(path);
        };
        const std::string picture = c.picture_path ? address(c.picture_path) : b.server.url("/ok.png");
        list = picture + ";com.other.game\n";
        const std::string list_url = c.list_path ? address(c.list_path) : b.server.url("/list.txt");
        ASSERT_TRUE(b.load({{"bannerServerURL", list_url}}));
        // The time allowed is the 0.15 s start wait, the row's own limit and one second of slack.
        const auto run = b.settle(0.15 + c.limit + 1.0);
        ASSERT_TRUE(run.done) << "still running after " << run.seconds << " s";
        EXPECT_LT(run.seconds, 0.15 + c.limit + 1.0);
        EXPECT_LT(run.longest_frame, 0.1);  // no frame waits on the network
        // At least 50 frames for each second of the run shows that the game kept its pace during
        // the transfer; the check on the longest frame alone would not notice many slightly slow
        // ones.
        EXPECT_GT(run.frames, static_cast<int>(run.seconds * 50));
        EXPECT_FALSE(b.shown());
        // This holds for the picture rows too: although their list was read without trouble, a
        // failed picture must leave neither a store link nor a sprite name behind.
        EXPECT_EQ(b.banner().bannerAppURL, "");
        EXPECT_EQ(b.sprite(), "");
        const std::string failed = c.list_path ? list_url : picture;
        EXPECT_TRUE(b.fw.log().contains(LogLevel::warning, "Download of \"" + failed + "\" failed: ")) << failed;
        b.fw.frames(5);  // and the game goes on
    }
}

TEST(CrossPromoBanner, LeavingTheSceneCancelsItsDownloads) {
    PromoBench b;
    b.server.start();
    ASSERT_TRUE(b.load({{"bannerServerURL", b.server.url("/trickle")}}));
    Downloads& d = b.fw.world().system<Downloads>();
    // The trickling server keeps the transfer open, so the scene is left while bytes are still
    // arriving. Without this wait the load could come before any transfer had begun, and there
    // would be nothing to cancel.
    ASSERT_TRUE(test::run_frames_until(b.fw, [&] { return d.transfers_under_way() == 1; }, 2).done);
    ASSERT_TRUE(b.fw.load(R"({"objects": []})", "elsewhere"));
    // Two counts are checked because they fall at different times. running() must be zero as soon
    // as the new scene is loaded, while the transfer underneath gets up to one second to wind
    // down.
    EXPECT_EQ(d.running(), 0u);
    const auto run = test::run_frames_until(b.fw, [&] { return d.transfers_under_way() == 0; }, 1.0);
    EXPECT_TRUE(run.done);
    EXPECT_LT(run.seconds, 1.0);
}

}  // namespace
}  // namespace crane
