// Founding the computer-run covenants of a new galaxy: from a fixed seed a
// standard galaxy gets every shipped race, each with its lifestone, home
// planet, starting fleet, money, research and relics, and nothing logs an
// error on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "core/RandomGenerator.h"
#include "platform/AdventureSettings.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/creatures/BehaviorStrokes.h"
#include "server/creatures/Inventory.h"
#include "shared/World.h"
#include "shared/items/InventoryBase.h"
#include "shared/items/ItemBase.h"

#include "../support/ServerTestWorld.h"
#include "../support/SpawnWorld.h"

namespace {

// Runs whole galaxy foundings in a test world and checks what comes out against the loaded rules
// rather than fixed tables. SetUp loads the shipped pack; each test then resets the world, seeds
// the random generator and starts an adventure with settings from galaxy(), in that order, before
// it looks at any covenant. The first test checks start assets, crews and the first turn, the next
// two follow a raid from the war treaty through startRaid to endRaid, and the last steps a death
// through to the resurrection. startingRaces gives both the number of covenants to ask for and the
// set expected back.
class CovenantFoundingTest : public testing::Test {
  protected:
    // A fatal failure here makes gtest skip the test body but still call TearDown, so unmake also
    // runs after a make that failed.
    void SetUp() override { ASSERT_TRUE(spawnworld::make(world, shippedPack(), spawns)); }
    void TearDown() override { spawnworld::unmake(world); }

    Game& game() { return world.game(); }

    // The races a new galaxy may start with at world difficulty 0.
    static std::set<const CovenantDefinition*> startingRaces()
    {
        // Races are collected as pointers and later compared by identity with each covenant's
        // definition, so both must refer to the same objects in the rules.
        std::set<const CovenantDefinition*> out;
        for (int i = 0; i < gGameRules->getNumCovenantDefinitions(); ++i) {
            const CovenantDefinition* definition = gGameRules->getCovenantDefinition(i);
            // A race with a minimum difficulty of 1 is left out even if it may start; one with 0
            // or less is kept.
            if (definition && definition->canStart && definition->minDifficultyLevel <= 0)
                out.insert(definition);
        }
        return out;
    }

    // Ships of the covenant in the world, by role.
    std::map<int, int> shipsByRole(const Covenant& covenant)
    {
        // Roles that no ship holds get no key at all, so a reader has to treat a missing key as
        // zero.
        std::map<int, int> roles;
        // Walks the whole entity table. Entities that are not actors cast to null and drop out,
        // and planets are skipped because the home planet carries the same covenant index as the
        // ships.
        for (int slot = 0; slot < MaxGameEntities; ++slot) {
            const auto* actor = dynamic_cast<const Actor*>(game().getEntityTable().getEntity(slot));
            if (actor && !actor->isPlanet() && actor->getCovenantIndex() == covenant.covenantIndex &&
                actor->covenantRole != CovenantShipRoleNone)
                ++roles[actor->covenantRole];
        }
        return roles;
    }

    // The shipped galaxy on the easiest tier, its leaders minimally involved.
    static AdventureSettings galaxy(int startingLevel, int covenants)
    {
        AdventureSettings settings;
        settings.worldName = "World";
        settings.covenantStartingLevel = startingLevel;
        settings.covenantDifficulty = 1;
        settings.numCovenants = covenants;
        settings.monsterStartingLevel = 1;
        settings.involvement = "Minimal";
        return settings;
    }

