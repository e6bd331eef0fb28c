#pragma once

#include "engine/core/Assert.h"
#include "engine/core/Entity.h"
#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Trace.h"

#include <array>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <fmt/format.h>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

// How an argument of a traced event reads in its trace line. Specialise it for an argument type that
// none of these cover.
template <class T>
struct EventArgText;

template <>
struct EventArgText<bool> {
    static void append(fmt::memory_buffer& out, bool v) { fmt::format_to(std::back_inserter(out), "{}", v); }
};

template <class T>
requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) struct EventArgText<T> {
    static void append(fmt::memory_buffer& out, T v) { fmt::format_to(std::back_inserter(out), "{}", v); }
};

// Enumerations read as their member name when it is registered, else as their number.
template <class E>
requires std::is_enum_v<E>
struct EventArgText<E> {
    static void append(fmt::memory_buffer& out, E v) {
        const auto& names = EnumNames<E>::list();
        const auto index = static_cast<std::int64_t>(v);
        if (index >= 0 && std::size_t(index) < names.size())
            out.append(names[std::size_t(index)]);
        else
            fmt::format_to(std::back_inserter(out), "{}", index);
    }
};

// Strings are quoted, so an empty one still shows.
template <>
struct EventArgText<std::string> {
    static void append(fmt::memory_buffer& out, const std::string& v) {
        out.push_back('"');
        out.append(v);
        out.push_back('"');
    }
};

template <>
struct EventArgText<std::string_view> {
    static void append(fmt::memory_buffer& out, std::string_view v) {
        out.push_back('"');
        out.append(v);
        out.push_back('"');
    }
};

template <>
struct EventArgText<const char*> {
    static void append(fmt::memory_buffer& out, const char* v) {
        EventArgText<std::string_view>::append(out, v ? v : "");
    }
};

template <>
struct EventArgText<Entity*> {
    static void append(fmt::memory_buffer& out, const Entity* v) {
        if (v)
            out.append(v->name());
        else
            out.append(std::string_view("null"));
    }
};

// Any other pointer (UI elements, textures): only whether one was passed.
template <class T>
struct EventArgText<T*> {
    static void append(fmt::memory_buffer& out, const T* v) {
        out.append(std::string_view(v ? "object" : "null"));
    }
};

namespace detail {
// A handler takes each argument by value or by const reference, never by mutable reference.
template <class P, class A>
concept EventParameter = std::same_as<P, A> || std::same_as<P, const A&>;

template <class Method>
struct EventMethod {
    static constexpr bool isMethod = false;
};
template <class C, class... P>
struct EventMethod<void (C::*)(P...)> {
    static constexpr bool isMethod = true;
    using Class = C;
    template <class... Args>
    static constexpr bool accepts() {
        if constexpr (sizeof...(P) != sizeof...(Args))
            return false;
        else
            return (EventParameter<P, Args> && ...);
    }
};

// `Method` (a member function pointer type) is of an engine object class that `T` derives from, and
// takes `Args`.
template <class Method, class T, class... Args>
concept EventMethodTypeFor = EventMethod<Method>::isMethod &&
    std::derived_from<typename EventMethod<Method>::Class, Object> &&
    std::derived_from<T, typename EventMethod<Method>::Class> &&
    EventMethod<Method>::template accepts<Args...>();
template <auto Method, class T, class... Args>
concept EventMethodFor = EventMethodTypeFor<decltype(Method), T, Args...>;

// How a raise hands an argument on to each handler: small plain values in registers, the rest by
// reference to the raise's copy.
template <class T>
using EventPass =
    std::conditional_t<std::is_trivially_copyable_v<T> && sizeof(T) <= 2 * sizeof(void*), T, const T&>;
} // namespace detail

// A multicast event: an ordered list of handlers, called synchronously by raise() with the same arguments.
//
// Handlers are either a method of an engine object (entity or component), identified by (object, method),
// or a function identified by a key the caller chooses (optionally owned by an object). A handler whose
// object has been destroyed is never called again; it is dropped when a raise meets it. The event holds
// its objects by id, so it never keeps one alive and never dangles.
//
// A named event traces each raise as "event <name>", with the arguments appended when there are any
// ("event DoorLocked false"; strings quoted, entities by name, other pointers as object/null,
// enumerations by registered member name). An unnamed event traces nothing.
//
// Reentrancy: every call is safe from inside a handler of the same event, with the semantics of a list
// that each raise reads as it stood when that raise began:
//   - a handler subscribed during a raise is not called by that raise; raises begun later call it;
//   - a handler removed (unsubscribe, assign, clear) during a raise that has not reached it yet is still
//     called by that raise, unless its object has been destroyed meanwhile; raises begun later skip it;
//   - a raise from inside a handler (recursion) runs to completion first, on the list as it stands then,
//     and the outer raise then goes on with its own remaining handlers.
// Raising allocates nothing: removals during a raise leave a mark that the outermost raise clears, and
// handlers subscribed during a raise wait in a side list that the outermost raise appends when it ends.
// Main thread only. The event must outlive its raises (events are meant to be statics).
template <class... Args>
class Event {
public:
    using Function = std::function<void(Args...)>;

