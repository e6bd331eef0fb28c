/*
 * Turns JSON text into Value trees, writes such trees back as text, and finds the line and column
 * of a value from its JSON pointer. Parsing feeds the library's parser events to Builder, which
 * stamps a pointer on a value before placing it in its parent. A failed parse leaves either a byte
 * offset or a pointer in Builder, and Json::parse turns whichever it has into a line and column. A
 * pointer needs a second pass, in which Scanner walks the raw text, because Builder records no
 * offsets for the values it makes.
 */
#include "engine/content/Json.h"

#include <fmt/format.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_map>

namespace engine {

namespace {
using nlohmann::ordered_json;

// A slash separates the tokens of a pointer, so one inside a member name is written ~1 and the
// tilde itself ~0: "a/b" becomes "a~1b". Json::locate undoes this.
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

// "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..." -> "syntax error ...";
// "[json.exception.out_of_range.406] number overflow parsing '1e400'" -> "number overflow parsing '1e400'".
std::string messageOf(const std::exception& e) {
    std::string_view what = e.what();
    if (what.starts_with('[')) {
        if (auto end = what.find("] "); end != std::string_view::npos)
            what.remove_prefix(end + 2);
    }
    if (what.starts_with("parse error")) {
        if (auto colon = what.find(": "); colon != std::string_view::npos)
            what.remove_prefix(colon + 2);
    }
    // Copied into a string because the view points into the exception's own buffer.
    return std::string(what);
}

// Builds values straight from the parser's events, with an explicit stack: no recursion however deep the
// text nests, and the depth is checked as each array or object opens.
class Builder {
public:
    using number_integer_t = ordered_json::number_integer_t;
    using number_unsigned_t = ordered_json::number_unsigned_t;
    using number_float_t = ordered_json::number_float_t;
    using string_t = ordered_json::string_t;
    using binary_t = ordered_json::binary_t;

    bool null() { return add(Value()); }
    bool boolean(bool b) { return add(Value(b)); }
    bool number_integer(number_integer_t i) { return add(Value(std::int64_t(i))); }
    bool number_unsigned(number_unsigned_t u) {
        // Up to 9223372036854775807 the number stays an integer; from 9223372036854775808 on it no
        // longer fits in 64 signed bits and becomes a double, which may round it.
        if (u > number_unsigned_t(std::numeric_limits<std::int64_t>::max()))
            return add(Value(double(u)));
        return add(Value(std::int64_t(u)));
    }
    bool number_float(number_float_t d, const string_t&) { return add(Value(double(d))); }
    bool string(string_t& s) { return add(Value(std::move(s))); }
    bool binary(binary_t&) { return add(Value()); } // text input never has binary values
    bool start_object(std::size_t) { return open(Value(Value::Object{})); }
    bool start_array(std::size_t) { return open(Value(Value::Array{})); }
    bool key(string_t& k) {
        // Kept in the object's own frame, so keys read inside a nested object cannot overwrite it
        // before close() places that object under it.
        stack_.back().key = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    // The library counts positions from 1, so position 5 is offset 4. Zero is kept as it is, since
    // subtracting from it would wrap around. Returning false stops the parser.
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
        failure_ = messageOf(e);
        // A number beyond a double is a fault of one value, placed where it starts; a syntax fault has only
        // its place in the text.
        if (dynamic_cast<const nlohmann::detail::out_of_range*>(&e))
            pointer_ = stack_.empty() ? "/" : childPointer();
        else
            offset_ = position > 0 ? position - 1 : 0;
        return false;
    }

    // Moves the tree out, so it is good for one call after a successful parse.
    std::optional<Value> result() { return std::move(root_); }
    const std::string& failure() const { return failure_; }
    const std::string& failurePointer() const { return pointer_; }
    // Byte offset of a syntax fault; npos for a fault located by its pointer.
    std::size_t failureOffset() const { return offset_; }

private:
    // An array or object that is still open. The stack runs from the root to the innermost one,
    // and a frame owns its value until close() hands it to the parent.
    struct Frame {
        Value value;
        std::string key; // the member being read, in an object
        // Members by key once an object is large, so repeated keys are found without a scan.
        std::unordered_map<std::string, std::size_t> index;
    };
    static constexpr std::size_t indexFrom = 16;

    // Names the value about to be placed, from the parent's pointer and the current key or index.
    // An array's size is the new element's index because it is not appended yet: with two elements
    // in "/list" the next is "/list/2". The root's "/" counts as empty here, which gives "/list"
    // and not "//list".
    std::string childPointer() const {
        const Frame& top = stack_.back();
        const std::string& base = top.value.pointer() == "/" ? std::string() : top.value.pointer();
        if (top.value.isObject())
            return base + "/" + escapeToken(top.key);
        return base + "/" + std::to_string(top.value.asArray().size());
    }

    bool open(Value v) {
        std::string pointer = stack_.empty() ? "/" : childPointer();
        // Checked before the push, so maxDepth containers may be open at once and the next one
        // fails, with its own pointer as the place.
        if (stack_.size() >= std::size_t(Json::maxDepth)) {
            failure_ = fmt::format("arrays and objects nest deeper than {} levels", Json::maxDepth);
            pointer_ = pointer;
            return false;
        }
        v.setPointer(std::move(pointer));
        stack_.push_back({std::move(v), {}, {}});
        return true;
    }

