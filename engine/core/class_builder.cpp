#include "engine/core/class_builder.h"

namespace crane::detail {

const char* json_type_name(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "a bool";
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
    std::string shown = j.dump();
    if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
    ctx.fail(std::string("expected ") + expected + ", found " + json_type_name(j) + " " + shown);
    __builtin_unreachable();
}

float read_float(const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_number()) wrong_type(ctx, "a number", j);
    return j.get<float>();
}

}  // namespace crane::detail
