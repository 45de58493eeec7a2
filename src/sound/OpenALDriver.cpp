/*
 * Plays sounds through OpenAL sources, one OpenALChannel per source, in three ways: a whole sample
 * in one buffer, an Ogg Vorbis image decoded piece by piece, or PCM handed in by the caller. Ogg
 * streams are filled once by playStreamEnd and then kept going by update, which has to be called
 * regularly; external streams advance only through addExternalStreamData. Both kinds draw their
 * buffers from the shared freeBuffers queue, and stopGenericStream returns them to it. All Ogg
 * decoding goes through the single decodeBuffer, whose content is handed to OpenAL before the next
 * refill overwrites it.
 */
#include "sound/OpenALDriver.h"

#include <AL/al.h>
#include <AL/alc.h>
// Our own callbacks only: the header's static ones would go unused.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/LogSystem.h"
#include "sound/SoundSettings.h"

// The state of one source. vorbisfile keeps the address of this struct as its data source, so a
// channel must not move in memory while its decoder is open; the driver therefore holds each one
// through its own heap allocation.
struct OpenALChannel {
    ALuint source = 0;
    // 0 marks an empty slot. A buffer stays in its slot even when it is unqueued and refilled, so
    // the slots tell which buffers this channel has to give back.
    ALuint buffers[OpenALDriver::streamBufferSlots] = {};
    OggVorbis_File vorbis;
    // True only between a successful open and clearVorbis; guards ov_clear against a struct that
    // was never opened.
    bool vorbisOpen = false;
    ALenum format = 0;
    int frequency = 0;
    // Set for a started Ogg or external stream only. A plain sound leaves it false, so update
    // passes over it.
    bool active = false;
    bool looping = false;
    // Ogg: the read position in the compressed image; external: the PCM
    // bytes already played and unqueued.
    int byteCounter = 0;
    // The Ogg stream being played; null for external streams, which is how update knows not to
    // refill them. The callbacks below also read through it.
    SoundStreamData* data = nullptr;

    OpenALChannel() { std::memset(&vorbis, 0, sizeof vorbis); }
};

namespace {

// alGetError returns the pending error and clears it, so each call reports on what happened since
// the previous check. The label tells which step that was.
void checkError(const char* label)
{
    const char* name = nullptr;
    switch (alGetError()) {
    case AL_INVALID_NAME: name = "AL_INVALID_NAME"; break;
    case AL_INVALID_ENUM: name = "AL_INVALID_ENUM"; break;
    case AL_INVALID_VALUE: name = "AL_INVALID_VALUE"; break;
    case AL_INVALID_OPERATION: name = "AL_INVALID_OPERATION"; break;
    case AL_OUT_OF_MEMORY: name = "AL_OUT_OF_MEMORY"; break;
    default: return;
    }
    logDeveloper(formatString("%s - %s\n", name, label));
}

// vorbisfile's callbacks over a channel's stream image; the byte counter
// is the position.
size_t memoryRead(void* destination, size_t size, size_t count, void* source)
{
    auto* channel = static_cast<OpenALChannel*>(source);
    if (!destination || !channel || !channel->data || !channel->data->image)
        return 0;
    const SoundStreamData& data = *channel->data;
    if (channel->byteCounter < 0 || channel->byteCounter >= data.size)
        return 0;
    if (size == 0 || count == 0)
        return 0;
    // The product is capped instead of wrapping around, so an oversized request just reads what is
    // left.
    const size_t wanted = size > SIZE_MAX / count ? SIZE_MAX : size * count;
    const size_t left = static_cast<size_t>(data.size - channel->byteCounter);
    // With an image of 1000 bytes and the counter at 900, a request for 8192 bytes copies 100 and
    // moves the counter to 1000; the next call returns 0, which vorbisfile takes as the end of the
    // data.
    const size_t n = std::min(wanted, left);
    std::memcpy(destination, data.image + channel->byteCounter, n);
    channel->byteCounter += static_cast<int>(n);
    return n;
}

int memorySeek(void* source, ogg_int64_t offset, int whence)
{
    auto* channel = static_cast<OpenALChannel*>(source);
    if (!channel || !channel->data)
        return -1;
    // Worked out in 64 bits, so that adding the offset cannot overflow the int counter before the
    // range check. For an image of 1000 bytes, SEEK_END with -100 gives 900.
    long long position = channel->byteCounter;
    if (whence == SEEK_SET)
        position = offset;
    else if (whence == SEEK_CUR)
        position += offset;
    else if (whence == SEEK_END)
        position = static_cast<long long>(channel->data->size) + offset;
    // A position past the end of the image is accepted, as with a file; memoryRead then returns 0.
    // A refused seek leaves the counter unchanged.
    if (position < 0 || position > 0x7fffffffLL)
        return -1;
    channel->byteCounter = static_cast<int>(position);
    return 0;
}

// Nothing is released here, since the image does not belong to the decoder.
int memoryClose(void* source) { return source && static_cast<OpenALChannel*>(source)->data ? 0 : -1; }

long memoryTell(void* source)
{
    auto* channel = static_cast<OpenALChannel*>(source);
    return channel && channel->data ? channel->byteCounter : 0;
}

// The order is fixed by ov_callbacks: read, seek, close, tell.
const ov_callbacks memoryCallbacks = {memoryRead, memorySeek, memoryClose, memoryTell};

bool hostIsBigEndian()
{
    // On a little-endian host the lowest byte, 1, comes first in memory; on a big-endian one the
    // first byte is 0.
    const unsigned one = 1;
    unsigned char first;
    std::memcpy(&first, &one, 1);
    return first == 0;
}

// May be called at any time and repeatedly, because the flag makes a second call do nothing.
void clearVorbis(OpenALChannel& channel)
{
    if (channel.vorbisOpen)
        ov_clear(&channel.vorbis);
    channel.vorbisOpen = false;
}

} // namespace

