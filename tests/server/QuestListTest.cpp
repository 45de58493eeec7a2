// The world's quest list: events handed to every quest, the queries over the
// list, the players' copies, the level of a new quest, offers, solving and
// pruning old quests.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "assets/Database.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "rules/QuestDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/creatures/Vendor.h"
#include "server/game/Game.h"
#include "server/game/SpawnSystem.h"
#include "server/quests/Quest.h"

#include "../support/PackOverlay.h"
#include "../support/ServerTestWorld.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace quest_list_test {

namespace {

// Definitions whose flags the list reads; an entry's type comes from its
// "Type" key.
const char* const questEntries = R"(
QuestPreventsWinDiplomatic
{
    Type                     Quest
    PreventsWinDiplomatic    1
}
QuestPreventsWinMilitary
{
    Type                     Quest
    PreventsWinMilitary      1
}
QuestPreventsWinEconomic
{
    Type                     Quest
    PreventsWinEconomic      1
}
QuestPreventsWinFear
{
    Type                     Quest
    PreventsWinFear          1
}
QuestPreventsWinLegend
{
    Type                     Quest
    PreventsWinLegend        1
}
QuestAutoGive
{
    Type                     Quest
    AutoGiveToPlayer         1
}
QuestAutoGiveWhenCompleted
{
    Type                     Quest
    AutoGiveToPlayerWhenCompleted 1
}
QuestOptional
{
    Type                     Quest
    Optional                 1
}
QuestOld
{
    Type                     Quest
    ActiveQuest              1
    CanRemoveFromAge         1
}
QuestActiveOnly
{
    Type                     Quest
    ActiveQuest              1
}
QuestRarerTarget
{
    Type                     Quest
    MonsterRarityMultiplier  4
}
QuestMuchRarerTarget
{
    Type                     Quest
    MonsterRarityMultiplier  3
}
)";

// Writes "<index> <what>" for each notice and question it gets, and answers
// as the test sets it up.
class RecordingQuest : public Quest {
  public:
    // Keeps a reference to the fixture's log, not a copy, so the notes of several quests land in
    // one list and their relative order can be checked.
    explicit RecordingQuest(std::vector<std::string>& log, bool* destroyed = nullptr)
        : log(log), destroyed(destroyed)
    {
    }
    // Writes no note on purpose: the fixture declares log after world, so log is destroyed first,
    // and a quest the world still owned at teardown would find it gone.
    ~RecordingQuest() override
    {
        if (destroyed)
            *destroyed = true;
    }

    void onGateActivated(Entity*, Player*) override { note("gate"); }
    void onItemMoved(ItemBase*, Player*) override { note("moved"); }
    void onItemBroken(ItemBase*, Entity*) override { note("broken"); }
    void onStarbaseBuilt(Entity*) override { note("starbase"); }
    // Answering true means this quest takes the escalation, and the list then asks no later quest.
    // The note comes before the answer, so the log shows who was asked even when the answer is
    // false.
    bool escalate(Entity*, int, float) override
    {
        note("escalate");
        return takesEscalation;
    }
    void onSabotageDone(int, Entity*, Entity*) override { note("sabotage"); }
    void onPropagandaDone(int, Entity*, Entity*) override { note("propaganda"); }
    void takeVendorItem(Entity*, int, int) override { note("vendor"); }
    // Unlike escalate, a true answer here does not end the round: the quests after this one still
    // hear of the sale.
    bool onItemSoldToVendor(Entity*, Entity*, int, int) override
    {
        note("sold");
        return takesSoldItem;
    }
    void onCovenantsPaid(Covenant*, Covenant*) override { note("paid"); }
    void onNpcDonation(Entity*, Entity*) override { note("donation"); }
    void onActorsMet(Entity*, Entity*) override { note("met"); }
    // Here false is the deciding answer: one refusal settles the question, while true passes it on
    // to the next quest. The gate question below works the same way.
    bool allowsChestOpening(Entity*) override
    {
        note("chest");
        return allowsChest;
    }
    bool allowsGateUse(const Position&, const Position&, const String&) override
    {
        note("gateUse");
        return allowsGate;
    }
    void onProjectileEvent(Entity*, Entity*) override { note("projectile"); }
    void onItemInstalled(ItemBase*, Entity*, Entity*) override { note("installed"); }
    void onEntityScanned(Entity*, Entity*) override { note("scanned"); }
    void onPlayerTeleported(Player*, const Position&, const Position&) override { note("teleported"); }
    void onGroundTrapTriggered(Entity*) override { note("trap"); }
    void onActorAttacked(Entity*, Entity*) override { note("attacked"); }
    void onQuestEntityEvent(Entity*, int) override { note("entity"); }
    void answerQuestion(Player*, Entity*, int) override { note("answer"); }
    // Leaves no note, so being asked during pruning does not show up in the log.
    bool mayBeRemoved() const override { return removable; }
    // The base class moves progress first, so the comparison sees the new value. Completion is set
    // as a bare flag without calling complete(), so a "completed" note can only come from the list
    // reacting to that flag.
    void advanceProgress(int steps) override
    {
        Quest::advanceProgress(steps);
        if (completeAtProgress > 0 && progress >= completeAtProgress)
            completed = true;
    }
    // Replaces the base effect entirely and only remembers who was involved, so a test can check
    // the pair without the effect changing the world.
    void applyNpcEffect(Player* player, Entity* npc) override
    {
        note("npcEffect");
        effectPlayer = player;
        effectNpc = npc;
    }
    // The note follows the base call, so it stands for a start that has run through.
    void start(Quest* parent) override
    {
        Quest::start(parent);
        note("start");
    }
    // Takes its snapshot after the base class has given the rewards but before control returns to
    // the list. Whatever the list does after solve(), such as clearing the players' copies, is
    // therefore not yet visible in it.
    void solve(Player* solver) override
    {
        Quest::solve(solver);
        note("solve");
        if (solveFacts) {
            solveFacts->solver = solver;
            solveFacts->summaryCount = gGame->getVictory().questsSolved;
            // Asks the watched player for this quest's own index. Without a watched player the
            // result is false instead of a null access.
            solveFacts->held = solveFacts->watched && solveFacts->watched->holdsQuest(index);
        }
    }
    // Records the call and then passes on the base class's own answer, so the real rule decides
    // whether the covenant takes the quest.
    bool onSolvedByCovenant(Covenant* covenant) override
    {
        note("solvedByCovenant");
        solvingCovenant = covenant;
        return Quest::onSolvedByCovenant(covenant);
    }
    void complete() override
    {
        Quest::complete();
        note("completed");
    }

