/*
 * Reads calls wired in scene files and makes them when a widget raises its list. read_binding
 * checks class, operation and argument kind against the class registry and leaves the target to a
 * deferred callback. At run time invoke_bindings walks a copy of the list, and invoke_fed finds
 * the component on the target by class name, puts in the widget's value where no argument was
 * written, and passes the call on. Failures while loading go through the load context; a missing
 * target or component at call time is logged and gives false.
 */
#include "engine/ui/ui_binding.h"

#include <algorithm>
#include <cmath>
#include <climits>

#include "engine/core/log.h"

namespace crane::ui {

namespace {

std::string argument_text(const Argument& a) {
    switch (a.kind) {
        case ArgKind::none: return "";
        case ArgKind::boolean: return a.boolean ? "true" : "false";
        case ArgKind::integer: return std::to_string(a.integer);
        case ArgKind::number: return format_float(a.number, 3);
        case ArgKind::text: return "\"" + a.text + "\"";
    }
    return "";
}

Argument argument_from_json(const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_null()) return Argument::none();
    if (j.is_boolean()) return Argument::of(j.get<bool>());
    // Must come before the signed test, which also accepts unsigned numbers: a value too large for
    // long long would wrap there and could slip past the range check.
    if (j.is_number_unsigned()) {
        if (j.get<unsigned long long>() > static_cast<unsigned long long>(INT_MAX)) ctx.fail("int out of range");
        return Argument::of(static_cast<int>(j.get<unsigned long long>()));
    }
    if (j.is_number_integer()) {
        const auto x = j.get<long long>();
        if (x < INT_MIN || x > INT_MAX) ctx.fail("int out of range");
        return Argument::of(static_cast<int>(x));
    }
    if (j.is_number_float()) return Argument::of(detail::read_float(j, ctx));
    if (j.is_string()) return Argument::of(j.get<std::string>());
    detail::wrong_type(ctx, "an int, float, bool or text argument", j);
}

// Brings a written argument to the operation's kind where nothing is lost: 3 for a float,
// 3.0 for an int. False when the kinds cannot meet.
bool fit_argument(Argument& a, ArgKind wanted, bool value_fed) {
    if (a.kind == wanted) return true;
    // The argument stays none on purpose: invoke_fed takes that as the sign to put in the widget's
    // value at each call.
    if (a.kind == ArgKind::none && value_fed && (wanted == ArgKind::number || wanted == ArgKind::integer)) return true;
    if (wanted == ArgKind::number && a.kind == ArgKind::integer) {
        a = Argument::of(static_cast<float>(a.integer));
        return true;
    }
    // 3.0 becomes 3, while 2.5 differs from its floor and is refused. Bool and text are not
    // converted to or from other kinds.
    if (wanted == ArgKind::integer && a.kind == ArgKind::number && std::isfinite(a.number) &&
        // INT_MAX as a float is 2^31, one past the range: the upper bound is exclusive.
        a.number == std::floor(a.number) && a.number >= static_cast<float>(INT_MIN) &&
        a.number < -static_cast<float>(INT_MIN)) {
        a = Argument::of(static_cast<int>(a.number));
        return true;
    }
    return false;
}

}  // namespace

// Checks neither class nor operation, so a wrong name shows up when the binding is invoked. The
// path is copied now and does not follow a later rename.
UiBinding UiBinding::to(SceneObject& target, std::string class_name, std::string operation, Argument argument) {
    UiBinding b;
    b.target = &target;
    b.target_path = target.path();
    b.class_name = std::move(class_name);
    b.operation = std::move(operation);
    b.argument = std::move(argument);
    return b;
}

std::string UiBinding::describe() const {
    return class_name + "." + operation + "(" + argument_text(argument) + ") on \"" + target_path + "\"";
}

bool UiBinding::invoke(std::string_view source) const { return invoke_fed(source, nullptr); }

bool UiBinding::invoke_fed(std::string_view source, const float* fed_value) const {
    auto complain = [&](const std::string& what) {
        Log::error("UI binding " + describe() + (source.empty() ? "" : " from " + std::string(source)) + ": " + what);
        return false;
    };
    SceneObject* o = target.get();
    if (!o) return complain("the target object is gone");
    // Looked up anew on each call, so the binding holds no component pointer that could go stale.
    Component* c = o->find_component_by_class(class_name);
    if (!c) return complain("\"" + o->path() + "\" has no " + class_name + " component");
    // Works on a copy: the stored argument must stay none, or the first value fed would be
    // repeated by later calls.
    Argument a = argument;
    // An argument written in the scene wins over the fed value.
    if (fed_value && a.kind == ArgKind::none && c->class_info()) {
        if (const OperationInfo* op = c->class_info()->operation(operation)) {
            if (op->arg == ArgKind::number) a = Argument::of(*fed_value);
            if (op->arg == ArgKind::integer) {
                // Rounded and held inside an int before the cast; a NaN gives 0.
                const double v = std::round(static_cast<double>(*fed_value));
                // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3; 1e10 is held at
                // INT_MAX. The bounds are compared as doubles because a double holds INT_MAX
                // exactly and a float does not.
                a = Argument::of(!std::isnan(v)
                                     ? static_cast<int>(std::clamp(v, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)))
                                     : 0);
            }
        }
    }
    return call_operation(*c, operation, a);
}

