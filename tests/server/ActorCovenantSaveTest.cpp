// The computer-run covenant's record in the world file: everything comes
// back, older records follow their version gates, recruits refill their
// places from the first, and a damaged record is refused whole (and the
// world load with it) without a crash.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "assets/Database.h"
#include "core/FileSystem.h"
#include "core/PackedData.h"
#include "rules/CovenantTrait.h"
#include "rules/GameRules.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/quests/Quest.h"
#include "shared/items/InventoryBase.h"

#include "../support/ServerTestWorld.h"

namespace {

// Serves in two roles: it is the definition of every computer-run covenant built here, and one
// test uses it as a database entry that exists but is no creature type a recruit could have.
const char* const raceName = "RaceMeravin";
const char* const crewType = "MonsterDroneCutter";
const char* const character = "CovenantKeeper";

Time timeOf(int hours, int minutes, float seconds)
{
    Time time;
    time.set(0, hours, minutes, seconds);
    return time;
}

// A record written field by field as an older program wrote it: the least
// covenant (no traits, recruits, offers, cells, planets or technologies)
// with a value in every gated field. The counts may be set to anything to
// make a damaged record; a count claims more than is written after it.
// An older file's record of the covenant's quest when it had none: the
// quest record by id, without the completed flag those files lack.
void writeOlderEmptyQuest(PackedData& d)
{
    // Order and width of every write matter, since the fields carry no names or tags.
    // HandRecord::bytes() uses this for versions up to 126, and the version gate test then demands
    // that no bits remain after reading, so one field too many or too few shows up there.
    d.writeInt(-1, 32); // level
    d.writeUnsigned(0, 32);
    d.writeInt(0, 32);
    d.writeInt(-1, 32); // definition
    Time().writePacked(d);
    d.writeInt(-1, 32); // index
    d.writeBool(false);
    d.writeInt(0, 32);
    d.writeBool(false);
    // Each of the three slots is a 32-bit number followed by a flag, so the pair has to be written
    // together inside the loop.
    for (int slot = 0; slot < 3; ++slot) {
        d.writeUnsigned(0, 32);
        d.writeBool(false);
    }
    for (int i = 0; i < 6; ++i) // levels, covenants, target, items
        d.writeInt(-1, 32);
    d.writeObjectStart(0);
    d.writeObjectEnd();
    d.writeBool(false);
    d.writeInt(-1, 32);
    d.writeInt(-1, 32);
    d.writeUnsigned(0, 32);
    d.writeInt(-1, 32);
}

// With its defaults this describes a whole record; a test changes single fields before calling
// bytes(). Apart from covenantCount, a count other than zero makes bytes() stop right behind it,
// so such a record is good only for being refused.
struct HandRecord {
    int version = GameRules::saveVersion;
    int definition = 0;
    // The two levels differ so that a test can tell which one the reader kept. The early one is
    // written above version 104 and the late one up to version 117, so versions 105 to 117 carry
    // both.
    int earlyLevel = 4;
    int lateLevel = 7;
    int difficulty = 1;
    int raidTarget = -1;
    int covenantCount = 1;
    int treaty = CovenantTreatyPeace;
    int traitCount = 0;
    int recruitCount = 0;
    int cellCount = 0;
    int planetCount = 0;
    int technologyCount = 0;
    int statementCount = 0;

