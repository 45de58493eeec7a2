// Faction reputation and NPC relationships: reputations and relation
// levels, kills, wars, the town's opinions and banishment, and the two
// blocks of the world save.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

#include "core/PackedData.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/FactionSystem.h"

#include "../support/PackOverlay.h"
#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"

namespace {

// ReputationWith names another faction, and the key made of Reputation and that name gives the
// value. TestFactionFriend likes the victim at 80, while TestFactionBystander stands at 30, too
// low to mind its death. TestFactionPlain leaves everything out to show the defaults.
const char* const factionEntries = R"(
TestFactionPlain
{
    Type    Faction
}
TestFactionVictim
{
    Type                Faction
    DefaultReputation   50
    CanGoToWar          1
}
TestFactionKiller
{
    Type                Faction
    DefaultReputation   50
    CanGoToWar          1
}
TestFactionFriend
{
    Type                        Faction
    DefaultReputation           50
    ReputationWith              TestFactionVictim
    ReputationTestFactionVictim 80
    ReputationWith              TestFactionKiller
    ReputationTestFactionKiller 40
}
TestFactionBystander
{
    Type                        Faction
    DefaultReputation           50
    ReputationWith              TestFactionVictim
    ReputationTestFactionVictim 30
}
)";

class FactionSystemTest : public testing::Test {
  protected:
    void SetUp() override
    {
        // The entries reach the game through a database file in a test pack, so the world has to
        // be made with that pack; the faction system is only checked once the world exists.
        const String pack = packWithDatabaseFile("factions", "FactionTests.gdb", "Faction", factionEntries);
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(world.make(pack));
        ASSERT_NE(gFactionSystem, nullptr);
    }
    Game& game() { return world.game(); }
    FactionSystem& factions() { return *gFactionSystem; }
    int index(const char* name)
    {
        // An unknown name gives -1. That is reported here, but the test goes on with the -1.
        const int found = factions().getFactionIndex(name);
        EXPECT_NE(found, -1) << name;
        return found;
    }
    // A creature of the faction in the world's table.
    Actor* creature(const char* faction, int covenant = -1)
    {
        // Made with new and handed to the entity table, as a spawned creature would be. A covenant
        // of -1 means none, so its relations come from its faction.
        auto* actor = new Actor;
        actor->setFactionByName(faction);
        actor->setCovenantIndex(covenant);
        actor->setPosition(Position(0, Vector2(50.0f, 50.0f)));
        EXPECT_NE(game().getEntityTable().addEntity(actor), -1);
        return actor;
    }
    Covenant* covenant()
    {
        // Tests read covenantIndex from the result, so the covenant has to be added to the world
        // before it is returned.
        auto* made = new Covenant;
        world.addCovenant(made);
        return made;
    }

    ServerTestWorld world;
};

