// Starting an adventure: the new-world settings and what they choose, the
// covenants of a new galaxy (how many, where, with how many planets and
// ships), the win-bonus targets, a start from a save that cannot be read,
// a restart that keeps the players, and the same galaxy from the same seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "core/FileSystem.h"
#include "core/RandomGenerator.h"
#include "core/UserVarSystem.h"
#include "platform/AdventureSettings.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "shared/World.h"

#include "../support/PackOverlay.h"
#include "../support/ServerTestWorld.h"

namespace {

// The world settings a test sets; each goes back to unset afterwards.
const char* const settingNames[] = {"WorldSize", "WorldPace", "WorldNpcPace", "WorldTime", "WorldDangerousMonsters",
                                    "ZarvoInvolvement", "PersistentWorldName"};

// Runs whole adventures on a server test world. World settings and game rules are global, so the
// fixture clears the settings and puts the covenant limits back after each test. A test has to set
// its variables before it calls start, because the settings are read there.
class AdventureTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        const String made = pack();
        ASSERT_FALSE(made.empty());
        ASSERT_TRUE(world.make(made));
    }
    // Virtual so that a derived fixture can bring another pack; SetUp asks for it before the world
    // is made.
    virtual String pack() { return shippedPack(); }
    void TearDown() override
    {
        for (const char* name : settingNames)
            gUserVarSystem->setVar(name, "");
        gGameRules->minAiCovenants = savedMin;
        gGameRules->maxAiCovenants = savedMax;
    }

    Game& game() { return world.game(); }
    void set(const char* name, const String& value) { gUserVarSystem->setVar(name, value); }

    // A new adventure with the menus' choices, level 1 covenants of
    // difficulty 1 on the easiest tier.
    static AdventureSettings settingsFor(const String& worldName, int numberOfCovenants = 0,
                                         bool oneSystem = false)
    {
        AdventureSettings settings;
        // The menu choices are read first and the fixed values written over them, so the user
        // variables still decide what is not assigned below, such as the world's size and pace.
        settings.readMenuChoices();
        settings.worldName = worldName;
        settings.numCovenants = numberOfCovenants;
        settings.oneSystem = oneSystem;
        settings.covenantStartingLevel = 1;
        settings.covenantDifficulty = 1;
        settings.monsterStartingLevel = 1;
        return settings;
    }
    static AdventureSettings savedWorld(const String& name)
    {
        AdventureSettings settings = settingsFor("World");
        // The save's name travels in playerName; the damaged-save test builds its file path from
        // the same name.
        settings.loadSaved = true;
        settings.playerName = name;
        return settings;
    }

    // A new adventure on an empty Game from a fixed seed of stream 0.
    bool start(const String& worldName = "World", int numberOfCovenants = 0, bool oneSystem = false,
               uint32_t seed = 77)
    {
        // The order counts: the reset gives an empty Game, and stream 0 is seeded after it, so
        // that nothing the reset may draw shifts the galaxy. Entities and covenants taken from the
        // earlier world must not be used after this call.
        world.reset();
        setRandomSeed(0, seed);
        return game().startAdventure(settingsFor(worldName, numberOfCovenants, oneSystem));
    }

    // Computer-run covenants that are not dormant.
    std::vector<Covenant*> activeCovenants()
    {
        std::vector<Covenant*> out;
        // The filter looks at null and the destroyed flag and does not ask who runs the covenant.
        // Once a players' covenant is in the list it is returned too, so the restart test excludes
        // it itself.
        for (Covenant* covenant : game().getCovenants())
            if (covenant && !covenant->destroyed)
                out.push_back(covenant);
        return out;
    }
    int planetsOf(const Covenant* covenant) { return world.planetsOf(covenant->covenantIndex); }
    int countEntitiesOfKind(int networkObjectType)
    {
        int count = 0;
        for (int slot = 0; slot < MaxGameEntities; ++slot)
            if (Entity* entity = game().getEntityTable().getEntity(slot))
                if (entity->getNetworkObjectType() == networkObjectType)
                    ++count;
        return count;
    }
    bool hasModifier(const String& name)
    {
        for (const WorldModifier* modifier : game().getWorldModifiers().getList())
            if (modifier->getDatabaseEntry() && modifier->getDatabaseEntry()->getName() == name)
                return true;
        return false;
    }

    ServerTestWorld world;
    int savedMin = gGameRules ? gGameRules->minAiCovenants : 0;
    int savedMax = gGameRules ? gGameRules->maxAiCovenants : 0;
};

// ---- Settings ----

