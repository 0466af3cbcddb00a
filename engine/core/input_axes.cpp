/*
 * Stores the last value written to each named axis, limited to -1..1.
 */
#include "engine/core/input_axes.h"

#include <algorithm>
#include <cmath>

namespace crane {

void InputAxes::set(std::string_view name, float value) {
    // Must come before the clamp, which lets NaN through because comparisons with it are false.
    if (std::isnan(value)) value = 0;
    value = std::clamp(value, -1.0f, 1.0f);
    auto it = values_.find(name);
    if (it == values_.end())
        values_.emplace(std::string(name), value);
    else
        it->second = value;
}

float InputAxes::get(std::string_view name) const {
    auto it = values_.find(name);
    return it == values_.end() ? 0.0f : it->second;
}

bool InputAxes::has(std::string_view name) const { return values_.find(name) != values_.end(); }

}  // namespace crane
