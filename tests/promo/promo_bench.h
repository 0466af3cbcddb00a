/*
 * Sets up what the banner tests share and puts global state back afterwards. Building a PromoBench
 * resets the once-per-run flag, the identity, the link launcher and the download limits; a test
 * then adds routes, starts the server, calls load() with its banner fields, and runs frames with
 * settle() before looking at the results. The accessors find their objects by path, so they need a
 * loaded banner scene.
 */
#pragma once
// A world with the banner fixture (tests/fixtures/promo/banner.json), a local web server
// and a test link opener that records links instead of launching anything.
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/net/downloads.h"
#include "engine/platform/app_identity.h"
#include "engine/platform/link_opener.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/runtime_sprites.h"
#include "promo/cross_promo_banner.h"
#include "tests/harness/fixture_world.h"
#include "tests/harness/frame_clock.h"
#include "tests/harness/hostile_routes.h"

namespace crane::test {

// Lays the given fields over the fixture's CrossPromoBanner component. Fields not named keep the
// fixture's values.
inline nlohmann::json banner_object(const nlohmann::json& banner_fields = nlohmann::json::object()) {
    std::ifstream in(source_dir() / "tests" / "fixtures" / "promo" / "banner.json");
    nlohmann::json o = nlohmann::json::parse(in);
    for (auto& c : o["children"][0]["components"])
        if (c["type"] == "CrossPromoBanner")
            for (auto it = banner_fields.begin(); it != banner_fields.end(); ++it) c[it.key()] = it.value();
    return o;
}

// Short, so that tests with failing servers end within seconds. The low-speed limit lies below
// both total timeouts, so a stalled transfer ends at 2 s.
inline DownloadSettings promo_limits() {
    DownloadSettings s;
    s.connect_timeout_seconds = 1;
    s.text_timeout_seconds = 3;
    s.picture_timeout_seconds = 4;
    s.low_speed_seconds = 2;
    return s;
}

struct PromoBench {
    LocalHttpServer server;  // outlives the world, whose worker talks to it
    FixtureWorld fw;
    std::vector<std::string> opened;

    explicit PromoBench(std::string list = "") {
        // Static, so a value left by an earlier test would silence onceShow banners here.
        CrossPromoData::isCrossShowed = false;
        AppIdentity::set("com.test.game", "Test Co");
        set_link_launcher([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        fw.world().system<Downloads>().set_settings(promo_limits());
        add_hostile_routes(server, std::move(list));
    }
    ~PromoBench() {
        // The launcher captured this bench, so it is cleared before the members are destroyed.
        set_link_launcher(nullptr);
        CrossPromoData::isCrossShowed = false;
    }

    bool load(const nlohmann::json& banner_fields, const std::string& scene = "promo") {
        nlohmann::json doc = {{"objects", nlohmann::json::array({banner_object(banner_fields)})}};
        return fw.load(doc.dump(), scene);
    }
    CrossPromoBanner& banner() { return *fw.object("PromoCanvas/Banner").get_component<CrossPromoBanner>(); }
    bool shown() { return fw.object("PromoCanvas").get_component<ui::Canvas>()->enabled(); }
    std::string sprite() { return fw.object("PromoCanvas/Banner").get_component<ui::Image>()->sprite.name; }
    // Frames until the banner's routines are over.
    FrameRun settle(double budget = 6) {
        // Counts the routines of the whole world, not just the banner's. If the budget runs out
        // first, `done` is false.
        return run_frames_until(fw, [&] { return fw.world().scheduler().routine_count() == 0; }, budget);
    }
};

}  // namespace crane::test
