// World quests answering world events: which event completes, advances,
// obsoletes or fails which kind, the item tests, the planet still wanted,
// and giving up a quest slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "rules/QuestDefinition.h"
#include "server/creatures/Inventory.h"
#include "server/items/Item.h"

#include "QuestTestWorld.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace quest_reaction_test {

namespace {

// Most entries give just the type and the quest kind, because the tests wire covenants, NPCs and
// items by hand. A further property is present where a test depends on it. Several entries are
// shared between tests, so a property added to one changes all the tests that place it. The names
// are also the keys by which tests look quests up.
const char* const questEntries = R"(
ReactDestroyCovenant
{
    Type                     Quest
    QuestType                DestroyCovenant
}
ReactProtectCovenant
{
    Type                     Quest
    QuestType                ProtectCovenant
}
ReactAllyCovenant
{
    Type                     Quest
    QuestType                AllyCovenant
}
ReactStartWar
{
    Type                     Quest
    QuestType                StartWar
}
ReactStartAlliance
{
    Type                     Quest
    QuestType                StartAlliance
}
ReactStopWar
{
    Type                     Quest
    QuestType                StopWar
}
ReactLocateAnyRace
{
    Type                     Quest
    QuestType                LocateAnyRace
}
ReactPlanetKnowledge
{
    Type                     Quest
    QuestType                PlanetKnowledge
}
ReactPlanetKnowledgeLatest
{
    Type                     Quest
    QuestType                PlanetKnowledge
    WantLatestData           1
}
ReactTechnology
{
    Type                     Quest
    QuestType                TechnologyKnowledge
}
ReactEvidence
{
    Type                     Quest
    QuestType                Evidence
    CanTransferToAnotherPlanet 1
}
ReactDebt
{
    Type                     Quest
    QuestType                Debt
}
ReactFoodDebt
{
    Type                     Quest
    QuestType                Debt
    SolveConditionFood       1
}
ReactTraps
{
    Type                     Quest
    QuestType                Traps
}
ReactSabotage
{
    Type                     Quest
    QuestType                Sabotage
}
ReactKillMember
{
    Type                     Quest
    QuestType                KillCovenantMember
}
ReactGameWin
{
    Type                     Quest
    QuestType                KillMonsters
    CompleteOnGameWin        1
}
ReactPlayerDies
{
    Type                     Quest
    QuestType                KillMonsters
    FailIfPlayerDiesWithQuest 1
}
ReactPlanetLeaves
{
    Type                     Quest
    QuestType                KillMonsters
    PlanetLeavesCovenantChance 0.5
}
ReactTwiceFailed
{
    Type                     Quest
    QuestType                PlanetKnowledge
    PickRandomNpc            1
    FailIfPlayerDiesWithQuest 1
}
ReactNeededItem
{
    Type                     Quest
    QuestType                NeededItem
    DefaultItem              ComponentHeavy5
}
ReactLevelItem
{
    Type                     Quest
    QuestType                LevelQuestItem
}
ReactTreasureMap
{
    Type                     Quest
    QuestType                TreasureMap
}
ReactKeepItem
{
    Type                     Quest
    QuestType                KillMonsters
    DefaultItem              BaseComponentHeavy
    FailIfItemBreaks         1
    FailIfItemMoves          1
}
ReactInfestation
{
    Type                     Quest
    QuestType                Infestation
}
ReactDelivery
{
    Type                     Quest
    QuestType                Delivery
    RemoveNpc2               1
}
ReactDeclineFails
{
    Type                     Quest
    QuestType                KillMonsters
    FailIfDeclined           1
}
)";

// Folds a quest's separate flags and its progress into one value, so that a table row can name the
// expected end state.
enum class Outcome { Open, Complete, Advanced, Obsolete, Failed };

// A test places quests with place(), wires the covenants and actors they refer to, sends one event
// and reads the result in two places: outcomeOf() for the world quest itself, toldEnded() and
// toldComplete() for what reached the journals. Both are needed, since a quest can end without its
// holders being told.
class QuestReactionTest : public QuestTestWorld {
  protected:
    void SetUp() override
    {
        makeWorld("quest-reactions", questEntries);
        player = world.addPlayer(Position(1, Vector2(200.0f, 200.0f)));
        ASSERT_NE(player, nullptr);
        players = addCovenant();
        // Marks this covenant as the players' own, which the first-contact and alliance quests
        // depend on.
        players->playerControlled = true;
        player->setCovenantIndex(players->covenantIndex);
        // A second journal for worlds with more quests than one holds.
        spare = world.addPlayer(Position(1, Vector2(220.0f, 200.0f)));
        ASSERT_NE(spare, nullptr);
        spare->setCovenantIndex(players->covenantIndex);
    }

    // A world quest of the entry in the list, held by the player so the
    // world keeps it; nothing of its kind's start runs, the test wires it.
    Quest* place(const char* name, bool held = true)
    {
        Quest* quest = world.placeQuest(name, 2);
        // addQuest() reports whether the journal took the quest; a refusal sends it to the spare
        // player. With held false neither journal is touched, and a quest that ends is then
        // removed from the list, so a caller must not use its pointer afterwards.
        if (held && !player->addQuest(quest->index)) {
            EXPECT_TRUE(spare->addQuest(quest->index));
        }
        return quest;
    }

    Actor* addNpc()
    {
        Actor* npc = addActor(Position(0, Vector2(80.0f, 80.0f)));
        // The flag changes behaviour: when a delivery releases its receiver, other quests that
        // need the actor fail at once if it is no NPC, but stay open if it is one.
        npc->npc = true;
        return npc;
    }
    Actor* addMemberPlanet(Covenant* covenant)
    {
        Actor* planet = addPlanet(covenant);
        // Being assigned to a covenant and being listed among its members are separate steps.
        // Moving evidence to another planet and picking a random planet rely on the member list.
        covenant->addMember(planet);
        return planet;
    }

