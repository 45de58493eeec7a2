// The sound files a player may drop into the asset folder or a mod may ship:
// WAVE sounds, sound banks and level ambience. The first byte picks the
// reader (by its value modulo 3: 0 the WAVE reader, 1 the bank reader, 2 the
// ambience reader); the rest is the file.
#include "FuzzTarget.h"

#include <cstring>
#include <vector>

#include "sound/LevelSoundBank.h"
#include "sound/SoundResources.h"
#include "sound/WaveReader.h"
#include "tools/SoundGenerator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The file in a buffer of its own size, so a read past it is a read past
    // the allocation.
    std::vector<unsigned char> file(data + 1, data + size);
    switch (data[0] % 3) {
    case 0: {
        const WaveInfo info = readWave(file.data(), static_cast<int>(file.size()));
        // Every byte the reader vouched for is read, as the upload copies it.
        unsigned sum = 0;
        if (info.samples && info.bitsPerSample >= 8)
            for (long long i = 0; i < static_cast<long long>(info.sampleCount) * (info.bitsPerSample / 8); ++i)
                sum += info.samples[i];
        volatile unsigned sink = sum;
        (void)sink;
        break;
    }
    case 1:
        delete SoundBankResource::load(file.data(), static_cast<int>(file.size()));
        break;
    default:
        delete LevelSoundBankResource::load(file.data(), static_cast<int>(file.size()));
        break;
    }
    return 0;
}

namespace {

void addSoundSeed(FuzzSeeds& out, const std::string& name, unsigned char reader, const std::vector<unsigned char>& file)
{
    std::vector<char> bytes(1, static_cast<char>(reader));
    bytes.insert(bytes.end(), file.begin(), file.end());
    addFuzzSeed(out, name, bytes.data(), bytes.size());
}

std::vector<unsigned char> text(const char* value) { return std::vector<unsigned char>(value, value + strlen(value)); }

} // namespace

void writeFuzzSeeds(FuzzSeeds& out)
{
    addSoundSeed(out, "wave-mono-16", 0,
                 SoundGenerator::encodeWave(SoundGenerator::tone(0.01f, 440.0f, 0.5f, 22050, 1)));
    addSoundSeed(out, "wave-stereo-16", 0,
                 SoundGenerator::encodeWave(SoundGenerator::tone(0.005f, 440.0f, 0.5f, 22050, 2)));
    addSoundSeed(out, "bank", 1,
                 text("Sound Sounds/a.wav\nSound Sounds/b.ogg\nMinDist 32\nMaxDist 500\nVolume 0.8\n"
                      "VolumeVariation 0.1\nPitch 1\nPitchVariation 0.05\nPlayDuringPause 1\nMaxCount 2\n"
                      "MaxCountStartedAtOnce 1\n"));
    addSoundSeed(out, "ambience", 2,
                 text("randomSound Sounds/drip.wav 10 5 0.5 50 200\nbaseSound Sounds/wind.ogg\n"));
}
