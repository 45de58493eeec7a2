// The client-to-server command table: the 102 registrations, the handlers'
// own rules (offer lines, raids, pet stance, vendor slots, spy timers, the
// win confirmation, switching places) and what a hostile client can make
// the server do with lines of its own making.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "assets/Database.h"
#include "core/CommandSystem.h"
#include "core/EventSystem.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "server/quests/Quest.h"
#include "shared/items/ItemBase.h"

#include "../support/ServerTestWorld.h"

namespace {

// Something on the ground a player may use or pick up: it counts its uses
// and may be reserved for one player.
class Thing : public Entity {
  public:
    void use(Entity*) override { ++uses; }
    // Null leaves the thing open to everybody, as the things without an owner show in the tests
    // below.
    Entity* getSpecificPlayer() const override { return owner; }
    void printDebugInfo() const override { ++prints; }
    int uses = 0;
    // Mutable because printDebugInfo is const and still has to count its calls.
    mutable int prints = 0;
    Entity* owner = nullptr;
};

// A player whose only enemy is the one it is told.
class Mover : public Player {
  public:
    // Compares addresses only. With foe left null, no existing entity is an enemy.
    bool isEnemy(const EntityBase* other) const override { return other == foe; }
    const EntityBase* foe = nullptr;
};

// Plays the client's part: a test sends a command as a line of text through run, then reads the
// server's own state or the lines that the world's connection recorded for each player and for all
// clients. The standing cast is one player in the player-controlled covenant own, facing the
// computer-run covenant other. Things, actors and quests are added as a test needs them and are
// named in the lines by entity number or index.
class GameCommandsTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        // The order fixes the indexes: own becomes 0 and other 1. Some tests write these numbers
        // straight into their lines.
        own = addCovenant(true);
        other = addCovenant(false);
        player = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)));
        ASSERT_NE(player, nullptr);
        player->setCovenantIndex(own->covenantIndex);
        // Several tests lean on this sum: an offer of 100 goes through, while 101 or 4000 is more
        // than the player holds.
        player->setStat(StatMoney, 100);
        // The radius counts towards reach, so it is fixed here and does not depend on a default.
        player->setRadius(1.0f);
    }

    Covenant* addCovenant(bool playerControlled)
    {
        auto* covenant = new Covenant;
        covenant->playerControlled = playerControlled;
        // The covenant gets its covenantIndex from being added, so the index may be read only
        // after this call. The raw pointer stays with the game; the fixture deletes nothing.
        game().getCovenants().addCovenant(covenant);
        return covenant;
    }

    template <class T> T* add(T* entity, const Position& where)
    {
        entity->setPosition(where);
        // An EXPECT and not an ASSERT, because an ASSERT returns without a value and this function
        // has to return the entity. A full table thus reports a failure and the test goes on.
        EXPECT_NE(game().getEntityTable().addEntity(entity), -1);
        return entity;
    }

    // A world quest given by giver; its index.
    int addQuest(Entity* giver, DatabaseEntry* definition)
    {
        auto* quest = new Quest;
        quest->giver = giver;
        quest->definitionEntry = definition;
        // The index is the quest's place in the board's list, so it is taken from the size before
        // the quest is pushed. Commands such as acceptQuest find the quest by this number.
        quest->index = static_cast<int>(game().getQuestBoard().quests.size());
        game().getQuestBoard().quests.push_back(quest);
        return quest->index;
    }

    String number(const Entity* entity) { return formatString("%d", entity->getEntityNumber()); }

    // The sender is passed on its own and is not part of the line, so a line cannot claim to come
    // from someone else. A null sender is allowed and stands for a line without a player.
    void run(const String& line, Player* sender) { game().getClientCommands().executeClientCommand(line, nullptr, sender); }
    void run(const String& line) { run(line, player); }

    const std::vector<String>& linesOf(const Player* p) { return world.connection.linesOf(p); }

    Game& game() { return world.game(); }

    ServerTestWorld world;
    Covenant* own = nullptr;
    Covenant* other = nullptr;
    Player* player = nullptr;
};

