// Web downloads against a server of the test's own on 127.0.0.1.
#include "engine/net/downloads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/world.h"
#include "tests/harness/fixture_world.h"
#include "tests/harness/frame_clock.h"
#include "tests/harness/hostile_routes.h"
#include "tests/harness/self_signed_server.h"
#include "tools/picture_maker/picture_maker.h"

namespace crane {
// Runs frames of a fixture world while its download service fetches from a local server, and
// checks when results arrive, what they hold and how failures are reported. A finished transfer
// reaches its DownloadRef at the start of a frame, so the tests poll done() through
// run_frames_until. Cancelling, a scene change and quitting mark the handle at once, while
// transfers_under_way() goes on counting a transfer until the worker has dropped it. NetBench
// leaves its server stopped: a test adds its own routes, starts the server and then asks it for
// addresses.
inline namespace CRANE_UNIT_ID {

using test::FixtureWorld;
using test::LocalHttpServer;
using test::run_frames_until;

// Owns routines in these tests.
struct NetWaiter : Behaviour {};
CRANE_CLASS(NetWaiter)

// Small limits, so a case that waits for one ends in a few seconds.
DownloadSettings quick_limits() {
    // Fields not set here keep their defaults, and later cases count on that: 5 redirects, 64 KB
    // of text, 2 MB of picture, 100 scans and 2 s of decoding.
    DownloadSettings s;
    s.connect_timeout_seconds = 1;
    s.text_timeout_seconds = 3;
    s.picture_timeout_seconds = 4;
    s.low_speed_bytes_per_second = 1024;
    s.low_speed_seconds = 2;
    s.user_agent = "com.test.game/9.9";
    return s;
}

// Members are destroyed in reverse order, so the world goes before the server. The downloads
// reference is bound to a system inside fw, so fw has to be declared ahead of it.
struct NetBench {
    LocalHttpServer server;  // outlives the world, whose worker talks to it
    FixtureWorld fw;
    Downloads& downloads;
    explicit NetBench(std::string list = "a.png;com.other.game\n") : downloads(fw.world().system<Downloads>()) {
        // The list becomes the body of /ok.txt and of the page at the end of the /redirect/N
        // chain, which is how tests know the text to expect.
        test::add_hostile_routes(server, std::move(list));
        downloads.set_settings(quick_limits());
    }
};

TEST(Downloads, TheResultArrivesOnlyAtTheStartOfAFrame) {
    NetBench b;
    b.server.start();
    DownloadRef d = b.downloads.get_text(b.server.url("/ok.txt"));
    // The worker is done long before this, but nothing changes between frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // Still unfinished after 400 ms without a frame, and still counted as running. Game code can
    // therefore read a handle twice within a frame and get the same answer.
    EXPECT_FALSE(d->done());
    EXPECT_EQ(b.downloads.running(), 1u);
    b.fw.frames(1);
    ASSERT_TRUE(d->done());
    EXPECT_TRUE(d->succeeded());
    EXPECT_EQ(d->text(), "a.png;com.other.game\n");
    EXPECT_EQ(d->http_status(), 200);
    EXPECT_EQ(b.downloads.running(), 0u);
}

TEST(Downloads, ARoutineResumesInTheFrameTheResultArrives) {
    NetBench b;
    b.server.start();
    auto& owner = b.fw.make("Holder").add_component<NetWaiter>();
    DownloadRef d = b.downloads.get_text(b.server.url("/ok.txt"));
    long long resumed = -1;
    // What the routine needs is passed as parameters, since a coroutine copies those into its own
    // frame while a lambda's captures stay behind in the lambda object. The world and the counter
    // are references and must outlive the wait.
    auto waiting = [](DownloadRef dl, World& w, long long& at) -> Routine {
        co_await wait_download(dl);
        at = w.time().frame_count;  // counted at the frame's end
    };
    owner.start_routine(waiting(d, b.fw.world(), resumed));
    long long arrived = -1;
    auto run = run_frames_until(b.fw, [&] {
        // The predicate sees the count after the frame has ended, one higher than the routine saw
        // inside it. If the result arrives in the frame that begins at 7, the routine stores 7 and
        // this reads 8, hence the subtraction. Only the first sighting is kept.
        if (d->done() && arrived < 0) arrived = b.fw.world().time().frame_count - 1;
        return resumed >= 0;
    }, 5);
    ASSERT_TRUE(run.done);
    EXPECT_EQ(resumed, arrived);
}

TEST(Downloads, NamesTheGameAndKeepsNoCookies) {
    NetBench b;
    // The route's handler runs on a server thread while the test's thread reads the vectors, so
    // both take this lock.
    std::mutex m;
    std::vector<std::string> agents, cookies;
    b.server.routes().Get("/who", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(m);
        agents.push_back(req.get_header_value("User-Agent"));
        cookies.push_back(req.get_header_value("Cookie"));
        // The first answer hands out a cookie for the whole site. A client that kept cookies would
        // send it with the second request, and the second entry in cookies would not be empty.
        res.set_header("Set-Cookie", "session=secret; Path=/");
        res.set_content("ok", "text/plain");
    });
    b.server.start();
    // The second request waits for the first to finish, so the cookie has been received by the
    // time it is sent.
    for (int i = 0; i < 2; ++i) {
        DownloadRef d = b.downloads.get_text(b.server.url("/who"));
        ASSERT_TRUE(run_frames_until(b.fw, [&] { return d->done(); }, 5).done);
        EXPECT_TRUE(d->succeeded());
    }
    std::lock_guard lock(m);
    EXPECT_EQ(agents, (std::vector<std::string>{"com.test.game/9.9", "com.test.game/9.9"}));
    EXPECT_EQ(cookies, (std::vector<std::string>{"", ""}));
}

TEST(Downloads, RefusesAServerWhoseCertificateNobodySigned) {
    NetBench b;
    // A server of its own, so the bench's plain HTTP server is not started here.
    test::SelfSignedServer https;
    DownloadRef d = b.downloads.get_text(https.url("/list.txt"));
    ASSERT_TRUE(run_frames_until(b.fw, [&] { return d->done(); }, 5).done);
    EXPECT_FALSE(d->succeeded());
    // The refusal comes with no text at all, so a caller that skips the success check finds
    // nothing to act on.
    EXPECT_TRUE(d->text().empty());
    EXPECT_NE(d->error().find("certificate"), std::string::npos) << d->error();
}

TEST(Downloads, FollowsUpToTheRedirectLimit) {
    NetBench b("list");
    b.server.start();
    struct Case {
        int hops;
        bool ok;
    };
    // The limit is inclusive: with the default of 5, five hops still reach the list and the sixth
    // is refused.
    for (const Case c : {Case{1, true}, Case{5, true}, Case{6, false}}) {
        SCOPED_TRACE(c.hops);
        DownloadRef d = b.downloads.get_text(b.server.url("/redirect/" + std::to_string(c.hops)));
        ASSERT_TRUE(run_frames_until(b.fw, [&] { return d->done(); }, 5).done);
        EXPECT_EQ(d->succeeded(), c.ok) << d->error();
        EXPECT_EQ(d->text(), c.ok ? "list" : "");
    }
}

TEST(Downloads, PicturesArriveDecoded) {
    NetBench b;
    const std::string jpeg = picture_maker::jpeg_bytes(40, 30);
    // The handler holds the JPEG by reference, so the bytes are made once and must stay in place
    // while the server can answer.
    b.server.routes().Get("/p.jpg", [&](const httplib::Request&, httplib::Response& res) { res.set_content(jpeg, "image/jpeg"); });
    b.server.start();
    struct Case {
        const char* path;
        int w, h;
    };
    for (const Case c : {Case{"/ok.png", 64, 32}, Case{"/p.jpg", 40, 30}}) {
        SCOPED_TRACE(c.path);
        DownloadRef d = b.downloads.get_picture(b.server.url(c.path));
        ASSERT_TRUE(run_frames_until(b.fw, [&] { return d->done(); }, 5).done);
        ASSERT_TRUE(d->succeeded()) << d->error();
        ASSERT_TRUE(d->picture());
        EXPECT_EQ(d->picture()->width, c.w);
        EXPECT_EQ(d->picture()->height, c.h);
        // Four bytes a pixel with no padding between rows: 64 x 32 gives 8192 bytes and 40 x 30
        // gives 4800.
        EXPECT_EQ(d->picture()->rgba.size(), static_cast<std::size_t>(c.w * c.h * 4));
        EXPECT_EQ(d->picture()->rgba[3], 255);  // 24-bit: opaque
        EXPECT_TRUE(d->text().empty());
    }
    // A png served 200 as the text of a list is not text.
    DownloadRef t = b.downloads.get_text(b.server.url("/ok.png"));
    ASSERT_TRUE(run_frames_until(b.fw, [&] { return t->done(); }, 5).done);
    EXPECT_FALSE(t->succeeded());
    EXPECT_EQ(t->error(), "the body is not text");
}

// Every way a server can fail us: each ends within its limit + 1 s, yields nothing,
// warns once with the address and the reason, and frames keep coming meanwhile. The two
// sound pictures among them (a decoder's traps, not broken files) arrive whole instead.
TEST(Downloads, HostileServersEndWithinTheirLimitsAndYieldNothing) {
    NetBench b;
    // The reason expected from this port is the low-speed one after 2 s, not the connect timeout
    // of 1 s.
    test::SilentPort silent;
    b.server.start();
    const DownloadSettings lim = quick_limits();
    // The limit is the time the case may take by the settings, and the loop adds one second of
    // slack. The reason is only a part of the error text, and w and h are read only when it is
    // null.
    struct Case {
        const char* name;
        std::string url;
        DownloadKind kind;
        double limit;  // seconds
        const char* reason;  // null: a picture of w x h arrives
        int w = 0, h = 0;
    };
    // Limits come from the setting that should end each case. Ten bytes a second stays under 1024
    // for 2 s, so the trickle ends at the low-speed limit. The JPEG of many scans may use 4 s to
    // arrive and 2 s to decode, 6 s in all. The empty address and the one with a line break get
    // 0.1 s.
    const std::vector<Case> cases = {
        {"never answers", silent.url("/list.txt"), DownloadKind::text, lim.low_speed_seconds, "too slow"},
        {"trickles 10 bytes a second", b.server.url("/trickle"), DownloadKind::text, lim.low_speed_seconds, "too slow"},
        {"an endless body", b.server.url("/endless"), DownloadKind::text, lim.text_timeout_seconds,
         "larger than 65536 bytes"},
        {"a Content-Length that lies, then a close", b.server.url("/length-lies-closes"), DownloadKind::text,
         lim.text_timeout_seconds, "transfer closed"},
        {"a Content-Length that lies, then silence", b.server.url("/length-lies-stalls"), DownloadKind::text,
         lim.low_speed_seconds, "too slow"},
        {"404 with a list-like body", b.server.url("/status404"), DownloadKind::text, lim.text_timeout_seconds,
         "HTTP status 404"},
        {"500 with a list-like body", b.server.url("/status500"), DownloadKind::text, lim.text_timeout_seconds,
         "HTTP status 500"},
        {"a redirect loop", b.server.url("/redirect-loop"), DownloadKind::text, lim.text_timeout_seconds,
         "more than 5 redirects"},
        {"a redirect to file:", b.server.url("/redirect-to-file"), DownloadKind::text, lim.text_timeout_seconds,
         "not http or https"},
        {"a body that is not text", b.server.url("/binary"), DownloadKind::text, lim.text_timeout_seconds,
         "not text"},
        {"a 50 MB picture", b.server.url("/huge-picture"), DownloadKind::picture, lim.picture_timeout_seconds,
         "larger than 2097152 bytes"},
        {"a 50 MB picture without a length", b.server.url("/huge-picture-chunked"), DownloadKind::picture,
         lim.picture_timeout_seconds, "larger than 2097152 bytes"},
        {"a PNG claiming 100,000 x 100,000", b.server.url("/giant-png"), DownloadKind::picture,
         lim.picture_timeout_seconds, "claims 100000 x 100000 pixels"},
        {"a truncated PNG", b.server.url("/truncated-png"), DownloadKind::picture, lim.picture_timeout_seconds,
         "does not decode"},
        {"72 bytes of PNG whose data chunk claims nearly 4 GB", b.server.url("/png-72-bytes"), DownloadKind::picture,
         lim.picture_timeout_seconds, "does not decode"},
        {"a PNG data chunk claiming 1 GB", b.server.url("/png-1gb-chunk"), DownloadKind::picture,
         lim.picture_timeout_seconds, "does not decode"},
        {"2 MB of PNG data inflating to 2 GB", b.server.url("/png-inflates-2gb"), DownloadKind::picture,
         lim.picture_timeout_seconds, nullptr, 1024, 1024},
        {"a PNG whose first data chunk is empty", b.server.url("/png-empty-first-chunk"), DownloadKind::picture,
         lim.picture_timeout_seconds, nullptr, 64, 32},
        {"a progressive JPEG of 208,000 empty scans", b.server.url("/jpeg-208000-scans"), DownloadKind::picture,
         lim.picture_timeout_seconds + lim.max_picture_decode_seconds, "more than 100 scans"},
        {"JPEG Huffman code counts adding up to 300", b.server.url("/jpeg-huffman-300"), DownloadKind::picture,
         lim.picture_timeout_seconds, "does not decode"},
        {"a file: address", "file:///etc/hostname", DownloadKind::text, lim.text_timeout_seconds, "not http or https"},
        {"an empty address", "", DownloadKind::text, 0.1, "the address is empty"},
        {"an address with a line break", b.server.url("/ok.txt\nX: y"), DownloadKind::text, 0.1, "control character"},
    };
    // All cases go through one bench in turn, so a bad answer must also leave the service fit for
    // the next download.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, because the count of exactly one warning below would otherwise
        // include earlier ones.
        b.fw.log().clear();
        DownloadRef d = c.kind == DownloadKind::text ? b.downloads.get_text(c.url) : b.downloads.get_picture(c.url);
        const auto run = run_frames_until(b.fw, [&] { return d->done(); }, c.limit + 1.0);
        ASSERT_TRUE(run.done) << "still running after " << run.seconds << " s";
        EXPECT_LT(run.seconds, c.limit + 1.0);
        EXPECT_LT(run.longest_frame, 0.1);  // no frame waits on the network
        // At least 50 frames a second on average: a run of 2 s needs more than 100 frames. A run
        // shorter than 0.02 s rounds down to 0 and still needs one.
        EXPECT_GT(run.frames, static_cast<int>(run.seconds * 50));  // frames kept coming
        EXPECT_TRUE(d->text().empty());
        if (!c.reason) {
            EXPECT_EQ(d->state(), DownloadState::succeeded) << d->error();
            ASSERT_TRUE(d->picture());
            EXPECT_EQ(d->picture()->width, c.w);
            EXPECT_EQ(d->picture()->height, c.h);
            // A picture that arrives leaves no warning, however odd its file.
            EXPECT_TRUE(b.fw.log().lines().empty());
            continue;
        }
        EXPECT_EQ(d->state(), DownloadState::failed);
        EXPECT_NE(d->error().find(c.reason), std::string::npos) << d->error();
        EXPECT_FALSE(d->picture());
        ASSERT_EQ(b.fw.log().lines().size(), 1u);
        const std::string& line = b.fw.log().lines()[0].text;
        EXPECT_EQ(b.fw.log().lines()[0].level, LogLevel::warning);
        EXPECT_NE(line.find(d->error()), std::string::npos) << line;
        // An empty address has nothing to quote, and one with a line break cannot appear as it was
        // given, since the warning has to stay on one line.
        if (!c.url.empty() && c.url.find('\n') == std::string::npos) {
            EXPECT_NE(line.find("\"" + c.url + "\""), std::string::npos) << line;
        }
        // A raw line break from the address would split one warning into two lines of the log.
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }
}