    constexpr Event() = default;
    // `name` (traced) must outlive the event: a literal.
    constexpr explicit Event(std::string_view name) : name_(name) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Appends the method `Method` of `target`: `event.subscribe<&Door::onLocked>(*this)`.
    // Subscribing the same pair twice makes it run twice per raise. The method belongs to an engine
    // object class and takes the event's parameters by value or by const reference.
    template <auto Method, class T>
    requires detail::EventMethodFor<Method, T, Args...>
    void subscribe(T& target) { add(methodEntry<Method>(target)); }

    // Removes the most recently added entry of (`target`, `Method`); nothing when there is none.
    template <auto Method, class T>
    requires detail::EventMethodFor<Method, T, Args...>
    void unsubscribe(T& target) {
        const Entry wanted = methodEntry<Method>(target);
        removeLatest([&](const Entry& e) {
            return !e.stored && e.invoke == wanted.invoke && e.target == wanted.target;
        });
    }

    // Replaces the whole list with this one handler.
    template <auto Method, class T>
    requires detail::EventMethodFor<Method, T, Args...>
    void assign(T& target) {
        clear();
        subscribe<Method>(target);
    }

    // The same with the method given at run time: `event.subscribe(*this, &Door::onLocked)`.
    // A little slower per call (the method pointer is stored and called through). The two forms make
    // different entries: unsubscribe in the form used to subscribe.
    template <class T, class Method>
    requires detail::EventMethodTypeFor<Method, T, Args...>
    void subscribe(T& target, Method method) { add(storedMethodEntry(target, method)); }
    template <class T, class Method>
    requires detail::EventMethodTypeFor<Method, T, Args...>
    void unsubscribe(T& target, Method method) {
        const ObjectId id = targetId<Method>(target);
        const MethodBytes bytes = bytesOf(method);
        removeLatest([&](const Entry& e) {
            return e.invoke == &callStoredMethod<Method> && e.target == id && e.stored->method == bytes;
        });
    }
    template <class T, class Method>
    requires detail::EventMethodTypeFor<Method, T, Args...>
    void assign(T& target, Method method) {
        clear();
        subscribe(target, method);
    }

    // Appends a function identified by `key` (not null), for unsubscribe(key). With an `owner`, the
    // function is never called once the owner is destroyed.
    void subscribe(const void* key, Function handler) { addFunction(key, ObjectId{}, std::move(handler)); }
    void subscribe(const Object& owner, const void* key, Function handler) {
        addFunction(key, owner.id(), std::move(handler));
    }
    // Removes the most recently added function with this key; nothing when there is none.
    void unsubscribe(const void* key) {
        if (!key)
            return; // never a function's key; run-time methods have none
        removeLatest([&](const Entry& e) { return e.stored && e.stored->key == key; });
    }

    // Calls the handlers in subscription order with copies of the arguments made once, when the raise
    // begins. With no handlers it only traces.
    void raise(Args... args) {
        if (!name_.empty() && Trace::keeps())
            trace(args...);
        raiseUntraced(args...);
    }
    // The same without the trace line, for a raiser that calls on every reading and traces only when the
    // arguments change (it raises with raise() then).
    void raiseUntraced(Args... args) {
        if (depth_ != 0) [[unlikely]] {
            raiseNested(args...);
            return;
        }
        Outermost raising(*this);
        // Nothing moves the entries while a raise runs (subscriptions wait in added_): the walk keeps its
        // place in a register instead of reading the list again after every handler. Nothing is retired
        // before the outermost raise begins, so no entry needs the test for it. The next handler's object
        // is fetched while this one runs, its first two lines: the engine's base and the start of the
        // class's own members, which a handler's first reads would otherwise wait on. A prefetch never
        // faults, whatever the slot holds. The last handler is called after the loop, so a raise to one
        // handler (most of them) pays nothing for it.
        Entry* e = entries_.data();
        Entry* const end = e + entries_.size();
        if (e == end)
            return;
        for (Entry* const last = end - 1; e != last; ++e) {
            // As a number: the slot may hold no object.
            const auto next = reinterpret_cast<std::uintptr_t>(Object::slotOf(e[1].target).object);
            __builtin_prefetch(reinterpret_cast<const void*>(next));
            __builtin_prefetch(reinterpret_cast<const void*>(next + 64));
            call<false>(*e, 0, args...);
        }
        call<false>(*e, 0, args...);
    }