TEST_F(AdventureTest, WorldSizeSettingNamesThePresetAndHugeIsNeverDrawn)
{
    const std::map<int, std::string> chosen = {{1, "Tiny"}, {2, "Small"}, {3, "Standard"}, {4, "Large"}, {5, "Huge"}};
    for (const auto& [setting, name] : chosen) {
        EXPECT_EQ(chooseWorldSizeName(setting, false), name.c_str()) << setting;
        EXPECT_EQ(chooseWorldSizeName(setting, true), "OneSystem") << setting;
    }
    std::set<std::string> drawn;
    // Settings outside 1 to 5 draw a size. Comparing the whole set checks two things over the 600
    // draws: Huge never came up, and each of the four others did.
    for (int setting : {0, 6, -1}) {
        for (int i = 0; i < 200; ++i)
            drawn.insert(chooseWorldSizeName(setting, false).c_str());
    }
    EXPECT_EQ(drawn, (std::set<std::string>{"Tiny", "Small", "Standard", "Large"}));
}

TEST_F(AdventureTest, AHugeWorldIsGeneratedOnlyWhenAskedFor)
{
    set("WorldSize", "5");
    ASSERT_TRUE(start());
    EXPECT_EQ(gWorld->getWorldSizeName(), "Huge");

    set("WorldSize", "");
    ASSERT_TRUE(start());
    EXPECT_NE(gWorld->getWorldSizeName(), "Huge");
    EXPECT_FALSE(gWorld->getWorldSizeName().empty());
}

TEST_F(AdventureTest, PaceSettingsPickTheirModifiers)
{
    // 9 is an unknown setting and gets the normal pace, whereas 0 is a real choice, the slowest.
    const std::map<int, std::string> pace = {{0, "WorldModifierVerySlowPace"}, {1, "WorldModifierSlowPace"},
                                             {2, "WorldModifierNormalPace"},   {3, "WorldModifierFastPace"},
                                             {4, "WorldModifierVeryFastPace"}, {9, "WorldModifierNormalPace"}};
    for (const auto& [setting, name] : pace)
        EXPECT_EQ(getWorldPaceModifierName(setting), name.c_str()) << setting;
    const std::map<int, std::string> npcPace = {
        {0, "WorldModifierSlowNpcPace"}, {1, "WorldModifierNormalNpcPace"}, {2, "WorldModifierFastNpcPace"}};
    for (const auto& [setting, name] : npcPace)
        EXPECT_EQ(getNpcPaceModifierName(setting), name.c_str()) << setting;
}

TEST_F(AdventureTest, UnsetSettingsGiveTheSlowestPaceAndAnUnknownInvolvementIsMinimal)
{
    set("ZarvoInvolvement", "Sweeping");
    world.log().clear();
    ASSERT_TRUE(start());
    // An unset pace acts like setting 0 and picks the slowest modifier, not the normal one that an
    // unknown number such as 9 gets. An unknown involvement is handled differently again: it is
    // logged once and falls back to minimal.
    EXPECT_TRUE(hasModifier("WorldModifierVerySlowPace"));
    EXPECT_FALSE(hasModifier("WorldModifierNormalPace"));
    EXPECT_TRUE(hasModifier("WorldModifierSlowNpcPace"));
    EXPECT_FALSE(hasModifier("WorldModifierDangerousMonsters"));
    EXPECT_TRUE(hasModifier("WorldModifierLeadershipInvolvementMinimal"));
    EXPECT_EQ(world.log().countContaining("Unknown LeadershipInvolvement name Sweeping"), 1);

    set("WorldDangerousMonsters", "1");
    set("WorldPace", "3");
    set("ZarvoInvolvement", "Heavy");
    ASSERT_TRUE(start());
    EXPECT_TRUE(hasModifier("WorldModifierFastPace"));
    EXPECT_TRUE(hasModifier("WorldModifierDangerousMonsters"));
    EXPECT_TRUE(hasModifier("WorldModifierLeadershipInvolvementHeavy"));
}

// ---- Covenants ----

TEST_F(AdventureTest, TheDrawnCovenantCountNeverIncludesTheMinimum)
{
    // 2 lies below the minimum of 3, so the count is drawn from 4 to 6, while a request of 3 is
    // honoured as it stands. Where the range has room, the minimum therefore comes about only by
    // asking for it.
    std::set<int> drawn;
    for (int i = 0; i < 300; ++i)
        drawn.insert(chooseCovenantCount(2, 3, 6));
    EXPECT_EQ(drawn, (std::set<int>{4, 5, 6}));
    EXPECT_EQ(chooseCovenantCount(3, 3, 6), 3);
    EXPECT_EQ(chooseCovenantCount(6, 3, 6), 6);
    // No room above the minimum: the maximum stands, nothing is drawn.
    setRandomSeed(0, 5);
    // The first number of the seeded stream is noted, then the stream is seeded again and both
    // calls are made. Had either drawn a number, the last line would get a later one. With 4 and 2
    // the limits are even crossed, and the maximum of 2 still wins.
    const uint32_t expected = randomNext(0);
    setRandomSeed(0, 5);
    EXPECT_EQ(chooseCovenantCount(1, 3, 3), 3);
    EXPECT_EQ(chooseCovenantCount(9, 4, 2), 2);
    EXPECT_EQ(randomNext(0), expected);
}

