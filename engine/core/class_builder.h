/*
 * Turns pointers to a class's members into untyped functions that read a field from JSON, copy it,
 * remap its references or call an operation. A static ClassRegistrar adds the class to the
 * registry during static initialisation, then lets describe() fill in that record through a
 * ClassBuilder. FieldCodec picks the JSON conversion for a field's type at compile time, and lists
 * and arrays pass their items on to the codec of the item type. Readers report bad data through
 * LoadContext, which also holds object references back until the objects exist.
 */
#pragma once
// Declares a component class to the engine, once: its fields and operations.
//
//   struct Lamp : Behaviour {
//       float brightness = 1.0f;
//       void Flash();
//       bool lit = false;  // set by the lamp itself
//       static void describe(ClassBuilder<Lamp>& c) {
//           c.field("brightness", &Lamp::brightness).state(&Lamp::lit).operation("Flash", &Lamp::Flash);
//       }
//   };
//   CRANE_CLASS(Lamp)   // in the .cpp
#include <array>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/asset_ref.h"
#include "engine/core/behaviour.h"
#include "engine/core/class_info.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"

namespace crane {

// What a field reader needs from the scene loader. fail() does not return.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    [[noreturn]] virtual void fail(const std::string& message) = 0;
    // Resolves an object reference after every object exists. assign returns an error
    // text, or an empty one when it took the object.
    virtual void defer_reference(const std::string& ref,
                                 std::function<std::string(SceneObject&)> assign) = 0;
    // Null when there is no such template; the caller makes the error message.
    virtual SceneObject* find_template(const std::string& name) = 0;

    // The JSON place being read, for messages: "objects[3].components[1].Targets[2]".
    std::string place;
};

// Enum names for scene files: specialise with CRANE_ENUM_NAMES.
template <class E>
struct EnumNames;

// Use at global scope, with the names in the order of the enumerators and the enumerators counting
// up from 0: a name's index is cast straight to the enum.
#define CRANE_ENUM_NAMES(E, ...)                                   \
    template <>                                                    \
    struct crane::EnumNames<E> {                                   \
        static constexpr const char* names[] = {__VA_ARGS__};      \
    };

// Declared without a body, so a field of a type with no codec fails to compile. The second
// parameter is there for specialisations that pick their types by a condition, as the one for
// enums does.
template <class T, class = void>
struct FieldCodec;

namespace detail {
const char* json_type_name(const nlohmann::json& j);
[[noreturn]] void wrong_type(LoadContext& ctx, const char* expected, const nlohmann::json& j);
float read_float(const nlohmann::json& j, LoadContext& ctx);
template <class T>
void remap_handle(Handle<T>& h, const RemapTable& map) {
    // A handle the map does not know keeps its target. The cast is unchecked, so the map must lead
    // from a T to another T.
    if (Tracked* t = map.find(h.raw_index(), h.raw_generation())) h.set(static_cast<T*>(t));
}
}  // namespace detail

template <>
struct FieldCodec<bool> {
    static constexpr const char* name = "bool";
    static constexpr bool has_references = false;
    static void read(bool& v, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_boolean()) detail::wrong_type(ctx, name, j);
        v = j.get<bool>();
    }
};

template <>
struct FieldCodec<int> {
    static constexpr const char* name = "int";
    static constexpr bool has_references = false;
    static void read(int& v, const nlohmann::json& j, LoadContext& ctx) {
        // Tested as unsigned first: 18446744073709551615 read as a signed number would turn into
        // -1 and pass the range test below.
        if (j.is_number_unsigned() && j.get<unsigned long long>() > INT32_MAX) ctx.fail("int out of range");
        if (j.is_number_integer()) {
            const auto x = j.get<long long>();
            if (x < INT32_MIN || x > INT32_MAX) ctx.fail("int out of range");
            v = static_cast<int>(x);
            return;
        }
        if (j.is_number_float()) {
            // A whole number written as a float is taken, so 3.0 reads as 3, while 2.5 falls
            // through to the type error.
            const double d = j.get<double>();
            // In range before the cast: converting a double no int holds is undefined.
            if (d >= INT32_MIN && d <= INT32_MAX && d == std::trunc(d)) {
                v = static_cast<int>(d);
                return;
            }
        }
        detail::wrong_type(ctx, name, j);
    }
};

template <>
struct FieldCodec<float> {
    static constexpr const char* name = "float";
    static constexpr bool has_references = false;
    static void read(float& v, const nlohmann::json& j, LoadContext& ctx) { v = detail::read_float(j, ctx); }
};

template <>
struct FieldCodec<std::string> {
    static constexpr const char* name = "text";
    static constexpr bool has_references = false;
    static void read(std::string& v, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_string()) detail::wrong_type(ctx, name, j);
        v = j.get<std::string>();
    }
};

