// The texts of the victory, quest, world and records screens, source by
// source, over a client game with a player, four covenants (the player's
// own last) with treaties, points and a lose timer, quests of every state
// and, where a test sets one, a current user profile with adventure
// records. The texts are compared token by token; every key they hold must
// be in the shipped English texts.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "../support/PackOverlay.h"
#include "../support/ScopedValue.h"
#include "../support/WorldTestSystems.h"
#include "ClientGameTestSupport.h"
#include "app/Hooks.h"
#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "client/Client.h"
#include "client/Systems.h"
#include "client/covenants/CovenantClient.h"
#include "client/covenants/PlayerCovenantClient.h"
#include "client/game/GameClient.h"
#include "client/game/GameClientLink.h"
#include "client/game/UserProfile.h"
#include "client/player/PlayerClient.h"
#include "client/quests/QuestClient.h"
#include "core/Color.h"
#include "core/Time.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/QuestDefinition.h"
#include "shared/World.h"
#include "ui/TextFormats.h"
#include "ui/TextSources.h"
#include "ui/UIEnums.h"
#include "ui/UIWidget.h"
#include "ui/maps/WorldMap.h"

namespace recordtextsourcestest {

// Adventures with and without trophies and one nobody played.
const char* const testEntries = R"(
TsAdventureTrophies { Type Adventure  Name TsAdventureTrophiesName  AwardTrophy 1  NumSecrets 7
                      BronzeTrophyMinScore 1000  SilverTrophyMinScore 5000  GoldTrophyMinScore 20000 }
TsAdventurePlain    { Type Adventure  Name TsAdventurePlainName  NumSecrets 3
                      BronzeTrophyMinScore 1000  SilverTrophyMinScore 5000  GoldTrophyMinScore 20000 }
TsAdventureUnplayed { Type Adventure  Name TsAdventureUnplayedName }
)";

constexpr int ownCovenant = 3;
// The journal widget is given the name of this variable, and the variable's value then picks the
// quest slot.
const char* const slotVar = "TsJournalSlot";

// A small client game whose state each test sets directly before asking for texts. textOf
// evaluates a line of text sources on a widget and returns the raw text, with its keys and colour
// codes still in it, so expected values are written in that form. Some sources depend on the
// widget, through its user variable, entity type or condition text; for those a test passes its
// own widget, while the others run on a default one.
class RecordTextSourcesTest : public ::testing::Test, protected clientgametest::LocalPlayerGame {
  protected:
    void SetUp() override
    {
        // The overlay pack adds the test adventures to the database, so it has to exist before the
        // engine starts on it.
        const String pack = packWithDatabaseFile("recordtexts", "RecordTextsTest.gdb", "Adventure", testEntries);
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::Localization | TestSystem::Commands |
                                     TestSystem::UserVars | TestSystem::FileSystem | TestSystem::Resources |
                                     TestSystem::NameGenerator | TestSystem::World | TestSystem::Log,
                                 pack));
        createPalette();
        makeClientGame();
        player->setEntityName("Nova");
        player->stats.set(StatLevel, 10);
        // The player's covenant exists twice: as this PlayerCovenantClient and as the mirror with
        // the same index among the game's covenants. Tests that take the player's covenant away
        // reset only the first.
        own = makeOwnCovenant(ownCovenant);
        makeCovenants();
        gUserVarSystem->setVar(slotVar, "");
        gUserVarSystem->setVar("SelectedQuest", "");
        // Each of the three definitions differs in the one trait the sources look for: ancient and
        // leadership by their flags, timed by a maxTime alone. They are members of the fixture and
        // not entries of the rules.
        ancient.ancient = true;
        leadership.leadership = true;
        leadership.maxTime = 3600.0f;
        timed.maxTime = 3600.0f;
    }

    void TearDown() override
    {
        // TearDown also runs when SetUp stopped early, and some tests remove the player, hence the
        // null checks. Quests hold plain pointers to definitions that belong to the fixture or the
        // rules, so these are taken back before the game ends.
        if (player)
            for (QuestClient* quest : player->questSlots)
                quest->definition = nullptr;
        if (game)
            for (QuestClient* quest : game->quests)
                quest->definition = nullptr;
        map.reset();
        endClientGame();
    }

    // 0, 1 and 2 computer covenants that have met the player's; 3 the
    // mirror of the player's own.
    void makeCovenants()
    {
        const char* const definitions[] = {"RaceMeravin", "RaceHraskeld", "RaceOphiran", "RacePlayer"};
        for (int i = 0; i < 4; ++i) {
            CovenantClient* covenant = game->getCovenant(i, true);
            covenant->setDefinition(definitions[i]);
            // Only the computer covenant's side of the treaty is set here; a test that needs the
            // player's side sets it on mirror(ownCovenant).
            if (i != ownCovenant)
                covenant->setTreaty(ownCovenant, CovenantTreatyPeace);
        }
        game->covenantCount = 4;
    }

    CovenantClient* mirror(int index) { return game->getCovenant(index, false); }

    void setVar(const char* name, const String& value) { gUserVarSystem->setVar(name, value); }

    // As std::string, so a failure prints the text.
    std::string textOf(UIWidget& widget, const std::string& line)
    {
        const String out = clientgametest::evaluateLine(widget, line);
        shown.insert(out);
        return out;
    }
    std::string textOf(const std::string& line)
    {
        // A new widget for every call, so no user variable or entity setting carries over from one
        // line to the next.
        UIWidget widget;
        return textOf(widget, line);
    }

    // A quest of the client game's list, of the given definition (a kill
    // quest of the pack when none).
    QuestClient& listQuest(QuestDefinition* definition = nullptr)
    {
        auto* quest = new QuestClient;
        quest->definition = definition ? definition : killDefinition();
        quest->targetMonsterType = gGameRules->findMonsterType("MonsterMothDrifter");
        quest->questLevel = 1;
        // Taken before the push, so the index equals the quest's place in the list: the first
        // quest gets 0, the second 1. The list holds pointers, so the returned reference stays
        // valid when more quests are added.
        quest->questIndex = static_cast<int>(game->quests.size());
        game->quests.push_back(quest);
        return *quest;
    }
    // The player's copy of a listed quest in a slot.
    QuestClient& holdQuest(int slot, const QuestClient& listed)
    {
        QuestClient& quest = *player->questSlots[slot];
        // The end time is not copied. A test that needs the held quest to run out must call endsIn
        // on the returned copy, not on the listed quest. The shared questIndex ties the two
        // together.
        quest.definition = listed.definition;
        quest.questLevel = listed.questLevel;
        quest.questIndex = listed.questIndex;
        quest.targetMonsterType = listed.targetMonsterType;
        return quest;
    }
    QuestDefinition* killDefinition() { return gGameRules->findQuestDefinitionByType(QuestTypeKillMonsters); }
    void endsIn(QuestClient& quest, float seconds)
    {
        // The end is a fixed point in game time, so changing gameTime afterwards changes the time
        // left.
        quest.endTime = game->gameTime + seconds;
    }

    UserProfile& makeUser()
    {
        // The game owns the profile; the reference is good until another user is set.
        game->setCurrentUser(std::make_unique<UserProfile>());
        return *game->getCurrentUser();
    }
    AdventureData& addRecord(UserProfile& user, const char* adventure)
    {
        // Records are held by pointer, so references to earlier ones survive the growth of the
        // vector.
        user.adventures.push_back(std::make_unique<AdventureData>());
        user.adventures.back()->adventure = gDatabase->findEntry(adventure);
        // Not a fatal check, because those cannot be used in a function that returns a value.
        EXPECT_NE(user.adventures.back()->adventure, nullptr) << adventure;
        return *user.adventures.back();
    }

    static Time atSeconds(float seconds)
    {
        Time time;
        time.setSeconds(seconds);
        return time;
    }
    static String key1(const char* name, const String& arg)
    {
        return LocalizationSystem::makeKey(name, "%s", arg.c_str());
    }

    TestEngine engine;
    std::unique_ptr<WorldMap> map;
    PlayerCovenantClient* own = nullptr;
    QuestDefinition ancient;
    QuestDefinition leadership;
    QuestDefinition timed;
    std::set<String> shown;
};

