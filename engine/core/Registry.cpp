/*
 * Maps component types to their descriptions, by content name and by C++ type, and runs named
 * operations on components and entities. insert() creates an empty description that the
 * registering code then fills in; the lookups hand out pointers to it. A call finds the operation,
 * lets fit() check and convert a copy of the argument, and only then invokes it, so a refused call
 * has no effect on its target.
 */
#include "engine/core/Registry.h"

#include "engine/core/Assert.h"
#include "engine/core/Reset.h"
#include "engine/core/Visibility.h"
#include "engine/core/World.h"

#include <map>

namespace engine {

namespace {
// infos owns the descriptions and both maps point into it. Holding them by unique_ptr keeps their
// addresses fixed while the vector grows. The transparent std::less<> lets byName be searched with
// a string_view without building a string.
struct RegistryState {
    std::vector<std::unique_ptr<ComponentInfo>> infos;
    std::map<std::string, ComponentInfo*, std::less<>> byName;
    std::map<std::type_index, ComponentInfo*> byType;
};
// Registrations are program wiring and survive resets.
RegistryState& registryState() {
    static RegistryState s;
    return s;
}

// The case numbers follow the order of the alternatives in Argument, so a change there must be
// made here too.
ArgumentKind kindOf(const Argument& a) {
    switch (a.index()) {
    case 1:
        return ArgumentKind::Bool;
    case 2:
        return ArgumentKind::Int;
    case 3:
        return ArgumentKind::Float;
    case 4:
        return ArgumentKind::String;
    case 5:
        return ArgumentKind::Object;
    default:
        return ArgumentKind::None;
    }
}

struct EntityOperation {
    std::string_view name;
    ArgumentKind argument;
    void (*call)(Entity&, const Argument&);
};

// Both entity functions search this table, so a new row is enough to add an operation. The kind in
// a row must match the std::get in its function, which throws on another alternative.
const EntityOperation entityOperations[] = {
    {"SetActive", ArgumentKind::Bool,
     [](Entity& e, const Argument& a) { Visibility::setActive(e, std::get<bool>(a)); }},
    {"Destroy", ArgumentKind::None, [](Entity& e, const Argument&) { Visibility::destroy(e); }},
};

// Checks and adapts the argument for an operation of kind `wanted`.
bool fit(std::string_view owner, std::string_view operation, ArgumentKind wanted, Argument& arg,
         std::string* why) {
    // A whole number is a fine float.
    if (wanted == ArgumentKind::Float && kindOf(arg) == ArgumentKind::Int)
        arg = float(std::get<int>(arg));
    // kindOf() never yields Values, so operations of that kind are always refused here, before
    // their unset call could be invoked.
    if (kindOf(arg) == wanted)
        return true;
    if (why)
        *why = fmt::format("{}.{} takes {}, not {}", owner, operation, argumentKindName(wanted),
                           argumentKindName(kindOf(arg)));
    return false;
}
} // namespace

// The phrases complete the message built by fit(), as in "Entity.SetActive takes a bool, not a
// string".
std::string_view argumentKindName(ArgumentKind kind) {
    switch (kind) {
    case ArgumentKind::None:
        return "no argument";
    case ArgumentKind::Bool:
        return "a bool";
    case ArgumentKind::Int:
        return "an int";
    case ArgumentKind::Float:
        return "a float";
    case ArgumentKind::String:
        return "a string";
    case ArgumentKind::Object:
        return "an object";
    case ArgumentKind::Values:
        return "raised values";
    }
    // Reached only by a value outside the enum; with no default case, the compiler can warn about
    // a kind that was left out.
    return "?";
}

const FieldInfo* ComponentInfo::field(std::string_view fieldName) const {
    for (const auto& f : fields)
        if (f.name == fieldName)
            return &f;
    return nullptr;
}

// Looks only at operations registered for this very type, not at those of a base class. If a name
// was added twice, the first wins.
const OperationInfo* ComponentInfo::operation(std::string_view operationName) const {
    for (const auto& o : operations)
        if (o.name == operationName)
            return &o;
    return nullptr;
}

ComponentInfo& Registry::insert(std::string name, std::type_index type) {
    RegistryState& s = registryState();
    ENGINE_ASSERT(!s.byName.contains(name), "a component type name is registered twice");
    auto info = std::make_unique<ComponentInfo>();
    info->name = std::move(name);
    info->type = type;
    // Taken before info is moved into the list; the object itself stays where it is, so the
    // reference remains good for the maps and the caller.
    ComponentInfo& ref = *info;
    s.byName[ref.name] = &ref;
    s.byType[type] = &ref;
    s.infos.push_back(std::move(info));
    return ref;
}

const ComponentInfo* Registry::find(std::string_view name) {
    auto& byName = registryState().byName;
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

const ComponentInfo* Registry::of(const Component& component) {
    auto& byType = registryState().byType;
    // typeid gives the object's exact dynamic type, so an unregistered subclass of a registered
    // type is not found.
    auto it = byType.find(typeid(component));
    return it == byType.end() ? nullptr : it->second;
}

std::string_view Registry::nameOf(const Component& component) {
    const ComponentInfo* info = of(component);
    // The view points into the registry's own string, which lasts because descriptions are never
    // removed.
    return info ? std::string_view(info->name) : std::string_view{};
}

Component* Registry::componentOf(const Entity& entity, std::string_view typeName) {
    const ComponentInfo* info = find(typeName);
    if (!info)
        return nullptr;
    // isInstance is a dynamic_cast, so asking for a base type's name also finds derived
    // components. Components already marked for destruction are passed over.
    for (const auto& c : entity.components())
        if (!c->isDestroying() && info->isInstance(*c))
            return c.get();
    return nullptr;
}

// Lists the types in registration order.
std::vector<const ComponentInfo*> Registry::all() {
    std::vector<const ComponentInfo*> list;
    for (const auto& info : registryState().infos)
        list.push_back(info.get());
    return list;
}

bool Registry::call(Component& component, std::string_view operation, const Argument& argument,
                    std::string* why) {
    const ComponentInfo* info = of(component);
    if (!info) {
        if (why)
            *why = "the component's type is not registered";
        return false;
    }
    const OperationInfo* op = info->operation(operation);
    if (!op) {
        if (why)
            *why = fmt::format("{} has no operation {}", info->name, operation);
        return false;
    }
    // Copied because fit() may turn an int into a float, and the caller's argument is const.
    Argument arg = argument;
    if (!fit(info->name, operation, op->argument, arg, why))
        return false;
    // The argument now holds the alternative that the operation reads with std::get.
    op->call(component, arg);
    return true;
}

bool Registry::hasEntityOperation(std::string_view operation, ArgumentKind* kind) {
    for (const auto& op : entityOperations)
        if (op.name == operation) {
            // kind is written only when the operation exists; otherwise the caller's value is left
            // alone.
            if (kind)
                *kind = op.argument;
            return true;
        }
    return false;
}

bool Registry::callOnEntity(Entity& entity, std::string_view operation, const Argument& argument,
                            std::string* why) {
    for (const auto& op : entityOperations)
        if (op.name == operation) {
            Argument arg = argument;
            // A bad argument ends the search with fit()'s reason; the message below is only for
            // unknown names.
            if (!fit("Entity", operation, op.argument, arg, why))
                return false;
            op.call(entity, arg);
            return true;
        }
    if (why)
        *why = fmt::format("Entity has no operation {}", operation);
    return false;
}

} // namespace engine
