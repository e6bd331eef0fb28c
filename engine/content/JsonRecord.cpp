#include "engine/content/JsonRecord.h"

#include "engine/content/Json.h"

#include <algorithm>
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

SharedRead readSharedMembers(std::string_view text, const std::vector<std::string_view>& own,
                             const std::function<bool(const Value&, RecordErrors&)>& read, std::string* why) {
    if (text.empty())
        return SharedRead::Absent;
    std::optional<Value> stored = recordValue(text, why);
    if (!stored)
        return SharedRead::Fault;
    if (!stored->isObject()) {
        if (why)
            *why = fmt::format("{}: expected an object, found {}", stored->pointer(), stored->typeName());
        return SharedRead::Fault;
    }
    Value::Object mine;
    for (const auto& [name, member] : stored->asObject())
        if (std::find(own.begin(), own.end(), name) != own.end())
            mine.emplace_back(name, member);
    if (mine.empty())
        return SharedRead::Absent;
    RecordErrors errors;
    if (!read(Value(std::move(mine)), errors) || errors.any()) {
        if (why)
            *why = errors.first();
        return SharedRead::Fault;
    }
    return SharedRead::Read;
}

std::string writeSharedMembers(std::string_view text, const Value& record) {
    std::optional<Value> stored = text.empty() ? std::nullopt : recordValue(text, nullptr);
    if (!stored || !stored->isObject())
        return recordText(record);
    Value::Object& members = stored->asObject();
    for (const auto& [name, member] : record.asObject()) {
        auto at =
            std::find_if(members.begin(), members.end(), [&](const auto& m) { return m.first == name; });
        if (at != members.end())
            at->second = member;
        else
            members.emplace_back(name, member);
    }
    return recordText(*stored);
}

} // namespace engine
