// The people a quest is about: victims among town NPCs, recruits and
// players; the archetype names of quest NPCs; the recruit of a Recruit
// quest; monster types related to another.
#include <gtest/gtest.h>

#include <set>

#include "rules/CharacterClass.h"
#include "rules/CovenantDefinition.h"
#include "rules/MonsterArchetype.h"
#include "rules/QuestDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/creatures/Actor.h"
#include "server/game/SpawnSystem.h"

#include "../support/ScopedValue.h"
#include "../support/SpawnWorld.h"
#include "QuestTestWorld.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace quest_victim_test {

namespace {

// Both entries go into Quests.gdb of the pack that SetUp builds, and setUp finds them by name. The
// plague's -4 is the value a test later reads back from its victim.
const char* const questEntries = R"(
QuestVictimPlague
{
    Type                     Quest
    QuestType                Plague
    DuplicatesAllowed        1
    SpecificHappinessChange  -4
}
QuestVictimRecruit
{
    Type                     Quest
    QuestType                Recruit
    DuplicatesAllowed        1
}
)";

// Each test works on one quest at a time, kept in the quest field. A test that sets one up must
// store the pointer there, because TearDown deletes nothing else.
class QuestVictimTest : public QuestTestWorld {
  protected:
    void SetUp() override
    {
        // The pack has to exist before the world is made from it. A failed ASSERT ends SetUp, and
        // the test body is then skipped while TearDown still runs.
        const String pack = packWithDatabaseFile("quest-victims", "Quests.gdb", "Quest", questEntries);
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(spawnworld::make(world, pack, spawns));
        // Two slots, for the NPCs that the tests add at 0 and 1.
        world.setTownSlots({"Normal", "Normal"});
    }
    void TearDown() override
    {
        // The quest goes before the world it was set up in. If SetUp or the test stopped before
        // making one, the pointer is still null and the delete does nothing.
        delete quest;
        spawnworld::unmake(world);
    }

    // A plague quest that afflicts nobody yet.
    Quest& plague()
    {
        // Clearing the refusal, the victims and npc1 makes the tests independent of whatever setUp
        // chose, so the candidates are just the entities a test adds itself.
        quest = setUp("QuestVictimPlague");
        quest->refused = false;
        quest->victims.clear();
        quest->npc1 = nullptr;
        return *quest;
    }
    // Every entity pickVictim answers over many draws.
    std::set<const Entity*> picks(Quest& q, Entity* only = nullptr)
    {
        // A draw without a victim puts a null pointer in the set. Comparing the whole set
        // therefore also proves that no draw came back empty.
        std::set<const Entity*> seen;
        // The pick is random, so one draw proves little. With two equally likely candidates, 60
        // draws miss one of them with a chance of about 2 in 2^60.
        for (int i = 0; i < 60; ++i)
            seen.insert(q.pickVictim(only).victim.get());
        return seen;
    }

    // The world is made with this object, so it is a member: it outlives TearDown, where the world
    // is unmade.
    SpawnSystem spawns;
    // Owned by the fixture. It stays null until a test or plague() sets up a quest.
    Quest* quest = nullptr;
};