    // Writes the fields in the order readSave consumes them, leaving out those the chosen version
    // lacks. The gates here have to agree with the reader's: a gate off by one version shifts
    // everything behind it, and the reader would take one field's bits for another's.
    PackedData bytes() const
    {
        PackedData d;
        d.writeInt(-1, 32); // no level: nothing is placed in the world
        d.writeFloat(10.0f);
        d.writeFloat(20.0f);
        d.writeBool(false);
        if (version > 140)
            d.writeString("");
        d.writeInt(definition, 32);
        if (version > 104)
            d.writeInt(earlyLevel, 32);
        d.writeInt(0, 32);
        d.writeInt(0, 32);
        d.writeUnsigned(static_cast<unsigned>(traitCount), 32);
        d.writeInt(recruitCount, 32);
        // The record ends directly behind the two counts, so a trait or recruit count above zero
        // promises entries that are not there.
        if (recruitCount || traitCount)
            return d;
        CovenantInfluence().write(d);
        d.writeInt(0, 32); // statistics
        // These are the two spare values. The version gate test looks for the 4, so they must stay
        // in this order.
        d.writeInt(3, 32);
        d.writeInt(4, 32);
        timeOf(1, 0, 0.0f).writePacked(d);
        timeOf(2, 0, 0.0f).writePacked(d);
        d.writeInt(raidTarget, 32);
        d.writeInt(difficulty, 32);
        d.writeFloat(1.25f);
        d.writeInt(covenantCount, 32);
        // Unlike the other counts, this one is followed by as many entries as it claims, and the
        // rest of the record comes after them. With 33 all 33 entries are present, so the count
        // itself has to be what gets refused; with -1 the loop writes none.
        for (int i = 0; i < covenantCount; ++i) {
            d.writeFloat(40.0f);
            d.writeInt(treaty, 32);
            Time().writePacked(d);
            d.writeInt(TradeRouteNone, 32);
            Time().writePacked(d);
            d.writeInt(OfferTrade, 32);
            d.writeFloat(0.0f);
            d.writeFloat(0.0f);
            d.writeInt(0, 32);
            d.writeUnsigned(0, 32);
            // Five floats and one whole number make up one relation record, the same shape
            // fillEveryField() assigns to relationRecords.
            for (int k = 0; k < 5; ++k)
                d.writeFloat(0.5f);
            d.writeInt(0, 32);
        }
        // Later versions take the quest from the current writer, run on a quest that was only
        // reset. Versions up to 126 have a different layout, which has to be spelled out by hand.
        if (version > 126) {
            Quest quest;
            quest.reset();
            quest.QuestBase::writePackedData(d, true);
        } else {
            writeOlderEmptyQuest(d);
        }
        // The inventory of a newly made covenant supplies this part. The temporary lives until the
        // end of the statement, so its inventory is still there while it is being written.
        ActorCovenant().inventory->writeData(d, true);
        d.writeBitArray(BitArray{true});
        // Up to version 117 the level stands here, behind the inventory. A reader going front to
        // back meets it after the early one, which is why 7 wins over 4 in version 110.
        if (version <= 117)
            d.writeInt(lateLevel, 32);
        d.writeFloat(2.5f);
        d.writeInt(-1, 32);
        d.writeFloat(0.0f);
        d.writeFloat(0.0f);
        Time().writePacked(d);
        d.writeInt(cellCount, 32);
        if (cellCount)
            return d;
        d.writeBitArray(BitArray());
        d.writeBitArray(BitArray());
        d.writeInt(planetCount, 32);
        if (planetCount)
            return d;
        for (int k = 0; k < 3; ++k)
            d.writeFloat(1.0f);
        // The three trip counts exist from version 110 on. For version 104 nothing is written and
        // the loaded covenant must show 0 trips instead of 5.
        if (version > 109)
            for (int k = 0; k < 3; ++k)
                d.writeInt(5, 32);
        if (version > 104) {
            d.writeInt(technologyCount, 32);
            if (technologyCount)
                return d;
        }
        // These ten floats are the relation causes. Their number has to match what the reader
        // takes, or the fields behind them would be read from the wrong place.
        if (version > 119)
            for (int k = 0; k < 10; ++k)
                d.writeFloat(1.0f);
        if (version > 123) {
            d.writeInt(statementCount, 32);
            if (statementCount)
                return d;
        }
        if (version > 135)
            d.writeInt(-1, 32);
        return d;
    }
};

// Notes the lifestone's health when its statistics are recalculated, which
// then set the lifestone's maximum from the crew.
class StoneWatchingCovenant : public ActorCovenant {
  public:
    void recalculateStats() override
    {
        // Both values are taken before the base call, because that call replaces the maximum.
        // Every further recalculation overwrites them, so a test sees the state before the latest
        // one.
        healthAtRecalculation = getHealth();
        maxHealthAtRecalculation = getMaxHealth();
        ActorCovenant::recalculateStats();
    }
    int healthAtRecalculation = -1;
    int maxHealthAtRecalculation = -1;
};

// Holds a running world with one player-controlled covenant and one computer-run covenant, source,
// whose record the tests write and then read into another covenant. players and source are plain
// pointers to covenants in the game's list; the tests that reset the world do not touch them
// afterwards.
class ActorCovenantSaveTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        players = new Covenant;
        players->playerControlled = true;
        // The covenant joins the list before its covenantIndex is read for the player below. The
        // source is added later and so stands behind it, an order that reorderComputerRunFirst()
        // turns round for world saves.
        game().getCovenants().addCovenant(players);
        player = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)));
        ASSERT_NE(player, nullptr);
        player->setCovenantIndex(players->covenantIndex);
        source = addActorCovenant();
        game().getCovenants().markWorldCovenants();
    }

    Game& game() { return world.game(); }

    // The covenant is in the list before its definition is set. It is really a
    // StoneWatchingCovenant, which EveryFieldComesBack relies on when it casts the result of
    // readInto().
    ActorCovenant* addActorCovenant()
    {
        auto* covenant = new StoneWatchingCovenant;
        game().getCovenants().addCovenant(covenant);
        covenant->setDefinition(raceName);
        return covenant;
    }

    // Only the record is filled in; no creature is made or placed here. It takes its covenant
    // index from source, so it can be called only after SetUp() has created that.
    std::unique_ptr<Recruit> makeRecruit(bool hero)
    {
        auto recruit = std::make_unique<Recruit>();
        recruit->monsterEntryId = gDatabase->getEntryId(gDatabase->findEntry(crewType));
        recruit->hero = hero;
        recruit->covenantIndex = source->covenantIndex;
        return recruit;
    }

    // Returns the first entry that fits, so repeated calls on the same database agree and a test
    // can compare against a second call. An entry without an ItemLevel counts as level 0 and is
    // passed over. The result is null if nothing fits.
    static DatabaseEntry* findTechnology()
    {
        for (int i = 0; i < gDatabase->getEntryCount(); ++i) {
            DatabaseEntry* entry = gDatabase->getEntryAt(i);
            if (entry && entry->getBool("CanBeUsedForTech") && entry->getInt("ItemLevel", 0) > 1)
                return entry;
        }
        return nullptr;
    }

    // Every field of the record away from its construction value.
    void fillEveryField(ActorCovenant& c)
    {
        const int other = players->covenantIndex;
        c.position = Position(1, Vector2(150.0f, 250.0f));
        c.destroyedByEntry = gDatabase->findEntry("RaceHraskeld");
        c.level = 5;
        // Health and maximum differ, so a reader that swapped them or refilled the stone would be
        // noticed. The position is set beforehand, as the stone belongs at x 150.
        c.createLifestone(70, 120);
        c.traits = {gGameRules->getCovenantTrait(0), gGameRules->getCovenantTrait(1)};
        // Place 3 is chosen to leave places 0 to 2 empty: reading closes the gap, and the recruit
        // must turn up in place 0.
        c.recruits[3] = makeRecruit(true);
        c.influence.amounts[0] = 1;
        c.influence.amounts[3] = 4;
        c.setStat(CovenantStatMoney, 500);
        c.setStat(CovenantStatTechnology, 7);
        c.spareValue1 = 11;
        c.spareValue2 = 12;
        c.lastRaidEndTime = timeOf(3, 0, 0.0f);
        c.raidStartTime = timeOf(0, 4, 0.0f);
        c.raidTargetIndex = other;
        c.difficultyLevel = CovenantDifficultyLevelHard;
        c.difficultyModifier = 1.25f;
        c.setRelation(other, 33.0f);
        c.setTreaty(other, CovenantTreatyWar, timeOf(1, 2, 3.0f), true);
        c.setTradeRoute(other, TradeRouteSmall, timeOf(4, 5, 6.0f));
        TradeOffer offer;
        offer.type = OfferDemand;
        offer.addItem(TradeGold, 0, 500);
        // The list is indexed by covenant, so it needs other + 1 entries before the one for the
        // players' covenant can be referred to.
        c.outstandingTrades.resize(other + 1);
        OutstandingTrade& trade = c.outstandingTrades[other];
        trade.offer = offer;
        trade.duration = 30.0f;
        trade.value = 2;
        // Starting at 30 seconds and running for 10 leaves 20. The loaded timer must show those 20
        // while the offer's duration is still 30, which tells the remaining time from the full
        // time.
        trade.timer.start(30.0f);
        trade.timer.update(10.0f);
        c.relationRecords[other] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6};
        // The covenant's quest copies a world quest of the shipped pack.
        Quest worldQuest;
        worldQuest.QuestBase::setUp(4, 77u, gDatabase->findEntry("QuestPlanetKnowledge"), timeOf(0, 1, 0.0f), 3);
        worldQuest.questIndex = 6;
        c.setQuest(worldQuest);
        c.inventory->setInventorySize(InventoryGroupIndexHouse, 8);
        c.levelsAnnounced = {true, false, true};
        c.damageTakenOther = 9.5f;
        c.sharedRaidPartner = other;
        c.sharedRaidDamageOwn = 4.0f;
        c.sharedRaidDamagePartner = 5.0f;
        c.alertUntil = timeOf(6, 0, 0.0f);
        // The two levels have different numbers of cells, 2 and 3, so each length has to survive
        // along with its bits.
        c.exploredCells = {BitArray{true, false}, BitArray{false, true, true}};
        c.levelsExplored = {true};
        c.levelsSeen = {false, true};
        auto known = std::make_unique<PlanetKnowledge>();
        known->position = Position(2, Vector2(30.0f, 40.0f));
        known->owner = other;
        known->value = 88.0f;
        known->seenAt = timeOf(7, 0, 0.0f);
        c.planetKnowledge.push_back(std::move(known));
        c.scoutGuardPower = 1.0f;
        c.colonyShipGuardPower = 2.0f;
        c.attackShipGuardPower = 3.0f;
        c.freighterTrips = 4;
        c.cruiseTrips = 5;
        c.diplomatTrips = 6;
        // The empty second entry is there to be dropped: the loaded list must hold one technology,
        // not two.
        c.technologies = {findTechnology(), nullptr};
        // Each cause gets its own value, 0.5, 1.0, 1.5 and so on, so that two exchanged causes
        // would not pass unnoticed.
        for (int i = 0; i < ActorCovenant::RelationCauseCount; ++i)
            c.relationCauses[i] = 0.5f * (i + 1);
        auto statement = std::make_unique<CovenantStatementData>();
        statement->key = "DiplomacyTextFirstContact";
        statement->argument1 = "a";
        statement->argument2 = "b";
        statement->secondsLeft = 12.0f;
        c.statements.push_back(std::move(statement));
        beaconEntity = world.addPlayer(Position(1, Vector2(400.0f, 400.0f)));
        // The beacon has to be found again as this very entity. Its saved number is set by hand
        // because no world load takes place between writing the record and reading it.
        beaconEntity->setSavedNumber(beaconEntity->getEntityNumber());
        c.beacon = beaconEntity;
    }

    // A fresh covenant in the world's list, read from data.
    // The list as a world save expects it: the computer-run source first,
    // the only covenant of the world's run, then the players'.
    void reorderComputerRunFirst()
    {
        CovenantRegistry& covenants = game().getCovenants();
        // Both are taken out of the list first so that destroyAll() leaves them alone. The marking
        // happens while source stands there by itself; moved behind the last push_back, it would
        // take in the players' covenant too. Callers must set both covenant indices afterwards, as
        // the places have changed.
        covenants.release(source);
        covenants.release(players);
        covenants.destroyAll();
        covenants.push_back(source);
        covenants.markWorldCovenants();
        covenants.push_back(players);
    }

    ActorCovenant* readInto(PackedData& data, int version = GameRules::saveVersion)
    {
        // The data has just been written, so reading has to go back to its start. Each call adds
        // one more covenant to the list, and it is returned even when the record was refused;
        // readOk tells which it was.
        data.resetPosition();
        ActorCovenant* loaded = addActorCovenant();
        readOk = loaded->readSave(version, data);
        return loaded;
    }

    ServerTestWorld world;
    Covenant* players = nullptr;
    TestPlayer* player = nullptr;
    ActorCovenant* source = nullptr;
    Entity* beaconEntity = nullptr;
    bool readOk = false;
};