TEST_F(GameCommandsTest, RegistersTheClientCommandTable)
{
    // Short names keep the table readable. A row with !P may be sent without a player, which holds
    // for entityInfo and chat alone.
    const bool P = true, H = true;
    const unsigned U = CommandUncheckedArgs;
    struct Row {
        const char* name;
        // One letter for each argument, in the order of argNames. A capital marks an argument that
        // may be left out: Raid needs its covenantIndex, but the ten npc numbers after it are
        // optional, as the raid test further down shows.
        const char* letters;
        const char* argNames;
        bool needsPlayer;
        bool hidden;
        // Only the CommandUncheckedArgs bit is compared. The three offer commands carry it because
        // their item lists vary in length, which no fixed row of letters can describe.
        unsigned flags;
    };
    const char* const entnum = "entnum";
    const char* const groupSlot = "group slot";
    const char* const trade = "group slot newGroup newSlot";
    const char* const spy = "rumorLevel atPlanet covenantIndex";
    const Row rows[] = {
        {"offer", "", "", P, H, U},
        {"acceptOffer", "", "", P, H, U},
        {"rejectOffer", "", "", P, H, U},
        {"cancelTreaty", "d", "covenantIndex", P, H, 0},
        {"cancelTradeRoute", "d", "covenantIndex", P, H, 0},
        {"declareWar", "d", "covenantIndex", P, H, 0},
        {"suggestTrade", "", "", P, H, 0},
        {"alliedVictoryAccept", "", "", P, H, 0},
        {"alliedVictoryReject", "", "", P, H, 0},
        {"confirmWin", "", "", P, H, 0},
        {"switchItemSet", "", "", P, H, 0},
        {"IdentifyAll", "", "", P, H, 0},
        {"RepairAll", "", "", P, H, 0},
        {"RepairStructure", "", "", P, H, 0},
        {"OrderNewItem", "", "", P, H, 0},
        {"OrderNewGoodsItem", "", "", P, H, 0},
        {"OrderNewCrew", "", "", P, H, 0},
        {"OrderBomb", "dd", "covenantIndex targetCovenantIndex", P, H, 0},
        {"HireSpyPropaganda", "dd", "covenantIndex targetCovenantIndex", P, H, 0},
        {"HireSpyEspionage", "dd", "covenantIndex targetCovenantIndex", P, H, 0},
        {"HireSpySabotage", "dd", "covenantIndex targetCovenantIndex", P, H, 0},
        {"HireSpyPositiveRumor", "ddd", "covenantIndex targetCovenantIndex targetCovenantIndex2", P, H, 0},
        {"HireSpyNegativeRumor", "ddd", "covenantIndex targetCovenantIndex targetCovenantIndex2", P, H, 0},
        {"SkipTutorial", "", "", P, H, 0},
        {"RestartTutorial", "", "", P, H, 0},
        {"WarpConfirm", "dff", "level x y", P, H, 0},
        {"useSkill", "ddddff", "skillTreeIndex skillIndex targetEntnum mouseLevel mouseX mouseY", P, H, 0},
        {"IncAtrb", "s", "attributeName", P, H, 0},
        {"DecAtrb", "s", "attributeName", P, H, 0},
        {"increaseSkill", "dd", "skillTreeIndex skillIndex", P, H, 0},
        {"decreaseSkill", "dd", "skillTreeIndex skillIndex", P, H, 0},
        {"moveItem", "dddd", "oldGroup oldSlot newGroup newSlot", P, H, 0},
        {"useItem", "ddddff", "group slot targetEntnum mouseLevel mouseX mouseY", P, H, 0},
        {"dropItem", "dd", groupSlot, P, H, 0},
        {"sellItem", "dddd", trade, P, H, 0},
        {"buyItem", "dddd", trade, P, H, 0},
        {"gambleItem", "dddd", trade, P, H, 0},
        {"repairItem", "dd", groupSlot, P, H, 0},
        {"payCrew", "dd", groupSlot, P, H, 0},
        {"tryToReducePowerLoad", "dd", groupSlot, P, H, 0},
        {"tryToEnhanceItem", "dd", groupSlot, P, H, 0},
        {"tryToIncreaseDurability", "dd", groupSlot, P, H, 0},
        {"tryToCustomOrder", "dd", groupSlot, P, H, 0},
        {"splitItem", "dd", groupSlot, P, H, 0},
        {"forceUse", "ddd", "entnum group slot", P, H, 0},
        {"forceFood", "d", entnum, P, H, 0},
        {"forcePotion", "d", entnum, P, H, 0},
        {"recruit", "dd", "entnum joinParty", P, H, 0},
        {"rescue", "d", entnum, P, H, 0},
        {"delivery", "d", entnum, P, H, 0},
        {"colonize", "d", entnum, P, H, 0},
        {"escort", "d", entnum, P, H, 0},
        {"invite", "d", "recruitNum", P, H, 0},
        {"removeNpc", "d", entnum, P, H, 0},
        {"kickout", "d", entnum, P, H, 0},
        {"switchPlaces", "", "", P, H, 0},
        {"resurrect", "", "", P, H, 0},
        {"useEntity", "d", entnum, P, H, 0},
        {"pickupEntity", "d", entnum, P, H, 0},
        {"acceptQuest", "d", "questIndex", P, H, 0},
        {"declineQuest", "d", "questToDecline", P, H, 0},
        {"skipQuest", "d", "questToSkip", P, H, 0},
        {"solveQuest", "d", "questIndex", P, H, 0},
        {"completeQuest", "d", "questIndex", P, H, 0},
        {"questAnswer", "d", "answerIndex", P, H, 0},
        {"SearchForItem", "d", "questIndex", P, !H, 0},
        {"SearchForEnemy", "d", "questIndex", P, !H, 0},
        {"GetRelationCauses", "d", "covenantIndex", P, !H, 0},
        {"GetPlanetStatus", "", "", P, !H, 0},
        {"gate", "d", "gateNum", P, H, 0},
        {"gateToCovenant", "d", "covenantNum", P, H, 0},
        {"gateTown", "d", "townGateNum", P, H, 0},
        {"entityInfo", "d", "entityNum", !P, !H, 0},
        {"Raid", "iIIIIIIIIII", "covenantIndex npc1 npc2 npc3 npc4 npc5 npc6 npc7 npc8 npc9 npc10", P, H, 0},
        {"stopRaid", "", "", P, H, 0},
        {"resetNpcIntro", "", "", P, H, 0},
        {"getNpcChat", "", "", P, H, 0},
        {"stopSharedAdventure", "", "", P, !H, 0},
        {"startInfluenceRumor", "dd", "covenantIndex rumorLevel", P, !H, 0},
        {"startRumor", "ddddd", "rumorLevel positive otherCovenantIndex atPlanet covenantIndex", P, !H, 0},
        {"startPropaganda", "ddd", spy, P, !H, 0},
        {"startEspionage", "ddd", spy, P, !H, 0},
        {"startSabotage", "ddd", spy, P, !H, 0},
        {"shiftPowerupsDown", "", "", P, !H, 0},
        {"shiftPowerupsUp", "", "", P, !H, 0},
        {"chat", "s", "chatMessage", !P, !H, 0},
        {"ThrowObject", "ddddd", "group item level x y", P, !H, 0},
        {"FillObject", "ddd", "group item target", P, !H, 0},
        {"requestTrade", "", "", P, !H, 0},
        {"cancelTradeRequest", "", "", P, !H, 0},
        {"startTrade", "", "", P, !H, 0},
        {"rejectTrade", "", "", P, !H, 0},
        {"cancelTrade", "", "", P, !H, 0},
        {"finalizeTrade", "d", "tradeCount", P, !H, 0},
        {"teleportStone", "", "", P, !H, 0},
        {"petStance", "d", "stance", P, !H, 0},
        {"npcDonation", "", "", P, !H, 0},
        {"npcFight", "", "", P, !H, 0},
        {"craft", "", "", P, !H, 0},
        {"bindToJumpGate", "", "", P, !H, 0},
        {"Ceasefire", "d", "covenantIndex", P, !H, 0},
        {"RequestBeacon", "d", "covenantIndex", P, !H, 0},
    };
    // Ties the table to its stated size, so a row that gets lost while editing is noticed. A
    // command registered without a row here is not found by this test.
    ASSERT_EQ(sizeof(rows) / sizeof(rows[0]), 102u);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CommandInfo* info = gCommandSystem->findCommand(row.name);
        ASSERT_NE(info, nullptr);
        // The two handlers are checked as a pair: a line from a client runs serverCallback, while
        // callback belongs to commands given locally.
        EXPECT_TRUE(info->serverCallback);
        EXPECT_FALSE(info->callback) << "a server command has no local handler";
        EXPECT_EQ(info->argTypes, row.letters);
        EXPECT_EQ(info->argNames, row.argNames);
        EXPECT_EQ(info->needsPlayer, row.needsPlayer);
        EXPECT_EQ(info->hidden, row.hidden);
        EXPECT_EQ(info->flags & CommandUncheckedArgs, row.flags);
        EXPECT_FALSE(info->help.empty());
    }

    // A second world keeps the table it finds, without a word.
    const int errors = world.log().count(LogErrorLevel);
    game().getClientCommands().registerCommands();
    EXPECT_EQ(world.log().count(LogErrorLevel), errors);
}

