/*
 * Turns a fixed list of sound names into file contents and writes them to disk. writeAll asks
 * generateAll for the files; that walks soundNames, turns a ".snd" name into text with bankText
 * and hands the others to makeSound. There a hash of the name seeds the noise, sets the pitch and
 * numbers the Ogg stream, recipe picks a synthesis function by words in the name, and an encoder
 * packs the mono samples. No state outlives a call. tone and the two encoders also work on clips
 * of other rates and channel counts.
 */
#include "tools/SoundGenerator.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

constexpr double twoPi = 6.283185307179586;
// The recipes synthesise at this rate and makeSound stamps it on the clip; a clip labelled with
// another rate would play at the wrong speed and pitch. tone takes its own rate instead.
constexpr int rate = 22050;

// The sounds the shipped data and the client name. Banks (".snd") get
// their variants from bankVariants.
const char* const soundList[] = {
    // The "GameSystem" entry's sounds.
    "Sounds/identifying.ogg", "Sounds/doneIdentifying.ogg", "Sounds/openingChest.ogg", "Sounds/searchingStash.ogg",
    "Sounds/searchingWreck.ogg", "Sounds/searchingObject.ogg", "Sounds/creatingGate.ogg", "Sounds/scanning.ogg",
    "Sounds/timeTick.ogg", "Sounds/lowHull.ogg", "Sounds/tradeRequest.ogg", "Sounds/propaganda.ogg",
    "Sounds/espionage.ogg", "Sounds/sabotage.ogg", "Sounds/rumor.ogg", "Sounds/miningRock.ogg",
    "Sounds/researchingAnomaly.ogg", "Sounds/escapePod.ogg", "Sounds/plantingBomb.ogg", "Sounds/defusingBomb.ogg",
    "Sounds/shieldsDown.ogg", "Sounds/armorPlatingDestroyed.ogg", "Sounds/componentInstalled.ogg",
    "Sounds/componentInstalling.ogg",
    // Traps, gates, secrets and teleports of the entries.
    "Sounds/trapClick.ogg", "Sounds/trapLaunch.ogg", "Sounds/trapShock.ogg", "Sounds/trapDisarm.ogg",
    "Sounds/trapHiss.ogg", "Sounds/trapHum.ogg", "Sounds/trapAlarm.ogg", "Sounds/wormhole.ogg", "Sounds/teleport.ogg",
    "Sounds/secretFound.ogg", "Sounds/gateTravel.ogg", "Sounds/iceCrack.ogg",
    // The models' animation events.
    "Sounds/fire.ogg", "Sounds/dock_open.ogg", "Sounds/dock_close.ogg", "Sounds/crate_open.ogg",
    // The client's own.
    "Sounds/Items/chipInSocket.ogg", "Sounds/Items/crewDeath.ogg", "Sounds/Items/drinkUse.wav",
    "Sounds/Items/itemBroke.ogg", "Sounds/Items/itemRepair.ogg", "Sounds/Items/money.wav",
    "Sounds/Items/uniqueSpawn.ogg", "Sounds/Magic/lifesteal.wav", "Sounds/Monsters/Zombie/onsight.wav",
    "Sounds/Objects/doorLocked.ogg", "Sounds/Objects/lockPicked.ogg", "Sounds/Objects/teleport.wav",
    "Sounds/Player/discoveredGate.snd", "Sounds/Player/resurrect.ogg", "Sounds/Ship/Thrusters_loop.snd",
    "Sounds/Ship/Thrusters_loop.wav", "Sounds/Ship/boardingAttack.ogg", "Sounds/Ship/boardingSuccess.ogg",
    "Sounds/Ship/escapePodLaunched.snd", "Sounds/Ship/escapePodRescued.snd", "Sounds/Ship/strandedCrew.ogg",
    "Sounds/Ship/hullStrain.ogg",
    "Sounds/achievementUnlocked.ogg", "Sounds/alarm.ogg", "Sounds/allianceSigned.ogg", "Sounds/crewLevelUp.ogg",
    "Sounds/debugBeep.ogg", "Sounds/declaredWar.snd", "Sounds/gamblingFailure.ogg", "Sounds/gamblingSuccess.ogg",
    "Sounds/levelUp.ogg", "Sounds/mutualProtectionPactSigned.ogg", "Sounds/newRecruit.ogg",
    "Sounds/non-aggressionAgreementSigned.ogg",
    "Sounds/raceDestroyed.ogg", "Sounds/shipUpgraded.ogg", "Sounds/startedRaid.ogg", "Sounds/treatyRequest.snd",
    // The music the server may choose: short loops until the game's music.
    "Music/Calm.ogg", "Music/Battle.ogg",
    // The interface's sounds of the "GameSystem" entry.
    "Sounds/Interface/itemPickup.wav", "Sounds/Interface/itemRepair.wav", "Sounds/Interface/questComplete.wav",
    "Sounds/Interface/questFailed.wav", "Sounds/Interface/messageAlert.wav", "Sounds/Interface/chatAlert.wav",
    "Sounds/Interface/invalidAction.wav", "Sounds/Interface/lostEffect.wav", "Sounds/Interface/buyItem.wav",
    "Sounds/Interface/sellItem.wav", "Sounds/Interface/useSlot.wav", "Sounds/Interface/skillIncrease.wav",
    "Sounds/Interface/attributeIncrease.wav", "Sounds/Interface/wonGame.wav", "Sounds/Interface/lostGame.wav",
    "Sounds/Interface/townAttackWarning.wav",
    // The menus' clicks and hovers.
    "Sounds/Interface/click.wav", "Sounds/Interface/hover.wav",
    // A new help topic's button.
    "Sounds/Interface/newHelpTopic.wav",
};

