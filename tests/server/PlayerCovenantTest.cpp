// The players' covenant: what it is made with, its town, the recruits a
// character brings, the raid the player leads, the recruit candidate,
// adventuring together and the hero's records.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "assets/Database.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/quests/Quest.h"
#include "shared/items/ItemBase.h"

#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"
#include "PlayerCovenantRecords.h"

namespace {

// Used in two ways: as the name of a monster type for addCreature, and as a database entry whose
// id goes into a recruit's join record. It has to resolve in both.
const char* const crewType = "MonsterMothDrifter";

// A covenant with a leader of the test's choosing.
class LedCovenant : public Covenant {
  public:
    Entity* getLeader() const override { return leader; }
    Entity* leader = nullptr;
};

// Two covenants stand 2000 units apart on level 0: own, with a level 7 hero at its home, and
// other, whose leader a test may set. The distances in the raid tests rest on these two positions.
class PlayerCovenantTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        // Each character brings its own covenant unless a test shares one.
        separate = std::make_unique<ScopedValue<bool>>(gGameRules->playersShareCovenant, false);
        // The covenant is added to the world before its covenantIndex is used further down, since
        // the hero's index is copied from it.
        own = new PlayerCovenant;
        addCovenant(own);
        own->position = Position(0, Vector2(1000.0f, 1000.0f));
        other = new LedCovenant;
        addCovenant(other);
        other->setDefinition("RaceMeravin");
        other->position = Position(0, Vector2(3000.0f, 1000.0f));
        hero = world.addPlayer(own->position, 7);
        ASSERT_NE(hero, nullptr);
        // Hero and covenant are tied together from both sides: the hero gets the covenant and its
        // index, and the covenant gets the hero. The tests read the link in both directions,
        // through getLeader and through the hero's group and records.
        hero->setCovenant(own);
        hero->setCovenantIndex(own->covenantIndex);
        own->setHero(hero);
    }
    Game& game() { return world.game(); }
    void addCovenant(Covenant* covenant) { world.addCovenant(covenant); }
    Actor* addCreature(const Position& place)
    {
        MonsterType* type = gGameRules->findMonsterType(crewType);
        EXPECT_NE(type, nullptr);
        auto* creature = new Actor;
        creature->setMonsterType(type, 1, false);
        creature->setPosition(place);
        EXPECT_NE(game().getEntityTable().addEntity(creature), -1);
        return creature;
    }
    // A hired creature beside the hero; its place.
    int hire()
    {
        Actor* creature = addCreature(own->position);
        own->addRecruit(creature);
        return own->findRecruitPlace(creature);
    }
    // Entities can sit in any slot with gaps between them, so the whole table is walked and empty
    // slots are skipped. An object counts when both its entry and its covenant index match. The
    // name has to exist in the database, as the entries are compared by pointer.
    int countOwnObjects(const char* entryName)
    {
        DatabaseEntry* entry = gDatabase->findEntry(entryName);
        int count = 0;
        for (int slot = 0; slot < MaxGameEntities; ++slot)
            if (Entity* entity = game().getEntityTable().getEntity(slot))
                if (entity->getDatabaseEntry() == entry && entity->getCovenantIndex() == own->covenantIndex)
                    ++count;
        return count;
    }
    // Looks for the text anywhere in the lines sent to the hero. Older lines stay until the
    // connection is cleared, so a test that expects a message more than once clears it in between.
    bool heroHeard(const String& needle)
    {
        for (const String& line : world.connection.linesOf(hero))
            if (line.find(needle) != String::npos)
                return true;
        return false;
    }
    // Answers from a's side only. A treaty is kept by each covenant for itself, so a and b can
    // give different answers until both are set.
    static int treatyBetween(const Covenant* a, const Covenant* b) { return a->getTreaty(b->covenantIndex); }

    ServerTestWorld world;
    std::unique_ptr<ScopedValue<bool>> separate;
    PlayerCovenant* own = nullptr;
    LedCovenant* other = nullptr;
    TestPlayer* hero = nullptr;
};