TEST_F(FactionSystemTest, TheDatabaseGivesSettingsAndFactionsWithTheirReputations)
{
    EXPECT_LT(factions().changePerKill, 0.0f);
    EXPECT_EQ(factions().playerFaction, index("FactionPlayers"));
    EXPECT_EQ(factions().npcFaction, index("FactionTownsfolk"));
    const int plain = index("TestFactionPlain");
    const int friendly = index("TestFactionFriend");
    const int victim = index("TestFactionVictim");
    // Without a record, the faction that holds the opinion supplies its own default: plain toward
    // victim is 0 because Plain sets none, while victim toward plain is 50. A missing faction on
    // either side gives 50, and a faction is at 100 with itself.
    struct Case {
        const char* name;
        int a, b;
        float reputation;
    } cases[] = {
        {"toward itself", plain, plain, 100.0f}, {"no record, no DefaultReputation", plain, victim, 0.0f},
        {"no record", victim, plain, 50.0f},     {"a record", friendly, victim, 80.0f},
        {"no faction", -1, victim, 50.0f},       {"toward no faction", victim, -1, 50.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(factions().getReputation(c.a, c.b), c.reputation) << c.name;
    EXPECT_FALSE(factions().canGoToWar(plain, victim)) << "CanGoToWar is false when absent";
    // Both of these factions allow war; in the line above, one side without the setting is enough
    // to rule it out.
    EXPECT_TRUE(factions().canGoToWar(victim, index("TestFactionKiller")));
    // The first call adds the faction at the end, and the second must find it again instead of
    // adding another.
    const int made = factions().getOrCreateFactionIndex("TestFactionNew");
    EXPECT_EQ(made, factions().getNumFactions() - 1) << "made at the next index";
    EXPECT_EQ(factions().getOrCreateFactionIndex("TestFactionNew"), made);
    EXPECT_EQ(factions().getFactionName(-1), "");
}

TEST_F(FactionSystemTest, RelationLevelsComeFromCovenantsElseFromTheFactions)
{
    Actor* a = creature("TestFactionVictim");
    Actor* b = creature("TestFactionKiller");
    const int fa = a->getFaction();
    const int fb = b->getFaction();
    const float hate = factions().maxHateReputation;
    const float dislike = factions().maxDislikeReputation;
    const float like = factions().minLikeReputation;
    const float love = factions().minLoveReputation;
    // The rows test each threshold just below and exactly at its value. The threshold itself
    // belongs to the higher level: a reputation equal to maxHateReputation gives 1, not 0, and one
    // equal to minLoveReputation gives 4.
    struct Case {
        float reputation;
        int level;
    } cases[] = {{hate - 0.1f, 0}, {hate, 1}, {dislike - 0.1f, 1}, {dislike, 2},
                 {like - 0.1f, 2}, {like, 3}, {love - 0.1f, 3},    {love, 4}};
    for (const Case& c : cases) {
        // Only the opinion of a's faction about b's is set, which is the direction the level is
        // read in.
        factions().setReputation(fa, fb, c.reputation);
        EXPECT_EQ(factions().getRelationLevel(a, b), c.level) << "reputation " << c.reputation;
    }
    // The loop left the reputation at the love threshold, so the drop from 4 to 0 comes from the
    // war alone.
    factions().declareWar(fa, fb);
    EXPECT_EQ(factions().getRelationLevel(a, b), 0) << "at war, whatever the reputation";
    EXPECT_EQ(factions().getRelationLevel(a, nullptr), 2);

    Covenant* ours = covenant();
    Covenant* theirs = covenant();
    // Member and comrade belong to the two factions just put at war, so their level of 4 shows
    // that a shared covenant goes before the factions.
    Actor* member = creature("TestFactionVictim", ours->covenantIndex);
    Actor* comrade = creature("TestFactionKiller", ours->covenantIndex);
    Actor* enemy = creature("TestFactionVictim", theirs->covenantIndex);
    Actor* townsman = creature("FactionTownsfolk");
    EXPECT_EQ(factions().getRelationLevel(member, comrade), 4) << "same covenant";
    // Both are of TestFactionVictim, which is at 100 with itself, yet the level is 2: between two
    // covenants the treaty decides.
    EXPECT_EQ(factions().getRelationLevel(member, enemy), 2);
    ours->setTreaty(theirs->covenantIndex, CovenantTreatyWar);
    EXPECT_EQ(factions().getRelationLevel(member, enemy), 0) << "a covenant at war";
    // The townsman has no covenant, so here a covenant is measured against a faction.
    EXPECT_EQ(factions().getRelationLevel(member, townsman), 3) << "a covenant toward the towns' faction";
    EXPECT_EQ(game().getEntityTable().getFactionRelationLevel(member, comrade), 4)
        << "the world asks the faction system";
}

TEST_F(FactionSystemTest, AKillLowersTheVictimsAndItsFriendsOpinionOfTheKillerUnclamped)
{
    const int victim = index("TestFactionVictim");
    const int killer = index("TestFactionKiller");
    const int friendly = index("TestFactionFriend");
    const int bystander = index("TestFactionBystander");
    const float change = factions().changePerKill;
    // Starts close to 0 so that the negative change carries the value below it, which a clamped
    // change could not do.
    factions().setReputation(victim, killer, 2.0f);
    factions().onKill(creature("TestFactionKiller"), creature("TestFactionVictim"), change);
    EXPECT_FLOAT_EQ(factions().getReputation(victim, killer), 2.0f + change) << "not clamped at 0";
    // The friend's loss is scaled by how much it likes the victim. It starts at 40 toward the
    // killer and likes the victim at 80, so a change of -5, for example, would cost 4 points and
    // leave 36.
    EXPECT_FLOAT_EQ(factions().getReputation(friendly, killer), 40.0f + 80.0f * change * 0.01f);
    EXPECT_FLOAT_EQ(factions().getReputation(bystander, killer), 50.0f) << "it does not like the victim";

    // Covenant members on both sides move no faction.
    Covenant* a = covenant();
    Covenant* b = covenant();
    // The expected value is the one the first kill left behind, so even a small extra change would
    // show.
    factions().onKill(creature("TestFactionKiller", a->covenantIndex),
                      creature("TestFactionVictim", b->covenantIndex), change);
    EXPECT_FLOAT_EQ(factions().getReputation(victim, killer), 2.0f + change);

    // The kill event of the world reaches it with the setting.
    factions().setReputation(victim, killer, 50.0f);
    // No amount is passed here, so a result of exactly 50 plus changePerKill shows that the kill
    // event applies the setting, and applies it once.
    dispatchGameEvent(gGameEventRegistry, creature("TestFactionKiller"), creature("TestFactionVictim"),
                      GameEventKill);
    EXPECT_FLOAT_EQ(factions().getReputation(victim, killer), 50.0f + change);
}

TEST_F(FactionSystemTest, WarsAndClampedChangesMakeTheirRecords)
{
    const int plain = index("TestFactionPlain");
    const int bystander = index("TestFactionBystander");
    factions().declareWar(plain, bystander);
    // One declaration has to leave a record on both sides. A record made this way starts at 50,
    // even for Plain, whose opinion reads 0 while it has no record.
    for (auto [from, to] : {std::pair<int, int>{plain, bystander}, {bystander, plain}}) {
        const ReputationData* record = factions().getFaction(from)->findRecord(to);
        ASSERT_NE(record, nullptr);
        EXPECT_FLOAT_EQ(record->value, 50.0f);
        EXPECT_TRUE(record->atWar);
    }
    factions().makePeace(plain, bystander);
    EXPECT_FALSE(factions().isAtWar(plain, bystander));
    EXPECT_FALSE(factions().isAtWar(bystander, plain));
    // Declaring war on a missing faction is ignored.
    factions().declareWar(plain, -1);
    EXPECT_FALSE(factions().isAtWar(plain, -1));

    // Starts from the 50 of the war's record: 50 + 80 = 130 is held at 100, and 100 - 300 is held
    // at 0. Setting a value directly, as below, skips these limits.
    factions().changeReputation(plain, bystander, 80.0f);
    EXPECT_FLOAT_EQ(factions().getReputation(plain, bystander), 100.0f);
    factions().changeReputation(plain, bystander, -300.0f);
    EXPECT_FLOAT_EQ(factions().getReputation(plain, bystander), 0.0f);
    factions().setReputation(plain, bystander, 130.0f);
    EXPECT_FLOAT_EQ(factions().getReputation(plain, bystander), 130.0f) << "set as given";
}

TEST_F(FactionSystemTest, ScaledTownChangesFollowEachCharactersOpinion)
{
    // These values hold the rules at round numbers for the test, so the expected changes do not
    // depend on the game's own settings. A default of 50 is the neutral point, and a banish level
    // of 0 keeps the vote out of it.
    ScopedValue<float> byDefault(gGameRules->defaultNpcReputation, 50.0f);
    ScopedValue<float> positive(gGameRules->positiveReputationMult, 1.0f);
    ScopedValue<float> negative(gGameRules->negativeReputationMult, 1.0f);
    ScopedValue<float> banish(gGameRules->banishReputationLevel, 0.0f);
    world.setTownSlots({"Normal", "Normal", "Normal", "Normal", "Normal", "Normal"});
    TestNpc* subject = world.addTownNpc(0, NpcTypeNormal, Position(0, Vector2(100.0f, 100.0f)));
    TestNpc* about = world.addTownNpc(1, NpcTypeNormal, Position(0, Vector2(110.0f, 100.0f)));
    // The change of -10 is scaled by the distance of the witness's opinion from 50, divided by
    // 100. At 80 that is -10 * 30 / 100 = -3; at 20 it is -10 * -30 / 100 = +3, so someone who
    // dislikes the wronged character thinks better of the subject.
    struct Case {
        const char* name;
        float opinionOfAbout;
        float distance;
        float change;
    } cases[] = {
        {"the default opinion", 50.0f, 10.0f, 0.0f},
        {"likes the one wronged", 80.0f, 10.0f, -3.0f},
        {"dislikes the one wronged", 20.0f, 10.0f, 3.0f},
        {"too far away", 80.0f, 900.0f, 0.0f},
    };
    std::vector<TestNpc*> witnesses;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // Slots 0 and 1 belong to the subject and the one wronged, so the witnesses start at slot
        // 2.
        TestNpc* witness = world.addTownNpc(static_cast<int>(i) + 2, NpcTypeNormal,
                                            Position(0, Vector2(100.0f + c.distance, 100.0f)));
        // Passing true creates the record when there is none. The checks at the end pass false, so
        // that looking does not create what they expect to be missing.
        factions().findNpcRelationship(witness, about, true)->value = c.opinionOfAbout;
        witnesses.push_back(witness);
    }
    // The reach is 500, so the witness 900 away keeps its opinion although it likes the one
    // wronged.
    factions().changeTownRelationships(subject, about, -10.0f, 500.0f, true);
    // No witness had a record about the subject before, so each starts from the default of 50.
    for (size_t i = 0; i < witnesses.size(); ++i)
        EXPECT_FLOAT_EQ(factions().getNpcRelationshipValue(witnesses[i], subject), 50.0f + cases[i].change)
            << cases[i].name;
    EXPECT_EQ(factions().findNpcRelationship(about, subject, false), nullptr) << "about is left out";
    EXPECT_EQ(factions().findNpcRelationship(subject, subject, false), nullptr) << "so is the subject";
}

TEST_F(FactionSystemTest, OnlyAFallBelowTheBanishLevelPutsTheOtherToTheVote)
{
    ScopedValue<float> positive(gGameRules->positiveReputationMult, 2.0f);
    ScopedValue<float> negative(gGameRules->negativeReputationMult, 1.0f);
    ScopedValue<float> banish(gGameRules->banishReputationLevel, 30.0f);
    world.setTownSlots({"Normal", "Normal"});
    TestNpc* judge = world.addTownNpc(0, NpcTypeNormal, Position(0, Vector2(100.0f, 100.0f)));
    TestNpc* suspect = world.addTownNpc(1, NpcTypeNormal, Position(0, Vector2(150.0f, 100.0f)));
    // The test keeps this pointer through the changes below, so they have to update the record in
    // place rather than replace it.
    NpcRelationship* opinion = factions().findNpcRelationship(judge, suspect, true);
    opinion->value = 25.0f;
    // The opinion goes from 25 to 25 + 2 * 2 = 29, which is still below the banish level of 30.
    // Being below is not enough; the change itself must lower the value.
    factions().changeNpcRelationship(judge, suspect, 2.0f);
    EXPECT_FLOAT_EQ(opinion->value, 29.0f) << "doubled, and rising changes never banish";
    EXPECT_TRUE(game().getTown().banishCandidates.empty());
    // 29 - 50 would be -21 and is held at 0. This fall ends below 30, so the suspect is put to the
    // vote, exactly once.
    factions().changeNpcRelationship(judge, suspect, -50.0f);
    EXPECT_FLOAT_EQ(opinion->value, 0.0f) << "kept within 0 to 100";
    ASSERT_EQ(game().getTown().banishCandidates.size(), 1u);
    EXPECT_EQ(game().getTown().banishCandidates[0].get(), suspect);
    // A character holds no opinion of itself, so the call must not even create a record.
    factions().changeNpcRelationship(judge, judge, -50.0f);
    EXPECT_EQ(factions().findNpcRelationship(judge, judge, false), nullptr);
}

TEST_F(FactionSystemTest, MarriageNeedsTwoFreeCharactersAndDivorceUndoesIt)
{
    world.setTownSlots({"Normal", "Normal", "Normal"});
    TestNpc* a = world.addTownNpc(0, NpcTypeNormal, Position(0, Vector2(100.0f, 100.0f)));
    TestNpc* b = world.addTownNpc(1, NpcTypeNormal, Position(0, Vector2(120.0f, 100.0f)));
    TestNpc* c = world.addTownNpc(2, NpcTypeNormal, Position(0, Vector2(140.0f, 100.0f)));
    factions().marry(a, b, false);
    EXPECT_EQ(factions().getSpouse(a), b);
    EXPECT_EQ(factions().getSpouse(b), a);
    // The refusal has to leave c untouched; a one-sided marriage would show in getSpouse(c).
    factions().marry(a, c, false);
    EXPECT_EQ(factions().getSpouse(c), nullptr) << "a is married already";
    // After the death, a counts as free to marry even before the divorce.
    factions().setNpcFate(b, FactionSystem::FateDead);
    EXPECT_EQ(factions().getSpouse(a), nullptr) << "a dead spouse is no spouse";
    EXPECT_TRUE(factions().canMarry(a));
    factions().divorce(a, b);
    // The divorce keeps the record and only resets its kind, so the lookup still finds it with
    // creation turned off.
    EXPECT_EQ(factions().findNpcRelationship(a, b, false)->kind, FactionSystem::KindNone);
}

TEST_F(FactionSystemTest, TheFactionBlockRoundTripsAndReadsPastWhatTheDatabaseLacks)
{
    const int victim = index("TestFactionVictim");
    const int killer = index("TestFactionKiller");
    // Both storage modes are tested because the block has to read back the same whichever way its
    // values are packed.
    for (bool bitMode : {false, true}) {
        SCOPED_TRACE(bitMode ? "bit mode" : "byte mode");
        // A faction the database does not define, with records both ways.
        const int ghost = factions().getOrCreateFactionIndex("TestFactionGhost");
        factions().setReputation(victim, ghost, 3.0f);
        factions().setReputation(ghost, victim, 7.0f);
        factions().setReputation(victim, killer, 12.0f);
        factions().declareWar(victim, killer);
        // The mode is set before writing and the same object is read back, so writing and reading
        // agree on it.
        PackedData data;
        data.bitMode = bitMode;
        factions().writeFactions(data);
        // Reloading drops what is in memory, so the 12 and the war checked below can only come
        // from the block.
        factions().reload(); // the ghost goes, the rest is the database's again
        EXPECT_EQ(factions().getFactionIndex("TestFactionGhost"), -1);
        EXPECT_FALSE(factions().isAtWar(victim, killer));
        data.resetPosition();
        // The ghost's records are in the data but have no faction to go to. They still have to be
        // consumed, or the records after them would be read from the wrong place.
        EXPECT_TRUE(factions().readFactions(data));
        EXPECT_FALSE(data.hasFailed());
        EXPECT_FLOAT_EQ(factions().getReputation(victim, killer), 12.0f);
        EXPECT_TRUE(factions().isAtWar(victim, killer));
        EXPECT_TRUE(factions().isAtWar(killer, victim));
        EXPECT_EQ(factions().getFactionIndex("TestFactionGhost"), -1) << "read past, not made";
        // The one record left is the one toward the killer.
        EXPECT_EQ(factions().getFaction(victim)->reputations.size(), 1u) << "the record toward it is skipped";
    }

    // A count the data cannot hold refuses the block and keeps the factions.
    PackedData damaged;
    // Announces a million factions with no data behind the count. It must be refused before
    // anything is replaced, so the 12 from the last round is still there.
    damaged.writeInt(1000000, 32);
    damaged.resetPosition();
    EXPECT_FALSE(factions().readFactions(damaged));
    EXPECT_FLOAT_EQ(factions().getReputation(victim, killer), 12.0f);
}

TEST_F(FactionSystemTest, TheRelationshipBlockRoundTripsAndRefusesForeignNumbers)
{
    world.setTownSlots({"Normal", "Normal"});
    TestNpc* a = world.addTownNpc(0, NpcTypeNormal, Position(0, Vector2(100.0f, 100.0f)));
    TestNpc* b = world.addTownNpc(1, NpcTypeNormal, Position(0, Vector2(120.0f, 100.0f)));
    Player* player = world.addPlayer(Position(0, Vector2(140.0f, 100.0f)));
    // Nothing was loaded from a save here, so the saved numbers are set by hand to the current
    // ones; the numbers in the block then lead back to these same three entities.
    for (Entity* entity : std::initializer_list<Entity*>{a, b, player})
        entity->setSavedNumber(entity->getEntityNumber());
    NpcRelationship* spouse = factions().findNpcRelationship(a, b, true);
    spouse->kind = FactionSystem::KindSpouse;
    spouse->value = 88.0f;
    spouse->extra = 5;
    spouse->extraFlag = true;
    factions().findNpcRelationship(a, player, true)->fate = FactionSystem::FateLeftTown;
    factions().findNpcRelationship(b, player, true)->value = 12.0f;

    PackedData data;
    factions().writeNpcRelationships(data);
    // Emptying both lists makes sure that the records below come from the data. The pointer named
    // spouse is no longer valid after this, so the checks compare against plain values.
    a->npcRelationships.deleteMembers();
    b->npcRelationships.deleteMembers();
    data.resetPosition();
    ASSERT_TRUE(factions().readNpcRelationships(data));
    // The records come back in the order they were made: the spouse first, then the player.
    ASSERT_EQ(a->npcRelationships.size(), 2u);
    const NpcRelationship* read = a->npcRelationships[0];
    EXPECT_EQ(read->other.get(), b);
    EXPECT_EQ(read->kind, FactionSystem::KindSpouse);
    EXPECT_FLOAT_EQ(read->value, 88.0f);
    EXPECT_EQ(read->extra, 5u);
    EXPECT_TRUE(read->extraFlag);
    EXPECT_EQ(a->npcRelationships[1]->other.get(), player);
    EXPECT_EQ(a->npcRelationships[1]->fate, FactionSystem::FateLeftTown);
    ASSERT_EQ(b->npcRelationships.size(), 1u);
    EXPECT_FLOAT_EQ(b->npcRelationships[0]->value, 12.0f);

    // An actor number outside the table refuses the whole block.
    PackedData foreign;
    factions().writeNpcRelationships(foreign);
    const int number = MaxGameEntities;
    // Overwrites the first character's number, which begins at byte 4, after the bool that opens
    // the entry. This position holds in byte mode, which is why bitMode stays off for this block.
    // MaxGameEntities is one past the highest valid number.
    std::memcpy(foreign.getData() + 4, &number, sizeof number);
    foreign.resetPosition();
    EXPECT_FALSE(factions().readNpcRelationships(foreign));
    EXPECT_EQ(a->npcRelationships.size(), 2u) << "nothing was added";

    // A record count the data cannot hold, likewise.
    PackedData huge;
    huge.writeBool(true);
    // The character's number is valid, so the refusal can only come from the count of 100000 with
    // no records behind it.
    huge.writeInt(a->getEntityNumber(), 32);
    huge.writeInt(100000, 32);
    huge.resetPosition();
    EXPECT_FALSE(factions().readNpcRelationships(huge));
    EXPECT_EQ(a->npcRelationships.size(), 2u);
}

} // namespace
