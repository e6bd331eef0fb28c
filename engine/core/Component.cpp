/*
 * Ties a component to the services around it: its timers and sequences are handed to the
 * Scheduler, mostly under its object id, and its memory comes from the shared component pool.
 * Changes to the enabled flag or the hook set are stored here at first, and go through the owning
 * entity or its world once the component is attached.
 */
#include "engine/core/Component.h"

#include "engine/core/BlockPool.h"
#include "engine/core/Entity.h"
#include "engine/core/Scheduler.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() {
    // The Object base is destroyed after this body, so id() can still be used to end the
    // component's calls and sequences.
    Scheduler::cancelAll(id());
    Scheduler::stopAll(id());
}

void* Component::operator new(std::size_t size) {
    return BlockPool::components().take(size);
}
void Component::operator delete(void* block, std::size_t size) noexcept {
    BlockPool::components().give(block, size);
}
// Pool blocks under 64 bytes are only sure of 16-byte alignment, too little for these types.
void* Component::operator new(std::size_t size, std::align_val_t alignment) {
    return ::operator new(size, alignment);
}
void Component::operator delete(void* block, std::size_t size, std::align_val_t alignment) noexcept {
    ::operator delete(block, size, alignment);
}

Transform& Component::transform() const {
    return entity_->transform();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    // The flag is stored by now, so an inactive entity needs no more: enableComponent() reads it
    // when the entity is activated.
    if (!entity_ || !entity_->activeInHierarchy() || entity_->world_.batching())
        return;
    if (enabled)
        entity_->enableComponent(*this);
    else
        entity_->disableComponent(*this);
}

void Component::wantHooks(std::uint32_t hooks) {
    // A constructor runs before attachment, while entity_ is still null, so the bits can only be
    // stored then.
    if (registered_)
        entity_->world_.changeHooks(*this, hooks);
    else
        hooks_ = hooks;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && entity_ && entity_->activeInHierarchy();
}

void Component::invoke(std::string_view name, double delay, std::function<void()> call) {
    Scheduler::invoke(id(), name, delay, -1, std::move(call));
}

void Component::invokeRepeating(std::string_view name, double delay, double rate,
                                std::function<void()> call) {
    Scheduler::invoke(id(), name, delay, rate, std::move(call));
}

void Component::cancelInvoke(std::string_view name) {
    Scheduler::cancel(id(), name);
}
void Component::cancelInvoke() {
    Scheduler::cancelAll(id());
}
bool Component::isInvoking(std::string_view name) const {
    return Scheduler::isInvoking(id(), name);
}

std::uint64_t Component::startSequence(Task task) {
    return Scheduler::start(id(), std::move(task));
}
void Component::stopSequence(std::uint64_t sequence) {
    Scheduler::stop(sequence);
}
void Component::stopAllSequences() {
    Scheduler::stopAll(id());
}
bool Component::isSequenceRunning(std::uint64_t sequence) const {
    return Scheduler::isRunning(sequence);
}

} // namespace engine