TEST_F(AdventureTest, AskedCovenantsWithinTheRangeAreKeptAndOthersDrawn)
{
    gGameRules->minAiCovenants = 3;
    gGameRules->maxAiCovenants = 6;
    set("WorldTime", "1");
    ASSERT_TRUE(start("World", 3));
    EXPECT_EQ(activeCovenants().size(), 3u);
    // 2 is under the minimum of 3, so each start draws its count; three seeds try several draws,
    // each of which has to land within 4 to 6.
    for (uint32_t seed : {1u, 2u, 3u}) {
        ASSERT_TRUE(start("World", 2, false, seed));
        const size_t count = activeCovenants().size();
        EXPECT_GE(count, 4u);
        EXPECT_LE(count, 6u);
        // The dormant covenants follow the set-up ones.
        EXPECT_EQ(game().getCovenants().size(), static_cast<int>(count) + gGameRules->extraCovenants);
        // With no players in the game, the world covenant count covers the whole list, dormant
        // covenants included. A draw of 5 gives 5 plus extraCovenants for both numbers.
        EXPECT_EQ(game().getCovenants().getWorldCovenantCount(), game().getCovenants().size());
    }
}

TEST_F(AdventureTest, WithTheNewGalaxySettingEveryCovenantOwnsOnlyItsHome)
{
    set("WorldTime", "1");
    ASSERT_TRUE(start("World", 4));
    const std::vector<Covenant*> covenants = activeCovenants();
    ASSERT_EQ(covenants.size(), 4u);
    // A set drops duplicates, so its size equals the number of covenants only if no two of them
    // name the same planet as home.
    std::set<Entity*> homes;
    for (const Covenant* covenant : covenants) {
        ASSERT_NE(covenant->getHomePlanet(), nullptr) << covenant->name.c_str();
        EXPECT_EQ(planetsOf(covenant), 1) << covenant->name.c_str();
        homes.insert(covenant->getHomePlanet());
    }
    EXPECT_EQ(homes.size(), covenants.size());
    for (Covenant* covenant : game().getCovenants()) {
        if (covenant->destroyed) {
            EXPECT_EQ(planetsOf(covenant), 0);
        }
    }
}

// A world that names its races: a known one, an unknown name, another
// known one, and starting planets for the covenants made, in order.
class FixedCovenantsTest : public AdventureTest {
  protected:
    String pack() override
    {
        // Because the unknown race stands between two known ones, the test can tell whether it
        // uses up a starting-planet number. The numbers go to the covenants really made: 3 to
        // RaceMeravin and 1 to RaceOphiran. The second entry supplies the modifier with which the
        // win-bonus test turns leadership quests off.
        const std::string text = "WorldFixedRaces\n{\n    Base World\n    Covenant RaceMeravin\n"
                                 "    Covenant NoSuchRace\n    Covenant RaceOphiran\n"
                                 "    CovenantStartingPlanets 3\n    CovenantStartingPlanets 1\n}\n\n"
                                 "WorldModifierNoLeadership\n{\n    Type WorldModifier\n"
                                 "    ModifiedNumberChangeLeadershipQuests -1\n}\n";
        return packWithDatabaseFile("fixedRaces", "FixedRaces.gdb", "Info", text);
    }
};

TEST_F(FixedCovenantsTest, FixedCovenantsIgnoreTheCountSkipUnknownNamesAndTakeTheirStartingPlanets)
{
    int ships = 0;
    std::vector<Covenant*> shipOwners;
    // The hook holds references to the local counter and vector, so it has to be taken out again
    // before the test returns. It also checks that the planet already belongs to the covenant when
    // a free ship is asked for.
    game().getHooks().buildFreeShip = [&](Covenant& covenant, Entity& planet, int kind) {
        EXPECT_EQ(kind, 3);
        EXPECT_EQ(planet.getCovenantIndex(), covenant.covenantIndex);
        ++ships;
        shipOwners.push_back(&covenant);
    };
    ASSERT_TRUE(start("WorldFixedRaces", 7));
    const std::vector<Covenant*> covenants = activeCovenants();
    ASSERT_EQ(covenants.size(), 2u);
    EXPECT_EQ(covenants[0]->getDefinitionEntry()->getName(), "RaceMeravin");
    EXPECT_EQ(covenants[1]->getDefinitionEntry()->getName(), "RaceOphiran");
    EXPECT_EQ(planetsOf(covenants[0]), 3);
    EXPECT_EQ(planetsOf(covenants[1]), 1);
    EXPECT_EQ(ships, 4);
    for (Covenant* owner : shipOwners)
        EXPECT_EQ(owner, covenants[0]);
    game().getHooks().buildFreeShip = nullptr;
}

