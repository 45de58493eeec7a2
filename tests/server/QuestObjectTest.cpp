// The server quest: its reset, the copy's walk to the world quest, spawned
// entities, the world-save record, the return-NPC rule, the set-up of a new
// or loaded quest and the NPC, duplicate and conflict rules.
#include <gtest/gtest.h>

#include <functional>

#include "core/PackedData.h"
#include "rules/QuestDefinition.h"

#include "QuestTestWorld.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace quest_object_test {

namespace {

// Most entries carry the few keys their test is about and allow duplicates, so a case loop can set
// up the same one repeatedly. The two Debt entries leave DuplicatesAllowed out because their test
// is about the duplicate rule, and they differ only in AlwaysAdd.
const char* const questEntries = R"(
QuestObjPlain
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
}
QuestObjPlague
{
    Type                     Quest
    QuestType                Plague
    DuplicatesAllowed        1
}
QuestObjTownAttack
{
    Type                     Quest
    QuestType                TownAttack
    DuplicatesAllowed        1
}
QuestObjReturnToGiver
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    ReturnNpcType            OneShot
}
QuestObjDefaultLevel
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    DefaultLevel             5
}
QuestObjDebt
{
    Type                     Quest
    QuestType                Debt
    SyncNpc                  1
}
QuestObjDebtAlwaysAdd
{
    Type                     Quest
    QuestType                Debt
    SyncNpc                  1
    AlwaysAdd                1
}
QuestObjSuccess
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    StartSuccess             4
    SuccessForParent         2
}
QuestObjWarOnly
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    OnlyDuringWar            1
}
QuestObjSyncTries
{
    Type                     Quest
    QuestType                Boss
    DuplicatesAllowed        1
    HasWorldLevel            1
    MaxSyncTries             0
}
QuestObjRemoveNpcs
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    RemoveNpc1               1
    RemoveNpc2               1
}
QuestObjDestroyCovenant
{
    Type                     Quest
    QuestType                DestroyCovenant
    DuplicatesAllowed        1
}
QuestObjNpcReward
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    NpcReward                Steward
}
QuestObjStartWar
{
    Type                     Quest
    QuestType                StartWar
    DuplicatesAllowed        1
    Leadership               1
}
QuestObjStartAlliance
{
    Type                     Quest
    QuestType                StartAlliance
    DuplicatesAllowed        1
    Leadership               1
}
QuestObjKillMember
{
    Type                     Quest
    QuestType                KillCovenantMember
    DuplicatesAllowed        1
    PickRandomCovenantPlanet 1
    Count                    2
}
QuestObjCrossRace
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    PickRandomCovenantPlanet 1
    CrossRaceChance          1
}
QuestObjSameRace
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    PickRandomCovenantPlanet 1
}
QuestObjTransfer
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    CanTransferToAnotherPlanet 1
}
QuestObjRecruit
{
    Type                     Quest
    QuestType                Recruit
    DuplicatesAllowed        1
    Count                    1
}
QuestObjUnique
{
    Type                     Quest
    QuestType                UniqueMonsterSpotted
    DuplicatesAllowed        1
}
)";

// Ownership differs by helper. A quest from addQuest or addRecordQuest is in the world's list and
// is not deleted by the tests. One that comes from setUp alone or from load is outside the list,
// so the test that made it deletes it.
class QuestObjectTest : public QuestTestWorld {
  protected:
    void SetUp() override { makeWorld("quest-object", questEntries); }

    // The record a quest writes to the world save.
    static PackedData saveRecord(const Quest& quest)
    {
        // Writing leaves the position at the end of the data, so it is set back for the next
        // reader to start at the first field.
        PackedData data;
        quest.writeWorldSave(data);
        data.resetPosition();
        return data;
    }
    // A quest of the entry in the world's list, kept even when it finds no
    // subject in the shipped pack: for the tests of what a quest records.
    Quest* addRecordQuest(const char* name, int level = 5, unsigned seed = 7)
    {
        Quest* quest = setUp(name, level, seed);
        // The refusal is cleared before the quest is listed, so what the tests save is an open
        // quest.
        quest->refused = false;
        game().getQuestBoard().addQuest(quest, nullptr);
        return quest;
    }
    // A quest read from a world-save record, at the list entry index.
    Quest* load(PackedData& data, int index, int version = GameRules::saveVersion)
    {
        auto* quest = new Quest;
        // The index is set before the record is read, because the caller has to say which list
        // entry the record belongs to.
        quest->index = index;
        EXPECT_TRUE(quest->readWorldSave(data, version));
        // Reading past the end marks the data as failed, so this catches a reader that expects
        // more than the writer stored.
        EXPECT_FALSE(data.hasFailed());
        return quest;
    }
};

