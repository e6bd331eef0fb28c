#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

namespace engine {

// The argument of a bound operation, as content or a scenario gives it.
using Argument = std::variant<std::monostate, bool, int, float, std::string, Ref<Entity>>;
// Values: the operation receives the values an event list raises and takes nothing from content or a
// scenario.
enum class ArgumentKind { None, Bool, Int, Float, String, Object, Values };
std::string_view argumentKindName(ArgumentKind kind);

struct OperationInfo {
    std::string name;
    ArgumentKind argument = ArgumentKind::None;
    std::function<void(Component&, const Argument&)> call; // unset for ArgumentKind::Values
    // What the operation can receive from an event list that raises values (empty: nothing), and the call
    // that receives them; `values` point at values of exactly these types.
    std::vector<EventParameter> takes;
    std::function<void(Component&, EventValues values)> receive;
};

struct FieldInfo {
    std::string name;
    std::function<bool(Component&, const Value&, ReadContext*)> read;
    std::function<std::string(const Component&)> text; // the current value, as fieldText writes it
};

// A fault a component finds in its own content once every field and reference of its scene or template
// is set: the field it is about ("" for the component as a whole) and what is wrong.
struct ContentCheck {
    std::string field;
    std::string message;
};

struct ComponentInfo {
    std::string name;
    std::type_index type{typeid(void)};
    std::function<std::unique_ptr<Component>()> create;
    std::function<bool(const Component&)> isInstance;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    // Run by the content loader after references resolve; adds a fault per problem found.
    std::function<void(const Component&, std::vector<ContentCheck>&)> check;

    const FieldInfo* field(std::string_view fieldName) const;
    const OperationInfo* operation(std::string_view operationName) const;
};

// Each component type registers, next to its class, its content name, its content fields and the public
// operations content may bind. Registration is explicit: one function per folder, called from one place.
template <class T>
class ComponentType {
public:
    explicit ComponentType(ComponentInfo& info) : info_(info) {}

    template <class M>
    ComponentType& field(std::string name, M T::*member) {
        info_.fields.push_back(
            {std::move(name),
             [member](Component& c, const Value& v, ReadContext* ctx) {
                 return Codec<M>::read(v, static_cast<T&>(c).*member, ctx);
             },
             [member](const Component& c) { return fieldText(static_cast<const T&>(c).*member); }});
        return *this;
    }

    ComponentType& operation(std::string name, void (T::*fn)()) {
        return add(std::move(name), ArgumentKind::None, [fn](T& t, const Argument&) { (t.*fn)(); });
    }
    ComponentType& operation(std::string name, void (T::*fn)(bool)) {
        return add(std::move(name), ArgumentKind::Bool,
                   [fn](T& t, const Argument& a) { (t.*fn)(std::get<bool>(a)); })
            .receiving(fn);
    }
    ComponentType& operation(std::string name, void (T::*fn)(int)) {
        return add(std::move(name), ArgumentKind::Int,
                   [fn](T& t, const Argument& a) { (t.*fn)(std::get<int>(a)); })
            .receiving(fn);
    }
    ComponentType& operation(std::string name, void (T::*fn)(float)) {
        return add(std::move(name), ArgumentKind::Float,
                   [fn](T& t, const Argument& a) { (t.*fn)(std::get<float>(a)); })
            .receiving(fn);
    }
    ComponentType& operation(std::string name, void (T::*fn)(std::string)) {
        return add(std::move(name), ArgumentKind::String,
                   [fn](T& t, const Argument& a) { (t.*fn)(std::get<std::string>(a)); })
            .receiving(fn);
    }
    ComponentType& operation(std::string name, void (T::*fn)(const std::string&)) {
        return add(std::move(name), ArgumentKind::String,
                   [fn](T& t, const Argument& a) { (t.*fn)(std::get<std::string>(a)); })
            .receiving(fn);
    }
    // Two or more parameters: only an event list raising values of these types can call it.
    template <class... P>
    requires(sizeof...(P) >= 2) ComponentType& operation(std::string name, void (T::*fn)(P...)) {
        info_.operations.push_back({std::move(name), ArgumentKind::Values, {}, {}, {}});
        return receiving(fn);
    }
    ComponentType& operation(std::string name, void (T::*fn)(Entity*)) {
        return add(std::move(name), ArgumentKind::Object,
                   [fn](T& t, const Argument& a) { (t.*fn)(std::get<Ref<Entity>>(a).get()); });
    }
    // Checks the loaded content of a component of this type (ranges, required references, siblings).
    ComponentType& check(std::function<void(const T&, std::vector<ContentCheck>&)> check) {
        info_.check = [check = std::move(check)](const Component& c, std::vector<ContentCheck>& out) {
            check(static_cast<const T&>(c), out);
        };
        return *this;
    }

    // Any other shape: the caller adapts the argument.
    ComponentType& operation(std::string name, ArgumentKind kind,
                             std::function<void(T&, const Argument&)> call) {
        return add(std::move(name), kind, std::move(call));
    }

private:
    // The operation added last also receives raised values of its parameters' types.
    template <class... P>
    ComponentType& receiving(void (T::*fn)(P...)) {
        OperationInfo& op = info_.operations.back();
        op.takes = {EventParameter::of<std::decay_t<P>>()...};
        op.receive = [fn](Component& c, EventValues values) {
            receive<P...>(static_cast<T&>(c), fn, values, std::index_sequence_for<P...>{});
        };
        return *this;
    }
    template <class... P, std::size_t... I>
    static void receive(T& t, void (T::*fn)(P...), EventValues values, std::index_sequence<I...>) {
        (t.*fn)(*static_cast<const std::decay_t<P>*>(values[I])...);
    }
    ComponentType& add(std::string name, ArgumentKind kind, std::function<void(T&, const Argument&)> call) {
        info_.operations.push_back(
            {std::move(name),
             kind,
             [call = std::move(call)](Component& c, const Argument& a) { call(static_cast<T&>(c), a); },
             {},
             {}});
        return *this;
    }
    ComponentInfo& info_;
};

class Registry {
public:
    // Registers T under `name` (as content writes it). Registering a name twice is a programmer error.
    template <class T>
    static ComponentType<T> add(std::string name) {
        ComponentInfo& info = insert(std::move(name), typeid(T));
        if constexpr (std::is_default_constructible_v<T>)
            info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        return ComponentType<T>(info);
    }
    template <class E>
    static void enumeration(std::vector<std::string> names) {
        EnumNames<E>::list() = std::move(names);
    }

    static const ComponentInfo* find(std::string_view name);
    static const ComponentInfo* of(const Component& component); // its most derived registered type
    static std::string_view nameOf(const Component& component); // "" when not registered
    // The first component of `entity` that is a `typeName` (registered name), or nullptr.
    static Component* componentOf(const Entity& entity, std::string_view typeName);
    static std::vector<const ComponentInfo*> all();

    // Calls a bound operation; the argument must match its kind. Returns false (with a reason) when the
    // operation is unknown or the argument does not fit.
    static bool call(Component& component, std::string_view operation, const Argument& argument,
                     std::string* why = nullptr);
    // Operations of the entity itself that content may bind: "SetActive" (bool), "Destroy".
    static bool hasEntityOperation(std::string_view operation, ArgumentKind* kind = nullptr);
    static bool callOnEntity(Entity& entity, std::string_view operation, const Argument& argument,
                             std::string* why = nullptr);

private:
    static ComponentInfo& insert(std::string name, std::type_index type);
};

} // namespace engine