TEST_F(FixedCovenantsTest, WinBonusTargetsAreChosenOnlyWhileLeadershipQuestsAreOff)
{
    // A chance of 1 takes luck out, so a null target after the first call means that the choice
    // was not allowed, not that the draw failed.
    gGameRules->winBonusKeepCovenantAliveChance = 1.0f;
    gGameRules->winBonusDestroyCovenantChance = 1.0f;
    ASSERT_TRUE(start("WorldFixedRaces", 0));
    game().getAdventureStart().chooseWinBonusCovenants();
    EXPECT_EQ(game().getVictory().winBonusKeepCovenantAlive, nullptr);

    // The modifier's -1 turns the leadership quests off, and the same call that chose nothing a
    // moment ago now chooses both targets.
    game().getWorldModifiers().addWorldModifier("WorldModifierNoLeadership");
    // Which race becomes the one to destroy is left open, so the levels are added up: the sum
    // grows by 1 whichever it is.
    const int levelBefore = game().getCovenants().findCovenantByDefinitionName("RaceMeravin")->level +
                            game().getCovenants().findCovenantByDefinitionName("RaceOphiran")->level;
    game().getAdventureStart().chooseWinBonusCovenants();
    ASSERT_NE(game().getVictory().winBonusKeepCovenantAlive, nullptr);
    ASSERT_NE(game().getVictory().winBonusDestroyCovenant, nullptr);
    // Two different covenants; the one to destroy grew a level.
    EXPECT_NE(game().getVictory().winBonusKeepCovenantAlive, game().getVictory().winBonusDestroyCovenant);
    EXPECT_EQ(game().getCovenants().findCovenantByDefinitionName("RaceMeravin")->level +
                  game().getCovenants().findCovenantByDefinitionName("RaceOphiran")->level,
              levelBefore + 1);
}

TEST_F(AdventureTest, AOneSystemWorldHasNoGatesStashesModifiersOrBonusTargets)
{
    gGameRules->winBonusKeepCovenantAliveChance = 1.0f;
    ASSERT_TRUE(start("World", 3, true));
    EXPECT_EQ(gWorld->getWorldSizeName(), "OneSystem");
    EXPECT_EQ(countEntitiesOfKind(7), 0); // gates
    int stashes = 0;
    for (int slot = 0; slot < MaxGameEntities; ++slot)
        if (Entity* entity = game().getEntityTable().getEntity(slot))
            if (entity->getDatabaseEntry() && entity->getDatabaseEntry()->getName().find("Stash") != String::npos)
                ++stashes;
    EXPECT_EQ(stashes, 0);
    EXPECT_EQ(game().getWorldModifiers().count(), 0);
    EXPECT_EQ(game().getVictory().winBonusKeepCovenantAlive, nullptr);
    EXPECT_EQ(game().getVictory().winBonusDestroyCovenant, nullptr);
    EXPECT_EQ(game().getVictory().winBonusBuildAlliance, nullptr);
    EXPECT_EQ(game().getVictory().winBonusStartWar, nullptr);
    EXPECT_TRUE(game().getWorldState().worldReady);

    // The same settings on a galaxy do get gates.
    ASSERT_TRUE(start("World", 3, false));
    // The counter-check shows that the zeros above come from the single system and not from a kind
    // number that no entity has.
    EXPECT_GT(countEntitiesOfKind(7), 0);
    EXPECT_GT(game().getWorldModifiers().count(), 0);
    gGameRules->winBonusKeepCovenantAliveChance = 0.5f;
}

TEST_F(AdventureTest, TheStartIsAnnouncedWithTheWorldsName)
{
    ASSERT_TRUE(start());
    const std::vector<String>& lines = world.connection.toAllClients;
    ASSERT_FALSE(lines.empty());
    // Only the last broadcast is examined, so earlier ones do not matter. A find result of 0 means
    // that the line begins with the prefix, not just that it contains it.
    EXPECT_NE(lines.back().find("AdventureStarted"), String::npos) << lines.back().c_str();
    EXPECT_EQ(lines.back().find("msg 7 "), 0u) << lines.back().c_str();
    EXPECT_TRUE(game().getClock().getHourOfDay() >= 0.0 && game().getClock().getHourOfDay() < 24.0);
    EXPECT_TRUE(game().dayOfYear >= 0 && game().dayOfYear < 360);
}

