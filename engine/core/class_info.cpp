/*
 * Keeps the records that let components be made, and their operations called, by name. add()
 * stores a record and indexes it by name and by type, and both find() overloads read those
 * indexes. call_operation() starts from a component's own record, picks the named operation, fits
 * the argument to it and runs it.
 */
#include "engine/core/class_info.h"

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace crane {

Tracked* RemapTable::find(uint32_t index, uint32_t generation) const {
    auto it = entries.find(index);
    // The index alone does not identify an object, since slots are reused: an entry recorded for
    // generation 1 must not answer for generation 2.
    if (it == entries.end() || it->second.old_generation != generation) return nullptr;
    return it->second.copy;
}

const char* arg_kind_name(ArgKind k) {
    switch (k) {
        case ArgKind::none: return "no argument";
        case ArgKind::boolean: return "bool";
        case ArgKind::integer: return "int";
        case ArgKind::number: return "float";
        case ArgKind::text: return "text";
    }
    return "?";
}

const FieldInfo* ClassInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* ClassInfo::operation(std::string_view n) const {
    for (auto& o : operations)
        if (o.name == n) return &o;
    return nullptr;
}

std::unique_ptr<Component> ClassInfo::create() const { return make(); }

ClassRegistry& ClassRegistry::instance() {
    static ClassRegistry r;
    return r;
}

ClassInfo& ClassRegistry::add(ClassInfo info) {
    // Each record has its own allocation, so the pointers in both maps and the returned reference
    // stay valid when classes_ grows.
    auto owned = std::make_unique<ClassInfo>(std::move(info));
    ClassInfo* p = owned.get();
    // A repeated name is logged but still added: name lookup then gives the newer record, and
    // names() lists both.
    if (by_name_.count(p->name)) Log::error("Component class registered twice: " + p->name);
    by_name_[p->name] = p;
    by_type_[p->type] = p;
    classes_.push_back(std::move(owned));
    return *p;
}

const ClassInfo* ClassRegistry::find(std::string_view name) const {
    auto it = by_name_.find(std::string(name));
    return it == by_name_.end() ? nullptr : it->second;
}

const ClassInfo* ClassRegistry::find(std::type_index type) const {
    auto it = by_type_.find(type);
    return it == by_type_.end() ? nullptr : it->second;
}

std::vector<std::string> ClassRegistry::names() const {
    std::vector<std::string> out;
    for (auto& c : classes_) out.push_back(c->name);
    return out;
}

bool call_operation(Component& target, std::string_view operation, const Argument& arg) {
    const ClassInfo* info = target.class_info();
    const std::string where = target.object().name() + "." + std::string(target.class_name());
    const OperationInfo* op = info ? info->operation(operation) : nullptr;
    if (!op) {
        Log::error(where + ": no operation \"" + std::string(operation) + "\"");
        return false;
    }
    // The copy can change kind without touching the caller's argument. Integer 3 becomes 3.0 for a
    // float operation, but a float given to an integer operation is refused below.
    Argument a = arg;
    // Whole numbers may stand for floats; bindings from scene files are written loosely.
    if (op->arg == ArgKind::number && a.kind == ArgKind::integer) a = Argument::of(static_cast<float>(a.integer));
    // Whatever was passed is dropped here, so the kind check cannot fail for an operation without
    // an argument.
    if (op->arg == ArgKind::none) a = Argument::none();
    if (op->arg != a.kind) {
        Log::error(where + "." + std::string(operation) + " takes " + arg_kind_name(op->arg) + ", given " +
                   arg_kind_name(a.kind));
        return false;
    }
    op->call(target, a);
    return true;
}

}  // namespace crane