std::vector<String> OpenALDriver::listDevices()
{
    std::vector<String> names;
    const ALCchar* list = nullptr;
    if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT"))
        list = alcGetString(nullptr, ALC_ALL_DEVICES_SPECIFIER);
    else if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT"))
        list = alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
    // The list is a run of zero-terminated names closed by an empty one, so stepping over each
    // terminator leads to the next name or to the end.
    while (list && *list) {
        names.push_back(list);
        list += std::strlen(list) + 1;
    }
    // Always the last entry, also when neither extension exists; open relies on that position.
    names.push_back("Default");
    return names;
}

OpenALDriver::OpenALDriver() : decodeBuffer(decodeBufferSize) {}

OpenALDriver::~OpenALDriver()
{
    if (device)
        close();
}

bool OpenALDriver::open()
{
    // A chosen device first, the default device always last.
    std::vector<String> attempts;
    const std::vector<String> devices = listDevices();
    const int choice = SoundSettings::readDevice();
    // The setting counts from 1. With two named devices the list has three entries: 1 and 2 pick a
    // name, while 3 ("Default"), 0 and anything out of range leave only the default attempt.
    if (choice >= 1 && choice < static_cast<int>(devices.size()))
        attempts.push_back(devices[static_cast<size_t>(choice - 1)]);
    attempts.push_back(String());
    ALCdevice* opened = nullptr;
    for (const String& name : attempts) {
        opened = alcOpenDevice(name.empty() ? nullptr : name.c_str());
        if (opened)
            break;
    }
    if (!opened) {
        logError("Failed to open sound device!\n");
        return false;
    }
    // Stored before the steps that can still fail, so that close, which the destructor calls when
    // a device is set, releases it after a failed open. The same goes for the context below.
    device = opened;
    const ALCchar* specifier = alcGetString(opened, ALC_DEVICE_SPECIFIER);
    logPrint(formatString("Opened %s Device\n", specifier ? specifier : ""));

    ALCcontext* created = alcCreateContext(opened, nullptr);
    if (!created) {
        logError("Failed to create sound context!\n");
        return false;
    }
    context = created;
    if (!alcMakeContextCurrent(created)) {
        logError("Failed to make sound context current!\n");
        return false;
    }

    // Needs the current context, and runs before the driver makes its own sources, so the count
    // covers all that can be had.
    const int available = probeSourceCount();
    if (available == 0) {
        logError("No sound sources available!\n");
        return false;
    }
    numSources = std::min(available, SoundSettings::readMaxChannels(false));

    // Clears any older error, so that the check after each alGenSources speaks for that call
    // alone.
    alGetError();
    channels.clear();
    for (int i = 0; i < numSources; ++i) {
        auto channel = std::make_unique<OpenALChannel>();
        alGenSources(1, &channel->source);
        const bool failed = alGetError() != AL_NO_ERROR;
        channels.push_back(std::move(channel));
        if (failed) {
            logError("Failed to make sound sources!\n");
            return false;
        }
    }
    logPrint(formatString("Using %d sound sources\n", numSources));
    return true;
}