TEST_F(AdventureTest, TheNewGalaxysPlanetsAndTownNpcsAreCalledByName)
{
    ASSERT_TRUE(start("World", 3));
    // Planets and owned planets are counted because the checks inside the loop would pass
    // unnoticed if it met none.
    int planets = 0;
    int owned = 0;
    for (int slot = 0; slot < MaxGameEntities; ++slot) {
        const Entity* planet = game().getEntityTable().getEntity(slot);
        if (!planet || !planet->isPlanet())
            continue;
        ++planets;
        EXPECT_FALSE(game().getNews().getEntityDisplayName(planet).empty()) << slot;
        if (const Covenant* owner = planet->getCovenant()) {
            ++owned;
            // With the second argument true, the name of an owned planet also carries its owner's
            // name, directly followed by ^c.
            const String named = game().getNews().getEntityDisplayName(planet, true);
            EXPECT_NE(named.find(owner->getName() + "^c"), String::npos) << named;
        }
    }
    EXPECT_GT(planets, 0);
    EXPECT_GT(owned, 0) << "every covenant has its home planet";

    // The town's news and a death by a town NPC: names, then town roles.
    std::vector<Actor*> npcs;
    // Town slots can be empty, so the filled ones are collected first; the quarrel below takes two
    // NPCs.
    for (int slot = 0; slot < game().getTown().getNumTownNpcSlots(); ++slot)
        if (Actor* npc = game().getTown().getTownNpc(slot))
            npcs.push_back(npc);
    ASSERT_GE(npcs.size(), 2u);
    const String first = npcs[0]->getDisplayName(false);
    const String second = npcs[1]->getDisplayName(false);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    TestPlayer* victim = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)));
    ASSERT_NE(victim, nullptr);
    victim->setEntityName("Ana");
    // Cleared after the player has joined, so the two lines counted below are just the quarrel and
    // the death.
    world.connection.clear();
    game().getTown().onNpcQuarrel(npcs[0], npcs[1]);
    game().onPlayerDied(victim, npcs[0]);
    const std::vector<String>& lines = world.connection.linesOf(victim);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("FightStarted"), String::npos) << lines[0];
    // The names begin after < and are parted by @@. A town NPC's name is followed by a space and
    // an opening bracket for its role, while the player's stands alone, as in <Ana@@.
    EXPECT_NE(lines[0].find("<" + first + " ("), String::npos) << lines[0];
    EXPECT_NE(lines[0].find("@@" + second + " ("), String::npos) << lines[0];
    EXPECT_NE(lines[1].find("PlayerXWasKilledByY"), String::npos) << lines[1];
    EXPECT_NE(lines[1].find("<Ana@@" + first + " ("), String::npos) << lines[1];
}

// ---- Starting from a save, restarting ----

TEST_F(AdventureTest, AStartFromADamagedSaveLeavesTheWorldNotReady)
{
    const String name = "Wrecked";
    // Five bytes that are no save are stored under the path the load will use, so the file exists
    // and the start fails on its content.
    const std::vector<unsigned char> garbage = {0x13, 0x37, 0xff, 0x00, 0x42};
    ASSERT_TRUE(gFileSystem->saveFileSafely(WorldSave::getWorldFilePath(name), DirWritableUser, garbage));
    // A player is put in first, so that 0 entities after the failed start shows that the table was
    // emptied and not that it never held anything.
    world.addPlayer(Position(1, Vector2(100.0f, 100.0f)));
    world.connection.clear();

    EXPECT_FALSE(game().startAdventure(savedWorld(name)));
    EXPECT_FALSE(game().getWorldState().worldReady);
    EXPECT_EQ(game().getEntityTable().countEntities(), 0);
    EXPECT_TRUE(world.connection.toAllClients.empty());

    // A missing save is refused the same way.
    EXPECT_FALSE(game().startAdventure(savedWorld("NobodyEverSavedThis")));
    EXPECT_FALSE(game().getWorldState().worldReady);
}

