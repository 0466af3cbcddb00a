#include "bridge/bb_reward_request.h"

#include <string>
#include <vector>

#include "ads/orvek_ads_manager.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"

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
    // Nothing to show (or one already on screen for a copy that waits): say so, ask for
    // nothing, and leave any waiting copy its reward.
    if (!ads->shows_fake_ads() && !OrvekAdsManager::IsAvailableRewarded()) {
        // No advertisement is coming: the menu's loading cover would only hide the note.
        uncover();
        std::vector<ui::Text*> notes;
        object().get_components_in_children<ui::Text>(notes);
        for (ui::Text* t : notes) t->set_text(not_ready_note);
        call_later("StandDown", not_ready_note_seconds);
        return;
    }
    for (BB_RewardRequest* other : world().find_components<BB_RewardRequest>(true))
        if (other != this && other->waiting()) other->stand_down(false);  // the cover is this press's now

    // Subscribed before asking: the fake advertisement reports the reward during the call.
    const Handle<BB_RewardRequest> self(this);
    reward_ = OrvekAdsManager::IncentivizedComplited.add_scoped([self] {
        if (BB_RewardRequest* r = self.get()) r->OnRewardEarned();
    });
    // Closed before the reward (after it, the copy is already gone).
    closed_ = OrvekAdsManager::IncentivizedIncomplited.add_scoped([self] {
        if (BB_RewardRequest* r = self.get()) r->stand_down(true);
    });
    ads->ShowRewarded();
}

void BB_RewardRequest::OnRewardEarned() {
    reward_.disconnect();
    closed_.disconnect();
    uncover();
    if (paid_) return;
    paid_ = true;
    if (BB_menu* m = menu())
        m->EarnSomeMoney();
    else
        Log::warning(where() + ": a reward was earned but the BB_menu is gone; nothing paid");
    world().destroy(object());
}

void BB_RewardRequest::stand_down(bool uncover_menu) {
    if (uncover_menu) uncover();
    reward_.disconnect();
    closed_.disconnect();
    world().destroy(object());
}

// The advertisement has ended (or none came): the menu is the player's again at once,
// not after the rest of the cover's time.
void BB_RewardRequest::uncover() {
    if (BB_menu* m = Menu.get()) m->HideLoadingAdsPanel();
}

void BB_RewardRequest::on_destroy() {
    reward_.disconnect();
    closed_.disconnect();
}

CRANE_CLASS(BB_RewardRequest)

}  // namespace crane