// The 32-bit FNV-1a hash, with unsigned wrap-around. The whole path and extension count, so moving
// or renaming a sound can change its pitch and noise.
uint32_t hashName(const String& name)
{
    uint32_t h = 2166136261u;
    for (char c : name) {
        // The cast keeps bytes above 127 from being sign-extended, which would make the hash
        // depend on whether char is signed.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h;
}

// A small generator of its own, so the noise depends on the name alone.
class Noise {
  public:
    // Zero is the one state the shifts and xors below can never leave, so a zero seed becomes 1.
    explicit Noise(uint32_t seed) : state(seed ? seed : 1u) {}
    // One xorshift step, then scaling: the state lies between 1 and 2^32 - 1, and dividing by 2^31
    // and taking 1 away maps it to -1..1. Each call moves the state on, so the number and order of
    // calls shape the result.
    float next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }

  private:
    uint32_t state;
};

// Only the name is lowered, so a word with a capital in it would never match. The search covers
// the whole path, and a word also matches inside a longer one: "searching" is found in
// "researchingAnomaly".
bool contains(const String& name, std::initializer_list<const char*> words)
{
    String lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* word : words)
        if (lower.find(word) != String::npos)
            return true;
    return false;
}

// Attack and release envelope, in seconds.
float envelope(double t, double length, double attack, double release)
{
    // The attack is tested first, so it wins where the two ramps overlap in a short sound. The
    // hover glide of 0.05 s rises for 5 ms, then falls from 0.9 to 0 with no level part between.
    if (t < attack)
        return static_cast<float>(t / attack);
    // The max keeps a t past the end silent instead of giving a negative gain.
    if (t > length - release)
        return static_cast<float>(std::max(0.0, (length - t) / release));
    return 1.0f;
}

std::vector<float> blank(double seconds) { return std::vector<float>(static_cast<size_t>(seconds * rate), 0.0f); }

