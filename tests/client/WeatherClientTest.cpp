// The weather as the player perceives it: flash patterns at twenty steps a
// second, the rain tiers fading across on their two sound ids, thunder
// after the flash by the intensity, freezing weather's silence, and values
// that are no numbers refused before they reach the light.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../support/RecordingSoundHooks.h"
#include "client/game/WeatherClient.h"

namespace weather_client_test {

const int playerEntity = 7;

class WeatherClientTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        sounds.loadSound("light", weather.lightRainSound);
        sounds.loadSound("medium", weather.mediumRainSound);
        sounds.loadSound("hard", weather.hardRainSound);
        sounds.loadSound("thunder", weather.thunderSound);
        weather.lightRainMinIntensity = 0.1f;
        weather.mediumRainMinIntensity = 0.4f;
        weather.hardRainMinIntensity = 0.75f;
        weather.rainSoundFadeTime = 2.0f;
        weather.lowestSunlightMult = 0.5f;
        weather.maxLightningIntensity = 1.0f;
        weather.maxThunderTime = 4.0f;
    }
    // The weather at that intensity where the player stands, level factor 1.
    void at(float intensity, bool freezing = false)
    {
        ASSERT_TRUE(weather.setState(intensity, Vector2(0.5f, 0.0f)));
        weather.setPlace(playerEntity, 1.0f, freezing);
    }
    int countPlays(const String& name) const { return sounds.countPlays(name); }

    RecordingSoundHooks sounds;
    WeatherClient weather;
};

TEST_F(WeatherClientTest, APatternFlashesOneLetterEveryTwentiethOfASecond)
{
    at(0.0f);
    weather.lightningStrings = {"az"};
    weather.startLightning();
    const float fullZ = 25.0f / 26.0f;
    // Steps of 0.02 s: "a" until 0.05 s, "z" until 0.1 s, then over (the
    // step that ends at 0.1 s lies on the edge and is not asked).
    const struct {
        float time;
        float flash;
    } steps[] = {{0.02f, 0.0f}, {0.04f, 0.0f}, {0.06f, fullZ}, {0.08f, fullZ}, {0.10f, -1.0f}, {0.12f, 0.0f}};
    for (const auto& step : steps) {
        weather.update(0.02f);
        if (step.flash >= 0.0f) {
            EXPECT_FLOAT_EQ(weather.getFlash(), step.flash) << "at " << step.time << " s";
        }
    }
}

TEST_F(WeatherClientTest, TheRainTiersFadeAcrossOnTwoSoundIdsAndNeverRestart)
{
    at(0.2f);
    weather.update(0.05f);
    ASSERT_EQ(sounds.plays.size(), 1u);
    EXPECT_EQ(sounds.plays[0].name, "light");
    EXPECT_EQ(sounds.plays[0].soundId, WeatherClient::firstRainChannel);
    EXPECT_EQ(sounds.plays[0].owner, playerEntity);
    EXPECT_FLOAT_EQ(sounds.plays[0].fadeIn, 2.0f);

    // Staying in the tier, even as the intensity moves within it.
    at(0.3f);
    for (int i = 0; i < 20; ++i)
        weather.update(0.05f);
    EXPECT_EQ(sounds.plays.size(), 1u);
    EXPECT_TRUE(sounds.fades.empty());

    // Across the medium threshold: the light tier fades out on its id, the
    // medium one fades in on the other.
    at(0.5f);
    weather.update(0.05f);
    ASSERT_EQ(sounds.fades.size(), 1u);
    EXPECT_EQ(sounds.fades[0], "7 132 2");
    ASSERT_EQ(sounds.plays.size(), 2u);
    EXPECT_EQ(sounds.plays[1].name, "medium");
    EXPECT_EQ(sounds.plays[1].soundId, WeatherClient::secondRainChannel);

    // Up to hard rain and back down to none: the ids keep alternating.
    at(0.9f);
    weather.update(0.05f);
    EXPECT_EQ(sounds.plays.back().name, "hard");
    EXPECT_EQ(sounds.plays.back().soundId, WeatherClient::firstRainChannel);
    at(0.0f);
    weather.update(0.05f);
    EXPECT_EQ(sounds.fades.back(), "7 132 2");
    EXPECT_TRUE(weather.getCurrentRainSound().isEmpty());
}