// ---- Victory, defeat and game time ----

TEST_F(RecordTextSourcesTest, TheStandardWinProgressCountsTheFallenAndRanksThePlayer)
{
    // One fallen covenant has a key of its own for the singular; two use the plural key with the
    // count. Of the three rivals, 3 - 2 = 1 then remains, which again takes the singular key.
    mirror(1)->destroyed = true;
    EXPECT_EQ(textOf("MilitaryWinProgress"), "$$WinProgressStart$$$$WinProgressOneDestroyed~<1@@>~$$");
    mirror(2)->destroyed = true;
    EXPECT_EQ(textOf("MilitaryWinProgress"), "$$WinProgressStart$$$$WinProgressDestroyed~<2@@>~$$");
    EXPECT_EQ(textOf("MilitaryWinRemaining"), "$$ForMilitaryWin$$$$WinRemainingOneDestroy~<1@@>~$$");

    mirror(2)->destroyed = false;
    // The alliance is set on both sides. Covenant 1 is still destroyed and covenant 0 now allied,
    // so only covenant 2 stands in the way and the count is 1.
    mirror(0)->setTreaty(ownCovenant, CovenantTreatyAlliance);
    mirror(ownCovenant)->setTreaty(0, CovenantTreatyAlliance);
    // Covenant 2 is neither destroyed nor allied.
    const String remaining = "$$ForDiplomaticWin$$$$WinRemainingOneDestroyAlly~<1@@>~$$";
    // Each pair is a covenant and its power, strongest first. With the player in front no rank
    // clause follows; in second place it does, and the progress text below names rank 2.
    game->rankings.powerOrder = {{ownCovenant, 90}, {0, 50}, {2, 10}};
    EXPECT_EQ(textOf("DiplomaticWinRemaining"), remaining) << "the most powerful needs no rank";
    game->rankings.powerOrder = {{0, 90}, {ownCovenant, 50}, {2, 10}};
    EXPECT_EQ(textOf("DiplomaticWinRemaining"), remaining + "$$WinRemainingRank$$");
    // The alliance win has no rank clause, although the player still stands second here.
    EXPECT_EQ(textOf("AllianceWinRemaining"), "$$ForAllianceWin$$$$WinRemainingOneDestroyAlly~<1@@>~$$");
    const String progress = "$$WinProgressStart$$$$WinProgressOneDestroyed~<1@@>~$$$$WinProgressSeperator$$"
                            "$$WinProgressOneAlliance~<1@@>~$$";
    EXPECT_EQ(textOf("AllianceWinProgress"), progress);
    EXPECT_EQ(textOf("DiplomaticWinProgress"),
              progress + "$$WinProgressSeperator$$$$WinProgressRank~<2" + gLocalizationSystem->getRankEnding(2) +
                  "@@>~$$");
}

