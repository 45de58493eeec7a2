#pragma once
// WeatherClient: the weather as the player perceives it where the local
// character stands. The server sends the combined intensity and wind of its
// fronts; here the level's factor scales them, and the scaled intensity
// picks one of three rain sounds, rolls for lightning flashes (a pattern of
// letters, 20 steps a second), queues the thunder that follows each flash
// and darkens the sunlight. In freezing weather the rain is snow: no rain
// sound, flash or thunder, only the darker light. Part of the client game
// object, which tells it each step where the player is.
//
// Everything it reads comes from the "Weather" entry; without that entry it
// stays silent and the world has no weather.
#include "assets/Resource.h"
#include "core/Color.h"
#include "core/Containers.h"
#include "core/String.h"
#include "core/Timer.h"
#include "core/Vector2.h"

class WeatherClient {
  public:
    // Sound ids the rain tiers alternate between, so a new tier fades in
    // while the old one fades out.
    static constexpr int firstRainChannel = 132;
    static constexpr int secondRainChannel = 133;
    static constexpr float flashStepsPerSecond = 20.0f;

    WeatherClient();
    ~WeatherClient();
    WeatherClient(const WeatherClient&) = delete;
    WeatherClient& operator=(const WeatherClient&) = delete;

    // The "Weather" entry's client keys (again: replaces what was read).
    void readDatabase();

    // The snapshot's values. False, with nothing changed, for a value that
    // is no finite number (the scene's light would turn into NaN).
    bool setState(float newIntensity, const Vector2& newWind);
    // Where the local character is: its entity (-1 without one), the
    // level's "WeatherIntensityMult" (0 without a character) and whether
    // the weather freezes.
    void setPlace(int entityIndex, float newLevelFactor, bool isFreezing);

    void update(float dt);
    // Scales the colour by the weather's darkening and the current flash.
    void applyToLight(Color& color) const;

    float getIntensity() const { return intensity * levelFactor; }
    Vector2 getWind() const { return Vector2(wind.x * levelFactor, wind.y * levelFactor); }
    float getLevelFactor() const { return levelFactor; }
    float getRawIntensity() const { return intensity; }
    bool hasWeather() const { return maxFronts > 0; }
    float getFlash() const { return flash; }
    int getRainChannel() const { return rainChannel; }
    const ResourceHandle& getCurrentRainSound() const { return currentRainSound; }
    const Array<float>& getThunderDelays() const { return thunderDelays; }

    // Exposed for the frame's tests: a flash pattern and a queued thunder.
    void startLightning();
    void queueThunder(float delay);

    float lowestSunlightMult = 0.0f;
    ResourceHandle lightRainSound;
    ResourceHandle mediumRainSound;
    ResourceHandle hardRainSound;
    ResourceHandle thunderSound;
    float lightRainMinIntensity = 0.0f;
    float mediumRainMinIntensity = 0.0f;
    float hardRainMinIntensity = 0.0f;
    float rainSoundFadeTime = 0.0f;
    float lightningCheckTime = 0.0f;
    float baseLightningChance = 0.0f;
    float maxLightningIntensity = 0.0f;
    Array<String> lightningStrings;
    float maxThunderTime = 0.0f;
    int maxFronts = 0;

  private:
    void playRainSound(const ResourceHandle& sound);
    void stopRainSound();
    void startLightningTimer();
    void advanceFlash(float dt);
    void advanceThunder(float dt);

    float intensity = 0.0f;
    Vector2 wind;
    ResourceHandle currentRainSound;
    int rainChannel = -1;
    Timer lightningTimer;
    String lightningString;
    float lightningTime = 0.0f;
    float flash = 0.0f;
    Array<float> thunderDelays;

    int playerEntity = -1;
    float levelFactor = 0.0f;
    bool freezing = false;
};
