/*
 * Each update turns the scaled intensity into sound and light: it picks the rain tier, advances
 * the running flash and the queued thunder, then rolls for new lightning when the check timer is
 * done. The snapshot's values and the player's place are stored beforehand by their setters. The
 * flash brightness left by the update is read later, when the sunlight is scaled.
 */
#include "client/game/WeatherClient.h"

#include <cmath>

#include "assets/Database.h"
#include "client/ClientSoundHooks.h"
#include "core/RandomGenerator.h"

namespace {

// The lightning interval varies by a tenth either way.
const float lightningTimeVariance = 0.1f;

void loadSound(const DatabaseEntry& entry, const char* key, ResourceHandle& handle)
{
    // Cleared first, so a repeated read with an empty name does not keep the earlier sound.
    handle.clear();
    const String name = entry.getString(key);
    if (!name.empty())
        getClientSoundHooks().loadSound(name, handle);
}

} // namespace

WeatherClient::WeatherClient()
{
    readDatabase();
    rainChannel = -1;
    lightningTimer.setManaged();
}

WeatherClient::~WeatherClient()
{
    thunderSound.clear();
    currentRainSound.clear();
    hardRainSound.clear();
    mediumRainSound.clear();
    lightRainSound.clear();
}

void WeatherClient::readDatabase()
{
    // Without the entry nothing is touched: a new object keeps its zero defaults, a later read
    // keeps the earlier values.
    DatabaseEntry* entry = gDatabase ? gDatabase->findEntry("Weather") : nullptr;
    if (!entry)
        return;
    lowestSunlightMult = entry->getFloat("LowestSunlightMult", 0.0f);
    loadSound(*entry, "SoundLightRain", lightRainSound);
    loadSound(*entry, "SoundMediumRain", mediumRainSound);
    loadSound(*entry, "SoundHardRain", hardRainSound);
    loadSound(*entry, "SoundThunder", thunderSound);
    lightRainMinIntensity = entry->getFloat("LightRainMinIntensity", 0.0f);
    mediumRainMinIntensity = entry->getFloat("MediumRainMinIntensity", 0.0f);
    hardRainMinIntensity = entry->getFloat("HardRainMinIntensity", 0.0f);
    rainSoundFadeTime = entry->getFloat("RainSoundFadeTime", 0.0f);
    lightningCheckTime = entry->getFloat("LightningCheckTime", 0.0f);
    baseLightningChance = entry->getFloat("BaseLightningChance", 0.0f);
    maxLightningIntensity = entry->getFloat("MaxLightningIntensity", 0.0f);
    entry->getStringList("LightningString", lightningStrings);
    maxThunderTime = entry->getFloat("MaxThunderTime", 0.0f);
    maxFronts = entry->getInt("MaxFronts", 0);
}

bool WeatherClient::setState(float newIntensity, const Vector2& newWind)
{
    if (!std::isfinite(newIntensity) || !std::isfinite(newWind.x) || !std::isfinite(newWind.y))
        return false;
    intensity = newIntensity;
    wind = newWind;
    return true;
}

void WeatherClient::setPlace(int entityIndex, float newLevelFactor, bool isFreezing)
{
    playerEntity = entityIndex;
    // A factor of 0 makes the scaled intensity 0, which ends the rain sound and leaves the light
    // alone.
    levelFactor = entityIndex < 0 || !std::isfinite(newLevelFactor) ? 0.0f : newLevelFactor;
    freezing = isFreezing;
}