TEST_F(RecordTextSourcesTest, PointsRacesTurnYellowNearTheTargetAndTheDebtRaceRunsTheOtherWay)
{
    WorldSize size;
    size.sectionMinLevelsMult = 2.0f;
    // The multiplier 2 and the minimum level 3 feed the rules' own formulas below, so the targets
    // follow the shipped rules instead of being fixed numbers.
    gWorld->worldSizes = {size};
    gWorld->worldSizeIndex = 0;
    gWorld->minMonsterLevel = 3;
    const float win = gGameRules->getEconomicPointsNeeded(2.0f, 3);
    const float loss = gGameRules->getEconomicLossThreshold(3);
    ASSERT_GT(win, 0.0f);
    ASSERT_GT(loss, 0.0f);
    // Builds the expected line: label, colour code, current and target points with one decimal,
    // then the closing colour code.
    auto race = [](const char* label, int colour, float current, float target) {
        return "$$" + String(label) + "$$ " + getColorCode(colour) + LocalizationSystem::formatFloat(current, 1) +
               " / " + LocalizationSystem::formatFloat(target, 1) + "^c145";
    };
    struct Case {
        float economicPoints;
        const char* source;
        const char* label;
        int colour;
        float shownPoints;
        float target;
    } cases[] = {
        {0.899f * win, "ZarvoWinProgressEconomic", "WinConditionEconomicPoints", 1, 0.899f * win, win},
        {0.9f * win, "ZarvoWinProgressEconomic", "WinConditionEconomicPoints", 5, 0.9f * win, win},
        {win, "ZarvoWinProgressEconomic", "WinConditionEconomicPoints", 2, win, win},
        {-loss, "ZarvoLoseProgressEconomic", "LoseConditionEconomicPoints", 1, loss, loss},
        {-0.5f * loss, "ZarvoLoseProgressEconomic", "LoseConditionEconomicPoints", 5, 0.5f * loss, loss},
        {-0.49f * loss, "ZarvoLoseProgressEconomic", "LoseConditionEconomicPoints", 2, 0.49f * loss, loss},
    };
    // The win race changes colour at nine tenths of the target and again at the target: 0.899
    // gives 1, 0.9 gives 5 and 1.0 gives 2. The debt race reads negative points as a positive debt
    // and runs the other way: the full loss gives 1, half of it 5, and 0.49 gives 2.
    for (const Case& c : cases) {
        game->economicPoints = c.economicPoints;
        EXPECT_EQ(textOf(c.source), race(c.label, c.colour, c.shownPoints, c.target)) << c.economicPoints;
    }
    // Fear points exactly at the target already count as reached.
    game->fearPoints = gGameRules->getFearPointsNeeded(2.0f);
    EXPECT_EQ(textOf("ZarvoWinProgressFear"),
              race("WinConditionFearPoints", 2, game->fearPoints, gGameRules->getFearPointsNeeded(2.0f)));
}

TEST_F(RecordTextSourcesTest, ThreatCountsAreRedAboveNineYellowFromOneAndPlainAtNone)
{
    // The number is followed by its plural ending as a second argument, and the colour codes
    // enclose the whole key; with no threats both are left out.
    auto count = [](const char* prefix, int n, const char* suffix) {
        return String(prefix) + "$$LoseConditionAncientsCount~<" + std::to_string(n) + "@@" +
               gLocalizationSystem->getPluralEnding(n) + "@@>~$$" + suffix;
    };
    EXPECT_EQ(textOf("ZarvoLoseProgressVorthani"), count("", 0, ""));
    // Nine is the last count in the lower colour; the tenth quest added below changes it to ^c001,
    // and completing that one brings the count back to nine.
    for (int i = 0; i < 9; ++i)
        listQuest(&ancient);
    EXPECT_EQ(textOf("ZarvoLoseProgressVorthani"), count("^c005", 9, "^c145"));
    listQuest(&ancient);
    EXPECT_EQ(textOf("ZarvoLoseProgressVorthani"), count("^c001", 10, "^c145"));
    // A finished threat no longer counts.
    game->quests.back()->completed = true;
    EXPECT_EQ(textOf("ZarvoLoseProgressVorthani"), count("^c005", 9, "^c145"));
}

