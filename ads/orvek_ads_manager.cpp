/*
 * Keeps advertisements loaded, shown and reloaded for one manager that stays alive across scenes.
 * on_create claims the live slot and reads the account, on_start starts the service, and the
 * service's initialised event registers the remaining handlers and requests the first
 * advertisements. From then on events drive it: a close or a reward raises a static signal and
 * requests the next advertisement, and a failed load is tried again after a pause. Fake mode
 * bypasses the service when showing, and the manager raises the signals itself.
 */
#include "ads/orvek_ads_manager.h"

#include "ads/ads_names.h"
#include "engine/adservice/ad_account.h"
#include "engine/adservice/ad_service_host.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/app_identity.h"
#include "engine/ui/button.h"
#include "engine/ui/event_dispatcher.h"
#include "engine/ui/text.h"

namespace crane {

CRANE_CLASS(OrvekAdsManager)

namespace {
Handle<OrvekAdsManager> live_instance;

// Pause between a failed load and the next attempt. Each attempt that fails books another, so with
// no network the requests go out at least 3 seconds apart and not in a tight loop.
constexpr double load_retry_seconds = 3.0;
constexpr double banner_delay_seconds = 2.0;
}  // namespace

Signal OrvekAdsManager::IncentivizedComplited;
Signal OrvekAdsManager::IncentivizedIncomplited;
Signal OrvekAdsManager::InterstitialCompleted;

OrvekAdsManager* OrvekAdsManager::Instance() { return live_instance.get(); }

void OrvekAdsManager::reset_statics_for_tests() {
    live_instance.reset();
    IncentivizedComplited.clear();
    IncentivizedIncomplited.clear();
    InterstitialCompleted.clear();
}

bool OrvekAdsManager::IsAvailableInterstitial() {
    OrvekAdsManager* m = Instance();
    return m && m->IsAvailableInterstitialAds();
}

bool OrvekAdsManager::IsAvailableRewarded() {
    OrvekAdsManager* m = Instance();
    return m && m->IsAvailableRewardedAds();
}

bool OrvekAdsManager::IsAvailableInterstitialAds() { return service().is_interstitial_ready(interstitial_unit_); }

bool OrvekAdsManager::IsAvailableRewardedAds() { return service().is_rewarded_ready(rewarded_unit_); }

AdService& OrvekAdsManager::service() { return world().system<AdServiceHost>().service(); }

bool OrvekAdsManager::shows_fake_ads() const { return isDebugAds || AppIdentity::development(); }

// ---------------------------------------------------------------- lifecycle

void OrvekAdsManager::on_create() {
    if (OrvekAdsManager* first = Instance(); first && first != this) {
        // A copy from a later scene: the first manager stays the one.
        world().destroy_now(object());
        // Must leave at once: the object, and this manager with it, has just been destroyed.
        // Nothing has been claimed yet, so its on_destroy finds no handlers to remove.
        return;
    }
    object().set_survives_loads(true);
    live_instance = this;
    read_account();

    if (!world().find_component<ui::EventDispatcher>()) Log::error("It seems that the scene doesn't have EventSystem.");

    SceneObject* canvas = object().find_child(ads_names::AdCanvas);
    adCanvasGO = canvas;
    // Each lookup passes a null on, so a missing child ends in the message below and not a crash;
    // ShowFakeAd and CloseFakeAd test the handles again before use.
    SceneObject* text = canvas ? canvas->find_child(ads_names::FakeMessageText) : nullptr;
    SceneObject* button = canvas ? canvas->find_child(ads_names::CloseButton) : nullptr;
    fakeAdevertText = text ? text->get_component<ui::Text>() : nullptr;
    fakeAdevertButton = button ? button->get_component<ui::Button>() : nullptr;
    if (!adCanvasGO || !fakeAdevertText || !fakeAdevertButton)
        Log::error("OrvekAdsManager on \"" + object().path() +
                   "\" needs a child \"AdCanvas\" with a Text on \"FakeMessageText\" and a Button on \"CloseButton\"; "
                   "the fake advertisement cannot show");

    if (ui::Button* b = fakeAdevertButton.get()) {
        const Handle<OrvekAdsManager> self(this);
        close_handler_ = b->add_click_handler([self] {
            if (OrvekAdsManager* m = self.get()) m->CloseFakeAd();
        });
    }
    // Hides the canvas in case the scene has it active. This also raises InterstitialCompleted, so
    // subscribers present at creation hear it once with no advertisement shown.
    CloseFakeAd();
}

void OrvekAdsManager::on_start() {
    if (isUsedAdService) InitAdService();
}

void OrvekAdsManager::on_destroy() {
    if (ui::Button* b = fakeAdevertButton.get(); b && close_handler_) b->remove_click_handler(close_handler_);
    close_handler_ = 0;
    // Looks the host up with find_system and asks has_service first, because either may be absent
    // when the manager goes; service() tests neither.
    if (auto* host = world().find_system<AdServiceHost>(); host && host->has_service())
        for (AdService::HandlerId id : service_handlers_) host->service().remove_handler(id);
    service_handlers_.clear();
    adServiceKey.clear();
    // Only the holder gives up the slot; without the test a duplicate removing itself would make
    // Instance() null while the first manager still lives.
    if (live_instance.get() == this) live_instance.reset();
}

void OrvekAdsManager::read_account() {
    AdAccount account = AdAccount::read(world().profile());
    adServiceKey = std::move(account.sdk_key);
    key_source_ = account.sdk_key_source;
    // The account's unit wins and the scene's field is the fallback, each unit on its own: an
    // account that gives just a rewarded unit leaves the interstitial and banner units to the
    // scene.
    interstitial_unit_ = account.interstitial_unit.empty() ? interstitialUnitId : account.interstitial_unit;
    rewarded_unit_ = account.rewarded_unit.empty() ? rewardedUnitId : account.rewarded_unit;
    banner_unit_ = account.banner_unit.empty() ? bannerUnitId : account.banner_unit;
}

// ---------------------------------------------------------------- service set-up

void OrvekAdsManager::add_service_handler(AdEventKind kind, void (OrvekAdsManager::*handler)(const AdEvent&)) {
    // The handler goes through a handle, so an event that comes after the manager is gone is
    // dropped. The returned id is kept for on_destroy to remove.
    const Handle<OrvekAdsManager> self(this);
    service_handlers_.push_back(service().add_handler(kind, [self, handler](const AdEvent& e) {
        if (OrvekAdsManager* m = self.get()) (m->*handler)(e);
    }));
}

void OrvekAdsManager::InitAdService() {
    // The key is checked here so that a bad one never reaches the service. Messages name
    // where it came from and its length, never any of its characters.
    if (adServiceKey.empty()) {
        Log::error(
            "Advertising: no SDK key is configured (CRANE_AD_SDK_KEY or the game profile's \"ads\".\"sdk_key\"); "
            "the advertising service is not initialised");
        return;
    }
    if (!adServiceKey.well_formed()) {
        const char* from = key_source_ == SettingSource::environment ? "CRANE_AD_SDK_KEY"
                                                                     : "the game profile's \"ads\".\"sdk_key\"";
        Log::error(std::string("Advertising: the SDK key from ") + from + " is malformed (" +
                   std::to_string(adServiceKey.size()) + " characters; expected " + std::to_string(SdkKey::length) +
                   " of A-Z, a-z, 0-9, '-' and '_'); the advertising service is not initialised");
        adServiceKey.clear();
        return;
    }
    // Registered before initialise(), so the initialised event cannot come with no one listening;
    // the key has to be set before that call too. The manager's key is cleared once handed over,
    // so a second call would stop at the empty-key check above.
    add_service_handler(AdEventKind::initialised, &OrvekAdsManager::OnAdServiceInitialized);
    service().set_sdk_key(adServiceKey.reveal());
    adServiceKey.clear();
    service().initialise();
}

void OrvekAdsManager::OnAdServiceInitialized(const AdEvent&) {
    InitializeInterstitial();
    InitializeRewarded();
}

void OrvekAdsManager::InitializeInterstitial() {
    // Should the initialised event come again, the flag keeps the handlers single: a doubled one
    // would raise InterstitialCompleted twice and request two loads for each close. The load below
    // is requested every time.
    if (!interstitial_handlers_added_) {
        interstitial_handlers_added_ = true;
        add_service_handler(AdEventKind::interstitial_loaded, &OrvekAdsManager::OnInterstitialLoadedEvent);
        add_service_handler(AdEventKind::interstitial_load_failed, &OrvekAdsManager::OnInterstitialFailedEvent);
        add_service_handler(AdEventKind::interstitial_display_failed,
                            &OrvekAdsManager::InterstitialFailedToDisplayEvent);
        add_service_handler(AdEventKind::interstitial_hidden, &OrvekAdsManager::OnInterstitialDismissedEvent);
    }
    LoadInterstitialAd();
}

void OrvekAdsManager::InitializeRewarded() {
    // Same guard as for the interstitial; here a doubled handler would raise the reward signal
    // twice for one advertisement.
    if (!rewarded_handlers_added_) {
        rewarded_handlers_added_ = true;
        add_service_handler(AdEventKind::rewarded_loaded, &OrvekAdsManager::OnRewardedAdLoadedEvent);
        add_service_handler(AdEventKind::rewarded_load_failed, &OrvekAdsManager::OnRewardedAdFailedEvent);
        add_service_handler(AdEventKind::rewarded_display_failed,
                            &OrvekAdsManager::OnRewardedAdFailedToDisplayEvent);
        add_service_handler(AdEventKind::rewarded_displayed, &OrvekAdsManager::OnRewardedAdDisplayedEvent);
        add_service_handler(AdEventKind::rewarded_hidden, &OrvekAdsManager::OnRewardedAdDismissedEvent);
        add_service_handler(AdEventKind::rewarded_received_reward,
                            &OrvekAdsManager::OnRewardedAdReceivedRewardEvent);
    }
    LoadRewardedAd();
}

void OrvekAdsManager::LoadInterstitialAd() { service().load_interstitial(interstitial_unit_); }

void OrvekAdsManager::LoadRewardedAd() { service().load_rewarded(rewarded_unit_); }

// ---------------------------------------------------------------- service events

void OrvekAdsManager::OnInterstitialLoadedEvent(const AdEvent&) {}

// The string must match the operation name given in describe(), which is how the delayed call
// finds the method; rename both together or the retries end.
void OrvekAdsManager::OnInterstitialFailedEvent(const AdEvent&) { call_later("LoadInterstitialAd", load_retry_seconds); }

void OrvekAdsManager::InterstitialFailedToDisplayEvent(const AdEvent&) { LoadInterstitialAd(); }

void OrvekAdsManager::OnInterstitialDismissedEvent(const AdEvent&) {
    InterstitialCompleted.raise();
    LoadInterstitialAd();
}

void OrvekAdsManager::OnRewardedAdLoadedEvent(const AdEvent&) {}

void OrvekAdsManager::OnRewardedAdFailedEvent(const AdEvent&) { call_later("LoadRewardedAd", load_retry_seconds); }

void OrvekAdsManager::OnRewardedAdFailedToDisplayEvent(const AdEvent&) { LoadRewardedAd(); }

void OrvekAdsManager::OnRewardedAdDisplayedEvent(const AdEvent&) {}

void OrvekAdsManager::OnRewardedAdDismissedEvent(const AdEvent&) {
    IncentivizedIncomplited.raise();
    LoadRewardedAd();
}

void OrvekAdsManager::OnRewardedAdReceivedRewardEvent(const AdEvent&) {
    IncentivizedComplited.raise();
    LoadRewardedAd();
}

// ---------------------------------------------------------------- showing

void OrvekAdsManager::ShowInterstitial() {
    // The fake path completes when CloseFakeAd raises InterstitialCompleted, the real one when the
    // service reports the advertisement hidden. Readiness is not tested here;
    // IsAvailableInterstitial answers that.
    if (shows_fake_ads()) {
        ShowFakeAd("Interstitial");
        return;
    }
    service().show_interstitial(interstitial_unit_);
}

void OrvekAdsManager::ShowRewarded() {
    if (!shows_fake_ads()) {
        service().show_rewarded(rewarded_unit_);
        return;
    }
    // The fake reward is granted as soon as the canvas opens, without waiting for the close;
    // closing it then raises InterstitialCompleted.
    ShowFakeAd("Incentivized");
    IncentivizedComplited.raise();
}

void OrvekAdsManager::ShowBanner() {
    // Books CreateBanner by its registered name, 2 seconds from now; with isNeedBanner off nothing
    // is booked.
    if (isNeedBanner) call_later("CreateBanner", banner_delay_seconds);
}

void OrvekAdsManager::CreateBanner() {
    service().create_banner(banner_unit_, bannerPosition);
    service().show_banner(banner_unit_);
}

// Destroys the banner and does not just hide it, so the next showing has to go through
// CreateBanner, which creates it again.
void OrvekAdsManager::HideBanner() { service().destroy_banner(banner_unit_); }

void OrvekAdsManager::LoadInterstitialAdsTest() {
    if (isUsedAdService) LoadInterstitialAd();
}

void OrvekAdsManager::LoadRewardAdsTest() {
    if (isUsedAdService) LoadRewardedAd();
}

void OrvekAdsManager::LoadBannerAdsTest() {}

void OrvekAdsManager::ShowFakeAd(const std::string& message) {
    if (SceneObject* c = adCanvasGO.get()) c->set_active(true);
    if (ui::Text* t = fakeAdevertText.get()) t->set_text(message);
}

void OrvekAdsManager::CloseFakeAd() {
    if (SceneObject* c = adCanvasGO.get()) c->set_active(false);
    InterstitialCompleted.raise();
}

}  // namespace crane
