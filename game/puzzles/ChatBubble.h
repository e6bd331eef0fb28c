/*
 * Switches a speaker's bubble on with a line of text, or off, and records either change in the
 * trace.
 */
#pragma once

#include "engine/core/Entity.h"
#include "engine/core/Object.h"
#include "engine/core/Trace.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>
#include <string>

// Shows and hides a speaker's bubble. Trace: "chat <speaker> says \"<text>\"", "chat <speaker> hides".
inline void showBubble(const engine::Entity& speaker, engine::Entity* box, engine::Text* text,
                       const std::string& line) {
    // Box and text are each optional; the trace line is written even when both are null.
    if (box)
        box->setActive(true);
    if (text)
        text->setText(line);
    engine::Trace::record("chat", fmt::format("{} says \"{}\"", speaker.path(), line));
}

inline void hideBubble(const engine::Entity& speaker, engine::Entity* box) {
    if (box)
        box->setActive(false);
    engine::Trace::record("chat", fmt::format("{} hides", speaker.path()));
}
