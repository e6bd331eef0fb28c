/*
 * Turns records into compact JSON text and back, and lets several records share one JSON object.
 * Reading looks the text up in a short list of parsed texts, picks out the members a record owns
 * and hands them to the caller's reader, while RecordErrors keeps the first fault. Writing merges
 * a record's members into the stored object and adds the result to the same list. That list is
 * static and has no lock, so calls must not overlap between threads.
 */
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

namespace {

// The last few shared texts and what they parse to. A screen reads a text, writes it and reads it back
// several times a move: each text is parsed once, and a written text is known without a parse.
struct Parsed {
    std::string text;
    std::optional<Value> value; // nothing when the text is not JSON
    std::string why;            // then, what is wrong
};
constexpr std::size_t kParsedTexts = 4;
std::vector<Parsed>& parsedTexts() {
    static std::vector<Parsed> texts;
    return texts;
}

// The oldest entry by insertion goes first, however recently it was used: with four texts held, a
// fifth pushes out the first. Erasing and pushing move entries, so references from parsed() end
// here.
void remember(Parsed parsed) {
    std::vector<Parsed>& texts = parsedTexts();
    if (texts.size() >= kParsedTexts)
        texts.erase(texts.begin());
    texts.push_back(std::move(parsed));
}

// The returned reference points into the list and holds only until the next remember().
const Parsed& parsed(std::string_view text) {
    std::vector<Parsed>& texts = parsedTexts();
    for (const Parsed& p : texts)
        if (p.text == text)
            return p;
    Parsed p{std::string(text), {}, {}};
    p.value = recordValue(text, &p.why);
    remember(std::move(p));
    return texts.back();
}

} // namespace

void RecordErrors::error(const Value& at, std::string message) {
    // The ": " keeps the string non-empty even when pointer and message are both empty, which
    // any() relies on.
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
    const Parsed& p = parsed(text);
    if (!p.value) {
        if (why)
            *why = p.why;
        return SharedRead::Fault;
    }
    const Value* stored = &*p.value;
    if (!stored->isObject()) {
        if (why)
            *why = fmt::format("{}: expected an object, found {}", stored->pointer(), stored->typeName());
        return SharedRead::Fault;
    }
    // Own members are copied out, so the reader never meets another record's members and the
    // cached value stays as it was.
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
    // Null for empty text, an empty optional for text that is not JSON. The pointer stays good
    // because nothing is remembered until the members have been copied.
    const std::optional<Value>* stored = text.empty() ? nullptr : &parsed(text).value;
    Parsed out;
    if (!stored || !*stored || !(**stored).isObject()) {
        out.value = record;
    } else {
        // Works on a copy: {"A":1,"B":2} with record {"B":3,"C":4} gives {"A":1,"B":3,"C":4}.
        Value::Object members = (**stored).asObject();
        for (const auto& [name, member] : record.asObject()) {
            auto at =
                std::find_if(members.begin(), members.end(), [&](const auto& m) { return m.first == name; });
            if (at != members.end())
                at->second = member;
            else
                members.emplace_back(name, member);
        }
        out.value = Value(std::move(members));
    }
    out.text = recordText(*out.value);
    // Copied before the move below takes out.text away.
    std::string written = out.text;
    remember(std::move(out));
    return written;
}

} // namespace engine
