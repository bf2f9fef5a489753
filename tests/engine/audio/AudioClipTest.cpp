// Clips from files: WAV decoding, OGG length from its headers, and how asset names find their files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "TestWorld.h"
#include "engine/audio/AudioClip.h"

namespace gloam {
namespace {

// Low byte first, as WAV requires: 0x1234 becomes 34 12.
void put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(v & 0xff);
    b.push_back(v >> 8);
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xff);
}

// A 16-bit PCM WAV of a 441 Hz sine at amplitude 0.5.
void writeWav(const std::filesystem::path& file, int rate, int channels, int frames) {
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
    // Two bytes per sample, one sample per channel in each frame.
    const uint32_t dataBytes = static_cast<uint32_t>(frames * channels * 2);
    // The RIFF size counts everything after its own field: 4 bytes for WAVE, 24 for the fmt chunk
    // and 8 for the data header make 36, plus the samples.
    put32(b, 36 + dataBytes);
    for (char c : std::string("WAVEfmt ")) b.push_back(static_cast<uint8_t>(c));
    // The fmt chunk body is 16 bytes long, and the format code 1 after it means plain PCM.
    put32(b, 16);
    put16(b, 1);
    put16(b, static_cast<uint16_t>(channels));
    put32(b, static_cast<uint32_t>(rate));
    // Bytes per second, followed by bytes per frame; both must agree with the channel count and
    // the 16-bit depth.
    put32(b, static_cast<uint32_t>(rate * channels * 2));
    put16(b, static_cast<uint16_t>(channels * 2));
    put16(b, 16);
    for (char c : std::string("data")) b.push_back(static_cast<uint8_t>(c));
    put32(b, dataBytes);
    // Channels are interleaved and carry the same sample. 16383 is about half of 32767, which
    // gives the 0.5 amplitude; going through int16_t first keeps the two's complement bits of
    // negative samples.
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            put16(b, static_cast<uint16_t>(
                         static_cast<int16_t>(16383 * std::sin(6.2831853 * 441.0 * i / rate))));
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<long>(b.size()));
}

// One Ogg page; the checksum is not filled in (nothing here checks it).
void putPage(std::vector<uint8_t>& b, uint64_t granule, uint32_t serial, const std::vector<uint8_t>& packet) {
    for (char c : std::string("OggS")) b.push_back(static_cast<uint8_t>(c));
    b.push_back(0);
    b.push_back(0);
    // The granule position is 64 bits, low byte first. In a Vorbis stream it is the count of
    // sample frames finished by the end of the page.
    for (int i = 0; i < 8; ++i) b.push_back((granule >> (8 * i)) & 0xff);
    put32(b, serial);
    put32(b, 0);
    put32(b, 0);
    // One segment whose length fits in one byte. A packet must stay under 255 bytes, since a
    // segment of 255 means that the packet continues.
    b.push_back(1);
    b.push_back(static_cast<uint8_t>(packet.size()));
    b.insert(b.end(), packet.begin(), packet.end());
}

// The start of a Vorbis identification packet: type 1, the codec tag, a four-byte version of zero,
// the channel count, then the rate. The rest is zero padding up to 30 bytes.
std::vector<uint8_t> vorbisHeader(int channels, uint32_t rate) {
    std::vector<uint8_t> p = {1, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, static_cast<uint8_t>(channels)};
    put32(p, rate);
    p.resize(30, 0);
    return p;
}

