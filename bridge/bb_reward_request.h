#pragma once
// The content of the bridge menu's RewardTemplate: one copy per press of the reward
// button. When it starts it asks the ads manager for a rewarded advertisement; when the
// manager reports the reward earned, the menu is paid once and the copy removes itself.
//
// Only the newest copy waits for a reward: a copy still waiting when another starts (a
// second press) stands down, so one advertisement never pays twice. An advertisement
// closed before its reward ends the copy unpaid; with none ready to show, the copy says
// so for a moment and goes, so its note never stays on the menu. When the advertisement
// ends, or none is coming, the menu's loading cover goes at once.
#include <string>

#include "bridge/bb_menu.h"
#include "engine/core/behaviour.h"
#include "engine/core/class_builder.h"
#include "engine/core/handle.h"
#include "engine/core/signal.h"

namespace crane {

class BB_RewardRequest : public Behaviour {
public:
    // The menu to pay; unset (as in a template, which cannot point into the scene), the
    // scene's BB_menu is found by type.
    Handle<BB_menu> Menu;

    void on_start() override;
    void on_destroy() override;

    static constexpr double not_ready_note_seconds = 2.5;
    static constexpr const char* not_ready_note = "No advertisement is ready yet: try again in a moment";

    // Subscribed to OrvekAdsManager::IncentivizedComplited while waiting.
    void OnRewardEarned();
    // Goes without pay.
    void StandDown() { stand_down(false); }
    bool waiting() const { return reward_.connected(); }

    static void describe(ClassBuilder<BB_RewardRequest>& c) {
        c.field("Menu", &BB_RewardRequest::Menu).operation("StandDown", &BB_RewardRequest::StandDown);
    }

private:
    BB_menu* menu();
    void stand_down(bool uncover_menu);
    void uncover();
    std::string where() const;

    ScopedConnection reward_;
    ScopedConnection closed_;
    bool paid_ = false;
};

}  // namespace crane