// Finds the number of available sources by making them one at a time until OpenAL refuses or
// maxProbedSources is reached, then deletes them all again.
int OpenALDriver::probeSourceCount()
{
    alGetError();
    ALuint sources[maxProbedSources];
    int count = 0;
    while (count < maxProbedSources) {
        alGenSources(1, &sources[count]);
        if (alGetError() != AL_NO_ERROR)
            break;
        ++count;
    }
    if (count > 0) {
        alDeleteSources(count, sources);
        // When one name in the list is refused, OpenAL deletes none of them, so they are then
        // tried one by one.
        if (alGetError() != AL_NO_ERROR)
            for (int i = 0; i < count; ++i)
                alDeleteSources(1, &sources[i]);
    }
    checkError("getMaxNumSources");
    return count;
}

// Tears down in the order OpenAL needs: buffers and sources while the context is still current,
// then the context, then the device, which cannot be closed while it has a context. Returns 1 only
// when a device was open and has closed.
int OpenALDriver::close()
{
    while (!freeBuffers.empty()) {
        const ALuint buffer = freeBuffers.front();
        freeBuffers.pop_front();
        alDeleteBuffers(1, &buffer);
    }
    for (auto& channel : channels) {
        clearVorbis(*channel);
        alDeleteSources(1, &channel->source);
    }
    channels.clear();
    numSources = 0;
    if (context) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(context));
        context = nullptr;
    }
    int result = 0;
    if (device) {
        result = alcCloseDevice(static_cast<ALCdevice*>(device)) ? 1 : 0;
        device = nullptr;
    }
    return result;
}

int OpenALDriver::getNumPlaying()
{
    int playing = 0;
    for (int i = 0; i < numSources; ++i)
        playing += isPlaying(i) ? 1 : 0;
    return playing;
}

