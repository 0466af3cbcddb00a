/*
 * Connects a panel's buttons to the live ads manager at start and writes the rewarded readiness to
 * a text on each frame. Each click handler is recorded with its button, so that destruction can
 * remove it.
 */
#include "ads/orvek_ads_test.h"

#include "ads/orvek_ads_manager.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace crane {

CRANE_CLASS(OrvekAdsTest)

void OrvekAdsTest::on_start() {
    OrvekAdsManager* manager = OrvekAdsManager::Instance();
    if (!manager) {
        Log::warning("OrvekAdsTest: there is no OrvekAdsManager; the panel's buttons do nothing");
        return;
    }
    // The listeners follow the manager by handle: should it go, they do nothing.
    const Handle<OrvekAdsManager> target(manager);
    const std::pair<Handle<ui::Button>*, void (OrvekAdsManager::*)()> wiring[] = {
        {&loadInterButton, &OrvekAdsManager::LoadInterstitialAdsTest},
        {&showInterButton, &OrvekAdsManager::ShowInterstitial},
        {&loadRewardButton, &OrvekAdsManager::LoadRewardAdsTest},
        {&showRewardButton, &OrvekAdsManager::ShowRewarded},
        {&loadBannerButton, &OrvekAdsManager::LoadBannerAdsTest},
        {&showBanner, &OrvekAdsManager::ShowBanner},
    };
    for (const auto& [field, operation] : wiring) {
        ui::Button* b = field->get();
        if (!b) continue;
        // The init-capture copies the member pointer, because the table it comes from is gone by
        // the time of a click.
        const int id = b->add_click_handler([target, op = operation] {
            if (OrvekAdsManager* m = target.get()) (m->*op)();
        });
        wired_.push_back({b, id});
    }
}

// Goes through the static check, so the text reads False while no manager is live, even if
// on_start returned early.
void OrvekAdsTest::on_frame() {
    if (ui::Text* t = isAvailableRewardedText.get())
        t->set_text(std::string("IsAvailableRew = ") + (OrvekAdsManager::IsAvailableRewarded() ? "True" : "False"));
}

void OrvekAdsTest::on_destroy() {
    for (const auto& w : wired_)
        if (ui::Button* b = w.button.get()) b->remove_click_handler(w.id);
    wired_.clear();
}

}  // namespace crane
