// The shipped sounds are the generator's output, and every sound the
// shipped data names is among them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "sound/SoundTestKit.h"
#include "sound/WaveReader.h"
#include "tools/SoundGenerator.h"

namespace soundgeneratortest {

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(SoundGeneratorTest, RegeneratesTheShippedSoundsExactly)
{
    char pattern[] = "/tmp/vw_soundgen_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    ASSERT_TRUE(SoundGenerator().writeAll(String(root)));
    std::set<std::string> generated;
    for (const String& name : SoundGenerator::soundNames()) {
        generated.insert(name);
        const std::string shipped = readBytes(std::string(VOIDWAKE_SOURCE_DATA) + "/" + name);
        EXPECT_FALSE(shipped.empty()) << name << " is not shipped";
        EXPECT_TRUE(readBytes(root + "/" + name) == shipped) << name << " differs from the generator's output";
    }
    // Nothing shipped under Sounds that the generator does not make.
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(VOIDWAKE_SOURCE_DATA) + "/Sounds")) {
        if (!entry.is_regular_file())
            continue;
        const std::string name =
            std::filesystem::relative(entry.path(), std::string(VOIDWAKE_SOURCE_DATA)).generic_string();
        EXPECT_TRUE(generated.count(name)) << name << " is shipped but not generated";
    }
    std::filesystem::remove_all(root);
}

// Sound names in the database's entries (as written), in the models'
// animation events (under "Sounds/"), the sounds the banks pick from, and
// the sounds the code names.
TEST(SoundGeneratorTest, EverySoundTheDataNamesIsShipped)
{
    const std::string data = VOIDWAKE_SOURCE_DATA;
    const std::regex soundName(R"(([A-Za-z0-9_/]+\.(wav|ogg|snd)))");
    const std::regex soundKey(R"((?:^|\n)[ \t]*[A-Za-z]*Sound[ \t]+"?([^"\s]+))");
    std::set<std::string> named;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
        const std::string ext = entry.path().extension().string();
        const bool database = ext == ".gdb";
        const bool model = ext == ".mdl";
        const bool bank = ext == ".snd";
        if (!database && !model && !bank)
            continue;
        const std::string text = readBytes(entry.path().string());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), soundName); it != std::sregex_iterator(); ++it) {
            const std::string name = (*it)[1];
            named.insert(model ? "Sounds/" + name : name);
        }
        // A database key for a sound names its file, with or without an
        // extension: one that names no file ends the game when it plays.
        if (database)
            for (auto it = std::sregex_iterator(text.begin(), text.end(), soundKey); it != std::sregex_iterator();
                 ++it)
                named.insert((*it)[1]);
    }
    // The code plays some sounds by their file name.
    const std::regex codeName(R"re("(Sounds/[^"\s]+\.(wav|ogg|snd))")re");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             std::filesystem::path(data + "/../src").lexically_normal())) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h")
            continue;
        const std::string text = readBytes(entry.path().string());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), codeName); it != std::sregex_iterator(); ++it)
            named.insert((*it)[1]);
    }
    EXPECT_GT(named.size(), 30u);
    for (const std::string& name : named)
        EXPECT_TRUE(std::filesystem::is_regular_file(data + "/" + name)) << name << " is named but not shipped";
}

TEST(SoundGeneratorTest, WaveFilesHoldTheirToneAsSixteenBitSamples)
{
    SoundGenerator::Clip clip = SoundGenerator::tone(0.1f, 1000.0f, 0.5f, 22050, 2);
    ASSERT_EQ(clip.samples.size(), 2205u * 2u);
    std::vector<unsigned char> bytes = SoundGenerator::encodeWave(clip);
    const WaveInfo info = readWave(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.frequency, 22050);
    EXPECT_EQ(info.bitsPerSample, 16);
    EXPECT_EQ(info.sampleCount, 4410);
    int peak = 0;
    for (int i = 0; i < info.sampleCount; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(static_cast<int16_t>(info.samples[2 * i] |
                                                                             info.samples[2 * i + 1] << 8))));
    EXPECT_NEAR(peak, 16384, 200);
}

} // namespace soundgeneratortest