TEST_F(GameCommandsTest, AnUnknownLineIsLoggedAndDropped)
{
    run("jumpToMoon 3");
    // Exactly one entry, so the line is neither swallowed in silence nor reported twice.
    EXPECT_EQ(world.log().countContaining("Unknown server command - jumpToMoon"), 1);
}

TEST_F(GameCommandsTest, OfferLinesBecomeOneOfferToTheCovenant)
{
    // Enough to cover the 70 that one case asks of the covenant.
    other->setStat(CovenantStatMoney, 1000);
    player->getInventory()->setInventorySize(1, 10);
    player->getInventory()->setItem(1, 4, new ItemBase);
    // An item's place travels as one number, with the group in the low 16 bits and the slot above
    // them. Group 1 and slot 4 give 1 + 4 * 65536 = 262145.
    const int place = 1 | (4 << 16);
    struct Case {
        const char* name;
        String line;
        int offers; // offers the covenant received
        int items;
        int state;
        bool onlyGoods;
    };
    // A line holds the offer's kind, the covenant's index and then triples of side, type and
    // value. Side 0 is what the player gives and side 1 what the covenant gives; type 6 is money,
    // 7 an item. In "0 6 50 5 6" the last two numbers make no triple and are dropped, which leaves
    // one item. Kinds 0 and 1 arrive as type 2, a gift, when the covenant gives nothing; with "1 6
    // 70" added, kind 0 stays 0, and kind 3 stays 3 in either case.
    const Case cases[] = {
        {"a triple and a lone pair", formatString("offer 0 %d 0 6 50 5 6", other->covenantIndex), 1, 1, 2,
         true},
        {"crystals and an item from the player",
         formatString("offer 0 %d 0 6 50 0 7 %d", other->covenantIndex, place), 1, 2, 2, true},
        {"one item comes from the covenant", formatString("offer 0 %d 0 6 50 1 6 70", other->covenantIndex),
         1, 2, 0, true},
        {"a demand stays what it is above a gift", formatString("offer 3 %d 0 6 50", other->covenantIndex), 1,
         1, 3, true},
        {"an empty offer", formatString("offer 1 %d", other->covenantIndex), 1, 0, 2, true},
        {"influence is no goods", formatString("offer 0 %d 0 1 5", other->covenantIndex), 1, 1, 2, false},
        {"only the kind", "offer 0", 0, 0, 0, false},
    };
    // The influence case offers 5, and an offer has to be covered by what the sender's side holds.
    own->influence.amounts[0] = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The covenant keeps every offer it receives, so the list is emptied to make the count
        // belong to this case alone.
        other->receivedOffers.clear();
        run(c.line);
        ASSERT_EQ(static_cast<int>(other->receivedOffers.size()), c.offers);
        // With no offer received there is no element 0 to look at.
        if (c.offers == 0)
            continue;
        const TradeOffer& got = other->receivedOffers[0].offer;
        EXPECT_EQ(other->receivedOffers[0].from, own->covenantIndex);
        EXPECT_EQ(other->receivedOffers[0].trader, player);
        EXPECT_EQ(static_cast<int>(got.items.size()), c.items);
        EXPECT_EQ(got.type, c.state);
        EXPECT_EQ(got.goodsOnly, c.onlyGoods);
    }
}