// The shared reader of the vector codecs. The length must match exactly, so a 3-vector given two
// numbers is an error and not padded. The type name comes in as an argument because it is declared
// in the derived codec, which this base cannot see.
template <int N, class V>
struct VectorCodec {
    static constexpr bool has_references = false;
    static void read(V& v, const nlohmann::json& j, LoadContext& ctx, const char* name) {
        if (!j.is_array() || j.size() != N) detail::wrong_type(ctx, name, j);
        for (int i = 0; i < N; ++i) v[i] = detail::read_float(j[static_cast<std::size_t>(i)], ctx);
    }
};

template <>
struct FieldCodec<Vec2> : VectorCodec<2, Vec2> {
    static constexpr const char* name = "2-vector";
    static void read(Vec2& v, const nlohmann::json& j, LoadContext& ctx) { VectorCodec::read(v, j, ctx, name); }
};
template <>
struct FieldCodec<Vec3> : VectorCodec<3, Vec3> {
    static constexpr const char* name = "3-vector";
    static void read(Vec3& v, const nlohmann::json& j, LoadContext& ctx) { VectorCodec::read(v, j, ctx, name); }
};
template <>
struct FieldCodec<Vec4> : VectorCodec<4, Vec4> {
    static constexpr const char* name = "4-vector";
    static void read(Vec4& v, const nlohmann::json& j, LoadContext& ctx) { VectorCodec::read(v, j, ctx, name); }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr const char* name = "enum";
    static constexpr bool has_references = false;
    // Takes a name or its index: with the names "off" and "on", both "on" and 1 give the second
    // enumerator, and 2 fails. Names match by exact spelling, and the message for an unknown one
    // lists those allowed.
    static void read(E& v, const nlohmann::json& j, LoadContext& ctx) {
        const auto& names = EnumNames<E>::names;
        const int count = static_cast<int>(std::size(names));
        if (j.is_string()) {
            const auto s = j.get<std::string>();
            for (int i = 0; i < count; ++i)
                if (s == names[i]) {
                    v = static_cast<E>(i);
                    return;
                }
            std::string all;
            for (int i = 0; i < count; ++i) all += (i ? ", " : "") + std::string(names[i]);
            ctx.fail("unknown value \"" + s + "\" (one of: " + all + ")");
        }
        if (j.is_number_unsigned() && j.get<unsigned long long>() >= static_cast<unsigned long long>(count))
            ctx.fail("enum value out of range");
        if (j.is_number_integer()) {
            const auto i = j.get<long long>();
            if (i < 0 || i >= count) ctx.fail("enum value out of range");
            v = static_cast<E>(i);
            return;
        }
        detail::wrong_type(ctx, name, j);
    }
};

template <int K>
struct FieldCodec<AssetRef<K>> {
    static constexpr const char* name = K == 0 ? "texture" : K == 1 ? "sprite" : "material";
    static constexpr bool has_references = false;
    // Null clears the name. Only the text is stored; whether such an asset exists is not asked
    // here.
    static void read(AssetRef<K>& v, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_null()) {
            v.name.clear();
            return;
        }
        if (!j.is_string()) detail::wrong_type(ctx, name, j);
        v.name = j.get<std::string>();
    }
};

template <>
struct FieldCodec<TemplateRef> {
    static constexpr const char* name = "template";
    static constexpr bool has_references = true;
    static void read(TemplateRef& v, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_null()) {
            v = {};
            return;
        }
        if (!j.is_string()) detail::wrong_type(ctx, name, j);
        v.name = j.get<std::string>();
        // Looked up at once, unlike an object reference, so the template must already be known to
        // the loader when this field is read.
        SceneObject* t = ctx.find_template(v.name);
        if (!t) ctx.fail("no template \"" + v.name + "\"");
        v.object = t;
    }
    static void remap(TemplateRef& v, const RemapTable& map) { detail::remap_handle(v.object, map); }
};

