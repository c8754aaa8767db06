/*
 * Builds WAV files byte by byte in a throwaway directory and checks what LoadWav makes of them,
 * sound or faulty. Le writes the numbers, Chunk frames a body, Fmt and Pcm supply bodies or
 * samples, and Riff wraps the result. One test goes the other way, from WriteWav to a look-up
 * through the asset registry.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/audio/Audio.h"
#include "platform/scene/Registry.h"

using namespace apex;
namespace fs = std::filesystem;

namespace {

struct TempDir {
    // The process id keeps parallel runs apart, and the counter keeps directories within one run
    // apart.
    fs::path root = fs::temp_directory_path() /
                    ("apex_wav_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    static inline int counter = 0;
    TempDir() { fs::create_directories(root); }
    ~TempDir() { fs::remove_all(root); }
    fs::path Write(const std::string& name, const std::string& bytes) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a caller opens the path.
        std::ofstream(root / name, std::ios::binary) << bytes;
        return root / name;
    }
};

// Lowest byte first: Le(1000, 4) gives E8 03 00 00.
std::string Le(uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s.push_back(char((v >> (8 * i)) & 0xff));
    return s;
}

std::string Chunk(const std::string& id, const std::string& body) {
    std::string c = id + Le(uint32_t(body.size()), 4) + body;
    // The pad byte is left out of the size field: "abc" says 3 but takes 4 bytes.
    if (body.size() % 2) c.push_back('\0');
    return c;
}

std::string Fmt(int tag, int channels, int rate, int bits) {
    // Bytes for one sample of every channel: stereo at 16 bits gives 4, so 32000 Hz gives 128000
    // bytes a second.
    const int block = channels * bits / 8;
    return Chunk("fmt ", Le(tag, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * block, 4) +
                             Le(block, 2) + Le(bits, 2));
}

std::string Pcm(std::initializer_list<int> samples) {
    std::string s;
    for (int v : samples) s += Le(uint32_t(uint16_t(int16_t(v))), 2);
    return s;
}

std::string Riff(const std::string& chunks) {
    // The size counts "WAVE" and the chunks, but not the eight bytes before them.
    return "RIFF" + Le(uint32_t(4 + chunks.size()), 4) + "WAVE" + chunks;
}

}  // namespace

TEST(Wav, StereoIsMixedDownAndOtherChunksAreSkipped) {
    TempDir dir;
    // An odd-sized chunk before the format, as some editors write.
    const fs::path f = dir.Write(
        "Horn.wav",
        Riff(Chunk("LIST", "abc") + Fmt(1, 2, 32000, 16) +
             Chunk("data", Pcm({1000, 3000, -2000, -4000, 32767, 32767, -32768, -32768}))));
    auto c = LoadWav("Horn", f);
    EXPECT_EQ(c->name(), "Horn");
    EXPECT_EQ(c->sampleRate, 32000);
    // Each left and right pair is averaged, as (1000 + 3000) / 2 = 2000. The full-scale pairs show
    // that the sum must not wrap at 16 bits.
    EXPECT_EQ(c->samples, (std::vector<int16_t>{2000, -3000, 32767, -32768}));
    EXPECT_FLOAT_EQ(c->length(), 4 / 32000.0f);
}

TEST(Wav, WhatIsWrittenReadsBackThroughTheRegistry) {
    TempDir dir;
    const std::vector<int16_t> samples{0, 1, -1, 32767, -32768, 1234};
    ASSERT_TRUE(WriteWav(dir.root / "Beep.wav", 22050, samples));
    AssetRegistry assets;
    RegisterAudioAssets(assets);
    assets.Index(dir.root);
    auto* c = dynamic_cast<AudioClip*>(assets.Find("Beep"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->sampleRate, 22050);
    EXPECT_EQ(c->samples, samples);
}

TEST(Wav, FaultyFilesAreRefusedWithTheFault) {
    const std::string data = Chunk("data", Pcm({1, 2}));
    // Each case breaks one thing. The last one announces 1000 bytes of data and brings 4.
    const std::pair<std::string, const char*> cases[] = {
        {"RIFX" + Riff(Fmt(1, 1, 8000, 16) + data).substr(4), "not a RIFF/WAVE file"},
        {"RIFF", "not a RIFF/WAVE file"},
        {Riff(Fmt(1, 1, 8000, 8) + data), "only 16-bit PCM"},
        {Riff(Fmt(3, 1, 8000, 32) + data), "only 16-bit PCM"},
        {Riff(Fmt(1, 3, 8000, 16) + data), "3 channels"},
        {Riff(data + Fmt(1, 1, 8000, 16)), "data before the format"},
        {Riff(Fmt(1, 1, 8000, 16)), "no data chunk"},
        {Riff(Fmt(1, 1, 8000, 16) + "data" + Le(1000, 4) + Pcm({1, 2})), "runs past the end"},
    };
    for (const auto& [bytes, fault] : cases) {
        SCOPED_TRACE(fault);
        TempDir dir;
        const fs::path f = dir.Write("Bad.wav", bytes);
        try {
            LoadWav("Bad", f);
            ADD_FAILURE() << "loaded";
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            // The message has to name the file as well as the fault.
            EXPECT_NE(what.find(f.string()), std::string::npos) << what;
            EXPECT_NE(what.find(fault), std::string::npos) << what;
        }
    }
}
