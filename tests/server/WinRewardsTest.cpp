// The players' win rewards, a covenant's end, a town NPC's death and the
// end of a raid.
#include <string>

#include "assets/Database.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Chest.h"
#include "server/entities/ItemGround.h"
#include "server/game/SpawnSystem.h"
#include "shared/World.h"
#include "shared/items/ItemBase.h"

#include "DiplomacyTestWorld.h"

namespace {

// Many tests here run several cases in one world. Chests, heard messages, points and the flag that
// the rewards were given outlast a case, so a loop has to reset those it checks before its next
// round.
class WinRewardsTest : public DiplomacyTest {
  protected:
    void SetUp() override
    {
        // The base class builds the world and the player first. What was sent meanwhile is then
        // dropped, so the tests hear their own messages alone.
        DiplomacyTest::SetUp();
        world.connection.clear();
    }

    // Chests in the world of the entry (any with null), and of those the
    // ones bound to the player.
    int countChests(const char* entryName, bool boundToPlayer)
    {
        // Slots are read by number and the cast passes over empty ones and other entities. Entries
        // are compared by address, since the database hands out the same entry for the same name.
        int count = 0;
        for (int slot = 0; slot < MaxGameEntities; ++slot) {
            auto* chest = dynamic_cast<Chest*>(game().getEntityTable().getEntity(slot));
            if (!chest || (entryName && chest->getDatabaseEntry() != gDatabase->findEntry(entryName)))
                continue;
            if (!boundToPlayer || chest->getSpecificPlayer() == player)
                ++count;
        }
        return count;
    }
    // Walks by slot number, so removing a chest doesn't upset the walk.
    void removeChests()
    {
        for (int slot = 0; slot < MaxGameEntities; ++slot)
            if (auto* chest = dynamic_cast<Chest*>(game().getEntityTable().getEntity(slot)))
                game().getEntityTable().removeEntity(chest, true);
    }
    // A home planet of the covenant at the level.
    Actor* addHome(Covenant* covenant, int level)
    {
        // The link runs both ways: the planet carries the covenant's index and the covenant points
        // to the planet. A result of -1 from the table means that the planet found no slot.
        auto* home = new Actor;
        home->setStat(StatLevel, level);
        home->setPosition(Position(1, Vector2(500.0f, 500.0f)));
        EXPECT_NE(game().getEntityTable().addEntity(home), -1);
        home->setCovenantIndex(covenant->covenantIndex);
        covenant->homePlanet = home;
        return home;
    }
};

TEST_F(WinRewardsTest, TheFirstWinChestNeedsAStateFlagTheWorldNamesAndThePlayerLacks)
{
    ScopedValue<String> firstWin(gWorld->firstWinRewardChest, "ChestRewardMedium");
    struct Case {
        int worldFlag;
        bool playerHasFlag;
        int chests;
    } cases[] = {{-1, false, 0}, {83, false, 0}, {82, false, 1}, {0, false, 1}, {82, true, 0}};
    for (const Case& c : cases) {
        ScopedValue<int> flag(gWorld->winPlayerFlag, c.worldFlag);
        removeChests();
        world.connection.clear();
        // Without this the second case would find its rewards already given and pay no chest.
        game().getVictory().winRewardsGiven = false;
        // More flags than the game accepts, so 83 is refused for its number and not for lack of
        // room in the player's list.
        player->playerFlags.assign(100, false);
        if (c.playerHasFlag)
            player->setStateFlag(c.worldFlag, true);
        // No win test holds: the first-win chest alone.
        game().getWorldStory().giveWinRewards();
        // The rewards count as given even in the cases that bring no chest.
        EXPECT_TRUE(game().getVictory().winRewardsGiven) << c.worldFlag;
        EXPECT_EQ(countChests("ChestRewardMedium", true), c.chests) << c.worldFlag << " " << c.playerHasFlag;
        // One message for a chest and none without one, so the player isn't told of a reward that
        // doesn't exist.
        EXPECT_EQ(countHeard("RewardChestAvailable"), c.chests) << c.worldFlag << " " << c.playerHasFlag;
    }
}

TEST_F(WinRewardsTest, AFearWinPaysASmallChestPerSurvivorAndAMediumOneWithOneMessage)
{
    ScopedValue<bool> fearWins(gGameRules->winConditionFearPoints, true);
    ScopedValue<int> bonus(gGameRules->rewardChestLevelBonus, 2);
    // Three covenants besides the players' own. They account for the three small chests, so the
    // players' covenant earns none for itself.
    for (int i = 0; i < 3; ++i)
        addCovenant();
    // High enough to meet the fear condition whatever the rules ask for; the next line makes sure
    // of it.
    game().getVictory().fearPoints = 1.0e9f;
    ASSERT_TRUE(game().getWinTests().isFearWin());

    game().getWorldStory().giveWinRewards();
    EXPECT_EQ(game().getVictory().winKind, GameEndFear);
    EXPECT_EQ(countChests("ChestRewardSmall", true), 3);
    EXPECT_EQ(countChests("ChestRewardMedium", true), 1);
    // Four chests, but a single message: it is sent per payout, not per chest.
    EXPECT_EQ(countHeard("RewardChestAvailable"), 1);
    // The middle of the world's monster levels plus the bonus of 2, in whole numbers. Levels 1 to
    // 50 would give 51 / 2 = 25, and so chests of level 27, unless the chest limit is lower.
    const int level = (gWorld->getMinMonsterLevel() + gWorld->getMaxMonsterLevel()) / 2 + 2;
    for (int slot = 0; slot < MaxGameEntities; ++slot) {
        if (auto* chest = dynamic_cast<Chest*>(game().getEntityTable().getEntity(slot))) {
            EXPECT_EQ(chest->getChestLevel(), std::min(level, ChestLevelLimit));
        }
    }

    // The rewards are given once.
    game().getWorldStory().giveWinRewards();
    // Three small chests and a medium one, unchanged by the second call.
    EXPECT_EQ(countChests(nullptr, true), 4);
    EXPECT_EQ(countHeard("RewardChestAvailable"), 1);
}

TEST_F(WinRewardsTest, AnEconomicWinPaysItsShareOfThePointsUpToTheMoneyCap)
{
    ScopedValue<bool> economicWins(gGameRules->winConditionEconomicPoints, true);
    ScopedValue<float> share(gGameRules->economicWinRewardMult, 0.001f);
    struct Case {
        int cap;
        int money;
    } cases[] = {{0, 100 + 1000000}, {5000, 5000}};
    for (const Case& c : cases) {
        ScopedValue<int> cap(gGameRules->maxMoney, c.cap);
        removeChests();
        world.connection.clear();
        game().getVictory().winRewardsGiven = false;
        game().getVictory().economicPoints = 1.0e9f;
        // Set again in each case, or the first reward would still be in the purse when the cap is
        // tested.
        player->setStat(StatMoney, 100);
        ASSERT_TRUE(game().getWinTests().isEconomicWin());
        game().getWorldStory().giveWinRewards();
        EXPECT_EQ(game().getVictory().winKind, GameEndEconomic);
        EXPECT_EQ(countChests("ChestRewardMedium", true), 1) << c.cap;
        EXPECT_EQ(player->getStat(StatMoney), c.money) << c.cap;
        EXPECT_TRUE(heard("EconomicWinReward")) << c.cap;
    }
}

TEST_F(WinRewardsTest, OnlyADestroyerCollectsFromAFallenCovenant)
{
    ScopedValue<float> fear(gGameRules->fearChangeDestroyedRace, 5.0f);
    ScopedValue<float> legend(gGameRules->legendChangeDestroyedRace, 7.0f);
    ScopedValue<float> influenceMult(gGameRules->influenceMultDestroyedCovenant, 1.0f);
    struct Case {
        bool byPlayers;
    } cases[] = {{false}, {true}};
    for (const Case& c : cases) {
        NoticeCovenant* fallen = addCovenant();
        for (int& part : fallen->influence.amounts)
            part = 10;
        addHome(fallen, 5);
        removeChests();
        world.connection.clear();
        // Both scores start from zero, so 5 and 7 can be expected exactly.
        game().getVictory().fearPoints = 0.0f;
        game().getVictory().legendPoints = 0.0f;
        // The players keep their influence from case to case, so the gain is measured and not the
        // total.
        const int influenceBefore = players->influence.amounts[1];

        game().getWorldStory().onCovenantDestroyed(fallen, c.byPlayers ? players : nullptr,
                                                   Position(1, Vector2(500, 500)));
        EXPECT_EQ(heard("XDestroyedByMonsters"), !c.byPlayers);
        // This chest isn't bound to a player, unlike the win rewards, so chests of any owner are
        // counted.
        EXPECT_EQ(countChests("ChestRewardSmall", false), c.byPlayers ? 1 : 0);
        EXPECT_EQ(heard("RewardChestAvailableInHouse"), c.byPlayers);
        EXPECT_FLOAT_EQ(game().getVictory().fearPoints, c.byPlayers ? 5.0f : 0.0f);
        EXPECT_FLOAT_EQ(game().getVictory().legendPoints, c.byPlayers ? 7.0f : 0.0f);
        EXPECT_EQ(players->influence.amounts[1] - influenceBefore, c.byPlayers ? 30 : 0);
    }
}

TEST_F(WinRewardsTest, AFallenCovenantLeavesTheTechnologiesStillOfUseWhereThePlayersDestroyedIt)
{
    SpawnSystem spawns;
    // Takes the spawn system out again on every way out of the test, including a failed ASSERT. It
    // is declared after the spawn system and so destroyed before it, which keeps the global
    // pointer from outliving its target.
    struct Uninstall {
        ~Uninstall() { setSpawnSystem(nullptr); }
    } uninstall;
    setSpawnSystem(&spawns);
    spawns.loadSettings();
    ASSERT_TRUE(spawns.isLoaded());
    // With no tries allowed, the first case would expect 0 drops and prove nothing.
    ASSERT_GT(gGameRules->maxNumTakeTechTriesOnRaceConquer, 0);
    // The one covenant that judges technology: it has use for items above
    // its level.
    auto* judge = new ActorCovenant;
    judge->setDefinition("RaceMeravin");
    world.addCovenant(judge);
    // Level 5 lies between the two daggers' use: the judge can still research the twelfth but no
    // longer the first. The checks below confirm it, as the cases depend on that difference.
    judge->level = 5;
    DatabaseEntry* wanted = gDatabase->findEntry("WeaponDagger12");
    DatabaseEntry* outgrown = gDatabase->findEntry("WeaponDagger1");
    ASSERT_TRUE(wanted && outgrown);
    ASSERT_TRUE(judge->canResearch(wanted));
    ASSERT_FALSE(judge->canResearch(outgrown));

    struct Case {
        const char* name;
        DatabaseEntry* known;
        bool byPlayers;
        int drops;
    } cases[] = {
        {"a technology still of use", wanted, true, gGameRules->maxNumTakeTechTriesOnRaceConquer},
        {"a technology nobody needs", outgrown, true, 0},
        {"destroyed by a computer-run covenant", wanted, false, 0},
    };
    const Position fell(1, Vector2(500.0f, 500.0f));
    for (const Case& c : cases) {
        NoticeCovenant* fallen = addCovenant();
        fallen->learnTechnology(c.known);
        game().getWorldStory().onCovenantDestroyed(fallen, c.byPlayers ? players : addCovenant(), fell);
        int drops = 0;
        for (int slot = 0; slot < MaxGameEntities; ++slot) {
            auto* ground = dynamic_cast<ItemGround*>(game().getEntityTable().getEntity(slot));
            if (!ground)
                continue;
            // The item must be the technology itself, leading back to the entry the covenant had
            // learned, and not the weapon that entry describes.
            const ItemBase* item = ground->getItem();
            ASSERT_NE(item, nullptr) << c.name;
            EXPECT_EQ(item->itemType, ItemTypeTechnology) << c.name;
            EXPECT_EQ(item->sourceEntry, c.known) << c.name;
            // The level alone is compared, so the drops may lie around the place of the fall.
            EXPECT_EQ(ground->getPosition().level, fell.level) << c.name;
            ++drops;
            // Taken away while counting, so the next case starts with bare ground.
            game().getEntityTable().removeEntity(ground, true);
        }
        EXPECT_EQ(drops, c.drops) << c.name;
    }
}

TEST_F(WinRewardsTest, TheHouseChestTakesAnApostropheAloneAfterAnS)
{
    // The coloured name is followed by the ending as one argument.
    struct Case {
        const char* name;
        bool apostropheOnly;
    } cases[] = {{"Vexis", true}, {"VEXIS", true}, {"Orin", false}, {"Sorin", false}};
    for (const Case& c : cases) {
        NoticeCovenant* fallen = addCovenant();
        fallen->name = c.name;
        addHome(fallen, 5);
        world.connection.clear();
        game().getWorldStory().onCovenantDestroyed(fallen, players, Position(1, Vector2(500, 500)));
        const String line = lineOf("RewardChestAvailableInHouse");
        ASSERT_NE(line.find(c.name), String::npos) << c.name;
        // @@ closes the argument, so the search finds the ending only right before it. A name in s
        // must lack 's@@ and hold '@@; the others the reverse. The two can't be confused, as '@@
        // doesn't occur within 's@@.
        EXPECT_EQ(line.find("'s@@") == String::npos, c.apostropheOnly) << c.name;
        EXPECT_NE(line.find("'@@") == String::npos, c.apostropheOnly) << c.name;
    }
}

TEST_F(WinRewardsTest, ACovenantDestroyedByAComputerRunOneLootsTheChestInstead)
{
    NoticeCovenant* fallen = addCovenant();
    NoticeCovenant* winner = addCovenant();
    addHome(fallen, 5);
    // The winner starts with no such sum, so finding 40 there later shows that the fallen
    // covenant's money was handed over.
    fallen->setStat(CovenantStatMoney, 40);
    game().getWorldStory().onCovenantDestroyed(fallen, winner, Position(1, Vector2(500, 500)));
    EXPECT_EQ(countChests(nullptr, false), 0) << "the chest never enters the world";
    // These covenants note what they are told as text, with the other covenant's index in it. The
    // winner must get both notices: the general one and the one for the destroyer.
    EXPECT_TRUE(winner->has(formatString("covenantDestroyed %d", fallen->covenantIndex)));
    EXPECT_TRUE(winner->has(formatString("defeated %d", fallen->covenantIndex))) << "the destroyer is told";
    EXPECT_EQ(winner->getStat(CovenantStatMoney), 40) << "its crystals";
    EXPECT_TRUE(heard("CovenantXDestroysCovenantY"));
}

TEST_F(WinRewardsTest, ARaidEndsInWarUnlessBothSidesRaidEachOther)
{
    struct Case {
        bool mutual;
        int treatyAfter;
    } cases[] = {{false, CovenantTreatyWar}, {true, CovenantTreatyRaid}};
    for (const Case& c : cases) {
        NoticeCovenant* raider = addCovenant();
        NoticeCovenant* raided = addCovenant();
        meet(raider, raided, CovenantTreatyRaid);
        // A raid consists of the treaty between the two and the raider's target. Both are set up,
        // because endRaid() looks at both.
        raider->raidTargetIndex = raided->covenantIndex;
        if (c.mutual)
            raided->raidTargetIndex = raider->covenantIndex;
        world.connection.clear();

        game().getCovenantRelations().endRaid(raider->covenantIndex, raided->covenantIndex);
        // The raider's target is cleared in either case, even when the treaty stays.
        EXPECT_EQ(raider->raidTargetIndex, -1) << c.mutual;
        // The treaty is checked from both sides, since each covenant answers for its own view of
        // it.
        EXPECT_EQ(raider->getTreaty(raided), c.treatyAfter) << c.mutual;
        EXPECT_EQ(raided->getTreaty(raider), c.treatyAfter) << c.mutual;
        EXPECT_TRUE(raided->has(formatString("raidDefended %d", raider->covenantIndex))) << c.mutual;
        EXPECT_TRUE(heard("XHasStoppedRaidingY")) << c.mutual;
    }

    // A raid that had already ended only clears the target.
    NoticeCovenant* raider = addCovenant();
    // The target is still set but the treaty is already peace. endRaid() must not turn that peace
    // into war or announce an end that came earlier.
    NoticeCovenant* other = addCovenant();
    meet(raider, other, CovenantTreatyPeace);
    raider->raidTargetIndex = other->covenantIndex;
    world.connection.clear();
    game().getCovenantRelations().endRaid(raider->covenantIndex, other->covenantIndex);
    EXPECT_EQ(raider->raidTargetIndex, -1);
    EXPECT_EQ(raider->getTreaty(other), CovenantTreatyPeace);
    EXPECT_FALSE(heard("XHasStoppedRaidingY"));
}

TEST_F(WinRewardsTest, ATownNpcsDeathIsToldByWhoKilledIt)
{
    // The archetypes and the killer's type are locals that the actors merely point to. They are
    // declared outside the loop so that they outlive the actors of each case.
    MonsterArchetype questGiver;
    questGiver.npc = true;
    questGiver.givesQuests = true;
    MonsterArchetype wanderer;
    wanderer.npc = true;
    MonsterType killerType;
    killerType.name = "Gnasher";
    enum Killer { None, NormalMonster, UniqueMonster, ThePlayer };
    // A common monster is told by its kind, a unique one or the player by name, and a death
    // without a killer has its own text. An NPC that gives no quests counts as a wandering recruit
    // and gets a different message. A quiet death is not told.
    struct Case {
        MonsterArchetype* archetype;
        Killer killer;
        bool quiet;
        const char* key; // null: nothing is announced
    } cases[] = {
        {&questGiver, None, false, "XHasDied"},
        {&questGiver, NormalMonster, false, "XWaskilledByAY"},
        {&questGiver, UniqueMonster, false, "XWasKilledByY"},
        {&questGiver, ThePlayer, false, "XWasKilledByY"},
        {&wanderer, NormalMonster, false, "XWanderingRecruitHasDied"},
        {&questGiver, NormalMonster, true, nullptr},
    };
    for (const Case& c : cases) {
        auto* npc = new TestNpc;
        npc->archetype = c.archetype;
        npc->npc = true;
        npc->setPosition(Position(0, Vector2(100, 100)));
        ASSERT_NE(game().getEntityTable().addEntity(npc), -1);
        // Stays null for the case without a killer.
        Entity* killer = c.killer == ThePlayer ? static_cast<Entity*>(player) : nullptr;
        if (c.killer == NormalMonster || c.killer == UniqueMonster) {
            auto* monster = new Actor;
            monster->monsterType = &killerType;
            monster->rarity = c.killer == UniqueMonster ? MonsterRarityUnique : MonsterRarityNormal;
            monster->setPosition(Position(0, Vector2(120, 100)));
            ASSERT_NE(game().getEntityTable().addEntity(monster), -1);
            killer = monster;
        }
        // Cleared after both actors have entered the world, so what is counted below comes from
        // the death alone.
        world.connection.clear();
        game().getWorldStory().announceDeath(npc, killer, c.quiet);
        // Counts messages of any kind, so a second announcement under another key would fail the
        // case as well.
        const int announcements = static_cast<int>(messages().size());
        EXPECT_EQ(announcements, c.key ? 1 : 0) << static_cast<int>(c.killer) << c.quiet;
        if (c.key) {
            EXPECT_TRUE(heard(c.key)) << c.key;
        }
        // The wanderer's message is left out of this check, although a common monster killed it
        // too.
        if (c.killer == NormalMonster && c.archetype == &questGiver && c.key) {
            EXPECT_NE(lineOf(c.key).find("Gnasher"), String::npos) << "the killer's kind is named";
        }
        game().getEntityTable().removeEntity(npc, true);
        // The player belongs to the fixture and is needed in later cases, so only a monster made
        // for this case is removed.
        if (killer && killer != player)
            game().getEntityTable().removeEntity(killer, true);
    }
}

} // namespace
