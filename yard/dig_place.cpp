/*
 * Handles the dig place's side of its contact with the bucket. Earth keeps the bucket's in_place
 * flag up to date and asks Main to dig on each stay; bricks skip both and load the bucket on
 * entry.
 */
#include "yard/dig_place.h"

#include "engine/physics/collider.h"
#include "yard/bucket.h"
#include "yard/main.h"
#include "yard/yard_marker.h"
#include "yard/yard_names.h"

namespace crane {

CRANE_CLASS(DigPlace)

void DigPlace::on_frame() { update_marker(highlight.get(), transform(), yard_names::objects::Excavator, warned_); }

void DigPlace::on_trigger_enter(Collider& other) {
    if (!other.object().has_tag(yard_names::tags::Bucket)) return;
    if (bricks) {
        // The bricks go into the bucket, or the truck waiting for them could never be fed.
        if (Main* main = other.object().get_component_in_parents<Main>()) main->bucket_filled = true;
        // Switches off the whole pile at the first touch, so one pile fills the bucket once.
        object().set_active(false);
        return;
    }
    if (Bucket* b = other.object().get_component<Bucket>()) b->in_place = true;
}

void DigPlace::on_trigger_stay(Collider& other) {
    // Bricks never reach Dig; on_trigger_enter has already dealt with them.
    if (bricks || !other.object().has_tag(yard_names::tags::Bucket)) return;
    if (Main* main = other.object().get_component_in_parents<Main>()) main->Dig(object());
}

void DigPlace::on_trigger_exit(Collider& other) {
    if (!other.object().has_tag(yard_names::tags::Bucket)) return;
    if (Bucket* b = other.object().get_component<Bucket>()) b->in_place = false;
}

}  // namespace crane