    // No handler is subscribed (handlers of destroyed objects count until a raise drops them).
    bool empty() const { return live_ == 0; }
    std::size_t size() const { return live_; }
    void clear() {
        if (depth_ == 0) {
            entries_.clear();
            live_ = 0;
            return;
        }
        for (auto* list : {&entries_, &added_})
            for (Entry& e : *list)
                if (e.removedAt == 0)
                    retire(e);
    }
    std::string_view name() const { return name_; }

private:
    struct Entry;
    // One per method, so it also tells methods apart. Called with the live target (nullptr for a function
    // with no owner).
    using Invoker = void (*)(Event&, Entry&, Object*, detail::EventPass<Args>...);

    // Room for any member function pointer of this ABI (two words).
    using MethodBytes = std::array<unsigned char, 2 * sizeof(void*)>;
    // What functions and run-time methods need besides the entry. On the heap, so that it stays put
    // while it runs even if the entries move.
    struct Stored {
        const void* key = nullptr; // functions: the caller's key
        Function function;         // functions
        MethodBytes method{};      // run-time methods
    };
    // Four words: raises walk these.
    struct Entry {
        Invoker invoke = nullptr;
        ObjectId target;                // null: a function with no owner
        std::unique_ptr<Stored> stored; // null for compile-time methods
        std::uint64_t removedAt = 0;    // 0 while subscribed; else the removal's stamp
    };

    // The outermost raise: its end clears the removed entries and appends the added ones. The depth it
    // leaves is a constant, so one raise's end and the next one's start are no chain through memory.
    class Outermost {
    public:
        [[gnu::always_inline]] explicit Outermost(Event& event) : event_(event) { event_.depth_ = 1; }
        [[gnu::always_inline]] ~Outermost() {
            event_.depth_ = 0;
            if (event_.unsettled_) [[unlikely]]
                event_.settle();
        }
        Outermost(const Outermost&) = delete;
        Outermost& operator=(const Outermost&) = delete;

    private:
        Event& event_;
    };
    // A raise inside another raise of the same event.
    class Nested {
    public:
        explicit Nested(Event& event) : event_(event) { ++event_.depth_; }
        ~Nested() { --event_.depth_; }
        Nested(const Nested&) = delete;
        Nested& operator=(const Nested&) = delete;

    private:
        Event& event_;
    };

    template <auto Method>
    static void callMethod(Event&, Entry&, Object* target, detail::EventPass<Args>... args) {
        using Class = typename detail::EventMethod<decltype(Method)>::Class;
        (static_cast<Class*>(target)->*Method)(args...);
    }
    template <class Method>
    static void callStoredMethod(Event&, Entry& e, Object* target, detail::EventPass<Args>... args) {
        using Class = typename detail::EventMethod<Method>::Class;
        Method method;
        std::memcpy(&method, e.stored->method.data(), sizeof method);
        (static_cast<Class*>(target)->*method)(args...);
    }
    static void callFunction(Event&, Entry& e, Object*, detail::EventPass<Args>... args) {
        e.stored->function(args...);
    }

    template <auto Method, class T>
    static Entry methodEntry(T& target) {
        Entry e;
        e.invoke = &callMethod<Method>;
        e.target = targetId<decltype(Method)>(target);
        return e;
    }

    // The id of `target` as an object of the method's class.
    template <class Method, class T>
    static ObjectId targetId(T& target) {
        using Class = typename detail::EventMethod<Method>::Class;
        return static_cast<const Object&>(static_cast<Class&>(target)).id();
    }
    template <class Method>
    static MethodBytes bytesOf(Method method) {
        static_assert(sizeof method <= sizeof(MethodBytes));
        MethodBytes bytes{};
        std::memcpy(bytes.data(), &method, sizeof method);
        return bytes;
    }
    template <class T, class Method>
    static Entry storedMethodEntry(T& target, Method method) {
        Entry e;
        e.invoke = &callStoredMethod<Method>;
        e.target = targetId<Method>(target);
        e.stored = std::make_unique<Stored>();
        e.stored->method = bytesOf(method);
        return e;
    }