// Every field gets a value other than its default first, so the checks can tell a cleared field
// from one that was left alone. Of the three NPCs only the giver is cleared; the other two, the
// victims and the spawned entities stay.
TEST_F(QuestObjectTest, ResetClearsTheGiverAndKeepsWhatItsOperationsOwn)
{
    // The second argument is true, and hidden is still true after the reset.
    Quest quest(false, true);
    Actor* a = addActor();
    Actor* b = addActor();
    Actor* c = addActor();
    quest.npc1 = a;
    quest.npc2 = b;
    quest.npc3 = c;
    quest.victims.push_back(QuestVictim());
    quest.addEntity(addActor());
    quest.supplyMult = 3.0f;
    quest.savedHealthFraction = 0.25f;
    quest.guardSpawnSlot = 4;
    quest.fallenHeroIndex = 2;
    quest.counter = 9;

    quest.reset();

    EXPECT_EQ(quest.npc1.get(), nullptr);
    EXPECT_EQ(quest.npc2.get(), b);
    EXPECT_EQ(quest.npc3.get(), c);
    EXPECT_EQ(quest.victims.size(), 1u);
    EXPECT_EQ(quest.entities.size(), 1u);
    EXPECT_TRUE(quest.hidden);
    // Multipliers and fractions go back to 1, indices to -1 and the counter to 0: supplyMult
    // changes from 3 to 1, guardSpawnSlot from 4 to -1.
    EXPECT_EQ(quest.supplyMult, 1.0f);
    EXPECT_EQ(quest.savedHealthFraction, 1.0f);
    EXPECT_EQ(quest.guardSpawnSlot, -1);
    EXPECT_EQ(quest.fallenHeroIndex, -1);
    EXPECT_EQ(quest.counter, 0);
}

// A copy has no giver of its own here but finds it through the world quest. It must stop answering
// both when the list entry is empty and when another quest has moved into it, so an occupied entry
// is not proof enough.
TEST_F(QuestObjectTest, ACopyAnswersForItsWorldQuestOnlyWhileThatQuestHoldsTheEntry)
{
    struct Case {
        const char* name;
        // What happens to the world quest after the copy was made.
        std::function<void(Quest*& world)> after;
        bool giverAnswered;
    } cases[] = {
        {"world quest in place", [](Quest*&) {}, true},
        {"world quest removed",
         [&](Quest*& world) {
             game().getQuestBoard().deleteQuestAt(world->index);
             world = nullptr;
         },
         false},
        {"entry given to a new quest",
         [&](Quest*& world) {
             // The index is copied before the deletion, since the old quest cannot be read
             // afterwards.
             const int index = world->index;
             game().getQuestBoard().deleteQuestAt(index);
             // The new quest has the same definition and level as the old one; only the seed
             // differs, 99 instead of 7.
             world = addQuest("QuestObjPlain", 5, 99);
             ASSERT_NE(world, nullptr);
             ASSERT_EQ(world->index, index) << "the new quest takes the first free entry";
             // The newcomer gets NPCs too. Without them the copy would find null either way, and
             // the test could not show that it rejects the wrong quest.
             world->npc1 = addActor();
             world->npc2 = addActor();
         },
         false},
    };
    for (const Case& c : cases) {
        world.reset();
        Quest* worldQuest = addQuest("QuestObjPlain", 5, 7);
        ASSERT_NE(worldQuest, nullptr) << c.name;
        worldQuest->npc1 = addActor();
        worldQuest->npc2 = addActor();
        Quest copy(true);
        copy.copyFrom(*worldQuest);
        // The copy must find the giver before the case changes anything, or a null answer later
        // would prove nothing.
        ASSERT_EQ(copy.getGiver(), worldQuest->npc1.get()) << c.name;

        c.after(worldQuest);

        EXPECT_EQ(copy.getGiver() != nullptr, c.giverAnswered) << c.name;
        EXPECT_EQ(copy.getNpc2() != nullptr, c.giverAnswered) << c.name;
        // The world quest is read only where it was left in place; in the second case the pointer
        // is null by now.
        if (c.giverAnswered) {
            EXPECT_EQ(copy.getGiver(), worldQuest->getGiver()) << c.name;
            EXPECT_EQ(copy.getNpc2(), worldQuest->getNpc2()) << c.name;
        }
    }
}

// The list holds a at 0 and b at 1, and the null adds nothing. Removing a frees entry 0 without
// moving b, and c then takes entry 0, so the size stays 2.
TEST_F(QuestObjectTest, AddingAnEntityReusesAFreedEntry)
{
    Quest quest;
    Actor* a = addActor();
    Actor* b = addActor();
    Actor* c = addActor();
    quest.addEntity(a);
    quest.addEntity(b);
    quest.addEntity(nullptr);
    EXPECT_TRUE(quest.removeEntity(a));
    // The second removal finds nothing and says so.
    EXPECT_FALSE(quest.removeEntity(a));
    quest.addEntity(c);
    EXPECT_EQ(quest.entities.size(), 2u);
    EXPECT_EQ(quest.findEntity(c), 0);
    // No entry is empty and both actors exist, so the count is 2 with either argument.
    EXPECT_EQ(quest.getEntityCount(false), 2);
    EXPECT_EQ(quest.getEntityCount(true), 2);
}

TEST_F(QuestObjectTest, APlagueQuestSavesOnlyItsVictimsStillThere)
{
    // The shipped types carry no quest item, so the quest finds no subject
    // of its own; its victims are placed by hand.
    Quest* quest = addRecordQuest("QuestObjPlague");
    // The actor that will be lost is placed between the two kept ones, so the test also shows that
    // the gap closes and the order is kept.
    Actor* kept[2] = {addActor(), addActor()};
    Actor* lost = addActor();
    for (Actor* victim : {kept[0], lost, kept[1]}) {
        QuestVictim record;
        record.victim = victim;
        // The number is what the record stores for a victim; the loaded quest is checked by it.
        record.number = victim->getEntityNumber();
        quest->victims.push_back(record);
    }
    // The actor is removed before the save, so the writer has to leave out a victim whose entry is
    // still in the list.
    game().getEntityTable().removeEntity(lost, true);

    PackedData data = saveRecord(*quest);
    Quest* loaded = load(data, quest->index);
    ASSERT_EQ(loaded->victims.size(), 2u);
    // A loaded victim is known only by its number at first; resolveVictims has to find the actors
    // later.
    EXPECT_TRUE(loaded->victimsUnresolved);
    EXPECT_EQ(loaded->victims[0].number, kept[0]->getEntityNumber());
    EXPECT_EQ(loaded->victims[1].number, kept[1]->getEntityNumber());
    delete loaded;
}