TEST_F(QuestVictimTest, VictimsAreLivingAndNeverTakenTwice)
{
    Quest& q = plague();
    TestNpc* living = world.addTownNpc(0, NpcTypeNormal, Position(0, Vector2(100.0f, 100.0f)));
    TestNpc* dead = world.addTownNpc(1, NpcTypeNormal, Position(0, Vector2(150.0f, 100.0f)));
    // Health 0 is all that sets this NPC apart from the living one, so its absence from the picks
    // can only come from being dead.
    dead->setHealth(0);
    // The player gets Position index 1 and the NPCs 0, so the picks also show that a candidate
    // need not share the others' index.
    TestPlayer* player = world.addPlayer(Position(1, Vector2(200.0f, 200.0f)));
    ASSERT_NE(player, nullptr);

    EXPECT_EQ(picks(q), (std::set<const Entity*>{living, player})) << "the dead NPC is never picked";
    // Passing an entity limits the pick to that one. An NPC's record carries its entity number,
    // while a player's has -1 there and is known by the victim pointer alone.
    const QuestVictim npcRecord = q.pickVictim(living);
    EXPECT_EQ(npcRecord.victim.get(), living);
    EXPECT_EQ(npcRecord.covenantIndex, -1);
    EXPECT_EQ(npcRecord.number, living->getEntityNumber());
    const QuestVictim playerRecord = q.pickVictim(player);
    EXPECT_EQ(playerRecord.victim.get(), player);
    EXPECT_EQ(playerRecord.number, -1);

    // pickVictim only answers a record, and addVictim is what makes the entity a victim. Both
    // records can therefore be drawn first and added one after the other.
    q.addVictim(playerRecord);
    EXPECT_EQ(picks(q), (std::set<const Entity*>{living})) << "a victim already is not picked again";
    q.addVictim(npcRecord);
    // With both living candidates taken and the dead one excluded, the answer is a record whose
    // victim is null, which callers must check for.
    EXPECT_EQ(q.pickVictim().victim.get(), nullptr) << "nobody left";
    EXPECT_EQ(q.victims.size(), 2u);
}

TEST_F(QuestVictimTest, APlagueVictimThatIsAnActorLosesHappiness)
{
    Quest& q = plague();
    TestNpc* npc = world.addTownNpc(0, NpcTypeNormal, Position(0, Vector2(100.0f, 100.0f)));
    // Adding the victim is the step that applies the definition's happiness change; picking alone
    // does not count as being afflicted.
    q.addVictim(q.pickVictim(npc));
    // Exactly one change must be logged, and the ASSERT also keeps the index 0 below from reading
    // an empty list.
    ASSERT_EQ(npc->happinessChanges.size(), 1u);
    EXPECT_FLOAT_EQ(npc->happinessChanges[0], -4.0f);
}

TEST_F(QuestVictimTest, TheQuestsOwnNpcIsTheOnlyVictimWhenTheDefinitionSaysSo)
{
    Quest& q = plague();
    // The flag belongs to the definition and not to the quest, so it is put back when the test's
    // scope ends.
    ScopedValue<bool> useNpc(q.definition->useNpcAsVictim, true);
    TestNpc* giver = world.addTownNpc(0, NpcTypeNormal, Position(0, Vector2(100.0f, 100.0f)));
    TestNpc* otherNpc = world.addTownNpc(1, NpcTypeNormal, Position(0, Vector2(150.0f, 100.0f)));
    EXPECT_EQ(picks(q), (std::set<const Entity*>{giver, otherNpc})) << "without npc1 the list is used";
    // From here npc1 replaces the whole candidate list. Asking for otherNpc by name gives null,
    // though the same NPC was a valid pick a moment ago.
    q.npc1 = giver;
    EXPECT_EQ(picks(q), (std::set<const Entity*>{giver}));
    EXPECT_EQ(q.pickVictim(otherNpc).victim.get(), nullptr);
    // Once npc1 is taken the quest does not go back to the list: otherNpc is still free, yet the
    // next pick is empty.
    q.addVictim(q.pickVictim());
    EXPECT_EQ(q.pickVictim().victim.get(), nullptr) << "npc1 is a victim already";
}

