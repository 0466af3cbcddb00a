#pragma once
// The game's one contact with the advertising service: initialises it once per run,
// keeps an interstitial and a rewarded advertisement requested, shows them when asked
// and reports the outcome through three static events. In development builds, or with
// isDebugAds, it shows its own fake advertisement instead: the "AdCanvas" child with
// its "FakeMessageText" and "CloseButton".
//
// Lives across scene loads; a manager in a later scene removes itself at creation.
// When the live manager is destroyed, Instance() reads null until another is created.
//
// The SDK key and the unit identifiers come from the game profile's "ads" object or the
// CRANE_AD_* environment variables (see engine/adservice/ad_account.h); the unit
// fields of the scene are used only where neither gives one.
#include <string>
#include <vector>

#include "engine/adservice/ad_account.h"
#include "engine/adservice/ad_service.h"
#include "engine/adservice/sdk_key.h"
#include "engine/core/behaviour.h"
#include "engine/core/class_builder.h"
#include "engine/core/handle.h"
#include "engine/core/signal.h"

namespace crane::ui {
class Button;
class Text;
}  // namespace crane::ui

namespace crane {

class OrvekAdsManager : public Behaviour {
public:
    // --- scene settings; nothing here writes them ---
    bool isDebugAds = false;
    bool isNeedBanner = false;
    std::string interstitialUnitId;
    std::string rewardedUnitId;
    std::string bannerUnitId;
    BannerPosition bannerPosition = BannerPosition::bottom_centre;
    bool isUsedAdService = false;

    // --- found at creation ---
    Handle<SceneObject> adCanvasGO;
    Handle<ui::Button> fakeAdevertButton;
    Handle<ui::Text> fakeAdevertText;

    // The live manager; nullptr before the first one is created and after it is gone.
    static OrvekAdsManager* Instance();

    // A rewarded advertisement earned its reward.
    static Signal IncentivizedComplited;
    // A rewarded advertisement was closed.
    static Signal IncentivizedIncomplited;
    // An interstitial was closed, or the fake advertisement was.
    static Signal InterstitialCompleted;

    // The service's answer for Instance's units; false while there is no Instance.
    static bool IsAvailableInterstitial();
    static bool IsAvailableRewarded();
    bool IsAvailableInterstitialAds();
    bool IsAvailableRewardedAds();
    // The fake advertisement stands in for the service's (isDebugAds, or a development run).
    bool shows_fake_ads() const;

    void ShowInterstitial();
    void ShowRewarded();
    void ShowBanner();
    void HideBanner();
    // For test panels.
    void LoadInterstitialAdsTest();
    void LoadRewardAdsTest();
    void LoadBannerAdsTest();

    // Called by name: delayed retries, the banner's delay, the close button.
    void LoadInterstitialAd();
    void LoadRewardedAd();
    void CreateBanner();
    void ShowFakeAd(const std::string& message);
    void CloseFakeAd();

    void on_create() override;
    void on_start() override;
    void on_destroy() override;

    // The unit identifiers in use, after the profile and the environment had their say.
    const std::string& interstitial_unit() const { return interstitial_unit_; }
    const std::string& rewarded_unit() const { return rewarded_unit_; }
    const std::string& banner_unit() const { return banner_unit_; }

    // Tests only: forgets Instance and every subscriber of the three events.
    static void reset_statics_for_tests();

    static void describe(ClassBuilder<OrvekAdsManager>& c) {
        c.field("isDebugAds", &OrvekAdsManager::isDebugAds)
            .field("isNeedBanner", &OrvekAdsManager::isNeedBanner)
            .field("interstitialUnitId", &OrvekAdsManager::interstitialUnitId)
            .field("rewardedUnitId", &OrvekAdsManager::rewardedUnitId)
            .field("bannerUnitId", &OrvekAdsManager::bannerUnitId)
            .field("bannerPosition", &OrvekAdsManager::bannerPosition)
            .field("isUsedAdService", &OrvekAdsManager::isUsedAdService)
            .operation("ShowInterstitial", &OrvekAdsManager::ShowInterstitial)
            .operation("ShowRewarded", &OrvekAdsManager::ShowRewarded)
            .operation("ShowBanner", &OrvekAdsManager::ShowBanner)
            .operation("HideBanner", &OrvekAdsManager::HideBanner)
            .operation("LoadInterstitialAdsTest", &OrvekAdsManager::LoadInterstitialAdsTest)
            .operation("LoadRewardAdsTest", &OrvekAdsManager::LoadRewardAdsTest)
            .operation("LoadBannerAdsTest", &OrvekAdsManager::LoadBannerAdsTest)
            .operation("LoadInterstitialAd", &OrvekAdsManager::LoadInterstitialAd)
            .operation("LoadRewardedAd", &OrvekAdsManager::LoadRewardedAd)
            .operation("CreateBanner", &OrvekAdsManager::CreateBanner)
            .operation("ShowFakeAd", &OrvekAdsManager::ShowFakeAd)
            .operation("CloseFakeAd", &OrvekAdsManager::CloseFakeAd);
        // Runtime state: not in scenes, not copied.
        c.state(&OrvekAdsManager::adCanvasGO).state(&OrvekAdsManager::fakeAdevertButton)
            .state(&OrvekAdsManager::fakeAdevertText);
    }

private:
    void InitAdService();
    void InitializeInterstitial();
    void InitializeRewarded();

    // Service event handlers.
    void OnAdServiceInitialized(const AdEvent& e);
    void OnInterstitialLoadedEvent(const AdEvent& e);
    void OnInterstitialFailedEvent(const AdEvent& e);
    void InterstitialFailedToDisplayEvent(const AdEvent& e);
    void OnInterstitialDismissedEvent(const AdEvent& e);
    void OnRewardedAdLoadedEvent(const AdEvent& e);
    void OnRewardedAdFailedEvent(const AdEvent& e);
    void OnRewardedAdFailedToDisplayEvent(const AdEvent& e);
    void OnRewardedAdDisplayedEvent(const AdEvent& e);
    void OnRewardedAdDismissedEvent(const AdEvent& e);
    void OnRewardedAdReceivedRewardEvent(const AdEvent& e);

    AdService& service();
    void add_service_handler(AdEventKind kind, void (OrvekAdsManager::*handler)(const AdEvent&));
    void read_account();

    SdkKey adServiceKey;  // held only until it is handed to the service
    SettingSource key_source_ = SettingSource::none;
    std::string interstitial_unit_;
    std::string rewarded_unit_;
    std::string banner_unit_;
    std::vector<AdService::HandlerId> service_handlers_;
    bool interstitial_handlers_added_ = false;
    bool rewarded_handlers_added_ = false;
    int close_handler_ = 0;
};

}  // namespace crane