// Reuses a returned buffer before making a new one. Gives 0 when OpenAL cannot make one, which the
// callers treat as an empty slot.
unsigned OpenALDriver::getFreeStreamBuffer()
{
    if (!freeBuffers.empty()) {
        const unsigned buffer = freeBuffers.front();
        freeBuffers.pop_front();
        return buffer;
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    checkError("getFreeStreamBuffer");
    return buffer;
}

// Fills decodeBuffer with 16-bit signed samples in the host's byte order and returns the bytes
// written. ov_read hands out only a small piece per call, hence the loop. Less than a full buffer
// means the stream ended or failed; 0 means nothing was left.
int OpenALDriver::readStream(OpenALChannel& channel)
{
    int decoded = 0;
    const int bigEndian = hostIsBigEndian() ? 1 : 0;
    while (decoded < decodeBufferSize) {
        int link = 0;
        const long got = ov_read(&channel.vorbis, decodeBuffer.data() + decoded, decodeBufferSize - decoded,
                                 bigEndian, 2, 1, &link);
        // A hole (decoding resumed mid-stream at a saved position) is
        // followed by good data: go on past it.
        if (got == OV_HOLE)
            continue;
        if (got <= 0)
            break;
        decoded += static_cast<int>(got);
    }
    return decoded;
}

// Rewinds only when nothing at all could be decoded. A looping track of two and a half buffers
// yields two full ones and a half one; the fourth call gets 0 bytes, seeks to the start and fills
// the buffer from there. Without looping, 0 is passed on as the end.
int OpenALDriver::refill(OpenALChannel& channel)
{
    int bytes = readStream(channel);
    if (bytes == 0 && channel.looping) {
        ov_pcm_seek(&channel.vorbis, 0);
        bytes = readStream(channel);
    }
    return bytes;
}

void OpenALDriver::update()
{
    for (int i = 0; i < numSources; ++i) {
        OpenALChannel& channel = *channels[static_cast<size_t>(i)];
        if (!channel.active)
            continue;
        if (channel.data) {
            ALint processed = 0;
            alGetSourcei(channel.source, AL_BUFFERS_PROCESSED, &processed);
            checkError("update1");
            while (processed-- > 0) {
                // Stays 0 when the unqueue fails, and the step is then skipped.
                ALuint buffer = 0;
                alSourceUnqueueBuffers(channel.source, 1, &buffer);
                checkError("update2");
                if (buffer == 0)
                    continue;
                const int bytes = refill(channel);
                // Nothing left: the buffer stays in its slot and goes back to
                // the free queue when the stream stops.
                if (bytes == 0)
                    continue;
                alBufferData(buffer, channel.format, decodeBuffer.data(), bytes, channel.frequency);
                checkError("update3");
                alSourceQueueBuffers(channel.source, 1, &buffer);
                checkError("update4");
            }
        }
        ALint state = 0;
        alGetSourcei(channel.source, AL_SOURCE_STATE, &state);
        checkError("update5");
        // OpenAL stops a source once all its queued buffers have been played, and queueing more
        // does not start it again.
        if (state != AL_PLAYING) {
            ALint queued = 0;
            alGetSourcei(channel.source, AL_BUFFERS_QUEUED, &queued);
            checkError("update6");
            // A stream that ran dry before its refill starts again.
            if (queued > 0) {
                alSourcePlay(channel.source);
                checkError("update7");
            }
        }
    }
}

void OpenALDriver::setMasterVolume(float volume)
{
    alListenerf(AL_GAIN, volume);
    checkError("setMasterVolume");
}

// Maps a world position to OpenAL coordinates relative to origin: x stays, z becomes height, and
// the y distance becomes depth along -z. The sign of y is dropped, so sounds on both sides are
// placed ahead. An offset of (30, -40, 10) gives (30, 10, -40).
void OpenALDriver::toListenerSpace(const Position3& position, float out[3]) const
{
    Vector3 d(0.0f, 0.0f, 0.0f);
    // Level -1 keeps the zero offset, which places the sound at (0, 0, -16), the same point as the
    // listener.
    if (position.level != -1)
        d = position - origin;
    out[0] = d.x;
    out[1] = d.z;
    out[2] = -std::max(std::fabs(d.y), 16.0f);
}

// The origin is set first, so the listener always comes out at (0, 0, -16). Sources with a y
// distance of 16 or less thus lie level with it in depth, and one at 40 lies 24 ahead. Sources
// placed earlier keep coordinates from the old origin until setSoundPosition is called for them
// again.
void OpenALDriver::setListenerPosition(const Position3& position)
{
    origin = position;
    float at[3];
    toListenerSpace(position, at);
    alListenerfv(AL_POSITION, at);
    checkError("setListenerPosition1");
    // The first three values look along -z, the last three give +y as up, matching the axes of
    // toListenerSpace.
    const float orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
    alListenerfv(AL_ORIENTATION, orientation);
    checkError("setListenerPosition2");
}

void OpenALDriver::stopStream(int source)
{
    if (!validSource(source))
        return;
    stopGenericStream(source);
    clearVorbis(*channels[static_cast<size_t>(source)]);
}

void OpenALDriver::stopSound(int source)
{
    if (!validSource(source))
        return;
    const ALuint name = channels[static_cast<size_t>(source)]->source;
    alSourceStop(name);
    checkError("stopSound1");
    // Detaches the sample, since OpenAL refuses to delete a buffer that a source still uses.
    alSourcei(name, AL_BUFFER, 0);
    checkError("stopSound2");
}

void OpenALDriver::setVolume(int source, float volume)
{
    if (!validSource(source))
        return;
    // OpenAL rejects a negative gain and would keep the old one, so it is raised to 0.
    alSourcef(channels[static_cast<size_t>(source)]->source, AL_GAIN, std::max(volume, 0.0f));
    checkError("setVolume");
}

void OpenALDriver::setSoundPosition(int source, const Position3& position)
{
    if (!validSource(source))
        return;
    float at[3];
    toListenerSpace(position, at);
    alSourcefv(channels[static_cast<size_t>(source)]->source, AL_POSITION, at);
    checkError("setSoundPosition");
}

void OpenALDriver::setMinMaxDistance(int source, float minDistance, float maxDistance)
{
    (void)maxDistance;
    if (!validSource(source))
        return;
    // The maximum is not used. A minimum of 50 sets a reference distance of 100, the distance up
    // to which OpenAL's default model plays at full gain.
    alSourcef(channels[static_cast<size_t>(source)]->source, AL_REFERENCE_DISTANCE, 2.0f * minDistance);
    checkError("setMinMaxDistance");
}

void OpenALDriver::setPitch(int source, int frequency, float pitch)
{
    (void)frequency;
    if (!validSource(source))
        return;
    alSourcef(channels[static_cast<size_t>(source)]->source, AL_PITCH, pitch);
    checkError("setPitch");
}

// A started stream also counts as playing while its source has stopped for want of data, as long
// as it loops or has buffers queued; update will start it again. For a plain sound only the state
// of the source counts.
bool OpenALDriver::isPlaying(int source)
{
    if (!validSource(source))
        return false;
    OpenALChannel& channel = *channels[static_cast<size_t>(source)];
    ALint state = 0;
    alGetSourcei(channel.source, AL_SOURCE_STATE, &state);
    checkError("isPlaying1");
    if (state == AL_PLAYING)
        return true;
    if (!channel.active)
        return false;
    if (channel.looping)
        return true;
    ALint queued = 0;
    alGetSourcei(channel.source, AL_BUFFERS_QUEUED, &queued);
    checkError("isPlaying2");
    return queued > 0;
}

void OpenALDriver::setSoundLooping(int source, bool loop)
{
    if (!validSource(source))
        return;
    alSourcei(channels[static_cast<size_t>(source)]->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    checkError("setSoundLooping");
}

// Looping by OpenAL has to be off here: it would repeat the queued buffers, and they would never
// become processed for update to refill. refill does the looping instead. Stopping the stream
// clears the flag, so it has to be set after a stop.
void OpenALDriver::setStreamLooping(int source, SoundStreamData* stream, bool loop)
{
    (void)stream;
    if (!validSource(source))
        return;
    OpenALChannel& channel = *channels[static_cast<size_t>(source)];
    alSourcei(channel.source, AL_LOOPING, AL_FALSE);
    checkError("setStreamLooping");
    channel.looping = loop;
}

unsigned OpenALDriver::loadSoundFromMemory(const String& name, const unsigned char* image, int size,
                                           const WaveInfo& info)
{
    (void)image, (void)size;
    ALenum format = 0;
    if (info.channels == 1 && info.bitsPerSample == 8)
        format = AL_FORMAT_MONO8;
    else if (info.channels == 1 && info.bitsPerSample == 16)
        format = AL_FORMAT_MONO16;
    else if (info.channels == 2 && info.bitsPerSample == 8)
        format = AL_FORMAT_STEREO8;
    else if (info.channels == 2 && info.bitsPerSample == 16)
        format = AL_FORMAT_STEREO16;
    if (format == 0 || !info.samples) {
        logError(formatString("Invalid sound format in %s (channels - %d, bits - %d)\n", name.c_str(),
                              info.channels, info.bitsPerSample));
        return 0;
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    checkError("loadSoundFromMemory1");
    if (buffer == 0)
        return 0;
    // Whole frames only: a file cut short may end inside one.
    const int frameBytes = info.channels * info.bitsPerSample / 8;
    // sampleCount counts single values, not frames. For 16-bit stereo a frame has 4 bytes: 1001
    // values are 2002 bytes, cut to 2000.
    int bytes = info.sampleCount * (info.bitsPerSample / 8);
    bytes -= bytes % frameBytes;
    alBufferData(buffer, format, info.samples, bytes, info.frequency);
    checkError("loadSoundFromMemory2");
    return buffer;
}

// Only the pointer is stored, and memoryRead goes on reading through it during playback, so the
// image has to outlive the stream.
SoundStreamData* OpenALDriver::createStream(const unsigned char* image, int size)
{
    auto* stream = new SoundStreamData;
    stream->image = image;
    stream->size = size;
    return stream;
}

// The source has to be stopped beforehand, because OpenAL does not change the buffer of a playing
// one.
void OpenALDriver::playSoundEnd(int source, unsigned buffer)
{
    if (!validSource(source))
        return;
    OpenALChannel& channel = *channels[static_cast<size_t>(source)];
    alSourcei(channel.source, AL_BUFFER, static_cast<ALint>(buffer));
    checkError("playSoundEnd1");
    alSourcePlay(channel.source);
    checkError("playSoundEnd2");
    channel.active = false;
}

// Opens the decoder on the stream, fills the first buffers and starts the source. The channel is
// marked active only at the very end, so after a refused stream update leaves it alone. If the
// opening of a short track has to loop, setStreamLooping must come before this call, as the first
// refills already look at the flag.
void OpenALDriver::playStreamEnd(int source, SoundStreamData* stream, int startOffset)
{
    if (!validSource(source))
        return;
    OpenALChannel& channel = *channels[static_cast<size_t>(source)];
    channel.format = 0;
    channel.byteCounter = 0;
    // Set before opening, because ov_open_callbacks reads the headers at once through memoryRead,
    // which takes the image from here and the position from byteCounter.
    channel.data = stream;
    channel.active = false;
    alSourcei(channel.source, AL_BUFFER, 0);
    checkError("playStreamEnd1");
    // The struct is reused below, so a decoder still open from an earlier stream has to be
    // released first.
    clearVorbis(channel);
    if (!stream || ov_open_callbacks(&channel, &channel.vorbis, nullptr, 0, memoryCallbacks) != 0) {
        // vorbisOpen is still false here, so a later clearVorbis does not touch the struct.
        std::memset(&channel.vorbis, 0, sizeof channel.vorbis);
        channel.data = nullptr;
        return;
    }
    channel.vorbisOpen = true;
    vorbis_info* info = ov_info(&channel.vorbis, -1);
    if (!info || (info->channels != 1 && info->channels != 2)) {
        clearVorbis(channel);
        channel.data = nullptr;
        return;
    }
    channel.format = info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    channel.frequency = static_cast<int>(info->rate);
    ALint processed = 0;
    alGetSourcei(channel.source, AL_BUFFERS_PROCESSED, &processed);
    checkError("playStreamEnd2");
    // An offset in bytes of the compressed image, as getStreamReadPosition returns it. It is
    // applied only now because the headers at the start of the image had to be read first; the
    // jump shows up as a hole, which readStream passes over.
    if (startOffset != 0)
        channel.byteCounter = startOffset;
    for (int slot = 0; slot < streamBuffers; ++slot) {
        // A slot still holding a buffer from before gives it back first.
        if (channel.buffers[slot] != 0)
            freeBuffers.push_back(channel.buffers[slot]);
        channel.buffers[slot] = getFreeStreamBuffer();
        if (channel.buffers[slot] == 0)
            continue;
        // A track shorter than all the buffers leaves the remaining ones in their slots, filled
        // with nothing and not queued.
        const int bytes = refill(channel);
        if (bytes == 0)
            continue;
        alBufferData(channel.buffers[slot], channel.format, decodeBuffer.data(), bytes, channel.frequency);
        checkError("playStreamEnd3");
        alSourceQueueBuffers(channel.source, 1, &channel.buffers[slot]);
        checkError("playStreamEnd4");
    }
    alSourcePlay(channel.source);
    checkError("playStreamEnd5");
    channel.active = true;
}

void OpenALDriver::freeSound(unsigned buffer)
{
    if (buffer == 0)
        return;
    const ALuint name = buffer;
    alDeleteBuffers(1, &name);
    checkError("freeSound");
}

bool OpenALDriver::pauseSource(int source)
{
    if (validSource(source))
        alSourcePause(channels[static_cast<size_t>(source)]->source);
    return true;
}

bool OpenALDriver::resumeSource(int source)
{
    if (validSource(source))
        alSourcePlay(channels[static_cast<size_t>(source)]->source);
    return true;
}

// The first two sources are kept for music, so other sounds cannot take them. With 32 sources the
// other kinds share 30 beginning at index 2; with two or fewer they get none.
void OpenALDriver::getChannelRange(SoundKind kind, int& first, int& count)
{
    switch (kind) {
    case SoundKind::Music:
        first = 0, count = 2;
        return;
    case SoundKind::Mono:
    case SoundKind::Stereo:
    case SoundKind::Stream:
    case SoundKind::Dialog:
        first = 2, count = std::max(numSources - 2, 0);
        return;
    }
    first = 0, count = 0;
}

bool OpenALDriver::isPositional(SoundKind kind)
{
    // OpenAL does not place stereo buffers in space, which leaves out the Stereo kind.
    return kind == SoundKind::Mono || kind == SoundKind::Stream || kind == SoundKind::Dialog;
}

// Prepares a channel for PCM from the caller; nothing plays until the first addExternalStreamData.
// The source should have been stopped with stopGenericStream, which unqueues its buffers and
// clears active. A channel count other than 1 or 2 leaves the format at 0, and the stream then
// takes no data.
int OpenALDriver::startExternalStream(int source, int channelCount, int frequency)
{
    if (!validSource(source))
        return source;
    OpenALChannel& channel = *channels[static_cast<size_t>(source)];
    channel.format = 0;
    channel.byteCounter = 0;
    channel.data = nullptr;
    for (ALuint& buffer : channel.buffers) {
        if (buffer != 0)
            freeBuffers.push_back(buffer);
        buffer = 0;
    }
    if (channelCount == 1)
        channel.format = AL_FORMAT_MONO16;
    else if (channelCount == 2)
        channel.format = AL_FORMAT_STEREO16;
    channel.frequency = frequency;
    return source;
}

// There is room while a slot is empty or a queued buffer has been played to its end.
bool OpenALDriver::canAddExternalStreamData(int source)
{
    if (!validSource(source))
        return false;
    OpenALChannel& channel = *channels[static_cast<size_t>(source)];
    if (channel.format == 0)
        return false;
    for (ALuint buffer : channel.buffers)
        if (buffer == 0)
            return true;
    ALint processed = 0;
    alGetSourcei(channel.source, AL_BUFFERS_PROCESSED, &processed);
    checkError("canAddExternalStreamData");
    return processed > 0;
}

// Takes all the frames or none: returns frames, or 0 when every slot is filled and no buffer has
// been played yet. The first accepted piece starts the source.
int OpenALDriver::addExternalStreamData(int source, const short* samples, int frames)
{
    if (!validSource(source) || frames <= 0 || !samples)
        return 0;
    OpenALChannel& channel = *channels[static_cast<size_t>(source)];
    if (channel.format == 0)
        return 0;
    // Empty slots are filled first; after that the oldest played buffer is taken from the queue
    // and reused, staying in its slot.
    ALuint* slot = std::find(std::begin(channel.buffers), std::end(channel.buffers), 0u);
    ALuint buffer = 0;
    if (slot != std::end(channel.buffers)) {
        buffer = *slot = getFreeStreamBuffer();
    } else {
        ALint processed = 0;
        alGetSourcei(channel.source, AL_BUFFERS_PROCESSED, &processed);
        checkError("addExternalStreamData1");
        if (processed > 0) {
            alSourceUnqueueBuffers(channel.source, 1, &buffer);
            checkError("addExternalStreamData2");
            // The size has to be read before the new data replaces it. Adding it to the counter
            // makes up for OpenAL's offset, which drops by the length of the removed buffer.
            ALint size = 0;
            alGetBufferi(buffer, AL_SIZE, &size);
            channel.byteCounter += size;
        }
    }
    if (buffer == 0)
        return 0;
    const int bytes = frames * (channel.format == AL_FORMAT_STEREO16 ? 4 : 2);
    alBufferData(buffer, channel.format, samples, bytes, channel.frequency);
    checkError("addExternalStreamData3");
    alSourceQueueBuffers(channel.source, 1, &buffer);
    checkError("addExternalStreamData4");
    if (!channel.active) {
        alSourcePlay(channel.source);
        checkError("addExternalStreamData5");
        channel.active = true;
    }
    return frames;
}

// Seconds played since the start of the stream: the offset within the buffers still queued, plus
// the length of those already removed.
float OpenALDriver::getExternalStreamPosition(int source)
{
    if (!validSource(source))
        return 0.0f;
    OpenALChannel& channel = *channels[static_cast<size_t>(source)];
    if (channel.frequency <= 0)
        return 0.0f;
    ALfloat offset = 0.0f;
    alGetSourcef(channel.source, AL_SEC_OFFSET, &offset);
    // Frames per byte: a 16-bit stereo frame has 4 bytes, a mono one 2. At 44100 Hz stereo, 176400
    // removed bytes are 44100 frames or 1 second; with an offset of 0.2 the result is 1.2.
    const float perByte = channel.format == AL_FORMAT_STEREO16 ? 0.25f : 0.5f;
    return offset + static_cast<float>(channel.byteCounter) * perByte / static_cast<float>(channel.frequency);
}

// Ends an Ogg or external stream and returns its buffers to the free queue. The decoder stays
// open; stopStream closes it afterwards. byteCounter is left as it was.
void OpenALDriver::stopGenericStream(int source)
{
    if (!validSource(source))
        return;
    OpenALChannel& channel = *channels[static_cast<size_t>(source)];
    // Stopping marks every queued buffer as processed, so the loop below can take them all out.
    // This comes before they are given back, since OpenAL refuses new data for a buffer that is
    // still queued.
    alSourceStop(channel.source);
    checkError("stopGenericStream1");
    ALint processed = 0;
    alGetSourcei(channel.source, AL_BUFFERS_PROCESSED, &processed);
    checkError("stopGenericStream2");
    while (processed-- > 0) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(channel.source, 1, &buffer);
        checkError("stopGenericStream3");
    }
    ALint queued = 0;
    alGetSourcei(channel.source, AL_BUFFERS_QUEUED, &queued);
    if (queued > 0)
        logWarning("Sound buffer still queued even after stopped\n");
    alSourcei(channel.source, AL_BUFFER, 0);
    checkError("stopGenericStream6");
    for (ALuint& buffer : channel.buffers) {
        if (buffer != 0)
            freeBuffers.push_back(buffer);
        buffer = 0;
    }
    channel.active = false;
    channel.looping = false;
    channel.data = nullptr;
}

// For an Ogg stream this is how far the compressed image has been read, which runs ahead of what
// is heard because buffers are decoded in advance.
int OpenALDriver::getStreamReadPosition(int source)
{
    return validSource(source) ? channels[static_cast<size_t>(source)]->byteCounter : 0;
}

// Counts played buffers too, until they are unqueued.
int OpenALDriver::getQueuedBuffers(int source)
{
    if (!validSource(source))
        return 0;
    ALint queued = 0;
    alGetSourcei(channels[static_cast<size_t>(source)]->source, AL_BUFFERS_QUEUED, &queued);
    return queued;
}

// Adds up the PCM bytes held by the buffers in the slots, whether they are queued or not.
int OpenALDriver::getSlotBytes(int source)
{
    if (!validSource(source))
        return 0;
    int total = 0;
    for (ALuint buffer : channels[static_cast<size_t>(source)]->buffers)
        if (buffer != 0) {
            ALint size = 0;
            alGetBufferi(buffer, AL_SIZE, &size);
            total += size;
        }
    return total;
}

float OpenALDriver::getSourceGain(int source)
{
    if (!validSource(source))
        return 0.0f;
    // Stays -1 when the query fails, which tells a failure from a silent source.
    ALfloat gain = -1.0f;
    alGetSourcef(channels[static_cast<size_t>(source)]->source, AL_GAIN, &gain);
    return gain;
}