TEST_F(GameCommandsTest, AnOfferWithATradePartnerUpdatesBothTradeLists)
{
    Player* partner = world.addPlayer(Position(1, Vector2(102.0f, 100.0f)));
    ASSERT_NE(partner, nullptr);
    // Both sides have to point at each other, since the line is expected to reach the partner's
    // list as well as the player's own.
    player->tradePartner = partner;
    partner->tradePartner = player;
    // The index -1 names no covenant, so the offer goes to the trade partner. The second triple
    // has the value 0 and adds nothing, which is why one item is expected and not two.
    run("offer 0 -1 0 6 40 1 6 0");
    ASSERT_EQ(player->tradeOffer.items.size(), 1u);
    EXPECT_EQ(player->tradeOffer.items[0].value, 40);
    EXPECT_EQ(player->tradeCount, 1);
    ASSERT_EQ(partner->tradeOffer.items.size(), 1u);
    // The partner sees the trade from the other end: what the player gives as side 0 stands in the
    // partner's list as side 1.
    EXPECT_EQ(partner->tradeOffer.items[0].side, 1);
    EXPECT_EQ(partner->tradeCount, 1);
    ASSERT_FALSE(linesOf(partner).empty());
    EXPECT_EQ(linesOf(partner).back(), "updateTrade 6 40");

    // More than the player holds reaches neither list.
    run("offer 0 -1 0 6 4000");
    EXPECT_EQ(player->tradeCount, 1);
    EXPECT_EQ(partner->tradeCount, 1);
}

TEST_F(GameCommandsTest, AnAnswerGoesToTheOfferTheCovenantMadeThisPlayer)
{
    TradeOffer made;
    made.addItem(TradeGold, 1, 25);
    // The offer is addressed to own's index and to this player in person. Without it there would
    // be nothing to answer and both lines below would be dropped.
    other->setOutstandingTrade(own->covenantIndex, made, 60.0f, 4, player);
    // Differs from the real offer on purpose: 99999 in money instead of 25, and an item of the
    // player's on top.
    const String forged = formatString(" 0 %d 1 6 99999 0 7 65536", other->covenantIndex);
    run("acceptOffer" + forged);
    run("rejectOffer" + forged);
    ASSERT_EQ(other->receivedAnswers.size(), 2u);
    for (const Covenant::ReceivedAnswer& answer : other->receivedAnswers) {
        EXPECT_EQ(answer.other, own->covenantIndex);
        // The line travels only to be compared with the covenant's own offer.
        ASSERT_EQ(answer.offer.items.size(), 2u);
        EXPECT_EQ(answer.offer.items[0].value, 99999);
    }
    // An acceptance names the player who trades, because goods may have to change hands with that
    // player. A refusal passes null.
    EXPECT_TRUE(other->receivedAnswers[0].accepted);
    EXPECT_EQ(other->receivedAnswers[0].trader, player);
    EXPECT_FALSE(other->receivedAnswers[1].accepted);
    EXPECT_EQ(other->receivedAnswers[1].trader, nullptr);
    EXPECT_TRUE(game().tradeOffer.items.empty()) << "the world's offer under negotiation stays as it was";
}

TEST_F(GameCommandsTest, ARaidTakesOnlyTheCovenantsOwnCrew)
{
    Covenant* target = addCovenant(false);
    auto* recruit = add(new Actor, Position(1, Vector2(110.0f, 100.0f)));
    auto* stranger = add(new Actor, Position(1, Vector2(112.0f, 100.0f)));
    // The recruit takes the second place.
    own->addRecruit(add(new Actor, Position(1, Vector2(114.0f, 100.0f))));
    own->addRecruit(recruit);
    // Removing place 0 does not move the others up; the raid below still finds the recruit at
    // place 1.
    own->removeRecruit(0);

    run("Raid");
    EXPECT_EQ(own->raidTargetIndex, -1) << "the covenant index may not be left out";
    // A raid without any crew numbers is accepted and leaves the list of places empty.
    run(formatString("Raid %d", target->covenantIndex));
    EXPECT_EQ(own->raidTargetIndex, target->covenantIndex);
    EXPECT_TRUE(own->raidPlaces.empty());
    // Three numbers are sent and one survives: the stranger is nobody's recruit and 3999 is no
    // entity. They leave no gaps, and what is stored is the recruit's place in the covenant, 1,
    // not its entity number.
    run(formatString("Raid %d %s %s 3999", target->covenantIndex, number(stranger).c_str(),
                     number(recruit).c_str()));
    EXPECT_EQ(own->raidPlaces, Array<int>({1}));
    run("Raid 77");
    // The refused line must not wipe the target set by the earlier one.
    EXPECT_EQ(own->raidTargetIndex, target->covenantIndex) << "no covenant 77";
}