TEST_F(PlayerCovenantTest, IsMadeAsThePlayersRaceWithEightStashSlots)
{
    EXPECT_TRUE(own->playerControlled);
    ASSERT_NE(own->getDefinitionEntry(), nullptr);
    EXPECT_EQ(own->getDefinitionEntry()->getName(), "RacePlayer");
    EXPECT_NE(own->factionIndex, -1) << "FactionPlayer is a faction of the pack";
    EXPECT_EQ(own->inventory->getInventorySize(InventoryGroupIndexStash), PlayerCovenant::StashSlots);
    EXPECT_EQ(static_cast<int>(own->recruits.size()), own->getMaxRecruits());
    EXPECT_EQ(own->playerStats.getSize(), PlayerCovenant::PlayerStatCount);
    EXPECT_EQ(own->getLeader(), hero);
    EXPECT_EQ(own->getNonRecruitHero(), hero);
    EXPECT_EQ(own->getLevel(), 7) << "the hero's level";
    EXPECT_FALSE(own->checkDestroyed()) << "never for want of planets";
    EXPECT_EQ(own->getCrewCount(), 1) << "the hero counts";
    hire();
    EXPECT_EQ(own->getCrewCount(), 2);
    {
        // The inner block puts the shared rule in force for one check. When it closes, the
        // fixture's false applies again, and the same covenant counts as full.
        ScopedValue<bool> shared(gGameRules->playersShareCovenant, true);
        EXPECT_FALSE(own->isFullCovenant());
    }
    EXPECT_TRUE(own->isFullCovenant());
    own->clearHero();
    EXPECT_EQ(own->getLeader(), nullptr);
    // With no hero to ask, the level comes from the covenant's own field.
    EXPECT_EQ(own->getLevel(), own->level);
}

TEST_F(PlayerCovenantTest, ASharedCovenantBuildsItsTownAndReadsNoCharacter)
{
    ScopedValue<bool> shared(gGameRules->playersShareCovenant, true);
    ScopedValue<bool> personal(gGameRules->usePersonalStashes, false);
    // Deliberately empty. A shared covenant has to succeed without touching it, and hasFailed
    // staying false shows that no read ran past its end.
    PackedData nothing;
    ASSERT_TRUE(own->readCharacterCovenant(nothing));
    EXPECT_FALSE(nothing.hasFailed());

    int sx = 0, sy = 0;
    gGameRules->getStartTile(sx, sy);
    const float t = gGameRules->tileSize;
    // Turns a tile into the world position an object should have: tile times tile size on the
    // start level, then snapped to the grid just as a placed object is. For the gate that is ((sx
    // + 3) * t, sy * t), three tiles along x from the lifestone.
    auto expectAt = [&](const Entity* entity, int x, int y) {
        Position place(game().getLevelState().startLevelIndex, Vector2(x * t, y * t));
        place.snapToGrid();
        EXPECT_EQ(entity->getPosition().level, place.level);
        EXPECT_FLOAT_EQ(entity->getPosition().x, place.x) << x;
        EXPECT_FLOAT_EQ(entity->getPosition().y, place.y) << y;
    };
    Entity* stone = own->getLifestone();
    ASSERT_NE(stone, nullptr);
    expectAt(stone, sx, sy);
    EXPECT_EQ(stone->getMaxHealth(), -1) << "the default: no character record";
    ASSERT_NE(own->gate.get(), nullptr);
    expectAt(own->gate.get(), sx + 3, sy);
    for (const char* entry : {"ObjectCovenantStash", "ObjectBookshelf", "ObjectPlayerStash"})
        EXPECT_EQ(countOwnObjects(entry), 1) << entry;
    EXPECT_TRUE(own->name.empty());
    EXPECT_EQ(own->inventory->getItem(InventoryGroupIndexStash, 0), nullptr) << "no Bag1: nothing was read";
    EXPECT_EQ(own->getNumRecruits(), 0);
}

TEST_F(PlayerCovenantTest, PersonalStashesLeaveThePlayerStashOut)
{
    ScopedValue<bool> personal(gGameRules->usePersonalStashes, true);
    // Called directly, without join data, because the town's objects alone are in question here.
    own->createCovenantObjects();
    EXPECT_EQ(countOwnObjects("ObjectPlayerStash"), 0);
    EXPECT_EQ(countOwnObjects("ObjectCovenantStash"), 1);
}

TEST_F(PlayerCovenantTest, ACharacterWithoutRecordsGetsABagAndNoCrew)
{
    // characterLoaded stays false, so the stream ends after the name and two flags. The struct's
    // health of 40 out of 100 is not sent, which is why the lifestone below still has the default
    // maximum of -1.
    CovenantJoinData record;
    PackedData data;
    writeCovenantJoinData(data, record);
    // Writing leaves the position at the end; reading has to begin again at the name.
    data.resetPosition();
    ASSERT_TRUE(own->readCharacterCovenant(data));

    ItemBase* first = own->inventory->getItem(InventoryGroupIndexStash, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getDatabaseEntry(), gDatabase->findEntry("Bag1"));
    EXPECT_EQ(own->getNumRecruits(), 0);
    ASSERT_NE(own->getLifestone(), nullptr);
    EXPECT_EQ(own->getLifestone()->getMaxHealth(), -1);
    EXPECT_EQ(own->getName(), "Drifters");
}