    std::vector<std::string>& log;
    bool* destroyed;
    bool takesEscalation = false;
    bool allowsChest = true;
    bool takesSoldItem = false;
    bool allowsGate = true;
    bool removable = true;
    // 0 switches the automatic completion off. With 2, the first step leaves the quest open at
    // progress 1 and the second completes it.
    int completeAtProgress = 0;
    Player* effectPlayer = nullptr;
    Entity* effectNpc = nullptr;
    Covenant* solvingCovenant = nullptr;
    // What the world looked like while the quest gave its rewards; kept
    // outside, since solving destroys the quest.
    struct SolveFacts {
        // Set by the test before solving; the three fields after it are filled in by solve().
        const Player* watched = nullptr;
        Entity* solver = nullptr;
        // Starts at -1, which no count of solved quests can be, so a solve() that never ran is not
        // mistaken for a summary of 0.
        int summaryCount = -1;
        bool held = false;
    };
    SolveFacts* solveFacts = nullptr;

  private:
    // Reads index at the moment of the note, so a quest placed by addQuest logs the entry the list
    // gave it, for example "2 start".
    void note(const char* what) { log.push_back(std::to_string(index) + " " + what); }
};

// Builds a world from a pack holding the definitions above and offers helpers to fill its quest
// list, actors and players. Tests place quests, send something through the quest board and compare
// the shared log; those that walk through a table of cases often reset the world between them.
class QuestListTest : public testing::Test {
  protected:
    void SetUp() override
    {
        const String pack = packWithDatabaseFile("quest-list", "Quests.gdb", "Quest", questEntries);
        // A fatal failure in SetUp keeps the test body from running, so no test works on a world
        // that was not made.
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(world.make(pack));
    }

    // A recording quest at index at of the list, empty entries filling the
    // gap; the Game owns it.
    RecordingQuest* placeQuest(int at, const char* definition = nullptr, bool* destroyed = nullptr)
    {
        // Bypasses addQuest: the quest is neither started nor handed to players, and the log stays
        // empty until the test itself sends something.
        auto* quest = new RecordingQuest(log, destroyed);
        if (definition) {
            // Fills in only the database entry. A test that needs the parsed definition as well
            // has to look it up itself, as the rarity test does.
            quest->definitionEntry = gDatabase->findEntry(definition);
            EXPECT_NE(quest->definitionEntry, nullptr) << definition;
        }
        quest->index = at;
        // Grows the list but never shrinks it. Placing at 3 in a list of two entries gives four,
        // with entry 2 left null; placing at 1 afterwards leaves the size alone.
        if (static_cast<int>(game().getQuestBoard().quests.size()) <= at)
            game().getQuestBoard().quests.resize(at + 1, nullptr);
        EXPECT_EQ(game().getQuestBoard().quests[at], nullptr) << "entry " << at << " is taken";
        game().getQuestBoard().quests[at] = quest;
        return quest;
    }
    // Makes a living actor with 10 of 10 health on level 0. The entity table takes it in, and -1
    // from addEntity would mean that it was refused.
    Actor* addActor(bool npc = false)
    {
        auto* actor = new Actor;
        actor->npc = npc;
        actor->setMaxHealth(10);
        actor->setHealth(10);
        actor->setPosition(Position(0, Vector2(5, 5)));
        EXPECT_NE(game().getEntityTable().addEntity(actor), -1);
        return actor;
    }
    Player* addPlayer(int level = 1) { return world.addPlayer(Position(0, Vector2(1, 1)), level); }
    // Swapping with an empty list both returns and clears the notes, so each check sees only what
    // happened since the previous one.
    std::vector<std::string> takeLog()
    {
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }
    Game& game() { return world.game(); }

    ServerTestWorld world;
    std::vector<std::string> log;
};

using Notes = std::vector<std::string>;

// ---- Events handed to the quests ----

TEST_F(QuestListTest, EventsReachTheQuestsInListOrderSkippingEmptyEntries)
{
    Player* player = addPlayer();
    Actor* actor = addActor();
    Actor* other = addActor();
    Covenant a, b;
    // Entries 0 and 2 stay null, so a handler that did not skip empty entries would dereference a
    // null pointer in the middle of the round as well as at its start.
    placeQuest(1);
    RecordingQuest* last = placeQuest(3);
    ASSERT_EQ(game().getQuestBoard().quests.size(), 4u);
    // The first gap counts: entry 0 is reported although entry 2 is empty too.
    EXPECT_EQ(game().getQuestBoard().findFreeQuestSlot(), 0);

    const Position here(0, Vector2(1, 1));
    // One row per event, named by the word the recording quest writes. The moved and broken rows
    // pass no item, which shows that these two events are handed on without one.
    struct Case {
        const char* what;
        bool validOnly; // the member skips an invalid quest
        std::function<void()> send;
    } cases[] = {
        {"gate", true, [&] { game().getQuestBoard().onGateActivated(actor, player); }},
        {"moved", true, [&] { game().getQuestBoard().onItemMoved(nullptr, player); }},
        {"broken", true, [&] { game().getQuestBoard().onItemBroken(nullptr, player); }},
        {"teleported", true, [&] { game().getQuestBoard().onPlayerTeleported(player, here, here); }},
        {"scanned", true, [&] { game().onEntityScanned(player, actor); }},
        {"vendor", true, [&] { game().getQuestBoard().offerVendorItemToQuests(actor, 15, 2); }},
        {"starbase", false, [&] { game().getQuestBoard().onStarbaseBuilt(actor); }},
        {"sabotage", false, [&] { game().getQuestBoard().onSabotageDone(1, player, actor); }},
        {"propaganda", false, [&] { game().getQuestBoard().onPropagandaDone(1, player, actor); }},
        {"paid", false, [&] { game().getQuestBoard().onCovenantsPaid(&a, &b); }},
        {"met", false, [&] { game().getQuestBoard().onActorsMet(actor, other); }},
        {"projectile", false, [&] { game().getQuestBoard().onProjectileEvent(actor, other); }},
        {"trap", false, [&] { game().getQuestBoard().onGroundTrapTriggered(player); }},
        {"attacked", false, [&] { game().getQuestBoard().onActorAttacked(actor, player); }},
        {"entity", false, [&] { game().getQuestBoard().onQuestEntityEvent(actor, 2, nullptr); }},
    };
    // The second pass marks only quest 3 invalid. Quest 1 stays valid and must hear everything in
    // both passes, so a missing note points at the validity check and not at the event.
    for (bool lastValid : {true, false}) {
        last->valid = lastValid;
        for (const Case& c : cases) {
            c.send();
            const std::string tail = std::string(" ") + c.what;
            // With quest 3 invalid, "gate" is expected as "1 gate" alone, while "starbase", which
            // does not look at validity, still gives "1 starbase" and "3 starbase".
            const Notes expected =
                lastValid || !c.validOnly ? Notes{"1" + tail, "3" + tail} : Notes{"1" + tail};
            EXPECT_EQ(takeLog(), expected) << c.what << (lastValid ? "" : ", quest 3 invalid");
        }
    }
}

