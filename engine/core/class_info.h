#pragma once
// What the engine knows of each component class: how to make one, its scene-settable
// fields (name, how to read, copy and re-point it) and its operations callable by name.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/name_registry.h"

namespace crane {

class Component;
class SceneObject;
class Tracked;
class LoadContext;

// Old object or component -> its copy, for pointing a copy's references into the copy.
struct RemapTable {
    struct Entry {
        uint32_t old_generation;
        Tracked* copy;
    };
    std::unordered_map<uint32_t, Entry> entries;  // by old track index
    Tracked* find(uint32_t index, uint32_t generation) const;
};

enum class ArgKind { none, boolean, integer, number, text };
const char* arg_kind_name(ArgKind k);

struct Argument {
    ArgKind kind = ArgKind::none;
    bool boolean = false;
    int integer = 0;
    float number = 0;
    std::string text;

    static Argument none() { return {}; }
    static Argument of(bool v) { Argument a; a.kind = ArgKind::boolean; a.boolean = v; return a; }
    static Argument of(int v) { Argument a; a.kind = ArgKind::integer; a.integer = v; return a; }
    static Argument of(float v) { Argument a; a.kind = ArgKind::number; a.number = v; return a; }
    static Argument of(std::string v) { Argument a; a.kind = ArgKind::text; a.text = std::move(v); return a; }
};

struct FieldInfo {
    std::string name;
    std::string type_name;
    std::function<void(Component&, const nlohmann::json&, LoadContext&)> read;
    std::function<void(Component& dst, const Component& src)> copy;
    std::function<void(Component&, const RemapTable&)> remap;  // empty when the type holds no references
    // Set for a text (or list of texts) that names axes, tags or objects: the loader
    // checks each against the declared names.
    std::optional<NameKind> names;
};

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::none;
    std::function<void(Component&, const Argument&)> call;
};

struct ClassInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> make;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    bool is_behaviour = false;
    bool has_frame = false;
    bool has_physics_step = false;

    const FieldInfo* field(std::string_view n) const;
    const OperationInfo* operation(std::string_view n) const;
    std::unique_ptr<Component> create() const;
};

class ClassRegistry {
public:
    static ClassRegistry& instance();
    ClassInfo& add(ClassInfo info);
    const ClassInfo* find(std::string_view name) const;
    const ClassInfo* find(std::type_index type) const;
    std::vector<std::string> names() const;

private:
    std::vector<std::unique_ptr<ClassInfo>> classes_;
    std::unordered_map<std::string, ClassInfo*> by_name_;
    std::unordered_map<std::type_index, ClassInfo*> by_type_;
};

// Calls an operation by name; an unknown operation or a wrong argument kind is logged
// as an error and nothing runs. Returns whether it ran.
bool call_operation(Component& target, std::string_view operation, const Argument& arg = {});

}  // namespace crane
