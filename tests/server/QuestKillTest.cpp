// Deaths in the world as the quests see them: the kill goals, the NPCs a
// quest stands on, town attacks, planets and starbases, and the hand-over
// to a killer's covenant.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "assets/LocalizationSystem.h"
#include "rules/MonsterArchetype.h"
#include "rules/QuestDefinition.h"

#include "QuestTestWorld.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace quest_kill_test {

namespace {

// Most entries set little beyond their QuestType, so a test's outcome rests on that and on the
// NPCs it wires in. The flags mark the variants: KillPlanetMoves differs from KillPlanet only in
// CanTransferToAnotherPlanet, and KillBossReturned from KillBoss only in ThirdPartyQuestGiver.
const char* const questEntries = R"(
KillBoss
{
    Type                     Quest
    QuestType                Boss
}
KillBossReturned
{
    Type                     Quest
    QuestType                Boss
    ThirdPartyQuestGiver     1
}
KillGroup
{
    Type                     Quest
    QuestType                KillMonsterGroup
}
KillDelivery
{
    Type                     Quest
    QuestType                Delivery
}
KillRenegade
{
    Type                     Quest
    QuestType                Renegade
    NpcTypeName              Smuggler
}
KillThief
{
    Type                     Quest
    QuestType                Thief
}
KillObject
{
    Type                     Quest
    QuestType                IncomingObject
    Object                   1
}
KillTownAttack
{
    Type                     Quest
    QuestType                TownAttack
}
KillMember
{
    Type                     Quest
    QuestType                KillCovenantMember
}
KillPlanet
{
    Type                     Quest
    QuestType                DestroyPlanet
}
KillPlanetMoves
{
    Type                     Quest
    QuestType                DestroyPlanet
    CanTransferToAnotherPlanet 1
}
KillStarbase
{
    Type                     Quest
    QuestType                DestroyPlanet
    Starbase                 1
}
KillRescue
{
    Type                     Quest
    QuestType                RescueNpc
}
KillRecruit
{
    Type                     Quest
    QuestType                Recruit
}
KillRevengeOnly
{
    Type                     Quest
    QuestType                Revenge
}
KillMonsterHunt
{
    Type                     Quest
    QuestType                MonsterHunter
}
)";

// Fixture for one player in a player-controlled covenant. A test places a quest, puts actors into
// npc1, npc2 or npc3, passes a death through kill, and then compares three separate records: the
// quest on the board, the copy in the player's journal and the lines sent to the player.
class QuestKillTest : public QuestTestWorld {
  protected:
    void SetUp() override
    {
        makeWorld("quest-kills", questEntries);
        player = world.addPlayer(Position(1, Vector2(200.0f, 200.0f)));
        // A fatal check, because the covenant index is set through this pointer below.
        ASSERT_NE(player, nullptr);
        players = addCovenant();
        players->playerControlled = true;
        player->setCovenantIndex(players->covenantIndex);
    }

    // A world quest of the entry, held by the player unless asked; the test
    // wires its NPCs.
    Quest* place(const char* name, bool held = true)
    {
        Quest* quest = world.placeQuest(name, 1);
        // Without this step the player has no copy of the quest, so toldEnded stays false for it
        // whatever happens on the board.
        if (held)
            player->addQuest(quest->index);
        return quest;
    }

    // A creature that dies at once and tells the world's quests, as the
    // world's death relay does.
    void kill(Actor* dead, Entity* killer) { world.relayDeath(dead, killer); }
    Actor* addMonster(MonsterType* type)
    {
        Actor* monster = addActor();
        monster->monsterType = type;
        return monster;
    }
    MonsterType* monsterType(const char* name)
    {
        MonsterType* type = gGameRules->findMonsterType(name);
        // A fatal ASSERT cannot be used in a function that returns a value, so an unknown name is
        // recorded as a failure and the null type still goes back to the caller.
        EXPECT_NE(type, nullptr) << name;
        return type;
    }
    Actor* addMemberPlanet(Covenant* covenant)
    {
        Actor* planet = addPlanet(covenant);
        // Membership is entered separately from ownership. The tests about moved roles need it,
        // since they take a planet out with removeMember before its death and expect the role to
        // pass to the member that is left.
        covenant->addMember(planet);
        return planet;
    }

