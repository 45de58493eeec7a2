// The client game's frame on the command table's world: the steps a frame
// is cut into and the ambient light's fade, the autosave (also while
// paused), the screen shake, the leading-covenant news, the game's end,
// the covenant rankings, the vendor modes, the voices and the story texts,
// the server's music and the frame's music choice, the level ambience, the
// unlock rotation, and a game part whose weather is no number.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "GameClientTableWorld.h"
#include "assets/Database.h"
#include "client/ClientCamera.h"
#include "platform/null/NullInputSystem.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "server/game/Game.h"
#include "server/game/Weather.h"
#include "shared/Area.h"
#include "shared/Level.h"
#include "shared/World.h"

namespace game_client_frame_test {

// The camera's shake offsets, in order.
class ShakeCamera : public ClientCamera {
  public:
    // Records the offset instead of moving anything, so a test can count the shakes and measure
    // them.
    void setShake(const Vector3& value) override { offsets.push_back(value); }
    std::vector<Vector3> offsets;
};

// The controller's rumble strengths, in order.
class RumbleInput : public NullInputSystem {
  public:
    void shakeController(float strength) override { strengths.push_back(strength); }
    std::vector<float> strengths;
};

// The server's weather, written as no number.
class BrokenWeather : public Weather {
  public:
    void writePlayerWeather(PackedData& data, const Position&) const override
    {
        data.writeFloat(std::numeric_limits<float>::quiet_NaN());
        data.writeFloat(0.0f);
        data.writeFloat(0.0f);
    }
};

// Runs a started game with a player on level 0. The table world supplies the client, the game and
// fromMenu; w.hooks, sounds and camera record what the game asks of its surroundings, and tests
// read those records after stepping. Several tests clear a record between cases, because it would
// otherwise add up.
class GameClientFrameTest : public ::testing::Test, public GameClientTableWorld {
  protected:
    void SetUp() override
    {
        const char* why = make();
        ASSERT_EQ(why, nullptr) << why;
        ASSERT_NE(makePlayer(), nullptr);
        w.client->registerCommands();
        w.client->setCamera(&camera);
        w.client->gameStarted = true;
        game->gameStarted = true;
        game->covenantCount = covenantMirrors;
        player()->setPosition(Position(0, Vector2(10.0f, 10.0f)));
        player()->setEntityNumber(ownEntity);
        // Every mirror has met the player's covenant.
        for (int i = 1; i < covenantMirrors; ++i)
            game->getCovenant(i, false)->setTreaty(0, CovenantTreatyPeace);
    }
    // The camera is a member of this class and is destroyed before the world in the base class, so
    // the client has to let go of it first.
    void TearDown() override { w.client->setCamera(nullptr); }