// Each handler checks its subjects before it walks the list, so a call with a missing or
// unsuitable one leaves the log empty even though two valid quests are waiting.
TEST_F(QuestListTest, EventsWithoutTheirSubjectsReachNoQuest)
{
    Player* player = addPlayer();
    Actor* actor = addActor();
    Actor* npc = addActor(true);
    Covenant a;
    RecordingQuest* first = placeQuest(0);
    placeQuest(1);
    // The last row relies on the player having no current target yet; the target is set only after
    // this loop, for the counterpart that must succeed.
    struct Case {
        const char* what;
        std::function<void()> send;
    } cases[] = {
        {"starbase without a sentient", [&] { game().getQuestBoard().onStarbaseBuilt(nullptr); }},
        {"payment with one covenant", [&] { game().getQuestBoard().onCovenantsPaid(&a, nullptr); }},
        {"meeting of an actor and a player", [&] { game().getQuestBoard().onActorsMet(actor, player); }},
        {"donation to an actor that is no NPC", [&] { game().getQuestBoard().onNpcDonation(actor, player); }},
        {"installation without an item", [&] { game().getQuestBoard().onItemInstalled(nullptr, player, actor); }},
        {"quest entity event without an entity", [&] { game().getQuestBoard().onQuestEntityEvent(nullptr, 1, nullptr); }},
        {"quest entity event about an NPC", [&] { game().getQuestBoard().onQuestEntityEvent(npc, 1, nullptr); }},
        {"answer without an actor as target", [&] { game().getQuestBoard().answerQuestQuestion(player, 0); }},
    };
    for (const Case& c : cases) {
        c.send();
        EXPECT_EQ(takeLog(), Notes{}) << c.what;
    }

    // The counterparts that do reach them.
    game().getQuestBoard().onNpcDonation(npc, player);
    EXPECT_EQ(takeLog(), (Notes{"0 donation", "1 donation"}));
    // The third argument names a quest to leave out. Passing quest 0 leaves quest 1 as the only
    // listener, where null in the table above excludes nobody.
    game().getQuestBoard().onQuestEntityEvent(actor, 1, first);
    EXPECT_EQ(takeLog(), Notes{"1 entity"}) << "the quest to skip hears nothing";
    player->currentTarget = actor;
    // Completing quest 0 closes it, so of the two quests only number 1 is still open to take the
    // answer.
    first->completed = true;
    game().getQuestBoard().answerQuestQuestion(player, 0);
    EXPECT_EQ(takeLog(), Notes{"1 answer"}) << "only open quests hear an answer";
}

// Every question has a neutral answer that sends it on to the next quest and a deciding one that
// ends the round. Each row is asked twice: once with both quests neutral, once with the first
// quest deciding.
TEST_F(QuestListTest, AskingStopsAtTheFirstQuestThatDecides)
{
    Actor* chest = addActor();
    const Position here(0, Vector2(1, 1));
    RecordingQuest* first = placeQuest(1);
    placeQuest(2);
    struct Case {
        const char* what;
        std::function<void(RecordingQuest&)> decide; // makes the quest answer the deciding way
        std::function<bool()> ask;
        // True for the two permissions, which hold unless refused, and false for escalation, which
        // happens only when a quest takes it.
        bool undecided; // the answer when no quest decides
    } cases[] = {
        {"chest", [](RecordingQuest& q) { q.allowsChest = false; }, [&] { return game().getQuestBoard().canOpenChest(chest); },
         true},
        {"gateUse", [](RecordingQuest& q) { q.allowsGate = false; },
         [&] { return game().getQuestBoard().canUseGateForQuests(here, here, "Gate"); }, true},
        {"escalate", [](RecordingQuest& q) { q.takesEscalation = true; },
         [&] { return game().getQuestBoard().escalateQuests(chest, 4, 2.0f); }, false},
    };
    for (const Case& c : cases) {
        const std::string what = c.what;
        EXPECT_EQ(c.ask(), c.undecided) << what;
        EXPECT_EQ(takeLog(), (Notes{"1 " + what, "2 " + what})) << what;
        // Each row changes a different flag of the same quest, so the decision of one row does not
        // leak into the next.
        c.decide(*first);
        EXPECT_EQ(c.ask(), !c.undecided) << what;
        EXPECT_EQ(takeLog(), Notes{"1 " + what}) << what << ": the second quest is not asked";
    }

    // Starts over with an empty quest list, where the neutral answers must come out again. The
    // chest belonged to the earlier world, so null is passed from here on.
    world.reset();
    EXPECT_TRUE(game().getQuestBoard().canOpenChest(nullptr)) << "no quest refuses";
    EXPECT_TRUE(game().getQuestBoard().canUseGateForQuests(here, here, "Gate"));
    EXPECT_FALSE(game().getQuestBoard().escalateQuests(nullptr, 4, 2.0f));
}