    bool close() {
        // The frame has to be popped before place() runs, so that the top of the stack is the
        // parent, or the stack is empty and the value becomes the root.
        Value v = std::move(stack_.back().value);
        stack_.pop_back();
        return place(std::move(v));
    }

    bool add(Value v) {
        v.setPointer(stack_.empty() ? "/" : childPointer());
        return place(std::move(v));
    }

    // Puts a finished value into the innermost open container. A repeated key replaces the earlier
    // value but keeps its position: {"a":1,"b":2,"a":3} ends as a = 3, b = 2.
    bool place(Value v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return true;
        }
        Frame& top = stack_.back();
        if (top.value.isArray()) {
            top.value.asArray().push_back(std::move(v));
            return true;
        }
        Value::Object& members = top.value.asObject();
        // Built when a value arrives and 16 members are already there; smaller objects use the
        // scan below. It holds positions, not pointers, so it stays right when the member list
        // grows.
        if (members.size() >= indexFrom && top.index.empty())
            for (std::size_t i = 0; i < members.size(); ++i)
                top.index.emplace(members[i].first, i);
        // One past the last member stands for "not found".
        std::size_t at = members.size();
        if (!top.index.empty()) {
            if (auto it = top.index.find(top.key); it != top.index.end())
                at = it->second;
        } else {
            for (std::size_t i = 0; i < members.size(); ++i)
                if (members[i].first == top.key)
                    at = i;
        }
        if (at < members.size()) {
            members[at].second = std::move(v);
            return true;
        }
        // Must come before emplace_back, which moves the key away and changes the size used as the
        // new position.
        if (!top.index.empty())
            top.index.emplace(top.key, members.size());
        members.emplace_back(std::move(top.key), std::move(v));
        return true;
    }

    std::vector<Frame> stack_;
    std::optional<Value> root_;
    std::string failure_;
    std::string pointer_;
    std::size_t offset_ = std::string_view::npos;
};

// Recurses once per level of nesting. The ordered object type keeps members in insertion order, so
// they come out in the order the Value holds them.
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
    // Keeps a view, so the text must outlive the scanner. The position only moves forward, which
    // is why a lookup needs a fresh scanner.
    explicit Scanner(std::string_view text) : text_(text) {}

    // Returns the offset of the value at `tokens`, or npos.
    std::size_t find(const std::vector<std::string>& tokens) {
        skipSpace();
        // A token leads one level down and leaves the position on the first character of the
        // child. A scalar with tokens still left means the pointer leads nowhere.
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
        // The cast is needed because isspace is undefined for negative values, which bytes of
        // UTF-8 text can be where char is signed.
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])))
            ++pos_;
    }
    bool readString(std::string* out) {
        if (pos_ >= text_.size() || text_[pos_] != '"')
            return false;
        std::size_t start = pos_;
        ++pos_;
        // A backslash takes the next character with it, so an escaped quote does not end the
        // string. Without a closing quote the position ends beyond the text and the return below
        // is false.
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
        // Counts both kinds of bracket in one depth and stops after the one that brings it back to
        // 0. Strings are skipped whole, so brackets inside them do not count.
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
    // Expects the position on the opening brace and leaves it on the value of the first member
    // with this key. An empty object fails at once, as no string follows the brace.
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
        // A token that is not a number makes stoul throw, which means the pointer does not fit
        // this array.
        try {
            index = std::stoul(token);
        } catch (...) {
            return false;
        }
        ++pos_;
        for (std::size_t i = 0;; ++i) {
            skipSpace();
            // Compared before anything is skipped, so the position is at the start of the element:
            // for "1" in [10, 20], one value and one comma are passed and it stands on the 2. The
            // bracket check catches index 0 of an empty array.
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

// On failure returns nothing and fills the error when one is given. A thrown exception's message
// wins over the one Builder kept.
std::optional<Value> Json::parse(std::string_view text, Error* error) {
    Builder builder;
    bool ok = false;
    std::string thrown;
    try {
        ok = ordered_json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception& e) {
        thrown = messageOf(e);
    }
    if (ok && thrown.empty())
        return builder.result();
    if (error) {
        error->message = thrown.empty() ? builder.failure() : thrown;
        error->pointer = builder.failurePointer();
        // A syntax fault has its own offset; the others are looked up by pointer. After an
        // exception both may be unset, and the empty pointer then gives the start of the document.
        auto [line, column] = builder.failureOffset() != std::string_view::npos
                                  ? lineColumn(text, builder.failureOffset())
                                  : locate(text, builder.failurePointer());
        error->line = line;
        error->column = column;
    }
    return std::nullopt;
}

std::string Json::dump(const Value& value) {
    // Indent -1 puts everything on one line, non-ASCII text is written as it is, and invalid UTF-8
    // is replaced where the library would otherwise throw.
    return toJson(value).dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

// An empty pointer and "/" both mean the root value, matching the "/" Builder gives it.
std::pair<int, int> Json::locate(std::string_view text, std::string_view pointer) {
    std::vector<std::string> tokens;
    if (!pointer.empty() && pointer != "/") {
        std::string_view rest = pointer.substr(1);
        for (;;) {
            // Split first and unescape after, or a slash that belongs to a name would cut it in
            // two: "/a~1b/0" gives the tokens "a/b" and "0".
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
