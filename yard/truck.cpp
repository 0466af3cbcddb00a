/*
 * Turns a filled bucket's entry into the truck's trigger into one counted drop, shows the load for
 * that count and then reports the win to the Main found above the bucket.
 */
#include "yard/truck.h"

#include <algorithm>
#include <limits>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "yard/main.h"
#include "yard/yard_marker.h"
#include "yard/yard_names.h"

namespace crane {

CRANE_CLASS(truck)

void truck::on_frame() { update_marker(highlight.get(), transform(), yard_names::objects::Digger, warned_); }

void truck::on_trigger_enter(Collider& other) {
    if (!other.object().has_tag(yard_names::tags::Bucket)) return;
    Main* main = other.object().get_component_in_parents<Main>();
    if (!main || !main->bucket_filled) return;
    // Emptied before counting, so the same load can't count again when the bucket re-enters the
    // trigger.
    main->bucket_filled = false;
    if (drops < std::numeric_limits<int>::max()) ++drops;
    Log::info("Truck \"" + object().name() + "\": drop " + std::to_string(drops) + " of " +
              std::to_string(drops_needed));
    if (bricks) {
        if (SceneObject* b = brick_model.get()) b->set_active(true);
    } else if (Transform* load = ground_model.get(); load && !ground_model_stages.empty()) {
        // A scene may start the count anywhere, below zero too: stages run from the first.
        const auto stages = static_cast<long long>(ground_model_stages.size());
        // With 2 stages, drop 3 stays on index 1, and a count of -4 uses index 0.
        const auto stage = static_cast<std::size_t>(std::clamp<long long>(drops, 1, stages) - 1);
        Vec3 p = load->local_position();
        p.y = ground_model_stages[stage];
        load->set_local_position(p);
        load->object().set_active(true);
    }
    // Tested with >= because a count may start past the goal; won_ keeps later drops from calling
    // Win again.
    if (drops >= drops_needed && !won_) {
        won_ = true;
        main->Win();
    }
}

}  // namespace crane