    ServerTestWorld world;
    SpawnSystem spawns;
};

TEST_F(CovenantFoundingTest, AStandardGalaxyFoundsEveryShippedRaceWithItsStartAssets)
{
    // Asking for exactly as many covenants as there are races means that a race founded twice
    // would leave another one out, which the set comparison after the loop shows.
    const std::set<const CovenantDefinition*> races = startingRaces();
    ASSERT_GE(races.size(), 3u);
    world.reset();
    // Counted after the reset and just before the founding, so errors logged earlier stand on both
    // sides of the comparison and do not fail the test.
    const int errorsBefore = world.log().count(LogErrorLevel);
    // The seed has to be set before startAdventure, since the founding draws its random numbers
    // during that call.
    setRandomSeed(0, 2026);
    const int startingLevel = 20;
    ASSERT_TRUE(game().startAdventure(galaxy(startingLevel, static_cast<int>(races.size()))));
    const std::vector<String> errors = world.log().texts(LogErrorLevel);
    EXPECT_EQ(static_cast<int>(errors.size()), errorsBefore)
        << "the founding logs no error; the last: " << (errors.empty() ? "" : errors.back().c_str());

    std::set<const CovenantDefinition*> founded;
    for (Covenant* plain : game().getCovenants()) {
        auto* covenant = dynamic_cast<ActorCovenant*>(plain);
        if (!covenant || covenant->destroyed)
            continue;
        const CovenantDefinition* definition = covenant->definition;
        // A failed ASSERT leaves the whole test, not just this pass of the loop, so covenants
        // after a broken one go unchecked.
        ASSERT_NE(definition, nullptr);
        founded.insert(definition);
        // Adds the race's name to each failure reported in this pass; without it a failure in the
        // loop would not tell which covenant it belongs to.
        SCOPED_TRACE(definition->getName().c_str());
        // The boost is added after the starting level is raised to the world's minimum. With a
        // start of 20, a minimum of 1 and a boost of 5 the level is 25; with a minimum of 30 it
        // would be 35.
        const int level = std::max(startingLevel, gWorld->getMinMonsterLevel()) + definition->startingLevelBoost;
        EXPECT_EQ(covenant->level, level);

        const Entity* stone = covenant->getLifestone();
        ASSERT_NE(stone, nullptr);
        EXPECT_EQ(stone->getPosition().level, covenant->position.level);
        EXPECT_EQ(stone->getCovenantIndex(), covenant->covenantIndex);
        const Entity* home = covenant->getHomePlanet();
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(home->getCovenantIndex(), covenant->covenantIndex);
        EXPECT_EQ(home->getPosition().level, covenant->position.level);

        const std::map<int, int> fleet = shipsByRole(*covenant);
        // Uses find because the map is const and holds only roles that occur, so an absent role
        // reads as 0.
        const auto count = [&fleet](int role) {
            const auto found = fleet.find(role);
            return found == fleet.end() ? 0 : found->second;
        };
        EXPECT_EQ(count(CovenantShipRoleScout), 1);
        EXPECT_GE(count(CovenantShipRolePlanetGuard), 2);
        // In a galaxy where all are at war no colony ship is expected; otherwise there is exactly
        // one.
        EXPECT_EQ(count(CovenantShipRoleColonyShip), game().getCovenantRelations().allWar ? 0 : 1);

        // Without crystals serving as gold the hero carries the covenant's gold.
        ASSERT_NE(covenant->getLeader(), nullptr);
        EXPECT_GT(gGameRules->useCrystalsAsGold ? covenant->getStat(CovenantStatMoney)
                                                : covenant->getLeader()->getStat(StatMoney),
                  0);
        // The research already done is a share of the research cost, rounded up: a product of 50.5
        // is expected as 51.
        EXPECT_EQ(covenant->getStat(CovenantStatTechnology),
                  static_cast<int>(std::ceil(covenant->researchCost * definition->initialResearchedTechs)));
        EXPECT_NE(covenant->researchTarget, nullptr);
        EXPECT_EQ(covenant->getNumTraits(), definition->numTraits);

        int relics = 0;
        // The relic slots follow directly after the guard slots in the house group. With 4 guard
        // and 6 relic slots this would look at slots 4 to 9; empty slots and items of another type
        // add nothing.
        for (int slot = Covenant::GuardCount; slot < Covenant::GuardCount + Covenant::RelicCount; ++slot)
            if (const ItemBase* relic = covenant->inventory->getItem(InventoryGroupIndexHouse, slot))
                relics += relic->itemType == ItemTypeRelic ? 1 : 0;
        EXPECT_EQ(relics, definition->getStartNumRelics(level));

        // Its crew: the hero first, every creature in the world within the
        // start level range, and the lifestone as strong as they are.
        ASSERT_GT(definition->getStartNumRecruits(level), 0);
        EXPECT_EQ(covenant->getNumRecruits(), definition->getStartNumRecruits(level));
        // Each bound is a percentage of the covenant's level, rounded to the nearest whole number
        // and never below the world's minimum. At level 25, 50 percent gives 12.5 and so 13.
        // Dividing by 100.0f keeps the fraction that the rounding needs.
        const int lowest = std::max(gWorld->getMinMonsterLevel(),
                                    static_cast<int>(std::lround(level * definition->startRecruitMinLevelPercent / 100.0f)));
        const int highest = std::max(gWorld->getMinMonsterLevel(),
                                     static_cast<int>(std::lround(level * definition->startRecruitMaxLevelPercent / 100.0f)));
        int heroes = 0;
        // Summed over the whole crew and the stash, so a single member whose items were all sold
        // does not fail the test.
        int carried = 0;
        // The list holds places, not just filled ones, so its size can exceed getNumRecruits and
        // an empty place is passed over.
        for (int place = 0; place < static_cast<int>(covenant->recruits.size()); ++place) {
            const Recruit* recruit = covenant->getRecruitAt(place);
            if (!recruit)
                continue;
            const Actor* creature = recruit->getActor();
            ASSERT_NE(creature, nullptr) << place;
            EXPECT_NE(creature->getEntityNumber(), -1) << place;
            EXPECT_EQ(creature->getCovenantIndex(), covenant->covenantIndex) << place;
            EXPECT_GE(creature->getStat(StatLevel), lowest) << place;
            EXPECT_LE(creature->getStat(StatLevel), highest) << place;
            EXPECT_GT(creature->getHealth(), 0) << place;
            heroes += recruit->hero ? 1 : 0;
            if (const InventoryBase* items = creature->getInventory())
                for (int group = 0; group < items->getNumInventories(); ++group)
                    for (int slot = 0; slot < items->getInventorySize(group); ++slot)
                        carried += items->getItem(group, slot) ? 1 : 0;
        }
        EXPECT_EQ(heroes, 1);
        ASSERT_NE(covenant->getLeaderRecruit(), nullptr);
        EXPECT_EQ(covenant->getLeader(), covenant->getLeaderRecruit()->getActor());
        // The start items made for each crew member are worn or kept in the
        // stash (what finds no place is sold).
        for (int slot = 0; slot < covenant->inventory->getInventorySize(InventoryGroupIndexStash); ++slot)
            carried += covenant->inventory->getItem(InventoryGroupIndexStash, slot) ? 1 : 0;
        EXPECT_GT(carried, 0) << "the crew's start items are kept";
        EXPECT_GT(stone->getMaxHealth(), 0);
        EXPECT_EQ(stone->getHealth(), stone->getMaxHealth());
    }
    EXPECT_EQ(founded, races);

    // With their crews the lifestones are whole: the first turn warns no
    // player of any danger.
    const TestPlayer* watcher = world.addPlayer(gWorld->townCenterPosition);
    ASSERT_NE(watcher, nullptr);
    // Drops the lines sent while the watcher joined, so that the search below sees only what the
    // covenants' turn produced.
    world.connection.clear();
    game().getCovenantRelations().covenantActivity = true;
    for (Covenant* covenant : game().getCovenants())
        if (covenant && !covenant->destroyed)
            covenant->think(1.0f);
    for (const String& line : world.connection.linesOf(watcher)) {
        EXPECT_EQ(line.find("CovenantsLifestoneInDanger"), String::npos) << line.c_str();
        EXPECT_EQ(line.find("CovenantsLifestoneIsThreatened"), String::npos) << line.c_str();
    }
}

// A founded covenant raids with its hero and half its other crew, and the
// shipped stop rule ends a raid that has gone on long enough.
TEST_F(CovenantFoundingTest, AFoundedCovenantRaidsWithAPartyAndTheRaidEnds)
{
    world.reset();
    setRandomSeed(0, 2026);
    ASSERT_TRUE(game().startAdventure(galaxy(20, 2)));
    auto* raider = dynamic_cast<ActorCovenant*>(game().getCovenants().getCovenant(0));
    auto* target = dynamic_cast<ActorCovenant*>(game().getCovenants().getCovenant(1));
    ASSERT_TRUE(raider && target && !raider->destroyed && !target->destroyed);
    // The two covenants are put at war before the raid starts, so the raid does not depend on
    // whatever treaty the founding gave them.
    game().getCovenantRelations().setTreaty(raider->covenantIndex, target->covenantIndex, CovenantTreatyWar,
                                            true, nullptr);

    raider->startRaid(target->covenantIndex);
    ASSERT_TRUE(raider->isRaiding());
    int alive = 0;
    int dead = 0;
    raider->countRaidParty(alive, dead);
    const int places = static_cast<int>(raider->recruits.size());
    // The party is the hero plus half the remaining places, rounded down, and capped by the crew
    // there is. Six places give 1 + 5 / 2 = 3, but with only two recruits the answer is 2. Empty
    // places count towards the half.
    EXPECT_EQ(alive, std::min(raider->getNumRecruits(), 1 + (places - 1) / 2));
    EXPECT_GT(alive, 1) << "the hero does not go alone";
    const Entity* hero = raider->getLeader();
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(raider->isRaidingMember(hero));

    // A raid older than the long-raid time with both lifestones whole ends.
    const float longRaid = static_cast<float>(raider->definition->longRaidTime.totalSeconds());
    // Moves the start back past the limit instead of running the clock: with a long-raid time of
    // 1800 seconds the raid appears to have begun 1860 seconds ago, a minute more than needed.
    raider->raidStartTime = game().getClock().getGameTime() + (-longRaid - 60.0f);
    // The timer must be stopped first, because the check below expects a look with an idle timer
    // to start it and answer no, however old the raid is.
    raider->stopRaidTimer.stop();
    EXPECT_FALSE(raider->shouldStopRaid()) << "the first look only starts the timer";
    // A duration of zero lets the timer run out at once, so the next look judges the raid's age
    // without a wait.
    raider->stopRaidTimer.start(0.0f);
    ASSERT_TRUE(raider->shouldStopRaid());
    raider->endRaid();
    EXPECT_EQ(raider->raidTargetIndex, -1);
    // Ending the raid must empty the party as well as clear the target, so neither living nor dead
    // raiders are left to count.
    raider->countRaidParty(alive, dead);
    EXPECT_EQ(alive + dead, 0);
    EXPECT_FALSE(raider->isRaidingMember(hero));
}

// The creatures of a founded raid know their part in it: the party raids,
// the crew left at home does not, the raided covenant's crew defends, and
// the raid teleport stops once the party's dead outnumber its living.
TEST_F(CovenantFoundingTest, CreaturesOfARaidKnowWhoRaidsAndWhoIsRaided)
{
    world.reset();
    setRandomSeed(0, 2026);
    ASSERT_TRUE(game().startAdventure(galaxy(20, 2)));
    auto* raider = dynamic_cast<ActorCovenant*>(game().getCovenants().getCovenant(0));
    auto* target = dynamic_cast<ActorCovenant*>(game().getCovenants().getCovenant(1));
    ASSERT_TRUE(raider && target && !raider->destroyed && !target->destroyed);
    game().getCovenantRelations().setTreaty(raider->covenantIndex, target->covenantIndex, CovenantTreatyWar,
                                            true, nullptr);
    raider->startRaid(target->covenantIndex);
    ASSERT_TRUE(raider->isRaiding());

    std::vector<Actor*> party;
    std::vector<Actor*> leftHome;
    // The conditional yields a reference to one of the two vectors, so push_back fills the real
    // list and not a copy. Empty places and recruits without a creature are left out.
    for (const auto& recruit : raider->recruits)
        if (recruit && recruit->getActor())
            (recruit->inParty ? party : leftHome).push_back(recruit->getActor());
    std::vector<Actor*> defenders;
    for (const auto& recruit : target->recruits)
        if (recruit && recruit->getActor() && !recruit->inParty)
            defenders.push_back(recruit->getActor());
    // One raider would not do: the steps below need a point where some have fallen and the living
    // still match or outnumber them.
    ASSERT_GE(party.size(), 2u);
    ASSERT_FALSE(leftHome.empty()) << "half the crew stays home";
    ASSERT_FALSE(defenders.empty());

    for (Actor* member : party) {
        EXPECT_TRUE(member->isCovenantRaiding());
        EXPECT_FALSE(member->isCovenantBeingRaided());
    }
    for (Actor* member : leftHome) {
        EXPECT_FALSE(member->isCovenantRaiding()) << "not in the party";
        EXPECT_FALSE(member->isCovenantBeingRaided()) << "its own covenant is not raided";
    }
    for (Actor* member : defenders) {
        EXPECT_TRUE(member->isCovenantBeingRaided());
        EXPECT_FALSE(member->isCovenantRaiding());
    }

    // The hero goes last; each raider that falls moves one from the living
    // to the dead, and the teleport holds while the dead are no more.
    Actor* hero = dynamic_cast<Actor*>(raider->getLeader());
    ASSERT_NE(hero, nullptr);
    // The teleport belongs to the hero, so its owner stays alive until the last step. The
    // partition is stable, so the others keep their order.
    std::stable_partition(party.begin(), party.end(), [hero](const Actor* member) { return member != hero; });
    BehaviorTeleportRaid teleport;
    teleport.setOwner(hero);
    // Starts the hero with no enemies, so that the party's counts alone decide the answers below.
    hero->clearEnemies();
    const int size = static_cast<int>(party.size());
    int alive = 0;
    int dead = 0;
    gRaidQueries.countRaiders(*raider, alive, dead);
    EXPECT_EQ(alive, size);
    EXPECT_EQ(dead, 0);
    EXPECT_TRUE(teleport.shouldRun());
    // Fells one raider per pass and recounts. In a party of four, two fallen leave 2 against 2 and
    // the teleport still runs; the third makes it 3 against 1 and it stops. An even split
    // therefore still counts as holding.
    for (int fallen = 1; fallen <= size; ++fallen) {
        party[static_cast<size_t>(fallen - 1)]->setHealth(0);
        gRaidQueries.countRaiders(*raider, alive, dead);
        EXPECT_EQ(alive, size - fallen);
        EXPECT_EQ(dead, fallen);
        EXPECT_EQ(teleport.shouldRun(), dead <= alive) << fallen << " of " << size << " fallen";
    }
    EXPECT_FALSE(teleport.shouldRun());

    raider->endRaid();
    EXPECT_FALSE(hero->isCovenantRaiding());
    for (Actor* member : defenders)
        EXPECT_FALSE(member->isCovenantBeingRaided()) << "the raid is over";
}

// A fallen crew member is kept by its covenant and raised at home once its
// resurrection time has run, paid for by the lifestone; a lost ship stays
// lost. While it lives, the lifestone it mends at is its covenant's.
TEST_F(CovenantFoundingTest, FallenCrewRiseAtHomeAndLostShipsStayLost)
{
    world.reset();
    setRandomSeed(0, 2026);
    ASSERT_TRUE(game().startAdventure(galaxy(20, 1)));
    auto* covenant = dynamic_cast<ActorCovenant*>(game().getCovenants().getCovenant(0));
    ASSERT_TRUE(covenant && !covenant->destroyed);
    ASSERT_GE(covenant->getNumRecruits(), 2);
    // Takes place 1, not the hero's place at the front. Two recruits do not prove that this place
    // is filled, hence the null check.
    Actor* crew = covenant->getRecruitAt(1) ? covenant->getRecruitAt(1)->getActor() : nullptr;
    ASSERT_NE(crew, nullptr);
    Entity* stone = covenant->getLifestone();
    ASSERT_NE(stone, nullptr);
    EXPECT_EQ(crew->getCovenantLifestone(), stone);
    Actor* ship = nullptr;
    // Stops at the first scout of this covenant, because the loop condition also ends once a ship
    // is found.
    for (int slot = 0; slot < MaxGameEntities && !ship; ++slot) {
        auto* candidate = dynamic_cast<Actor*>(game().getEntityTable().getEntity(slot));
        if (candidate && candidate->getCovenantIndex() == covenant->covenantIndex &&
            candidate->covenantRole == CovenantShipRoleScout)
            ship = candidate;
    }
    ASSERT_NE(ship, nullptr);
    // The corpse time tells the two cases apart: zero for the ship, which is not raised, and above
    // zero for the crew member, whose value also bounds the loop below.
    EXPECT_EQ(ship->getCorpseTime(), 0.0f);
    const float wait = crew->getCorpseTime();
    ASSERT_GT(wait, 0.0f);

    // Far from home when it falls.
    crew->warp(covenant->position + Vector2(600.0f, 0.0f), true);
    const int stoneBefore = stone->getHealth();
    crew->setHealth(0);
    ship->setHealth(0);
    // The wreck may leave the world while the ticks run, so from here on the ship is reached only
    // through this pointer, with a null check at each use.
    SafePtr<Actor> lost(ship);
    bool risen = false;
    // Steps half a second at a time and stops at the rising or a minute after the corpse time. A
    // wait of 30 seconds allows at most 180 steps. Only the crew member and the wreck are made to
    // think.
    for (int tick = 0; tick * 0.5f < wait + 60.0f && !risen; ++tick) {
        crew->think(0.5f);
        if (Actor* wreck = lost.get())
            if (!wreck->isBeingRemoved())
                wreck->think(0.5f);
        risen = !crew->isDead();
    }
    ASSERT_TRUE(risen) << "raised within its resurrection time";
    EXPECT_EQ(crew->getHealth(), crew->getMaxHealth());
    EXPECT_LT(crew->getPosition().getDistanceTo(covenant->getLifestoneFrontPosition()), 300.0f);
    EXPECT_NE(covenant->findRecruit(crew), nullptr);
    EXPECT_LT(stone->getHealth(), stoneBefore) << "the lifestone pays for it";
    // Either outcome counts as lost: the ship is gone, or still there as a wreck. The null test
    // has to come first, as isDead is called through the pointer.
    EXPECT_TRUE(!lost.get() || lost->isDead()) << "the ship is not raised";
}

} // namespace
