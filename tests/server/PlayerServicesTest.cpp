// What a player's client asks of quests, the tutorial, recruits, the party
// and town NPCs: each acts only on a quest the player holds and on a
// creature in reach, and refuses with the texts the client shows.
#include <gtest/gtest.h>

#include <functional>

#include "../support/PackOverlay.h"
#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"
#include "assets/Database.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/quests/Quest.h"

namespace {

// The smallest entry that ties a quest to the Tutor. SetUp loads it with the pack, and the
// tutorial test hangs it on a quest to make that one a lesson.
const char* const entries = R"(
TestQuestTutorial
{
    ReturnNpcType            Tutor
}
)";

// A world quest that counts what the player asks of it.
class CountingQuest : public Quest {
  public:
    void onSkipped(Player*) override { ++skips; }
    // The count shows that the player's request got through to the quest; false is returned
    // without changing anything.
    bool rescue(Entity*, Player*, bool) override
    {
        ++rescues;
        return false;
    }
    int skips = 0;
    int rescues = 0;
};

// Puts a player of one covenant between an NPC it can touch and one far away, then calls the
// player's service methods as its client would. Quests go onto the world's board and are checked
// there by index, while recruits and the requests to send them home are read from the player's
// covenant. Refusals are read from the lines sent to the client. Each call therefore has two sides
// to check: what changed, and what the player was told.
class PlayerServicesTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.make(packWithDatabaseFile("services", "ServicesTest.gdb", "Info", entries)));
        own = addCovenant(true);
        other = addCovenant(false);
        player = world.addPlayer(here);
        ASSERT_NE(player, nullptr);
        player->setCovenant(own);
        player->setRadius(1.0f);
        // 1.5 units away, less than the two radii of 1 together, so near is in reach. far stands
        // 200 units off on the same map.
        near = addNpc(Position(1, Vector2(101.5f, 100.0f)));
        far = addNpc(Position(1, Vector2(300.0f, 100.0f)));
    }

    Covenant* addCovenant(bool playerControlled)
    {
        auto* covenant = new Covenant;
        covenant->playerControlled = playerControlled;
        game().getCovenants().addCovenant(covenant);
        return covenant;
    }
    TestNpc* addNpc(const Position& where, NpcType type = NpcTypeNormal)
    {
        TestNpc* npc = world.addTownNpc(-1, type, where);
        npc->setRadius(1.0f);
        // Level and radius are the same for all NPCs, so the cases differ only in what they set
        // themselves.
        npc->setStat(StatLevel, 1);
        return npc;
    }
    // A complete world quest of that giver; its index.
    CountingQuest* addQuest(Entity* giver, int type = 0, bool complete = true)
    {
        auto* quest = new CountingQuest;
        quest->giver = giver;
        quest->type = type;
        quest->completed = complete;
        // The index must be the quest's place on the board, so it is taken before the push: with 3
        // quests there the new one gets 3.
        quest->index = static_cast<int>(game().getQuestBoard().quests.size());
        game().getQuestBoard().quests.push_back(quest);
        return quest;
    }
    // A solved quest leaves an empty place on the board. The other quests keep their indexes,
    // which is why tests hold on to an index and not to a pointer.
    bool solved(int index) { return game().getQuestBoard().getQuest(index) == nullptr; }
    int countLines(const char* text, const Player* who = nullptr)
    {
        int count = 0;
        for (const String& line : world.connection.linesOf(who ? who : player))
            count += line.find(text) != String::npos ? 1 : 0;
        return count;
    }
    bool isRecruit(const Entity* entity) { return own->findRecruitPlace(entity) != -1; }
    // Looks for the covenant's request, not for the NPC's position: for entity 42 the text is
    // "sendRecruitHome 42".
    bool sentHome(const Entity* entity)
    {
        return own->requests.find(formatString("sendRecruitHome %d", entity->getEntityNumber())) != -1;
    }

    Game& game() { return world.game(); }

    ServerTestWorld world;
    const Position here = Position(1, Vector2(100.0f, 100.0f));
    Covenant* own = nullptr;
    Covenant* other = nullptr;
    TestPlayer* player = nullptr;
    TestNpc* near = nullptr;
    TestNpc* far = nullptr;
};