TEST_F(GameCommandsTest, HandlersPassOnWhatThePlayerMayChange)
{
    struct Case {
        const char* line;
        std::function<bool()> holds;
    };
    // The cases share one player and run in order, so an expected value may come from an earlier
    // line: stances 3 and -1 are refused and leave the 2 set at the start. The skill's target 4000
    // does not exist, yet the mouse position 5, 6 on level 1 is still taken as the aim.
    const Case cases[] = {
        {"petStance 2", [&] { return player->petStance == 2; }},
        {"petStance 3", [&] { return player->petStance == 2; }},
        {"petStance -1", [&] { return player->petStance == 2; }},
        {"petStance 0", [&] { return player->petStance == 0; }},
        // Out-of-range numbers read as 0, far from where the player was sent.
        {"WarpConfirm 2 1e39 -1e39", [&] { return player->isWarpPending(); }},
        {"WarpConfirm 2 10.5 20", [&] { return !player->isWarpPending(); }},
        {"useSkill 1 2 4000 1 5 6",
         [&] {
             const Position aimed = player->getTargetPosition();
             return aimed.level == 1 && aimed.x == 5.0f && aimed.y == 6.0f;
         }},
    };
    // The confirmation has to name the place the server itself chose. The first WarpConfirm gives
    // the right level but wrong coordinates and leaves the warp pending; the second repeats 10.5
    // and 20 and completes it.
    player->pendingWarpPosition = Position(2, Vector2(10.5f, 20.0f));
    player->warpPending = true;
    for (const Case& c : cases) {
        run(c.line);
        EXPECT_TRUE(c.holds()) << c.line;
    }
}

TEST_F(GameCommandsTest, UseEntityUsesOnlyWhatThePlayerCanReach)
{
    // Stands 1.5 from a player of radius 1, which is within reach.
    auto* near = add(new Thing, Position(1, Vector2(101.5f, 100.0f)));
    // Numbers that belong to no entity, one above those in use and one negative. Neither may crash
    // the server or fall through to the thing close by.
    run("useEntity 4000");
    run("useEntity -1");
    EXPECT_EQ(near->uses, 0);
    run("useEntity " + number(near));
    EXPECT_EQ(near->uses, 1);
}

TEST_F(GameCommandsTest, SpyActionsStartATimerOnThePlayer)
{
    // The planet is 50 away from the player. That is inside the propaganda limit of 100 and
    // outside the sabotage limit of 10, so one planet serves both outcomes.
    auto* planet = add(new Actor, Position(1, Vector2(150.0f, 100.0f)));
    other->planets.push_back(planet);
    gGameRules->maxPropagandaDistance = 100.0f;
    gGameRules->maxSabotageDistance = 10.0f;
    // The times are looked up by rumor level. Level 1 is used in the cases that start a timer,
    // hence the 30.000000 in their lines.
    gGameRules->propagandaTime[1] = 30.0f;
    gGameRules->sabotageTime[1] = 12.0f;
    const String me = number(player);
    struct Case {
        const char* name;
        const char* line;
        // Serves as a format: the %s is filled with the player's entity number when the lines are
        // compared.
        const char* timer; // the expected line, "" for none
        bool tooFar;
    };
    // The arguments are the level, whether the player acts at a planet, and the covenant's index,
    // where 1 is other. Propaganda at a planet may start without a target, but sabotage may not.
    // Of the refusals only the one for distance is told to the player; a wrong level, a missing
    // target or an unknown covenant passes in silence.
    const Case cases[] = {
        {"a level above the three", "startPropaganda 3 1 0", "", false},
        {"a level below them", "startPropaganda -1 1 0", "", false},
        {"at a planet with no target", "startPropaganda 1 1 0", "timer %s 30.000000 14", false},
        {"sabotage needs a target", "startSabotage 1 1 0", "", false},
        {"the covenant's nearest planet", "startPropaganda 1 0 1", "timer %s 30.000000 14", false},
        {"a planet beyond the limit", "startSabotage 1 0 1", "", true},
        {"a covenant that does not exist", "startPropaganda 1 0 9", "", false},
    };
    Event* propaganda = gEventSystem->findEvent("Propaganda");
    ASSERT_NE(propaganda, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.connection.clear();
        // A timer left from an earlier case would still be pending and would spoil the checks for
        // the cases that expect none. The recorded lines are cleared for the same reason.
        game().getTimedEvents().cancelMatchingEvents(player, propaganda);
        run(c.line);
        std::vector<String> timers, refusals;
        for (const String& line : linesOf(player)) {
            if (line.compare(0, 5, "timer") == 0)
                timers.push_back(line);
            // The refusal is recognised by its kind of message alone, so its wording may change
            // without breaking the test.
            if (line.compare(0, 5, "msg 4") == 0)
                refusals.push_back(line);
        }
        EXPECT_EQ(refusals.size(), c.tooFar ? 1u : 0u);
        // True when the expected text is not empty, which is how a case says that a timer should
        // start.
        if (*c.timer) {
            ASSERT_EQ(timers.size(), 1u);
            EXPECT_EQ(timers[0], formatString(c.timer, me.c_str()));
            // The line to the client is only the display. The pending event is what will carry out
            // the action, so both are checked.
            EXPECT_TRUE(game().getTimedEvents().hasPendingEvent(propaganda, player));
        } else {
            EXPECT_TRUE(timers.empty());
            EXPECT_FALSE(game().getTimedEvents().hasPendingEvent(propaganda, player));
        }
    }
}