void WeatherClient::update(float dt)
{
    // The timer runs even without a player entity, while flash and thunder stand still.
    lightningTimer.update(dt);
    if (playerEntity < 0)
        return;
    const float s = getIntensity();
    // The tiers are tested from the highest down, each strictly above its minimum.
    if (s > hardRainMinIntensity) {
        playRainSound(hardRainSound);
    } else if (s > mediumRainMinIntensity) {
        playRainSound(mediumRainSound);
    } else if (s > lightRainMinIntensity) {
        playRainSound(lightRainSound);
    } else {
        stopRainSound();
        lightningTimer.stop();
    }
    advanceFlash(dt);
    advanceThunder(dt);
    if (s > 0.0f && !lightningTimer.isActive())
        startLightningTimer();
    if (lightningTimer.isDone()) {
        const float chance = baseLightningChance * s;
        if (chance > 0.0f && chance > randomFloat(1.0f, 0)) {
            startLightning();
            // Thunder comes sooner in stronger weather: at intensity 0.75 and a maximum of 8 the
            // delay is 2. Flash and thunder were already advanced above, so both begin with the
            // next update.
            queueThunder((1.0f - s) * maxThunderTime);
        }
        startLightningTimer();
    }
}

void WeatherClient::advanceFlash(float dt)
{
    flash = 0.0f;
    if (lightningString.empty())
        return;
    lightningTime += dt;
    // Each letter lasts 0.05 seconds: at 0.12 the step is 2, the third letter.
    const size_t step = static_cast<size_t>(lightningTime * flashStepsPerSecond);
    if (step >= lightningString.size()) {
        lightningString.clear();
        return;
    }
    const int code = static_cast<unsigned char>(lightningString[step]) - 'a';
    // 'a' is dark and 'n', the 13th after it, gives half the maximum.
    flash = static_cast<float>(code) / 26.0f * maxLightningIntensity;
}

void WeatherClient::advanceThunder(float dt)
{
    for (float& delay : thunderDelays) {
        // A negative delay marks a free slot, so a sounded thunder frees its own.
        if (delay < 0.0f)
            continue;
        delay -= dt;
        if (delay < 0.0f)
            getClientSoundHooks().playSound(thunderSound, playerEntity, 0, false, noSoundPosition(), 0.0f,
                                            0.0f);
    }
}

void WeatherClient::startLightningTimer()
{
    lightningTimer.setTimeRange(lightningCheckTime, lightningTimeVariance);
    lightningTimer.start();
}

void WeatherClient::playRainSound(const ResourceHandle& sound)
{
    if (freezing) {
        stopRainSound();
        return;
    }
    if (sound == currentRainSound)
        return;
    // The old sound must fade before the channel switches, because the fade uses rainChannel.
    stopRainSound();
    rainChannel =
        rainChannel == -1 || rainChannel == secondRainChannel ? firstRainChannel : secondRainChannel;
    getClientSoundHooks().playSound(sound, playerEntity, rainChannel, false, noSoundPosition(), 0.0f,
                                    rainSoundFadeTime);
    currentRainSound = sound;
}

void WeatherClient::stopRainSound()
{
    if (currentRainSound.isEmpty())
        return;
    getClientSoundHooks().fadeOutSound(playerEntity, rainChannel, rainSoundFadeTime);
    currentRainSound.clear();
}

void WeatherClient::startLightning()
{
    if (lightningStrings.empty() || freezing)
        return;
    lightningString =
        lightningStrings[static_cast<size_t>(randomInt(static_cast<int>(lightningStrings.size()), 0))];
    lightningTime = 0.0f;
}

void WeatherClient::queueThunder(float delay)
{
    if (freezing)
        return;
    // Reusing free slots keeps the list as short as the most thunders ever pending together.
    for (float& slot : thunderDelays) {
        if (slot < 0.0f) {
            slot = delay;
            return;
        }
    }
    thunderDelays.push_back(delay);
}

void WeatherClient::applyToLight(Color& color) const
{
    const float x = getIntensity();
    if (!(x > 0.0f) && !std::isnan(x))
        return;
    // With a lowest multiplier of 0.4 and intensity 0.5 the scale is 0.7; a flash of 0.5 lifts it
    // to 1.2.
    const float scale = flash + 1.0f - x * (1.0f - lowestSunlightMult);
    color.r *= scale;
    color.g *= scale;
    color.b *= scale;
}