// Both kinds get the same position and health before the save. The plain quest must come back with
// the defaults: level -1, coordinate 0 and a full health fraction of 1.
TEST_F(QuestObjectTest, OnlyATownAttackSavesItsPositionAndHealth)
{
    for (const char* name : {"QuestObjTownAttack", "QuestObjPlain"}) {
        world.reset();
        Quest* quest = addQuest(name);
        ASSERT_NE(quest, nullptr) << name;
        Actor* attacked = addActor();
        // The saved value is a fraction, not the health itself: 4 is read back as 0.4, which makes
        // the actor's full health 10.
        attacked->setHealth(4);
        quest->npc1 = attacked;
        quest->spawnPosition = Position(2, Vector2(30.0f, 40.0f));

        PackedData data = saveRecord(*quest);
        Quest* loaded = load(data, quest->index);
        const bool townAttack = quest->type == QuestTypeTownAttack;
        EXPECT_EQ(loaded->spawnPosition.level, townAttack ? 2 : -1) << name;
        EXPECT_EQ(loaded->spawnPosition.x, townAttack ? 30.0f : 0.0f) << name;
        EXPECT_EQ(loaded->savedHealthFraction, townAttack ? 0.4f : 1.0f) << name;
        delete loaded;
    }
}

// Older files lack the defended flag (before 112) and the event timer (up
// to 116); each version reads exactly what it holds.
TEST_F(QuestObjectTest, OlderRecordsLackTheFieldsOfLaterVersions)
{
    // The versions lie on both sides of each change: 111 and 112 around the defended flag, 116 and
    // 117 around the timer.
    struct Case {
        int version;
        bool hasDefended;
        bool hasTimer;
    } cases[] = {{111, false, false}, {112, true, false}, {116, true, false}, {117, true, true}};
    for (const Case& c : cases) {
        Quest* base = setUp("QuestObjPlain");
        PackedData data;
        // The record is written by hand, field by field, because the current writer only produces
        // the newest layout. Order and width must match what readSaveData reads, or every later
        // field shifts.
        data.writeInt(5, 32);      // counter
        data.writeFloat(2.0f);     // supplyMult
        data.writeBool(false);     // hasParent
        data.writeBool(false);     // itemsPending
        data.writeBool(false);     // questionPending
        data.writeInt(1, 32);      // answer
        data.writeBool(false);     // hidden
        if (c.hasDefended)
            data.writeBool(true);  // playerDefended
        data.writeInt(3, 32);      // wavesLeft
        data.writeFloat(1.5f);     // nextWaveTime
        // An entity number of -1 stands for no entity, so all five references are empty.
        for (int i = 0; i < 5; ++i)
            data.writeInt(-1, 32); // npc1, npc2, npc3, chest, triggerObject
        // The entity list has no count in front; it ends at the first -1, which here comes at
        // once.
        data.writeInt(-1, 32);     // end of the entities
        if (c.hasTimer) {
            Timer timer;
            timer.setMinMaxTime(2.0f, 4.0f);
            timer.start(3.0f);
            timer.write(data);
        }
        data.resetPosition();
        EXPECT_TRUE(base->readSaveData(data, c.version)) << c.version;
        // Remaining bits would mean that a field was skipped, even when the values checked below
        // happen to be right.
        EXPECT_EQ(data.getRemainingBits(), 0u) << c.version << ": the whole record is read";
        // A version without the flag leaves playerDefended false, while the record writes true
        // where it has one.
        EXPECT_EQ(base->playerDefended, c.hasDefended) << c.version;
        EXPECT_EQ(base->wavesLeft, 3) << c.version;
        EXPECT_EQ(base->eventTimer.isActive(), c.hasTimer) << c.version;
        delete base;
    }
}

// Two kinds of trouble are treated differently. A count larger than the data fails the whole read,
// but a number whose entity has gone only leaves that reference empty.
TEST_F(QuestObjectTest, ADamagedRecordIsRefusedAndUnknownNumbersLeaveNoReference)
{
    Quest* plague = setUp("QuestObjPlague");
    // This record stops after the counter, the supply multiplier and the number of victims, the
    // part a plague quest reads first.
    PackedData huge;
    huge.writeInt(0, 32);
    huge.writeFloat(1.0f);
    // 1 << 28 is 268435456 victims with no data behind them. The reader must give up without
    // leaving any half-made victims.
    huge.writeInt(1 << 28, 32); // victims the data cannot hold
    huge.resetPosition();
    EXPECT_FALSE(plague->readSaveData(huge, GameRules::saveVersion));
    EXPECT_TRUE(huge.hasFailed());
    EXPECT_TRUE(plague->victims.empty());
    delete plague;

    Quest* quest = addQuest("QuestObjPlain");
    ASSERT_NE(quest, nullptr);
    Actor* giver = addActor();
    Actor* spawned = addActor();
    quest->npc1 = giver;
    quest->npc2 = addActor();
    quest->addEntity(spawned);
    PackedData data = saveRecord(*quest);
    // The number is copied while the actor exists, because the failure message below needs it
    // after the removal.
    const int spawnedNumber = spawned->getEntityNumber();
    // The entities are removed after the save, so their numbers are in the record but no longer
    // lead anywhere.
    game().getEntityTable().removeEntity(quest->npc2.get(), true);
    game().getEntityTable().removeEntity(spawned, true);
    Quest* loaded = load(data, quest->index);
    EXPECT_EQ(loaded->npc1.get(), giver);
    EXPECT_EQ(loaded->npc2.get(), nullptr);
    EXPECT_EQ(loaded->getEntityCount(true), 0) << "entity " << spawnedNumber << " is gone";
    delete loaded;
}