// Notes one after another, each a decaying sine with a fifth above it.
std::vector<float> notes(const std::vector<double>& hz, double each, float amplitude)
{
    // Each note rings 0.15 s past its slot, so the last one needs that much more room: three notes
    // 0.11 s apart take 0.48 s.
    std::vector<float> out = blank(each * static_cast<double>(hz.size()) + 0.15);
    for (size_t n = 0; n < hz.size(); ++n) {
        const size_t start = static_cast<size_t>(static_cast<double>(n) * each * rate);
        const size_t length = static_cast<size_t>((each + 0.15) * rate);
        // start, length and the total are truncated separately, so the second test keeps the last
        // note inside the buffer whatever the rounding.
        for (size_t i = 0; i < length && start + i < out.size(); ++i) {
            const double t = static_cast<double>(i) / rate;
            const double decay = std::exp(-5.0 * t);
            const double v = std::sin(twoPi * hz[n] * t) + 0.3 * std::sin(twoPi * hz[n] * 1.5 * t);
            // Added, not assigned, because notes overlap: at 0.11 s spacing up to three of the
            // 0.26 s notes sound together. At amplitude 0.3 the decay keeps their sum below 0.39 x
            // (1 + 0.58 + 0.33), about 0.75.
            out[start + i] += static_cast<float>(amplitude * decay * v * envelope(t, each + 0.15, 0.005, 0.02));
        }
    }
    return out;
}

// Noise through a one-pole low-pass whose cut-off falls over the sound.
std::vector<float> noiseBurst(Noise& noise, double seconds, float brightness, float amplitude, int pulses)
{
    std::vector<float> out = blank(seconds);
    float low = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // The share of new noise let through falls to 0.3 of brightness, from 0.25 to 0.075 for
        // instance, so the sound grows duller. With brightness in 0..1, low is an average of past
        // noise and cannot leave -1..1.
        const float k = brightness * static_cast<float>(1.0 - 0.7 * t / seconds);
        low += k * (noise.next() - low);
        double gate = 1.0;
        // The gate falls from 1 to 0 and returns once per pulse. A single pulse skips it and
        // leaves the shape to the envelope.
        if (pulses > 1)
            gate = 0.5 + 0.5 * std::cos(twoPi * pulses * t / seconds);
        out[i] = static_cast<float>(amplitude * low * gate * envelope(t, seconds, 0.004, 0.08));
    }
    return out;
}

// A seamless hum: whole cycles of each partial over the loop's length.
std::vector<float> hum(Noise& noise, double seconds, double baseCycles)
{
    std::vector<float> out = blank(seconds);
    float low = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        // The phase makes exactly one turn over the buffer, so a whole baseCycles brings each sine
        // back to its start where the loop repeats; a fractional one would click. recipe passes 40
        // to 59, which over its one-second loop are also the hertz.
        const double phase = twoPi * static_cast<double>(i) / static_cast<double>(out.size());
        low += 0.05f * (noise.next() - low);
        const double v = 0.35 * std::sin(baseCycles * phase) + 0.2 * std::sin(2 * baseCycles * phase) +
                         0.1 * std::sin(3 * baseCycles * phase + 0.5);
        // No envelope here: a fade at the ends would be heard as a dip on each repeat.
        out[i] = static_cast<float>(v + 1.5 * low);
    }
    return out;
}

// Square-wave beeps of 0.16 s that alternate low and high; recipe's four last 0.64 s.
std::vector<float> alarm(double low, double high, int beeps)
{
    const double each = 0.16;
    std::vector<float> out = blank(each * beeps);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const int beep = static_cast<int>(t / each);
        // Time restarts with each beep, so wave and envelope begin afresh and the jump in pitch
        // falls where the gain is near zero.
        const double local = t - beep * each;
        const double hz = beep % 2 ? high : low;
        const double square = std::sin(twoPi * hz * local) > 0 ? 0.35 : -0.35;
        out[i] = static_cast<float>(square * envelope(local, each, 0.004, 0.03));
    }
    return out;
}

