#include "bridge/bb_reward_request.h"

#include <string>

#include "ads/orvek_ads_manager.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace crane {

std::string BB_RewardRequest::where() const { return "BB_RewardRequest on \"" + object().path() + "\""; }

BB_menu* BB_RewardRequest::menu() {
    if (!Menu) Menu = world().find_component<BB_menu>(true);
    return Menu.get();
}

void BB_RewardRequest::on_start() {
    if (!menu()) {
        // An advertisement watched for nothing is worse than none.
        Log::warning(where() + ": no BB_menu to pay; no rewarded advertisement asked for");
        world().destroy(object());
        return;
    }
    OrvekAdsManager* ads = OrvekAdsManager::Instance();
    if (!ads) {
        Log::warning(where() + ": no OrvekAdsManager; no rewarded advertisement asked for");
        world().destroy(object());
        return;
    }
    for (BB_RewardRequest* other : world().find_components<BB_RewardRequest>(true))
        if (other != this && other->waiting()) other->stand_down();

    // Subscribed before asking: the fake advertisement reports the reward during the call.
    const Handle<BB_RewardRequest> self(this);
    reward_ = OrvekAdsManager::IncentivizedComplited.add_scoped([self] {
        if (BB_RewardRequest* r = self.get()) r->OnRewardEarned();
    });
    ads->ShowRewarded();
}

void BB_RewardRequest::OnRewardEarned() {
    reward_.disconnect();
    if (paid_) return;
    paid_ = true;
    if (BB_menu* m = menu())
        m->EarnSomeMoney();
    else
        Log::warning(where() + ": a reward was earned but the BB_menu is gone; nothing paid");
    world().destroy(object());
}

void BB_RewardRequest::stand_down() {
    reward_.disconnect();
    world().destroy(object());
}

void BB_RewardRequest::on_destroy() { reward_.disconnect(); }

CRANE_CLASS(BB_RewardRequest)

}  // namespace crane