    // At the default step 20 calls make one second, which is how the step counts in the tests
    // translate to time.
    void steps(int count, float step = 0.05f)
    {
        for (int i = 0; i < count; ++i)
            game->update(step, step);
    }
    void setInfluence(int covenant, int value)
    {
        game->getCovenant(covenant, false)->setPower(CovenantPowerInfluence, value);
    }
    int textsWith(const String& key) const
    {
        int n = 0;
        for (const auto& text : w.hooks.textMessages)
            n += text.text.containsNoCase(key) ? 1 : 0;
        return n;
    }
    // The name must be in the loaded data: the result is dereferenced right after the check.
    DatabaseEntry& entry(const char* name)
    {
        DatabaseEntry* found = gDatabase->findEntry(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    String var(const char* name) const { return gUserVarSystem->getStringVar(name); }

    static constexpr int ownEntity = 12;
    RecordingSoundHooks sounds;
    ShakeCamera camera;
};

TEST_F(GameClientFrameTest, AFrameRunsInStepsAndTheAmbientColourFadesByTheWholeFramesTime)
{
    Level* level = gWorld->getLevel(0);
    ASSERT_TRUE(level && level->area);
    ScopedValue<float> fade(level->area->colorTransitionTime, 10.0f);
    // Day and night get the same colour, so the time of day has no influence on the target.
    level->dayColor = level->nightColor = Color(0.2f, 0.4f, 0.6f);
    game->entityLighting = 0.75f;

    // The level's first colour applies at once.
    w.client->update(0.05f);
    ASSERT_EQ(w.hooks.ambientLights.size(), 1u);
    EXPECT_FLOAT_EQ(w.hooks.ambientLights[0].r, 0.2f);
    EXPECT_FLOAT_EQ(w.hooks.entityLightMultiplier, 0.75f);

    // A 0.12 s frame is three steps; each moves the colour by 0.12 / 10.
    level->dayColor = level->nightColor = Color(1.0f, 0.4f, 0.0f);
    w.client->update(0.12f);
    // Three steps still leave a single ambient light for the frame. Red goes from 0.2 to 0.236 and
    // blue from 0.6 to 0.564; green's target equals its start, so it stays.
    ASSERT_EQ(w.hooks.ambientLights.size(), 1u);
    EXPECT_NEAR(w.hooks.ambientLights[0].r, 0.2f + 3 * 0.012f, 1e-5f);
    EXPECT_FLOAT_EQ(w.hooks.ambientLights[0].g, 0.4f);
    EXPECT_NEAR(w.hooks.ambientLights[0].b, 0.6f - 3 * 0.012f, 1e-5f);

    // Black adds no light.
    level->dayColor = level->nightColor = Color(0.0f, 0.0f, 0.0f);
    // Without a fade time the colour is black after one frame, instead of passing through tones
    // that would still add light.
    game->ambientLight.ambientFadeTime = 0.0f;
    w.client->update(0.05f);
    EXPECT_TRUE(w.hooks.ambientLights.empty());
}

// 12001 steps of 0.05 s make 600.05 s, so an interval of 300 s comes round twice; the extra step
// keeps rounding from hiding the second save. Under pause the same time brings just one.
TEST_F(GameClientFrameTest, AutosavesComeEverySoOftenAndOnceInALongPause)
{
    const struct {
        const char* why;
        const char* every;
        bool paused;
        int saves;
    } cases[] = {
        {"autosave off", "0", false, 0},
        {"every five minutes", "300", false, 2},
        {"paused for ten minutes", "300", true, 1},
    };
    for (const auto& c : cases) {
        w.setVar("autoSaveTime", c.every);
        w.setVar("paused", c.paused ? "1" : "0");
        // Clears the timer left by the row before, so that each row counts from zero.
        game->frame.reset();
        w.hooks.saves = 0;
        // Ten minutes and a step.
        for (int i = 0; i <= 12000; ++i)
            game->updateAutosave(0.05f);
        EXPECT_EQ(w.hooks.saves, c.saves) << c.why;
        if (c.saves == 0) {
            EXPECT_FALSE(game->frame.autosaveTimer.isActive()) << c.why;
        }
    }
    // Unpaused again, the saves go on.
    w.setVar("paused", "0");
    // 6001 steps are a little over five minutes: one more save on top of the one from the pause.
    for (int i = 0; i <= 6000; ++i)
        game->updateAutosave(0.05f);
    EXPECT_EQ(w.hooks.saves, 2);
}

// The setting governs the camera alone. The controller rumbles in both passes, starting at full
// strength and ending at zero or less.
TEST_F(GameClientFrameTest, AShakeFadesOverItsTimeAndTheCameraOnlyMovesWhenAllowed)
{
    for (bool allowed : {true, false}) {
        RumbleInput input;
        // Declared after input, so the global is put back before the object it points to is
        // destroyed.
        ScopedValue<InputSystem*> ownInput(gInputSystem, &input);
        w.setVar("ui_canShakeScreen", allowed ? "1" : "0");
        camera.offsets.clear();
        ASSERT_TRUE(game->shake.start(2.0f, 0.5f));
        int shaking = 0;
        for (int i = 0; i < 20; ++i) {
            steps(1);
            // Each step takes 0.2 off the strength, so it is above zero after nine steps and about
            // zero after the tenth. Rounding decides that one, hence the tolerance of 1 below.
            shaking += game->shake.strength > 0.0f ? 1 : 0;
        }
        // Strength 2 falling by 4 a second: gone after about 0.5 s.
        EXPECT_NEAR(shaking, 9, 1) << allowed;
        ASSERT_FALSE(input.strengths.empty());
        EXPECT_FLOAT_EQ(input.strengths.front(), 2.0f) << allowed;
        EXPECT_LE(input.strengths.back(), 0.0f) << allowed;
        int moved = 0;
        for (const Vector3& offset : camera.offsets) {
            EXPECT_LE(std::fabs(offset.x), 2.0f);
            moved += offset.x != 0.0f || offset.y != 0.0f || offset.z != 0.0f ? 1 : 0;
        }
        // Together the two comparisons demand at least nine real offsets when shaking is allowed
        // and none when it is not.
        EXPECT_EQ(moved >= 9, allowed) << moved;
        EXPECT_EQ(moved == 0, !allowed) << moved;
        // Once over, the offset is back at rest.
        ASSERT_FALSE(camera.offsets.empty());
        EXPECT_FLOAT_EQ(camera.offsets.back().x, 0.0f);
    }
}

// At 0.05 s a step, thirty seconds are 600 steps. The test goes just short of that and then just
// past it: the first step and 590 more reach 29.55 s without news, and 12 more reach 30.15 s with
// it.
TEST_F(GameClientFrameTest, NewInfluenceLeadersAreAnnouncedAtMostEveryThirtySeconds)
{
    const char* const news = "LeadingCovenantInInfluenceIsNow";
    setInfluence(2, 50);
    steps(1);
    // The game's first leader is remembered, not announced.
    EXPECT_EQ(textsWith(news), 0);
    EXPECT_EQ(covenant->lastInfluenceLeader, 2);

    // A new leader waits for the thirty seconds since the last news.
    setInfluence(3, 80);
    steps(590);
    EXPECT_EQ(textsWith(news), 0);
    steps(12);
    EXPECT_EQ(textsWith(news), 1);
    EXPECT_EQ(covenant->lastInfluenceLeader, 3);

    // Ten seconds after that news another leader rises: it waits too.
    steps(200);
    // The change of leader does not restart the wait. 200 and 390 steps make 29.5 s, to which come
    // the few steps left over after the news, and the last 12 pass thirty seconds.
    setInfluence(4, 100);
    steps(390);
    EXPECT_EQ(textsWith(news), 1);
    steps(12);
    EXPECT_EQ(textsWith(news), 2);
}

TEST_F(GameClientFrameTest, AWonGamePlaysItsSoundHintAndVoiceButOpensItsMenuOnlyWhenForced)
{
    // The key inside the won text, set further down, is looked up in this entry to find the voice.
    entry("DialogSoundSystem").setKey("WonGameText", "Voices/Won.ogg");
    const String wonSound = entry("GameSystem").getString("SoundNameWonGame");
    ASSERT_FALSE(wonSound.empty());
    game->loadSettings();
    for (bool forced : {false, true}) {
        ScopedValue<bool> forceWin(gGameRules->forceWin, forced);
        // wonShown is the latch that lets a win announce itself once; it is cleared so that the
        // second pass starts like the first.
        game->wonShown = false;
        game->won = true;
        game->serverReports().setWonGameText("$$WonGameText$$");
        w.hooks.hints.clear();
        w.hooks.shownMenus.clear();
        sounds.plays.clear();
        steps(3);
        EXPECT_TRUE(game->wonShown);
        EXPECT_EQ(std::count(w.hooks.hints.begin(), w.hooks.hints.end(), "WonGame"), 1) << forced;
        EXPECT_EQ(sounds.countPlays(wonSound), 1) << forced;
        EXPECT_EQ(sounds.countPlays("Voices/Won.ogg"), 1) << forced;
        const bool menu = std::find(w.hooks.shownMenus.begin(), w.hooks.shownMenus.end(), "WinGame") !=
                          w.hooks.shownMenus.end();
        EXPECT_EQ(menu, forced);
    }
}

TEST_F(GameClientFrameTest, ALostGameSavesShowsItsMenuAndMarksBothEnds)
{
    game->lost = true;
    // While the hold is on, the lost flag waits and lostShown stays false.
    game->gameEndHold = true;
    steps(2);
    // Held until the next snapshot is in.
    EXPECT_FALSE(game->lostShown);
    game->gameEndHold = false;
    steps(2);
    EXPECT_TRUE(game->lostShown);
    // A loss marks the win as shown too, which is what keeps the later win flag from raising its
    // hint.
    EXPECT_TRUE(game->wonShown);
    EXPECT_EQ(w.hooks.endSaves, 1);
    EXPECT_EQ(std::count(w.hooks.shownMenus.begin(), w.hooks.shownMenus.end(), "LoseGame"), 1);
    // The 14 characters are the marker and the start of the key, so whatever follows them is left
    // open.
    EXPECT_EQ(game->frame.lostGameText.substr(0, 14), "$$LostGameText");
    // A later win flag raises nothing.
    game->won = true;
    steps(2);
    EXPECT_EQ(std::count(w.hooks.hints.begin(), w.hooks.hints.end(), "WonGame"), 0);
}

TEST_F(GameClientFrameTest, CovenantsRankByPowerAndTheWeakerEarnMoreFromQuests)
{
    const int powers[] = {0, 40, 90, 40, 0};
    for (int i = 0; i < covenantMirrors; ++i)
        game->getCovenant(i, false)->setPower(CovenantPowerPeople, powers[i] * 10);
    // Powers are now 0, 400, 900, 400 and 0. Covenant 2 leads; 1 and 3 are equal, and either order
    // of the two is accepted below.
    game->updatePowerOrder();
    ASSERT_EQ(game->rankings.powerOrder.size(), 5u);
    EXPECT_EQ(game->rankings.powerOrder[0].covenantIndex, 2);
    EXPECT_EQ(game->getPowerRank(2), 0);
    const int second = game->rankings.powerOrder[1].covenantIndex;
    const int third = game->rankings.powerOrder[2].covenantIndex;
    EXPECT_TRUE((second == 1 && third == 3) || (second == 3 && third == 1));
    // The player's own covenant is not among those it knows.
    EXPECT_EQ(game->getKnownCovenantIndex(0), 2);

    // A quarter of the strongest one's power: four times the reward.
    game->getCovenant(1, false)->setPower(CovenantPowerPeople, 900 / 4 * 1);
    game->getCovenant(2, false)->setPower(CovenantPowerPeople, 900);
    game->updatePowerOrder();
    // The totals are read back because the ratio is formed from getTotalPower, not from the people
    // power set above. 900 over 225 comes to about 4.
    const float strongest = static_cast<float>(game->getCovenant(2, false)->getTotalPower());
    const float weaker = static_cast<float>(game->getCovenant(1, false)->getTotalPower());
    // A cap of 10 is out of reach for a ratio of 4; lowering it to 2.5 further down makes it take
    // effect. ScopedValue puts the rule back at the end.
    ScopedValue<float> cap(gGameRules->maxCovenantPowerQuestRewardMult, 10.0f);
    EXPECT_FLOAT_EQ(game->getCovenantCatchUpRatio(2), 1.0f);
    EXPECT_FLOAT_EQ(game->getCovenantCatchUpRatio(1), strongest / weaker);
    EXPECT_NEAR(game->getCovenantCatchUpRatio(1), 4.0f, 0.05f);
    // No power, or no such covenant: 1.
    EXPECT_FLOAT_EQ(game->getCovenantCatchUpRatio(4), 1.0f);
    // Covenant 4 above has a power of zero, which cannot serve as a divisor; 17 lies beyond the
    // five covenants.
    EXPECT_FLOAT_EQ(game->getCovenantCatchUpRatio(17), 1.0f);
    gGameRules->maxCovenantPowerQuestRewardMult = 2.5f;
    EXPECT_FLOAT_EQ(game->getCovenantCatchUpRatio(1), 2.5f);
}

TEST_F(GameClientFrameTest, TheFirstVendorModeOnDecidesWhatAnItemClickAsks)
{
    // Every mode's command turns its own flag on and off.
    for (const VendorModes::Row& row : VendorModes::rows) {
        ASSERT_TRUE(fromMenu(String(row.command) + " 1")) << row.command;
        EXPECT_TRUE(game->vendorModes.isOn(row.mode)) << row.command;
        ASSERT_TRUE(fromMenu(String(row.command) + " 0")) << row.command;
        EXPECT_FALSE(game->vendorModes.isOn(row.mode)) << row.command;
    }
    // Each mode was switched twice but dropped the held widget once, so the total equals the
    // number of modes.
    EXPECT_EQ(w.hooks.heldWidgetDrops, VendorModes::ModeCount);

    fromMenu("RepairItemMode 1");
    fromMenu("PayCrewMode 1");
    EXPECT_EQ(game->vendorModes.getSlotRequest(2, 5), "repairItem 2 5");
    // An argument that is no number, such as x, switches the mode off, and crew pay, which was on
    // behind it, takes over the click.
    fromMenu("RepairItemMode x");
    EXPECT_EQ(game->vendorModes.getSlotRequest(2, 5), "payCrew 2 5");
    // Gambling changes the texts, not the click.
    fromMenu("PayCrewMode 0");
    fromMenu("GamblingMode 1");
    EXPECT_EQ(game->vendorModes.getSlotRequest(2, 5), "");
    // A new game starts with every mode off.
    game->clearGameState();
    EXPECT_FALSE(game->vendorModes.isOn(VendorModes::Gambling));
}

TEST_F(GameClientFrameTest, DialogVoicesReplaceEachOtherAndStopOnce)
{
    entry("DialogSoundSystem").setKey("HelloKey", "Voices/Hello.ogg");
    const int own = ownEntity;
    const struct {
        // A key is found with or without the $$ mark, after a speaker's name and before ~
        // arguments. A path is no key and plays nothing.
        const char* text;
        const char* voice;
    } lines[] = {
        {"$$HelloKey", "Voices/Hello.ogg"},
        {"Vega: $$HelloKey~2~3", "Voices/Hello.ogg"},
        {"HelloKey", "Voices/Hello.ogg"},
        {"../Sounds/secret.ogg", ""},
        {"$$NoSuchKey", ""},
    };
    for (const auto& line : lines) {
        // Plays are cleared for each line, but stops add up over the loop. Three lines have a
        // voice, so the second and third give two stops, and the two silent lines add none.
        sounds.plays.clear();
        game->playDialogVoice(line.text);
        if (*line.voice) {
            ASSERT_EQ(sounds.plays.size(), 1u) << line.text;
            EXPECT_EQ(sounds.plays[0].name, line.voice);
            EXPECT_EQ(sounds.plays[0].soundId, ClientMusic::voiceSoundId);
            EXPECT_EQ(sounds.plays[0].owner, own);
        } else {
            EXPECT_TRUE(sounds.plays.empty()) << line.text;
        }
    }
    // Each voice after the first stopped the one before.
    ASSERT_EQ(sounds.stops.size(), 2u);
    EXPECT_EQ(sounds.stops[0].owner, own);

    sounds.stops.clear();
    fromMenu("stopNpcChatSound");
    // The second call finds no voice playing and sends no stop.
    fromMenu("stopNpcChatSound");
    ASSERT_EQ(sounds.stops.size(), 1u);
    EXPECT_EQ(sounds.stops[0].soundId, ClientMusic::voiceSoundId);
}

TEST_F(GameClientFrameTest, StoryScreensShowTheirTextAndSpeakUnlessMuted)
{
    // The shipped introduction's text.
    w.setVar("Story", "WorldIntroduction");
    fromMenu("updateStory Story StoryText");
    EXPECT_EQ(var("StoryText"), "Text/WorldIntroduction.txt");
    // An unknown story leaves the text variable as the last good one set it.
    w.setVar("Story", "NoSuchStory");
    fromMenu("updateStory Story StoryText");
    EXPECT_EQ(var("StoryText"), "Text/WorldIntroduction.txt");

    // Any entry serves as a story entry; this one is given a voice.
    entry("DialogSoundSystem").setKey("VoiceFile", "Voices/Story.ogg");
    w.setVar("Story", "DialogSoundSystem");
    const int own = ownEntity;
    const struct {
        // A last argument of 1 plays the voice in spite of the mute; without it the mute holds.
        // With the mute off, 0 does not silence it.
        const char* line;
        bool muted;
        int plays;
    } cases[] = {
        {"playStoryVoice Story", true, 0},
        {"playStoryVoice Story 1", true, 1},
        {"playStoryVoice Story 0", false, 1},
    };
    for (const auto& c : cases) {
        w.setVar("s_muteVoice", c.muted ? "1" : "0");
        sounds.plays.clear();
        sounds.stops.clear();
        fromMenu(c.line);
        // The voice that played stops either way.
        ASSERT_EQ(sounds.stops.size(), 1u) << c.line;
        EXPECT_EQ(sounds.stops[0].owner, own);
        EXPECT_EQ(sounds.stops[0].soundId, ClientMusic::voiceSoundId);
        EXPECT_EQ(sounds.countPlays("Voices/Story.ogg"), c.plays) << c.line;
    }
}

TEST_F(GameClientFrameTest, TheServersMusicIsChosenByEntryAndTheFrameFallsBackWithoutIt)
{
    DatabaseEntry& calm = entry("MusicCalm");
    game->setMusic(gDatabase->getEntryId(&calm), 0.5f);
    EXPECT_EQ(game->music.musicName, "Music/Calm.ogg");
    EXPECT_FLOAT_EQ(game->music.musicVolume, 0.5f);
    // An id naming no entry clears the name; the volume is always kept.
    game->setMusic(-7, 0.25f);
    EXPECT_EQ(game->music.musicName, "");
    EXPECT_FLOAT_EQ(game->music.musicVolume, 0.25f);

    sounds.soundEnabled = true;
    game->music.themeMusicName = "Music/Theme.ogg";
    game->music.musicFadeTime = 2.0f;
    ClientMusic::Situation now;
    now.soundEnabled = true;
    now.musicVolume = 1.0f;
    now.levelMusic = "Music/Level.ogg";
    const struct {
        const char* why;
        const char* menu;
        bool started;
        const char* server;
        float musicVolume;
        const char* heard;
    } cases[] = {
        {"before the game: the theme", "", false, "", 1.0f, "play Music/Theme.ogg 2 1 2"},
        {"a menu's own music first", "Music/Menu.ogg", true, "Music/Calm.ogg", 1.0f,
         "play Music/Menu.ogg 2 1 2"},
        {"the server's choice at its volume", "", true, "Music/Calm.ogg", 1.0f,
         "play Music/Calm.ogg 2 0.5 2"},
        {"the same piece only changes volume", "", true, "music/calm.ogg", 1.0f, "volume 2 0.5"},
        {"the level's when the server chose none", "", true, "", 1.0f, "play Music/Level.ogg 2 1 2"},
        {"silent music fades out", "", true, "", 0.0f, "stop 2"},
    };
    // Only the server's piece is heard at this 0.5; the theme, menu and level pieces play at 1.
    game->music.musicVolume = 0.5f;
    // The rows form one sequence, as chooseMusic compares with what is already playing. The
    // lower-case calm row sends just a volume because the row before started that piece and case
    // is ignored, and the last row stops what the fifth one started.
    for (const auto& c : cases) {
        now.menuMusic = c.menu;
        now.gameStarted = c.started;
        now.musicVolume = c.musicVolume;
        game->music.musicName = c.server;
        sounds.music.clear();
        game->music.chooseMusic(now);
        ASSERT_EQ(sounds.music.size(), 1u) << c.why;
        EXPECT_EQ(sounds.music[0], c.heard) << c.why;
    }
    // Nothing playing and nothing wanted: nothing to do.
    sounds.music.clear();
    // The last situation again, with volume 0: the stop has already gone out, so nothing is sent.
    game->music.chooseMusic(now);
    EXPECT_TRUE(sounds.music.empty());
}

TEST_F(GameClientFrameTest, LevelAmbienceLoadsForRealLevelsAndChangesOnlyWithTheBank)
{
    Level* level = gWorld->getLevel(0);
    ASSERT_TRUE(level && level->area);
    ScopedValue<String> bank(level->area->soundFileName, "Sounds/Ambience/Space.bnk");
    const int levels = gWorld->getNumLevels();
    // Just below, just past and far past the valid indices; none of them may create a handle.
    for (int outside : {-1, levels, levels + 1000}) {
        game->loadLevelSoundBank(outside);
        EXPECT_TRUE(game->levelSoundBanks.getHandles().empty()) << outside;
    }
    game->loadLevelSoundBank(0);
    // Loading level 0 alone sizes the list to one handle per level, while the bank itself is
    // loaded once.
    EXPECT_EQ(static_cast<int>(game->levelSoundBanks.getHandles().size()), levels);
    EXPECT_EQ(std::count(sounds.loaded.begin(), sounds.loaded.end(), "Sounds/Ambience/Space.bnk"), 1);

    steps(5);
    EXPECT_EQ(sounds.bankSteps, 5);
    // Five steps but a single change of bank: one stop, then one start that carries the player's
    // entity number.
    ASSERT_EQ(sounds.banks.size(), 2u);
    EXPECT_EQ(sounds.banks[0], "stop");
    EXPECT_EQ(sounds.banks[1], "start Sounds/Ambience/Space.bnk " + std::to_string(ownEntity));

    game->releaseLevelSoundBank(0);
    steps(1);
    // Still 5: once its bank is released, the level's ambience is no longer stepped.
    EXPECT_EQ(sounds.bankSteps, 5);
}

// With 14 checks the calls cover 6, 6 and 2: a call stops at the end of the list instead of
// wrapping, and the next begins again at the first.
TEST_F(GameClientFrameTest, UnlocksAreCheckedSixAStepInRotation)
{
    std::vector<int> checks(14, 0);
    game->frame.unlocks.clear();
    for (size_t i = 0; i < checks.size(); ++i)
        game->frame.unlocks.push_back([&checks, i] { ++checks[i]; });
    const int afterEachCall[][14] = {
        {1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0},
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0},
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
        {2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1},
    };
    for (const auto& expected : afterEachCall) {
        game->checkUnlocks(false);
        EXPECT_EQ(checks, std::vector<int>(std::begin(expected), std::end(expected)));
    }
    // The console command checks them all and starts the rotation over.
    fromMenu("checkUnlocks");
    // One more for each: the first stood at 2 and the last at 1. The rotation had covered six of
    // its second round and is now back at 0.
    EXPECT_EQ(checks[0], 3);
    EXPECT_EQ(checks[13], 2);
    EXPECT_EQ(game->frame.nextUnlockToCheck, 0);
}

// The record is written and read twice, first with the weather broken and then with the server's
// own, so the refusal can be put down to the one bad value.
TEST_F(GameClientFrameTest, AGamePartWhoseWeatherIsNoNumberIsRefused)
{
    ASSERT_NE(gGame, nullptr);
    ASSERT_TRUE(game->weather.setState(0.3f, Vector2()));
    for (bool broken : {true, false}) {
        // replaceWeather hands back the weather that was there, which is kept and put back right
        // after writing. In the second pass kept is null and nothing is exchanged.
        std::unique_ptr<Weather> kept = broken ? gGame->replaceWeather(std::make_unique<BrokenWeather>()) : nullptr;
        PackedData data;
        data.bitMode = true;
        data.beginDeltaWrite(nullptr, false);
        gGame->getWorldStateRecord().writeWorldState(nullptr, data);
        data.endDeltaWrite(true);
        // Both the write and the read take the packed object out of data and give it back to the
        // pool.
        PackedDataObject::releaseToPool(data.takeObject());
        data.resetPosition();
        if (kept)
            gGame->replaceWeather(std::move(kept));

        GameStateRecord record;
        data.beginDeltaRead(nullptr, false);
        const bool read = game->readGameStateRecord(data, record);
        data.endDeltaRead();
        PackedDataObject::releaseToPool(data.takeObject());
        EXPECT_EQ(read, !broken);
        // 0.3 in both passes: reading fills the separate record and leaves the game's weather as
        // it was, even when the record is good.
        EXPECT_FLOAT_EQ(game->weather.getRawIntensity(), 0.3f);
    }
}

} // namespace game_client_frame_test
