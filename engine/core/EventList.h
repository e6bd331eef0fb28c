#pragma once

#include "engine/core/Object.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Component;

// An editor-bound list of parameterless calls, filled from content. invoke() calls the bindings in
// order; a binding whose target is gone is skipped; an empty list does nothing. A binding may change
// or destroy anything, including the owner of the list: invoke() walks a copy of the bindings.
//
// Each binding that runs and has a description is traced first, "call <description>", so a trace reads
// as the content's wiring. A list its owner raises every frame (a held control's) is marked with
// setEveryFrame(true) and traces nothing.
class EventList {
public:
    struct Binding {
        ObjectId target;                   // the component (or entity) the call goes to
        std::function<void(Object*)> call; // runs with the live target (nullptr for unowned calls)
        std::string description;           // "Path/To/Entity#Type.Operation(arg)", for the trace
    };

    void add(Binding binding) { bindings_.push_back(std::move(binding)); }
    // A call that belongs to no target (code-side listeners); always runs.
    void add(std::function<void()> call, std::string description = {});
    void clear() { bindings_.clear(); }
    bool empty() const { return bindings_.empty(); }
    std::size_t size() const { return bindings_.size(); }
    const std::vector<Binding>& bindings() const { return bindings_; }
    void setEveryFrame(bool everyFrame) { everyFrame_ = everyFrame; }
    bool everyFrame() const { return everyFrame_; }

    void invoke() const;

private:
    std::vector<Binding> bindings_;
    bool everyFrame_ = false;
};

} // namespace engine
