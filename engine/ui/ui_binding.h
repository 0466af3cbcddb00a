#pragma once
// A call wired in a scene file: an operation of a component class on a target object.
//   {"target": "Menu/Levels", "class": "BB_menu", "operation": "Butt_SelectLevel", "argument": 3}
// The argument is optional (int, float, bool or text). The class, the operation and the
// argument kind are checked when the scene loads; the target is checked when it is called.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/class_builder.h"

namespace crane::ui {

struct UiBinding {
    Handle<SceneObject> target;
    std::string target_path;  // as written, for messages once the target is gone
    std::string class_name;
    std::string operation;
    Argument argument;

    // For code that wires bindings by hand.
    static UiBinding to(SceneObject& target, std::string class_name, std::string operation, Argument argument = {});

    // "BB_menu.Butt_SelectLevel(3) on \"Menu/Levels\""
    std::string describe() const;
    // Calls it; source names who raised it in error lines ("Menu/Play Button.on_click[0]").
    // False when the target or its component is missing or the call was refused.
    bool invoke(std::string_view source) const;

protected:
    bool invoke_fed(std::string_view source, const float* fed_value) const;
};

// A binding of a value-changed list: without an argument, an operation taking a float
// (or an int) receives the new value.
struct ValueBinding : UiBinding {
    bool invoke_with_value(std::string_view source, float value) const { return invoke_fed(source, &value); }
};

// Reads one binding; value_fed allows a missing argument for float and int operations.
void read_binding(UiBinding& binding, const nlohmann::json& j, LoadContext& ctx, bool value_fed);

// Raises a list in order; a copy is walked, so callees may change or destroy the owner.
// source_field names the list in error lines.
void invoke_bindings(const std::vector<UiBinding>& list, const Component& owner, std::string_view source_field);
void invoke_bindings(const std::vector<ValueBinding>& list, const Component& owner, std::string_view source_field,
                     float value);

}  // namespace crane::ui

namespace crane {

template <>
struct FieldCodec<ui::UiBinding> {
    static constexpr const char* name = "binding";
    static constexpr bool has_references = true;
    static void read(ui::UiBinding& v, const nlohmann::json& j, LoadContext& ctx) { ui::read_binding(v, j, ctx, false); }
    static void remap(ui::UiBinding& v, const RemapTable& map) { detail::remap_handle(v.target, map); }
};

template <>
struct FieldCodec<ui::ValueBinding> {
    static constexpr const char* name = "binding";
    static constexpr bool has_references = true;
    static void read(ui::ValueBinding& v, const nlohmann::json& j, LoadContext& ctx) { ui::read_binding(v, j, ctx, true); }
    static void remap(ui::ValueBinding& v, const RemapTable& map) { detail::remap_handle(v.target, map); }
};

}  // namespace crane