TEST_F(ActorCovenantSaveTest, EveryFieldComesBack)
{
    // Without a fitting entry the technology list would hold nothing but nulls, and its check
    // further down would be meaningless.
    ASSERT_NE(findTechnology(), nullptr);
    fillEveryField(*source);
    ASSERT_NE(source->getLifestone(), nullptr) << "the pack holds ObjectLifestone";
    PackedData data;
    source->writeSave(data);
    ActorCovenant& c = *readInto(data);
    ASSERT_TRUE(readOk);
    EXPECT_FALSE(data.hasFailed());
    EXPECT_EQ(data.getRemainingBits(), 0u) << "the whole record was read";

    const int other = players->covenantIndex;
    EXPECT_EQ(c.position.level, 1);
    EXPECT_FLOAT_EQ(c.position.x, 150.0f);
    EXPECT_FLOAT_EQ(c.position.y, 250.0f);
    EXPECT_FALSE(c.destroyed);
    EXPECT_EQ(c.destroyedByEntry, gDatabase->findEntry("RaceHraskeld"));
    EXPECT_EQ(c.definitionIndex, source->definitionIndex);
    EXPECT_EQ(c.getLevel(), 5);
    ASSERT_NE(c.getLifestone(), nullptr);
    EXPECT_EQ(c.getLifestone()->getPosition().x, 150.0f);
    const auto& watched = static_cast<const StoneWatchingCovenant&>(c);
    // The noted values are compared, not the stone's present ones, because recalculating the
    // statistics sets a new maximum from the crew after the record's 70 of 120 was restored.
    EXPECT_EQ(watched.healthAtRecalculation, 70);
    EXPECT_EQ(watched.maxHealthAtRecalculation, 120);
    EXPECT_FALSE(c.getLifestone()->shouldSave()) << "made again on every load";
    for (const SafePtr<Entity>& pedestal : c.pedestals)
        EXPECT_NE(pedestal.get(), nullptr);
    EXPECT_EQ(c.traits, source->traits);

    // The recruit of place 3 refills place 0 with its creature in the world.
    ASSERT_NE(c.recruits[0], nullptr);
    EXPECT_TRUE(c.recruits[0]->hero);
    EXPECT_EQ(c.getNumRecruits(), 1);
    EXPECT_EQ(c.numRecruits, 1);
    ASSERT_NE(c.recruits[0]->getActor(), nullptr);
    EXPECT_TRUE(c.recruits[0]->getActor()->isInWorld());
    EXPECT_EQ(c.getLeader(), c.recruits[0]->getActor());

    EXPECT_EQ(c.influence.amounts[0], 1);
    EXPECT_EQ(c.influence.amounts[3], 4);
    EXPECT_EQ(c.getStat(CovenantStatMoney), 500);
    EXPECT_EQ(c.spareValue1, 11);
    EXPECT_EQ(c.spareValue2, 12);
    EXPECT_EQ(c.lastRaidEndTime, source->lastRaidEndTime);
    EXPECT_EQ(c.raidStartTime, source->raidStartTime);
    EXPECT_EQ(c.raidTargetIndex, other);
    EXPECT_EQ(c.difficultyLevel, CovenantDifficultyLevelHard);
    // Reading the record also sets the difficulty of the whole game, not just the covenant's own
    // field.
    EXPECT_EQ(game().covenantDifficulty, CovenantDifficultyLevelHard);
    EXPECT_FLOAT_EQ(c.difficultyModifier, 1.25f);

    EXPECT_FLOAT_EQ(c.getRelation(other), 33.0f);
    EXPECT_EQ(c.getTreaty(other), CovenantTreatyWar);
    EXPECT_EQ(c.getTreatyTime(other), timeOf(1, 2, 3.0f));
    EXPECT_EQ(c.getTradeRoute(other), TradeRouteSmall);
    EXPECT_EQ(c.getTradeRouteTime(other), timeOf(4, 5, 6.0f));
    const OutstandingTrade* trade = c.getOutstandingTrade(other);
    ASSERT_NE(trade, nullptr);
    EXPECT_EQ(trade->offer.type, OfferDemand);
    ASSERT_EQ(trade->offer.items.size(), 1u);
    EXPECT_EQ(trade->offer.items[0].kind, TradeGold);
    EXPECT_EQ(trade->offer.items[0].value, 500);
    EXPECT_FLOAT_EQ(trade->duration, 30.0f);
    EXPECT_EQ(trade->value, 2);
    EXPECT_TRUE(trade->timer.isActive()) << "the offer comes back running";
    EXPECT_FLOAT_EQ(trade->timer.getTimeLeft(), 20.0f);
    const CovenantAiRelation& record = c.relationRecords[other];
    EXPECT_FLOAT_EQ(record.fear, 1.0f);
    EXPECT_FLOAT_EQ(record.naturalHate, 5.0f);
    EXPECT_EQ(record.sharedAdventureXp, 6);

    EXPECT_TRUE(c.quest->valid);
    EXPECT_TRUE(c.quest->isCopy);
    EXPECT_EQ(c.quest->definitionEntry, gDatabase->findEntry("QuestPlanetKnowledge"));
    EXPECT_EQ(c.quest->questLevel, 4);
    EXPECT_EQ(c.quest->seed, 77u);
    EXPECT_EQ(c.quest->questIndex, 6);
    EXPECT_EQ(c.quest->progress, 3);
    EXPECT_EQ(c.quest->levelIndex, source->quest->levelIndex) << "rolled again from the seed";
    EXPECT_EQ(c.inventory->getInventorySize(InventoryGroupIndexHouse), 8);
    EXPECT_EQ(c.levelsAnnounced, source->levelsAnnounced);
    EXPECT_FLOAT_EQ(c.damageTakenOther, 9.5f);
    EXPECT_EQ(c.sharedRaidPartner, other);
    EXPECT_FLOAT_EQ(c.sharedRaidDamageOwn, 4.0f);
    EXPECT_FLOAT_EQ(c.sharedRaidDamagePartner, 5.0f);
    EXPECT_EQ(c.alertUntil, source->alertUntil);
    EXPECT_EQ(c.exploredCells, source->exploredCells);
    EXPECT_EQ(c.levelsExplored, source->levelsExplored);
    EXPECT_EQ(c.levelsSeen, source->levelsSeen);
    ASSERT_EQ(c.planetKnowledge.size(), 1u);
    EXPECT_EQ(c.planetKnowledge[0]->position.level, 2);
    EXPECT_FLOAT_EQ(c.planetKnowledge[0]->position.y, 40.0f);
    EXPECT_EQ(c.planetKnowledge[0]->owner, other);
    EXPECT_FLOAT_EQ(c.planetKnowledge[0]->value, 88.0f);
    EXPECT_EQ(c.planetKnowledge[0]->seenAt, timeOf(7, 0, 0.0f));
    EXPECT_FLOAT_EQ(c.attackShipGuardPower, 3.0f);
    EXPECT_EQ(c.freighterTrips, 4);
    EXPECT_EQ(c.diplomatTrips, 6);
    EXPECT_EQ(c.technologies, Array<DatabaseEntry*>{findTechnology()}) << "a forgotten one is not kept";
    for (int i = 0; i < ActorCovenant::RelationCauseCount; ++i)
        EXPECT_FLOAT_EQ(c.relationCauses[i], 0.5f * (i + 1));
    ASSERT_EQ(c.statements.size(), 1u);
    EXPECT_EQ(c.statements[0]->key, "DiplomacyTextFirstContact");
    EXPECT_EQ(c.statements[0]->argument2, "b");
    EXPECT_FLOAT_EQ(c.statements[0]->secondsLeft, 12.0f);
    EXPECT_EQ(c.beacon.get(), beaconEntity);
    EXPECT_GT(c.powerTimer.getMaxTime(), 0.0f) << "timers set up after reading";
}

