/*
 * Passes the caller's presence test through and logs the first failure; one flag serves the whole
 * instance, so a second missing field is not logged.
 */
#include "bridge/crane_missing_refs.h"

#include <string>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace crane {

bool CraneMissingRefs::check(const Component& owner, bool present, std::string_view field) {
    if (present) return true;
    if (!told_) {
        told_ = true;
        Log::error(std::string(owner.class_name()) + " on \"" + owner.object().path() + "\": " + std::string(field) +
                   " is not set; the parts that need it stay still");
    }
    return false;
}

}  // namespace crane