TEST(AudioClipTest, WavFilesAreBroughtTo44kFloat) {
    test::TempDir dir;
    // 11025 frames at 22050 Hz last 0.5 s, and the mono file has half the target rate, so it must
    // be resampled without changing its length or its peak.
    writeWav(dir.path() / "mono.wav", 22050, 1, 11025);
    writeWav(dir.path() / "stereo.wav", 44100, 2, 4410);
    auto mono = loadWavFile(dir.path() / "mono.wav");
    EXPECT_EQ(mono->channels, 1);
    EXPECT_EQ(mono->sampleRate, 44100);
    EXPECT_NEAR(mono->length, 0.5, 0.002);
    float peak = 0;
    for (size_t i = 0; i < mono->samples.size(); ++i) peak = std::max(peak, std::abs(mono->sampleAt(i)));
    EXPECT_NEAR(peak, 0.5f, 0.02f);
    auto stereo = loadWavFile(dir.path() / "stereo.wav");
    EXPECT_EQ(stereo->channels, 2);
    EXPECT_NEAR(stereo->length, 0.1, 0.002);

    // The RIFF and WAVE tags are in place, so only what follows them is wrong; the error must name
    // the file.
    std::ofstream(dir.path() / "broken.wav") << "RIFF....WAVEnot really";
    try {
        loadWavFile(dir.path() / "broken.wav");
        FAIL() << "expected a LoadError";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("broken.wav"), std::string::npos) << e.what();
    }
}

TEST(AudioClipTest, OggLengthComesFromItsLastPage) {
    std::vector<uint8_t> ogg;
    putPage(ogg, 0, 7, vorbisHeader(2, 48000));
    putPage(ogg, 24000, 7, std::vector<uint8_t>(40, 0x55));
    putPage(ogg, 999999, 8, std::vector<uint8_t>(10, 0));  // another stream's page does not count
    putPage(ogg, 72000, 7, std::vector<uint8_t>(40, 0x55));
    putPage(ogg, 0xffffffffffffffffull, 7, std::vector<uint8_t>(4, 0));  // -1: no packet ends here
    auto clip = oggClipFromBytes(ogg, "song.ogg");
    EXPECT_EQ(clip->channels, 2);
    // The last page of stream 7 with a real position is at 72000, and 72000 / 48000 = 1.5 s.
    // Taking the page of stream 8 instead would give about 20.8 s.
    EXPECT_DOUBLE_EQ(clip->length, 1.5);
    EXPECT_TRUE(clip->isEncoded());

    std::vector<uint8_t> opus;
    // A well-formed Ogg page whose packet is not Vorbis is refused, as is input too short to hold
    // a page header.
    std::vector<uint8_t> head = {'O', 'p', 'u', 's', 'H', 'e', 'a', 'd'};
    head.resize(30, 0);
    putPage(opus, 0, 1, head);
    EXPECT_THROW(oggClipFromBytes(opus, "voice.ogg"), LoadError);
    EXPECT_THROW(oggClipFromBytes({'n', 'o'}, "tiny.ogg"), LoadError);
}

TEST(AudioClipTest, AssetNamesFindRecipesThenWavThenOgg) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "sounds");
    writeWav(dir.path() / "sounds" / "door.wav", 44100, 1, 441);
    std::ofstream(dir.path() / "sounds" / "bell.json")
        << R"({"//": "a bell", "layers": [{"wave": "sine", "freq": 880, "duration": 0.2}]})";
    writeWav(dir.path() / "sounds" / "bell.wav", 44100, 1, 44100);  // the recipe wins over a same-named file

    test::TestWorld tw(dir.path());
    auto door = tw->assets().load<AudioClip>("sounds/door");
    EXPECT_EQ(door->name, "sounds/door");
    // 441 frames at 44100 Hz are 0.01 s, whether or not the name carries its extension.
    EXPECT_NEAR(door->length, 0.01, 1e-6);
    EXPECT_NEAR(tw->assets().load<AudioClip>("sounds/door.wav")->length, 0.01, 1e-6);
    // The same-named WAV lasts 1 s, so 0.25 s shows that the recipe was used.
    EXPECT_NEAR(tw->assets().load<AudioClip>("sounds/bell")->length, 0.25, 1e-6);
    // A name with no file, one that climbs out of the asset root, and one with a leading slash,
    // which fails although sounds/door itself exists.
    for (const char* bad : {"sounds/none", "../etc/passwd", "/sounds/door"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(tw->assets().load<AudioClip>(bad), LoadError);
    }
    try {
        tw->assets().load<AudioClip>("sounds/none");
    } catch (const LoadError& e) {
        // The loop above asserts the throw; here the message must mention both the recipe file and
        // the recorded formats that were looked for.
        EXPECT_NE(std::string(e.what()).find("none.json"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(".wav or .ogg"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace gloam
