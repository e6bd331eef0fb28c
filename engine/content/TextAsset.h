#pragma once

#include "engine/core/Fields.h"
#include "engine/core/Value.h"

#include <cstddef>
#include <memory>
#include <string>

namespace engine {

// A text file of the content, held by a component field. Content gives the file's path under the content
// root, extension included ("Economy/ShopDatabase.json"), or null for none. The text is read when the
// field is read (once per file; later reads share it); a missing or unreadable file, or one larger than
// MaxBytes, is a content fault of the field.
class TextAsset {
public:
    static constexpr std::size_t MaxBytes = 4u << 20;

    TextAsset() = default;

    const std::string& path() const { return path_; }
    // Empty for none.
    const std::string& text() const;
    bool empty() const { return !text_; }

    // The file's text, cached; nothing (and `why` filled) when it cannot be read.
    static std::shared_ptr<const std::string> load(const std::string& path, std::string* why);

private:
    friend struct Codec<TextAsset>;
    std::string path_;
    std::shared_ptr<const std::string> text_;
};

template <>
struct Codec<TextAsset> {
    static bool read(const Value& v, TextAsset& out, ReadContext* ctx);
};

} // namespace engine
