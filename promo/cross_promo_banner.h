#pragma once
// Advertises one of the publisher's other games: downloads the list of games, drops this
// game if asked, picks one at random, downloads its banner picture, shows it on the
// banner's canvas and opens the game's store page when the banner is tapped.
//
// The list address is bannerServerURL from the scene unless the game profile's
// "promo"."list_url" or CRANE_PROMO_URL gives one (promo/promo_settings.h); an empty
// address downloads nothing. A list or picture that fails to download, to parse or to
// decode shows no banner.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/class_builder.h"
#include "engine/core/handle.h"
#include "engine/core/picture.h"
#include "engine/core/routine.h"
#include "promo/cross_game.h"
#include "promo/cross_promo_data.h"

namespace crane::ui {
class Canvas;
class Image;
}  // namespace crane::ui

namespace crane {

class CrossPromoBanner : public Behaviour {
public:
    // --- scene settings ---
    bool showOnStart = true;
    bool onceShow = false;
    float delay = 0;  // seconds before the first download; 0 or less means 0.15
    bool removeThisApp = true;
    std::string bannerServerURL;  // "{0}": the company part of the package, "{1}": "android"
    Handle<ui::Image> uiBannerImg;

    // --- set by this behaviour ---
    std::string bannerAppURL;
    std::vector<CrossGame> tempBase;

    // The nearest canvas on this object or above it; null when there is none.
    ui::Canvas* CanvasBanner() const;

    void Show();
    void BtnBanner();
    // Parses a list into a fresh tempBase, then RemoveThis(). False, with tempBase
    // empty, when a line holds fewer than two fields.
    bool Init(const std::string& _txtFile);
    void RemoveThis();
    // The second dot-separated part of the package identifier; empty without a dot.
    static std::string GetCompanyName();

    // The list address: bannerServerURL (or its override) with "{0}" and "{1}" filled
    // in, the company part percent-encoded. Empty when there is no address.
    std::string list_address() const;

    void on_start() override;
    void on_destroy() override;

    static void describe(ClassBuilder<CrossPromoBanner>& c);

private:
    Routine ShowBanner();
    void show_picture(const CrossGame& game, std::shared_ptr<const Picture> picture);

    std::string sprite_name_;  // the runtime sprite this banner put up
};

// RFC 3986: every byte except letters, digits and "-._~" as %XX.
std::string percent_encode(const std::string& text);

}  // namespace crane