TEST_F(GameCommandsTest, TheWinConfirmationTimerStartsOnce)
{
    // Three players are needed to tell the steps apart: the first confirmation starts the timer,
    // the second changes neither timer nor outcome, and the third is the last one missing and wins
    // the game at once.
    Player* second = world.addPlayer(Position(1, Vector2(120.0f, 100.0f)));
    Player* third = world.addPlayer(Position(1, Vector2(130.0f, 100.0f)));
    gGameRules->winConfirmTime = 60.0f;
    // Counts over everything sent to all clients so far. A result that stays at 1 therefore means
    // that no second announcement was made.
    auto announcements = [&] {
        return std::count_if(world.connection.toAllClients.begin(), world.connection.toAllClients.end(),
                             [](const String& line) { return line.find("WinConfirmTimerStarted") != String::npos; });
    };

    run("confirmWin");
    EXPECT_FALSE(player->winConfirmed) << "no win waits";
    // Confirmations count only once the victory itself has been reached. The first confirmWin came
    // too early and was not remembered, so the player has to send it again.
    game().getVictory().winReached = true;
    run("confirmWin");
    EXPECT_TRUE(player->winConfirmed);
    EXPECT_TRUE(game().getVictory().winConfirmTimer.isActive());
    EXPECT_EQ(announcements(), 1);
    run("confirmWin", second);
    EXPECT_TRUE(second->winConfirmed);
    EXPECT_EQ(announcements(), 1);
    EXPECT_FALSE(game().getVictory().gameWon);
    run("confirmWin", third);
    EXPECT_TRUE(game().getVictory().gameWon);
}