std::vector<float> glide(double fromHz, double toHz, double seconds, float amplitude)
{
    std::vector<float> out = blank(seconds);
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double hz = fromHz + (toHz - fromHz) * t / seconds;
        // The phase is summed sample by sample. Taking sin(twoPi * hz * t) with the changing hz
        // would sweep twice as far: a glide from 200 to 900 Hz would end near 1600.
        phase += twoPi * hz / rate;
        out[i] = static_cast<float>(amplitude * std::sin(phase) * envelope(t, seconds, 0.005, 0.05));
    }
    return out;
}

// The first list with a word found in the name decides, so the order of the tests matters.
// "achievementUnlocked" meets "achievement" before "locked" and gets the rising chime,
// "townAttackWarning" meets "attack" before "war", and "doneIdentifying" is caught before
// "identifying". Check a new word against the whole sound list before adding it.
std::vector<float> recipe(const String& name, uint32_t hash)
{
    Noise noise(hash);
    // One of 13 steps from 1.0 to 1.5; a remainder of 6 gives 1.25. The notes of a chime share the
    // factor, so its intervals stay the same.
    const double pitch = 1.0 + static_cast<double>(hash % 13) / 24.0;
    if (contains(name, {"loop", "hum"}))
        return hum(noise, 1.0, 40.0 + static_cast<double>(hash % 20));
    if (contains(name, {"alarm", "lowhull", "shieldsdown", "onsight", "raid", "attack"}))
        return alarm(440.0 * pitch, 620.0 * pitch, 4);
    if (contains(name, {"signed", "levelup", "success", "installed", "achievement", "secret", "recruit",
                        "upgraded", "resurrect", "unique", "rescued", "discovered", "money", "repair",
                        "doneident", "complete", "increase", "wongame", "buyitem", "sellitem"}))
        return notes({523.25 * pitch, 659.25 * pitch, 783.99 * pitch}, 0.11, 0.3f);
    if (contains(name, {"failure", "failed", "destroyed", "death", "broke", "war", "stranded", "locked",
                        "lost", "invalid"}))
        return notes({392.0 * pitch, 311.1 * pitch, 261.6 * pitch}, 0.14, 0.3f);
    if (contains(name, {"teleport", "wormhole", "gate", "travel", "launch", "escape", "lifesteal"}))
        return glide(200.0 * pitch, 900.0 * pitch, 0.6, 0.35f);
    if (contains(name, {"searching", "mining", "scanning", "identifying", "installing", "research", "sabotage",
                        "espionage", "propaganda", "bomb", "rumor"}))
        return noiseBurst(noise, 0.7, 0.25f, 1.2f, 3 + static_cast<int>(hash % 3));
    if (contains(name, {"hiss", "crack", "shock", "fire", "dock", "crate", "opening", "chest", "drink", "chip",
                        "plating", "disarm"}))
        return noiseBurst(noise, 0.35, 0.6f, 1.0f, 1);
    if (contains(name, {"click", "tick", "pickup", "useslot"}))
        return noiseBurst(noise, 0.04, 0.9f, 0.8f, 1);
    if (contains(name, {"hover"}))
        return glide(900.0, 1100.0, 0.05, 0.15f);
    // Names with none of the words, such as "Sounds/debugBeep.ogg", get one short note.
    return notes({880.0 * pitch}, 0.12, 0.3f);
}

// The two variants a bank picks from.
std::vector<String> bankVariants(const String& bank)
{
    // Drops the four characters of ".snd"; callers pass only names that end so.
    // "Sounds/declaredWar.snd" yields "Sounds/declaredWar1.ogg" and "Sounds/declaredWar2.ogg".
    const String stem = bank.substr(0, bank.size() - 4);
    if (stem == "Sounds/Ship/Thrusters_loop")
        return {stem + ".wav"};
    return {stem + "1.ogg", stem + "2.ogg"};
}

