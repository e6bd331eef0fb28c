#pragma once

#include "engine/core/Fields.h"

#include <optional>
#include <string>
#include <string_view>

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

} // namespace engine