// Comparing bytes covers every field that is written, including ones no check names. Fields that a
// kind does not save cannot make a difference, since neither record contains them.
TEST_F(QuestObjectTest, ASaveAndLoadOfEachKindGivesTheSameRecord)
{
    for (const char* name : {"QuestObjPlain", "QuestObjPlague", "QuestObjTownAttack", "QuestObjUnique"}) {
        world.reset();
        Quest* quest = addRecordQuest(name);
        // The giver and the third NPC are set and npc2 is not assigned here, so filled references
        // are saved alongside whatever the start left in npc2.
        quest->npc1 = addActor();
        quest->npc3 = addActor();
        quest->addEntity(addActor());
        quest->counter = 3;
        quest->supplyMult = 0.5f;
        quest->answer = 2;
        quest->wavesLeft = 4;
        quest->playerDefended = true;
        quest->spawnPosition = Position(1, Vector2(3.0f, 4.0f));
        quest->eventTimer.setMinMaxTime(1.0f, 2.0f);
        quest->eventTimer.start(1.5f);
        QuestVictim victim;
        victim.victim = addActor();
        victim.number = victim.victim.get()->getEntityNumber();
        quest->victims.push_back(victim);

        PackedData first = saveRecord(*quest);
        Quest* loaded = load(first, quest->index);
        // The loaded victims are only numbers until they are resolved. A save keeps the victims
        // that are still there, so they need their actors back before the second record is
        // written.
        loaded->resolveVictims();
        PackedData second = saveRecord(*loaded);
        // The original is saved once more because load has already read through the first record.
        PackedData again = saveRecord(*quest);
        EXPECT_EQ(std::vector<char>(second.begin(), second.end()), std::vector<char>(again.begin(), again.end()))
            << name;
        delete loaded;
    }
}

// The recruit of an open Recruit quest travels inside the quest's record and
// is made anew when the record is read.
TEST_F(QuestObjectTest, ARecruitIsSavedWithItsQuestAndPlacedAgain)
{
    // The start makes no recruit here (no player, no spawn system) and so
    // refuses; this test hands the quest its recruit itself.
    Quest* quest = setUp("QuestObjRecruit");
    // The refusal from the missing recruit is lifted before the quest is listed, so that it counts
    // as open when it is saved.
    quest->refused = false;
    game().getQuestBoard().addQuest(quest, nullptr);
    // Any monster serves as the recruit; it is spawned into the world by name so that the record
    // has a real actor to store.
    auto* recruit = dynamic_cast<Actor*>(
        game().getLevelSpawning().spawnObjectByName("MonsterMothDrifter", Position(1, Vector2(70.0f, 70.0f)), false));
    ASSERT_NE(recruit, nullptr);
    quest->npc1 = recruit;
    PackedData data = saveRecord(*quest);
    // The count is taken after the recruit exists and before the load, so an increase can only
    // come from the actor made while reading.
    const int before = game().getEntityTable().countEntities();

    Quest* loaded = load(data, quest->index);
    auto* placed = dynamic_cast<Actor*>(loaded->npc1.get());
    ASSERT_NE(placed, nullptr);
    // The original is still in the world, so a reader that looked the recruit up by number would
    // return the same pointer.
    EXPECT_NE(placed, recruit) << "a new actor from the record";
    EXPECT_EQ(placed->getMonsterType(), recruit->getMonsterType());
    EXPECT_NE(placed->getEntityNumber(), -1) << "placed in the world";
    EXPECT_GT(game().getEntityTable().countEntities(), before);
    delete loaded;
}

// The definition names NpcTypeOneShot as the return type, and the giver is asked about with that
// type throughout. Only the quest's two flags change the answer.
TEST_F(QuestObjectTest, TheReturnNpcRuleRefusesAFailedOrHiddenQuest)
{
    Quest* quest = addQuest("QuestObjReturnToGiver");
    ASSERT_NE(quest, nullptr);
    Actor* giver = addActor();
    quest->npc1 = giver;
    struct Case {
        const char* name;
        bool failed;
        bool hidden;
        bool expected;
    } cases[] = {
        {"open", false, false, true},
        {"failed", true, false, false},
        {"hidden", false, true, false},
    };
    for (const Case& c : cases) {
        // Both flags are written in each pass, so the failed state of the second case does not
        // carry over into the third.
        quest->failed = c.failed;
        quest->hidden = c.hidden;
        EXPECT_EQ(quest->isReturnNpcType(NpcTypeOneShot, giver, nullptr), c.expected) << c.name;
        // The type is right but the actor is a new one, so matching the type alone is not enough
        // to return the quest.
        EXPECT_FALSE(quest->isReturnNpcType(NpcTypeOneShot, addActor(), nullptr)) << c.name << ": not the giver";
    }
}