// References: to an object, its transform, or one of its components of a class.
template <class T>
struct FieldCodec<Handle<T>> {
    static constexpr const char* name = "reference";
    static constexpr bool has_references = true;
    static void read(Handle<T>& v, const nlohmann::json& j, LoadContext& ctx) {
        // Empties the handle first, so null leaves it empty and a deferred reference stays empty
        // until it is resolved.
        v.reset();
        if (j.is_null()) return;
        if (!j.is_string()) detail::wrong_type(ctx, "reference (object path)", j);
        // The callback keeps the handle's address and writes through it later. The component, and
        // a list that holds the handle, must therefore not move or be resized before the
        // references are resolved.
        Handle<T>* target = &v;
        ctx.defer_reference(j.get<std::string>(), [target](SceneObject& o) -> std::string {
            if constexpr (std::is_same_v<T, SceneObject>) {
                target->set(&o);
            } else if constexpr (std::is_same_v<T, Transform>) {
                target->set(&o.transform());
            } else {
                T* c = o.get_component<T>();
                if (!c) {
                    // The registry supplies the name that scene files use for the class; a type
                    // that was never registered gets a general phrase.
                    const ClassInfo* info = ClassRegistry::instance().find(typeid(T));
                    return "object \"" + o.path() + "\" has no " + (info ? info->name : std::string("such component"));
                }
                target->set(c);
            }
            return {};
        });
    }
    static void remap(Handle<T>& v, const RemapTable& map) { detail::remap_handle(v, map); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static constexpr const char* name = "list";
    // Taken from the item type, so a list of lists of handles is still remapped down to its
    // innermost items.
    static constexpr bool has_references = FieldCodec<T>::has_references;
    static void read(std::vector<T>& v, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_array()) detail::wrong_type(ctx, "list", j);
        // Sized in one step before the items are read: growing the list item by item would move
        // handles whose addresses the deferred references already hold. Old items are dropped, so
        // the list ends up exactly as long as the JSON one.
        v.assign(j.size(), T{});
        // A copy, since place is overwritten for each item. From "Targets" the third item reads as
        // "Targets[2]", and a list inside it goes on to "Targets[2][0]"; the old text is put back
        // after the loop for the fields that follow.
        const std::string base = ctx.place;
        for (std::size_t i = 0; i < j.size(); ++i) {
            ctx.place = base + "[" + std::to_string(i) + "]";
            FieldCodec<T>::read(v[i], j[i], ctx);
        }
        ctx.place = base;
    }
    static void remap(std::vector<T>& v, const RemapTable& map) {
        if constexpr (has_references)
            for (auto& e : v) FieldCodec<T>::remap(e, map);
    }
};

template <class T, std::size_t N>
struct FieldCodec<std::array<T, N>> {
    static constexpr const char* name = "array";
    static constexpr bool has_references = FieldCodec<T>::has_references;
    static void read(std::array<T, N>& v, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_array()) detail::wrong_type(ctx, "array", j);
        // Fewer items than N are allowed, and the rest keep the values they had: four entries
        // given two items change only the first two.
        if (j.size() > N) ctx.fail("array holds at most " + std::to_string(N) + " items, given " + std::to_string(j.size()));
        const std::string base = ctx.place;
        for (std::size_t i = 0; i < j.size(); ++i) {
            ctx.place = base + "[" + std::to_string(i) + "]";
            FieldCodec<T>::read(v[i], j[i], ctx);
        }
        ctx.place = base;
    }
    static void remap(std::array<T, N>& v, const RemapTable& map) {
        if constexpr (has_references)
            for (auto& e : v) FieldCodec<T>::remap(e, map);
    }
};