TEST_F(RecordTextSourcesTest, TheDiplomaticConditionsScanEveryPairOfLivingCovenants)
{
    const String unknownNo = "$$WinConditionUnknownRaces$$ $$WinConditionUnknownRacesNo$$";
    // Only the first two answers vary in this test. More than one race and no unknown races hold
    // throughout, so those lines are fixed.
    auto diplomatic = [&](bool playerAllied, bool othersAllied) {
        return String("$$WinConditionAlliedWithEveryone$$ ") +
               (playerAllied ? "$$WinConditionAlliedWithEveryoneYes$$" : "$$WinConditionAlliedWithEveryoneNo$$") +
               "\n$$WinConditionEveryonElseAlliedWithEveryone$$ " +
               (othersAllied ? "$$WinConditionEveryonElseAlliedWithEveryoneYes$$"
                             : "$$WinConditionEveryonElseAlliedWithEveryoneNo$$") +
               "\n$$WinConditionMoreThanOneRace$$ $$WinConditionMoreThanOneRaceYes$$\n" + unknownNo;
    };
    EXPECT_EQ(textOf("ZarvoWinProgressDiplomatic"), diplomatic(false, false));
    // Every computer covenant is allied with the player and, in both directions, with the other
    // two. The player's own mirror gets no treaty, so the answer rests on the rivals' side.
    for (int i = 0; i < 3; ++i) {
        mirror(i)->setTreaty(ownCovenant, CovenantTreatyAlliance);
        for (int j = 0; j < 3; ++j)
            if (i != j)
                mirror(i)->setTreaty(j, CovenantTreatyAlliance);
    }
    EXPECT_EQ(textOf("ZarvoWinProgressDiplomatic"), diplomatic(true, true));
    // One direction of one pair is enough to break the condition: covenant 2 still counts 0 as an
    // ally. The player's own answer is untouched.
    mirror(0)->setTreaty(2, CovenantTreatyPeace);
    EXPECT_EQ(textOf("ZarvoWinProgressDiplomatic"), diplomatic(true, false));
    // A destroyed covenant is out of every pair.
    mirror(0)->destroyed = true;
    EXPECT_EQ(textOf("ZarvoWinProgressDiplomatic"), diplomatic(true, true));

    const String war = "$$LoseConditionWarWithEveryone$$ ";
    const String unknownLoseNo = "\n$$WinConditionUnknownRaces$$ $$LoseConditionUnknownRacesNo$$";
    EXPECT_EQ(textOf("ZarvoLoseProgressDiplomatic"), war + "$$LoseConditionWarWithEveryoneNo$$" + unknownLoseNo);
    // Covenant 0 was destroyed above, so war with 1 and 2 is war with everyone left.
    for (int i = 1; i < 3; ++i)
        mirror(i)->setTreaty(ownCovenant, CovenantTreatyWar);
    EXPECT_EQ(textOf("ZarvoLoseProgressDiplomatic"), war + "$$LoseConditionWarWithEveryoneYes$$" + unknownLoseNo);

    // Without the player's covenant both sources give an empty text instead of a list of negative
    // answers.
    client->playerCovenant.reset();
    EXPECT_EQ(textOf("ZarvoWinProgressDiplomatic ZarvoLoseProgressDiplomatic"), "");
}

TEST_F(RecordTextSourcesTest, WinBonusesColourWhatIsDoneOrLost)
{
    EXPECT_EQ(textOf("ZarvoWinBonusKeepAlive"), "$$WinBonusKeepCovenantAliveNone$$");
    EXPECT_EQ(textOf("ZarvoBonusStartWar"), "$$ZarvoBonusStartWarNone$$");
    DatabaseEntry* meravin = gDatabase->findEntry("RaceMeravin");
    DatabaseEntry* ophiran = gDatabase->findEntry("RaceOphiran");
    ASSERT_NE(meravin, nullptr);
    ASSERT_NE(ophiran, nullptr);
    const String keep = key1("WinBonusKeepCovenantAlive", meravin->getString("ColorName"));
    game->winBonusKeepAlive = meravin;
    EXPECT_EQ(textOf("ZarvoWinBonusKeepAlive"), keep) << "alive before the win: no colour";
    // Winning turns a kept promise to colour 2, but the loss of the covenant overrules it: the
    // next check has won still set and gets colour 1.
    game->won = true;
    EXPECT_EQ(textOf("ZarvoWinBonusKeepAlive"), "^c002" + keep);
    mirror(0)->destroyed = true;
    EXPECT_EQ(textOf("ZarvoWinBonusKeepAlive"), "^c001" + keep);

    // The covenant to destroy is the one already destroyed above, so this bonus shows as done at
    // once.
    game->winBonusDestroy = meravin;
    EXPECT_EQ(textOf("ZarvoWinBonusDestroy"), "^c002" + key1("WinBonusDestroyCovenant", meravin->getString("ColorName")));
    game->winBonusAlliance[0] = meravin;
    EXPECT_EQ(textOf("ZarvoBonusBuildAlliance"), "$$ZarvoBonusBuildAllianceNone$$") << "a pair needs both";
    game->winBonusAlliance[1] = ophiran;
    // The colour of the alliance bonus comes from this flag; no treaty between the two covenants
    // is set here.
    game->winBonusAllianceAchieved = true;
    EXPECT_EQ(textOf("ZarvoBonusBuildAlliance"),
              "^c002" + LocalizationSystem::makeKey("WinBonusBuildAlliance", "%s %s",
                                                    meravin->getString("ColorName").c_str(),
                                                    ophiran->getString("ColorName").c_str()));
}