String bankText(const String& bank)
{
    String text = "// Generated: the variants this bank picks from.\n";
    for (const String& variant : bankVariants(bank))
        text += "Sound " + variant + "\n";
    // Case matters here, unlike in contains.
    const bool loop = bank.find("loop") != String::npos;
    text += loop ? "Volume 0.8\nVolumeVariation 0.05\nPitchVariation 0.03\nMaxCount 1\n"
                 : "Volume 0.9\nVolumeVariation 0.1\nPitchVariation 0.08\nMaxCountStartedAtOnce 2\n";
    return text;
}

// A chunk's four-letter tag.
void putString(std::vector<unsigned char>& out, const char* text)
{
    // Reads exactly four characters, so a shorter tag must be padded, as the space in "fmt " does.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(text[i]));
}

void put32(std::vector<unsigned char>& out, uint32_t value)
{
    // Lowest byte first whatever the machine's own order, as RIFF demands: 22050 (0x5622) goes out
    // as 22 56 00 00.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void put16(std::vector<unsigned char>& out, uint32_t value)
{
    out.push_back(static_cast<unsigned char>(value));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

int16_t toPcm(float v)
{
    // Without the clamp a sample over 1 could wrap to the opposite sign. Scaling by 32767 keeps
    // both ends symmetrical: -1 gives -32767, and 0.5 gives 16383.5, rounded to 16384.
    const float clamped = std::max(-1.0f, std::min(1.0f, v));
    return static_cast<int16_t>(std::lround(clamped * 32767.0f));
}

// The name needs at least four characters. Whatever does not end in ".wav" is encoded as Ogg, so
// banks must be sorted out before, as generateAll does.
SoundGenerator::File makeSound(const String& name)
{
    SoundGenerator::File file;
    file.name = name;
    // Used twice: for the recipe and for the Ogg serial, where the mask clears the top bit so the
    // value fits a non-negative int.
    const uint32_t hash = hashName(name);
    SoundGenerator::Clip clip;
    clip.samples = recipe(name, hash);
    clip.rate = rate;
    const String extension = name.substr(name.size() - 4);
    if (extension == ".wav")
        file.bytes = SoundGenerator::encodeWave(clip);
    else
        file.bytes = SoundGenerator::encodeOgg(clip, static_cast<int>(hash & 0x7fffffff));
    return file;
}

} // namespace

SoundGenerator::Clip SoundGenerator::tone(float seconds, float hz, float amplitude, int sampleRate, int channels)
{
    Clip clip;
    clip.rate = sampleRate;
    clip.channels = channels;
    // Frames, not samples: one second of stereo at 22050 Hz is 22050 frames and 44100 samples.
    const size_t frames = static_cast<size_t>(seconds * static_cast<float>(sampleRate));
    clip.samples.reserve(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const float v = static_cast<float>(amplitude * std::sin(twoPi * hz * t) * envelope(t, seconds, 0.005, 0.005));
        for (int c = 0; c < channels; ++c)
            clip.samples.push_back(v);
    }
    return clip;
}

std::vector<unsigned char> SoundGenerator::encodeWave(const Clip& clip)
{
    std::vector<unsigned char> out;
    // Two bytes per sample, so the count is even and the data chunk needs no padding byte.
    const uint32_t dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
    putString(out, "RIFF");
    // What follows this field: 4 bytes of "WAVE", 24 of the format chunk, 8 of the data chunk's
    // head, then the samples.
    put32(out, 36 + dataBytes);
    putString(out, "WAVE");
    putString(out, "fmt ");
    put32(out, 16);
    // Format 1 is plain PCM. The fields after it must agree with each other: mono at 22050 Hz
    // means 44100 bytes a second and 2 bytes a frame.
    put16(out, 1);
    put16(out, static_cast<uint32_t>(clip.channels));
    put32(out, static_cast<uint32_t>(clip.rate));
    put32(out, static_cast<uint32_t>(clip.rate * clip.channels * 2));
    put16(out, static_cast<uint32_t>(clip.channels * 2));
    put16(out, 16);
    putString(out, "data");
    put32(out, dataBytes);
    for (float v : clip.samples)
        put16(out, static_cast<uint16_t>(toPcm(v)));
    return out;
}

// Samples go into the analyser, blocks come out and become packets, and the Ogg stream gathers
// packets into pages that are appended to the result. The result is empty when the encoder refuses
// the rate or channel count.
std::vector<unsigned char> SoundGenerator::encodeOgg(const Clip& clip, int serial)
{
    std::vector<unsigned char> out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, clip.channels, clip.rate, 0.1f) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);
    ogg_page page;
    ogg_packet packet;

    // A page only points at memory the stream owns, so its bytes are copied out before the next
    // call on the stream.
    auto appendPage = [&out](const ogg_page& p) {
        out.insert(out.end(), p.header, p.header + p.header_len);
        out.insert(out.end(), p.body, p.body + p.body_len);
    };
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    // flush, unlike pageout, does not wait for a full page, so the headers are out before any
    // audio, which must start on a fresh page.
    while (ogg_stream_flush(&stream, &page) != 0)
        appendPage(page);

    const size_t frames = clip.samples.size() / static_cast<size_t>(clip.channels);
    const size_t chunk = 1024;
    size_t done = 0;
    bool ended = false;
    while (!ended) {
        const size_t n = std::min(chunk, frames - done);
        if (n == 0) {
            // Zero samples tells the encoder that the input is over; it then releases its last
            // blocks and marks the final packet.
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffers = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            // The encoder wants one array per channel: in stereo, frame 3 of the second channel is
            // samples[7].
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < clip.channels; ++c)
                    buffers[c][i] = clip.samples[(done + i) * static_cast<size_t>(clip.channels) + static_cast<size_t>(c)];
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            done += n;
        }
        // A chunk may yield no block or several, so each stage is drained before more samples go
        // in.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    appendPage(page);
                    if (ogg_page_eos(&page))
                        ended = true;
                }
            }
        }
        // The end page normally stops the loop. Should none have come after the end of the input,
        // the rest is flushed and the loop ends here.
        if (n == 0 && !ended) {
            while (ogg_stream_flush(&stream, &page) != 0)
                appendPage(page);
            ended = true;
        }
    }
    // Torn down in reverse order of setup; the dsp state refers to info, so info goes last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::vector<String> SoundGenerator::soundNames()
{
    std::vector<String> names;
    for (const char* name : soundList) {
        names.push_back(name);
        const String text = name;
        // Variants follow their bank. One that already stands in soundList, such as the thruster
        // ".wav", is not added again, or it would be made and written twice.
        if (text.size() > 4 && text.substr(text.size() - 4) == ".snd")
            for (const String& variant : bankVariants(text))
                if (std::find(std::begin(soundList), std::end(soundList), variant) == std::end(soundList))
                    names.push_back(variant);
    }
    return names;
}

std::vector<SoundGenerator::File> SoundGenerator::generateAll() const
{
    std::vector<File> files;
    for (const String& name : soundNames()) {
        if (name.substr(name.size() - 4) == ".snd") {
            File file;
            file.name = name;
            const String text = bankText(name);
            file.bytes.assign(text.begin(), text.end());
            files.push_back(file);
        } else {
            files.push_back(makeSound(name));
        }
    }
    return files;
}

bool SoundGenerator::writeAll(const String& dataFolder) const
{
    std::error_code error;
    for (const File& file : generateAll()) {
        const std::filesystem::path path = std::filesystem::path(dataFolder.c_str()) / file.name.c_str();
        // The error is not looked at here: if the folder is missing after all, the file cannot
        // open and the test after close reports it.
        std::filesystem::create_directories(path.parent_path(), error);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.bytes.data()), std::streamsize(file.bytes.size()));
        // Closing flushes the buffer, so a full disk shows in the test below. The first failure
        // ends the run and leaves earlier files in place.
        out.close();
        if (!out)
            return false;
    }
    return true;
}