TEST_F(AdventureTest, ANewWorldThatIsNotGeneratedDoesNotStart)
{
    // A running world is not replaced: the start is refused, the world stays.
    ASSERT_TRUE(start());
    const uint32_t seed = gWorld->getSeed();
    // Seed and entity count are noted before the refused start; unchanged values afterwards show
    // that the world was neither generated anew nor emptied.
    const int entities = game().getEntityTable().countEntities();
    world.connection.clear();
    EXPECT_FALSE(game().startAdventure(settingsFor("NoSuchWorld")));
    EXPECT_TRUE(game().getWorldState().worldReady);
    EXPECT_EQ(gWorld->getSeed(), seed);
    EXPECT_EQ(game().getEntityTable().countEntities(), entities);
    EXPECT_TRUE(world.connection.toAllClients.empty()) << "no start is announced";

    // An entry that names no world lays out nothing to play in.
    world.reset();
    // GameSystem is an entry that exists but is no world, unlike NoSuchWorld, which no entry has.
    // The Game is reset first, so the refusal has to leave it empty and not ready.
    EXPECT_FALSE(game().startAdventure(settingsFor("GameSystem")));
    EXPECT_FALSE(game().getWorldState().worldReady);
    EXPECT_EQ(game().getEntityTable().countEntities(), 0);
    EXPECT_TRUE(world.connection.toAllClients.empty());
}

// An entity the forced purge may not take, to fill the table with.
class Unpurgeable : public Entity {
  public:
    bool canPurge() const override { return false; }
};

TEST_F(AdventureTest, ARestartKeepsThePlayersAndTheirCovenant)
{
    set("WorldTime", "1");
    ASSERT_TRUE(start("World", 3));
    TestPlayer* host = world.addPlayer(Position(0, Vector2(200.0f, 200.0f)));
    TestPlayer* guest = world.addPlayer(Position(0, Vector2(220.0f, 200.0f)));
    ASSERT_TRUE(host && guest);
    auto* ours = new Covenant;
    ours->playerControlled = true;
    game().getCovenants().addCovenant(ours);
    host->setCovenantIndex(ours->covenantIndex);
    guest->setCovenantIndex(ours->covenantIndex);

    game().restartKeepingPlayers(settingsFor("World", 3));
    EXPECT_TRUE(game().getWorldState().worldReady);
    ASSERT_EQ(game().getPlayerRoster().getNumPlayers(), 2);
    // The players must be the same objects as before, found under their current entity numbers,
    // which are read after the restart.
    EXPECT_EQ(game().getEntityTable().getEntity(host->getEntityNumber()), host);
    EXPECT_EQ(game().getEntityTable().getEntity(guest->getEntityNumber()), guest);
    EXPECT_EQ(host->getCovenant(), ours);
    EXPECT_EQ(ours->covenantIndex, game().getCovenants().size() - 1);
    // The kept covenant is the players': it follows the computer-run ones
    // and is not counted among them.
    EXPECT_EQ(game().getCovenants().getWorldCovenantCount(), game().getCovenants().size() - 1);
    for (Covenant* covenant : activeCovenants()) {
        if (covenant != ours && covenant->isComputerRun()) {
            // A relation is looked up by covenant index, so the list of each computer-run covenant
            // must reach past the index of the kept one: with that index at 12 it needs at least
            // 13 entries.
            EXPECT_GT(covenant->relations.size(), static_cast<size_t>(ours->covenantIndex));
        }
    }
}

// A world saved after a restart holds the players' covenant once, as the
// host's, never as one more computer-run covenant.
TEST_F(AdventureTest, AWorldSavedAfterARestartLoadsNoCopyOfThePlayersCovenant)
{
    set("WorldTime", "1");
    ASSERT_TRUE(start("World", 3));
    TestPlayer* host = world.addPlayer(Position(0, Vector2(200.0f, 200.0f)));
    ASSERT_NE(host, nullptr);
    auto* ours = new PlayerCovenant;
    game().getCovenants().addCovenant(ours);
    host->setCovenantIndex(ours->covenantIndex);
    game().restartKeepingPlayers(settingsFor("World", 3));
    // Counted after the restart and before the save, as the number the loaded world has to match.
    // The players' covenant is not computer-run and stays out of it.
    int computerRun = 0;
    for (int i = 0; i < game().getCovenants().size(); ++i)
        computerRun += game().getCovenant(i) && game().getCovenant(i)->isComputerRun() ? 1 : 0;
    const String name = "Restarted";
    ASSERT_TRUE(game().getWorldSave().saveWorld(name));

    // The game is emptied before loading, so what is counted afterwards comes from the file. host
    // and ours belong to the earlier state and are not touched again.
    world.reset();
    game().getWorldState().worldReady = false;
    ASSERT_TRUE(game().getWorldSave().loadWorld(name));
    EXPECT_EQ(game().getCovenants().getWorldCovenantCount(), computerRun);
}