TEST(Downloads, ASceneChangeCancelsTheScenesDownloadsAndQuittingCancelsAll) {
    NetBench b;
    b.server.start();
    DownloadRef of_scene = b.downloads.get_text(b.server.url("/trickle"));
    // The second argument keeps a download alive through a scene change; without it the download
    // belongs to the current scene.
    DownloadRef kept = b.downloads.get_text(b.server.url("/trickle"), true);
    // A few frames let both transfers start. With these limits a trickle fails as too slow after
    // about 2 s, so the cancelling below has to come before that to be what ends them.
    b.fw.frames(3);
    ASSERT_EQ(b.downloads.transfers_under_way(), 2u);

    ASSERT_TRUE(b.fw.load(R"({"objects": []})", "next"));
    EXPECT_EQ(of_scene->state(), DownloadState::cancelled);
    EXPECT_FALSE(kept->done());
    // The handle is already cancelled, but the worker lets go of the transfer a little later, so
    // the count is polled. It stops at 1, the download that was kept.
    const auto scene_drop = run_frames_until(b.fw, [&] { return b.downloads.transfers_under_way() == 1; }, 1.0);
    EXPECT_TRUE(scene_drop.done);
    EXPECT_LT(scene_drop.seconds, 1.0);

    const auto before = std::chrono::steady_clock::now();
    b.fw.world().quit();
    const double quit_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    EXPECT_LT(quit_seconds, 1.0);
    EXPECT_EQ(kept->state(), DownloadState::cancelled);
    // Read without running a frame: unlike a scene change, quitting returns only when no transfer
    // is left.
    EXPECT_EQ(b.downloads.transfers_under_way(), 0u);
    // Frames after quitting must not bring a late result to the cancelled handle.
    b.fw.frames(2);
    EXPECT_TRUE(kept->text().empty());
}