TEST_F(WeatherClientTest, ThunderFollowsTheFlashAfterADelayThatFallsWithTheIntensity)
{
    const struct {
        float intensity;
        float delay;
    } cases[] = {{1.0f, 0.0f}, {0.5f, 2.0f}};
    for (const auto& c : cases) {
        RecordingSoundHooks heard;
        WeatherClient storm;
        heard.loadSound("thunder", storm.thunderSound);
        storm.maxThunderTime = 4.0f;
        storm.lightningStrings = {"z"};
        storm.lightningCheckTime = 1.0f;
        // Every lightning chance flashes.
        storm.baseLightningChance = 100.0f;
        ASSERT_TRUE(storm.setState(c.intensity, Vector2()));
        storm.setPlace(playerEntity, 1.0f, false);
        int flashStep = -1;
        int thunderStep = -1;
        for (int step = 0; step < 200 && thunderStep < 0; ++step) {
            storm.update(0.05f);
            if (flashStep < 0 && !storm.getThunderDelays().empty())
                flashStep = step;
            if (heard.countPlays("thunder") > 0)
                thunderStep = step;
        }
        ASSERT_GE(flashStep, 0) << c.intensity;
        ASSERT_GE(thunderStep, 0) << c.intensity;
        // Queued with the flash, heard on the first step after its delay.
        EXPECT_NEAR((thunderStep - flashStep - 1) * 0.05f, c.delay, 0.051f) << c.intensity;
        EXPECT_EQ(heard.plays.back().owner, playerEntity);
        EXPECT_EQ(heard.plays.back().soundId, 0);
    }
}

TEST_F(WeatherClientTest, FreezingWeatherDarkensTheLightInSilence)
{
    at(0.9f, true);
    weather.lightningStrings = {"zz"};
    weather.lightningCheckTime = 0.05f;
    weather.baseLightningChance = 100.0f;
    for (int i = 0; i < 40; ++i) {
        weather.update(0.05f);
        EXPECT_FLOAT_EQ(weather.getFlash(), 0.0f);
    }
    weather.startLightning();
    weather.queueThunder(0.0f);
    weather.update(0.05f);
    EXPECT_TRUE(sounds.plays.empty());
    EXPECT_TRUE(weather.getThunderDelays().empty());

    Color light(1.0f, 0.8f, 0.4f);
    weather.applyToLight(light);
    // 1 - 0.9 x (1 - 0.5)
    EXPECT_FLOAT_EQ(light.r, 0.55f);
    EXPECT_FLOAT_EQ(light.g, 0.8f * 0.55f);
    EXPECT_FLOAT_EQ(light.b, 0.4f * 0.55f);
}

TEST_F(WeatherClientTest, TheLevelFactorScalesWhatThePlayerPerceives)
{
    ASSERT_TRUE(weather.setState(0.8f, Vector2(2.0f, -1.0f)));
    weather.setPlace(playerEntity, 0.5f, false);
    EXPECT_FLOAT_EQ(weather.getIntensity(), 0.4f);
    EXPECT_FLOAT_EQ(weather.getWind().x, 1.0f);
    EXPECT_FLOAT_EQ(weather.getWind().y, -0.5f);
    // Without a local character nothing is perceived, and nothing plays.
    weather.setPlace(-1, 0.5f, false);
    EXPECT_FLOAT_EQ(weather.getIntensity(), 0.0f);
    weather.update(0.05f);
    EXPECT_TRUE(sounds.plays.empty());
    Color light(1.0f, 1.0f, 1.0f);
    weather.applyToLight(light);
    EXPECT_FLOAT_EQ(light.r, 1.0f);
}

TEST_F(WeatherClientTest, AValueThatIsNoNumberIsRefusedAndTheLastOnesKept)
{
    at(0.6f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float intensity;
        Vector2 wind;
    } bad[] = {{nan, Vector2()}, {inf, Vector2()}, {0.5f, Vector2(nan, 0.0f)}, {0.5f, Vector2(0.0f, -inf)}};
    for (const auto& b : bad) {
        EXPECT_FALSE(weather.setState(b.intensity, b.wind));
        EXPECT_FLOAT_EQ(weather.getRawIntensity(), 0.6f);
        EXPECT_FLOAT_EQ(weather.getWind().x, 0.5f);
    }
    Color light(1.0f, 1.0f, 1.0f);
    weather.applyToLight(light);
    EXPECT_TRUE(std::isfinite(light.r));
}

} // namespace weather_client_test