// The players' crew and covenant objects come along into the new world: each
// recruit stands there again as it was, nobody is lost.
TEST_F(AdventureTest, ARestartTakesThePlayersCrewIntoTheNewWorld)
{
    set("WorldTime", "1");
    ASSERT_TRUE(start("World", 3));
    TestPlayer* host = world.addPlayer(Position(0, Vector2(200.0f, 200.0f)));
    ASSERT_NE(host, nullptr);
    auto* ours = new PlayerCovenant;
    game().getCovenants().addCovenant(ours);
    host->setCovenantIndex(ours->covenantIndex);
    MonsterType* moth = gGameRules->findMonsterType("MonsterMothDrifter");
    ASSERT_NE(moth, nullptr);
    auto* hand = new Actor;
    hand->setMonsterType(moth, 4, false);
    hand->setPosition(Position(0, Vector2(240.0f, 200.0f)));
    ASSERT_NE(game().getEntityTable().addEntity(hand), -1);
    ours->addRecruit(hand);
    ASSERT_EQ(ours->getNumRecruits(), 1);
    // The level goes from 4 to 9 after recruiting, so finding 9 in the new world shows that the
    // recruit's state was taken at the end of the old one, not when it joined.
    hand->setStat(StatLevel, 9);
    // The covenant's objects in the world: anything of it but creatures and
    // players.
    auto countObjects = [this](const Covenant* covenant) {
        int count = 0;
        for (int slot = 0; slot < MaxGameEntities; ++slot) {
            const Entity* entity = game().getEntityTable().getEntity(slot);
            // Without the cast to Sentient the host and the recruit would count as well, and the
            // check for zero objects before the restart would fail.
            if (entity && !dynamic_cast<const Sentient*>(entity) && entity->getCovenant() == covenant)
                ++count;
        }
        return count;
    };
    EXPECT_EQ(countObjects(ours), 0);

    game().restartKeepingPlayers(settingsFor("World", 3));
    ASSERT_EQ(host->getCovenant(), ours);
    ASSERT_EQ(ours->getNumRecruits(), 1) << "the crew is kept";
    // The recruit is looked up anew through the covenant, since the old actor object need not
    // survive the change of world.
    Actor* again = nullptr;
    for (const auto& recruit : ours->recruits)
        if (recruit)
            again = recruit->getActor();
    ASSERT_NE(again, nullptr) << "the recruit stands in the new world";
    EXPECT_EQ(game().getEntityTable().getEntity(again->getEntityNumber()), again);
    EXPECT_EQ(again->getCovenant(), ours);
    EXPECT_TRUE(again->isRecruit);
    EXPECT_EQ(again->getStat(StatLevel), 9) << "as it was when the old world ended";
    EXPECT_GT(countObjects(ours), 0) << "its town objects stand in the new world";
}

TEST_F(AdventureTest, ANewWorldNamingNoWorldIsRefusedAndTheRunningWorldGoesOn)
{
    set("WorldTime", "1");
    ASSERT_TRUE(start("World", 3));
    const Position at(0, Vector2(200.0f, 200.0f));
    TestPlayer* host = world.addPlayer(at);
    ASSERT_NE(host, nullptr);
    // A snapshot of the running world, taken with the player already in it. The distance check
    // further down demands exactly 0, so the refusal may not even move the host.
    const uint32_t seed = gWorld->getSeed();
    const int entities = game().getEntityTable().countEntities();
    const int levels = gWorld->getNumLevels();
    world.log().clear();

    EXPECT_FALSE(game().restartKeepingPlayers(settingsFor("GameSystem", 3)));
    EXPECT_EQ(world.log().countContaining("names no world"), 1);
    EXPECT_TRUE(game().getWorldState().worldReady);
    EXPECT_EQ(gWorld->getSeed(), seed);
    EXPECT_EQ(gWorld->getNumLevels(), levels);
    EXPECT_EQ(game().getEntityTable().countEntities(), entities);
    EXPECT_EQ(game().getEntityTable().getEntity(host->getEntityNumber()), host);
    EXPECT_EQ(host->getPosition().getDistanceTo(at), 0.0f);

    // An unknown name plays the default world, as a fresh start does.
    EXPECT_TRUE(game().restartKeepingPlayers(settingsFor("NoSuchWorld", 3)));
    EXPECT_TRUE(game().getWorldState().worldReady);
    EXPECT_EQ(game().getEntityTable().getEntity(host->getEntityNumber()), host);
}

