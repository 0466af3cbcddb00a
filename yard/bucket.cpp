/*
 * Turns the bucket's trigger contacts with dig places into a flag and dig requests. The flag
 * follows enter and exit, while each stay callback hands the touched place to the Main found
 * through the parents.
 */
#include "yard/bucket.h"

#include "engine/physics/collider.h"
#include "yard/main.h"
#include "yard/yard_names.h"

namespace crane {

CRANE_CLASS(Bucket)

void Bucket::on_trigger_enter(Collider& other) {
    if (other.object().has_tag(yard_names::tags::DiggingPlace)) in_place = true;
}

void Bucket::on_trigger_stay(Collider& other) {
    if (!other.object().has_tag(yard_names::tags::DiggingPlace)) return;
    if (Main* main = object().get_component_in_parents<Main>()) main->Dig(other.object());
}

void Bucket::on_trigger_exit(Collider& other) {
    if (other.object().has_tag(yard_names::tags::DiggingPlace)) in_place = false;
}

}  // namespace crane