// The name is built in a fixed order: "ArchetypeNpc", then the definition's type name or, if that
// is empty, the purpose passed in, then the gender, then the covenant's entry name.
TEST_F(QuestVictimTest, ArchetypeNamesJoinTheirPiecesWithoutSeparators)
{
    Quest& q = plague();
    QuestDefinition& d = *q.definition;
    Covenant* covenant = addCovenant();
    covenant->definition = gGameRules->getCovenantDefinition(0);
    ASSERT_NE(covenant->definition, nullptr);
    // The expected suffix is read from the covenant definition, so the test does not depend on
    // which covenant comes first in the rules.
    const String race = covenant->definition->getDatabaseEntry()->getName();
    q.giverCovenant = covenant->covenantIndex;
    // The slots get opposite genders, so the second and third cases differ only in the slot asked
    // for and must end in Female and Male.
    q.nameIsMale[1] = false;
    q.nameIsMale[2] = true;
    struct Case {
        const char* typeName;
        bool gender;
        bool covenant;
        int slot;
        String expected;
    };
    // In the last case "Smuggler" replaces "Rescue", slot 1 is not male and adds "Female", and the
    // covenant name closes it.
    const Case cases[] = {
        {"", false, false, 1, "ArchetypeNpcRescue"},
        {"", true, false, 1, "ArchetypeNpcRescueFemale"},
        {"", true, false, 2, "ArchetypeNpcRescueMale"},
        {"Smuggler", false, false, 1, "ArchetypeNpcSmuggler"},
        {"", false, true, 1, String("ArchetypeNpcRescue") + race},
        {"Smuggler", true, true, 1, String("ArchetypeNpcSmugglerFemale") + race},
    };
    for (const Case& c : cases) {
        // All three are restored at the end of each pass, so no case sees the settings of the one
        // before.
        ScopedValue<String> typeName(d.npcTypeName, c.typeName);
        ScopedValue<bool> gender(d.needRandomNpcGender, c.gender);
        ScopedValue<bool> within(d.keepWithinCovenant, c.covenant);
        EXPECT_EQ(q.getNpcArchetypeName("Rescue", c.slot), c.expected) << c.expected.c_str();
    }
}

TEST_F(QuestVictimTest, ARecruitQuestMakesItsRecruitOnlyWithAPlayer)
{
    quest = setUp("QuestVictimRecruit");
    // A recruit left by setUp would hide the result, so npc1 is emptied before the call without a
    // player.
    quest->npc1 = nullptr;
    quest->spawnRecruit();
    EXPECT_EQ(quest->npc1.get(), nullptr) << "no player, no recruit";

    ASSERT_NE(world.addPlayer(Position(1, Vector2(200.0f, 200.0f))), nullptr);
    quest->recruitLevel = 3;
    quest->spawnRecruit();
    // The cast gives null both for an empty npc1 and for an entity that is not an Actor, so the
    // ASSERT below covers both.
    const auto* recruit = dynamic_cast<const Actor*>(quest->npc1.get());
    ASSERT_NE(recruit, nullptr);
    // The class name holds localization key markers, which are not part of the archetype's entry
    // name and must be removed before joining.
    const String title = LocalizationSystem::removeKeyMarkers(gGameRules->getCharacterClass(0)->name);
    const MonsterArchetype* archetype = recruit->getMonsterType()->archetype;
    ASSERT_NE(archetype, nullptr);
    EXPECT_EQ(String(archetype->getDatabaseEntry()->getName()), String("ArchetypeNpcPotentialRecruit") + title);
}