// Each kind's NPC roles: who is rescued, who takes a delivery, and whether
// the giver takes the finished quest back; an ended quest has none.
TEST_F(QuestObjectTest, EachKindNamesWhoIsRescuedWhoTakesADeliveryAndWhoTakesItBack)
{
    // Each row gives the expected answers for the giver and for npc2. An escort has no role in
    // this table, and a kill quest has none either.
    struct Case {
        QuestType type;
        bool rescuesGiver;
        bool rescuesNpc2;
        bool deliversToNpc2;
        bool returnsToGiver;
    } cases[] = {
        {QuestTypeRescueNpc, false, true, false, false},
        {QuestTypeKidnapping, true, false, false, false},
        {QuestTypeDelivery, false, false, true, false},
        {QuestTypeMonsterQuest, false, false, false, true},
        {QuestTypeEscort, false, false, false, false},
        {QuestTypeKillMonsters, false, false, false, false},
    };
    Actor* stranger = addActor();
    for (const Case& c : cases) {
        const String name = gQuestTypeNames.numToName(c.type);
        Quest* quest = world.placeQuest("QuestObjPlain", 1);
        // The kind is overwritten on the placed quest, so one plain entry serves for every row
        // while its definition remains that of a kill quest.
        quest->questType = c.type;
        Actor* giver = addActor();
        Actor* second = addActor();
        quest->npc1 = giver;
        quest->npc2 = second;

        EXPECT_EQ(quest->isRescueTarget(giver), c.rescuesGiver) << name;
        EXPECT_EQ(quest->isRescueTarget(second), c.rescuesNpc2) << name;
        EXPECT_EQ(quest->isDeliveryTarget(second), c.deliversToNpc2) << name;
        // Even in a delivery quest the giver does not count as the receiver.
        EXPECT_FALSE(quest->isDeliveryTarget(giver)) << name;
        EXPECT_FALSE(quest->isRescueTarget(stranger) || quest->isDeliveryTarget(stranger)) << name;

        // The same quest is now finished. Rescue and delivery end with it, while returning is only
        // asked about from here on.
        quest->completed = true;
        // Only the monster quest goes back to its giver; for the other kinds a finished quest is
        // not enough.
        EXPECT_EQ(quest->canReturnTo(giver, nullptr), c.returnsToGiver) << name;
        EXPECT_FALSE(quest->canReturnTo(stranger, nullptr)) << name;
        EXPECT_FALSE(quest->isRescueTarget(giver) || quest->isRescueTarget(second)) << name << ": done";
        EXPECT_FALSE(quest->isDeliveryTarget(second)) << name << ": done";
    }
}

// Deleting a world quest takes what its kind placed: an evidence quest's
// chest fades away, another kind's chest stays.
TEST_F(QuestObjectTest, ADeletedQuestTakesOnlyWhatItsKindPlaced)
{
    // The evidence quest is the only row whose chest goes. The treasure map row shows that merely
    // having a chest is not the reason.
    struct Case {
        QuestType type;
        bool chestGoes;
    } cases[] = {
        {QuestTypeEvidence, true},
        {QuestTypeTreasureMap, false},
        {QuestTypeKillMonsters, false},
    };
    for (const Case& c : cases) {
        const String name = gQuestTypeNames.numToName(c.type);
        Quest* quest = world.placeQuest("QuestObjPlain", 1);
        quest->questType = c.type;
        // An ordinary actor stands in the chest role, so the kind of quest is all that tells the
        // cases apart.
        Actor* box = addActor();
        quest->chest = box;
        game().getQuestBoard().deleteQuestAt(quest->index);
        // The deletion only queues an event on the chest, which is why box can still be asked
        // after its quest is gone.
        EXPECT_EQ(box->hasQueuedEvent(gEventSystem->findEvent("delete")), c.chestGoes) << name;
    }
}

// The covenant of the quest's second NPC must have as many members as the
// quest asks to kill.
TEST_F(QuestObjectTest, AKillCovenantMemberQuestNeedsEnoughMembers)
{
    // The definition has a Count of 2: no covenant and one member fall short and refuse the quest,
    // while two members are just enough.
    struct Case {
        const char* name;
        bool covenant;
        int members;
        bool refused;
    } cases[] = {
        {"no covenant", false, 0, true},
        {"one member", true, 1, true},
        {"two members", true, 2, false},
    };
    for (const Case& c : cases) {
        world.reset();
        Covenant* covenant = c.covenant ? addCovenant() : nullptr;
        // The quest is given by a planet of one covenant against a planet of
        // another.
        Actor* giverPlanet = addPlanet(addCovenant());
        Actor* target = addPlanet(covenant); // planets do not count
        if (covenant) {
            for (int i = 0; i < c.members; ++i) {
                Actor* member = addActor();
                member->setCovenantIndex(covenant->covenantIndex);
                // The member is set up from both sides: the actor carries the covenant's index and
                // the covenant lists the actor.
                covenant->addMember(member);
            }
        }
        Quest quest;
        // The giver and the target are handed in directly, so the quest does not have to search
        // for a planet and the test controls whose members are counted.
        quest.setUpForEntities(entry("QuestObjKillMember"), 5, 7, game().getClock().getGameTime(),
                               giverPlanet, target, nullptr);
        // The later result depends on this number, so the test stops if the definition's Count did
        // not arrive.
        ASSERT_EQ(quest.required, 2) << c.name;
        EXPECT_EQ(quest.getNpc2(), target) << c.name;
        EXPECT_EQ(quest.refused, c.refused) << c.name;
    }
}

// ---- Set-up of a new or loaded quest ----

