/*
 * Turns trigger contacts with dig places into the in_place flag and, while a contact lasts, into
 * Dig calls on a Main found through the bucket's parents; with no Main, nothing is dug.
 */
#include "yard/bucket.h"

#include "engine/physics/collider.h"
#include "yard/main.h"

namespace crane {

CRANE_CLASS(Bucket)

namespace {
constexpr const char* dig_place_tag = "DiggingPlace";
}

void Bucket::on_trigger_enter(Collider& other) {
    if (other.object().has_tag(dig_place_tag)) in_place = true;
}

void Bucket::on_trigger_stay(Collider& other) {
    if (!other.object().has_tag(dig_place_tag)) return;
    if (Main* main = object().get_component_in_parents<Main>()) main->Dig(other.object());
}

void Bucket::on_trigger_exit(Collider& other) {
    if (other.object().has_tag(dig_place_tag)) in_place = false;
}

}  // namespace crane