TEST_F(GameCommandsTest, SwitchPlacesReachesExactlyTheTwoSizesAndATile)
{
    // This player is not created through world.addPlayer like the others. It is put into the
    // entity table directly and handed to run as the sender, since its isEnemy has to be under the
    // test's control.
    auto* mover = add(new Mover, Position(1, Vector2(200.0f, 200.0f)));
    mover->setRadius(1.0f);
    // The two radii of 1 plus one tile. The first case stands at exactly this distance and must
    // swap, so the limit itself belongs to the reach.
    const float reach = 1.0f + 1.0f + gGameRules->tileSize;
    struct Case {
        const char* name;
        float distance;
        bool enemy;
        bool swaps;
    };
    // The enemy stands one unit inside the limit, so distance cannot be the reason for the refusal
    // there.
    const Case cases[] = {
        {"at the limit", reach, false, true},
        {"beyond it", reach + 0.5f, false, false},
        {"an enemy beside it", reach - 1.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Position mine(1, Vector2(200.0f, 200.0f));
        const Position theirs(1, Vector2(200.0f + c.distance, 200.0f));
        // A successful swap has moved the mover to the target's place, so each case first brings
        // it back to the start.
        mover->warp(mine, true);
        auto* target = add(new Actor, theirs);
        target->setRadius(1.0f);
        mover->currentTarget = target;
        mover->foe = c.enemy ? target : nullptr;
        run("switchPlaces", mover);
        // Allows half a unit of slack for where a warp sets an entity down. That is far less than
        // the distance between the two places, so they cannot be confused.
        auto near = [](const Entity* entity, const Position& where) {
            return (Vector2(entity->getPosition().x, entity->getPosition().y) - Vector2(where.x, where.y)).length() <
                   0.5f;
        };
        // Both ends are checked against the same expectation. A swap that moved only one of the
        // two would fail.
        EXPECT_EQ(near(mover, theirs), c.swaps);
        EXPECT_EQ(near(target, mine), c.swaps);
        EXPECT_EQ(target->getPosition().level, 1);
        // The target is taken out before the next case places its own, so no leftover actor stands
        // in the way.
        game().getEntityTable().removeEntity(target, true);
    }
}

// What a client names is checked on the server's own state: the forged,
// far, foreign and unoffered do nothing, the honest twin of each acts.
TEST_F(GameCommandsTest, AHostileClientChangesNothing)
{
    Player* stranger = world.addPlayer(Position(1, Vector2(300.0f, 300.0f)));
    ASSERT_NE(stranger, nullptr);
    auto* near = add(new Thing, Position(1, Vector2(101.0f, 100.0f)));
    auto* far = add(new Thing, Position(1, Vector2(600.0f, 100.0f)));
    // Has the same x and y as the thing in reach and differs in level alone, so a distance taken
    // without the level would let it through.
    auto* otherLevel = add(new Thing, Position(2, Vector2(101.0f, 100.0f)));
    auto* theirs = add(new Thing, Position(1, Vector2(100.0f, 101.0f)));
    theirs->owner = stranger;
    auto* mine = add(new Thing, Position(1, Vector2(99.0f, 100.0f)));
    mine->owner = player;
    auto* giver = add(new Actor, Position(1, Vector2(102.0f, 102.0f)));
    auto* elsewhere = add(new Actor, Position(1, Vector2(400.0f, 100.0f)));
    // A quest counts as offered when its giver is the player's current target. The second quest is
    // just as real, but its giver stands elsewhere and is not the target.
    const int offered = addQuest(giver, nullptr);
    const int notOffered = addQuest(elsewhere, nullptr);
    player->currentTarget = giver;
    TradeOffer made;
    made.addItem(TradeGold, 1, 25);
    Covenant* third = addCovenant(false);
    // Both offers are addressed to the same covenant, own, but this one was made to the other
    // player. It shows that belonging to the right covenant is not enough to answer; the offer
    // from third, made to this player, is the honest twin.
    other->setOutstandingTrade(own->covenantIndex, made, 60.0f, 4, stranger);
    third->setOutstandingTrade(own->covenantIndex, made, 60.0f, 4, player);

    bool quit = false, exec = false;
    // These commands are registered with a local handler only. A line from a client must not reach
    // them, although the same command system knows their names.
    gCommandSystem->registerCommand("quit", [&](const CommandArgs&) { quit = true; }, "", "", "");
    gCommandSystem->registerCommand("exec", [&](const CommandArgs&) { exec = true; }, "s", "file", "");
    gCommandSystem->registerCommand(
        "setUserVar", [](const CommandArgs& args) { gUserVarSystem->setVar(args[0], args[1]); }, "ss",
        "varName varValue", "");
    gUserVarSystem->setVar("Password", "secret");

    // Everything a line could change, as one text.
    auto state = [&] {
        String out;
        for (Thing* thing : {near, far, otherLevel, theirs, mine})
            out += formatString("%d ", thing->uses);
        for (int slot : player->questSlots)
            out += formatString("%d ", slot);
        out += formatString("| %d %d %d %d | %d %d | ", player->getStat(StatMoney),
                            static_cast<int>(other->receivedOffers.size() + third->receivedOffers.size()),
                            static_cast<int>(other->receivedAnswers.size()),
                            static_cast<int>(third->receivedAnswers.size()), quit ? 1 : 0, exec ? 1 : 0);
        return out + gUserVarSystem->getStringVar("Password");
    };
    struct Case {
        const char* name;
        String line;
        bool acts;
    };
    // The refused numbers are close to valid ones: 101 is one more than the player holds, and
    // 65537 is group 1, slot 1, where no item lies. In the agreement 3 | (40 << 16) the upper half
    // names covenant 40, which does not exist. The cases share one world, but each is judged only
    // by the difference it makes itself.
    const Case cases[] = {
        {"a forged acceptOffer", formatString("acceptOffer 0 %d 1 6 100000", other->covenantIndex), false},
        {"a forged rejectOffer", formatString("rejectOffer 0 %d", other->covenantIndex), false},
        {"an offer to this player", formatString("acceptOffer 0 %d 1 6 100000", third->covenantIndex), true},
        {"a far entity", "useEntity " + number(far), false},
        {"an entity on another level", "useEntity " + number(otherLevel), false},
        {"an entity in reach", "useEntity " + number(near), true},
        {"a quest not offered", formatString("acceptQuest %d", notOffered), false},
        {"a quest that does not exist", "acceptQuest 4000", false},
        {"a quest offered", formatString("acceptQuest %d", offered), true},
        {"more money than held", formatString("offer 0 %d 0 6 101", other->covenantIndex), false},
        {"a negative amount", formatString("offer 0 %d 0 6 -5", other->covenantIndex), false},
        {"an item the player lacks", formatString("offer 0 %d 0 7 65537", other->covenantIndex), false},
        {"a route of no size", formatString("offer 0 %d 0 9 6", other->covenantIndex), false},
        {"an agreement against no covenant",
         formatString("offer 0 %d 0 11 %d", other->covenantIndex, 3 | (40 << 16)), false},
        {"money the player holds", formatString("offer 0 %d 0 6 100", other->covenantIndex), true},
        {"quit", "quit", false},
        {"exec", "exec autoexec.cfg", false},
        {"setUserVar", "setUserVar Password stolen", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const String before = state();
        run(c.line);
        // Works in both directions: a refused line must leave the text equal, and an honest line
        // must change it. A server that ignored everything would fail as well.
        EXPECT_EQ(state() != before, c.acts) << before << " -> " << state();
    }
    // The snapshots tell that something changed, not what. These checks pin it down for the thing
    // in reach and for the two quests.
    EXPECT_EQ(near->uses, 1);
    EXPECT_TRUE(player->holdsQuest(offered));
    EXPECT_FALSE(player->holdsQuest(notOffered));
}

TEST_F(GameCommandsTest, QuestCommandsActOnlyOnThePlayersOwnQuests)
{
    const std::string text = "CommandTestQuest\n{\n    CanSolveFromClient 1\n}\n";
    gDatabase->loadSubDatabase("command-test.gdb", DbTypeNone, 93, -1);
    // The parser takes bytes and a length, hence the cast. The definition consists of the one
    // property that lets a client finish the quest.
    gDatabase->parseText(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    DatabaseEntry* finishable = gDatabase->findEntry("CommandTestQuest");
    ASSERT_NE(finishable, nullptr);
    // Each quest isolates one condition: held lacks a definition that allows finishing, notHeld
    // has that definition but is not the player's, and only heldFinishable meets both.
    const int held = addQuest(nullptr, nullptr);
    const int notHeld = addQuest(nullptr, finishable);
    const int heldFinishable = addQuest(nullptr, finishable);
    ASSERT_TRUE(player->addQuest(held));
    ASSERT_TRUE(player->addQuest(heldFinishable));

    // The quest exists and could be finished by a client, so the only ground for refusing these
    // two lines is that the player does not hold it.
    run(formatString("skipQuest %d", notHeld));
    run(formatString("completeQuest %d", notHeld));
    run("declineQuest 10");
    run("declineQuest -1");
    EXPECT_TRUE(player->holdsQuest(held));
    EXPECT_FALSE(player->isQuestCompleteInJournal(notHeld));

    run(formatString("completeQuest %d", held));
    EXPECT_FALSE(player->isQuestCompleteInJournal(held)) << "its definition does not let the client finish it";
    run(formatString("completeQuest %d", heldFinishable));
    EXPECT_TRUE(player->isQuestCompleteInJournal(heldFinishable));
    run("declineQuest 0");
    EXPECT_FALSE(player->holdsQuest(held));
    // A quest that is already complete in the journal can still be skipped, which takes it from
    // the player.
    run(formatString("skipQuest %d", heldFinishable));
    EXPECT_FALSE(player->holdsQuest(heldFinishable));
}

TEST_F(GameCommandsTest, EntityInfoPrintsOnlyForTheHost)
{
    Player* guest = world.addPlayer(Position(1, Vector2(300.0f, 300.0f)));
    // Far away from both players, so the print for the host also shows that this command is not
    // tied to reach.
    auto* thing = add(new Thing, Position(1, Vector2(500.0f, 500.0f)));
    game().getClientCommands().executeClientCommand("entityInfo " + number(thing), nullptr, guest);
    // The command may be sent without a player, so the line does get to its handler. The handler
    // then has to turn down the null sender itself.
    game().getClientCommands().executeClientCommand("entityInfo " + number(thing), nullptr, nullptr);
    EXPECT_EQ(thing->prints, 0);
    // The player from SetUp joined first and counts as the host; the guest came second.
    game().getClientCommands().executeClientCommand("entityInfo " + number(thing), nullptr, player);
    EXPECT_EQ(thing->prints, 1);
}

TEST_F(GameCommandsTest, QueriesAnswerOnlyTheAskingPlayer)
{
    // The first and the last of the ten values are set to different numbers, so a shifted or
    // shortened list would show in the answer.
    other->relationCauses[0] = 1.5f;
    other->relationCauses[9] = -2.0f;
    auto* planet = add(new Actor, Position(1, Vector2(104.0f, 100.0f)));
    // The planet type is what makes this actor a planet for isPlanet, and without it
    // GetPlanetStatus would have nothing to report on.
    planet->planetType = gGameRules->findPlanetType("PlanetTerran");
    ASSERT_TRUE(planet->isPlanet());
    planet->setCovenantIndex(other->covenantIndex);
    planet->setStat(StatPopulation, 10);
    planet->setStat(StatFood, 7);
    planet->setStat(StatMinerals, 3);
    // With a population of 10 this gives 10 * 0.5 = 5.000000, the fourth number of the status
    // lines below.
    gGameRules->foodEatenPerPopulation = 0.5f;
    // Stands in for the calculation of a planet's output. Food is set to the population it is
    // handed, so the 10.000000 in the answer proves that the population was passed through; 0.25
    // is the growth, and the fields not set here appear as zeros.
    game().getHooks().planetOutputOf = [](const Actor&, float population) {
        PlanetOutput output;
        output.food = population;
        output.growth = 0.25f;
        return output;
    };

    // Both first queries must stay silent: own is player-controlled, and the player has no current
    // target yet.
    run(formatString("GetRelationCauses %d", own->covenantIndex));
    run("GetPlanetStatus");
    EXPECT_TRUE(linesOf(player).empty()) << "no computer-run covenant, no planet in sight";
    run(formatString("GetRelationCauses %d", other->covenantIndex));
    player->currentTarget = planet;
    run("GetPlanetStatus");
    // Asked again after the alliance, the same planet gives the same numbers except the last,
    // which goes from -1 to 0.
    other->setTreaty(own->covenantIndex, CovenantTreatyAlliance);
    run("GetPlanetStatus");
    // The planet's worth to its covenant, as the covenant values it.
    const String worth = formatString("%f", other->getPlanetValue(planet));
    // The whole list is compared, so an extra line to the player fails the test just as a wrong
    // number does.
    EXPECT_EQ(linesOf(player),
              (std::vector<String>{"RelationCauses 1.500000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 "
                                   "0.000000 0.000000 -2.000000",
                                   "PlanetStatus 7 3 10.000000 5.000000 0.000000 0.000000 0.000000 0.250000 " +
                                       worth + " -1.000000",
                                   "PlanetStatus 7 3 10.000000 5.000000 0.000000 0.000000 0.000000 0.250000 " +
                                       worth + " 0.000000"}));
    game().getHooks().planetOutputOf = nullptr;
}

TEST_F(GameCommandsTest, ChatIsEscapedAndWorksWithoutAPlayer)
{
    world.connection.names[player] = "Vex";
    // Once the C++ escapes are resolved the line reads chat "hi\" ; quit". It is a single quoted
    // argument that contains a quotation mark, a semicolon and the name of a command.
    run("chat \"hi\\\" ; quit\"");
    game().getClientCommands().executeClientCommand("chat \"\"", nullptr, nullptr);
    game().getClientCommands().executeClientCommand("chat later", nullptr, nullptr);
    // Three lines were sent and two went out, because the empty text is dropped.
    ASSERT_EQ(world.connection.toAllClients.size(), 2u);
    String name;
    CommandArgs args;
    // The outgoing line is read back with the command parser. If the server passed the quotation
    // mark on without escaping it, the text would end early and the rest would be read as further
    // arguments or as another command.
    gCommandSystem->parseCommandLine(world.connection.toAllClients[0], name, args);
    EXPECT_EQ(name, "msg");
    ASSERT_EQ(args.size(), 6u) << "one argument holds the whole text";
    EXPECT_EQ(args[1], "Vex: hi\" ; quit");
    gCommandSystem->parseCommandLine(world.connection.toAllClients[1], name, args);
    // A line without a player is sent with an empty name, so the text begins with the colon.
    EXPECT_EQ(args[1], ": later");
}

} // namespace