TEST_F(PlayerCovenantTest, ARecruitOfADestroyedCovenantGetsNoCreature)
{
    for (bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "destroyed" : "standing");
        // A new covenant for each pass, so the second pass can't find the recruit placed by the
        // first.
        auto* covenant = new PlayerCovenant;
        addCovenant(covenant);
        // Has to be set before the record is read, because the reading decides whether the recruit
        // gets a creature.
        covenant->destroyed = destroyed;
        CovenantJoinData record;
        record.characterLoaded = true;
        RecruitJoinData recruit;
        recruit.monsterId = gDatabase->getEntryId(gDatabase->findEntry(crewType));
        // The record names its place, so the recruit lands at 2 although it is the first and only
        // one sent. Places are not handed out in the order of arrival.
        record.recruits.push_back({2, recruit});
        PackedData data;
        writeCovenantJoinData(data, record);
        data.resetPosition();
        ASSERT_TRUE(covenant->readCharacterCovenant(data));
        Recruit* placed = covenant->getRecruitAt(2);
        ASSERT_NE(placed, nullptr) << "the place is filled either way";
        EXPECT_EQ(placed->hasActor(), !destroyed);
        if (Actor* creature = placed->getActor()) {
            EXPECT_EQ(creature->getCovenantIndex(), covenant->covenantIndex);
        }
    }
}

TEST_F(PlayerCovenantTest, TheRaidStartsOnlyWithinReachOfTheTargetsHome)
{
    // An empty list of places: the hero goes alone. This sets the target but does not yet start
    // the raid, since the hero is still 2000 units from the target's home.
    own->startRaidWithPlaces(other->covenantIndex, {}, hero);
    EXPECT_EQ(own->raidTargetIndex, other->covenantIndex);
    EXPECT_FALSE(own->hasRaidStarted());
    // The limit itself is outside. At exactly RaidStartDistance nothing starts, and one unit less,
    // further down, is enough. Until then the treaty must stay as it was: choosing a target is not
    // yet an act of war.
    for (float away : {1000.0f, PlayerCovenant::RaidStartDistance}) {
        hero->setPosition(other->position + Vector2(away, 0.0f));
        // The distance is looked at in think, so moving the hero has no effect until the next
        // call.
        own->think(0.05f);
        EXPECT_FALSE(own->hasRaidStarted()) << away;
        EXPECT_NE(treatyBetween(own, other), CovenantTreatyWar) << away;
        EXPECT_NE(treatyBetween(own, other), CovenantTreatyRaid) << away;
    }
    hero->setPosition(other->position + Vector2(PlayerCovenant::RaidStartDistance - 1.0f, 0.0f));
    own->think(0.05f);
    EXPECT_TRUE(own->hasRaidStarted());
    EXPECT_EQ(treatyBetween(own, other), CovenantTreatyRaid);
    EXPECT_TRUE(own->isRaiding());
}

TEST_F(PlayerCovenantTest, TheRaidCommandTakesOnlyOwnCrewAndARealTarget)
{
    const int place = hire();
    ASSERT_NE(place, -1);
    Entity* crew = own->getRecruitEntity(place);
    Actor* stranger = addCreature(own->position);
    // The list comes as entity numbers and ends up as recruit places. Of the five, the stranger is
    // not crew, -1 and 1 << 20 name no crew member, and the crew member appears twice, so a single
    // place remains in raidPlaces.
    own->startPlayerRaid(other->covenantIndex,
                         {stranger->getEntityNumber(), crew->getEntityNumber(), -1, 1 << 20, crew->getEntityNumber()},
                         hero);
    EXPECT_EQ(own->raidTargetIndex, other->covenantIndex);
    EXPECT_EQ(own->raidPlaces, Array<int>({place}));
    EXPECT_TRUE(hero->isInGroupOf(crew)) << "the crew flies with the hero";
    EXPECT_FALSE(hero->isInGroupOf(stranger));

    struct Case {
        const char* name;
        int target;
    };
    // Cleared so that the -1 expected after a refusal shows that the refused command set nothing,
    // and not that an older target was kept.
    own->raidTargetIndex = -1;
    auto* fallen = new Covenant;
    addCovenant(fallen);
    fallen->destroyed = true;
    // Three targets that must be refused: index 40, where this test has put no covenant, one that
    // is already destroyed, and the player's own.
    const Case cases[] = {{"missing", 40}, {"destroyed", fallen->covenantIndex}, {"own", own->covenantIndex}};
    for (const Case& c : cases) {
        // Emptied for each case, so the single refusal counted below belongs to this command.
        world.log().clear();
        own->startPlayerRaid(c.target, {crew->getEntityNumber()}, hero);
        EXPECT_EQ(own->raidTargetIndex, -1) << c.name;
        EXPECT_EQ(world.log().countContaining("Raid refused"), 1) << c.name;
    }
}