// A picture whose decode would run for minutes, in flight through a scene change and
// then through quitting: neither waits for it, and the worker drops it as it goes.
TEST(Downloads, NeitherASceneChangeNorQuittingWaitsOnADecode) {
    NetBench b;
    DownloadSettings endless = quick_limits();
    // The usual 100 scans or 2 s would refuse this picture long before a scene change could
    // interrupt it, so both limits are lifted out of the way.
    endless.max_picture_scans = 1000000;
    endless.max_picture_decode_seconds = 600;
    b.downloads.set_settings(endless);
    b.server.start();
    // Both rounds share one world, so quitting takes the second.
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "quit" : "scene change");
        DownloadRef d = b.downloads.get_picture(b.server.url("/jpeg-208000-scans"));
        // Waits until the decoder is at work. Cancelling earlier would only stop the transfer,
        // which is not what is measured here.
        ASSERT_TRUE(run_frames_until(b.fw, [&] { return b.downloads.decoding_a_picture(); }, 5).done);
        const auto before = std::chrono::steady_clock::now();
        if (quit)
            b.fw.world().quit();
        else
            ASSERT_TRUE(b.fw.load(R"({"objects": []})", "next"));
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
        EXPECT_LT(took, 1.0);  // generous: the bound is 100 ms
        EXPECT_EQ(d->state(), DownloadState::cancelled);
        // After a scene change the worker needs a moment to drop the decode, so frames run until
        // the count is zero. After quitting, the check below must hold at once.
        if (!quit) {
            const auto dropped = run_frames_until(b.fw, [&] { return b.downloads.transfers_under_way() == 0; }, 1.0);
            EXPECT_TRUE(dropped.done);
        }
        EXPECT_FALSE(b.downloads.decoding_a_picture());
    }
}