    // A holder's journal shows that the quest at index ended.
    bool toldEnded(int questIndex) const
    {
        // Both journals are searched because place() may have put the quest in either. A player
        // without a copy is passed over.
        for (const Player* holder : {static_cast<const Player*>(player), static_cast<const Player*>(spare)})
            if (const Quest* copy = holder->findQuestCopy(questIndex); copy && copy->failed)
                return true;
        return false;
    }
    // Failures the world told its players, as its summary counts them.
    static int failuresTold() { return gGame->getVictory().questsFailed + gGame->getVictory().questsFailedOther; }
    bool toldComplete(int questIndex) const
    {
        // The caller need not know which of the two players holds the quest.
        return player->isQuestCompleteInJournal(questIndex) || spare->isQuestCompleteInJournal(questIndex);
    }
    // An empty list and empty journals.
    void clearQuests()
    {
        // Goes by index because that is what the board deletes by; the list can have empty places,
        // which tellAll() also allows for.
        for (size_t i = 0; i < game().getQuestBoard().quests.size(); ++i)
            game().getQuestBoard().deleteQuestAt(static_cast<int>(i));
        // A slot holds the index of its world quest, or -1 when empty. Copies left behind would
        // point at indexes that the next case's quests take over.
        for (TestPlayer* holder : {player, spare})
            for (int slot = 0; slot < PlayerQuestSlots; ++slot)
                if (holder->questSlots[slot] != -1)
                    holder->clearQuestCopy(holder->questSlots[slot]);
    }

    Outcome outcomeOf(const Quest& quest) const
    {
        // Failure is tested first because an obsolete quest is a failed one with a second flag
        // set.
        if (quest.failed)
            return quest.obsolete ? Outcome::Obsolete : Outcome::Failed;
        // Completion comes before progress, since completing a quest can move its progress as well
        // and would otherwise read as a mere advance.
        if (quest.completed)
            return Outcome::Complete;
        return quest.progress > 0 ? Outcome::Advanced : Outcome::Open;
    }

    // Every quest of the list hears the event, in order, as the world's
    // relays tell them.
    void tellAll(const std::function<void(Quest&)>& tell)
    {
        // The size is read afresh on each round and the quest fetched by index, because a handler
        // may delete the quest it is called on. An iterator or a saved pointer would not be sure
        // to survive that.
        for (size_t i = 0; i < game().getQuestBoard().quests.size(); ++i)
            if (Quest* quest = game().getQuestBoard().quests[i])
                tell(*quest);
    }

    TestPlayer* player = nullptr;
    TestPlayer* spare = nullptr;
    Covenant* players = nullptr;
};

// Comparing names instead of enum values makes a failed check print words such as "obsolete"
// rather than a number.
const char* outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Complete:
        return "complete";
    case Outcome::Advanced:
        return "advanced";
    case Outcome::Obsolete:
        return "obsolete";
    case Outcome::Failed:
        return "failed";
    // Open is the one value left for this branch; a new outcome added without a case would also be
    // printed as open.
    default:
        return "open";
    }
}

} // namespace