    void addFunction(const void* key, ObjectId owner, Function handler) {
        ENGINE_ASSERT(key != nullptr, "a function handler needs a key to be unsubscribed by");
        ENGINE_ASSERT(handler != nullptr, "a function handler must not be empty");
        Entry e;
        e.invoke = &callFunction;
        e.target = owner;
        e.stored = std::make_unique<Stored>();
        e.stored->key = key;
        e.stored->function = std::move(handler);
        add(std::move(e));
    }

    void add(Entry e) {
        (depth_ == 0 ? entries_ : added_).push_back(std::move(e));
        ++live_;
        unsettled_ = unsettled_ || depth_ != 0;
    }

    // The most recently added entry still subscribed that `matches`.
    template <class Match>
    void removeLatest(Match matches) {
        for (auto* list : {&added_, &entries_})
            for (std::size_t i = list->size(); i-- > 0;) {
                Entry& e = (*list)[i];
                if (e.removedAt != 0 || !matches(e))
                    continue;
                if (depth_ == 0) {
                    list->erase(list->begin() + std::ptrdiff_t(i));
                    --live_;
                } else {
                    retire(e);
                }
                return;
            }
    }

    // Out of line: most raises have nothing to settle.
    [[gnu::noinline]] void settle() {
        if (retired_ != 0) {
            for (auto* list : {&entries_, &added_})
                std::erase_if(*list, [](const Entry& e) { return e.removedAt != 0; });
            retired_ = 0;
        }
        for (Entry& e : added_)
            entries_.push_back(std::move(e));
        added_.clear();
        unsettled_ = false;
    }

    // Out of line: raises from inside a handler of the same event are rare.
    [[gnu::noinline]] void raiseNested(detail::EventPass<Args>... args) {
        Nested raising(*this);
        // An entry retired before this raise began is skipped; one retired after it began is not.
        const std::uint64_t begin = removals_;
        for (Entry *e = entries_.data(), *end = e + entries_.size(); e != end; ++e)
            call<true>(*e, begin, args...);
        // It also calls what earlier handlers subscribed, which is in added_. Its handlers may subscribe
        // more: indexed on every turn.
        for (std::size_t i = 0, count = added_.size(); i < count; ++i)
            call<true>(added_[i], begin, args...);
    }

    template <bool Retired>
    [[gnu::always_inline]] void call(Entry& e, std::uint64_t begin, detail::EventPass<Args>... args) {
        if constexpr (Retired)
            if (e.removedAt != 0 && e.removedAt <= begin)
                return;
        // Whether the target still lives picks what is called rather than whether anything is, so the walk
        // has no branch of its own. A function with no owner has the null id, whose slot always matches.
        const detail::ObjectSlot& slot = Object::slotOf(e.target);
        const Invoker invoke = slot.generation == e.target.generation ? e.invoke : &drop;
        invoke(*this, e, slot.object, args...);
    }
    // What an entry whose object is gone calls instead of its handler.
    static void drop(Event& event, Entry& e, Object*, detail::EventPass<Args>...) {
        // Removed after this raise began: already retired, and counted out then.
        if (e.removedAt == 0)
            event.retire(e);
    }
    // Only while a raise is in progress, whose end erases the entry.
    void retire(Entry& e) {
        e.removedAt = ++removals_;
        --live_;
        ++retired_;
        unsettled_ = true;
    }

    // Out of line: raises are inlined at every call site, their tracing need not be.
    [[gnu::noinline]] void trace(detail::EventPass<Args>... args) const {
        if constexpr (sizeof...(Args) == 0) {
            Trace::record("event", name_);
        } else {
            fmt::memory_buffer text;
            text.append(name_);
            ((text.push_back(' '), EventArgText<Args>::append(text, args)), ...);
            Trace::record("event", std::string_view(text.data(), text.size()));
        }
    }

    std::string_view name_;
    std::vector<Entry> entries_;
    std::vector<Entry> added_;   // subscribed while a raise runs; joins entries_ when the outermost ends
    std::size_t live_ = 0;       // entries not removed
    std::uint64_t removals_ = 0; // stamps removals, so a raise can tell which came after it began
    std::size_t retired_ = 0;    // entries marked removed, for the outermost raise to erase
    int depth_ = 0;              // raises in progress
    bool unsettled_ = false;     // retired or added entries for the outermost raise's end to settle
};

} // namespace engine
