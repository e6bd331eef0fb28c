#include "engine/content/JsonRecord.h"

#include "engine/content/Json.h"

#include <fmt/format.h>

namespace engine {

std::string recordText(const Value& value) {
    return Json::dump(value);
}

std::optional<Value> recordValue(std::string_view text, std::string* why) {
    Json::Error error;
    auto value = Json::parse(text, &error);
    if (!value && why)
        *why = error.pointer.empty()
                   ? fmt::format("{}:{}: {}", error.line, error.column, error.message)
                   : fmt::format("{}:{}: {}: {}", error.line, error.column, error.pointer, error.message);
    return value;
}

void RecordErrors::error(const Value& at, std::string message) {
    if (first_.empty())
        first_ = fmt::format("{}: {}", at.pointer(), message);
}

void RecordErrors::resolveEntity(const Value& at, std::string, std::function<void(Entity&)>) {
    error(at, "a saved record holds no references");
}

void RecordErrors::resolveComponent(const Value& at, std::string, std::string,
                                    std::function<bool(Component&)>) {
    error(at, "a saved record holds no references");
}

void RecordErrors::readEventList(const Value& at, EventList&) {
    error(at, "a saved record holds no event lists");
}

} // namespace engine
