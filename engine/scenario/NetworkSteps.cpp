/*
 * Adds the scenario pieces that set up a run's surroundings: a step that switches the network off
 * or on, and two settings that supply HTTP answers and stored preferences. Each setting is a pair
 * of functions over one reader: the first only validates and returns an error message or an empty
 * string, the second reads again and takes effect. The second drops the message, so it counts on a
 * value that has passed the first.
 */
#include "engine/scenario/NetworkSteps.h"

#include "engine/device/HttpClient.h"
#include "engine/device/Network.h"
#include "engine/prefs/Prefs.h"
#include "engine/scenario/Scenario.h"

#include <cstdint>
#include <fmt/format.h>
#include <map>

namespace engine {

namespace {
constexpr double MaxDelay = 3600;

std::string offlineStep(const Value& step) {
    const Value* offline = step.member("offline");
    if (!offline || !offline->isBool())
        return "\"offline\" must be true or false";
    Network::setOffline(offline->asBool());
    return {};
}

// Reads one answer; returns an error message, or empty with `out` filled in.
std::string readAnswer(const std::string& address, const Value& v, HttpClient::Answer& out) {
    if (!v.isObject())
        return fmt::format("the answer for \"{}\" is an object", address);
    // Members left out keep the defaults of Answer. An unknown key is an error, so a misspelt
    // "dealy" is reported instead of leaving the delay at its default.
    for (const auto& [key, member] : v.asObject()) {
        if (key == "status") {
            if (!member.isInt() || member.asInt() < 100 || member.asInt() > 599)
                return fmt::format("\"{}\": \"status\" is an HTTP status, 100 to 599", address);
            out.status = long(member.asInt());
        } else if (key == "body") {
            if (!member.isString())
                return fmt::format("\"{}\": \"body\" is a string", address);
            out.body = member.asString();
        } else if (key == "delay") {
            // The range is negated as a whole so that a NaN delay is refused too.
            if (!member.isNumber() || !(member.asNumber() >= 0 && member.asNumber() <= MaxDelay))
                return fmt::format("\"{}\": \"delay\" is seconds, 0 to {}", address, MaxDelay);
            out.delay = member.asNumber();
        } else {
            return fmt::format("\"{}\": unknown key \"{}\"", address, key);
        }
    }
    return {};
}

// A null `table` means check only. Reading stops at the first bad answer, with the earlier ones
// already in the table.
std::string readTable(const Value& v, std::map<std::string, HttpClient::Answer>* table) {
    if (!v.isObject())
        return "\"http\" maps addresses to answers";
    for (const auto& [address, answer] : v.asObject()) {
        HttpClient::Answer a;
        if (std::string why = readAnswer(address, answer, a); !why.empty())
            return why;
        if (table)
            (*table)[address] = std::move(a);
    }
    return {};
}
// Entries are written as they are read, so with `write` set a bad third entry would leave the
// first two stored.
std::string readPrefs(const Value& v, bool write) {
    if (!v.isObject())
        return "\"prefs\" maps keys to int, float or string values";
    for (const auto& [key, value] : v.asObject()) {
        if (key.empty())
            return "\"prefs\": a key is not empty";
        // Integers are tested before numbers in general: 1 is stored as an int, 0.5 as a float.
        if (value.isInt()) {
            // Compared before the cast, so 2147483648 is refused instead of being narrowed.
            if (value.asInt() < INT32_MIN || value.asInt() > INT32_MAX)
                return fmt::format("\"prefs\": \"{}\" does not fit an int", key);
            if (write)
                Prefs::setInt(key, int(value.asInt()));
        } else if (value.isNumber()) {
            if (write)
                Prefs::setFloat(key, float(value.asNumber()));
        } else if (value.isString()) {
            if (write)
                Prefs::setString(key, value.asString());
        } else {
            return fmt::format("\"prefs\": \"{}\" is an int, a float or a string", key);
        }
    }
    return {};
}
} // namespace

void addNetworkSteps() {
    Scenario::addStepKind("offline", offlineStep);
    Scenario::addSettingKind("http", {[](const Value& v) { return readTable(v, nullptr); },
                                      [](const Value& v) {
                                          // Simulation is switched on even for an empty table.
                                          std::map<std::string, HttpClient::Answer> table;
                                          readTable(v, &table);
                                          HttpClient::setAnswers(std::move(table));
                                          Network::setSimulated(true);
                                      }});
    Scenario::addSettingKind("prefs", {[](const Value& v) { return readPrefs(v, false); },
                                       [](const Value& v) { readPrefs(v, true); }});
}

} // namespace engine
