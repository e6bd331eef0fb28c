/*
 * Handles the use of notes and journals: each interact() goes through read(), which counts and
 * traces the reading, then fills and shows the panel, before the task is completed with the
 * class's own flag.
 */
#include "platform/kit/Readable.h"

#include "engine/core/Entity.h"
#include "engine/core/Trace.h"
#include "engine/ui/Text.h"

namespace kit {

void Readable::read(std::string_view what) {
    ++timesRead_;
    engine::Trace::record("kit", std::string(what) + " " + entity().path());
    // Filled before the panel is activated, so the panel does not appear with earlier text.
    if (engine::Text* t = panelText_.get())
        t->setText(text_);
    if (engine::Entity* p = panel_.get())
        p->setActive(true);
}

void Note::interact(InteractionManager&) {
    read("note");
    completeTask(isTask);
}

void Journal::interact(InteractionManager&) {
    read("journal");
    completeTask(is_A_Task);
}

void Note::registerType() {
    auto type = engine::Registry::add<Note>("Note");
    describeReadable(type).field("isTask", &Note::isTask);
}

void Journal::registerType() {
    auto type = engine::Registry::add<Journal>("Journal");
    describeReadable(type).field("is_A_Task", &Journal::is_A_Task);
}

} // namespace kit
