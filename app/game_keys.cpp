/*
 * Compares the profile's "keys" value as JSON, so a value of another type, such as a number, also
 * ends in the warning and the crane defaults.
 */
#include "app/game_keys.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "yard/crane_key_table.h"

namespace crane {

KeyBindings key_bindings_for(const GameProfile& profile) {
    const auto& doc = profile.document;
    if (doc && doc->contains("keys")) {
        const nlohmann::json& keys = (*doc)["keys"];
        if (keys == "yard") return yard_key_bindings();
        if (keys != "crane")
            Log::warning(profile.file.string() + ": keys: no key table " + keys.dump() + "; the crane keys are used");
    }
    return KeyBindings::crane_defaults();
}

}  // namespace crane