// ctx.place is moved to the part being checked before each check, so an error points at the right
// key. The code relies on ctx.fail and wrong_type not returning.
void read_binding(UiBinding& b, const nlohmann::json& j, LoadContext& ctx, bool value_fed) {
    b = UiBinding{};
    if (!j.is_object()) detail::wrong_type(ctx, "a binding {\"target\", \"class\", \"operation\", \"argument\"}", j);
    const std::string base = ctx.place;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const auto& k = it.key();
        // Unknown keys are refused so that a misspelt "argument" is reported instead of being
        // taken as a call without one.
        if (k != "target" && k != "class" && k != "operation" && k != "argument") {
            ctx.place = base + "." + k;
            ctx.fail("unknown key of a binding (target, class, operation, argument)");
        }
    }
    // A missing key is reported at the binding itself, a wrong or empty value at the key.
    auto text_key = [&](const char* key) {
        ctx.place = base;
        if (!j.contains(key)) ctx.fail(std::string("a binding needs \"") + key + "\"");
        ctx.place = base + "." + key;
        const auto& v = j[key];
        if (!v.is_string() || v.get<std::string>().empty()) detail::wrong_type(ctx, "text", v);
        return v.get<std::string>();
    };
    b.target_path = text_key("target");
    b.class_name = text_key("class");
    b.operation = text_key("operation");

    ctx.place = base + ".class";
    const ClassInfo* info = ClassRegistry::instance().find(b.class_name);
    // info is dereferenced just below, so a failure here must end the read.
    if (!info) ctx.fail("no component class \"" + b.class_name + "\"");
    ctx.place = base + ".operation";
    const OperationInfo* op = info->operation(b.operation);
    if (!op) {
        std::string known;
        for (const auto& o : info->operations) known += (known.empty() ? "" : ", ") + o.name;
        ctx.fail("class \"" + b.class_name + "\" has no operation \"" + b.operation + "\"" +
                 (known.empty() ? " (it has none)" : " (it has: " + known + ")"));
    }
    ctx.place = base + ".argument";
    if (j.contains("argument")) b.argument = argument_from_json(j["argument"], ctx);
    if (!fit_argument(b.argument, op->arg, value_fed)) {
        // With no argument written there is no such key to point at, so the error names the whole
        // binding.
        if (!j.contains("argument")) ctx.place = base;
        ctx.fail(b.class_name + "." + b.operation + " takes " + arg_kind_name(op->arg) + ", given " +
                 arg_kind_name(b.argument.kind));
    }

    ctx.place = base + ".target";
    // The callback keeps the address of b, so b must stay where it is until the callback has run;
    // a vector that grows in between would leave slot dangling.
    UiBinding* slot = &b;
    ctx.defer_reference(b.target_path, [slot](SceneObject& o) -> std::string {
        slot->target = &o;
        return {};
    });
    ctx.place = base;
}

namespace {
template <class B, class Call>
void invoke_list(const std::vector<B>& list, const Component& owner, std::string_view field, Call call) {
    if (list.empty()) return;
    const std::vector<B> copy = list;
    // Built before the first call, because a callee may destroy the owner; from here on the loop
    // touches locals alone. An entry reads like "Menu/Volume Slider.on_value_changed[0]".
    const std::string prefix = owner.object().path() + " " + std::string(owner.class_name()) + "." + std::string(field);
    for (std::size_t i = 0; i < copy.size(); ++i) call(copy[i], prefix + "[" + std::to_string(i) + "]");
}
}  // namespace

void invoke_bindings(const std::vector<UiBinding>& list, const Component& owner, std::string_view source_field) {
    // The result of invoke is dropped, so a binding that returns false does not stop the ones
    // after it.
    invoke_list(list, owner, source_field, [](const UiBinding& b, const std::string& src) { b.invoke(src); });
}

void invoke_bindings(const std::vector<ValueBinding>& list, const Component& owner, std::string_view source_field,
                     float value) {
    // value is captured by copy: each binding in the list gets the same number, even if an earlier
    // one sets the widget again.
    invoke_list(list, owner, source_field,
                [value](const ValueBinding& b, const std::string& src) { b.invoke_with_value(src, value); });
}

}  // namespace crane::ui