    // Lines the player got that carry the text key.
    int announced(const char* key)
    {
        // The key is searched with its "$$" prefix, so the same word in plain text does not count.
        const String token = String("$$") + key;
        int count = 0;
        for (const String& line : world.connection.linesOf(player)) {
            for (size_t at = line.find(token); at != String::npos; at = line.find(token, at + 1)) {
                const size_t after = at + token.size();
                // The character after the key must end it. "$$QuestKilledMonster" is also the
                // start of "$$QuestKilledMonsterHunter", where the next character is 'H', so that
                // line is not counted for the shorter key. The search then goes on behind the
                // rejected match, and the break makes a line count once however often it holds the
                // key.
                if (after >= line.size() || !std::isalnum(static_cast<unsigned char>(line[after]))) {
                    ++count;
                    break;
                }
            }
        }
        return count;
    }
    // An empty list, journal and line record.
    void clearQuests()
    {
        for (size_t i = 0; i < game().getQuestBoard().quests.size(); ++i)
            game().getQuestBoard().deleteQuestAt(static_cast<int>(i));
        // The journal is emptied apart from the board, and -1 marks a free slot. Copies left from
        // an earlier case would otherwise still be found by toldEnded.
        for (int slot = 0; slot < PlayerQuestSlots; ++slot)
            if (player->questSlots[slot] != -1)
                player->clearQuestCopy(player->questSlots[slot]);
        world.connection.clear();
    }
    // The player's journal shows that the quest ended.
    bool toldEnded(int questIndex) const
    {
        // This reads the copy and not the quest, and the two can disagree: a returned quest can
        // fail on the board while its copy is untouched. No copy at all also gives false.
        const Quest* copy = player->findQuestCopy(questIndex);
        return copy && copy->failed;
    }

    TestPlayer* player = nullptr;
    Covenant* players = nullptr;
};

} // namespace

// Each row kills one of the two NPCs of a fresh quest and checks the quest, the journal copy and
// the announcement. A row with completes false and failReason 0, such as the boss's giver, expects
// the quest to be neither completed nor failed.
TEST_F(QuestKillTest, ATargetsDeathEndsItsQuestAsItsKindSays)
{
    struct Case {
        const char* name;
        const char* quest;
        int deadRole; // 1: npc1, 2: npc2
        bool completes;
        int failReason;  // when it fails
        const char* key; // the announcement, or null for none
    };
    const Case cases[] = {
        {"the boss", "KillBoss", 2, true, 0, "QuestKilledMonster"},
        {"the boss's giver", "KillBoss", 1, false, 0, nullptr},
        {"an incoming object", "KillObject", 2, true, 0, "QuestDestroyedObject"},
        {"the renegade", "KillRenegade", 2, true, 0, "QuestKilledRenegade"},
        {"the thief", "KillThief", 1, true, 0, "QuestKilledThief"},
        {"the sender of a delivery", "KillDelivery", 1, false, QuestFailNpcDied, nullptr},
        {"the receiver of a delivery", "KillDelivery", 2, false, QuestFailRescuedNpcDied, nullptr},
        {"the planet to destroy", "KillPlanet", 2, true, 0, nullptr},
        {"the giver of a planet to destroy", "KillPlanet", 1, false, QuestFailNpcDied, nullptr},
        {"the recruit", "KillRecruit", 1, false, QuestFailNpcDied, "QuestKilledRecruit"},
        {"the one to rescue", "KillRescue", 2, false, QuestFailRescuedNpcDied, "QuestKilledRescueNpc"},
        {"the one who asked for revenge", "KillRevengeOnly", 1, false, QuestFailNpcDied,
         "QuestKilledRevenge"},
    };
    // Made once and never killed. Every round points a second boss quest at it, which must stay
    // open, so a death may only touch quests that name the dead actor.
    Actor* bystander = addActor();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        clearQuests();
        Actor* first = addActor();
        Actor* second = addActor();
        Quest* quest = place(test.quest);
        quest->npc1 = first;
        quest->npc2 = second;
        Quest* unrelated = place("KillBoss");
        unrelated->npc2 = bystander;

        kill(test.deadRole == 1 ? first : second, player);
        // The quest must still be on the board before its fields are read, since a deleted quest
        // would leave this pointer dangling.
        ASSERT_EQ(game().getQuestBoard().getQuest(quest->index), quest);
        EXPECT_EQ(quest->completed, test.completes);
        EXPECT_EQ(quest->failed, test.failReason != 0);
        if (test.failReason) {
            EXPECT_EQ(quest->failReason, test.failReason);
            EXPECT_TRUE(toldEnded(quest->index));
            EXPECT_EQ(player->findQuestCopy(quest->index)->failReason, test.failReason);
        }
        if (test.key) {
            EXPECT_EQ(announced(test.key), 1);
        } else if (!test.completes) {
            // Silence is only demanded when the quest does not complete. The row for the planet to
            // destroy completes with a null key, and its lines are left unchecked.
            EXPECT_EQ(world.connection.linesOf(player).size(), 0u) << "nothing is announced";
        }
        EXPECT_TRUE(unrelated->isOpen());
    }
}

