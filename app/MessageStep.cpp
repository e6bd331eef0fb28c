/*
 * Turns the value of a "message" step into a tree of Message and Callback records, then shows its
 * root as a message box. readMessage and readCallback call each other down the nested value and
 * return an error text, empty on success, so a fault at any depth stops the step before a box is
 * shown. show gives the box one action for each kind of answer; an action logs its line and then
 * calls show for the next message, so a chain unfolds one answer at a time.
 */
#include "app/MessageStep.h"

#include "engine/core/Log.h"
#include "engine/scenario/Scenario.h"
#include "game/flow/MessageBoxType.h"
#include "game/ui/UIManager.h"

#include <algorithm>
#include <fmt/format.h>
#include <memory>
#include <optional>

namespace app {

namespace {

struct Message;

// What an answer does: a log line, then perhaps the next message.
struct Callback {
    std::optional<std::string> log;
    // Held by pointer because Message is incomplete here and itself contains Callbacks; copies of
    // a Callback share the one nested message.
    std::shared_ptr<const Message> next;
};

struct Message {
    MessageBoxType type = MessageBoxType::Message;
    std::string text;
    bool yes = false;
    bool no = false;
    bool close = false;
    std::optional<Callback> onYes, onNo, onClose;
};

// Declared ahead because a callback may hold a message and a message holds callbacks.
std::string readMessage(const engine::Value& v, const std::string& at, Message& out);

// Reads either form of a callback. The path in at grows with the nesting, so an error deep inside
// names its place, such as "message".onYes.message.
std::string readCallback(const engine::Value& v, const std::string& at, Callback& out) {
    if (v.isString()) {
        out.log = v.asString();
        return {};
    }
    if (!v.isObject())
        return fmt::format("{} is a log line or {{\"log\": ..., \"message\": {{...}}}}", at);
    for (const auto& [key, member] : v.asObject()) {
        if (key == "log" && member.isString()) {
            out.log = member.asString();
        } else if (key == "message") {
            auto next = std::make_shared<Message>();
            if (auto error = readMessage(member, at + ".message", *next); !error.empty())
                return error;
            out.next = std::move(next);
        } else {
            return fmt::format("{} has an unknown key or a wrong type: \"{}\"", at, key);
        }
    }
    return {};
}

std::string readMessage(const engine::Value& v, const std::string& at, Message& out) {
    if (!v.isObject())
        return fmt::format("{} is an object with \"type\" and \"text\"", at);
    // Flags note the two required keys, since the defaults in out look the same as given values;
    // an empty text still counts as given.
    bool typed = false, texted = false;
    for (const auto& [key, member] : v.asObject()) {
        std::string error;
        if (key == "type" && member.isString()) {
            const auto& names = MessageBoxTypeNames;
            auto found = std::find(names.begin(), names.end(), member.asString());
            if (found == names.end())
                return fmt::format("{}: \"{}\" is not a MessageBoxType", at, member.asString());
            // The enum value is the index of the name found, so MessageBoxTypeNames must list the
            // names in the order of the enum's values, counted from 0.
            out.type = MessageBoxType(found - names.begin());
            typed = true;
        } else if (key == "text" && member.isString()) {
            out.text = member.asString();
            texted = true;
        } else if ((key == "yes" || key == "no" || key == "close") && member.isBool()) {
            (key == "yes" ? out.yes : key == "no" ? out.no : out.close) = member.asBool();
        } else if (key == "onYes" || key == "onNo" || key == "onClose") {
            auto& slot = key == "onYes" ? out.onYes : key == "onNo" ? out.onNo : out.onClose;
            // The slot is filled before reading, so an empty object still counts as a callback:
            // its action exists and does nothing, while a missing key gives an empty function.
            slot.emplace();
            error = readCallback(member, at + "." + key, *slot);
        } else {
            error = fmt::format("{} has an unknown key or a wrong type: \"{}\"", at, key);
        }
        if (!error.empty())
            return error;
    }
    if (!typed || !texted)
        return fmt::format("{} needs a \"type\" and a \"text\"", at);
    return {};
}

std::string show(const Message& m);

std::function<void()> actionOf(const std::optional<Callback>& callback) {
    if (!callback)
        return {};
    // The callback is copied into the lambda, because the step's Message is a local that is gone
    // when a later step answers the box.
    return [c = *callback] {
        if (c.log)
            engine::Log::info(*c.log);
        // The step has long returned by now, so an error from the next message can only be logged.
        if (c.next)
            if (std::string error = show(*c.next); !error.empty())
                engine::Log::error(error);
    };
}

std::string show(const Message& m) {
    UIManager* ui = UIManager::instance.get();
    if (!ui)
        return "there is no UIManager to show a message";
    ui->DisplayMessageBox(m.type, m.text, m.yes, m.no, m.close, actionOf(m.onYes), actionOf(m.onNo),
                          actionOf(m.onClose));
    return {};
}

} // namespace

void addMessageStep() {
    engine::Scenario::addStepKind("message", [](const engine::Value& step) -> std::string {
        Message m;
        if (std::string error = readMessage(*step.member("message"), "\"message\"", m); !error.empty())
            return error;
        return show(m);
    });
}

} // namespace app
