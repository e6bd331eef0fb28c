/*
 * Runs a popup's countdown as a coroutine and ends it with an ad request and a close button. The
 * update hook polls counter and countercheck_ and starts the sequence; the coroutine clears
 * countercheck_, so one arming gives one run, and counting_ marks a run in progress. onEnable
 * reads that mark to re-arm a run that was cut short.
 */
#include "game/services/CLoseAdbutton.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"
#include "game/services/AdsManager.h"

#include <fmt/format.h>

CLoseAdbutton::CLoseAdbutton() {
    wantHooks(engine::HookUpdate);
}

void CLoseAdbutton::onEnable() {
    // Its sequence ended with the object; without this the reopened popup would never count again.
    if (counting_) {
        counting_ = false;
        countercheck_ = true;
    }
}

void CLoseAdbutton::onUpdate() {
    // The exact float comparison works because 3 has an exact float representation; with any other
    // value, 2.9 for example, no countdown starts.
    if (counter == 3 && countercheck_)
        startSequence(countdown());
}

void CLoseAdbutton::show(const char* count) {
    if (engine::Text* text = countertext.get())
        text->setText(count);
    else
        engine::Log::error(fmt::format("CLoseAdbutton {}: countertext is not set", entity().path()));
    engine::Trace::record("countdown", fmt::format("{} {}", entity().path(), count));
}

engine::Task CLoseAdbutton::countdown() {
    // Cleared ahead of the first wait; left set, it would let onUpdate start another countdown on
    // the next frame.
    countercheck_ = false;
    counting_ = true;
    show("3");
    co_await engine::wait(1.0);
    show("2");
    co_await engine::wait(1.0);
    show("1");
    co_await engine::wait(1.0);
    show("0");
    // Cleared before triggerpopup is hidden: if that also disables this object, a later onEnable
    // would otherwise take the finished countdown for an interrupted one and re-arm it.
    counting_ = false;
    if (AdsManager* ads = AdsManager::live())
        ads->ShowImageInterstitial();
    if (engine::Entity* popup = triggerpopup.get())
        popup->setActive(false);
    else
        engine::Log::error(fmt::format("CLoseAdbutton {}: triggerpopup is not set", entity().path()));
    if (engine::Entity* close = CloseButton.get())
        close->setActive(true);
    else
        engine::Log::error(fmt::format("CLoseAdbutton {}: CloseButton is not set", entity().path()));
}

void CLoseAdbutton::Changecounter() {
    counter = 3;
    countercheck_ = true;
}

void CLoseAdbutton::registerType() {
    engine::Registry::add<CLoseAdbutton>("CLoseAdbutton")
        .field("CloseButton", &CLoseAdbutton::CloseButton)
        .field("counter", &CLoseAdbutton::counter)
        .field("countertext", &CLoseAdbutton::countertext)
        .field("triggerpopup", &CLoseAdbutton::triggerpopup)
        .operation("Changecounter", &CLoseAdbutton::Changecounter);
}
