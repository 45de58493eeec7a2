/*
 * Parses a level's sound bank text into a resource, then drives it as time passes. load() fills
 * the list of random sounds and the base sound, update() advances two timers per random sound and
 * plays those whose turn and dice roll come up, and the base sound is started and faded out by
 * separate calls. The sound system is a global that may be null: nothing is heard then, but the
 * timers still run.
 */
#include "sound/LevelSoundBank.h"

#include <cmath>

#include "assets/ResourceManager.h"
#include "core/RandomGenerator.h"
#include "core/Tokenizer.h"
#include "core/Vector3.h"
#include "sound/SoundSystem.h"

namespace {

constexpr float baseSoundFadeSeconds = 5.0f;

} // namespace

LevelSoundBankResource* LevelSoundBankResource::load(const unsigned char* text, int size)
{
    auto* bank = new LevelSoundBankResource;
    bank->setKeepsFileData(false);
    Tokenizer tokens;
    tokens.setBuffer(text, size, false);
    String key;
    while (tokens.readToken(key, true)) {
        if (key.compareNoCase("randomSound") == 0) {
            auto sound = std::make_unique<LevelSoundBankSound>();
            const String name = tokens.readString(true);
            if (gResourceSystem && !name.empty())
                gResourceSystem->requestResource(name, sound->sound);
            sound->delay = tokens.readFloat(true);
            sound->interval = tokens.readFloat(true);
            sound->chance = tokens.readFloat(true);
            sound->minDistance = tokens.readFloat(true);
            sound->maxDistance = tokens.readFloat(true);
            bank->randomSounds.push_back(std::move(sound));
        } else if (key.compareNoCase("baseSound") == 0) {
            bank->baseSoundName = tokens.readString(true);
            // A later baseSound line replaces an earlier one; clearing first keeps the old handle
            // from surviving an empty name.
            bank->baseSound.clear();
            if (gResourceSystem && !bank->baseSoundName.empty())
                gResourceSystem->requestResource(bank->baseSoundName, bank->baseSound);
        }
    }
    return bank;
}

LevelSoundBankResource* LevelSoundBankResource::createEmpty()
{
    auto* bank = new LevelSoundBankResource;
    bank->setKeepsFileData(false);
    return bank;
}

void LevelSoundBankResource::update(float elapsedSeconds)
{
    for (auto& entry : randomSounds) {
        LevelSoundBankSound& sound = *entry;
        sound.delayTimer.update(elapsedSeconds);
        sound.intervalTimer.update(elapsedSeconds);
        const bool delayRunning = sound.delayTimer.isActive() && !sound.delayTimer.isDone();
        const bool intervalRunning = sound.intervalTimer.isActive() && !sound.intervalTimer.isDone();
        if (delayRunning || intervalRunning)
            continue;
        // Restarted before the roll, so a failed attempt waits a full interval as well. With delay
        // 10 and interval 4, a sound that played is tried again after 10 s, one that failed its
        // roll after 4.
        sound.intervalTimer.start(sound.interval);
        if (!(sound.chance > 0.0f && sound.chance > randomFloat(1.0f, 0)))
            continue;
        Position3 at = gSoundSystem ? gSoundSystem->getHooks().getPlayerPosition()
                                    : Position3(-1, Vector3(0.0f, 0.0f, 0.0f));
        // The player's height is dropped and the offset below adds none, so the sound lies at z 0.
        at.z = 0.0f;
        const float distance = randomRange(sound.minDistance, sound.maxDistance, 0);
        const float angle = randomFloat(6.2831853f, 0);
        at += Vector3(std::cos(angle) * distance, std::sin(angle) * distance, 0.0f);
        if (gSoundSystem)
            gSoundSystem->playSound(sound.sound, -1, 0, false, at, 0.0f, 0.0f);
        sound.delayTimer.start(sound.delay);
    }
}

void LevelSoundBankResource::playBaseSound()
{
    if (!gSoundSystem)
        return;
    // stopLevelBaseSound() names this sound by the same entity index and backgroundSoundId, so the
    // two calls must keep using the same pair.
    gSoundSystem->playSound(baseSound, gSoundSystem->getHooks().getPlayerEntityIndex(), backgroundSoundId, true,
                            Position3(-1, Vector3(0.0f, 0.0f, 0.0f)), 0.0f, baseSoundFadeSeconds);
}

void stopLevelBaseSound()
{
    if (!gSoundSystem)
        return;
    gSoundSystem->fadeOutSound(gSoundSystem->getHooks().getPlayerEntityIndex(), backgroundSoundId,
                               baseSoundFadeSeconds);
}