TEST_F(QuestObjectTest, ADefaultLevelCountsFromTheWorldsLowestLevel)
{
    // DefaultLevel is 5. With a lowest level of 1 it stays 5, and with 3 it becomes 3 + 5 = 8.
    // Counting on from the lowest level as the first would give 7 in the second case.
    struct Case {
        int lowest;
        int expected;
    } cases[] = {{1, 5}, {3, 8}};
    for (const Case& c : cases) {
        gWorld->minMonsterLevel = c.lowest;
        // The level 20 asked for here is overruled by the definition's DefaultLevel.
        Quest* quest = setUp("QuestObjDefaultLevel", 20);
        EXPECT_EQ(quest->level, c.expected) << "lowest level " << c.lowest;
        delete quest;
    }
}

// The duplicate test runs before and after the giver is known; a Debt
// quest is a duplicate only for the same giver, which SyncNpc brings in.
TEST_F(QuestObjectTest, TheSecondDuplicateTestSeesTheGiverAndAlwaysAddSkipsIt)
{
    // The two definitions differ only in AlwaysAdd, so that key explains why the second quest is
    // accepted.
    struct Case {
        const char* definition;
        bool refused;
    } cases[] = {{"QuestObjDebt", true}, {"QuestObjDebtAlwaysAdd", false}};
    for (const Case& c : cases) {
        world.reset();
        Actor* giver = addActor();
        // A Debt quest is about a giver in debt.
        giver->setStat(StatMoney, -10);
        Quest parent;
        parent.setUp(entry("QuestObjPlain"), 5, 3, game().getClock().getGameTime(), nullptr);
        // SyncNpc copies the giver from the parent, which is why the parent needs it before the
        // child is set up.
        parent.npc1 = giver;
        Quest* existing = addQuest(c.definition, 5, 7, &parent);
        ASSERT_NE(existing, nullptr) << c.definition;
        // The giver is written to the listed quest explicitly, so the later quest certainly meets
        // one with the same giver.
        existing->npc1 = giver;

        // The seed differs from the listed quest's 7. Only the shared giver makes the two
        // duplicates, and the new quest learns its giver from the parent during this call.
        Quest* quest = setUp(c.definition, 5, 11, &parent);
        EXPECT_EQ(quest->refused, c.refused) << c.definition;
        // The giver is set even on the refused quest, which shows that the refusal came after
        // SyncNpc had done its work.
        EXPECT_EQ(quest->npc1.get(), giver) << c.definition << ": SyncNpc took the parent's giver";
        EXPECT_TRUE(quest->hasParent) << c.definition;
        delete quest;
    }
}

// A repeated covenant-planet quest moves to another covenant only when one
// has met the parent's; with none it is refused.
TEST_F(QuestObjectTest, ACrossRaceRepeatWithNoMetCovenantIsRefused)
{
    Covenant* home = addCovenant();
    // The other covenant has a planet, so a target would exist if merely having one were enough.
    addPlanet(addCovenant()); // a covenant the home covenant never met
    // A CrossRaceChance of 1 makes the first definition try another covenant on every repeat; the
    // second has no such chance and stays with the parent's.
    struct Case {
        const char* definition;
        bool refused;
    } cases[] = {{"QuestObjCrossRace", true}, {"QuestObjSameRace", false}};
    for (const Case& c : cases) {
        Quest parent;
        parent.setUp(entry(c.definition), 5, 3, game().getClock().getGameTime(), nullptr);
        Actor* planet = addPlanet(home);
        // The planet is entered in the covenant's own list by hand as well, so that it can be
        // found from the covenant.
        home->planets.push_back(planet);
        parent.npc1 = planet;
        Quest* quest = setUp(c.definition, 5, 7, &parent);
        EXPECT_EQ(quest->refused, c.refused) << c.definition;
        if (!c.refused) {
            // Without a change of covenant the repeat stays on the planet that gave the parent
            // quest.
            EXPECT_EQ(quest->npc1.get(), planet) << c.definition << ": the parent's planet";
        }
        delete quest;
    }
}

// Setting up the quest raises two counters: its own starts at StartSuccess, 4, and the parent's
// goes from 0 to SuccessForParent, 2.
TEST_F(QuestObjectTest, StartSuccessCountsForANewQuestOnly)
{
    Quest parent;
    parent.setUp(entry("QuestObjPlain"), 5, 3, game().getClock().getGameTime(), nullptr);
    Quest* quest = setUp("QuestObjSuccess", 5, 7, &parent);
    EXPECT_EQ(quest->counter, 4);
    EXPECT_EQ(parent.counter, 2);
    game().getQuestBoard().addQuest(quest, nullptr);
    // The value 6 differs from the starting 4 on purpose. A load that applied StartSuccess again
    // would give 4 or 10 instead of 6.
    quest->counter = 6;

    PackedData data = saveRecord(*quest);
    Quest* loaded = load(data, quest->index);
    EXPECT_EQ(loaded->counter, 6);
    delete loaded;
}

// A loaded quest skips the level, duplicate and giver conditions but is
// still refused when its NPCs' covenants are not at war.
TEST_F(QuestObjectTest, ALoadedQuestIsStillRefusedByTheWarCondition)
{
    // The two covenants are new and nothing declares war between them, which is the peace the load
    // must notice.
    Covenant* a = addCovenant();
    Covenant* b = addCovenant();
    Quest* quest = setUp("QuestObjWarOnly");
    EXPECT_TRUE(quest->refused) << "no NPCs: not at war";
    // The refusal is cleared and both NPCs are supplied, so the refusal after the load is a fresh
    // one about these two covenants.
    quest->refused = false;
    quest->npc1 = addPlanet(a);
    quest->npc2 = addPlanet(b);
    game().getQuestBoard().addQuest(quest, nullptr);
    PackedData data = saveRecord(*quest);

    auto* loaded = new Quest;
    loaded->index = quest->index;
    // Reading succeeds even though the quest is refused. The return value speaks for the record
    // and refused for the quest, so a caller has to look at both.
    EXPECT_TRUE(loaded->readWorldSave(data, GameRules::saveVersion));
    EXPECT_TRUE(loaded->refused) << "peace between the NPCs' covenants";
    delete loaded;
}