TEST_F(ActorCovenantSaveTest, OlderRecordsFollowTheirVersionGates)
{
    struct Case {
        int version;
        int level;
        float cause;
        int trips;
    };
    // Files of versions 105 to 117 hold the level twice; the later wins.
    const Case cases[] = {{104, 7, 0.0f, 0}, {110, 7, 0.0f, 5}, {118, 4, 0.0f, 5}, {150, 4, 1.0f, 5}};
    // The versions sit at the gates. 104 is the last with only the late level and without trips,
    // 110 the first with trips, 118 the first with only the early level, and 150 lies above every
    // gate in HandRecord, so its causes read 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        HandRecord record;
        record.version = c.version;
        // The index is taken from a covenant that is already set up, so the record names a
        // definition the rules hold.
        record.definition = source->definitionIndex;
        PackedData data = record.bytes();
        ActorCovenant& loaded = *readInto(data, c.version);
        ASSERT_TRUE(readOk);
        EXPECT_EQ(data.getRemainingBits(), 0u);
        EXPECT_EQ(loaded.getLevel(), c.level);
        EXPECT_EQ(loaded.freighterTrips, c.trips);
        EXPECT_FLOAT_EQ(loaded.relationCauses[0], c.cause);
        EXPECT_TRUE(loaded.statements.empty());
        EXPECT_EQ(loaded.beacon.get(), nullptr);
        EXPECT_EQ(loaded.destroyedByEntry, nullptr);
        EXPECT_EQ(loaded.spareValue2, 4);
        EXPECT_FLOAT_EQ(loaded.damageTakenOther, 2.5f);
        EXPECT_FLOAT_EQ(loaded.difficultyModifier, 1.25f);
    }
}