TEST_F(RecordTextSourcesTest, TheGameTimeAndTheScoreBonuses)
{
    gWorld->greatTimeInSeconds = 600;
    gWorld->greatTimeScoreMult = 1.5f;
    gWorld->goodTimeInSeconds = 1200;
    gWorld->goodTimeScoreMult = 1.2f;
    // 125 seconds are 2 * 60 + 5, shown as 2:05 with a blank in place of the tens of minutes. They
    // lie within the 600 of the great time, so the multiplier 1.5 shows as +50%.
    game->gameTime = atSeconds(125.0f);
    game->losingTimeLeft = 61.0f;
    EXPECT_EQ(textOf("GameTime"), " 2:05");
    EXPECT_EQ(textOf("LoseTime"), " 1:01");
    EXPECT_EQ(textOf("ColoredGameTime"), "^c002 2:05");
    EXPECT_EQ(textOf("TimeScoreBonus"), "+50%");
    // 900 seconds lie between the great and the good limit and earn 1.2, shown as +20%; the 1500
    // below are past both limits and earn nothing.
    game->gameTime = atSeconds(900.0f);
    EXPECT_EQ(textOf("ColoredGameTime"), "^c00515:00");
    EXPECT_EQ(textOf("TimeScoreBonus"), "+20%");
    game->gameTime = atSeconds(1500.0f);
    EXPECT_EQ(textOf("ColoredGameTime"), "^c00625:00");
    EXPECT_EQ(textOf("TimeScoreBonus"), "$$NoScoreBonus$$");

    gWorld->numSecrets = 2;
    // One of two secrets is not enough; the bonus appears only when the count reaches the world's
    // number.
    player->stats.set(StatSecretsFound, 1);
    EXPECT_EQ(textOf("FoundAllSecretsScoreBonus KillAllMonstersScoreBonus"), "$$NoScoreBonus$$$$NoScoreBonus$$");
    player->stats.set(StatSecretsFound, 2);
    player->funStats.set(CharacterFunStatDestroyedByMonsters, 1);
    EXPECT_EQ(textOf("FoundAllSecretsScoreBonus"),
              text_formats::formatMultiplierPercent(gGameRules->foundAllSecretsScoreMult));
    EXPECT_EQ(textOf("KillAllMonstersScoreBonus"), text_formats::formatMultiplierPercent(gGameRules->killAllMonstersScoreMult));
    // A penalty shows its minus sign alone.
    player->funStats.set(CharacterFunStatDeaths, 1);
    const float lost = gGameRules->getDeathScoreMult(1);
    // Makes sure the rules really punish one death, as the expected text assumes. A multiplier of
    // 0.9, for example, would give (1 - 0.9) * 100 and so -10%.
    ASSERT_LT(lost, 1.0f);
    EXPECT_EQ(textOf("DeathsScoreBonus"), formatString("-%.0f%%", (1.0f - lost) * 100.0f));
    // A death count beyond the table gives no bonus.
    player->funStats.set(CharacterFunStatDeaths, 100000);
    EXPECT_EQ(textOf("DeathsScoreBonus"), "$$NoScoreBonus$$");

    client->player.reset();
    // The fixture's plain pointer must be cleared with the client's player, or TearDown would walk
    // the quest slots of a destroyed one.
    player = nullptr;
    EXPECT_EQ(textOf("DeathsScoreBonus KillAllMonstersScoreBonus FoundAllSecretsScoreBonus"), "");
}

// ---- Quests, levels and the world ----

TEST_F(RecordTextSourcesTest, TheJournalShowsTheSlotItsVariableNamesAndMarksItRead)
{
    UIWidget journal;
    // This tells the widget which variable to read; the slot number itself is set through setVar.
    journal.setUserVar(slotVar, "");
    // While the player holds no quest at all the value does not matter: a valid slot, a word and a
    // negative number give the same text.
    for (const char* value : {"2", "abc", "-1"}) {
        setVar(slotVar, value);
        EXPECT_EQ(textOf(journal, "QuestText"), "$$NoActiveQuests$$") << value;
    }
    QuestClient& listed = listQuest();
    QuestClient& held = holdQuest(2, listed);
    ASSERT_TRUE(player->hasQuestInSlot(2));
    setVar(slotVar, "1");
    // Once some quest is held, an empty slot gives an empty text and no longer the no-quests line,
    // and the quest in slot 2 must not be marked read by it.
    EXPECT_EQ(textOf(journal, "QuestText"), "") << "an empty slot";
    EXPECT_FALSE(held.read);
    setVar(slotVar, "2");
    const String text = textOf(journal, "QuestText");
    EXPECT_FALSE(text.empty());
    // The 10 is the player's level from SetUp. The held copy must read like the listed quest, and
    // showing it has set its read mark.
    EXPECT_EQ(text, listed.getText(10, game->gameTime));
    EXPECT_TRUE(held.read);
    // Values outside the slots, above as well as below, give an empty text.
    for (const char* value : {"10", "-1"}) {
        setVar(slotVar, value);
        EXPECT_EQ(textOf(journal, "QuestText"), "") << value;
    }
    EXPECT_EQ(textOf("QuestTitle 2"), game->getQuestTitleText(listed.questIndex, true));
    EXPECT_FALSE(textOf("QuestTitle 2").empty());
    EXPECT_EQ(textOf("QuestTitle 1 QuestTitle 10 QuestTitle -1"), "");
}