// ---- Queries ----

TEST_F(QuestListTest, AnItemSoldToAVendorLeavesItsStockOnlyWhenAQuestTakesIt)
{
    // The entity table takes the vendor in once, and all cases share it; only the quests and the
    // stock slot are renewed per case.
    auto* vendor = new Vendor;
    ASSERT_NE(game().getEntityTable().addEntity(vendor), -1);
    DatabaseEntry* goods = gDatabase->findEntry("Goods1");
    // The item leaves the stock only if both conditions hold: a quest took it and the group is 15.
    // The third case has a willing quest but group 1, so the slot keeps its item.
    struct Case {
        const char* name;
        bool taken;
        int group;
        bool leaves;
    } cases[] = {
        {"no quest takes it", false, 15, false},
        {"a quest takes it from the stock", true, 15, true},
        {"a quest takes it, another group", true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Destroys the quests before dropping their pointers, since the list owns them. Without an
        // empty list, placeQuest would report entries 0 and 1 as taken in the second case.
        game().getQuestBoard().quests.deleteMembers();
        game().getQuestBoard().quests.clear();
        placeQuest(0)->takesSoldItem = false;
        // Only the second quest varies. With the first one declining in each case, a handler that
        // looked at the first answer alone would fail the middle case.
        placeQuest(1)->takesSoldItem = c.taken;
        const int slot = 4;
        vendor->setStockSlot(slot, SpawnSystem::newItem(goods));
        ASSERT_NE(vendor->getStockItem(slot), nullptr);
        takeLog();
        game().getQuestBoard().onItemSoldToVendor(vendor, nullptr, c.group, slot);
        EXPECT_EQ(takeLog(), (Notes{"0 sold", "1 sold"})) << "every valid quest hears of it";
        EXPECT_EQ(vendor->getStockItem(slot) == nullptr, c.leaves);
        // Clears the slot after the cases in which the item stayed, so the next one starts from an
        // empty slot.
        vendor->removeStockItem(slot);
    }
}

// The factor is a product over the quests that match both the level and the monster type, starting
// from a neutral 1. Multipliers of 4 and 3 on level 1 therefore give 12, not 7 or 4.
TEST_F(QuestListTest, AQuestRaisesItsTargetsRarityOnlyInItsLevel)
{
    MonsterType target, other;
    EXPECT_FLOAT_EQ(game().getQuestBoard().getQuestSpawnFactor(1, &target), 1.0f) << "no quest";
    auto aim = [&](int at, const char* definition, int level) {
        RecordingQuest* quest = placeQuest(at, definition);
        // placeQuest sets only the database entry, so the parsed definition has to be looked up
        // here before the quest can contribute its multiplier.
        quest->definition = gGameRules->findQuestDefinition(quest->definitionEntry);
        EXPECT_NE(quest->definition, nullptr) << definition;
        quest->levelIndex = level;
        quest->setTargetMonsterType(&target);
    };
    aim(0, "QuestRarerTarget", 1);
    // Together with the empty entry 2 this puts a quest without target or definition between the
    // matching ones; both must be passed over without changing the product.
    placeQuest(1); // a quest aimed at nothing
    aim(3, "QuestMuchRarerTarget", 1);
    aim(4, "QuestMuchRarerTarget", 2);

    struct Case {
        const char* name;
        int level;
        const MonsterType* type;
        float mult;
    } cases[] = {
        {"both quests of the level", 1, &target, 12.0f},
        {"the other level's quest alone", 2, &target, 3.0f},
        {"a level without quest", 3, &target, 1.0f},
        {"another kind in the quest level", 1, &other, 1.0f},
        {"no level", -1, &target, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(game().getQuestBoard().getQuestSpawnFactor(c.level, c.type), c.mult) << c.name;
}

// Being the subject of a quest does not by itself tie an entity up: kidnapping and petrify quests
// hold it, a boss quest does not. A dead entity and a null pointer are not free either.
TEST_F(QuestListTest, AnEntityIsFreeForAQuestWhenAliveAndNotHeldByOne)
{
    struct Case {
        const char* name;
        bool dead;
        QuestType heldBy; // QuestTypeNone: no quest about it
        bool free;
    } cases[] = {
        {"alive, no quest", false, QuestTypeNone, true},
        {"dead, no quest", true, QuestTypeNone, false},
        {"kidnapping subject", false, QuestTypeKidnapping, false},
        {"petrify subject", false, QuestTypePetrify, false},
        {"subject of another kind", false, QuestTypeBoss, true},
    };
    for (const Case& c : cases) {
        // Removes the quest and actor of the previous case, so that entry 0 is empty again and
        // only the new subject is in play.
        world.reset();
        log.clear();
        Actor* subject = addActor();
        // Health 0 is what makes the actor dead here; nothing else about it differs from the
        // living ones.
        subject->setHealth(c.dead ? 0 : 10);
        if (c.heldBy != QuestTypeNone) {
            Quest* quest = placeQuest(0);
            quest->type = c.heldBy;
            quest->subject = subject;
        }
        EXPECT_EQ(game().getQuestBoard().isFreeForQuest(subject), c.free) << c.name;
    }
    EXPECT_FALSE(game().getQuestBoard().isFreeForQuest(nullptr));
}

// Each flag blocks exactly one way to win, and only while its quest is open. Completion and
// failure are each enough to lift the block.
TEST_F(QuestListTest, WinIsPreventedOnlyForTheKindTheOpenQuestNames)
{
    struct Case {
        int kind;
        const char* definition;
    } cases[] = {
        {GameEndDiplomatic, "QuestPreventsWinDiplomatic"}, {GameEndMilitary, "QuestPreventsWinMilitary"},
        {GameEndEconomic, "QuestPreventsWinEconomic"},     {GameEndFear, "QuestPreventsWinFear"},
        {GameEndLegend, "QuestPreventsWinLegend"},
    };
    for (const Case& c : cases) {
        world.reset();
        RecordingQuest* quest = placeQuest(0, c.definition);
        // Also asks one value below GameEndDiplomatic and one above GameEndLegend, so that a kind
        // outside the named range must come back as not prevented.
        for (int kind = GameEndDiplomatic - 1; kind <= GameEndLegend + 1; ++kind)
            EXPECT_EQ(game().getQuestBoard().isWinPreventedByQuest(kind), kind == c.kind) << c.definition << ", kind " << kind;
        quest->completed = true;
        EXPECT_FALSE(game().getQuestBoard().isWinPreventedByQuest(c.kind)) << c.definition << " complete";
        // Takes the completion back first, so the next check depends on the failure flag alone.
        quest->completed = false;
        quest->failed = true;
        EXPECT_FALSE(game().getQuestBoard().isWinPreventedByQuest(c.kind)) << c.definition << " failed";
    }
}

// ---- The players' copies ----

TEST_F(QuestListTest, CompletingReachesThePlayersOnlyWhenTheIndexHasAQuest)
{
    Player* holder = addPlayer();
    Player* other = addPlayer();
    // A journal accepts an index that has no quest behind it. That is what makes the next checks
    // meaningful: the holder does have copies 1 and 5 that could wrongly be marked complete.
    ASSERT_TRUE(holder->addQuest(1));
    ASSERT_TRUE(holder->addQuest(5));
    RecordingQuest* plain = placeQuest(0);
    game().getQuestBoard().quests.push_back(nullptr); // index 1: an empty entry
    // Three ways to have no quest: 1 is an empty entry, 5 lies past the end of a two-entry list,
    // and -1 is below it.
    for (int index : {1, 5, -1}) {
        game().getQuestBoard().completeQuestForPlayers(index);
        EXPECT_FALSE(holder->isQuestCompleteInJournal(index)) << index;
    }
    EXPECT_EQ(takeLog(), Notes{});

    ASSERT_TRUE(holder->addQuest(0));
    game().getQuestBoard().completeQuestForPlayers(0);
    // The board completes the quest itself as well as the holder's copy, and complete() runs once
    // for it, not once per player.
    EXPECT_TRUE(plain->completed);
    EXPECT_EQ(takeLog(), Notes{"0 completed"});
    EXPECT_TRUE(holder->isQuestCompleteInJournal(0));
    EXPECT_FALSE(other->holdsQuest(0)) << "only a definition that says so hands it out";

    // The flag in this definition makes completion hand the quest to players who do not hold it,
    // and their new copy arrives already complete.
    placeQuest(2, "QuestAutoGiveWhenCompleted");
    ASSERT_TRUE(holder->addQuest(2));
    game().getQuestBoard().completeQuestForPlayers(2);
    EXPECT_TRUE(other->holdsQuest(2));
    EXPECT_TRUE(other->isQuestCompleteInJournal(2));
    // Completing quest 2 must not touch the copies of other quests: the second player still has
    // nothing for quest 0.
    EXPECT_FALSE(other->isQuestCompleteInJournal(0));
    EXPECT_TRUE(holder->isQuestCompleteInJournal(0));
    EXPECT_TRUE(holder->isQuestCompleteInJournal(2));
    EXPECT_EQ(holder->getGameStat(CharacterFunStatQuestsSolved), 0) << "completing is not solving";
}

// Failing adds to exactly one of two summary counters: flag 0 goes to questsFailed, flag 1 to
// questsFailedOther. An index without a quest counts as a plain failure, and the holder's copy
// fails all the same.
TEST_F(QuestListTest, FailingCountsTheSummaryByTheFailureFlag)
{
    struct Case {
        const char* name;
        bool hasQuest;
        int failureFlag;
        int failed, failedOther;
    } cases[] = {
        {"plain failure", true, 0, 1, 0},
        {"failure with its flag", true, 1, 0, 1},
        {"no quest at the index", false, 0, 1, 0},
    };
    for (const Case& c : cases) {
        world.reset();
        // Sets both counters to 0 so the expected numbers are the effect of this one call.
        game().getVictory().questsFailed = game().getVictory().questsFailedOther = 0;
        Player* holder = addPlayer();
        Player* other = addPlayer();
        ASSERT_TRUE(holder->addQuest(0));
        if (c.hasQuest) {
            Quest* quest = placeQuest(0);
            quest->failureFlag = c.failureFlag;
            // An arbitrary marker: finding 7 in the player's copy shows that the value came from
            // the quest, while a missing quest leaves it at 0.
            quest->failureValue = 7;
        }
        game().getQuestBoard().failQuestForPlayers(0);
        EXPECT_EQ(game().getVictory().questsFailed, c.failed) << c.name;
        EXPECT_EQ(game().getVictory().questsFailedOther, c.failedOther) << c.name;
        const Quest* copy = holder->findQuestCopy(0);
        ASSERT_NE(copy, nullptr) << c.name;
        EXPECT_TRUE(copy->failed) << c.name;
        EXPECT_EQ(copy->failureFlag, c.hasQuest ? c.failureFlag : 0) << c.name;
        EXPECT_EQ(copy->failureValue, c.hasQuest ? 7 : 0) << c.name;
        // Failure marks the copies that exist and never creates one for a player who did not hold
        // the quest.
        EXPECT_EQ(other->findQuestCopy(0), nullptr) << c.name;
    }
}

// ---- Level of a new quest ----

TEST_F(QuestListTest, QuestLevelFollowsThePlayersBand)
{
    const int bottom = gWorld->getMinMonsterLevel();
    const int top = gWorld->getMaxMonsterLevel();
    // The highest level expected from a raise is bottom + 3. With at least four levels above the
    // bottom, that result cannot be confused with clamping at the world's top.
    ASSERT_GE(top, bottom + 4) << "the cases need five monster levels in the world";
    const int b = bottom;
    // Players at b+1 and b+3 with an easy difference of 1 give the band b to b+3. An easy
    // difference of 5 would reach b-4 and stops at b. A wanted level is clamped into the band, and
    // -1 asks for a draw from it.
    struct Case {
        const char* name;
        std::vector<int> players;
        bool byPlayers; // the rules' QuestLevelIsBasedOnPlayersLevel
        // The hard difference counts only once the players reach minForHard. With levels b+1 and
        // b+2 and a difference of 1, a minimum of b+2 raises the top to b+3, while b+3 leaves it
        // at b+2. The 1000 in most rows keeps the raise switched off.
        int easy, hard, minForHard;
        int wanted;
        bool atLeastWorldMin;
        int low, high; // the answer, or the range of draws for wanted -1
    } cases[] = {
        {"equal levels widen upward", {b + 1, b + 1}, true, 0, 3, 1000, -1, false, b + 1, b + 2},
        {"above the band: its top", {b + 1, b + 1}, true, 0, 3, 1000, top + 5, false, b + 2, b + 2},
        {"below the band: its bottom", {b + 1, b + 1}, true, 0, 3, 1000, b, false, b + 1, b + 1},
        {"in the band: as wanted", {b + 1, b + 3}, true, 1, 0, 1000, b + 2, false, b + 2, b + 2},
        {"easy quests lower the bottom", {b + 1, b + 3}, true, 1, 0, 1000, -1, false, b, b + 3},
        {"easy quests stop at the world's bottom", {b + 1, b + 3}, true, 5, 0, 1000, 0, false, b, b},
        {"hard quests raise the top", {b + 1, b + 2}, true, 0, 1, b + 2, top + 5, false, b + 3, b + 3},
        {"below the hard level: no raise", {b + 1, b + 2}, true, 0, 1, b + 3, top + 5, false, b + 2, b + 2},
        {"hard quests stop at the world's top", {b + 1, top}, true, 0, 5, 1, top + 5, false, top, top},
        {"equal at the world's top widen downward", {top, top}, true, 0, 3, 1000, -1, false, top - 1, top},
        {"no players: as wanted", {}, true, 0, 3, 1000, 7, false, 7, 7},
        {"no players, none wanted: 0", {}, true, 0, 3, 1000, -1, false, 0, 0},
        {"no players, at least the world's minimum", {}, true, 0, 3, 1000, -1, true, b, b},
        {"by the world: its range", {b + 1, b + 1}, false, 0, 3, 1000, -1, false, b, top},
        {"by the world: clamped to its top", {b + 1, b + 1}, false, 0, 3, 1000, top + 5, false, top, top},
    };
    // gGameRules is a global that the cases overwrite, so the flag is remembered here and put back
    // after the loop.
    const bool rulesFlag = gGameRules->questLevelIsBasedOnPlayersLevel;
    for (const Case& c : cases) {
        world.reset();
        for (int level : c.players)
            ASSERT_NE(addPlayer(level), nullptr);
        // Every case sets the flag and all three settings, so nothing carries over from the case
        // before it.
        gGameRules->questLevelIsBasedOnPlayersLevel = c.byPlayers;
        settingsOf(game()).easyQuestLevelDiff = c.easy;
        settingsOf(game()).hardQuestLevelDiff = c.hard;
        settingsOf(game()).minLevelForHardQuests = c.minForHard;
        // Where only one answer is possible a single call settles it. The draws below are for rows
        // that want -1 and have a real range.
        if (c.wanted != -1 || c.low == c.high) {
            EXPECT_EQ(game().getQuestBoard().pickQuestLevel(c.wanted, c.atLeastWorldMin), c.low) << c.name;
            continue;
        }
        // Bounds alone would also pass if one level came back every time, so both ends must turn
        // up. This rests on chance, but with two equally likely levels the odds of missing one in
        // 200 draws are about 1 in 2 to the power of 199.
        bool seenLow = false, seenHigh = false;
        for (int draw = 0; draw < 200; ++draw) {
            const int level = game().getQuestBoard().pickQuestLevel(-1, c.atLeastWorldMin);
            EXPECT_GE(level, c.low) << c.name;
            EXPECT_LE(level, c.high) << c.name;
            seenLow = seenLow || level == c.low;
            seenHigh = seenHigh || level == c.high;
        }
        EXPECT_TRUE(seenLow && seenHigh) << c.name << ": both ends are drawn";
    }
    gGameRules->questLevelIsBasedOnPlayersLevel = rulesFlag;
}

// ---- Adding, sorting, offering ----

TEST_F(QuestListTest, AddingTakesTheFirstEmptyEntryAndStartsTheQuest)
{
    Player* player = addPlayer();
    std::vector<RecordingQuest*> added;
    for (int i = 0; i < 4; ++i) {
        added.push_back(new RecordingQuest(log));
        game().getQuestBoard().addQuest(added.back(), nullptr);
        EXPECT_EQ(added.back()->index, i);
    }
    bool destroyed = false;
    // Swaps in a quest that carries the destroyed flag, because the four added ones have none.
    // From here on added[2] points to a deleted quest and must not be used.
    delete added[2];
    game().getQuestBoard().quests[2] = new RecordingQuest(log, &destroyed);
    game().getQuestBoard().deleteQuestAt(2);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(game().getQuestBoard().getQuest(2), nullptr);
    // Drops the start notes of the four quests, so the next check sees only the reused entry.
    takeLog();

    auto* parent = added[0];
    auto* reused = new RecordingQuest(log);
    // Must be set before addQuest, which reads the definition while adding to decide whether the
    // players get the quest.
    reused->definitionEntry = gDatabase->findEntry("QuestAutoGive");
    game().getQuestBoard().addQuest(reused, parent);
    EXPECT_EQ(reused->index, 2);
    EXPECT_EQ(game().getQuestBoard().getQuest(2), reused);
    // Still four entries: the gap at 2 was filled instead of the list growing.
    EXPECT_EQ(game().getQuestBoard().quests.size(), 4u);
    EXPECT_EQ(reused->parentQuest, parent);
    EXPECT_EQ(takeLog(), Notes{"2 start"});
    EXPECT_TRUE(player->holdsQuest(2)) << "AutoGiveToPlayer hands it out";

    auto* appended = new RecordingQuest(log);
    // No gap is left now, so the quest goes to the end as number 4. It has no definition, and so
    // no player receives it.
    game().getQuestBoard().addQuest(appended, nullptr);
    EXPECT_EQ(appended->index, 4);
    EXPECT_FALSE(player->holdsQuest(4));
    // A null quest is ignored: it takes no entry, and the list stays at five.
    game().getQuestBoard().addQuest(nullptr, nullptr);
    EXPECT_EQ(game().getQuestBoard().quests.size(), 5u);
}

// Being held outweighs being optional. For the player the order is A and E (held), C (held but
// optional), D (neither), then B and F (optional only). The null entry drops out of the result.
TEST_F(QuestListTest, SortingPutsJournalQuestsFirstAndOptionalOnesLast)
{
    Player* player = addPlayer();
    // name, held, optional
    struct Made {
        const char* name;
        bool held, optional;
    } made[] = {{"A", true, false},  {"B", false, true}, {"C", true, true},
                {"D", false, false}, {"E", true, false}, {"F", false, true}};
    std::map<const Quest*, std::string> names;
    Array<Quest*> inOrder;
    for (int i = 0; i < 6; ++i) {
        Quest* quest = placeQuest(i, made[i].optional ? "QuestOptional" : nullptr);
        names[quest] = made[i].name;
        if (made[i].held) {
            ASSERT_TRUE(player->addQuest(i));
        }
        inOrder.push_back(quest);
    }
    // Builds a fresh list on each call, because sorting changes the list it is given. The order is
    // mixed on purpose, with an optional quest in front and a held one at the end.
    auto sorted = [&](const Player* forPlayer) {
        // B, A, empty, C, D, F, E
        Array<Quest*> list = {inOrder[1], inOrder[0], nullptr, inOrder[2], inOrder[3], inOrder[5], inOrder[4]};
        game().getQuestBoard().sortQuestsForPlayer(list, forPlayer);
        std::string order;
        for (const Quest* quest : list)
            order += quest ? names[quest] : "-";
        return order;
    };
    EXPECT_EQ(sorted(player), "AECDBF");
    EXPECT_EQ(sorted(nullptr), "ADEBCF") << "without a player nothing counts as held";

    Array<Quest*> single = {nullptr};
    game().getQuestBoard().sortQuestsForPlayer(single, player);
    EXPECT_EQ(single, Array<Quest*>{nullptr}) << "a single entry stays as it is";
}

// Entries 0 to 2 each fail one condition: another giver, not valid, not held by this player. The
// search must pass all three and settle on entry 3.
TEST_F(QuestListTest, AnNpcOffersItsFirstValidQuestForThePlayer)
{
    Player* player = addPlayer();
    Player* other = addPlayer();
    Actor* npc = addActor(true);
    Actor* stranger = addActor(true);
    placeQuest(0)->giver = stranger;
    RecordingQuest* invalid = placeQuest(1);
    invalid->giver = npc;
    invalid->valid = false;
    RecordingQuest* notHeld = placeQuest(2);
    notHeld->giver = npc;
    RecordingQuest* held = placeQuest(3);
    held->giver = npc;
    // With two steps required, the first offer leaves the quest at 1 of 2, so the progress update
    // is seen without completion.
    held->required = 2;
    ASSERT_TRUE(player->addQuest(3));
    ASSERT_TRUE(other->addQuest(3));

    EXPECT_TRUE(game().getQuestBoard().offerQuestFromNpc(player, npc));
    EXPECT_EQ(held->progress, 1);
    EXPECT_EQ(notHeld->progress, 0);
    EXPECT_EQ(invalid->progress, 0);
    EXPECT_EQ(player->findQuestCopy(3)->progress, 1);
    EXPECT_EQ(other->findQuestCopy(3)->progress, 1) << "every holder updates its copy";
    EXPECT_EQ(takeLog(), Notes{"3 npcEffect"});
    EXPECT_EQ(held->effectPlayer, player);
    EXPECT_EQ(held->effectNpc, npc);
    EXPECT_FALSE(player->isQuestCompleteInJournal(3));

    // An offer that completes the quest completes it for the players first.
    held->completeAtProgress = 2;
    // Progress goes from 1 to 2, which sets the completed flag inside advanceProgress. The board
    // notices this and completes the quest for the players before it applies the NPC's effect.
    EXPECT_TRUE(game().getQuestBoard().offerQuestFromNpc(player, npc));
    EXPECT_EQ(takeLog(), (Notes{"3 completed", "3 npcEffect"}));
    EXPECT_TRUE(player->isQuestCompleteInJournal(3));

    Actor* nobody = addActor(true);
    EXPECT_FALSE(game().getQuestBoard().offerQuestFromNpc(player, nobody));
    EXPECT_FALSE(game().getQuestBoard().offerQuestFromNpc(player, nullptr));
    EXPECT_EQ(takeLog(), Notes{});
}

// ---- Solving ----

TEST_F(QuestListTest, SolvingRecordsThenRewardsThenClearsTheCopiesAndDeletes)
{
    Player* holder = addPlayer();
    Player* other = addPlayer();
    bool destroyed = false;
    // Lives in the test and not in the quest, since solving deletes the quest and the facts are
    // read afterwards.
    RecordingQuest::SolveFacts facts;
    facts.watched = holder;
    placeQuest(1, nullptr, &destroyed)->solveFacts = &facts;
    ASSERT_TRUE(holder->addQuest(1));

    // An empty entry, an index past the end and a negative one must all be ignored: no count
    // changes and no quest is told.
    game().getQuestBoard().solveQuest(nullptr, 0); // an empty entry
    game().getQuestBoard().solveQuest(holder, 7);
    game().getQuestBoard().solveQuest(holder, -1);
    EXPECT_EQ(game().getVictory().questsSolved, 0);
    EXPECT_EQ(holder->getGameStat(CharacterFunStatQuestsSolved), 0);
    EXPECT_EQ(takeLog(), Notes{});

    game().getQuestBoard().solveQuest(holder, 1);
    EXPECT_EQ(takeLog(), Notes{"1 solve"});
    EXPECT_EQ(facts.solver, holder);
    EXPECT_EQ(facts.summaryCount, 1) << "the summary counts it before the rewards";
    EXPECT_TRUE(facts.held) << "the copies go after the rewards";
    EXPECT_TRUE(destroyed);
    ASSERT_EQ(game().getQuestBoard().getQuest(1), nullptr);
    // Entry 1 is free again, but entry 0 was never filled and is still the first gap.
    EXPECT_EQ(game().getQuestBoard().findFreeQuestSlot(), 0);
    EXPECT_EQ(game().getVictory().questsSolved, 1);
    EXPECT_FALSE(holder->holdsQuest(1));
    // The second player never held the quest, yet its statistic rises as well, unlike the journal
    // copies, which concern holders only.
    for (const Player* player : {holder, other})
        EXPECT_EQ(player->getGameStat(CharacterFunStatQuestsSolved), 1) << "every player counts it";
}

// Whether the covenant takes the quest over is the quest's to say (a quest
// without a definition never lets it); the world only hands it on.
TEST_F(QuestListTest, ASolutionByAComputerCovenantIsTheQuestsToTake)
{
    Player* holder = addPlayer();
    // A covenant that is never registered with the game is enough, since the board only passes the
    // pointer on to the quest.
    Covenant solver;
    bool heldDestroyed = false;
    RecordingQuest* held = placeQuest(0, nullptr, &heldDestroyed);
    ASSERT_TRUE(holder->addQuest(0));

    // The quest has no definition, so its base class declines. Nothing may then change: the quest
    // stays in its entry, the holder's copy is not failed and no failure is counted.
    game().getQuestBoard().solveQuestByCovenant(&solver, 0);
    EXPECT_EQ(game().getQuestBoard().getQuest(0), held);
    EXPECT_FALSE(heldDestroyed);
    EXPECT_EQ(held->solvingCovenant, &solver);
    EXPECT_FALSE(holder->findQuestCopy(0)->failed);
    EXPECT_EQ(game().getVictory().questsFailed, 0);
    EXPECT_EQ(takeLog(), (Notes{"0 solvedByCovenant"}));

    game().getQuestBoard().solveQuestByCovenant(&solver, 1); // an empty entry
    EXPECT_EQ(game().getVictory().questsFailed, 0);
}

// ---- Pruning ----

TEST_F(QuestListTest, PruningRemovesTheLowestRemovableQuestOnePerCall)
{
    Player* player = addPlayer(20);
    // The limit is the player's level minus this difference, 20 - 5 = 15, and it is inclusive:
    // level 15 goes, level 16 stays.
    settingsOf(game()).deleteOldQuestsLevelDiff = 5; // level 15 and below may go
    settingsOf(game()).deleteOldQuestsThreshold = 1;
    // Four of the eight must survive, each for its own reason: held by a player, above the limit,
    // a definition without the age flag, or a quest that refuses removal. Two of these have level
    // 1, below everything that is pruned, so picking the lowest level alone would take them first.
    struct Made {
        const char* name;
        int level;
        const char* definition;
        bool held, removable;
    } made[] = {
        {"held", 2, "QuestOld", true, true},
        {"six", 6, "QuestOld", false, true},
        {"four", 4, "QuestOld", false, true},
        {"four again", 4, "QuestOld", false, true},
        {"too high", 16, "QuestOld", false, true},
        {"not removable from age", 1, "QuestActiveOnly", false, true},
        {"kept by its rules", 1, "QuestOld", false, false},
        {"fifteen", 15, "QuestOld", false, true},
    };
    std::map<int, std::string> names;
    for (int i = 0; i < static_cast<int>(std::size(made)); ++i) {
        RecordingQuest* quest = placeQuest(i, made[i].definition);
        quest->level = made[i].level;
        quest->removable = made[i].removable;
        names[i] = made[i].name;
        if (made[i].held) {
            ASSERT_TRUE(player->addQuest(i));
        }
    }
    // The names of what one call removed, "nothing" when none.
    auto pruneOnce = [&] {
        // Starts the timer with no time to run, so that it never holds a call back and only the
        // choice of quest is under test.
        game().getQuestBoard().oldQuestTimer.start(0.0f);
        // A copy of the pointers, not of the quests. Afterwards they are only tested for null,
        // because the one that was removed points to a deleted quest.
        const Array<Quest*> before = game().getQuestBoard().quests;
        game().getQuestBoard().deleteOldQuest();
        std::string removed;
        for (size_t i = 0; i < before.size(); ++i)
            if (before[i] && !game().getQuestBoard().getQuest(static_cast<int>(i)))
                removed += (removed.empty() ? "" : ", ") + names[static_cast<int>(i)];
        return removed.empty() ? std::string("nothing") : removed;
    };
    // Lowest level first, and of the two quests at level 4 the one with the lower index. Had one
    // call removed two quests, their names would appear joined by a comma and match none of these.
    for (const char* expected : {"four", "four again", "six", "fifteen", "nothing", "nothing"})
        EXPECT_EQ(pruneOnce(), expected);
    EXPECT_NE(game().getQuestBoard().getQuest(0), nullptr) << "a held quest is never pruned";
}

// The first case meets every condition and prunes; each of the others takes away just one of them,
// so a failing row names the check that broke.
TEST_F(QuestListTest, PruningWaitsForItsTimerPlayersAndEnoughActiveQuests)
{
    settingsOf(game()).deleteOldQuestsLevelDiff = 0;
    // Two active quests are needed, and the old quest counts as one of them. In the last case the
    // second quest has no definition and so is not active, which leaves one, below the threshold.
    settingsOf(game()).deleteOldQuestsThreshold = 2;
    struct Case {
        const char* name;
        bool player, timerDone, secondActive;
        bool pruned;
    } cases[] = {
        {"all given", true, true, true, true},
        {"no players", false, true, true, false},
        {"timer running", true, false, true, false},
        {"below the threshold", true, true, false, false},
    };
    for (const Case& c : cases) {
        world.reset();
        log.clear();
        if (c.player)
            addPlayer(20);
        RecordingQuest* old = placeQuest(0, "QuestOld");
        // Far below the level 20 player, so the level limit never stands in the way and the quest
        // stays only when another condition fails.
        old->level = 1;
        placeQuest(1, c.secondActive ? "QuestActiveOnly" : nullptr);
        if (c.timerDone)
            game().getQuestBoard().oldQuestTimer.start(0.0f);
        else
            game().getQuestBoard().oldQuestTimer.start(60.0f);
        game().getQuestBoard().deleteOldQuest();
        EXPECT_EQ(game().getQuestBoard().getQuest(0) == nullptr, c.pruned) << c.name;
    }
}

} // namespace

}  // namespace quest_list_test