TEST_F(ActorCovenantSaveTest, ATraitTheRulesNoLongerHoldLeavesAGap)
{
    CovenantTrait lost;
    // An index equal to the number of traits is the first one past the end, so the rules have no
    // trait for it when the record is read.
    lost.index = gGameRules->getNumCovenantTraits();
    source->traits = {&lost, gGameRules->getCovenantTrait(0)};
    PackedData data;
    source->writeSave(data);
    ActorCovenant& c = *readInto(data);
    ASSERT_TRUE(readOk);
    ASSERT_EQ(c.traits.size(), 2u);
    // The place is kept as null and not closed up, so the known trait stays second. Code that
    // walks the loaded traits has to expect null entries.
    EXPECT_EQ(c.traits[0], nullptr);
    EXPECT_EQ(c.traits[1], gGameRules->getCovenantTrait(0));
}

TEST_F(ActorCovenantSaveTest, RecruitsBeyondThePlacesAreDropped)
{
    const size_t places = source->recruits.size();
    source->recruits.resize(places + 2);
    // The hero gets the last index. If there were 10 places, 12 recruits would be written, those
    // at 10 and 11 would be dropped, and the hero at 11 would be among them.
    for (size_t i = 0; i < source->recruits.size(); ++i)
        source->recruits[i] = makeRecruit(i == places + 1);
    PackedData data;
    source->writeSave(data);
    ActorCovenant& c = *readInto(data);
    ASSERT_TRUE(readOk);
    ASSERT_EQ(c.recruits.size(), places);
    EXPECT_EQ(c.getNumRecruits(), static_cast<int>(places));
    EXPECT_EQ(c.numRecruits, static_cast<int>(places));
    EXPECT_EQ(c.getLeaderRecruit(), nullptr) << "the hero came last and found no place";
}