// ---- NPCs, duplicates and conflicts ----

TEST_F(QuestObjectTest, NoSyncTriesChangeTheLevelAndReportFailure)
{
    Quest* quest = setUp("QuestObjSyncTries", 5);
    // The search below leaves out the current level and every level with the same monster level,
    // so that a change in the quest's level is visible.
    const int current = quest->getLevelIndex(false);
    int wanted = -1;
    for (int level = 1; level < gWorld->getNumLevels() && wanted == -1; ++level)
        if (level != current && gWorld->getLevelMonsterLevel(level) != quest->level)
            wanted = level;
    ASSERT_NE(wanted, -1);
    // MaxSyncTries is 0, so no other seed is tried and the call reports failure. The quest's level
    // is nevertheless set to that of the wanted level before it returns.
    EXPECT_FALSE(quest->syncSeedToLevel(wanted));
    EXPECT_EQ(quest->level, gWorld->getLevelMonsterLevel(wanted));
    // The quest already lies on this level, so the call succeeds without needing a try.
    EXPECT_TRUE(quest->syncSeedToLevel(quest->getLevelIndex(false)));
    // An index of -1 names no level and is refused.
    EXPECT_FALSE(quest->syncSeedToLevel(-1));
    delete quest;
}

TEST_F(QuestObjectTest, AnAvatarOrApothecaryIsNeverTheGiver)
{
    // The town has one slot and one NPC per case, so the result of the pick says directly whether
    // that NPC is accepted. The steward shows that the pick works at all.
    struct Case {
        const char* role;
        NpcType type;
        bool chosen;
    } cases[] = {
        {"Avatar", NpcTypeAvatar, false},
        {"Apothecary", NpcTypeApothecary, false},
        {"Steward", NpcTypeSteward, true},
    };
    for (const Case& c : cases) {
        world.reset();
        // The slot's role has to be defined before the NPC is put into slot 0.
        world.setTownSlots({c.role});
        world.addTownNpc(0, c.type, Position(0, Vector2(100.0f, 100.0f)));
        Quest* quest = setUp("QuestObjPlain");
        EXPECT_EQ(quest->pickTownNpcGiver(), c.chosen) << c.role;
        delete quest;
    }
}

// The definition asks for both NPCs to be removed and the giver is a planet. The planet keeps both
// its place in the world and its role in the quest, with and without force.
TEST_F(QuestObjectTest, RemovingNpcsNeverRemovesAPlanet)
{
    game().getWorldState().advanceWithoutPlayers = true; // no player: the world moves on alone
    for (bool force : {false, true}) {
        world.reset();
        Quest* quest = addQuest("QuestObjRemoveNpcs");
        ASSERT_NE(quest, nullptr);
        Actor* planet = addPlanet();
        Actor* npc = addActor();
        quest->npc1 = planet;
        quest->npc2 = npc;
        // The plain pointers may not be used once their entities are gone. A SafePtr can still be
        // asked afterwards and gives null for a removed entity.
        SafePtr<Entity> planetLeft(planet);
        SafePtr<Entity> npcLeft(npc);
        quest->removeNpcs(force);
        EXPECT_EQ(quest->npc1.get(), planet) << "force " << force;
        // The quest lets go of the NPC at once, although the entity itself is still in the world
        // and fading.
        EXPECT_EQ(quest->npc2.get(), nullptr) << "force " << force;
        // The NPC fades out over 5 s, then goes.
        for (float elapsed = 0.0f; elapsed < 6.0f; elapsed += ServerTestWorld::tickSeconds)
            world.tick();
        EXPECT_NE(planetLeft.get(), nullptr) << "force " << force;
        EXPECT_EQ(npcLeft.get(), nullptr) << "force " << force;
    }
}

// The quest follows its giver only if the definition allows a transfer and the covenant has a
// second planet. In the other cases the lost planet stays entered as the giver.
TEST_F(QuestObjectTest, ALostGiverPlanetMovesToAnotherPlanetOfItsCovenant)
{
    struct Case {
        const char* name;
        const char* definition;
        bool secondPlanet;
        bool moved;
    } cases[] = {
        {"another planet", "QuestObjTransfer", true, true},
        {"no other planet", "QuestObjTransfer", false, false},
        {"definition does not allow it", "QuestObjPlain", true, false},
    };
    for (const Case& c : cases) {
        world.reset();
        Covenant* covenant = addCovenant();
        Actor* lost = addPlanet(covenant);
        // The covenant's list is filled by hand; it has to contain the lost planet too, so the
        // search must pass over it.
        covenant->planets.push_back(lost);
        Actor* other = nullptr;
        if (c.secondPlanet) {
            other = addPlanet(covenant);
            // The other planet lies on level 2, which lets the check below see that the source
            // level was updated along with the giver.
            other->setPosition(Position(2, Vector2(10.0f, 10.0f)));
            covenant->planets.push_back(other);
        }
        Quest* quest = addQuest(c.definition);
        ASSERT_NE(quest, nullptr) << c.name;
        quest->npc1 = lost;
        EXPECT_EQ(quest->transferToOtherPlanet(lost), c.moved) << c.name;
        EXPECT_EQ(quest->npc1.get(), c.moved ? other : lost) << c.name;
        if (c.moved) {
            // The quest keeps the covenant and the level of its giver in fields of its own, so a
            // transfer has to renew both together with npc1.
            EXPECT_EQ(quest->giverCovenant, covenant->covenantIndex) << c.name;
            EXPECT_EQ(quest->sourceLevelIndex, 2) << c.name;
        }
        // A null planet is refused in every case, also right after a successful transfer.
        EXPECT_FALSE(quest->transferToOtherPlanet(nullptr)) << c.name;
    }
}