// The giver's death fails KillPlanet in the table above. Here the entry allows a transfer, so npc1
// becomes the spare planet, the quest stays open and the journal hears nothing.
TEST_F(QuestKillTest, ARoleMovedToAnotherPlanetChangesNothing)
{
    Covenant* owners = addCovenant();
    Actor* giverPlanet = addMemberPlanet(owners);
    Actor* spare = addMemberPlanet(owners);
    Quest* quest = place("KillPlanetMoves");
    quest->npc1 = giverPlanet;
    quest->npc2 = addPlanet();

    // The dead planet leaves the member list first, so that it cannot be chosen as its own
    // replacement.
    owners->removeMember(giverPlanet);
    kill(giverPlanet, player);
    EXPECT_TRUE(quest->isOpen());
    EXPECT_EQ(quest->npc1.get(), spare);
    EXPECT_FALSE(toldEnded(quest->index));
}

TEST_F(QuestKillTest, TheReturnNpcsDeathFailsTheQuestEvenWhenNothingElseHappens)
{
    Actor* returnTo = addActor();
    Actor* monster = addActor();
    Quest* quest = place("KillBossReturned");
    quest->npc2 = monster;
    quest->npc3 = returnTo;

    // A death without a killer must be handled too, and npc3 counts even though the boss in npc2
    // is still alive.
    kill(returnTo, nullptr);
    EXPECT_TRUE(quest->failed);
    EXPECT_EQ(quest->failReason, QuestFailGiverDied);
    EXPECT_FALSE(toldEnded(quest->index)) << "the copies are not told here";

    // The boss's later death finds the quest failed.
    kill(monster, player);
    EXPECT_FALSE(quest->completed);
    EXPECT_EQ(quest->failReason, QuestFailGiverDied);
    EXPECT_EQ(announced("QuestKilledMonster"), 0);
}

// The killer belongs to a covenant other than the player's. The boss's death then neither
// completes the quest nor sends the player the kill line, unlike the same death by the player's
// hand.
TEST_F(QuestKillTest, ABossKilledByACovenantThatTakesTheQuestIsNotAnnounced)
{
    Covenant* rivals = addCovenant();
    Actor* rival = addActor();
    rival->setCovenantIndex(rivals->covenantIndex);
    Actor* boss = addActor();
    Quest* quest = place("KillBoss");
    quest->npc2 = boss;

    kill(boss, rival);
    EXPECT_FALSE(quest->completed);
    EXPECT_EQ(announced("QuestKilledMonster"), 0);
}

// Three goals, two of them for the same type. The first kill brings the counts to 1, 1, 0 with two
// announcements, the second changes nothing, and the third, of the other type, fills the last goal
// and completes the quest.
TEST_F(QuestKillTest, AGroupGoalCountsItsFirstKillOnly)
{
    MonsterType* wanted = monsterType("MonsterDroneCutter");
    MonsterType* others = monsterType("MonsterDroneWelder");
    Quest* quest = place("KillGroup");
    quest->goals.resize(3);
    quest->goals[0] = {0, 1, wanted, 0};
    quest->goals[1] = {0, 1, wanted, 0};
    quest->goals[2] = {0, 1, others, 0};

    kill(addMonster(wanted), player);
    EXPECT_EQ(quest->goals[0].count, 1);
    EXPECT_EQ(quest->goals[1].count, 1) << "one death counts for both goals of its type";
    EXPECT_EQ(quest->goals[2].count, 0);
    EXPECT_EQ(announced("QuestKilledMonster"), 2);
    EXPECT_FALSE(quest->completed);

    kill(addMonster(wanted), player);
    EXPECT_EQ(quest->goals[0].count, 1) << "a goal that has its kill is not counted again";
    // The lines are not cleared between the kills, so this is the total so far: still the two from
    // the first death.
    EXPECT_EQ(announced("QuestKilledMonster"), 2);

    kill(addMonster(others), player);
    EXPECT_TRUE(quest->completed);
    EXPECT_TRUE(player->isQuestCompleteInJournal(quest->index));
}

