/*
 * Builds small WAV files byte by byte in a temporary folder and checks what the clip loader makes
 * of them: a length worked out from the header, or an error text giving the reason and the file. A
 * chaining byte builder lays out the chunks, the fixture writes them under Sounds, and the tests
 * pass on either the file's path or a resource path. Content's root must point at that folder
 * before a resource path is loaded, which the fixture's constructor sees to. The library test then
 * sets an AudioSource's fields through the Registry, as data from content would.
 */
#include "engine/content/Content.h"
#include "engine/audio/AudioClip.h"

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace engine {
namespace {

class Bytes {
public:
    // Copies exactly four bytes and no terminator, so `s` must hold at least four characters. That
    // is why the format tag is written "fmt " with its space.
    Bytes& text(const char* s) {
        data.insert(data.end(), s, s + 4);
        return *this;
    }
    // Low byte first, as WAV wants: 22050 is 0x5622 and becomes 22 56 00 00.
    Bytes& u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            data.push_back(char(v >> (8 * i)));
        return *this;
    }
    Bytes& u16(std::uint16_t v) {
        data.push_back(char(v));
        data.push_back(char(v >> 8));
        return *this;
    }
    Bytes& zeros(std::size_t n) {
        data.insert(data.end(), n, '\0');
        return *this;
    }
    std::vector<char> data;
};

// RIFF header, a 16-byte PCM format chunk, then whatever `rest` adds.
Bytes wavHeader(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    Bytes b;
    // The RIFF size stays 0, yet files built on this header must load, so the loader cannot lean
    // on that field.
    b.text("RIFF").u32(0).text("WAVE").text("fmt ").u32(16).u16(1).u16(channels).u32(rate);
    // Bytes per second, then bytes per frame: 22050 Hz mono at 16 bits gives 44100 and 2.
    b.u32(rate * channels * bits / 8).u16(std::uint16_t(channels * bits / 8)).u16(bits);
    return b;
}

class WavFiles : public testing::Test {
protected:
    WavFiles() {
        // Test name and process id keep tests that run side by side out of each other's folder.
        root = std::filesystem::temp_directory_path() /
               ("stealth-wav-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "Sounds");
        Content::setRoot(root);
    }
    ~WavFiles() override { std::filesystem::remove_all(root); }
    std::filesystem::path write(const std::string& name, const Bytes& b) {
        std::filesystem::path file = root / "Sounds" / (name + ".wav");
        // The unnamed stream closes at the end of the statement, so the bytes are in the file
        // before its path is returned. Binary mode keeps them untranslated.
        std::ofstream(file, std::ios::binary).write(b.data.data(), std::streamsize(b.data.size()));
        return file;
    }
    std::filesystem::path root;
};

TEST_F(WavFiles, LengthComesFromTheHeader) {
    struct Case {
        const char* name;
        Bytes bytes;
        double length;
    };
    // Length is data bytes over bytes per second. Listed has 4000 / (8000 * 2 * 1) = 0.25 s, and
    // its LIST chunk states 3 bytes but is followed by 4, the last being padding. Streamed falls
    // back on the 300 bytes present: 300 / 1000 = 0.3 s.
    Case cases[] = {
        // 22050 Hz mono 16-bit, 11025 samples: half a second.
        {"Mono", wavHeader(1, 22050, 16).text("data").u32(22050).zeros(22050), 0.5},
        // A chunk of another kind before the data, of odd size (padded).
        {"Listed", wavHeader(2, 8000, 8).text("LIST").u32(3).zeros(4).text("data").u32(4000).zeros(4000),
         0.25},
        // The header claims more data than the file holds (a stream that never learnt its size).
        {"Streamed", wavHeader(1, 1000, 8).text("data").u32(0xFFFFFFFF).zeros(300), 0.3},
    };
    for (Case& c : cases) {
        std::string error;
        auto clip = AudioClip::fromWavFile(write(c.name, c.bytes), c.name, error);
        ASSERT_TRUE(clip) << c.name << ": " << error;
        EXPECT_NEAR(clip->length(), c.length, 1e-9) << c.name;
        EXPECT_EQ(clip->name(), c.name);
    }
}

TEST_F(WavFiles, BadFilesAreRefusedWithTheReason) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* reason;
    };
    // Each file goes wrong at a different stage of reading. Short promises a 16-byte format chunk
    // but ends after 4 bytes, and NoData has a whole format and then nothing.
    Case cases[] = {
        {"Text", Bytes().text("abcd").text("efgh").text("ijkl"), "no RIFF/WAVE header"},
        {"NoFormat", Bytes().text("RIFF").u32(0).text("WAVE").text("data").u32(0),
         "sample data before the format"},
        {"NoData", wavHeader(1, 8000, 8), "no sample data"},
        {"ZeroRate", wavHeader(1, 0, 8).text("data").u32(0), "0 Hz"},
        {"Short", Bytes().text("RIFF").u32(0).text("WAVE").text("fmt ").u32(16).zeros(4),
         "format chunk cut short"},
    };
    for (Case& c : cases) {
        std::string error;
        EXPECT_FALSE(AudioClip::fromWavFile(write(c.name, c.bytes), c.name, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(std::string(c.name) + ".wav"), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(AudioClip::fromWavFile(root / "none.wav", "none", error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST_F(WavFiles, LibraryLoadsByResourcePathAndContentNamesClips) {
    write("Tap", wavHeader(1, 1000, 8).text("data").u32(250).zeros(250));
    write("Bad", Bytes().text("nope"));
    auto tap = AudioClipLibrary::load(ResourcePath{"Sounds/Tap"});
    ASSERT_TRUE(tap);
    EXPECT_EQ(tap->name(), "Sounds/Tap");
    // A second load of one path must give back the same clip, not an equal copy.
    EXPECT_EQ(AudioClipLibrary::load(ResourcePath{"Sounds/Tap"}), tap);
    EXPECT_FALSE(AudioClipLibrary::load(ResourcePath{"Sounds/Missing"}));
    // A missing file is no logged error, while an unreadable one and a path leading out of the
    // root log one each, hence 2 below.
    EXPECT_EQ(Log::errorCount(), 0u);
    EXPECT_FALSE(AudioClipLibrary::load(ResourcePath{"Sounds/Bad"}));
    EXPECT_FALSE(AudioClipLibrary::load(ResourcePath{"../Sounds/Tap"}));
    EXPECT_EQ(Log::errorCount(), 2u);

    registerAudioComponents();
    // Registering twice on purpose: the repeat must leave the component usable.
    registerAudioComponents();
    const ComponentInfo* info = Registry::find("AudioSource");
    ASSERT_TRUE(info);
    auto& source = World::get().createEntity("Speaker").addComponent<AudioSource>();
    const FieldInfo* clip = info->field("clip");
    EXPECT_TRUE(clip->read(source, Value("Sounds/Tap"), nullptr));
    EXPECT_EQ(source.clip(), tap);
    // A clip field takes a resource path or an object that spells out name and length. The object
    // form needs the length, as the refusal below shows.
    EXPECT_TRUE(clip->read(source, Value(Value::Object{{"name", "Inline"}, {"length", 2}}), nullptr));
    EXPECT_EQ(source.clip()->name(), "Inline");
    EXPECT_EQ(source.clip()->length(), 2.0);
    EXPECT_FALSE(clip->read(source, Value(Value::Object{{"name", "NoLength"}}), nullptr));
    EXPECT_FALSE(clip->read(source, Value("Sounds/Missing"), nullptr));
    EXPECT_TRUE(clip->read(source, Value(), nullptr));
    EXPECT_FALSE(source.clip());
    std::string why;
    EXPECT_TRUE(info->field("loop")->read(source, Value(true), nullptr));
    EXPECT_TRUE(source.loop());
    // The null value above cleared the clip, so one is set again before Play.
    source.setClip(tap);
    EXPECT_TRUE(Registry::call(source, "Play", {}, &why)) << why;
    EXPECT_TRUE(source.isPlaying());
}

} // namespace
} // namespace engine
