/*
 * Polls the network state on a repeating call and switches one panel to match. onCreate claims the
 * shared instance, onStart lets only that instance begin polling, and CheckNetwork passes its
 * result to showPanel, which acts only on a change.
 */
#include "game/services/InternetCheckManager.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"
#include "engine/device/Network.h"
#include "game/flow/Singleton.h"

engine::Ref<InternetCheckManager> InternetCheckManager::instance;

namespace {
const bool internetCheckManagerRegistered = Singleton::clearOnReset(InternetCheckManager::instance);
constexpr double CheckSeconds = 5.0;
} // namespace

void InternetCheckManager::onCreate() {
    (void)internetCheckManagerRegistered;
    Singleton::persistent(instance, *this);
}

void InternetCheckManager::onStart() {
    // A duplicate that did not get the instance must not start a second polling loop.
    if (instance.get() != this)
        return;
    showPanel(false);
    invokeRepeating("CheckNetwork", CheckSeconds, CheckSeconds, [this] { CheckNetwork(); });
}

void InternetCheckManager::CheckNetwork() {
    showPanel(engine::Network::reachability() == engine::Network::Reachability::NotReachable);
}

void InternetCheckManager::showPanel(bool shown) {
    engine::Entity* panel = InterNetCheckPanel.get();
    // Returning when the state is unchanged keeps the trace to one line per change instead of one
    // per check.
    if (!panel || panel->activeSelf() == shown)
        return;
    panel->setActive(shown);
    engine::Trace::record("ui", shown ? "offline on" : "offline off");
}

void InternetCheckManager::registerType() {
    engine::Registry::add<InternetCheckManager>("InternetCheckManager")
        .field("InterNetCheckPanel", &InternetCheckManager::InterNetCheckPanel)
        .operation("CheckNetwork", &InternetCheckManager::CheckNetwork);
}
