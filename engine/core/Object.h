#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace engine {

// Identity of an engine object (entity or component): a slot index plus the slot's generation, so an id
// that outlives its object resolves to nothing.
struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0; // 0 is never a live generation

    bool isNull() const { return generation == 0; }
    friend bool operator==(ObjectId, ObjectId) = default;
};

class Object;

namespace detail {
// One entry of the object table: the object in the slot and the slot's current generation.
struct ObjectSlot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};
} // namespace detail

// Base of entities and components: owns an id for its whole life.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }
    // Destruction was requested; the object still exists until the end of the frame.
    bool isDestroying() const { return destroying_; }

    // The live object with this id, or nullptr once it is destroyed. Raw pointers live inside one call.
    // Inline: event raises and reference reads resolve on every call.
    static Object* resolve(ObjectId id) {
        if (id.isNull() || id.index >= slotCount_)
            return nullptr;
        const Slot& slot = slots_[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }
    // The slot of an id that was issued to an object, or of the null id: the id's object lives, and is the
    // slot's object, while the slot's generation equals the id's. Slot 0 is never issued and stands for
    // the null id (generation 0, no object), so the null id always matches. No bounds check: the table
    // only grows. For hot loops that test the generation themselves.
    static const detail::ObjectSlot& slotOf(ObjectId id) { return slots_[id.index]; }
    static std::size_t liveCount();
    // Objects of every kind destroyed so far. While it has not moved, every object that was live when it
    // was read is still live at the same address: a list can trust addresses it checked then.
    static std::uint64_t destroyedCount() { return destroyed_; }

protected:
    Object();
    virtual ~Object();
    void markDestroying() { destroying_ = true; }

private:
    using Slot = detail::ObjectSlot;
    // A view of the slot table kept in Object.cpp, refreshed whenever the table grows; before the first
    // object, only the null id's slot.
    static inline constinit const Slot nullSlot_{nullptr, 0};
    static inline constinit const Slot* slots_ = &nullSlot_;
    static inline constinit std::uint32_t slotCount_ = 0;
    static inline constinit std::uint64_t destroyed_ = 0;

    ObjectId id_;
    bool destroying_ = false;
};

// A reference that never dangles: it reads as empty once its target is destroyed. Cheap to copy.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id_(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires(std::is_convertible_v<U*, T*>) Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return static_cast<T*>(Object::resolve(id_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    // Alive and not about to be destroyed: what "is there a manager?" tests mean.
    bool isAlive() const {
        T* t = get();
        return t && !static_cast<const Object*>(t)->isDestroying();
    }
    ObjectId id() const { return id_; }
    void reset() { id_ = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    ObjectId id_;
};

} // namespace engine