// The recruit a quest puts in town is the one creature a player may hire;
// once hired it is crew, shown as such, and no longer a candidate.
TEST_F(QuestVictimTest, AQuestsRecruitCanBeHiredAndThenIsCrew)
{
    quest = setUp("QuestVictimRecruit");
    TestPlayer* player = world.addPlayer(Position(0, Vector2(200.0f, 200.0f)));
    ASSERT_NE(player, nullptr);
    auto* own = new Covenant;
    own->playerControlled = true;
    world.game().getCovenants().addCovenant(own);
    player->setCovenant(own);
    quest->recruitLevel = 3;
    quest->spawnRecruit();
    auto* recruit = dynamic_cast<Actor*>(quest->npc1.get());
    ASSERT_NE(recruit, nullptr);
    // The number is used as the player's target below, so -1 would make the candidate checks
    // meaningless.
    ASSERT_NE(recruit->getEntityNumber(), -1);
    TestNpc* bystander = world.addTownNpc(1, NpcTypeNormal, recruit->getPosition());
    // Both creatures are moved onto the player, previous position included, so distance cannot be
    // why one of them is refused.
    for (Entity* near : {static_cast<Entity*>(recruit), static_cast<Entity*>(bystander)}) {
        near->setPosition(player->getPosition());
        near->setPreviousPosition(player->getPosition());
    }

    EXPECT_TRUE(recruit->recruitable);
    EXPECT_FALSE(recruit->isRecruit);
    // The target is set to the creature in question before each candidate check, so that a refusal
    // is about the creature and not about a wrong target.
    player->setTarget(recruit->getEntityNumber());
    EXPECT_TRUE(PlayerCovenant::isRecruitCandidate(*player, recruit));
    player->setTarget(bystander->getEntityNumber());
    EXPECT_FALSE(PlayerCovenant::isRecruitCandidate(*player, bystander)) << "a town NPC is no candidate";

    // The bystander is targeted and within reach at this point, and still must not get a place in
    // the crew.
    player->recruit(bystander, false);
    EXPECT_EQ(own->findRecruitPlace(bystander), -1) << "the client cannot hire whom it likes";
    // The hiring goes by the creature passed in: the player's target is still the bystander here.
    player->recruit(recruit, false);
    EXPECT_NE(own->findRecruitPlace(recruit), -1);
    EXPECT_TRUE(recruit->isRecruit);
    EXPECT_FALSE(recruit->recruitable);
    EXPECT_EQ(recruit->getCovenant(), own);
    player->setTarget(recruit->getEntityNumber());
    EXPECT_FALSE(PlayerCovenant::isRecruitCandidate(*player, recruit)) << "crew is hired already";

    // Dismissed, the creature stays in the world but is crew no more.
    own->dismissRecruit(own->findRecruitPlace(recruit), player);
    EXPECT_FALSE(recruit->isRecruit);
}

TEST_F(QuestVictimTest, ARelatedTypeFallsBackOnlyWhenAsked)
{
    quest = setUp("QuestVictimPlague");
    // Without a type to relate to, the answer is null even when the fallback, the last argument,
    // is asked for.
    EXPECT_EQ(quest->pickRelatedMonsterType(nullptr, false, true), nullptr);
    MonsterType* loner = gGameRules->findMonsterType("MonsterDroneCutter");
    ASSERT_NE(loner, nullptr);
    MonsterArchetype* archetype = loner->archetype;
    ASSERT_NE(archetype, nullptr);
    // An empty follower list leaves the fallback as the only source of an answer. The original
    // list returns at the end of the test, which also undoes the entry pushed further down.
    ScopedValue<Array<DatabaseEntry*>> followers(archetype->follower, Array<DatabaseEntry*>());
    EXPECT_EQ(quest->pickRelatedMonsterType(loner, false, false), nullptr) << "no follower archetype";
    const MonsterType* any = quest->pickRelatedMonsterType(loner, false, true);
    ASSERT_NE(any, nullptr);
    // The fallback may draw from many types, so only its limits are checked: neither unique nor
    // legend.
    EXPECT_FALSE(any->isUnique() || any->isLegend());

    // With that type's archetype as follower every answer is of it.
    const MonsterArchetype* follower = any->archetype;
    archetype->follower.push_back(follower->getDatabaseEntry());
    // Several types may share the archetype and the choice among them is random, so the draw is
    // repeated. With the fallback off, each answer must come through the follower entry.
    for (int i = 0; i < 20; ++i) {
        const MonsterType* related = quest->pickRelatedMonsterType(loner, false, false);
        ASSERT_NE(related, nullptr);
        EXPECT_EQ(related->archetype, follower);
    }
}

} // namespace

}  // namespace quest_victim_test