// Fills one ClassInfo, which it holds by reference and which must outlive it. The methods return
// the builder, so a describe() can be one chain of calls. Order matters in that chain only for
// names(), which acts on the field before it.
template <class C>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    template <class M>
    ClassBuilder& field(std::string name, M C::*member) {
        // The member pointer is captured in functions that take a plain Component, so the registry
        // can keep fields of different types in one list. Each function casts back to C without a
        // check: it must be given a component of class C, or of a class derived from it.
        FieldInfo f;
        f.name = std::move(name);
        f.type_name = FieldCodec<M>::name;
        f.read = [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
            FieldCodec<M>::read(static_cast<C&>(c).*member, j, ctx);
        };
        // Plain assignment, so a copied handle still points at the source's target until remap has
        // run.
        f.copy = [member](Component& dst, const Component& src) {
            static_cast<C&>(dst).*member = static_cast<const C&>(src).*member;
        };
        // For a type without references remap stays empty, and calling an empty std::function
        // throws, so test it before the call.
        if constexpr (FieldCodec<M>::has_references) {
            f.remap = [member](Component& c, const RemapTable& map) {
                FieldCodec<M>::remap(static_cast<C&>(c).*member, map);
            };
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // The field just added holds names of that kind (one text or a list of them); a
    // scene that gives an undeclared one gets an error line naming it.
    ClassBuilder& names(NameKind kind) {
        // Marks the last field added, so it must follow that field() call directly; before the
        // first field it does nothing.
        if (!info_.fields.empty()) info_.fields.back().names = kind;
        return *this;
    }

    // A public member kept out of scenes and out of copies on purpose: runtime state (or
    // a constant of the class). Naming it here tells a reader, and the field-table check
    // over the tree (tests/layout), that leaving it out of the fields is no oversight.
    template <class M>
    ClassBuilder& state(M C::*) {
        // The pointer is not used at run time, but a member that is renamed or removed stops the
        // build here.
        return *this;
    }

    // The overload is chosen by the method's parameter, which fixes both the ArgKind recorded and
    // the part of Argument that is read: a void(int) method is registered as integer and gets
    // a.integer. A method with another parameter type does not compile. The cast to C is
    // unchecked, as it is for fields.
    ClassBuilder& operation(std::string name, void (C::*fn)()) {
        return add_op(std::move(name), ArgKind::none, [fn](Component& c, const Argument&) { (static_cast<C&>(c).*fn)(); });
    }
    ClassBuilder& operation(std::string name, void (C::*fn)(bool)) {
        return add_op(std::move(name), ArgKind::boolean,
                      [fn](Component& c, const Argument& a) { (static_cast<C&>(c).*fn)(a.boolean); });
    }
    ClassBuilder& operation(std::string name, void (C::*fn)(int)) {
        return add_op(std::move(name), ArgKind::integer,
                      [fn](Component& c, const Argument& a) { (static_cast<C&>(c).*fn)(a.integer); });
    }
    ClassBuilder& operation(std::string name, void (C::*fn)(float)) {
        return add_op(std::move(name), ArgKind::number,
                      [fn](Component& c, const Argument& a) { (static_cast<C&>(c).*fn)(a.number); });
    }
    ClassBuilder& operation(std::string name, void (C::*fn)(const std::string&)) {
        return add_op(std::move(name), ArgKind::text,
                      [fn](Component& c, const Argument& a) { (static_cast<C&>(c).*fn)(a.text); });
    }
    // Separate from the overload above because a pointer to a method taking the text by value is a
    // different type from one taking it by reference.
    ClassBuilder& operation(std::string name, void (C::*fn)(std::string)) {
        return add_op(std::move(name), ArgKind::text,
                      [fn](Component& c, const Argument& a) { (static_cast<C&>(c).*fn)(a.text); });
    }

private:
    ClassBuilder& add_op(std::string name, ArgKind kind, std::function<void(Component&, const Argument&)> call) {
        info_.operations.push_back({std::move(name), kind, std::move(call)});
        return *this;
    }
    ClassInfo& info_;
};

// Does its work in the constructor, so defining a static object of this type registers the class
// before main() begins. Code that runs during static initialisation cannot count on a class from
// another source file being there yet.
template <class C>
struct ClassRegistrar {
    explicit ClassRegistrar(const char* name) {
        ClassInfo info;
        info.name = name;
        info.type = typeid(C);
        // Needs a default constructor; the fields start from the class's own initialisers, and
        // whoever calls make owns the result.
        info.make = [] { return std::unique_ptr<Component>(new C()); };
        if constexpr (std::is_base_of_v<Behaviour, C>) {
            info.is_behaviour = true;
            // A class that declares (or inherits an override of) a hook gets called for it.
            info.has_frame = !std::is_same_v<decltype(&C::on_frame), decltype(&Behaviour::on_frame)>;
            // The type of &C::on_physics_step names the class that declares the hook: void
            // (Behaviour::*)() while the empty default is inherited, void (C::*)() once C
            // overrides it. The on_frame test works the same way. Both take the address here, so
            // an override must be public.
            info.has_physics_step =
                !std::is_same_v<decltype(&C::on_physics_step), decltype(&Behaviour::on_physics_step)>;
        }
        // From here on info has been moved from. The builder must work on the reference that add()
        // returns, or the fields would land in a record nobody reads.
        ClassInfo& registered = ClassRegistry::instance().add(std::move(info));
        // describe() is optional: without one the class is registered with no fields or
        // operations. One inherited from a base class does not count, as it takes the base's
        // ClassBuilder, which is an unrelated type.
        if constexpr (requires(ClassBuilder<C>& b) { C::describe(b); }) {
            ClassBuilder<C> builder(registered);
            C::describe(builder);
        }
    }
};

}  // namespace crane

#define CRANE_CLASS_CONCAT2(a, b) a##b
#define CRANE_CLASS_CONCAT(a, b) CRANE_CLASS_CONCAT2(a, b)
// Registers class T under its own name. Use once, in T's .cpp, at namespace scope.
#define CRANE_CLASS(T) \
    static const ::crane::ClassRegistrar<T> CRANE_CLASS_CONCAT(crane_class_registrar_, __LINE__){#T};
// Registers class T under another name (for namespaced engine classes).
#define CRANE_CLASS_NAMED(T, NAME) \
    static const ::crane::ClassRegistrar<T> CRANE_CLASS_CONCAT(crane_class_registrar_, __LINE__){NAME};
