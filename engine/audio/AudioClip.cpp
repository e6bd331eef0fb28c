/*
 * Makes sound clips from a name, a length, a sample rate and a channel count, without reading any
 * samples. A WAV file is walked chunk by chunk: the format chunk supplies the rates, the data
 * chunk a byte count, and their quotient is the length, so the format has to come first. The codec
 * picks the source by the kind of value: null means no clip, an object goes to create(), and a
 * string is loaded through AudioClipLibrary.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/AudioClipLibrary.h"
#include "engine/core/Assert.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fmt/format.h>
#include <fstream>

namespace engine {

namespace {
// Joins the bytes lowest first, whatever the byte order of the host: 44 AC 00 00 in hex gives
// 0xAC44, or 44100. Widening each byte before the shift keeps the top one out of a signed int's
// sign bit.
std::uint32_t u32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t u16(const unsigned char* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}
} // namespace

std::shared_ptr<const AudioClip> AudioClip::create(std::string name, double length, int sampleRate,
                                                   int channels) {
    ENGINE_ASSERT(length >= 0 && sampleRate > 0 && channels > 0,
                  "a clip has a length of at least 0, and a positive rate and channel count");
    return std::shared_ptr<const AudioClip>(new AudioClip(std::move(name), length, sampleRate, channels));
}

std::shared_ptr<const AudioClip> AudioClip::fromWavFile(const std::filesystem::path& file, std::string name,
                                                        std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = fmt::format("cannot open sound file {}", file.string());
        return nullptr;
    }
    std::error_code ec;
    // With an error code this does not throw; on failure it returns the largest value, and the
    // size declared by the data chunk is then used as it stands.
    const auto fileSize = std::filesystem::file_size(file, ec);
    auto bad = [&](std::string_view why) {
        error = fmt::format("{} is not a WAV file: {}", file.string(), why);
        return nullptr;
    };
    std::array<unsigned char, 12> riff{};
    if (!in.read(reinterpret_cast<char*>(riff.data()), riff.size()) ||
        !std::equal(riff.begin(), riff.begin() + 4, "RIFF") ||
        !std::equal(riff.begin() + 8, riff.begin() + 12, "WAVE"))
        return bad("no RIFF/WAVE header");

    std::uint32_t byteRate = 0, sampleRate = 0;
    std::uint16_t channels = 0, format = 0;
    bool haveFormat = false;
    // Follows the read position by hand, so that the data chunk can tell how much of the file lies
    // after its header.
    std::uint64_t offset = riff.size();
    for (;;) {
        std::array<unsigned char, 8> chunk{};
        // Running out of chunks ends the loop, and haveFormat decides which missing part the error
        // names.
        if (!in.read(reinterpret_cast<char*>(chunk.data()), chunk.size()))
            return bad(haveFormat ? "no sample data" : "no format chunk");
        offset += chunk.size();
        const std::uint32_t size = u32(chunk.data() + 4);
        if (std::equal(chunk.begin(), chunk.begin() + 4, "fmt ")) {
            std::array<unsigned char, 16> fmtData{};
            // The size is tested first because the unsigned subtraction in the seek below would
            // wrap for a chunk under 16 bytes.
            if (size < fmtData.size() || !in.read(reinterpret_cast<char*>(fmtData.data()), fmtData.size()))
                return bad("format chunk cut short");
            format = u16(fmtData.data());
            channels = u16(fmtData.data() + 2);
            sampleRate = u32(fmtData.data() + 4);
            byteRate = u32(fmtData.data() + 8);
            haveFormat = true;
            // The length is later divided by the byte rate, and create() asserts a positive rate
            // and channel count, so zeros are turned into a read error here.
            if (channels == 0 || sampleRate == 0 || byteRate == 0)
                return bad(fmt::format("format {} with {} channels at {} Hz and {} bytes a second", format,
                                       channels, sampleRate, byteRate));
            // Chunks are padded to an even size.
            in.seekg(std::streamoff(size - fmtData.size() + (size & 1)), std::ios::cur);
        } else if (std::equal(chunk.begin(), chunk.begin() + 4, "data")) {
            if (!haveFormat)
                return bad("sample data before the format chunk");
            // Streams written without knowing their size leave it too large; the file says how much there is.
            const std::uint64_t present = fileSize > offset ? fileSize - offset : 0;
            // If a chunk claims 4294967295 bytes but 176400 follow its header, 176400 are counted;
            // at 176400 bytes a second that is 1 second.
            const std::uint64_t bytes = std::min<std::uint64_t>(size, present);
            return create(std::move(name), double(bytes) / double(byteRate), int(sampleRate), int(channels));
        } else {
            in.seekg(std::streamoff(size + (size & 1)), std::ios::cur);
        }
        // Counts the padding too: a chunk of 5 bytes takes up 6.
        offset += std::uint64_t(size) + (size & 1);
        if (!in)
            return bad("cut short");
    }
}

bool Codec<AudioClipPtr>::read(const Value& v, AudioClipPtr& out, ReadContext* ctx) {
    if (v.isNull()) {
        out = nullptr;
        return true;
    }
    if (v.isObject()) {
        const Value* name = v.member("name");
        const Value* length = v.member("length");
        // The fault is placed on the member if there is one, otherwise on the whole object.
        if (!name || !name->isString())
            return detail::fail(ctx, name ? *name : v, "a clip needs a \"name\" string");
        if (!length || !length->isNumber() || length->asNumber() < 0)
            return detail::fail(ctx, length ? *length : v, "a clip needs a \"length\" of 0 seconds or more");
        for (const auto& [key, member] : v.asObject())
            if (key != "name" && key != "length")
                return detail::fail(ctx, member, fmt::format("unknown field \"{}\"", key));
        out = AudioClip::create(name->asString(), length->asNumber());
        return true;
    }
    if (!detail::expect(v.isString(), ctx, v,
                        "a sound resource path, a {\"name\", \"length\"} object or null"))
        return false;
    std::string error;
    // Stored before it is tested, so a failed load leaves a null clip in out, not its earlier
    // value.
    out = AudioClipLibrary::load(ResourcePath{v.asString()}, error);
    return out || detail::fail(ctx, v, error);
}

} // namespace engine