TEST_F(AdventureTest, AKeptPlayerTheTableRefusesIsLeftOutAndTheServerRuns)
{
    set("WorldTime", "1");
    ASSERT_TRUE(start("World", 3));
    TestPlayer* host = world.addPlayer(Position(0, Vector2(200.0f, 200.0f)));
    ASSERT_NE(host, nullptr);
    // The new world's own start fills every slot with what may not go.
    game().getHooks().placeStartingTownNpcs = [this] {
        // The hook runs during the new world's start, before the kept players are put back, so
        // they meet a full table. Slots already in use are skipped.
        for (int slot = 0; slot < MaxGameEntities; ++slot) {
            if (game().getEntityTable().getEntity(slot))
                continue;
            auto* filler = new Unpurgeable;
            filler->setPosition(Position(0, Vector2(10.0f, 10.0f)));
            // addEntity returns -1 when it refuses, and the entity then still belongs to the
            // caller, so it is deleted here and not leaked.
            if (game().getEntityTable().addEntity(filler, false, false) == -1)
                delete filler;
        }
    };
    world.log().clear();
    game().restartKeepingPlayers(settingsFor("World", 3));
    EXPECT_EQ(world.log().countContaining("Failed to readd players!"), 1);
    // host is not used from here on: it found no slot and is gone from the roster.
    EXPECT_EQ(game().getPlayerRoster().getNumPlayers(), 0);
    EXPECT_TRUE(game().getWorldState().worldReady);
    game().getHooks().placeStartingTownNpcs = nullptr;
}

// ---- The same galaxy from the same seed ----

std::string galaxyDigest(Game& game)
{
    // Builds a text that comes out equal for two galaxies when their size, actors, covenants,
    // modifiers, hour and day agree. The slot is part of each actor's entry, so the order in which
    // they were placed counts too. No pointers go in, since they differ from run to run, and
    // positions are rounded to three decimals.
    std::string digest = gWorld->getWorldSizeName().c_str();
    for (int slot = 0; slot < MaxGameEntities; ++slot) {
        // dynamic_cast turns an empty slot and an entity of another kind alike into null, so one
        // test drops both.
        const auto* actor = dynamic_cast<const Actor*>(game.getEntityTable().getEntity(slot));
        if (!actor || !actor->getMonsterType())
            continue;
        const Position at = actor->getPosition();
        digest += formatString("|%d %s %d %.3f %.3f %d", slot, actor->getMonsterType()->getEntryName().c_str(),
                               at.level, at.x, at.y, actor->getCovenantIndex())
                      .c_str();
    }
    for (const Covenant* covenant : game.getCovenants())
        digest += formatString(
                      "|c%d %s %d", covenant->covenantIndex,
                      covenant->getDefinitionEntry() ? covenant->getDefinitionEntry()->getName().c_str() : "",
                      covenant->destroyed)
                      .c_str();
    for (const WorldModifier* modifier : game.getWorldModifiers().getList())
        digest += std::string("|m") + modifier->getDatabaseEntry()->getName().c_str();
    digest += formatString("|%.6f %d", game.getClock().getHourOfDay(), game.dayOfYear).c_str();
    return digest;
}

TEST_F(AdventureTest, TheSameSettingsAndSeedGiveTheSameGalaxy)
{
    set("WorldTime", "2");
    ASSERT_TRUE(start("World", 4, false, 2024));
    const std::string first = galaxyDigest(game());
    // Each entry begins with |, so this asks for more than 50 of them. It keeps two nearly empty
    // texts from passing as equal galaxies.
    EXPECT_GT(std::count(first.begin(), first.end(), '|'), 50);
    ASSERT_TRUE(start("World", 4, false, 2024));
    EXPECT_EQ(galaxyDigest(game()), first);
    // One step in the seed must change the text; otherwise the equality above could mean that the
    // digest does not depend on the seed.
    ASSERT_TRUE(start("World", 4, false, 2025));
    EXPECT_NE(galaxyDigest(game()), first);
}

// A start that brings its own seed seeds every stream from it: what ran
// before does not change the galaxy.
TEST_F(AdventureTest, AStartSeedGivesTheSameGalaxyWhateverRanBefore)
{
    // The settings are built once and reused with their own seed, unlike in start, which seeds
    // stream 0 from outside.
    AdventureSettings settings = settingsFor("World", 4);
    settings.worldTime = 2;
    settings.seed = 2024u;
    std::string first;
    for (uint32_t before : {1u, 99u}) {
        world.reset();
        // Each stream gets a different state in each round: stream 2 starts from 3 in the first
        // and from 297 in the second. A stream that the start did not seed itself could then alter
        // the digest.
        for (int stream = 0; stream < RandomGenerator::kNumStreams; ++stream)
            setRandomSeed(stream, before * (stream + 1));
        ASSERT_TRUE(game().startAdventure(settings));
        if (first.empty())
            first = galaxyDigest(game());
        else
            EXPECT_EQ(galaxyDigest(game()), first);
    }
    EXPECT_GT(std::count(first.begin(), first.end(), '|'), 50);
}

} // namespace
