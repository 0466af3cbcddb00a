/*
 * Keeps the last value written to each axis by name, and passes a name to the name registry's
 * check only when a write or read finds no stored value.
 */
#include "engine/core/input_axes.h"

#include <algorithm>
#include <cmath>

#include "engine/core/name_registry.h"

namespace crane {

void InputAxes::set(std::string_view name, float value, const char* file, int line) {
    // std::clamp would let a NaN through, since comparisons with it are false.
    if (std::isnan(value)) value = 0;
    value = std::clamp(value, -1.0f, 1.0f);
    auto it = values_.find(name);
    if (it == values_.end()) {
        // Checked when first written: later writes of the same name change only the value.
        NameRegistry::instance().check_call(NameKind::axis, name, file, line);
        values_.emplace(std::string(name), value);
    } else {
        it->second = value;
    }
}

float InputAxes::get(std::string_view name, const char* file, int line) const {
    auto it = values_.find(name);
    if (it != values_.end()) return it->second;
    // Nothing is stored here, so reads repeat this check until the axis is written.
    NameRegistry::instance().check_call(NameKind::axis, name, file, line);
    return 0.0f;
}

bool InputAxes::has(std::string_view name) const { return values_.find(name) != values_.end(); }

}  // namespace crane
