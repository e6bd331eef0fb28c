#include "engine/content/Json.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace engine {

namespace {
using nlohmann::ordered_json;

std::string escapeToken(std::string_view token) {
    std::string out;
    for (char c : token) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

Value convert(const ordered_json& j, const std::string& pointer) {
    Value v;
    switch (j.type()) {
    case ordered_json::value_t::boolean:
        v = Value(j.get<bool>());
        break;
    case ordered_json::value_t::number_integer:
        v = Value(j.get<std::int64_t>());
        break;
    case ordered_json::value_t::number_unsigned:
        v = Value(std::int64_t(j.get<std::uint64_t>()));
        break;
    case ordered_json::value_t::number_float:
        v = Value(j.get<double>());
        break;
    case ordered_json::value_t::string:
        v = Value(j.get<std::string>());
        break;
    case ordered_json::value_t::array: {
        Value::Array a;
        a.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i)
            a.push_back(convert(j[i], pointer + "/" + std::to_string(i)));
        v = Value(std::move(a));
        break;
    }
    case ordered_json::value_t::object: {
        Value::Object o;
        for (const auto& [key, item] : j.items())
            o.emplace_back(key, convert(item, pointer + "/" + escapeToken(key)));
        v = Value(std::move(o));
        break;
    }
    default:
        break;
    }
    v.setPointer(pointer.empty() ? "/" : pointer);
    return v;
}

ordered_json toJson(const Value& v) {
    switch (v.type()) {
    case Value::Type::Null:
        return nullptr;
    case Value::Type::Bool:
        return v.asBool();
    case Value::Type::Int:
        return v.asInt();
    case Value::Type::Float:
        return v.asNumber();
    case Value::Type::String:
        return v.asString();
    case Value::Type::Array: {
        ordered_json a = ordered_json::array();
        for (const auto& item : v.asArray())
            a.push_back(toJson(item));
        return a;
    }
    case Value::Type::Object: {
        ordered_json o = ordered_json::object();
        for (const auto& [key, item] : v.asObject())
            o[key] = toJson(item);
        return o;
    }
    }
    return nullptr;
}

std::pair<int, int> lineColumn(std::string_view text, std::size_t offset) {
    int line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

// A small scanner over JSON text that finds where the value at a pointer begins.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    // Returns the offset of the value at `tokens`, or npos.
    std::size_t find(const std::vector<std::string>& tokens) {
        skipSpace();
        for (const auto& token : tokens) {
            if (pos_ >= text_.size())
                return npos;
            if (text_[pos_] == '{') {
                if (!enterMember(token))
                    return npos;
            } else if (text_[pos_] == '[') {
                if (!enterElement(token))
                    return npos;
            } else {
                return npos;
            }
        }
        return pos_;
    }

private:
    static constexpr std::size_t npos = std::string_view::npos;

    void skipSpace() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])))
            ++pos_;
    }
    bool readString(std::string* out) {
        if (pos_ >= text_.size() || text_[pos_] != '"')
            return false;
        std::size_t start = pos_;
        ++pos_;
        while (pos_ < text_.size() && text_[pos_] != '"')
            pos_ += text_[pos_] == '\\' ? 2 : 1;
        ++pos_;
        if (out) {
            auto parsed = ordered_json::parse(text_.substr(start, pos_ - start), nullptr, false);
            *out = parsed.is_string() ? parsed.get<std::string>() : std::string();
        }
        return pos_ <= text_.size();
    }
    void skipValue() {
        skipSpace();
        if (pos_ >= text_.size())
            return;
        char c = text_[pos_];
        if (c == '"') {
            readString(nullptr);
            return;
        }
        if (c == '{' || c == '[') {
            int depth = 0;
            while (pos_ < text_.size()) {
                char d = text_[pos_];
                if (d == '"') {
                    readString(nullptr);
                    continue;
                }
                if (d == '{' || d == '[')
                    ++depth;
                if (d == '}' || d == ']')
                    --depth;
                ++pos_;
                if (depth == 0)
                    return;
            }
            return;
        }
        while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '}' && text_[pos_] != ']')
            ++pos_;
    }
    bool enterMember(const std::string& token) {
        ++pos_;
        for (;;) {
            skipSpace();
            std::string key;
            if (!readString(&key))
                return false;
            skipSpace();
            if (pos_ >= text_.size() || text_[pos_] != ':')
                return false;
            ++pos_;
            skipSpace();
            if (key == token)
                return true;
            skipValue();
            skipSpace();
            if (pos_ >= text_.size() || text_[pos_] != ',')
                return false;
            ++pos_;
        }
    }
    bool enterElement(const std::string& token) {
        std::size_t index = 0;
        try {
            index = std::stoul(token);
        } catch (...) {
            return false;
        }
        ++pos_;
        for (std::size_t i = 0;; ++i) {
            skipSpace();
            if (i == index)
                return pos_ < text_.size() && text_[pos_] != ']';
            skipValue();
            skipSpace();
            if (pos_ >= text_.size() || text_[pos_] != ',')
                return false;
            ++pos_;
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};
} // namespace

std::optional<Value> Json::parse(std::string_view text, Error* error) {
    try {
        ordered_json j = ordered_json::parse(text.begin(), text.end());
        return convert(j, "");
    } catch (const ordered_json::parse_error& e) {
        if (error) {
            auto [line, column] = lineColumn(text, e.byte > 0 ? e.byte - 1 : 0);
            error->line = line;
            error->column = column;
            std::string what = e.what();
            // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..."
            auto colon = what.find(": ");
            error->message = colon == std::string::npos ? what : what.substr(colon + 2);
        }
        return std::nullopt;
    }
}

std::string Json::dump(const Value& value) {
    return toJson(value).dump();
}

std::pair<int, int> Json::locate(std::string_view text, std::string_view pointer) {
    std::vector<std::string> tokens;
    if (!pointer.empty() && pointer != "/") {
        std::string_view rest = pointer.substr(1);
        for (;;) {
            auto slash = rest.find('/');
            std::string token(rest.substr(0, slash));
            std::string unescaped;
            for (std::size_t i = 0; i < token.size(); ++i) {
                if (token[i] == '~' && i + 1 < token.size()) {
                    unescaped += token[i + 1] == '1' ? '/' : '~';
                    ++i;
                } else {
                    unescaped += token[i];
                }
            }
            tokens.push_back(unescaped);
            if (slash == std::string_view::npos)
                break;
            rest = rest.substr(slash + 1);
        }
    }
    Scanner scanner(text);
    std::size_t offset = scanner.find(tokens);
    if (offset == std::string_view::npos)
        return {0, 0};
    return lineColumn(text, offset);
}

} // namespace engine
