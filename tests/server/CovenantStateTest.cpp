// The covenant's record in the world state, read back field by field as the
// client's covenant mirror would, in the plain form and as a baseline delta.
#include <gtest/gtest.h>

#include "assets/Database.h"
#include "core/PackedData.h"
#include "core/PackedDataObject.h"
#include "server/covenants/Covenant.h"

#include "../support/ServerTestWorld.h"
#include "../support/SnapshotLink.h"
#include "CovenantStateRecord.h"

namespace {

// Lets a test name the destroyer directly, without playing out the events that would decide it.
class StateCovenant : public Covenant {
  public:
    Covenant* getDestroyingCovenant() const override { return destroyer; }
    Covenant* destroyer = nullptr;
};

// Fixture with a world of five covenants, of which own is the one examined. Five matters because a
// record holds one relation per covenant, and the tests use indices up to 4.
class CovenantStateTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        own = addCovenant("RaceMeravin");
        // Filling up to a total, instead of adding a fixed number, gives five whatever the made
        // world already holds.
        while (game().getCovenants().size() < 5)
            addCovenant("RaceHraskeld");
        ASSERT_EQ(game().getCovenants().size(), 5);
        own->position = Position(2, Vector2(300.0f, 400.0f));
        own->name = "Ledger House";
    }
    Game& game() { return world.game(); }
    StateCovenant* addCovenant(const char* definition)
    {
        auto* covenant = world.addCovenant<StateCovenant>();
        covenant->setDefinition(definition);
        return covenant;
    }
    // The record in the plain form, read back.
    CovenantRecord plainRecord(Covenant& covenant, bool bitMode)
    {
        PackedData data;
        data.bitMode = bitMode;
        covenant.writeState(data);
        // The same buffer is written and then rewound, so the reader starts at the first field in
        // the mode the writer used.
        data.resetPosition();
        CovenantRecord record;
        EXPECT_TRUE(record.read(data));
        // Fewer than 8 bits may remain because bit mode can end within a byte. An unread 32-bit
        // field would leave more than that and fail here.
        EXPECT_LT(data.getRemainingBits(), 8u) << "the reader takes what the writer wrote";
        return record;
    }

    ServerTestWorld world;
    StateCovenant* own = nullptr;
};

TEST_F(CovenantStateTest, ThePlainRecordReadsBackFieldByField)
{
    // Each amount is different, so two fields swapped between writer and reader cannot pass
    // unnoticed.
    own->setStat(CovenantStatGuardCosts, 7);
    own->setStat(CovenantStatMoney, 1234);
    own->setPower(CovenantPowerPeople, 11);
    own->setPower(CovenantPowerHouse, 44);
    own->influence.add(CompetitionInfluence, 30);
    own->influence.add(TransferredInfluence, 5);
    own->raidTargetIndex = 3;
    own->setRelation(2, 80.0f);
    own->setTreaty(2, CovenantTreatyAlliance);
    Time opened;
    // This comes to 93784.5 seconds, or 1 day, 2 hours, 3 minutes and 4.5 seconds. Every part of
    // the time is non-zero, so losing one of them breaks the comparison.
    opened.addSeconds(((24.0f + 2.0f) * 60.0f + 3.0f) * 60.0f + 4.5f);
    own->setTradeRoute(4, TradeRouteLarge, opened);
    // Both packings must give the same record; the state is not changed between the two passes.
    for (bool bitMode : {false, true}) {
        SCOPED_TRACE(bitMode ? "bits" : "bytes");
        const CovenantRecord r = plainRecord(*own, bitMode);
        EXPECT_EQ(r.definitionIndex, own->definitionIndex);
        EXPECT_EQ(r.name, "Ledger House");
        EXPECT_EQ(r.level, 2);
        EXPECT_EQ(r.x, 300.0f);
        EXPECT_EQ(r.y, 400.0f);
        EXPECT_FALSE(r.destroyed);
        EXPECT_EQ(r.influence[CompetitionInfluence], 30);
        EXPECT_EQ(r.influence[TransferredInfluence], 5);
        EXPECT_EQ(r.guardCosts, 7);
        EXPECT_EQ(r.powersAndMoney[0], 11); // People
        EXPECT_EQ(r.powersAndMoney[3], 44); // House
        EXPECT_EQ(r.powersAndMoney[4], 1234);
        EXPECT_EQ(r.covenantLevel, own->getLevel());
        EXPECT_EQ(r.raidTarget, 3);
        ASSERT_EQ(r.relations.size(), 5u);
        EXPECT_EQ(r.relations[2].relation, 80.0f);
        EXPECT_EQ(r.relations[2].treaty, CovenantTreatyAlliance);
        EXPECT_EQ(r.relations[4].route, TradeRouteLarge);
        EXPECT_EQ(r.relations[4].routeTime, opened);
        EXPECT_TRUE(r.traits.empty());
        EXPECT_FALSE(r.beingRaided);
        for (int technology : r.technologies)
            EXPECT_EQ(technology, -1) << "a covenant that does not research";
        EXPECT_EQ(r.thirdPartyTreaties, 0) << "a server covenant knows no treaties of others";
    }
}

