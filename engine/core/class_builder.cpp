/*
 * Holds the parts of the field readers that need no template: naming JSON types for messages,
 * reporting a mismatch and reading a range-checked float.
 */
#include "engine/core/class_builder.h"

#include <cmath>
#include <limits>

#include "engine/core/json_file.h"

namespace crane::detail {

const char* json_type_name(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "a bool";
        // The JSON library keeps signed and unsigned integers apart; messages do not.
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return "an int";
        case nlohmann::json::value_t::number_float: return "a float";
        case nlohmann::json::value_t::string: return "text";
        case nlohmann::json::value_t::array: return "a list";
        case nlohmann::json::value_t::object: return "an object";
        default: return "something else";
    }
}

void wrong_type(LoadContext& ctx, const char* expected, const nlohmann::json& j) {
    ctx.fail(std::string("expected ") + expected + ", found " + json_type_name(j) + " " + json_excerpt(j));
    // fail() never returns, which lets this function be noreturn too and lets readers use the
    // value right after their type check.
    __builtin_unreachable();
}

float read_float(const nlohmann::json& j, LoadContext& ctx) {
    // Integers are accepted too, so a scene may say 1 for 1.0.
    if (!j.is_number()) wrong_type(ctx, "a number", j);
    const double d = j.get<double>();
    // Narrowing a double that no float holds is undefined.
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        ctx.fail("number " + json_excerpt(j) + " is outside the range of a float");
    return static_cast<float>(d);
}

}  // namespace crane::detail