TEST_F(ActorCovenantSaveTest, RecruitsOfAGoneCreatureTypeAreSkipped)
{
    source->recruits[0] = makeRecruit(false);
    // The id is a real one, but it belongs to a race and not to a creature. The hero behind it
    // must then move up from place 1 to place 0.
    source->recruits[0]->monsterEntryId = gDatabase->getEntryId(gDatabase->findEntry(raceName));
    source->recruits[1] = makeRecruit(true);
    PackedData data;
    source->writeSave(data);
    ActorCovenant& c = *readInto(data);
    ASSERT_TRUE(readOk);
    EXPECT_EQ(c.getNumRecruits(), 1);
    ASSERT_NE(c.recruits[0], nullptr);
    EXPECT_TRUE(c.recruits[0]->hero);
}

TEST_F(ActorCovenantSaveTest, ADestroyedCovenantKeepsItsRecruitsOutOfTheWorld)
{
    // The covenant has a proper position in a level, so only the destroyed flag can be the reason
    // that neither stone nor creature appears.
    source->position = Position(1, Vector2(150.0f, 250.0f));
    source->destroyed = true;
    source->recruits[0] = makeRecruit(true);
    const int entitiesBefore = game().getEntityTable().countEntities();
    PackedData data;
    source->writeSave(data);
    ActorCovenant& c = *readInto(data);
    ASSERT_TRUE(readOk);
    EXPECT_TRUE(c.destroyed);
    ASSERT_NE(c.recruits[0], nullptr);
    EXPECT_EQ(c.recruits[0]->getActor(), nullptr);
    EXPECT_EQ(c.getLifestone(), nullptr);
    EXPECT_EQ(game().getEntityTable().countEntities(), entitiesBefore);
}