// One quest of each kind in the world at once; each event must reach the
// one it concerns and leave every other open and untouched.
TEST_F(QuestReactionTest, EachWorldEventReachesOnlyTheQuestItConcerns)
{
    // The people, places and quests of one round. Everything is built anew for each case, so no
    // event can leave traces in the next.
    struct Cast {
        Covenant *doomed, *guarded, *warGiver, *warTarget, *planetGiver, *members, *stranger;
        Actor *planet, *evidenceGiver, *debtor, *sabotaged, *memberShip, *trap;
        DatabaseEntry* technology;
        std::map<std::string, Quest*> quests;
    };
    // One event, the entry it concerns and how that quest must end. The event takes the cast as a
    // parameter because the table is written before any cast exists.
    struct Case {
        const char* name;
        std::function<void(Cast&)> event;
        const char* concerned;
        Outcome outcome;
        int reason;
    };
    const Position somewhere(1, Vector2(10.0f, 10.0f));
    // The table mixes two routes: some events go in through the story, the board or the treaty
    // code, others are told straight to the quests through tellAll(). Each row names one concerned
    // entry; the check loop treats the rest as bystanders.
    const Case cases[] = {
        {"a covenant is destroyed",
         [&](Cast& c) { game().getWorldStory().onCovenantDestroyed(c.doomed, nullptr, somewhere); },
         "ReactDestroyCovenant", Outcome::Complete, QuestFailNone},
        {"the protected covenant is destroyed",
         [&](Cast& c) { game().getWorldStory().onCovenantDestroyed(c.guarded, nullptr, somewhere); },
         "ReactProtectCovenant", Outcome::Failed, QuestFailNpcDied},
        {"war is declared",
         [&](Cast& c) {
             game().getCovenantRelations().setTreaty(c.warGiver->covenantIndex, c.warTarget->covenantIndex,
                                                     CovenantTreatyWar, true, nullptr);
         },
         "ReactStartWar", Outcome::Complete, QuestFailNone},
        {"first contact", [&](Cast& c) { game().getQuestBoard().onCovenantsMet(players, c.stranger); },
         "ReactLocateAnyRace", Outcome::Complete, QuestFailNone},
        {"the wanted planet is colonised",
         [&](Cast& c) { tellAll([&](Quest& q) { q.onPlanetColonized(c.planet, c.stranger); }); },
         "ReactPlanetKnowledge", Outcome::Obsolete, QuestFailNone},
        {"the giver learns the technology",
         [&](Cast& c) { tellAll([&](Quest& q) { q.onTechnologyLearned(c.planetGiver, c.technology); }); },
         "ReactTechnology", Outcome::Obsolete, QuestFailNone},
        {"the evidence's giver dies",
         [&](Cast& c) { tellAll([&](Quest& q) { q.onNpcDied(c.evidenceGiver, QuestFailNpcDied); }); },
         "ReactEvidence", Outcome::Failed, QuestFailNpcDied},
        {"the debtor is paid", [&](Cast& c) { game().getQuestBoard().onNpcDonation(c.debtor, player); },
         "ReactDebt", Outcome::Complete, QuestFailNone},
        {"a player's sabotage",
         [&](Cast& c) { game().getQuestBoard().onSabotageDone(0, player, c.sabotaged); }, "ReactSabotage",
         Outcome::Complete, QuestFailNone},
        {"a listed trap is disarmed", [&](Cast& c) { tellAll([&](Quest& q) { q.onTrapDisarmed(c.trap); }); },
         "ReactTraps", Outcome::Advanced, QuestFailNone},
        {"a member of the covenant dies",
         [&](Cast& c) { tellAll([&](Quest& q) { q.onCovenantMemberDied(c.memberShip); }); },
         "ReactKillMember", Outcome::Advanced, QuestFailNone},
        {"the game is won", [&](Cast&) { tellAll([](Quest& q) { q.onGameWon(); }); }, "ReactGameWin",
         Outcome::Complete, QuestFailNone},
        {"the player dies", [&](Cast&) { game().onPlayerDied(player, nullptr); }, "ReactPlayerDies",
         Outcome::Failed, QuestFailPlayerKilled},
        {"a planet leaves its covenant",
         [&](Cast& c) { tellAll([&](Quest& q) { q.onPlanetLeftCovenant(c.planet); }); }, "ReactPlanetLeaves",
         Outcome::Obsolete, QuestFailNone},
    };

    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Comes before the new cast, so no quest of the previous round can hear this round's
        // event.
        clearQuests();

        // The empty braces set the pointers to null until they are filled in below.
        Cast c{};
        c.doomed = addCovenant();
        c.guarded = addCovenant();
        c.warGiver = addCovenant();
        c.warTarget = addCovenant();
        c.planetGiver = addCovenant();
        c.members = addCovenant();
        c.stranger = addCovenant();
        // Puts the two sides at peace in both directions, so that the declaration of war is a real
        // change of treaty.
        for (Covenant* side : {c.warGiver, c.warTarget})
            for (Covenant* other : {c.warGiver, c.warTarget})
                if (side != other)
                    side->setTreaty(other->covenantIndex, CovenantTreatyPeace);
        c.planet = addPlanet();
        c.evidenceGiver = addNpc();
        c.debtor = addNpc();
        // Belongs to the stranger, the same covenant that is met and that colonises the planet in
        // other rows; the sabotage quest must not answer to those.
        c.sabotaged = addPlanet(c.stranger);
        addMemberPlanet(c.members);
        c.memberShip = addActor();
        // The ship shares the covenant's index but is not put on its member list. The kill quest
        // must recognise it by covenant, as its own target is a different actor, a planet.
        c.memberShip->setCovenantIndex(c.members->covenantIndex);
        c.trap = addActor();
        c.technology = entry("ComponentHeavy5");

        // Assigning into the map also yields the quest, so one expression places it, records it
        // under its entry name and lets the caller wire it.
        auto add = [&](const char* name) { return c.quests[name] = place(name); };
        add("ReactDestroyCovenant")->targetCovenant = c.doomed->covenantIndex;
        add("ReactProtectCovenant")->targetCovenant = c.guarded->covenantIndex;
        Quest* war = add("ReactStartWar");
        // The giver and the target are the two sides that go to war in the treaty row, where this
        // quest must complete.
        war->giverCovenant = c.warGiver->covenantIndex;
        war->targetCovenant = c.warTarget->covenantIndex;
        add("ReactLocateAnyRace");
        Quest* knowledge = add("ReactPlanetKnowledge");
        // The second NPC is the planet that is wanted. The colonising covenant is not the giver's,
        // so the row covers a planet lost to someone else.
        knowledge->npc2 = c.planet;
        knowledge->giverCovenant = c.planetGiver->covenantIndex;
        Quest* technology = add("ReactTechnology");
        // The same technology is handed to the event, and the learner is the giver's covenant.
        technology->itemEntry = c.technology;
        technology->giverCovenant = c.planetGiver->covenantIndex;
        // The evidence entry allows a move to another planet, but this giver is an NPC without a
        // covenant, so its death has to fail the quest.
        add("ReactEvidence")->npc1 = c.evidenceGiver;
        add("ReactDebt")->npc1 = c.debtor;
        add("ReactSabotage")->npc2 = c.sabotaged;
        // The trap is put on the quest's own list, which is how the quest tells its traps from
        // others.
        add("ReactTraps")->addEntity(c.trap);
        add("ReactKillMember")->npc2 = c.members->getRandomPlanet(nullptr);
        add("ReactGameWin");
        add("ReactPlayerDies");
        add("ReactPlanetLeaves");

        test.event(c);

        for (const auto& [name, quest] : c.quests) {
            SCOPED_TRACE(name);
            // Fatal, because the checks below read through the saved pointer, which is good only
            // while the board still has the quest under its index.
            ASSERT_EQ(game().getQuestBoard().getQuest(quest->index), quest) << "held quests stay in the list";
            // One side is a std::string, so this compares the text and not two addresses.
            const bool concerned = name == test.concerned;
            const Outcome expected = concerned ? test.outcome : Outcome::Open;
            EXPECT_STREQ(outcomeName(outcomeOf(*quest)), outcomeName(expected));
            // Obsolete and failed quests both count as ended, and holders must be told of either.
            const bool ended = expected == Outcome::Failed || expected == Outcome::Obsolete;
            EXPECT_EQ(toldEnded(quest->index), ended);
            // A paid debt completes on the quest itself; the world tells
            // no one.
            EXPECT_EQ(toldComplete(quest->index), expected == Outcome::Complete && name != "ReactDebt");
            // The reason is checked for real failures alone; for the obsolete rows the table's
            // reason is just a filler.
            if (concerned && expected == Outcome::Failed) {
                EXPECT_EQ(quest->failReason, test.reason);
            }
        }
    }
}