// The attackers are the leader in npc2 and one more entity on the quest's list. The attack is
// repelled only when both are dead, and the killer of the last one decides the ending.
TEST_F(QuestKillTest, ARepelledTownAttackEndsByWhoDefendedIt)
{
    struct Case {
        const char* name;
        bool byPlayer;
        bool held;
    };
    const Case cases[] = {
        {"held, no player's kill", false, true},
        {"unheld, no player's kill", false, false},
        {"a player's kill", true, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        clearQuests();
        Actor* leader = addActor();
        Actor* wave = addActor();
        Actor* monster = addActor();
        Quest* quest = place("KillTownAttack", test.held);
        // The index is kept because an unheld quest is deleted by the last kill. From then on the
        // board is asked by index, and the old pointer must not be followed.
        const int index = quest->index;
        quest->npc2 = leader;
        quest->addEntity(wave);

        kill(leader, monster);
        ASSERT_EQ(game().getQuestBoard().getQuest(index), quest) << "one attacker left";
        EXPECT_EQ(quest->npc2.get(), nullptr);
        EXPECT_EQ(announced("QuestSuccessTownAttack"), 0);

        // The cast gives both branches of the conditional a common type, as Player and Actor
        // pointers do not convert to each other.
        kill(wave, test.byPlayer ? static_cast<Entity*>(player) : monster);
        EXPECT_EQ(announced("QuestSuccessTownAttack"), 1);
        if (test.byPlayer) {
            ASSERT_EQ(game().getQuestBoard().getQuest(index), quest);
            EXPECT_TRUE(quest->completed);
            EXPECT_TRUE(player->isQuestCompleteInJournal(index));
        } else if (test.held) {
            ASSERT_EQ(game().getQuestBoard().getQuest(index), quest) << "kept for its holder";
            EXPECT_FALSE(quest->failed);
            EXPECT_FALSE(quest->completed) << "the update completes it";
            // The journal copy is already marked as ended while the quest on the board is neither
            // failed nor completed.
            EXPECT_TRUE(toldEnded(index));
        } else {
            EXPECT_EQ(game().getQuestBoard().getQuest(index), nullptr);
        }
    }
}

// The target role passes on while the covenant has another member planet, here without
// CanTransferToAnotherPlanet in the entry. Once the spare is gone as well, nothing can take the
// role and the quest fails.
TEST_F(QuestKillTest, AKilledTargetPlanetMovesToAnotherOfItsCovenant)
{
    Covenant* owners = addCovenant();
    Actor* target = addMemberPlanet(owners);
    Actor* spare = addMemberPlanet(owners);
    Quest* quest = place("KillMember");
    quest->npc1 = addPlanet();
    quest->npc2 = target;

    owners->removeMember(target);
    kill(target, player);
    EXPECT_TRUE(quest->isOpen());
    EXPECT_EQ(quest->npc2.get(), spare);

    owners->removeMember(spare);
    kill(spare, player);
    EXPECT_TRUE(quest->failed);
    EXPECT_EQ(quest->failReason, QuestFailRescuedNpcDied);
}

TEST_F(QuestKillTest, AStarbaseQuestWantsTheStarbaseNotThePlanet)
{
    MonsterArchetype starbaseKind;
    starbaseKind.starbase = true;
    // Collects each actor that is given the local archetype, so that the pointers can be reset
    // before the archetype goes out of scope.
    std::vector<Actor*> starbases;
    auto addStarbase = [&](Actor* leader) {
        Actor* starbase = addActor();
        starbases.push_back(starbase);
        starbase->archetype = &starbaseKind;
        starbase->setLeader(leader);
        return starbase;
    };

    // The death of the planet itself fails this quest, where a plain KillPlanet quest would be
    // completed by it.
    Quest* planetFirst = place("KillStarbase");
    Actor* planet = addPlanet();
    planetFirst->npc2 = planet;
    kill(planet, player);
    EXPECT_TRUE(planetFirst->failed);
    EXPECT_EQ(planetFirst->failReason, QuestFailNpcDied);

    Quest* starbaseFirst = place("KillStarbase");
    Actor* home = addPlanet();
    starbaseFirst->npc2 = home;
    kill(addStarbase(addPlanet()), player);
    EXPECT_TRUE(starbaseFirst->isOpen()) << "another planet's starbase";
    Actor* starbase = addStarbase(home);
    // The link to the leader is what ties a starbase to the quest's planet, so it is checked
    // before the kill that depends on it.
    ASSERT_EQ(starbase->getLeader(), home);
    kill(starbase, player);
    EXPECT_TRUE(starbaseFirst->completed);
    EXPECT_FALSE(starbaseFirst->failed);
    // The archetype ends with this test; the world outlives it.
    for (Actor* made : starbases)
        made->archetype = nullptr;
}

// Besides completing the quest, the death empties npc2, so the finished quest no longer refers to
// the dead hunter.
TEST_F(QuestKillTest, AHuntersDeathIsAnnouncedAndCompletesTheHunt)
{
    Actor* hunter = addActor();
    Quest* quest = place("KillMonsterHunt");
    quest->npc2 = hunter;
    kill(hunter, player);
    EXPECT_TRUE(quest->completed);
    EXPECT_EQ(quest->npc2.get(), nullptr);
    EXPECT_EQ(announced("QuestKilledMonsterHunter"), 1);
}

}  // namespace quest_kill_test