TEST_F(ActorCovenantSaveTest, DamagedRecordsAreRefused)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*damage)(HandRecord&);
    };
    const Case cases[] = {
        {"33 covenants", [](HandRecord& r) { r.covenantCount = 33; }},
        {"a negative covenant count", [](HandRecord& r) { r.covenantCount = -1; }},
        {"too many traits", [](HandRecord& r) { r.traitCount = 1000000000; }},
        {"too many recruits", [](HandRecord& r) { r.recruitCount = 1000000000; }},
        {"too many explored levels", [](HandRecord& r) { r.cellCount = 1000000000; }},
        {"too many known planets", [](HandRecord& r) { r.planetCount = 1000000000; }},
        {"too many technologies", [](HandRecord& r) { r.technologyCount = 1000000000; }},
        {"too many statements", [](HandRecord& r) { r.statementCount = 1000000000; }},
        {"a small negative count", [](HandRecord& r) { r.planetCount = -2; }},
        {"a definition the rules lack", [](HandRecord& r) { r.definition = 999; }},
        {"a difficulty out of range", [](HandRecord& r) { r.difficulty = 4; }},
        {"a raid target out of range", [](HandRecord& r) { r.raidTarget = 32; }},
        {"a treaty out of range", [](HandRecord& r) { r.treaty = CovenantTreatyCount; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HandRecord record;
        record.definition = source->definitionIndex;
        // The damage comes after the definition is filled in; the other way round, the case that
        // sets 999 would be overwritten with a valid index.
        c.damage(record);
        PackedData data = record.bytes();
        readInto(data);
        EXPECT_FALSE(readOk);
        // The data must be marked as failed even where every field is present, as with difficulty
        // 4 or raid target 32, and not only where it ran out.
        EXPECT_TRUE(data.hasFailed());
    }
}

TEST_F(ActorCovenantSaveTest, ARecordCutShortAnywhereIsRefused)
{
    fillEveryField(*source);
    PackedData full;
    source->writeSave(full);
    const int size = full.getSize();
    // Cuts fall at 0, 7, 14 and so on, staying below the full size, so at least the last byte is
    // missing each time. As 7 and 4 share no factor, the cuts also wander through the 32-bit
    // fields and do not keep to their edges.
    for (int cut = 0; cut < size; cut += 7) {
        SCOPED_TRACE(cut);
        PackedData data;
        data.writeBytes(full.getData(), cut);
        data.resetPosition();
        // This covenant stays outside the game's list and goes away at the end of each round, so
        // the many cuts do not fill the list up.
        ActorCovenant loaded;
        EXPECT_FALSE(loaded.readSave(GameRules::saveVersion, data));
        EXPECT_TRUE(data.hasFailed());
    }
}

TEST_F(ActorCovenantSaveTest, TheWorldSavesAndLoadsTheRecord)
{
    source->spareValue1 = 77;
    // The computer-run covenants come first in the list.
    reorderComputerRunFirst();
    // The indices follow the new order by hand, and the player moves along with its covenant. The
    // relation below is set only after this, since index 1 now means the players' covenant.
    source->covenantIndex = 0;
    players->covenantIndex = 1;
    player->setCovenantIndex(1);
    source->setRelation(1, 12.0f);
    ASSERT_TRUE(game().getWorldSave().saveWorld(character));

    world.reset();
    game().getWorldState().worldReady = false;
    ASSERT_TRUE(game().getWorldSave().loadWorld(character));
    // Only the covenant marked as the world's own comes back from the file. Its relation to
    // covenant 1 is still kept, although nobody stands at that index yet.
    ASSERT_EQ(game().getCovenants().size(), 1);
    auto* loaded = dynamic_cast<ActorCovenant*>(game().getCovenant(0));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->spareValue1, 77);
    EXPECT_FLOAT_EQ(loaded->getRelation(1), 12.0f);
}