TEST_F(QuestObjectTest, DuplicateRulesForCovenantQuestsRewardsAndEndedQuests)
{
    Covenant* k = addCovenant();
    Covenant* l = addCovenant();
    Covenant* m = addCovenant();
    // These quests are compared in pairs and never enter the world's list, so each case deletes
    // its two itself. Each planet is new, so two quests can only share covenants, not NPCs.
    auto make = [&](const char* name, Covenant* giver, Covenant* target) {
        Quest* quest = setUp(name);
        quest->refused = false;
        quest->npc1 = addPlanet(giver);
        quest->npc2 = addPlanet(target);
        return quest;
    };
    // The rule takes a list of entries as well; it stays empty here, so only the quests themselves
    // are compared.
    const Array<DatabaseEntry*> none;
    // The first row is the pattern: the same giver covenant and the same target. Another target or
    // a failed second quest ends the match. In the last row the targets differ and the second
    // quest has failed, yet the equal NpcReward still makes it a duplicate.
    struct Case {
        const char* name;
        const char* first;
        Covenant* firstTarget;
        const char* second;
        Covenant* secondTarget;
        bool secondFailed;
        bool duplicate;
    } cases[] = {
        {"destroy the same covenant", "QuestObjDestroyCovenant", l, "QuestObjDestroyCovenant", l, false, true},
        {"destroy different covenants", "QuestObjDestroyCovenant", l, "QuestObjDestroyCovenant", m, false, false},
        {"failed quest", "QuestObjDestroyCovenant", l, "QuestObjDestroyCovenant", l, true, false},
        {"failed quest with the same NpcReward", "QuestObjNpcReward", l, "QuestObjNpcReward", m, true, true},
    };
    for (const Case& c : cases) {
        Quest* a = make(c.first, k, c.firstTarget);
        Quest* b = make(c.second, k, c.secondTarget);
        // Only the quest that is compared against is marked failed; the one that asks stays open.
        b->failed = c.secondFailed;
        EXPECT_EQ(a->isDuplicate(b, none), c.duplicate) << c.name;
        delete a;
        delete b;
    }
}

TEST_F(QuestObjectTest, WarAndAllianceQuestsConflictWhenTheyWorkOnTheSamePair)
{
    Covenant* a = addCovenant();
    Covenant* b = addCovenant();
    Covenant* c = addCovenant();
    // The covenants reach the quest through the planets in npc1 and npc2, so the direction of a
    // pair is simply who gives and who is targeted.
    auto make = [&](const char* name, Covenant* giver, Covenant* target) {
        Quest* quest = setUp(name);
        quest->npc1 = addPlanet(giver);
        quest->npc2 = addPlanet(target);
        return quest;
    };
    // The war quest is given by A against B in every case. An alliance between the same two
    // conflicts in either direction, while one of A with C leaves the war alone.
    struct Case {
        const char* name;
        Covenant* allianceGiver;
        Covenant* allianceTarget;
        bool conflict;
    } cases[] = {
        {"alliance of B with A", b, a, true},
        {"alliance of A with B", a, b, true},
        {"alliance of A with C", a, c, false},
    };
    for (const Case& k : cases) {
        Quest* war = make("QuestObjStartWar", a, b);
        Quest* alliance = make("QuestObjStartAlliance", k.allianceGiver, k.allianceTarget);
        EXPECT_EQ(war->conflictsWith(alliance), k.conflict) << k.name;
        // The answer must not depend on which quest is asked, so each pair is checked both ways.
        EXPECT_EQ(alliance->conflictsWith(war), k.conflict) << k.name;
        delete war;
        delete alliance;
    }
}

TEST_F(QuestObjectTest, TheMostDangerousUniqueMonsterIsTheFirstOnATie)
{
    MonsterType* boss = nullptr;
    // The list may hold empty places and types without an archetype, so both are checked before
    // the flag is read. The first match is enough.
    for (MonsterType* type : gGameRules->monsterTypes)
        if (type && type->archetype && type->archetype->canBeBoss) {
            boss = type;
            break;
        }
    ASSERT_NE(boss, nullptr) << "the shipped pack has a monster that can be a boss";
    // Their target is set by hand below.
    Quest* first = addRecordQuest("QuestObjUnique", 5, 1);
    Quest* second = addRecordQuest("QuestObjUnique", 5, 2);
    for (Quest* quest : {first, second}) {
        // Both quests get the same target, no goals and the same counter, which makes them equal
        // in everything the test controls.
        quest->setTargetMonsterType(boss);
        quest->goals.clear();
        quest->counter = 3;
    }
    // On a tie the lower list index wins. The indices are compared here because the test does not
    // assume which entry each quest was given.
    EXPECT_EQ(Quest::findMostDangerousUniqueMonster(), first->index < second->index ? first : second);
    // One more on the counter, 4 against 3, now decides for the second quest regardless of its
    // place in the list.
    second->counter = 4;
    EXPECT_EQ(Quest::findMostDangerousUniqueMonster(), second);
}

} // namespace

}  // namespace quest_object_test