TEST(Downloads, CancellingOneLeavesTheOthers) {
    NetBench b;
    b.server.start();
    DownloadRef slow = b.downloads.get_text(b.server.url("/trickle"));
    DownloadRef fine = b.downloads.get_text(b.server.url("/ok.txt"));
    // Cancelled before any frame has run, and the handle says so immediately. The other download,
    // asked for just after it, still finishes.
    b.downloads.cancel(slow);
    EXPECT_EQ(slow->state(), DownloadState::cancelled);
    ASSERT_TRUE(run_frames_until(b.fw, [&] { return fine->done(); }, 5).done);
    EXPECT_TRUE(fine->succeeded());
    EXPECT_TRUE(run_frames_until(b.fw, [&] { return b.downloads.transfers_under_way() == 0; }, 1.0).done);
}

TEST(DownloadSettings, DefaultsAndTheProfilesValues) {
    const DownloadSettings d;
    EXPECT_EQ(d.connect_timeout_seconds, 10);
    EXPECT_EQ(d.text_timeout_seconds, 30);
    EXPECT_EQ(d.picture_timeout_seconds, 60);
    EXPECT_EQ(d.low_speed_bytes_per_second, 1024);
    EXPECT_EQ(d.low_speed_seconds, 15);
    EXPECT_EQ(d.max_text_bytes, 64u * 1024);
    EXPECT_EQ(d.max_picture_bytes, 2u * 1024 * 1024);
    EXPECT_EQ(d.max_redirects, 5);
    EXPECT_EQ(d.max_picture_side, 2048);
    // The pixel limit and the limit on decoded bytes agree: 2048 x 2048 is 4,194,304 pixels, and
    // at four bytes each that is 16 MB.
    EXPECT_EQ(d.max_picture_pixels, 2048u * 2048u);
    EXPECT_EQ(d.max_picture_decoded_bytes, 16u * 1024 * 1024);
    EXPECT_EQ(d.max_picture_decode_seconds, 2);
    EXPECT_EQ(d.max_picture_scans, 100);

    // Made before the profile is read, so that it catches the warnings the reading gives.
    LogCapture log;
    GameProfile p;
    p.name = "bridge";
    p.package = "com.cranestudio.bridge";
    p.document = std::make_shared<const nlohmann::json>(nlohmann::json::parse(
        R"({"downloads": {"connect_timeout_seconds": 4, "max_text_bytes": 1000, "max_redirects": "many",
                          "low_speed_seconds": -3, "max_picture_scans": 20, "max_picture_decode_seconds": 0.5,
                          "max_picture_pixels": 0}})"));
    // Three of the values cannot be used: a word where a number belongs, a negative time and a
    // pixel count of zero. Each falls back to its default with one warning, which makes the count
    // of 3 below, while the usable values beside them still apply.
    const DownloadSettings s = DownloadSettings::read(p);
    EXPECT_EQ(s.connect_timeout_seconds, 4);
    EXPECT_EQ(s.max_text_bytes, 1000u);
    EXPECT_EQ(s.max_redirects, 5);
    EXPECT_EQ(s.low_speed_seconds, 15);
    EXPECT_EQ(s.max_picture_scans, 20);
    EXPECT_EQ(s.max_picture_decode_seconds, 0.5);
    EXPECT_EQ(s.max_picture_pixels, 2048u * 2048u);
    // The decoder gets its limits from the same settings, so the 20 scans and 0.5 s of the profile
    // must turn up here beside the default side.
    const PictureLimits limits = s.picture_limits();
    EXPECT_EQ(limits.max_scans, 20);
    EXPECT_EQ(limits.max_seconds, 0.5);
    EXPECT_EQ(limits.max_side, 2048);
    EXPECT_EQ(log.count("the default stays"), 3u);
    // The agent name is the profile's package, a slash and the game's version.
    EXPECT_EQ(s.user_agent, std::string("com.cranestudio.bridge/") + game_version());
}

}  // namespace
}  // namespace crane