// ---- Quests ----

TEST_F(PlayerServicesTest, SolveQuestRewardsOnlyAQuestAtHand)
{
    struct Case {
        const char* name;
        std::function<void(int held)> arrange;
        int questNumber; // -2: the held quest
        bool solvesHeld;
        bool solvesNear;
    };
    // The board index is known only once the quest has been added, so the table uses -2 for the
    // held quest and -3 for the one not held. The -1 is no placeholder: it is passed on and means
    // the creature the player has targeted.
    const int heldNumber = -2;
    const Case cases[] = {
        {"-1 with no one at hand", [&](int) {}, -1, false, false},
        {"-1 at a creature out of reach", [&](int) { player->setTarget(far->getEntityNumber()); }, -1, false, false},
        {"a quest the player does not hold", [&](int) {}, -3, false, false},
        {"after the game ended", [&](int) { game().getVictory().gameOver = true; }, heldNumber, false, false},
        {"-1 after the game ended", [&](int) {
             game().getVictory().gameOver = true;
             player->setTarget(near->getEntityNumber());
         }, -1, false, false},
        {"a held quest", [&](int) {}, heldNumber, true, false},
        {"-1 at the creature in reach", [&](int) { player->setTarget(near->getEntityNumber()); }, -1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The arrange functions change the world and the target, so both are put back before each
        // case.
        game().getVictory().gameOver = false;
        player->setTarget(-1);
        // Four complete quests that differ only in who holds or gives them. At most one may
        // disappear, and the two that must never be solved are checked in each case.
        const int held = addQuest(nullptr)->index;
        const int notHeld = addQuest(nullptr)->index;
        const int fromNear = addQuest(near)->index;
        const int fromFar = addQuest(far)->index;
        ASSERT_TRUE(player->addQuest(held));
        // Runs after the quests exist and right before the call, so that nothing in between can
        // undo it.
        c.arrange(held);
        player->solveQuest(c.questNumber == heldNumber ? held : c.questNumber == -3 ? notHeld : c.questNumber);
        EXPECT_EQ(solved(held), c.solvesHeld);
        EXPECT_EQ(solved(fromNear), c.solvesNear);
        EXPECT_FALSE(solved(notHeld));
        EXPECT_FALSE(solved(fromFar));
        // A leftover quest of near would be found by -1 in a later case and spoil its result.
        for (int index : {held, notHeld, fromNear, fromFar})
            if (!solved(index))
                game().getQuestBoard().deleteQuestAt(index);
        // The board's quest is gone, but the player's own copy is separate and has to be cleared
        // as well.
        player->clearQuestCopy(held);
    }
    game().getVictory().gameOver = false;
}

TEST_F(PlayerServicesTest, AnIncompleteOrFailedQuestIsNotSolved)
{
    CountingQuest* open = addQuest(nullptr, 0, false);
    // Complete and failed at the same time: the failure must win over the completion.
    CountingQuest* failed = addQuest(nullptr);
    failed->failed = true;
    for (const Quest* quest : {static_cast<Quest*>(open), static_cast<Quest*>(failed)}) {
        ASSERT_TRUE(player->addQuest(quest->index));
        player->solveQuest(quest->index);
        EXPECT_FALSE(solved(quest->index));
    }
}

TEST_F(PlayerServicesTest, SkipQuestClosesOnlyAQuestThePlayerHolds)
{
    CountingQuest* held = addQuest(nullptr);
    CountingQuest* notHeld = addQuest(nullptr);
    ASSERT_TRUE(player->addQuest(held->index));
    // Neither a quest of someone else nor a number that names none may reach the quest's hook.
    player->skipQuest(notHeld->index);
    player->skipQuest(-1);
    EXPECT_EQ(notHeld->skips, 0);
    player->skipQuest(held->index);
    EXPECT_EQ(held->skips, 1);
    // Skipping does two things: it tells the quest once and takes it from the player.
    EXPECT_FALSE(player->holdsQuest(held->index));
}

TEST_F(PlayerServicesTest, CompletingFromTheClientNeedsAHeldQuestThatAllowsIt)
{
    CountingQuest* quest = addQuest(nullptr, 0, false);
    // The second argument tells who completes: 1 for the client, 0 for the world. The three calls
    // remove one obstacle at a time, first not held, then held without the permission, then the
    // world itself.
    player->completeQuest(quest->index, 1);
    EXPECT_FALSE(player->isQuestCompleteInJournal(quest->index)) << "not held";
    ASSERT_TRUE(player->addQuest(quest->index));
    player->completeQuest(quest->index, 1);
    EXPECT_FALSE(player->isQuestCompleteInJournal(quest->index)) << "its definition lacks CanSolveFromClient";
    player->completeQuest(quest->index, 0);
    EXPECT_TRUE(player->isQuestComplete(quest->index)) << "the world's completion needs no flag";
}

TEST_F(PlayerServicesTest, ARecruitQuestNeedsTheRecruitAtHand)
{
    CountingQuest* quest = addQuest(near, QuestTypeRecruit);
    const int questIndex = quest->index; // a solved quest is gone
    // Set from the start, so a refusal below cannot come from the NPC being unwilling.
    near->recruitable = true;
    ASSERT_TRUE(player->addQuest(quest->index));
    // The quest is complete, held, and its giver is in reach. It still stays open, because a
    // recruit quest needs a targeted creature and the number names none.
    player->solveQuest(quest->index);
    EXPECT_FALSE(solved(quest->index)) << "by number there is no one to recruit";

    player->setTarget(near->getEntityNumber());
    // The quest must survive the refusal, so that it can still be solved once the flag is off.
    player->setStateFlag(PlayerFlagLoner, true);
    player->solveQuest(-1);
    EXPECT_FALSE(solved(quest->index));
    EXPECT_EQ(countLines("$$LonerChallengeWarning$$"), 1);

    player->setStateFlag(PlayerFlagLoner, false);
    player->solveQuest(-1);
    // Checked by the saved index: solving has deleted the quest, so its pointer must not be used
    // any more.
    EXPECT_TRUE(solved(questIndex));
    EXPECT_TRUE(isRecruit(near));
}

TEST_F(PlayerServicesTest, RescueReachesOnlyACreatureInReach)
{
    CountingQuest* nearRescue = addQuest(nullptr, QuestTypeRescueNpc, false);
    nearRescue->subject = near;
    CountingQuest* farRescue = addQuest(nullptr, QuestTypeKidnapping, false);
    farRescue->subject = far;
    // The player holds neither quest. They are found through their subject, so reach is what
    // separates the two calls.
    player->rescue(far);
    EXPECT_EQ(farRescue->rescues, 0);
    player->rescue(near);
    EXPECT_EQ(nearRescue->rescues, 1);
}

TEST_F(PlayerServicesTest, TheTutorialEndsAndStartsAgain)
{
    CountingQuest* lesson = addQuest(nullptr, 0, false);
    lesson->definitionEntry = gDatabase->findEntry("TestQuestTutorial");
    ASSERT_NE(lesson->definitionEntry, nullptr);
    // Has no definition entry and so nothing to do with the tutorial; it shows that skipping drops
    // only the lessons.
    CountingQuest* errand = addQuest(nullptr, 0, false);
    const int lessonIndex = lesson->index; // skipping the tutorial drops the lesson
    ASSERT_TRUE(player->addQuest(lesson->index));
    ASSERT_TRUE(player->addQuest(errand->index));

    player->finishTutorial(false);
    EXPECT_EQ(countLines("$$TutorialFinished$$"), 1);
    EXPECT_TRUE(player->isTutorialDone());
    EXPECT_TRUE(player->holdsQuest(lesson->index)) << "finishing keeps the quests";

    // True means skipped: another text than for finishing, and the lesson leaves the journal while
    // the errand stays.
    player->finishTutorial(true);
    EXPECT_EQ(countLines("$$TutorialSkipped$$"), 1);
    EXPECT_FALSE(player->holdsQuest(lessonIndex));
    EXPECT_TRUE(player->holdsQuest(errand->index));

    player->restartTutorial();
    EXPECT_FALSE(player->isTutorialDone());
}

// ---- Recruits and party ----

TEST_F(PlayerServicesTest, RecruitTakesACreatureInReachWithinTheLimits)
{
    // With room for one, a single follower already fills the party in the cases below.
    ScopedValue<int> party(settingsOf(game()).maxAdventureGroupSize, 1);
    ScopedValue<int> recruits(gGameRules->maxRecruits, 5);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool inReach;
        bool joinParty;
        const char* refusal; // "" for none
        bool recruited;
        bool follows;
        // Defaults, so that only the last two cases have to name them.
        bool recruitable = true;
        bool ownedElsewhere = false;
    };
    // The party limit and the loner flag matter only for joining the party, as the full party with
    // the recruit sent home shows. Three refusals come without a text: out of reach, not for hire,
    // and owned by another covenant.
    const Case cases[] = {
        {"into the party", [] {}, true, true, "", true, true},
        {"sent home", [] {}, true, false, "", true, false},
        {"out of reach", [] {}, false, true, "", false, false},
        {"a full party", [&] { player->addFollower(addNpc(here), -1); }, true, true, "$$AlreadyHaveMaxPartySize$$",
         false, false},
        {"a full party, sent home", [&] { player->addFollower(addNpc(here), -1); }, true, false, "", true, false},
        {"a loner", [&] { player->setStateFlag(PlayerFlagLoner, true); }, true, true, "$$LonerChallengeWarning$$",
         false, false},
        {"a full covenant",
         [&] {
             // Fills the list up to the limit of 5, so the candidate would be the sixth.
             for (int i = 0; i < gGameRules->maxRecruits; ++i)
                 own->addRecruit(addNpc(here));
         },
         true, false, "$$AlreadyHaveMaxCovenantRecruits$$", false, false},
        {"one that may not be hired", [] {}, true, true, "", false, false, false},
        {"another covenant's", [] {}, true, true, "", false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.connection.clear();
        // Followers, flag, recruits and requests all outlive a case, and each of them could decide
        // the next one.
        player->removeAllFollowers();
        player->setStateFlag(PlayerFlagLoner, false);
        own->recruits.clear();
        own->requests.clear();
        c.arrange();
        // Made after arrange, so the candidate is never one of the NPCs that fill the party or the
        // covenant. In reach means about 1.4 units away.
        TestNpc* candidate = addNpc(c.inReach ? Position(1, Vector2(101.0f, 101.0f)) : far->getPosition());
        candidate->recruitable = c.recruitable;
        if (c.ownedElsewhere)
            candidate->setCovenantIndex(other->covenantIndex);
        player->recruit(candidate, c.joinParty);
        EXPECT_EQ(isRecruit(candidate), c.recruited);
        EXPECT_EQ(candidate->getLeader() == player, c.follows);
        // A recruit either follows the player or is sent home, never both; one who was refused
        // does neither.
        EXPECT_EQ(sentHome(candidate), c.recruited && !c.follows);
        // Counts any text between $$ marks, so a wrong refusal or a second one fails too, not just
        // a missing one.
        EXPECT_EQ(countLines("$$"), c.refusal[0] ? 1 : 0);
        if (c.refusal[0]) {
            EXPECT_EQ(countLines(c.refusal), 1);
        }
    }
}

TEST_F(PlayerServicesTest, InviteKickoutAndRemoveNpcNameTheCovenantsOwn)
{
    TestNpc* first = addNpc(here);
    TestNpc* second = addNpc(here);
    // The order matters: first gets place 0 in the recruit list and second place 1, and the calls
    // below use these places.
    own->addRecruit(first);
    own->addRecruit(second);

    player->invite(1, 1);
    EXPECT_EQ(second->getLeader(), player);
    // Relies on the world's own settings leaving room for one follower; with a larger party this
    // invitation would succeed.
    player->invite(0, 1);
    EXPECT_EQ(first->getLeader(), nullptr);
    EXPECT_EQ(countLines("$$AlreadyHaveMaxPartySize$$"), 1);

    // kickout names a place in the recruit list, not an entity number.
    player->kickOut(second->getEntityNumber());
    EXPECT_TRUE(isRecruit(second));
    // Place 1 is second. Being kicked out ends both the membership and the following, and the
    // other recruit is untouched.
    player->kickOut(1);
    EXPECT_FALSE(isRecruit(second));
    EXPECT_EQ(second->getLeader(), nullptr);
    EXPECT_TRUE(isRecruit(first));

    // Only the player's own follower is sent away.
    TestPlayer* stranger = world.addPlayer(here);
    ASSERT_NE(stranger, nullptr);
    // first is still a recruit of the player's covenant but follows someone else, so belonging to
    // the covenant must not be enough to send it away.
    stranger->addFollower(first, -1);
    player->removeNpc(first);
    EXPECT_EQ(first->getLeader(), stranger);
    EXPECT_FALSE(sentHome(first));
    stranger->removeFollower(first);
    player->addFollower(first, -1);
    // Now it is the player's own follower: it leaves the party and the request to go home is
    // filed.
    player->removeNpc(first);
    EXPECT_EQ(first->getLeader(), nullptr);
    EXPECT_TRUE(sentHome(first));
}

// ---- Town NPCs ----

TEST_F(PlayerServicesTest, ADonationGoesOnlyToALivingNpcInReachThePlayerCanPay)
{
    TestNpc* avatar = addNpc(Position(1, Vector2(101.0f, 101.0f)), NpcTypeAvatar);
    TestNpc* farAvatar = addNpc(far->getPosition(), NpcTypeAvatar);
    TestNpc* dead = addNpc(Position(1, Vector2(99.0f, 101.0f)));
    // It stands as close as the paid Avatar does, so its death is the only reason to refuse it.
    dead->setHealth(0);
    const int price = gGameRules->getDonationAmount(1);
    ASSERT_GT(price, 0);
    struct Case {
        const char* name;
        Actor* npc;
        int money;
        bool paid;
        const char* refusal;
        bool announced;
    };
    // The money is exactly the price, or one less in the last case, which puts the limit at having
    // just enough. Distance and death are refused without a text; only lack of money is explained.
    const Case cases[] = {
        {"an NPC in reach", near, price, true, "", false},
        {"the Avatar in reach", avatar, price, true, "", true},
        {"the Avatar out of reach", farAvatar, price, false, "", false},
        {"a dead NPC", dead, price, false, "", false},
        {"too little money", near, price - 1, false, "$$CantAffordDonation$$", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.connection.clear();
        player->setStat(StatMoney, c.money);
        // near takes part twice, so its money from the first donation has to go before the second
        // is checked.
        c.npc->setStat(StatMoney, 0);
        player->npcDonation(c.npc);
        // The price moves from one purse to the other in full, or nothing moves at all.
        EXPECT_EQ(player->getStat(StatMoney), c.paid ? c.money - price : c.money);
        EXPECT_EQ(c.npc->getStat(StatMoney), c.paid ? price : 0);
        // Where no refusal is expected, the search falls back to the start of the text about
        // money, which must then be absent.
        EXPECT_EQ(countLines(c.refusal[0] ? c.refusal : "$$CantAfford"), c.refusal[0] ? 1 : 0);
        // Only the paid Avatar raises the lottery line; a paid ordinary NPC must not.
        EXPECT_EQ(countLines("LotteryIncreased"), c.announced ? 1 : 0);
    }
}

} // namespace
