// xmrender as a program: the WAV it writes for a generated song, and the options and failures
// it refuses with a message and a non-zero status.
#include "failing_outputs.h"
#include "support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using testsupport::runProgram;

namespace {

// Joins count bytes starting at offset at, lowest first. The rate 22050 is stored as 0x22 0x56,
// which gives 34 + 86 * 256. The cast to uint8_t keeps bytes above 127 from being sign-extended
// into the higher bits. count may be at most 4, and the caller makes sure the bytes exist.
uint32_t little(const std::string& bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
    return value;
}

std::string song() {
    return std::string(SHOW_DATA) + "/marb4.xm";
}

TEST(Xmrender, WritesAStereo16BitWavOfTheAskedLengthAndRate) {
    testsupport::TempDir dir("xmrender");
    const fs::path wav = dir.path / "out.wav";
    const auto run =
        runProgram(XMRENDER_PATH " " + song() + " " + wav.string() + " --seconds 1.5 --rate 22050");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("1.50 s of"), std::string::npos) << run.out;
    const std::string bytes = testsupport::readFile(wav);
    // Stops the test here if the header is incomplete, since the reads below index into it without
    // checks.
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(little(bytes, 22, 2), 2u) << "channels";
    EXPECT_EQ(little(bytes, 24, 4), 22050u) << "rate";
    EXPECT_EQ(little(bytes, 34, 2), 16u) << "bits";
    // A frame is two 16-bit samples, 4 bytes, so the data size should be 132300 and the whole file
    // 132344 bytes with its 44-byte header.
    const uint32_t frames = 33075; // 1.5 s at 22050 Hz
    EXPECT_EQ(little(bytes, 40, 4), frames * 4);
    EXPECT_EQ(bytes.size(), 44u + frames * 4);
    // A correct header over pure silence would pass everything above, so at least one sample byte
    // must be non-zero.
    bool sound = false;
    for (size_t i = 44; i < bytes.size() && !sound; ++i)
        sound = bytes[i] != 0;
    EXPECT_TRUE(sound) << "the song plays from its first row";
}

TEST(Xmrender, RefusesWhatItCannotDo) {
    testsupport::TempDir dir("xmrender");
    const std::string out = (dir.path / "out.wav").string();
    const std::string notASong = (dir.path / "text.xm").string();
    // Leaves an empty file, which can be opened but holds no song; that separates the "not an XM
    // song" case from the one where the file is missing.
    std::fclose(std::fopen(notASong.c_str(), "w"));
    struct Case {
        std::string args;
        int status;
        const char* message;
    };
    // Status 2 stands for arguments that cannot be used, including a channel the song does not
    // have, and status 1 for files that cannot be read or written. The numeric cases sit just
    // outside the limits where they can: 3601 seconds is one more than the 3600 another test here
    // renders.
    const Case cases[] = {
        {"", 2, "usage: xmrender"},
        {song(), 2, "usage: xmrender"},
        {song() + " " + out + " --seconds 0", 2, "bad --seconds '0'"},
        {song() + " " + out + " --seconds 3601", 2, "bad --seconds '3601'"},
        {song() + " " + out + " --seconds ten", 2, "bad --seconds 'ten'"},
        {song() + " " + out + " --rate 7999", 2, "bad --rate '7999'"},
        {song() + " " + out + " --rate 44100.5", 2, "bad --rate '44100.5'"},
        {song() + " " + out + " --rate", 2, "unknown or incomplete option '--rate'"},
        {song() + " " + out + " --loud", 2, "unknown or incomplete option '--loud'"},
        {"no/such.xm " + out, 1, "cannot load 'no/such.xm'"},
        {notASong + " " + out, 1, "not an XM song"},
        {song() + " " + dir.path.string() + "/no/such/dir/out.wav", 1, "cannot write"},
        {song() + " " + out + " --solo 12", 2,
         "has 10 channels (0 to 9): there is no channel 12 to solo"},
        {song() + " " + out + " --mute 3,40", 2, "there is no channel 40 to mute"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.args);
        const auto run = runProgram(XMRENDER_PATH " " + k.args + " 2>&1");
        EXPECT_EQ(run.status, k.status);
        EXPECT_NE(run.out.find(k.message), std::string::npos) << run.out;
        // Since no case may create this file, every case also starts without it.
        EXPECT_FALSE(fs::exists(out)) << "nothing written";
    }
}

