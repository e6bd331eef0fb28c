#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

// Shows the offline panel while the device has no network. Persistent; the first one created wins. When it
// starts, the panel is hidden and CheckNetwork runs first after 5 s of game time, then every 5 s.
//
// Trace (kind "ui"): "offline on" / "offline off" when the panel is shown or hidden by a check.
class InternetCheckManager : public engine::Component {
public:
    static engine::Ref<InternetCheckManager> instance;

    engine::Ref<engine::Entity> InterNetCheckPanel; // shown exactly while the network is not reachable

    // Shows the panel when the network is not reachable, hides it otherwise.
    void CheckNetwork();

    // "InternetCheckManager": InterNetCheckPanel as a field; content may bind CheckNetwork.
    static void registerType();

protected:
    void onCreate() override;
    void onStart() override;

private:
    void showPanel(bool shown);
};