TEST_F(PlayerCovenantTest, EndingARaidCountsItAndBringsTheCrewHome)
{
    // Ending without a raid must leave the records alone; the totals of 1 further down depend on
    // starting from 0 here.
    own->endPlayerRaid(hero);
    EXPECT_EQ(hero->getGameStat(CharacterFunStatRaidsOffensiveTotal), 0) << "no raid, nothing to count";

    const int place = hire();
    Entity* crew = own->getRecruitEntity(place);
    own->startPlayerRaid(other->covenantIndex, {crew->getEntityNumber()}, hero);
    // The crew is moved to the target, 2000 units from home. A distance below 500 at the end can
    // then only come from being brought back.
    crew->setPosition(other->position);
    // The target has to lie destroyed when the raid ends, because that is the moment it is judged
    // as won. The total goes up as well, so a won raid adds to both records.
    other->destroyed = true;
    own->endPlayerRaid(hero);
    EXPECT_EQ(own->raidTargetIndex, -1);
    EXPECT_EQ(hero->getGameStat(CharacterFunStatRaidsOffensiveTotal), 1);
    EXPECT_EQ(hero->getGameStat(CharacterFunStatRaidsOffensiveWon), 1) << "the target lies destroyed";
    EXPECT_FALSE(hero->isInGroupOf(crew));
    EXPECT_LT(crew->getPosition().getDistanceTo(own->position), 500.0f) << "back home";
}

TEST_F(PlayerCovenantTest, PeaceWithTheTargetEndsTheRaid)
{
    // The hero stays at home, so the raid has a target but has not started. Peace still ends it,
    // and it still counts as one offensive raid.
    own->startRaidWithPlaces(other->covenantIndex, {}, hero);
    own->onPeaceMade(other, CovenantTreatyPeace);
    EXPECT_EQ(own->raidTargetIndex, -1);
    EXPECT_EQ(hero->getGameStat(CharacterFunStatRaidsOffensiveTotal), 1);
}

TEST_F(PlayerCovenantTest, OnlyAFreeWillingCreatureIsARecruitCandidate)
{
    struct Case {
        const char* name;
        bool givesQuests, rescued, delivery, escorted, recruitable, dead, ownCovenant;
        NpcType npcType;
        bool candidate;
    };
    // The plain row and the recruiter row are accepted; the others show what spoils a candidate.
    // NpcTypeRecruit makes up for giving quests but not for rescue, delivery or escort, which is
    // why those rows carry it and are still refused.
    const Case cases[] = {
        {"plain", false, false, false, false, true, false, false, NpcTypeNone, true},
        {"quest giver", true, false, false, false, true, false, false, NpcTypeNone, false},
        {"quest giver recruiter", true, false, false, false, true, false, false, NpcTypeRecruit, true},
        {"can be rescued", false, true, false, false, true, false, false, NpcTypeRecruit, false},
        {"receives delivery", false, false, true, false, true, false, false, NpcTypeRecruit, false},
        {"can be escorted", false, false, false, true, true, false, false, NpcTypeRecruit, false},
        {"unwilling", false, false, false, false, false, false, false, NpcTypeNone, false},
        {"dead", false, false, false, false, true, true, false, NpcTypeNone, false},
        {"already crew", false, false, false, false, true, false, true, NpcTypeNone, false},
    };
    for (const Case& c : cases) {
        // Lives for one pass, and the creature keeps a pointer to it. The creature therefore has
        // to leave the table at the end of the same pass, before the archetype goes out of scope.
        MonsterArchetype archetype;
        archetype.givesQuests = c.givesQuests;
        archetype.canBeRescued = c.rescued;
        archetype.canReceiveDelivery = c.delivery;
        archetype.canBeEscorted = c.escorted;
        archetype.npcType = c.npcType;
        Actor* creature = addCreature(own->position);
        creature->archetype = &archetype;
        creature->npc = true;
        creature->recruitable = c.recruitable;
        if (c.dead)
            creature->setHealth(0);
        if (c.ownCovenant)
            creature->setCovenantIndex(own->covenantIndex);
        // The candidate follows the hero's current target and is worked out in think, so each
        // change of target needs a think before it shows.
        hero->currentTarget = creature;
        own->think(0.05f);
        EXPECT_EQ(own->recruitCandidate->getActor() == creature, c.candidate) << c.name;
        // Being a candidate is only an offer: the creature's covenant index must not change. In
        // the crew row it was the test that set it.
        EXPECT_EQ(creature->getCovenantIndex() == own->covenantIndex, c.ownCovenant) << c.name << ": not taken over";
        // Losing the target has to empty the candidate. It also makes the covenant let go of the
        // creature before it is removed below.
        hero->currentTarget = nullptr;
        own->think(0.05f);
        EXPECT_FALSE(own->recruitCandidate->hasActor()) << c.name;
        game().getEntityTable().removeEntity(creature, true);
    }
}