TEST_F(CovenantStateTest, EveryCovenantWritesOneRelationPerCovenantOfTheWorld)
{
    for (int i = 0; i < game().getCovenants().size(); ++i) {
        Covenant* covenant = game().getCovenants().getCovenant(i);
        // The record is written before the covenant's own count is checked further down, since it
        // is the writing that extends its relations to five.
        const CovenantRecord r = plainRecord(*covenant, true);
        ASSERT_EQ(r.relations.size(), 5u) << i;
        EXPECT_EQ(r.relations[i].relation, 50.0f) << "its own index, neutral";
        EXPECT_EQ(r.relations[i].treaty, covenant->getTreaty(i));
        EXPECT_EQ(covenant->getNumRelations(), 5) << "writing grew its records to the list's length";
    }
}

TEST_F(CovenantStateTest, NoLifestoneWritesNoHealth)
{
    // The reader starts both values at -1, so a 0 here was really sent.
    const CovenantRecord r = plainRecord(*own, false);
    EXPECT_EQ(r.health, 0);
    EXPECT_EQ(r.maxHealth, 0);
}

// The client looks the destroyer up with Database::getEntry: the record
// names it by its entry id.
TEST_F(CovenantStateTest, TheDestroyerTravelsAsItsEntryId)
{
    EXPECT_EQ(plainRecord(*own, false).destroyer, -1);
    // The cast holds only because the covenant at index 1 was made by addCovenant, which creates a
    // StateCovenant.
    StateCovenant* winner = static_cast<StateCovenant*>(game().getCovenants().getCovenant(1));
    own->destroyer = winner;
    // Before this call the record carried -1 for no destroyer. The id sent afterwards is that of
    // the winner's definition entry, not its index in the covenant list, and the last check turns
    // it back into the entry.
    own->destroy(nullptr, false, true);
    const CovenantRecord r = plainRecord(*own, false);
    EXPECT_TRUE(r.destroyed);
    ASSERT_NE(winner->getDefinitionEntry(), nullptr);
    EXPECT_EQ(r.destroyer, gDatabase->getEntryId(winner->getDefinitionEntry()));
    EXPECT_EQ(gDatabase->getEntry(r.destroyer), winner->getDefinitionEntry());
}

TEST_F(CovenantStateTest, ASecondSnapshotSendsOnlyWhatChanged)
{
    SnapshotLink link;
    CovenantRecord read;
    // Each send reads into the same record, so the checks after it see the latest snapshot.
    auto sendRecord = [&] {
        return link.send([&](PackedData& data) { own->writeState(data); },
                         [&](PackedData& in) { return read.read(in); });
    };
    // The fields a delta against the link's baseline would carry: those of
    // the record itself, and those of its relation list.
    struct Changed {
        int record = -1;
        int relations = -1;
    };
    // Encodes the state against the link's baseline without sending it, so asking does not move
    // the baseline and the count stays valid for the next real send.
    auto changedAgainstBaseline = [&] {
        PackedData out;
        out.bitMode = true;
        out.beginDeltaWrite(link.writerBase, false);
        own->writeState(out);
        out.endDeltaWrite(true);
        PackedDataObject* object = out.takeObject();
        // Both counts start at -1, so a delta that produced no object cannot be taken for one with
        // 0 changes.
        Changed changed;
        if (object && !object->children.empty()) {
            changed.record = object->countChangedParms();
            // The relation list is the first object opened within the record, hence child 0. The
            // counts are read before the object goes back to the pool.
            changed.relations = object->children[0]->countChangedParms();
        }
        PackedDataObject::releaseToPool(object);
        return changed;
    };
    own->setRelation(3, 20.0f);
    // The first send gives both sides their baseline. Measured against it, the unchanged covenant
    // has 0 changed fields.
    ASSERT_TRUE(sendRecord());
    EXPECT_EQ(read.relations[3].relation, 20.0f);
    EXPECT_EQ(changedAgainstBaseline().record, 0) << "nothing changed, nothing to send";

    own->setRelation(3, 70.0f);
    // Measured before the second send, which would make 70 the new baseline and bring the count
    // back to 0. In the outer record the whole list counts as one changed field.
    const Changed changed = changedAgainstBaseline();
    EXPECT_EQ(changed.record, 1) << "only the relation list";
    EXPECT_EQ(changed.relations, 1) << "only the one relation in it";
    ASSERT_TRUE(sendRecord());
    EXPECT_EQ(read.relations[3].relation, 70.0f);
    EXPECT_EQ(read.name, "Ledger House") << "unchanged fields come from the reader's baseline";
    EXPECT_EQ(read.relations.size(), 5u);
}

} // namespace