// The song is never its own output, by whatever name it is given.
TEST(Xmrender, RefusesToWriteOverTheSongItReads) {
    testsupport::TempDir dir("xmrender");
    const fs::path copy = dir.path / "song.xm";
    fs::copy_file(song(), copy);
    // The link has another name and extension but leads to the same file.
    fs::create_symlink(copy, dir.path / "link.wav");
    const std::string before = testsupport::readFile(copy);
    // Comparing the arguments as text would catch only the first of these; the second has an extra
    // "." in its path and the third goes through the link.
    for (const std::string& out :
         {copy.string(), (dir.path / "." / "song.xm").string(), (dir.path / "link.wav").string()}) {
        SCOPED_TRACE(out);
        const auto run = runProgram(XMRENDER_PATH " " + copy.string() + " " + out + " 2>&1");
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.out.find("is the song it reads"), std::string::npos) << run.out;
        // The refusal has to come before the output is opened for writing, or the song would
        // already be damaged.
        EXPECT_EQ(testsupport::readFile(copy), before);
    }
}

// A full device, a full or too small disk, a read-only folder: the reason, status 1, and no WAV
// (nor a part of one) left where it was to be.
TEST(Xmrender, SaysWhyItCannotWriteAndLeavesNoWav) {
    testsupport::FailingOutputs places;
    const auto devFull = runProgram(XMRENDER_PATH " " + song() + " /dev/full --seconds 1 2>&1");
    EXPECT_EQ(devFull.status, 1);
    EXPECT_NE(devFull.out.find("cannot write /dev/full: No space left on device"),
              std::string::npos)
        << devFull.out;
    // The program must not report success after a failed write.
    EXPECT_EQ(devFull.out.find("rendered"), std::string::npos) << devFull.out;
    for (const auto& place : places.folders()) {
        SCOPED_TRACE(place.folder);
        const std::string out = place.folder + "/a.wav";
        // Sixty seconds at 44100 Hz come to 10584000 bytes, about ten times the 1 MiB disk, so
        // writing fails partway even on the disk that starts empty.
        const auto run =
            runProgram(XMRENDER_PATH " " + song() + " " + out + " --loop --seconds 60 2>&1");
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.out.find("cannot write " + out + ": " + place.reason), std::string::npos)
            << run.out;
        EXPECT_FALSE(fs::exists(out));
        // The unfinished output carries the .part suffix, so its removal is checked separately
        // from the final name.
        EXPECT_FALSE(fs::exists(out + ".part"));
    }
}

// A song that ends before --seconds gives a WAV whose header counts the sound it holds.
TEST(Xmrender, HeaderCountsTheSoundOfASongThatEndsEarly) {
    testsupport::TempDir dir("xmrender");
    const fs::path wav = dir.path / "out.wav";
    // An hour is asked for so that the song's own end, and not the limit, decides the length.
    const auto run =
        runProgram(XMRENDER_PATH " " + song() + " " + wav.string() + " --seconds 3600");
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string bytes = testsupport::readFile(wav);
    // With sound after the header guaranteed, the subtractions below cannot wrap around.
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_LT(bytes.size(), 44u + 3600u * 44100 * 4) << "the song ends";
    // The data size at offset 40 leaves out the 44 header bytes, while the RIFF size at offset 4
    // leaves out only the first 8. The two therefore differ by 36, and both have to match the real
    // file size.
    EXPECT_EQ(little(bytes, 40, 4), bytes.size() - 44);
    EXPECT_EQ(little(bytes, 4, 4), bytes.size() - 8);
}

TEST(Xmrender, HelpGoesToStandardOutput) {
    // Standard error is thrown away, so help printed there would leave run.out empty and fail the
    // test.
    const auto run = runProgram(XMRENDER_PATH " --help 2>/dev/null");
    EXPECT_EQ(run.status, 0);
    // rfind with position 0 can match only at the very start, so nothing may be printed before the
    // usage line.
    EXPECT_EQ(run.out.rfind("usage: xmrender SONG.xm OUT.wav", 0), 0u) << run.out;
}

} // namespace
