#pragma once

#include "engine/core/Object.h"

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class Component;

// The name content messages give a raised value's type: "bool", "int", "float", "text", or the type's own
// `valueName` (a record declares `static constexpr std::string_view valueName = "ItemCost";`).
template <class T>
constexpr std::string_view valueName() {
    if constexpr (std::is_same_v<T, bool>)
        return "bool";
    else if constexpr (std::is_same_v<T, int>)
        return "int";
    else if constexpr (std::is_same_v<T, float>)
        return "float";
    else if constexpr (std::is_same_v<T, std::string>)
        return "text";
    else
        return T::valueName;
}

// The type of one value an event list raises, or one an operation receives.
struct EventParameter {
    std::type_index type{typeid(void)};
    std::string_view name;

    template <class T>
    static EventParameter of() {
        return {typeid(T), valueName<T>()};
    }
    friend bool operator==(const EventParameter& a, const EventParameter& b) { return a.type == b.type; }
};

// "(text, ItemCost)", for messages.
std::string parameterListText(const std::vector<EventParameter>& parameters);

// The values of one raise, in the list's order; each points at a value of the declared type and lives
// for the call only.
using EventValues = std::span<const void* const>;

// An editor-bound list of calls, filled from content. A list may raise values (declared when the owner
// constructs it): a binding without a content argument then receives them, one with an argument gets its
// own value, and one to a parameterless operation gets nothing; content loading checks the types.
// invoke() calls the bindings in order; a binding whose target is gone is skipped; an empty list does
// nothing. A binding may change or destroy anything, including the owner of the list: invoke() walks a
// copy of the bindings, and the raised values must not be owned by what a binding may destroy.
//
// Each binding that runs and has a description is traced first, "call <description>", so a trace reads
// as the content's wiring. A list its owner raises every frame (a held control's) is marked with
// setEveryFrame(true) and traces nothing.
class EventList {
public:
    struct Binding {
        ObjectId target;                                // the component (or entity) the call goes to
        std::function<void(Object*, EventValues)> call; // runs with the live target (nullptr: unowned)
        std::string description;                        // "Path/To/Entity#Type.Operation(arg)", for the trace
    };

    EventList() = default;
    // A list that raises values of these types, in this order.
    explicit EventList(std::vector<EventParameter> raises) : raises_(std::move(raises)) {}
    template <class... A>
    static EventList raising() {
        return EventList(std::vector<EventParameter>{EventParameter::of<A>()...});
    }

    const std::vector<EventParameter>& raises() const { return raises_; }

    void add(Binding binding) { bindings_.push_back(std::move(binding)); }
    // A call that belongs to no target (code-side listeners); always runs and receives nothing.
    void add(std::function<void()> call, std::string description = {});
    // A code-side listener receiving the raised values: `call(const A&...)`; A... must be the list's types.
    template <class... A, class F>
    void listen(F call, std::string description = {}) {
        checkTypes({EventParameter::of<A>()...});
        bindings_.push_back({ObjectId{},
                             [call = std::move(call)](Object*, EventValues values) {
                                 unpack<A...>(call, values, std::index_sequence_for<A...>{});
                             },
                             std::move(description)});
    }
    void clear() { bindings_.clear(); }
    bool empty() const { return bindings_.empty(); }
    std::size_t size() const { return bindings_.size(); }
    const std::vector<Binding>& bindings() const { return bindings_; }
    // Sets the call of a binding added earlier (content adds bindings in order, resolves them later).
    void bind(std::size_t slot, ObjectId target, std::function<void(Object*, EventValues)> call);
    void setEveryFrame(bool everyFrame) { everyFrame_ = everyFrame; }
    bool everyFrame() const { return everyFrame_; }

    // For a list that raises nothing.
    void invoke() const;
    // For a list that raises values: A... must be its types.
    template <class... A>
    void invoke(const A&... values) const {
        if (bindings_.empty())
            return;
        checkTypes({EventParameter::of<A>()...});
        const std::array<const void*, sizeof...(A)> pointers{static_cast<const void*>(&values)...};
        run(EventValues(pointers.data(), pointers.size()));
    }

private:
    template <class... A, class F, std::size_t... I>
    static void unpack(const F& f, EventValues values, std::index_sequence<I...>) {
        f(*static_cast<const A*>(values[I])...);
    }
    void checkTypes(const std::vector<EventParameter>& given) const;
    void run(EventValues values) const;

    std::vector<EventParameter> raises_;
    std::vector<Binding> bindings_;
    bool everyFrame_ = false;
};

} // namespace engine