TEST_F(PlayerCovenantTest, DismissingAPlaceOutsideTheTableDoesNothing)
{
    const int place = hire();
    Entity* crew = own->getRecruitEntity(place);
    // Makes the crew member part of the hero's group, so that the dismissal at the end has a group
    // to take it out of.
    hero->addFollower(crew, -1);
    // Places run from 0 to getMaxRecruits() - 1, so these are the nearest values outside on both
    // sides. Neither they nor a null hero, below, may cost the one recruit its place.
    for (int outside : {-1, own->getMaxRecruits()})
        own->dismissRecruit(outside, hero);
    own->dismissRecruit(place, nullptr);
    EXPECT_EQ(own->getNumRecruits(), 1);
    EXPECT_EQ(own->getRecruitEntity(own->getMaxRecruits(), hero), nullptr);
    EXPECT_EQ(own->getRecruitEntity(place, nullptr), nullptr);
    EXPECT_EQ(own->getRecruitEntity(place, hero), crew);

    own->dismissRecruit(place, hero);
    EXPECT_EQ(own->getNumRecruits(), 0);
    EXPECT_EQ(own->getRecruitAt(place), nullptr);
    EXPECT_FALSE(hero->isInGroupOf(crew));
}

TEST_F(PlayerCovenantTest, AdventuringTogetherIsRefusedDuringRaidsAndTownAttacks)
{
    struct Case {
        const char* name;
        int questType; // -1: no quest
        bool raid;
        const char* message;
    };
    const Case cases[] = {
        {"free", -1, false, "AdventuringWithX"},
        {"town attack", QuestTypeTownAttack, false, "$$CantAdventureTogetherDuringTownAttacks$$"},
        {"siege", QuestTypeSiege, false, "$$CantAdventureTogetherDuringTownAttacks$$"},
        {"raid", -1, true, "$$CantAdventureTogetherDuringRaids$$"},
    };
    // Runs parallel to cases: entry i says whether row i is accepted. A new row needs a new entry
    // here.
    const bool accepted[] = {true, false, false, false};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // Cleared so that a line from the previous case can't satisfy the check for this one.
        world.connection.clear();
        own->adventurePartnerIndex = -1;
        // The partner needs a leader with a body, since accepting puts the hero into a group with
        // it. The new leader belongs to no group yet, whatever the last case did.
        Actor* leader = addCreature(other->position);
        leader->setCovenantIndex(other->covenantIndex);
        other->leader = leader;
        auto* quest = new Quest;
        quest->type = c.questType;
        if (c.questType != -1)
            game().getQuestBoard().quests.push_back(quest);
        else
            delete quest;
        // The raid is set up by hand, with target and treaty together, instead of flying there and
        // letting think start it.
        if (c.raid) {
            own->raidTargetIndex = other->covenantIndex;
            own->setTreaty(other->covenantIndex, CovenantTreatyRaid, game().getClock().getGameTime(), true);
        }

        own->startAdventureTogether(other);
        EXPECT_TRUE(heroHeard(c.message)) << c.name;
        EXPECT_EQ(own->adventurePartnerIndex, accepted[i] ? other->covenantIndex : -1) << c.name;
        EXPECT_EQ(hero->isInGroupOf(leader), accepted[i]) << c.name;

        if (accepted[i]) {
            world.connection.clear();
            own->stopAdventureTogether(other);
            EXPECT_TRUE(heroHeard("XHasStoppedAdventuringWithUs")) << c.name;
            EXPECT_EQ(own->adventurePartnerIndex, -1);
            EXPECT_FALSE(hero->isInGroupOf(leader));
        }
        game().getQuestBoard().quests.erase(
            std::remove(game().getQuestBoard().quests.begin(), game().getQuestBoard().quests.end(), quest),
            game().getQuestBoard().quests.end());
        if (c.questType != -1)
            delete quest;
        // Own and other serve all the cases, so target and treaty are put back for whichever row
        // comes next, including one added after the raid.
        own->raidTargetIndex = -1;
        own->setTreaty(other->covenantIndex, CovenantTreatyPeace, game().getClock().getGameTime(), true);
    }
}