TEST_F(ActorCovenantSaveTest, ADamagedRecordRefusesTheWorldLoadAndTheProgramGoesOn)
{
    reorderComputerRunFirst();
    source->covenantIndex = 0;
    players->covenantIndex = 1;
    player->setCovenantIndex(1);
    source->sharedRaidPartner = 40; // nothing of the world: the reader refuses it
    // Saving succeeds in spite of the bad partner index, so the damage lies inside an otherwise
    // ordinary world file and is met only on loading.
    ASSERT_TRUE(game().getWorldSave().saveWorld(character));
    // Copied between saving and loading, so that any change to the file by the refused load shows
    // in the comparison.
    PackedData before;
    ASSERT_TRUE(gFileSystem->readFileToBuffer(WorldSave::getWorldFilePath(character), DirWritableUser, before));

    world.reset();
    game().getWorldState().worldReady = false;
    EXPECT_FALSE(game().getWorldSave().loadWorld(character));
    EXPECT_FALSE(game().getWorldState().worldReady);
    PackedData after;
    ASSERT_TRUE(gFileSystem->readFileToBuffer(WorldSave::getWorldFilePath(character), DirWritableUser, after));
    // Comparing inside EXPECT_TRUE keeps a failure from printing the contents of both files.
    EXPECT_TRUE(std::vector<char>(before.begin(), before.end()) == std::vector<char>(after.begin(), after.end()))
        << "the file is left alone";
    // The server goes on: a new world can still be made on the same Game.
    EXPECT_TRUE(world.make());
}

} // namespace
