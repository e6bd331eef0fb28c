#pragma once

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Registry.h"
#include "platform/tween/Ease.h"

#include <cstdint>
#include <glm/vec3.hpp>

namespace tween {

// A value moved from `from` to `to` over `duration` seconds of scaled game time, after `delay`, along an
// ease. playForward() puts the value at `from` at once, moves it in each later frame, and at the end
// puts it at `to` and raises onComplete (a completion binding may play the tween again). A disabled
// tween holds still and goes on when enabled again.
class Tween : public engine::Component {
public:
    glm::vec3 from() const { return from_; }
    void setFrom(glm::vec3 from) { from_ = from; }
    glm::vec3 to() const { return to_; }
    void setTo(glm::vec3 to) { to_ = to; }
    float duration() const { return duration_; } // [Units: s] [Limit: >= 0] default 1
    void setDuration(float seconds);
    float delay() const { return delay_; } // [Units: s] [Limit: >= 0] default 0
    void setDelay(float seconds);
    Ease ease() const { return ease_; } // default Linear
    void setEase(Ease ease) { ease_ = ease; }
    // Plays forward whenever the tween becomes enabled. default false
    bool playOnEnable() const { return playOnEnable_; }
    void setPlayOnEnable(bool play) { playOnEnable_ = play; }
    engine::EventList& onComplete() { return onComplete_; }

    // Starts over from `from`, also while playing.
    void playForward();
    // Holds the value where it is; no completion.
    void stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    // Time since playForward, delay included. [Units: s]
    float elapsed() const { return elapsed_; }

protected:
    Tween();
    // Puts the value on the entity.
    virtual void apply(glm::vec3 value) = 0;

    template <class T>
    static void describeTween(engine::ComponentType<T> type) {
        type.field("from", static_cast<glm::vec3 T::*>(&Tween::from_))
            .field("to", static_cast<glm::vec3 T::*>(&Tween::to_))
            .field("duration", static_cast<float T::*>(&Tween::duration_))
            .field("delay", static_cast<float T::*>(&Tween::delay_))
            .field("ease", static_cast<Ease T::*>(&Tween::ease_))
            .field("playOnEnable", static_cast<bool T::*>(&Tween::playOnEnable_))
            .field("onComplete", static_cast<engine::EventList T::*>(&Tween::onComplete_))
            .operation("PlayForward", engine::ArgumentKind::None,
                       [](T& t, const engine::Argument&) { t.playForward(); })
            .operation("Stop", engine::ArgumentKind::None, [](T& t, const engine::Argument&) { t.stop(); });
    }

    void onEnable() override;
    void onUpdate() override;

private:
    glm::vec3 from_{0.0f};
    glm::vec3 to_{0.0f};
    float duration_ = 1.0f;
    float delay_ = 0.0f;
    Ease ease_ = Ease::Linear;
    bool playOnEnable_ = false;
    engine::EventList onComplete_;
    bool playing_ = false;
    float elapsed_ = 0.0f;
    std::int64_t startFrame_ = 0;
};

} // namespace tween
