#pragma once
// A test scene's panel for the ads manager: buttons wired to the live manager when the
// panel starts, and a text that shows whether a rewarded advertisement is ready.
#include "engine/core/behaviour.h"
#include "engine/core/class_builder.h"
#include "engine/core/handle.h"

namespace crane::ui {
class Button;
class Text;
}  // namespace crane::ui

namespace crane {

class OrvekAdsTest : public Behaviour {
public:
    // All optional.
    Handle<ui::Button> loadInterButton;
    Handle<ui::Button> showInterButton;
    Handle<ui::Button> loadRewardButton;
    Handle<ui::Button> showRewardButton;
    Handle<ui::Button> loadBannerButton;
    Handle<ui::Button> showBanner;
    Handle<ui::Text> isAvailableInterstitialText;  // kept for the scene; never written
    Handle<ui::Text> isAvailableRewardedText;

    void on_start() override;
    void on_frame() override;
    void on_destroy() override;

    static void describe(ClassBuilder<OrvekAdsTest>& c) {
        c.field("loadInterButton", &OrvekAdsTest::loadInterButton)
            .field("showInterButton", &OrvekAdsTest::showInterButton)
            .field("loadRewardButton", &OrvekAdsTest::loadRewardButton)
            .field("showRewardButton", &OrvekAdsTest::showRewardButton)
            .field("loadBannerButton", &OrvekAdsTest::loadBannerButton)
            .field("showBanner", &OrvekAdsTest::showBanner)
            .field("isAvailableInterstitialText", &OrvekAdsTest::isAvailableInterstitialText)
            .field("isAvailableRewardedText", &OrvekAdsTest::isAvailableRewardedText);
    }

private:
    struct Wired {
        Handle<ui::Button> button;
        int id;
    };
    std::vector<Wired> wired_;
};

}  // namespace crane