TEST_F(RecordTextSourcesTest, TheDialogsReadTheirQuestFromTheSelectedQuestVariable)
{
    QuestClient& first = listQuest();
    listQuest();
    // The shown covenant gives quests.
    game->setSelectedCovenant(0);
    UIWidget offer;
    // The giver is taken from the widget's entity, so the default widget used further down has
    // none.
    offer.settings.entityType = UIEntity::SelectedCovenant;
    const String firstText = first.getText(10, game->gameTime);
    struct Case {
        const char* selected;
        String offered;
        String solved;
    } cases[] = {
        {"", "$$NoNewQuestsAvailable$$", "$$NoCompletedQuests$$"},
        {"abc", firstText, first.getSolvedText(10)},
        {"0", firstText, first.getSolvedText(10)},
        {"99", "$$NoNewQuestsAvailable$$", "$$NoCompletedQuests$$"},
        {"-3", "$$NoNewQuestsAvailable$$", "$$NoCompletedQuests$$"},
    };
    // A word that is no number works like 0 and picks the first quest, while an empty value means
    // no selection. Both 99 and -3 lie outside the list of two quests.
    for (const Case& c : cases) {
        setVar("SelectedQuest", c.selected);
        EXPECT_EQ(textOf(offer, "PotentialQuestText"), c.offered) << c.selected;
        EXPECT_EQ(textOf(offer, "SolvedQuestText"), c.solved) << c.selected;
    }
    // No giver shown: nothing to offer.
    setVar("SelectedQuest", "0");
    EXPECT_EQ(textOf("PotentialQuestText"), "$$NoNewQuestsAvailable$$");
    EXPECT_EQ(textOf("PotentialLeadershipQuestText"), "$$NoNewQuestsAvailable$$");
    // The leadership quest only has to be in the list for an offer to appear. It stands at index
    // 2, but the text still follows SelectedQuest, which is 0, and so shows the first quest.
    listQuest(&leadership);
    EXPECT_EQ(textOf("PotentialLeadershipQuestText"), firstText);

    // The hand-in title: the first complete quest the giver gave.
    EXPECT_EQ(textOf(offer, "SolvedQuestTitle"), "");
    // The title needs both conditions, a completed quest and the shown covenant 0 as its giver;
    // the quest at index 1 is the one that meets them.
    game->quests[1]->completed = true;
    game->quests[1]->giverCovenant = 0;
    EXPECT_EQ(textOf(offer, "SolvedQuestTitle"), game->getQuestTitleText(1, false));

    setVar("SelectedQuest", "");
    // The selection is looked at before the player: with none, the no-quest lines appear even
    // without a player, but with a valid one the texts turn out empty.
    client->player.reset();
    player = nullptr;
    EXPECT_EQ(textOf("PotentialQuestText"), "$$NoNewQuestsAvailable$$") << "even without a player";
    EXPECT_EQ(textOf("PotentialLeadershipQuestText SolvedQuestText"), "$$NoNewQuestsAvailable$$$$NoCompletedQuests$$");
    setVar("SelectedQuest", "0");
    EXPECT_EQ(textOf(offer, "PotentialQuestText SolvedQuestText SolvedQuestTitle"), "");
}

TEST_F(RecordTextSourcesTest, TimedQuestsShowTheTimeLeftAndLeadershipHidesSecondsFromFiveMinutes)
{
    // Without any timed quest the sources give an empty text, not a time of zero.
    EXPECT_EQ(textOf("ShortestTimeQuestTitle ShortestTimeQuestTime ShortestTimeLeadershipQuestTime"), "");
    QuestClient& lead = listQuest(&leadership);
    struct Case {
        float left;
        const char* shown;
    } cases[] = {{630.0f, "10:00"}, {270.0f, " 4:30"}, {300.0f, " 5:00"}, {299.0f, " 4:59"}};
    // From 300 seconds on only whole minutes show, so 630 becomes 10:00 and not 10:30; below that
    // the seconds appear, as 270 becomes 4:30. The 299 must stay the last case, because the next
    // check expects its 4:59.
    for (const Case& c : cases) {
        endsIn(lead, c.left);
        EXPECT_EQ(textOf("ShortestTimeLeadershipQuestTime"), c.shown) << c.left;
    }
    EXPECT_EQ(textOf("ZarvoLoseProgressLeadershipQuests"),
              "^c005$$LoseConditionLeadershipQuestsWithTime~<1@@" + gLocalizationSystem->getPluralEnding(1) +
                  "@@ 4:59@@>~$$^c145");

    // The player's own timed quests: the one with the least time wins.
    QuestClient& soon = listQuest(&timed);
    QuestClient& late = listQuest(&timed);
    // The end times go on the held copies. Slot 1 wins over slot 0 because 630 is less than 900,
    // and an ordinary quest keeps its seconds: 10:30.
    endsIn(holdQuest(0, late), 900.0f);
    endsIn(holdQuest(1, soon), 630.0f);
    EXPECT_EQ(textOf("ShortestTimeQuestTime"), "10:30");
    EXPECT_EQ(textOf("ShortestTimeQuestTitle"),
              player->questSlots[1]->getTitleText(true, Position(), true, false));
}

