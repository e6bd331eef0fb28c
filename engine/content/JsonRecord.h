#pragma once

#include "engine/core/Fields.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Saved JSON records: plain structs whose describe() lists their fields. Written compact, fields in
// declaration order: {"BagItems":[{"Name":"A"},{"Name":""}]}.
std::string recordText(const Value& value);
std::optional<Value> recordValue(std::string_view text, std::string* why);

class RecordErrors final : public ReadContext {
public:
    void error(const Value& at, std::string message) override;
    void resolveEntity(const Value& at, std::string, std::function<void(Entity&)>) override;
    void resolveComponent(const Value& at, std::string, std::string,
                          std::function<bool(Component&)>) override;
    void readEventList(const Value& at, EventList&) override;
    const std::string& first() const { return first_; }
    bool any() const { return !first_.empty(); }

private:
    std::string first_;
};

template <Record T>
std::string toJson(const T& record) {
    return recordText(Codec<T>::write(record));
}

// Nothing when the text is not a record of this shape; `why` then says what is wrong.
template <Record T>
std::optional<T> fromJson(std::string_view text, std::string* why = nullptr) {
    auto value = recordValue(text, why);
    if (!value)
        return std::nullopt;
    T record{};
    RecordErrors errors;
    if (!Codec<T>::read(*value, record, &errors) || errors.any()) {
        if (why)
            *why = errors.first();
        return std::nullopt;
    }
    return record;
}

// Shared saved texts: one JSON object whose members belong to several records. A record owns the members
// its describe() lists; the others are another record's and are kept as they are.
enum class SharedRead {
    Absent, // empty text, or none of the record's members: the record starts from its default
    Read,   // the record was read from its members
    Fault,  // not JSON, not an object, or an own member of another shape; `why` says where
};

// The result of reading `text` for the members named in `own` into `out`. On Absent and Fault, `out` is
// left as it was.
SharedRead readSharedMembers(std::string_view text, const std::vector<std::string_view>& own,
                             const std::function<bool(const Value&, RecordErrors&)>& read, std::string* why);

// `text` with the members of `record` (an object) put in: an own member already there is replaced in
// place, one absent is appended. When `text` is not a JSON object the result is `record` alone.
std::string writeSharedMembers(std::string_view text, const Value& record);

template <Record T>
std::vector<std::string_view> ownMembers() {
    std::vector<std::string_view> names;
    for (const auto& f : Fields<T>::of().list())
        names.push_back(f.name);
    return names;
}

template <Record T>
SharedRead readShared(std::string_view text, T& out, std::string* why = nullptr) {
    T read{};
    const SharedRead result = readSharedMembers(
        text, ownMembers<T>(),
        [&read](const Value& mine, RecordErrors& errors) { return Codec<T>::read(mine, read, &errors); },
        why);
    if (result == SharedRead::Read)
        out = std::move(read);
    return result;
}

template <Record T>
std::string writeShared(std::string_view text, const T& record) {
    return writeSharedMembers(text, Codec<T>::write(record));
}

} // namespace engine