TEST_F(QuestReactionTest, TreatyQuestsCompleteOnlyOnTheTreatyTheyAskFor)
{
    // One treaty change. The first flag picks who makes it, the second whom it is made with; by
    // default it is between the quest's giver and its target.
    struct Case {
        const char* name;
        const char* quest;
        int treaty;
        bool playersSide; // the first covenant of the change is the players'
        bool otherTarget; // the second is not the quest's target
        bool completes;
    };
    // The war quest takes peace or a non-aggression pact, but not a ceasefire or a raid. The
    // alliance quests take nothing less than an alliance, not even a mutual protection pact, and
    // the players' one also needs the players to be a party to it.
    const Case cases[] = {
        {"peace ends a war", "ReactStopWar", CovenantTreatyPeace, false, false, true},
        {"a non-aggression pact ends a war", "ReactStopWar", CovenantTreatyNonAggressionPact, false, false,
         true},
        {"a ceasefire does not end a war", "ReactStopWar", CovenantTreatyCeasefire, false, false, false},
        {"a raid does not end a war", "ReactStopWar", CovenantTreatyRaid, false, false, false},
        {"peace between others ends nothing", "ReactStopWar", CovenantTreatyPeace, false, true, false},
        {"an alliance starts one", "ReactStartAlliance", CovenantTreatyAlliance, false, false, true},
        {"a pact is no alliance", "ReactStartAlliance", CovenantTreatyMutualProtectionPact, false, false,
         false},
        {"the players ally with the target", "ReactAllyCovenant", CovenantTreatyAlliance, true, false, true},
        {"the players ally with another", "ReactAllyCovenant", CovenantTreatyAlliance, true, true, false},
        {"another covenant allies with the target", "ReactAllyCovenant", CovenantTreatyAlliance, false, false,
         false},
        {"the players make peace with the target", "ReactAllyCovenant", CovenantTreatyPeace, true, false,
         false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        clearQuests();
        Covenant* giverSide = addCovenant();
        Covenant* target = addCovenant();
        Covenant* other = addCovenant();
        // Starts all four at war with one another, set from both sides, so that each treaty in the
        // table is a change whichever pair it names.
        for (Covenant* a : {players, giverSide, target, other})
            for (Covenant* b : {players, giverSide, target, other})
                if (a != b)
                    a->setTreaty(b->covenantIndex, CovenantTreatyWar);
        Quest* quest = place(test.quest);
        quest->giverCovenant = giverSide->covenantIndex;
        quest->targetCovenant = target->covenantIndex;

        // For "the players ally with another", this gives the players and the bystander, so the
        // quest's target is left out of the change.
        Covenant* first = test.playersSide ? players : giverSide;
        Covenant* second = test.otherTarget ? other : target;
        // Either order of the two covenants counts alike.
        game().getCovenantRelations().setTreaty(second->covenantIndex, first->covenantIndex, test.treaty,
                                                true, nullptr);
        EXPECT_EQ(quest->completed, test.completes);
        // The journal must agree with the world quest: told when it completes, and not told when
        // it does not.
        EXPECT_EQ(toldComplete(quest->index), test.completes);
        EXPECT_FALSE(quest->failed);
    }
}

// A quest monster's kill counts where the quest's kind counts it: a boss
// and a spotted unique monster count their own kills, a group the kills of
// a creature of its target type, any other kind none.
TEST_F(QuestReactionTest, AQuestMonstersKillCountsForTheKindsThatCountIt)
{
    // The rules must know the type; without it the goals below would have nothing to match.
    MonsterType* wanted = gGameRules->findMonsterType("MonsterPirateSkiff");
    ASSERT_NE(wanted, nullptr);
    // Says which kills the kind counts: those by the quest's own monster, those by a creature of
    // the wanted type, or neither.
    struct Case {
        QuestType type;
        bool countsSubject;
        bool countsTargetType;
    } cases[] = {
        {QuestTypeBoss, true, false},
        {QuestTypeUniqueMonsterSpotted, true, false},
        {QuestTypeKillMonsterGroup, false, true},
        {QuestTypeEscort, false, false},
    };
    for (const Case& c : cases) {
        const String name = gQuestTypeNames.numToName(c.type);
        // A single entry serves for all four kinds, as the kind is overwritten on the quest right
        // after.
        Quest* quest = place("ReactDelivery", false);
        quest->questType = c.type;
        quest->setTargetMonsterType(wanted);
        quest->goals.assign(1, QuestGoal());
        quest->goals[0].monsterType = wanted;
        // At most two kills are tried that could count, so a requirement of 5 keeps the goal from
        // being reached and the quest from completing halfway through the checks.
        quest->goals[0].required = 5;
        Actor* subject = addActor();
        // The second NPC is the quest's own monster, called the subject below.
        quest->npc2 = subject;
        auto* hunter = new Actor;
        // The hunter is of the wanted type without belonging to the quest, which separates the two
        // ways of counting.
        hunter->setMonsterType(wanted, 1, false);
        hunter->setPosition(Position(1, Vector2(60.0f, 60.0f)));
        ASSERT_NE(game().getEntityTable().addEntity(hunter), -1);
        Actor* victim = addActor();

        // The killer is the first argument, the victim the second.
        quest->onQuestMonsterKill(subject, victim);
        EXPECT_EQ(quest->counter, c.countsSubject ? 1 : 0) << name << ": the subject's kill";
        quest->onQuestMonsterKill(hunter, victim);
        // The counter keeps the first kill. A boss quest stays at 1, a group goes from 0 to 1, an
        // escort stays at 0.
        EXPECT_EQ(quest->counter, (c.countsSubject ? 1 : 0) + (c.countsTargetType ? 1 : 0))
            << name << ": a kill by the target type";
        // The subject is now the one that dies, which must not be taken for its own kill. The next
        // call also checks that a death without a killer is accepted and counts for nothing.
        quest->onQuestMonsterKill(victim, subject);
        quest->onQuestMonsterKill(nullptr, subject);
        EXPECT_EQ(quest->counter, (c.countsSubject ? 1 : 0) + (c.countsTargetType ? 1 : 0))
            << name << ": a kill by anyone else";
    }
}

TEST_F(QuestReactionTest, ACovenantsDestructionEndsOnlyTheQuestsAboutIt)
{
    // The flags choose who falls; the quest's giver and target are set up alike in all rows.
    struct Case {
        const char* name;
        const char* quest;
        bool destroyTarget; // else the giver's covenant is destroyed
        bool unrelated;     // a third covenant is destroyed instead
        Outcome outcome;
    };
    // Losing the target completes only the quest that asked for its destruction. The protect, ally
    // and war rows fail instead, as does an alliance whose giver is gone.
    const Case cases[] = {
        {"the protected covenant falls", "ReactProtectCovenant", true, false, Outcome::Failed},
        {"another covenant falls", "ReactProtectCovenant", true, true, Outcome::Open},
        {"the covenant to destroy falls", "ReactDestroyCovenant", true, false, Outcome::Complete},
        {"the covenant to ally falls", "ReactAllyCovenant", true, false, Outcome::Failed},
        {"the giver of an alliance falls", "ReactStartAlliance", false, false, Outcome::Failed},
        {"the target of a war falls", "ReactStartWar", true, false, Outcome::Failed},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        clearQuests();
        Covenant* giverSide = addCovenant();
        Covenant* target = addCovenant();
        Covenant* third = addCovenant();
        Quest* quest = place(test.quest);
        quest->giverCovenant = giverSide->covenantIndex;
        quest->targetCovenant = target->covenantIndex;
        // The unrelated flag wins over the other one, so in that row the third covenant falls
        // although destroyTarget is set.
        Covenant* falls = test.unrelated ? third : test.destroyTarget ? target : giverSide;
        game().getWorldStory().onCovenantDestroyed(falls, nullptr, Position(1, Vector2(10.0f, 10.0f)));
        EXPECT_STREQ(outcomeName(outcomeOf(*quest)), outcomeName(test.outcome));
        if (test.outcome == Outcome::Failed) {
            // The fall of a covenant is reported with the same reason as the death of an NPC.
            EXPECT_EQ(quest->failReason, QuestFailNpcDied);
            EXPECT_TRUE(toldEnded(quest->index));
        }
    }
}

TEST_F(QuestReactionTest, AnEvidencePlanetThatDiesMovesToAnotherPlanetOfItsCovenant)
{
    Covenant* owners = addCovenant();
    Actor* first = addMemberPlanet(owners);
    Actor* second = addMemberPlanet(owners);
    Quest* quest = place("ReactEvidence");
    // Unlike the evidence giver in the table test, this one is a planet with a fellow member in
    // its covenant, so the quest has somewhere to move.
    quest->npc1 = first;

    first->setHealth(0);
    // Taken off the member list before the quest hears of the death, so the dead planet cannot be
    // drawn as its own replacement.
    owners->removeMember(first);
    tellAll([&](Quest& q) { q.onNpcDied(first, QuestFailNpcDied); });
    EXPECT_TRUE(quest->isOpen());
    // With the first planet gone the covenant has one member left, so the choice is certain
    // although the code may draw at random.
    EXPECT_EQ(quest->npc1.get(), second);
    // A move is no end, so the journals must show nothing.
    EXPECT_FALSE(toldEnded(quest->index));

    // The last planet has nowhere to go.
    owners->removeMember(second);
    tellAll([&](Quest& q) { q.onNpcDied(second, QuestFailNpcDied); });
    EXPECT_TRUE(quest->failed);
    EXPECT_EQ(quest->failReason, QuestFailNpcDied);
    EXPECT_TRUE(toldEnded(quest->index));
}

TEST_F(QuestReactionTest, ACompletedDebtDoesNotCompleteAgain)
{
    Actor* debtor = addNpc();
    Quest* quest = place("ReactDebt");
    quest->npc1 = debtor;
    // Negative money is a debt. A donation that leaves the debtor at -10 does not settle it;
    // reaching 0 does.
    debtor->setStat(StatMoney, -10);
    game().getQuestBoard().onNpcDonation(debtor, player);
    EXPECT_FALSE(quest->completed) << "still in debt";

    debtor->setStat(StatMoney, 0);
    game().getQuestBoard().onNpcDonation(debtor, player);
    ASSERT_TRUE(quest->completed);
    // Completing again would start its completion consequences twice.
    quest->goals.clear();
    // Resets the traces of the first completion by hand. The completed flag cannot show a second
    // one, as it is already set, but progress moving away from 0 would.
    quest->progress = 0;
    game().getQuestBoard().onNpcDonation(debtor, player);
    EXPECT_EQ(quest->progress, 0) << "not completed a second time";
}

// A debtor who owes its food is settled when a player feeds it: the food
// given from the player's bags, not any other item, and only to the debtor.
TEST_F(QuestReactionTest, FeedingAHungryDebtorSettlesTheDebt)
{
    // Says what is used and on whom; the debt is settled when both are right.
    struct Case {
        const char* item;
        bool toDebtor;
        bool settled;
    };
    const Case cases[] = {
        {"Food1", true, true},
        {"ComponentHeavy5", true, false},
        {"Food1", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        clearQuests();
        Actor* debtor = addNpc();
        Actor* neighbour = addNpc();
        // addNpc() puts them in another zone than the player, so both are moved next to the
        // player. The neighbour stands on the same spot as the debtor, so distance cannot explain
        // why only one of them counts.
        for (Actor* npc : {debtor, neighbour})
            npc->setPosition(player->getPosition() + Vector2(1.0f, 0.0f));
        Quest* quest = place("ReactFoodDebt");
        quest->npc1 = debtor;
        // Allocated because the inventory keeps the pointer; what it held in the slot before is
        // handed back and deleted by the caller.
        auto* item = new Item;
        item->setDatabaseEntry(entry(c.item));
        // In the first powerup slot, where a usable item lies at hand.
        const int slot = gGameRules->inventoryPowerupsStart;
        // An earlier case may have left its item in the slot.
        delete player->getInventory()->setItem(InventoryGroupIndexMain, slot, item);
        // Stops here if the slot did not take the item, since using an empty slot would make the
        // unsettled cases pass for the wrong reason.
        ASSERT_EQ(player->getInventory()->getItem(InventoryGroupIndexMain, slot), item);
        // Goes through the player's ordinary item use rather than calling the quest, so the way
        // from the bag to the quest is tested as well.
        player->forceUse(c.toDebtor ? debtor : neighbour, InventoryGroupIndexMain, slot);
        EXPECT_EQ(quest->completed, c.settled);
    }
}

TEST_F(QuestReactionTest, OnlyItsOwnTrapsAdvanceATrapsQuest)
{
    Actor* listed = addActor();
    Actor* other = addActor();
    Actor* last = addActor();
    // Placed without a holder, so that completing it removes it from the list.
    Quest* quest = place("ReactTraps", false);
    quest->addEntity(listed);
    quest->addEntity(last);
    // Saved now because the quest is deleted when its last trap goes, and its pointer must not be
    // read after that.
    const int index = quest->index;

    // A trap that is not on the quest's list leaves the progress at 0.
    tellAll([&](Quest& q) { q.onTrapDisarmed(other); });
    EXPECT_EQ(quest->progress, 0);
    tellAll([&](Quest& q) { q.onTrapDisarmed(listed); });
    EXPECT_EQ(quest->progress, 1);
    // The same trap reported again must not count, or a quest with two traps could be finished
    // with one.
    tellAll([&](Quest& q) { q.onTrapDisarmed(listed); });
    EXPECT_EQ(quest->progress, 1) << "a trap counts once";
    // The last trap completes it; nobody holds it, so it goes.
    tellAll([&](Quest& q) { q.onTrapDisarmed(last); });
    EXPECT_EQ(game().getQuestBoard().getQuest(index), nullptr);
}

TEST_F(QuestReactionTest, DecliningATreasureMapEndsEveryOtherHoldersCopy)
{
    TestPlayer* other = world.addPlayer(Position(1, Vector2(300.0f, 300.0f)));
    ASSERT_NE(other, nullptr);
    Quest* map = place("ReactTreasureMap");
    // Kept for the checks after the quest is deleted, when the map pointer is no longer valid.
    const int index = map->index;
    other->addQuest(index);

    // declineQuest() takes a journal slot, not a quest index, hence the lookup.
    player->declineQuest(player->findQuestSlot(index));
    EXPECT_EQ(game().getQuestBoard().getQuest(index), nullptr) << "the map goes with the world quest";
    EXPECT_FALSE(other->holdsQuest(index)) << "no copy keeps the freed index";
    EXPECT_FALSE(player->holdsQuest(index));
    // The player who declined is not counted; the one failure belongs to the other holder.
    EXPECT_EQ(failuresTold(), 1) << "the other holder is told it ended, once";

    // A new quest takes the freed index; nobody holds it by mistake.
    Quest* next = place("ReactGameWin", false);
    // This is why stale copies matter: freed indexes are given out again, and a copy still
    // carrying the old one would now stand for an unrelated quest.
    EXPECT_EQ(next->index, index);
    EXPECT_FALSE(other->holdsQuest(index));
}

TEST_F(QuestReactionTest, DecliningAQuestThatFailsIfDeclined)
{
    TestPlayer* other = world.addPlayer(Position(1, Vector2(300.0f, 300.0f)));
    ASSERT_NE(other, nullptr);
    // Unlike the treasure map, this kind stays in the list after one player declines it, as long
    // as someone else holds it.
    Quest* quest = place("ReactDeclineFails");
    const int index = quest->index;
    other->addQuest(index);

    // Declining does two things here: it fails the world quest for everybody and frees the
    // decliner's own slot.
    player->declineQuest(player->findQuestSlot(index));
    ASSERT_EQ(game().getQuestBoard().getQuest(index), quest) << "still held by the other player";
    EXPECT_TRUE(quest->failed);
    EXPECT_FALSE(quest->obsolete);
    ASSERT_TRUE(other->holdsQuest(index));
    // The other holder keeps the slot, but the copy in it must show the failure.
    EXPECT_TRUE(other->findQuestCopy(index)->failed);
    EXPECT_FALSE(player->holdsQuest(index));

    // Giving up the last copy is what finally removes the failed quest.
    other->declineQuest(other->findQuestSlot(index));
    EXPECT_EQ(game().getQuestBoard().getQuest(index), nullptr) << "a failed quest nobody holds goes";
}

// A quest that already failed keeps what its first failure left: the
// handlers that test only "not complete" or "not solved" reach it too.
TEST_F(QuestReactionTest, AFailedQuestKeepsItsFirstReasonAndIsReportedOnce)
{
    // The second event receives the quest, the giver's covenant, the giver and the planet, in that
    // order; a row leaves the ones it does not need unnamed.
    struct Case {
        const char* name;
        std::function<void(Quest&, Covenant*, Actor*, Actor*)> second;
    };
    // Each of these would end an open quest or mark it in its own way, for instance as obsolete.
    // On a quest that has already failed they must change nothing.
    const Case cases[] = {
        {"its planet is colonised",
         [&](Quest&, Covenant* giver, Actor*, Actor* planet) {
             tellAll([&](Quest& q) { q.onPlanetColonized(planet, giver); });
         }},
        {"the giver discovers its planet",
         [&](Quest&, Covenant* giver, Actor*, Actor* planet) {
             tellAll([&](Quest& q) { q.onPlanetDiscovered(planet, giver); });
         }},
        {"another covenant discovers its planet",
         [&](Quest&, Covenant*, Actor*, Actor* planet) {
             Covenant* finder = addCovenant();
             tellAll([&](Quest& q) { q.onPlanetDiscovered(planet, finder); });
         }},
        {"a holder dies", [&](Quest&, Covenant*, Actor*, Actor*) { game().onPlayerDied(player, nullptr); }},
        {"its giver dies again",
         [&](Quest&, Covenant*, Actor* giver, Actor*) {
             tellAll([&](Quest& q) { q.onNpcDied(giver, QuestFailNpcDied); });
         }},
        {"its technology is learnt",
         [&](Quest& q, Covenant* giver, Actor*, Actor*) {
             // The technology handler concerns another kind of quest, so this row changes the kind
             // and wires the item after the first failure. The inner lambda names its quest
             // differently to keep it apart from the captured one.
             q.questType = QuestTypeTechnologyKnowledge;
             q.itemEntry = entry("ComponentHeavy5");
             tellAll([&](Quest& each) { each.onTechnologyLearned(giver, q.itemEntry); });
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        clearQuests();
        Covenant* giverSide = addCovenant();
        Actor* giver = addNpc();
        Actor* planet = addPlanet();
        // This entry combines a planet to learn about with failing on a holder's death, so one
        // quest can be reached by the rows about planets, holders and givers.
        Quest* quest = place("ReactTwiceFailed");
        quest->giverCovenant = giverSide->covenantIndex;
        quest->npc1 = giver;
        quest->npc2 = planet;
        // The first failure uses a reason that the later events do not, so an overwritten reason
        // would be noticed.
        tellAll([&](Quest& q) { q.onNpcDied(giver, QuestFailGiverKilled); });
        ASSERT_TRUE(quest->failed);
        ASSERT_TRUE(toldEnded(quest->index));
        // Taken after the first failure was told; a second notice would raise the count above it.
        const int told = failuresTold();

        test.second(*quest, giverSide, giver, planet);
        ASSERT_EQ(game().getQuestBoard().getQuest(quest->index), quest);
        EXPECT_EQ(quest->failReason, QuestFailGiverKilled);
        // Colonising the planet would make an open quest obsolete; the flag must not be added to a
        // quest that failed for another reason.
        EXPECT_FALSE(quest->obsolete);
        EXPECT_EQ(failuresTold(), told) << "no second end notice";
    }
}

TEST_F(QuestReactionTest, APlanetNoLongerWantedEndsOrRefusesTheQuest)
{
    Covenant* giverSide = addCovenant();
    Actor* peopled = addPlanet();
    // A populated planet is one that a plain knowledge quest no longer wants.
    peopled->setStat(StatPopulation, 5000);
    // Makes sure that the stat really shows up as population; otherwise the planet would still be
    // wanted and the checks below would mean nothing.
    ASSERT_GT(peopled->getPopulation(), 0.0f);

    Quest* refused = place("ReactPlanetKnowledge", false);
    refused->giverCovenant = giverSide->covenantIndex;
    refused->npc2 = peopled;
    // With true the quest is turned down before it starts: it is marked refused and does not count
    // as failed. The later calls pass false, for a quest already in play.
    refused->checkPlanetStillWanted(true);
    EXPECT_TRUE(refused->refused);
    EXPECT_FALSE(refused->failed);

    Quest* latest = place("ReactPlanetKnowledgeLatest");
    latest->giverCovenant = giverSide->covenantIndex;
    latest->npc2 = peopled;
    // Same planet and same call as for the held quest below, so the entry's WantLatestData setting
    // is what keeps this one open.
    latest->checkPlanetStillWanted(false);
    EXPECT_TRUE(latest->isOpen()) << "WantLatestData wants it anyway";

    Quest* held = place("ReactPlanetKnowledge");
    held->giverCovenant = giverSide->covenantIndex;
    held->npc2 = peopled;
    held->checkPlanetStillWanted(false);
    EXPECT_TRUE(held->failed);
    // An unwanted planet fails the quest without marking it obsolete, in contrast to a planet that
    // is colonised.
    EXPECT_FALSE(held->obsolete);
    EXPECT_FALSE(toldEnded(held->index)) << "no end notice for a planet no longer wanted";
    EXPECT_EQ(game().getQuestBoard().getQuest(held->index), held) << "kept while held";

    Quest* unheld = place("ReactPlanetKnowledge", false);
    // The check deletes a quest that has no holder, so the index is read first.
    const int unheldIndex = unheld->index;
    unheld->giverCovenant = giverSide->covenantIndex;
    unheld->npc2 = peopled;
    unheld->checkPlanetStillWanted(false);
    EXPECT_EQ(game().getQuestBoard().getQuest(unheldIndex), nullptr);
}

TEST_F(QuestReactionTest, TheNeededItemIsWantedOnlyAtItsLevelAndVendor)
{
    Actor* vendor = addNpc();
    Actor* otherVendor = addNpc();
    Quest* quest = place("ReactNeededItem");
    quest->npc1 = vendor;
    DatabaseEntry* needed = entry("ComponentHeavy5");
    DatabaseEntry* otherItem = entry("ComponentHeavy25");

    // Item, level and vendor must all fit. The rows change one thing at a time from a matching
    // start, except that wrong items and vendors come with a level high enough not to be the
    // cause.
    struct Case {
        const char* name;
        const Entity* vendor;
        DatabaseEntry* item;
        int level;
        bool wanted;
    };
    // The wanted level is a minimum: 5 and 9 are accepted, 4 is not.
    const Case cases[] = {
        {"the item at the quest level", vendor, needed, 5, true},
        {"the item above it", vendor, needed, 9, true},
        {"the item below it", vendor, needed, 4, false},
        {"another item", vendor, otherItem, 9, false},
        {"another vendor", otherVendor, needed, 9, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The question can be asked with an entry and a level or with an actual item. Both forms
        // are checked on every row so that they cannot drift apart.
        EXPECT_EQ(quest->isNeededItemFor(test.vendor, test.item, test.level), test.wanted);
        Item item;
        item.setDatabaseEntry(test.item);
        item.level = test.level;
        EXPECT_EQ(quest->isNeededItemForNpc(test.vendor, &item), test.wanted);
    }

    // Starts at a value that cannot be the answer, so the 5 read below must have been written by
    // the call.
    int minLevel = -1;
    EXPECT_EQ(quest->getNeededItem(minLevel), needed);
    EXPECT_EQ(minLevel, 5);

    // Sold to its vendor, it completes the quest.
    Item sold;
    sold.setDatabaseEntry(needed);
    // Exactly the minimum level, the lowest that may complete the quest.
    sold.level = 5;
    tellAll([&](Quest& q) { q.onItemSoldToNpc(vendor, &sold); });
    EXPECT_TRUE(quest->completed);
    EXPECT_TRUE(toldComplete(quest->index));
    EXPECT_EQ(quest->getNeededItem(minLevel), nullptr) << "no search for a complete quest";
    // The same vendor, item and level were accepted in the table above; being complete is what
    // changes the answer.
    EXPECT_FALSE(quest->isNeededItemFor(vendor, needed, 5));
}

TEST_F(QuestReactionTest, AQuestItemCopyAnswersAsItsWorldQuest)
{
    // This local hides the fixture's member of the same name for the rest of the test. place() is
    // a member function and still uses the fixture's world.
    Quest* world = place("ReactLevelItem");
    DatabaseEntry* itemEntry = entry("ComponentHeavy5");
    world->itemEntry = itemEntry;
    Actor* spawned = addActor();
    Actor* stray = addActor();
    // Lists the actor among those the quest placed. The stray one is left out and is refused,
    // although the item entry asked about is the same.
    world->addEntity(spawned);

    Quest copy(true);
    copy.copyFrom(*world);
    EXPECT_TRUE(world->isQuestItem(itemEntry, spawned));
    EXPECT_FALSE(world->isQuestItem(itemEntry, stray)) << "only the items the quest placed";
    // The copy gives the same answer for the placed actor as the quest it was made from.
    EXPECT_TRUE(copy.isQuestItem(itemEntry, spawned));
    // The right actor is not enough: the item entry has to match as well.
    EXPECT_FALSE(copy.isQuestItem(entry("ComponentHeavy25"), spawned));

    const int index = world->index;
    // Removes the holder's journal copy before the quest is deleted, so that no slot is left with
    // a freed index.
    player->clearQuestCopy(index);
    game().getQuestBoard().deleteQuestAt(index);
    // Nothing in the copy itself was changed, so its answer must depend on looking the world quest
    // up again.
    EXPECT_FALSE(copy.isQuestItem(itemEntry, spawned)) << "its world quest is gone";
}

TEST_F(QuestReactionTest, AQuestChestOpensOnceItsQuestIsComplete)
{
    Actor* questChest = addActor();
    Actor* otherChest = addActor();
    Quest* quest = place("ReactTreasureMap");
    quest->chest = questChest;
    EXPECT_FALSE(quest->allowsChestOpen(questChest));
    // A quest has a say over its own chest only and does not hold others shut.
    EXPECT_TRUE(quest->allowsChestOpen(otherChest));
    // The board refuses the chest because a quest in its list does.
    EXPECT_FALSE(game().getQuestBoard().canOpenChest(questChest));
    // Sets the flag directly, without the consequences of completing, so the chest depends on this
    // state alone.
    quest->completed = true;
    EXPECT_TRUE(quest->allowsChestOpen(questChest));
    EXPECT_TRUE(game().getQuestBoard().canOpenChest(questChest));
}

TEST_F(QuestReactionTest, ItemsProjectilesAndDeliveriesEndOnlyTheirOwnQuests)
{
    // Holds none of the quests, which makes the same event harmless when it comes through this
    // player.
    TestPlayer* stranger = world.addPlayer(Position(1, Vector2(300.0f, 300.0f)));
    ASSERT_NE(stranger, nullptr);
    Item kept;
    // The quest's entry names BaseComponentHeavy while this item is ComponentHeavy5. The quest
    // must still take it as its own, so a comparison for the identical entry would not do.
    kept.setDatabaseEntry(entry("ComponentHeavy5"));
    Item other;
    other.setDatabaseEntry(entry("Food1"));

    struct Case {
        const char* name;
        const char* quest;
        std::function<void(Quest&)> event;
        Outcome outcome;
    };
    // The rows come in pairs, one that concerns the quest and others that differ in the item, the
    // player, the place or the receiver. For projectiles zone 0 counts as town and zone 2 does
    // not.
    const Case cases[] = {
        {"its item breaks", "ReactKeepItem", [&](Quest&) { game().getQuestBoard().onItemBroken(&kept, player); },
         Outcome::Failed},
        {"another item breaks", "ReactKeepItem", [&](Quest&) { game().getQuestBoard().onItemBroken(&other, player); },
         Outcome::Open},
        {"its item breaks on a stranger", "ReactKeepItem",
         [&](Quest&) { game().getQuestBoard().onItemBroken(&kept, stranger); }, Outcome::Open},
        {"its item is moved", "ReactKeepItem", [&](Quest&) { game().getQuestBoard().onItemMoved(&kept, player); },
         Outcome::Failed},
        {"a projectile caught in town", "ReactInfestation",
         [&](Quest&) { game().getQuestBoard().onProjectileEvent(addActor(Position(0, Vector2(30.0f, 30.0f))), player); },
         Outcome::Advanced},
        {"a projectile caught out of town", "ReactInfestation",
         [&](Quest&) { game().getQuestBoard().onProjectileEvent(addActor(Position(2, Vector2(30.0f, 30.0f))), player); },
         Outcome::Open},
        {"the package reaches its receiver", "ReactDelivery",
         [&](Quest& q) { EXPECT_TRUE(q.deliver(player, q.npc2.get())); }, Outcome::Complete},
        {"the package reaches someone else", "ReactDelivery",
         [&](Quest& q) { EXPECT_FALSE(q.deliver(player, q.npc1.get())); }, Outcome::Open},
        {"a stranger brings the package", "ReactDelivery",
         [&](Quest& q) { EXPECT_FALSE(q.deliver(stranger, q.npc2.get())); }, Outcome::Open},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        clearQuests();
        Quest* quest = place(test.quest);
        quest->npc1 = addNpc();
        quest->npc2 = addNpc();
        // Kept for comparing addresses only. A successful delivery releases the receiver, so this
        // pointer must not be followed afterwards.
        const Entity* receiver = quest->npc2.get();
        test.event(*quest);
        EXPECT_STREQ(outcomeName(outcomeOf(*quest)), outcomeName(test.outcome));
        EXPECT_EQ(toldEnded(quest->index), test.outcome == Outcome::Failed);
        if (test.outcome == Outcome::Failed) {
            // Losing or moving the item fails the quest without a particular reason.
            EXPECT_EQ(quest->failReason, QuestFailNone);
        }
        // Wrapping the literal in a std::string makes this a comparison of text; two plain
        // character pointers would be compared by address.
        if (test.quest == std::string("ReactDelivery")) {
            EXPECT_EQ(quest->npc2.get() == receiver, test.outcome != Outcome::Complete)
                << "the receiver takes the package and leaves";
        }
    }
}

TEST_F(QuestReactionTest, AnotherQuestsReleasedActorFailsTheQuestsThatNeedIt)
{
    // A delivery hands its package over and its receiver leaves; a second
    // quest that needs the receiver loses it, unless the receiver is an NPC
    // (the world tells the quests of those when they leave town).
    struct Case {
        // The receiver is shared by both quests; the flags say whether it is an NPC and in which
        // of the other quest's two places it stands.
        const char* name;
        bool receiverIsNpc;
        bool asNpc1;
        Outcome other;
    };
    const Case cases[] = {
        {"the other's first NPC leaves", false, true, Outcome::Failed},
        {"the other's second NPC leaves", false, false, Outcome::Failed},
        {"a town NPC leaves", true, true, Outcome::Open},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        clearQuests();
        Quest* delivery = place("ReactDelivery");
        // Any kind that a delivery does not itself concern would do; what matters is that it
        // refers to the receiver.
        Quest* other = place("ReactDeclineFails");
        delivery->npc1 = addNpc();
        // Both variants start in the same zone, so the NPC flag is what makes the rows differ.
        Actor* receiver = test.receiverIsNpc ? addNpc() : addActor(Position(0, Vector2(90.0f, 90.0f)));
        delivery->npc2 = receiver;
        (test.asNpc1 ? other->npc1 : other->npc2) = receiver;
        (test.asNpc1 ? other->npc2 : other->npc1) = addNpc();
        // The delivery entry has RemoveNpc2 set, so success releases the receiver, and that
        // release is what the other quest reacts to.
        ASSERT_TRUE(delivery->deliver(player, receiver));
        EXPECT_STREQ(outcomeName(outcomeOf(*delivery)), outcomeName(Outcome::Complete));
        // The delivery completes in every row; the other quest fails only when the released actor
        // was no NPC.
        EXPECT_STREQ(outcomeName(outcomeOf(*other)), outcomeName(test.other));
        EXPECT_EQ(toldEnded(other->index), test.other == Outcome::Failed);
    }
}

TEST_F(QuestReactionTest, AFoundTechnologyOfTheSameFamilyAndLevelCompletesTheSearch)
{
    struct Case {
        const char* name;
        const char* wanted;
        const char* found;
        bool completes;
    };
    // A find of the same family counts from the wanted level upwards: Heavy25 answers a search for
    // Heavy5, but not the other way round. Medium25 has the higher number too, yet fails for its
    // family.
    const Case cases[] = {
        {"the technology itself", "ComponentHeavy5", "ComponentHeavy5", true},
        {"a better one of its family", "ComponentHeavy5", "ComponentHeavy25", true},
        {"a weaker one of its family", "ComponentHeavy25", "ComponentHeavy5", false},
        {"one of another family", "ComponentHeavy5", "ComponentMedium25", false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        clearQuests();
        Quest* quest = place("ReactTechnology");
        quest->itemEntry = entry(test.wanted);
        // The event names no finder, so the quest judges by the technology alone.
        tellAll([&](Quest& q) { q.onTechnologyFound(entry(test.found)); });
        EXPECT_EQ(quest->completed, test.completes);
        EXPECT_EQ(toldComplete(quest->index), test.completes);
    }

    // Found again, a complete search is not completed a second time.
    Quest* done = place("ReactTechnology");
    done->itemEntry = entry("ComponentHeavy5");
    tellAll([&](Quest& q) { q.onTechnologyFound(entry("ComponentHeavy5")); });
    ASSERT_TRUE(done->completed);
    // The completed flag stays set, so progress is put back to 0 as the trace that a second
    // completion would disturb.
    done->progress = 0;
    // Uses the better technology, which the table shows would complete a search that is still
    // open.
    tellAll([&](Quest& q) { q.onTechnologyFound(entry("ComponentHeavy25")); });
    EXPECT_EQ(done->progress, 0);
}

}  // namespace quest_reaction_test