TEST_F(RecordTextSourcesTest, LevelNamesCarryTheMarksAndModifiersFollowTheMapsLevel)
{
    const int level = player->getPosition().level;
    // The bound gate and the quest are both placed in the level the player is in, so the name gets
    // both marks; AreaNameNoKey gives it without them.
    player->boundGateLevel = level;
    QuestClient& quest = holdQuest(0, listQuest());
    quest.levelIndex = level;
    const String name = textOf("AreaNameNoKey");
    EXPECT_EQ(textOf("AreaName"), "$$BoundToJumpGateInLevel$$$$QuestTitlePlayerInQuestLevel$$" + name);

    EXPECT_EQ(textOf("WorldModifierNames"), "$$NoKnownWorldModifiers$$");
    DatabaseEntry* galaxyWide = gDatabase->findEntry("WorldModifierSolarStorms");
    DatabaseEntry* local = gDatabase->findEntry("WorldModifierCalmSpace");
    ASSERT_NE(galaxyWide, nullptr);
    ASSERT_NE(local, nullptr);
    map = std::make_unique<WorldMap>();
    // The guard restores the global at the end of the test body, before TearDown destroys the map
    // it points to.
    ScopedValue<WorldMap*> shownMap(gWorldMap, map.get());
    // An offset of 1 moves the map off the player's level, so the local modifier has to disappear.
    map->getState().levelOffset = 1;
    game->worldModifierIds = {galaxyWide->getId(), local->getId()};
    // Ids and values belong together by position: -1 makes the first modifier count everywhere,
    // and the level number ties the second to that level.
    game->worldModifierValues = {-1, level};
    const String galaxyName = "$$" + galaxyWide->getString("Name") + "$$";
    EXPECT_EQ(textOf("WorldModifierNames"), galaxyName) << "the map shows another level";
    EXPECT_EQ(textOf("WorldModifierDescs"), "$$" + galaxyWide->getString("Description") + "$$");
    map->getState().levelOffset = 0;
    EXPECT_EQ(textOf("WorldModifierNames"),
              galaxyName + "\n$$" + local->getString("Name") + "$$ ($$ThisSystemOnly$$)");
}

// ---- The user's records ----

