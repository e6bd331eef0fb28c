/*
 * Loads text files of the content and shares each text between the fields that name it. The codec
 * turns a path into a TextAsset through load(), which looks in a cache keyed by the path as given.
 */
#include "engine/content/TextAsset.h"

#include "engine/content/Content.h"
#include "engine/core/Reset.h"

#include <fmt/format.h>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

namespace engine {

namespace {
std::map<std::string, std::shared_ptr<const std::string>>& cache() {
    static std::map<std::string, std::shared_ptr<const std::string>> texts;
    return texts;
}
// Clearing the cache drops only its own share; assets that hold a text keep it alive.
const bool textAssetRegistered = (Reset::add([] { cache().clear(); }), true);
} // namespace

const std::string& TextAsset::text() const {
    static const std::string none;
    return text_ ? *text_ : none;
}

// Failures are not cached, so a later call tries the file again. On failure `why` is written
// without a check and must not be null.
std::shared_ptr<const std::string> TextAsset::load(const std::string& path, std::string* why) {
    (void)textAssetRegistered;
    if (auto it = cache().find(path); it != cache().end())
        return it->second;
    const std::filesystem::path file = Content::resourceFile(path, "");
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || !std::filesystem::is_regular_file(file, ec)) {
        *why = fmt::format("no text file \"{}\" under the content folder", path);
        return nullptr;
    }
    if (size > MaxBytes) {
        *why = fmt::format("text file \"{}\" is {} bytes, more than the {} a text asset may hold", path, size,
                           MaxBytes);
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A file that did not open leaves `in` failed without end of file. An empty file passes:
    // inserting nothing marks `text` as failed, not `in`.
    if (!in && !in.eof()) {
        *why = fmt::format("text file \"{}\" cannot be read", path);
        return nullptr;
    }
    auto shared = std::make_shared<const std::string>(text.str());
    cache().emplace(path, shared);
    return shared;
}

bool Codec<TextAsset>::read(const Value& v, TextAsset& out, ReadContext* ctx) {
    if (v.isNull()) {
        out = {};
        return true;
    }
    if (!detail::expect(v.isString(), ctx, v, "a text file path string or null"))
        return false;
    std::string why;
    auto text = TextAsset::load(v.asString(), &why);
    if (!text)
        return detail::fail(ctx, v, why);
    // Assigned only after the load succeeded, so a fault leaves `out` unchanged.
    out.path_ = v.asString();
    out.text_ = std::move(text);
    return true;
}

} // namespace engine