TEST_F(PlayerCovenantTest, TheHerosRecordsCountDefencesAndDefeats)
{
    // The other covenant's raid on the players ends with both standing.
    other->raidTargetIndex = own->covenantIndex;
    // Both sides are set because each covenant keeps its own treaty with the other.
    other->setTreaty(own->covenantIndex, CovenantTreatyRaid, game().getClock().getGameTime(), true);
    own->setTreaty(other->covenantIndex, CovenantTreatyRaid, game().getClock().getGameTime(), true);
    // The first index is the raider and the second the defender. The defender is still standing,
    // so its hero gains a defence won along with one in the total.
    game().getCovenantRelations().endRaid(other->covenantIndex, own->covenantIndex);
    EXPECT_EQ(other->raidTargetIndex, -1);
    EXPECT_EQ(hero->getGameStat(CharacterFunStatRaidsDefensiveWon), 1);
    EXPECT_EQ(hero->getGameStat(CharacterFunStatRaidsDefensiveTotal), 1);
    // For a destroyed covenant the call must change neither record, the total included.
    own->destroyed = true;
    own->onRaidDefended(other);
    EXPECT_EQ(hero->getGameStat(CharacterFunStatRaidsDefensiveWon), 1) << "a destroyed covenant defended nothing";
    EXPECT_EQ(hero->getGameStat(CharacterFunStatRaidsDefensiveTotal), 1);
    // Standing again, so that the destruction by the monster at the end is a real change.
    own->destroyed = false;

    own->onCovenantDefeated(other);
    EXPECT_EQ(hero->getGameStat(CharacterFunStatCovenantsDestroyed), 1);

    Actor* monster = addCreature(own->position);
    own->destroy(monster);
    EXPECT_TRUE(own->destroyed);
    EXPECT_EQ(hero->getGameStat(CharacterFunStatDestroyedByMonsters), 1);
}

TEST_F(PlayerCovenantTest, FirstContactIsNewsForEveryoneAndLegend)
{
    // A fixed 5 makes the gain known whatever the pack's rules say, and the points are compared
    // with their value before the contact.
    ScopedValue<float> legend(gGameRules->legendChangeCovenantDiscovered, 5.0f);
    const float before = game().getVictory().legendPoints;
    own->onFirstContact(other);
    EXPECT_TRUE(heroHeard("DiscoveredRaceA"));
    EXPECT_FLOAT_EQ(game().getVictory().legendPoints, before + 5.0f);
    // Contact with no covenant must be harmless: the points stay at the one gain from before.
    own->onFirstContact(nullptr);
    EXPECT_FLOAT_EQ(game().getVictory().legendPoints, before + 5.0f);
}

TEST_F(PlayerCovenantTest, AWorldResetClearsMoneyAndHealsTheLifestone)
{
    own->createCovenantObjects();
    Entity* stone = own->getLifestone();
    ASSERT_NE(stone, nullptr);
    // Made without a character record, the stone has a maximum of -1. It gets a real one here, and
    // 20 of 200 health leaves room for the healing to show.
    stone->setMaxHealth(200);
    stone->setHealth(20);
    own->setStat(CovenantStatMoney, 500);
    // Money and influence are given values other than 0, so the zeros below come from the reset.
    own->influence.amounts[0] = 30;
    own->startWorld(hero);
    EXPECT_EQ(own->getStat(CovenantStatMoney), 0);
    EXPECT_EQ(own->getTotalInfluence(), 0);
    EXPECT_EQ(stone->getHealth(), stone->getMaxHealth());
}

} // namespace
