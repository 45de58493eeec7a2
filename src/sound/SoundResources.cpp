/*
 * Builds sound, music and bank resources from file images and registers their loaders by file
 * extension. Wav samples go to a driver buffer, ogg images get a driver stream, and a bank holds
 * only handles to other sounds plus its play settings. Driver objects belong to the resource that
 * asked for them and are released in its destructor. The register functions need the resource
 * system to exist already, otherwise they do nothing.
 */
#include "sound/SoundResources.h"

#include "assets/ResourceManager.h"
#include "core/MemoryStats.h"
#include "core/RandomGenerator.h"
#include "core/Tokenizer.h"
#include "sound/LevelSoundBank.h"
#include "sound/SoundDriver.h"
#include "sound/WaveReader.h"

SoundResource::~SoundResource()
{
    // Buffer 0 means nothing was uploaded. The driver test covers a resource that is destroyed
    // while no driver is set.
    if (buffer && gSoundDriver)
        gSoundDriver->freeSound(buffer);
}

SoundResource* SoundResource::loadWav(const String& name, unsigned char* image, int size)
{
    auto* sound = new SoundResource;
    sound->setKeepsFileData(false);
    // The format is read even without a driver, so sample count and frequency are filled in while
    // sound is off.
    const WaveInfo info = readWave(image, size);
    sound->sampleCount = info.sampleCount;
    sound->bitsPerSample = info.bitsPerSample;
    sound->frequency = info.frequency;
    // Exactly two channels count as stereo; any other count reads as not stereo.
    sound->stereo = info.channels == 2;
    // The buffer stays 0 both without a driver and when the driver refuses the layout; the
    // resource is returned either way.
    if (gSoundDriver)
        sound->buffer = gSoundDriver->loadSoundFromMemory(name, image, size, info);
    return sound;
}

SoundResource* SoundResource::createEmpty()
{
    auto* sound = new SoundResource;
    sound->setEmpty();
    return sound;
}

MusicResource::~MusicResource()
{
    // The base destructor runs after this one and finds buffer 0, because load sets only the
    // stream.
    if (stream && gSoundDriver)
        gSoundDriver->freeStream(stream);
}

MusicResource* MusicResource::load(unsigned char* image, int size)
{
    auto* music = new MusicResource;
    // Unlike loadWav, this does not turn off keeping the file data: the stream decodes from the
    // compressed image while it plays, so the image has to outlive it.
    if (gSoundDriver && image && size > 0)
        music->stream = gSoundDriver->createStream(image, size);
    return music;
}

MusicResource* MusicResource::createEmpty()
{
    auto* music = new MusicResource;
    music->setEmpty();
    return music;
}

SoundBankResource* SoundBankResource::load(const unsigned char* text, int size)
{
    auto* bank = new SoundBankResource;
    bank->setKeepsFileData(false);
    Tokenizer tokens;
    tokens.setBuffer(text, size, false);
    String key;
    // Keys may come in any order. A repeated setting overwrites the earlier value, while each
    // Sound adds an entry. A word that matches no key is passed over, and absent keys keep the
    // defaults from the class.
    while (tokens.readToken(key, true)) {
        if (key.compareNoCase("Sound") == 0) {
            ResourceHandle sound;
            const String name = tokens.readString(true);
            if (gResourceSystem && !name.empty())
                gResourceSystem->requestResource(name, sound);
            // The handle is added even when the name is empty or there is no resource system. Such
            // an entry still counts as a sound and can be picked, and the channel table ignores a
            // play with an empty handle.
            bank->sounds.push_back(sound);
        } else if (key.compareNoCase("MinDist") == 0) {
            bank->minDistance = tokens.readFloat(true);
        } else if (key.compareNoCase("MaxDist") == 0) {
            bank->maxDistance = tokens.readFloat(true);
        } else if (key.compareNoCase("Volume") == 0) {
            bank->volume = tokens.readFloat(true);
        } else if (key.compareNoCase("VolumeVariation") == 0) {
            bank->volumeVariation = tokens.readFloat(true);
        } else if (key.compareNoCase("Pitch") == 0) {
            bank->pitch = tokens.readFloat(true);
        } else if (key.compareNoCase("PitchVariation") == 0) {
            bank->pitchVariation = tokens.readFloat(true);
        } else if (key.compareNoCase("PlayDuringPause") == 0) {
            bank->playDuringPause = tokens.readBool(true);
        } else if (key.compareNoCase("MaxCount") == 0) {
            bank->maxCount = tokens.readInt(true);
        } else if (key.compareNoCase("MaxCountStartedAtOnce") == 0) {
            bank->maxCountStartedAtOnce = tokens.readInt(true);
        }
    }
    return bank;
}

SoundBankResource* SoundBankResource::createEmpty()
{
    auto* bank = new SoundBankResource;
    bank->setEmpty();
    return bank;
}

ResourceHandle SoundBankResource::getRandomSound() const
{
    // Without this test an empty bank would ask for a random index between 0 and -1.
    if (sounds.empty())
        return ResourceHandle();
    // The upper bound is the last index, so a bank of three sounds asks for 0 to 2.
    return sounds[static_cast<size_t>(randomIntRange(0, static_cast<int>(sounds.size()) - 1, 0))];
}

float SoundBankResource::getRandomVolume() const
{
    // The variation goes both ways: volume 0.8 with variation 0.1 gives 0.7 to 0.9. The result is
    // not clamped here. Zero variation draws no random number.
    return volumeVariation != 0.0f ? volume + randomRange(-volumeVariation, volumeVariation, 0) : volume;
}

float SoundBankResource::getRandomPitch() const
{
    return pitchVariation != 0.0f ? pitch + randomRange(-pitchVariation, pitchVariation, 0) : pitch;
}

void registerSoundFileProcessors()
{
    if (!gResourceSystem)
        return;
    // Each registration passes two callbacks: the first builds the resource from the file's bytes,
    // the second makes the empty one used when the file is missing.
    gResourceSystem->registerFileProcessor(
        "snd",
        [](const String&, unsigned char* data, int length, int) -> Resource* {
            return SoundBankResource::load(data, length);
        },
        [](const String&) -> Resource* { return SoundBankResource::createEmpty(); }, MemorySound, true);
    gResourceSystem->registerFileProcessor(
        "wav",
        [](const String& name, unsigned char* data, int length, int) -> Resource* {
            return SoundResource::loadWav(name, data, length);
        },
        [](const String&) -> Resource* { return SoundResource::createEmpty(); }, MemorySound, true);
    gResourceSystem->registerFileProcessor(
        "lsb",
        [](const String&, unsigned char* data, int length, int) -> Resource* {
            return LevelSoundBankResource::load(data, length);
        },
        [](const String&) -> Resource* { return LevelSoundBankResource::createEmpty(); }, MemorySound, true);
}

void registerMusicFileProcessor()
{
    // Music is registered apart from the other sound files and under MemoryMusic instead of
    // MemorySound, so a caller can set up either group alone.
    if (!gResourceSystem)
        return;
    gResourceSystem->registerFileProcessor(
        "ogg",
        [](const String&, unsigned char* data, int length, int) -> Resource* {
            return MusicResource::load(data, length);
        },
        [](const String&) -> Resource* { return MusicResource::createEmpty(); }, MemoryMusic, true);
}
