#pragma once

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorParameter.h"
#include "engine/animation/AnimatorState.h"
#include "engine/core/Component.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A small model of an animation state machine: typed parameters, and the states of layer 0, each with a
// clip. One state plays at a time, from the default state on. Each late-frame step advances it by the
// frame time; a state that does not loop returns to the default state when its clip ends; then a set
// trigger named by a state plays that state from its start (the trigger is consumed). So a trigger set
// during a frame changes the state at that frame's animator step, not at once.
//
// Clip overrides stack: each one is a new layer over the clips, replacing the clip registered under a
// name (a base clip's name: the clip of a state). The top layer that names a clip wins, and the states
// that play it take its length at once, keeping their normalized time.
//
// Content fields: "parameters" (AnimatorParameter list), "states" (AnimatorState list), "defaultState"
// (a state name; empty: the first state). A state's trigger is declared as a Trigger parameter if the
// parameters do not name it. Faults of the set-up are error lines naming the entity.
//
// Parameter writes name a declared parameter of the written type; any other name is an error line, once
// per name. addParameter after use rebuilds the parameters from their declarations (values reset).
// Traced: "anim <entity> float|int|bool <name> <value>" when a value changes, "anim <entity> trigger
// <name>" on every setTrigger, "anim <entity> state <state>" each time a state is entered (the default
// state entered at creation excepted), "anim <entity> override <clip name> <new clip name>".
// Every call is safe from inside any hook or callback. [Units: seconds]
class Animator : public Component {
public:
    struct StateInfo {
        std::string name;         // empty when the layer plays nothing
        std::string clip;         // the clip playing (an override's name when overridden)
        float length = 0;         // seconds of one play of the clip
        float normalizedTime = 0; // 0 at the start, 1 at the end of one play; beyond 1 while looping
        bool loop = true;
    };

    Animator();
    // Registers "Animator" and its enumeration. Idempotent.
    static void registerType();

    // Set-up from code; content does the same through the fields. Adding a state to an animator that
    // plays nothing starts its default state.
    void addParameter(AnimatorParameter parameter);
    void addState(AnimatorState state);
    // Does not change the playing state.
    void setDefaultState(std::string name);
    const std::vector<AnimatorState>& states() const { return states_; }

    void setFloat(std::string_view name, float value);
    void setInteger(std::string_view name, int value);
    void setBool(std::string_view name, bool value);
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    // Undeclared names read as 0 / false (with the error line).
    float getFloat(std::string_view name) const;
    int getInteger(std::string_view name) const;
    bool getBool(std::string_view name) const;
    bool isTriggerSet(std::string_view name) const;
    bool hasParameter(std::string_view name, AnimatorParameterType type) const;

    // Plays `state` on `layer` (only 0 exists) from `normalizedTime` of its clip at once. An unknown state
    // or layer is an error line and changes nothing.
    void play(std::string_view state, int layer = 0, float normalizedTime = 0);
    // The state `layer` plays now; an empty info for a layer other than 0 (with an error line).
    StateInfo currentStateInfo(int layer = 0) const;

    // Registers `clip` under `clipName` in a new override layer over the current clips. A name no state's
    // clip has is an error line and adds nothing.
    void overrideClip(std::string_view clipName, AnimationClip clip);
    // The clip registered under `clipName` now, through the override layers; nothing for an unknown name.
    std::optional<AnimationClip> registeredClip(std::string_view clipName) const;
    std::size_t overrideCount() const { return overrides_.size(); }

    // Advances the playing state by `dt` seconds and applies set triggers (see above). Called by the
    // late-frame hook with the frame time; tests and benchmarks may call it directly. [Limit: dt >= 0]
    void step(float dt);

protected:
    void onCreate() override;
    void onLateUpdate() override;

private:
    struct Parameter {
        std::string name;
        AnimatorParameterType type = AnimatorParameterType::Float;
        float number = 0;  // Float
        int integer = 0;   // Int
        bool flag = false; // Bool and Trigger
    };

    // -1 when `name` is not a parameter of `type` (reported once, when `report`).
    int find(std::string_view name, AnimatorParameterType type, bool report = true) const;
    void build() const;
    void startDefaultIfIdle();
    int stateIndex(std::string_view name) const;
    int defaultIndex() const;
    void enter(int index, float normalizedTime, bool announce = true);
    float lengthOf(int index) const;
    void trace(std::string_view what) const;

    // What every frame's step and parameter writes read comes first, in as few cache lines as it takes.
    // Built from the declarations on first use, so they are complete (content fields are read first).
    mutable std::vector<Parameter> parameters_;
    mutable bool built_ = false;
    int triggersSet_ = 0; // Trigger parameters set now: the step looks for one to play only while some are
    int current_ = -1;
    float time_ = 0;   // seconds into the current state's clip
    float length_ = 0; // the current state's clip length, overrides applied

    // Content fields
    std::vector<AnimatorState> states_;
    std::vector<AnimatorParameter> parameterList_;
    std::string defaultState_;

    mutable std::vector<std::string> reported_;                    // names already reported missing
    std::vector<std::pair<std::string, AnimationClip>> overrides_; // oldest first
};

} // namespace engine