TEST_F(RecordTextSourcesTest, WithoutACurrentUserTheRecordsAreEmptyAndTheCountsZero)
{
    // A missing user gives empty texts for names and statistics, but the two counting sources
    // still answer with 0.
    struct Case {
        const char* line;
        const char* expected;
    } cases[] = {
        {"UserName UserDifficulty UserTotalScore", ""},
        {"UserTotalStat Level UserTotalFunStat Kills UserBestStat Level UserBestFunStat Kills", ""},
        {"AdventureHighestStat Level AdventureLowestStat Level", ""},
        {"AdventureHighestFunStat Kills AdventureLowestFunStat Kills", ""},
        {"UnlockText UnlockTextSimple NewUnlocks", ""},
        {"UserMonsterStatKills TsMonster UserMonsterStatDeaths TsMonster", ""},
        {"NumTrophies gold", "0"},
        {"NumAdventuresClassWon", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textOf(c.line), c.expected) << c.line;
}

TEST_F(RecordTextSourcesTest, TheUsersTotalsBestsAndTrophiesComeFromItsAdventureRecords)
{
    UserProfile& user = makeUser();
    user.name = "Ada";
    user.difficulty = WorldDifficultyLevelUltimate2;
    EXPECT_EQ(textOf("UserName UserDifficulty"), "Ada$$Ultimate2Diff$$");
    // Without records the best value is -1 while the total is 0, so the two must be told apart.
    EXPECT_EQ(textOf("UserBestStat Level"), "-1") << "no records";
    EXPECT_EQ(textOf("UserTotalStat Level"), "0");
    // A difficulty outside the known ones gives an empty text.
    user.difficulty = 99;
    EXPECT_EQ(textOf("UserDifficulty"), "") << "a damaged profile";

    const int levels[] = {5, 9, 7};
    const int scores[] = {1500, 25000, 20000};
    for (int i = 0; i < 3; ++i) {
        // The first record belongs to the plain adventure, the other two to the one with trophies;
        // the class is entered only in the second, so exactly one adventure counts as won with it.
        AdventureData& record = addRecord(user, i == 0 ? "TsAdventurePlain" : "TsAdventureTrophies");
        record.maxStats.set(StatLevel, levels[i]);
        record.maxStats.set(StatScore, scores[i]);
        record.maxFunStats.set(CharacterFunStatKills, 1000 * (i + 1));
        record.minStats.set(StatLevel, i + 1);
        if (i == 1)
            record.classes.push_back("ClassFighterPilot");
    }
    struct Case {
        const char* line;
        const char* expected;
    } cases[] = {
        {"UserBestStat Level", "9"},
        {"UserTotalStat Level", "21"},
        {"UserTotalScore", "46,500"},
        {"UserTotalFunStat Kills", "6,000"},
        {"UserBestFunStat Kills", "3,000"},
        {"NumTrophies gold", "2"},
        {"NumTrophies Bronze", "1"},
        {"NumTrophies silver", "0"},
        {"NumTrophies Platinum", "3"},
    };
    // Totals add the three records: 5 + 9 + 7 = 21 and 1500 + 25000 + 20000 = 46,500. Each record
    // counts once, for its highest trophy: 25000 and 20000 reach gold, 1500 reaches bronze, and
    // silver stays at 0. A word that names no trophy gives all three, and case does not matter.
    for (const Case& c : cases)
        EXPECT_EQ(textOf(c.line), c.expected) << c.line;

    // The class is matched without regard to case: the record holds ClassFighterPilot.
    setVar("PlayerClass", "classfighterpilot");
    EXPECT_EQ(textOf("NumAdventuresClassWon"), "1");
    setVar("PlayerClass", "ClassNobody");
    EXPECT_EQ(textOf("NumAdventuresClassWon"), "0");

    UIWidget adventure;
    adventure.setUserVar("TsShownAdventure", "");
    setVar("TsShownAdventure", "TsAdventurePlain");
    // The plain adventure has one record, with 5 as its highest level and 1 as its lowest.
    EXPECT_EQ(textOf(adventure, "AdventureHighestStat Level Text / AdventureLowestStat Level"), "5/1");
    setVar("TsShownAdventure", "TsAdventureUnplayed");
    // An adventure without a record gives 0 for each source, and the two zeros stand side by side.
    // Its entry names no secrets either, hence the 0 below.
    EXPECT_EQ(textOf(adventure, "AdventureLowestStat Level AdventureHighestFunStat Kills"), "00");
    EXPECT_EQ(textOf(adventure, "AdventureNumSecrets"), "0");
    setVar("TsShownAdventure", "TsAdventureTrophies");
    EXPECT_EQ(textOf(adventure, "AdventureNumSecrets"), "7");
    // Differs from the 7 in the adventure's entry, so the last check shows which of the two was
    // read once no adventure is named.
    gWorld->numSecrets = 4;
    setVar("TsShownAdventure", "");
    EXPECT_EQ(textOf(adventure, "AdventureNumSecrets"), "4") << "the current world's";
}

TEST_F(RecordTextSourcesTest, TrophyScoresNeedAnAdventureThatAwardsThem)
{
    UIWidget trophies;
    trophies.setUserVar("TsShownAdventure", "");
    setVar("TsShownAdventure", "TsAdventurePlain");
    // The plain adventure has the same three score limits as the other; it is the missing
    // AwardTrophy that leaves the text empty.
    EXPECT_EQ(textOf(trophies, "TrophyScores"), "");
    setVar("TsShownAdventure", "TsAdventureTrophies");
    const String scores = "$$ScoreForBronzeTrophy~<1,000@@>~$$$$ScoreForSilverTrophy~<5,000@@>~$$"
                          "$$ScoreForGoldTrophy~<20,000@@>~$$";
    EXPECT_EQ(textOf(trophies, "TrophyScores"), scores) << "needs no user";
    // The condition text names the adventure first.
    trophies.settings.conditionText = "TsAdventurePlain";
    EXPECT_EQ(textOf(trophies, "TrophyScores"), "");
}

TEST_F(RecordTextSourcesTest, KillsAndDeathsAreCountedByTheMonsterAVariableNames)
{
    UserProfile& user = makeUser();
    EXPECT_EQ(textOf("NewUnlocks"), "$$NoNewUnlocks$$\n");
    // With a user or a player present, an unknown monster counts as 0 and does not empty the text;
    // only a missing player does, as the last check shows.
    setVar("TsMonster", "NoSuchMonster");
    EXPECT_EQ(textOf("UserMonsterStatKills TsMonster Text / UserMonsterStatDeaths TsMonster"), "0/0");
    EXPECT_EQ(textOf("PlayerMonsterStatKills TsMonster Text / PlayerMonsterStatDeaths TsMonster"), "0/0");
    (void)user;
    client->player.reset();
    player = nullptr;
    EXPECT_EQ(textOf("PlayerMonsterStatKills TsMonster PlayerMonsterStatDeaths TsMonster"), "");
}

// ---- The shipped texts ----

TEST_F(RecordTextSourcesTest, EveryKeyTheTextsHoldIsInTheShippedEnglishTexts)
{
    // A state where the texts of all three families have something to say.
    UserProfile& user = makeUser();
    addRecord(user, "TsAdventureTrophies");
    mirror(1)->destroyed = true;
    // The bonuses, a fallen covenant, a timed leadership quest and an ancient one lead the sources
    // to keys that an idle game would not show.
    game->winBonusKeepAlive = gDatabase->findEntry("RaceMeravin");
    game->winBonusDestroy = gDatabase->findEntry("RaceOphiran");
    QuestClient& lead = listQuest(&leadership);
    endsIn(lead, 100.0f);
    listQuest(&ancient);
    clientgametest::KeysSeen keys;
    for (const String& text : shown)
        keys.add(text);
    // The sources of these screens, by number.
    const std::pair<int, int> ranges[] = {{25, 30}, {33, 38}, {41, 41}, {65, 70}, {85, 106}, {123, 124},
                                          {126, 146}, {148, 154}, {157, 160}, {181, 183}};
    // Both ends of a range are included. The numbers are positions in UITextSource, so the ranges
    // have to be adjusted whenever that enumeration is reordered or gets a new entry in between.
    for (const auto& range : ranges)
        for (int source = range.first; source <= range.second; ++source) {
            UIWidget widget;
            // The number is an argument of the source, such as a slot; -1 stands for the
            // out-of-range side and 0 and 1 for ordinary values.
            for (int number : {-1, 0, 1})
                keys.add(getTextSourceText(widget, static_cast<UITextSource>(source), number, ""));
        }
    // The difficulty name is a different key for each level, so every level is shown once on the
    // same profile.
    for (int difficulty = 0; difficulty <= WorldDifficultyLevelUltimate4; ++difficulty) {
        user.difficulty = difficulty;
        keys.add(textOf("UserDifficulty"));
    }
    // The check comes after all texts are collected, so one run covers the keys of every source
    // and difficulty.
    keys.expectAllTranslated();
}

} // namespace recordtextsourcestest
