// The town's NPC slots, the town's reaction to a death, the scores a
// destroyed planet moves, raising the town NPCs to a player's level, a
// hardcore player's death, and a town and its chat left without a world.
#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/entities/FactionSystem.h"
#include "server/game/Game.h"
#include "server/game/Town.h"
#include "server/game/TownChat.h"
#include "server/quests/Quest.h"

#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"

namespace {

// Maximum health follows the level, as a recalculation would set it.
class GrowingNpc : public Actor {
  public:
    // At level 5 this gives 10 x 5 = 50, the new maximum that the raised NPCs of the health
    // fraction test are checked against.
    int getBaseMaxHealth() const override { return 10 * getStat(StatLevel); }
};

// Claims a level-up that never raises the level. Past a hundred claims it
// gives in, so a climb that ignores the level fails instead of hanging.
class StuckNpc : public Actor {
  public:
    // Returns true while the level stays as it was, so a caller can notice the lack of progress
    // only by comparing the level before and after the call.
    bool levelUp(bool) override
    {
        if (++levelUps > 100)
            setStat(StatLevel, 1000);
        return true;
    }
    int levelUps = 0;
};

// Reports itself as a planet and is otherwise a plain actor, so the scores a planet moves can be
// tested without setting up a real one.
class PlanetActor : public Actor {
  public:
    bool isPlanet() const override { return true; }
};

class GameTownTest : public testing::Test {
  protected:
    // A fatal failure here makes gtest skip the test body, so no test goes on to use a world that
    // was not built.
    void SetUp() override { ASSERT_TRUE(world.make()); }
    Game& game() { return world.game(); }

    void setSlots(std::initializer_list<const char*> roles) { world.setTownSlots(roles); }
    // Slots count from 0 in the order given to setSlots. The tests pass -1 for actors that are to
    // hold none of the town's slots, such as a covenant member, a raider or a planet.
    template <class T = TestNpc> T* addNpc(int slot, NpcType type,
                                           const Position& position = Position(0, Vector2(10, 10)))
    {
        return world.addTownNpc<T>(slot, type, position);
    }
    // Adds up the recorded changes, so a check holds whether the town applies family, friendship
    // and sight as one change or as several.
    static float sum(const Array<float>& changes)
    {
        float total = 0.0f;
        for (float change : changes)
            total += change;
        return total;
    }

    ServerTestWorld world;
};

TEST_F(GameTownTest, NpcOfARoleIsTheOneInTheFirstSlotOfThatRole)
{
    // Neither slot has the tutor's role, so the slot lookup answers -1 and the NPC lookup answers
    // null.
    setSlots({"Warmaster", "Steward"});
    addNpc(0, NpcTypeWarmaster);
    EXPECT_EQ(game().getTown().getTownNpcSlotOfType(NpcTypeTutor), -1);
    EXPECT_EQ(game().getTown().getTownNpcOfType(NpcTypeTutor), nullptr);

    // Two slots share the tutor's role and both get filled, so the lookups below must settle on
    // the lower index, 1.
    setSlots({"Steward", "Tutor", "Tutor"});
    addNpc(0, NpcTypeSteward);
    Actor* first = addNpc(1, NpcTypeTutor);
    addNpc(2, NpcTypeTutor);
    EXPECT_EQ(game().getTown().getTownNpcSlotOfType(NpcTypeTutor), 1);
    EXPECT_EQ(game().getTown().getTownNpcOfType(NpcTypeTutor), first);

    // The first slot of the role decides, even when it is empty.
    game().getTown().townNpcs[1] = nullptr;
    // Slot 2 still holds a living tutor, yet the answer is null: the role is resolved to a slot
    // first, and the search does not go on to the next slot of that role.
    EXPECT_EQ(game().getTown().getTownNpcOfType(NpcTypeTutor), nullptr);
    // With three slots the valid indexes are 0 to 2, so -1 and 3 are the nearest values outside
    // and must give null instead of reading past the array.
    EXPECT_EQ(game().getTown().getTownNpc(-1), nullptr);
    EXPECT_EQ(game().getTown().getTownNpc(3), nullptr);
}

TEST_F(GameTownTest, ASlotIsUsableOnlyWithAValidPlace)
{
    setSlots({"Tutor", "Tutor", "Tutor", "Tutor"});
    // Each of these three places has just one negative part (x, y, then level), which shows that
    // any one of them alone makes a slot unusable. Slot 0 keeps the place setSlots gave it.
    gWorld->npcPositions[1] = Position(0, Vector2(-1, 100));
    gWorld->npcPositions[2] = Position(0, Vector2(100, -1));
    gWorld->npcPositions[3] = Position(-1, Vector2(100, 100));
    // Slots 4 and -1 lie outside the four slots and must count as unusable, not be looked up.
    struct Case {
        int slot;
        bool usable;
    } cases[] = {{0, true}, {1, false}, {2, false}, {3, false}, {4, false}, {-1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(game().getTown().isTownNpcSlotUsable(c.slot), c.usable) << "slot " << c.slot;

    // A dead NPC is replaceable only where its slot is usable.
    addNpc(0, NpcTypeTutor)->setHealth(0);
    addNpc(1, NpcTypeTutor)->setHealth(0);
    // Both tutors are dead, but slot 1 has a negative x, so 0 is the only slot that can be
    // offered.
    EXPECT_EQ(game().getTown().findReplaceableTownNpc(NpcTypeTutor), 0);
    // Spoiling the place of slot 0 leaves none of the four usable, so the search gives -1 even
    // though dead tutors remain in the slots.
    gWorld->npcPositions[0].x = -1.0f;
    EXPECT_EQ(game().getTown().findReplaceableTownNpc(NpcTypeTutor), -1);
    EXPECT_FALSE(game().getTown().hasUsableTownNpcSlot(NpcTypeTutor));
}

TEST_F(GameTownTest, TheOnlyLivingNpcIsAlwaysTheRandomPick)
{
    setSlots({"Warmaster", "Steward", "Tutor", "Gambler"});
    // With every slot empty there is nobody to draw, and the pick must end with null.
    EXPECT_EQ(game().getTown().getRandomLivingTownNpc(), nullptr);
    addNpc(0, NpcTypeWarmaster)->setHealth(0);
    Actor* living = addNpc(1, NpcTypeSteward);
    addNpc(3, NpcTypeGambler)->setHealth(0); // slot 2 stays empty
    EXPECT_EQ(game().getTown().countLivingTownNpcs(), 1);
    // One draw proves little: a pick that ignored death and empty slots would still hit slot 1
    // about one time in four. Fifty draws in a row make such luck negligible, and the ASSERT stops
    // at the first wrong one.
    for (int draw = 0; draw < 50; ++draw)
        ASSERT_EQ(game().getTown().getRandomLivingTownNpc(), living) << "draw " << draw;
}

TEST_F(GameTownTest, AKilledNpcMovesTheTownByFamilyFriendshipAndSight)
{
    // The rules are pinned to fixed numbers, so the expected changes below can be worked out by
    // hand and do not move when the shipped balance does.
    ScopedValue<float> family(gGameRules->npcKilledHappinessChangeFamily, -20.0f);
    ScopedValue<float> friends(gGameRules->npcKilledHappinessChangeFriendsMult, -0.5f);
    ScopedValue<float> inView(gGameRules->npcKilledHappinessChangeInView, -7.0f);
    ScopedValue<float> viewDistance(gGameRules->npcInViewDistance, 100.0f);
    ScopedValue<float> reputation(gGameRules->defaultNpcReputation, 70.0f);

    // A kind of 1 stands for family here and 0 for an ordinary acquaintance. Friendship counts
    // only above 50: for the friend in view (80 - 50) x -0.5 - 7 = -22, while the disliked one at
    // 30 gives 0 and not a gain of 10. Without a record the default 70 is used: (70 - 50) x -0.5 =
    // -10.
    struct Case {
        const char* name;
        bool hasRecord;
        int kind;
        float value;
        bool near;
        float change;
    } cases[] = {
        // -20 + (80 - 50) x -0.5 - 7
        {"brother in view", true, 1, 80.0f, true, -42.0f},
        {"brother out of view", true, 1, 80.0f, false, -35.0f},
        {"friend in view", true, 0, 80.0f, true, -22.0f},
        {"disliked, out of view", true, 0, 30.0f, false, 0.0f},
        {"no record: the default reputation", false, 0, 0.0f, false, -10.0f},
    };
    const int count = static_cast<int>(std::size(cases));
    // Slot 0 is for the victim and slot i + 1 for the NPC of case i, hence one slot more than
    // there are cases.
    game().getTown().townNpcTypes.assign(count + 1, "Normal");
    game().getTown().townNpcs.resize(count + 1);
    const Vector2 victimAt(1000, 1000);
    TestNpc* victim = addNpc(0, NpcTypeNormal, Position(0, victimAt));
    std::vector<TestNpc*> others;
    for (int i = 0; i < count; ++i) {
        const Case& c = cases[i];
        // The view distance is 100, so 50 is in view and 500 is well out of it.
        const Vector2 at = victimAt + Vector2(c.near ? 50.0f : 500.0f, 0);
        TestNpc* npc = addNpc(i + 1, NpcTypeNormal, Position(0, at));
        if (c.hasRecord) {
            // The last argument asks for the record to be made if there is none; the lookup after
            // the death passes false, so that checking does not create one.
            NpcRelationship* record = gFactionSystem->findNpcRelationship(npc, victim, true);
            record->kind = c.kind;
            record->value = c.value;
        }
        others.push_back(npc);
    }

    // No killer is given: the town's grief depends on the victim and the witnesses alone.
    game().getTown().onActorLost(victim, nullptr);
    for (int i = 0; i < count; ++i) {
        EXPECT_FLOAT_EQ(sum(others[i]->happinessChanges), cases[i].change) << cases[i].name;
        const NpcRelationship* record = gFactionSystem->findNpcRelationship(others[i], victim, false);
        // A witness without a record has no fate to check, so a missing record falls back to the
        // expected value and passes.
        EXPECT_EQ(record ? record->fate : FactionSystem::FateDead, FactionSystem::FateDead) << cases[i].name;
    }
    // The victim still sits in slot 0 when the town reacts, and must not mourn itself.
    EXPECT_TRUE(victim->happinessChanges.empty());

    // An NPC of a covenant is no loss to the town.
    auto* covenant = new Covenant;
    covenant->covenantIndex = 0;
    game().getCovenants().push_back(covenant);
    game().getCovenants().markWorldCovenants();
    // The member stands where the victim stood, 50 away from others[0]. Were it counted as a town
    // loss, sight alone would add -7 to the total.
    Actor* member = addNpc(-1, NpcTypeNormal, Position(0, victimAt));
    member->setCovenantIndex(0);
    NpcRelationship* aboutMember = gFactionSystem->findNpcRelationship(others[0], member, true);
    game().getTown().onActorLost(member, nullptr);
    // Still the -42 from the first death, so the covenant member's death added nothing, and the
    // record about the member keeps its fate as well.
    EXPECT_FLOAT_EQ(sum(others[0]->happinessChanges), -42.0f);
    EXPECT_EQ(aboutMember->fate, FactionSystem::FatePresent);
}

TEST_F(GameTownTest, ADestroyedHomePlanetCountsAsHomeNotAsAPlanet)
{
    // The two fear values differ so that the result tells which rule was applied: 9 means home
    // only, 2 means planet only, and 11 would mean that both were added.
    ScopedValue<float> planetFear(gGameRules->fearChangePlanetDestroyed, 2.0f);
    ScopedValue<float> homeFear(gGameRules->fearChangeHomePlanetDestroyed, 9.0f);
    CovenantDefinition definition;
    definition.legendChangePlanetDestroyed = 4.0f;
    auto* covenant = new Covenant;
    covenant->covenantIndex = 0;
    covenant->definition = &definition;
    game().getCovenants().push_back(covenant);
    game().getCovenants().markWorldCovenants();
    Player* player = world.addPlayer(Position(0, Vector2(10, 10)));
    // A killer that is no player, for the case in which neither fear nor legend may move.
    Actor* raider = addNpc(-1, NpcTypeNone);

    struct Case {
        const char* name;
        bool home;
        bool byPlayer;
        float fear;
        float legend;
    } cases[] = {
        {"home planet", true, true, 9.0f, 4.0f},
        {"other planet", false, true, 2.0f, 4.0f},
        {"not by the players", true, false, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        auto* planet = addNpc<PlanetActor>(-1, NpcTypeNone);
        // Cleared before the loss is reported, because this actor was made through the NPC helper
        // but is to be lost as a planet.
        planet->npc = false;
        planet->setCovenantIndex(0);
        // The same covenant owns the planet in every case; only this pointer decides whether it
        // counts as the home planet.
        covenant->homePlanet = c.home ? planet : nullptr;
        // The checks read totals, so both scores go back to zero before each case; otherwise the 9
        // of the first case would carry into the second.
        game().getVictory().fearPoints = 0.0f;
        game().getVictory().legendPoints = 0.0f;
        game().getTown().onActorLost(planet, c.byPlayer ? static_cast<Entity*>(player) : raider);
        EXPECT_FLOAT_EQ(game().getVictory().fearPoints, c.fear) << c.name;
        EXPECT_FLOAT_EQ(game().getVictory().legendPoints, c.legend) << c.name;
    }
    covenant->definition = nullptr; // the definition goes before the Game
}

TEST_F(GameTownTest, RaisingNpcsKeepsTheirHealthFraction)
{
    setSlots({"Warmaster", "Apothecary", "Steward", "Tutor", "Gambler", "Recruit"});
    // Health is scaled as health / old maximum x new maximum, rounded up: 10 / 20 x 50 = 25, and 1
    // / 8 x 50 = 6.25 becomes 7. With an old maximum of 0 there is no fraction to take, so the
    // health is left alone. The last two rows keep a maximum of 7, where a recalculation would
    // give 50 or 80.
    struct Case {
        const char* name;
        int level;
        int maxHealth;
        int health;
        int newLevel;
        int newMaxHealth;
        int newHealth;
    } cases[] = {
        {"half stays half", 2, 20, 10, 5, 50, 25},
        {"the fraction is rounded up", 1, 8, 1, 5, 50, 7}, // 6.25
        {"no former maximum: health stays", 1, 0, 5, 5, 50, 5},
        {"already at the level: untouched", 5, 7, 3, 5, 7, 3},
        {"above the level: untouched", 8, 7, 3, 8, 7, 3},
    };
    std::vector<GrowingNpc*> npcs;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        auto* npc = addNpc<GrowingNpc>(static_cast<int>(i), NpcTypeNormal);
        npc->setStat(StatLevel, c.level);
        npc->setMaxHealth(c.maxHealth);
        npc->setHealth(c.health);
        npcs.push_back(npc);
    }
    // Slot 5 stays empty.
    Player* player = world.addPlayer(Position(0, Vector2(10, 10)), 5);
    game().getTown().raiseTownNpcsToLevel(player);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(npcs[i]->getStat(StatLevel), c.newLevel) << c.name;
        EXPECT_EQ(npcs[i]->getMaxHealth(), c.newMaxHealth) << c.name;
        EXPECT_EQ(npcs[i]->getHealth(), c.newHealth) << c.name;
    }
    // Nothing is left to compare here; the call only has to return when there is no player to take
    // a level from.
    game().getTown().raiseTownNpcsToLevel(nullptr);
}

TEST_F(GameTownTest, ALevelUpThatDoesNotRaiseTheLevelEndsTheClimb)
{
    setSlots({"Tutor"});
    auto* npc = addNpc<StuckNpc>(0, NpcTypeTutor);
    npc->setStat(StatLevel, 1);
    Player* player = world.addPlayer(Position(0, Vector2(10, 10)), 20);
    // From level 1 to the player's 20 would take 19 steps. The first claimed step leaves the level
    // at 1, so the climb has to stop after that single call.
    game().getTown().raiseTownNpcsToLevel(player);
    EXPECT_EQ(npc->levelUps, 1);
    EXPECT_EQ(npc->getStat(StatLevel), 1);
    EXPECT_EQ(npc->getHealth(), 10);
}

TEST_F(GameTownTest, AHardcoreDeathEndsTheCovenantAndTheMainNpcsWhenTheRulesSaySo)
{
    for (bool mainNpcsDie : {false, true}) {
        SCOPED_TRACE(mainNpcsDie ? "main NPCs die" : "main NPCs live");
        // Each round needs a fresh world, since the death in the round before has destroyed the
        // covenant and perhaps killed the main NPCs.
        world.reset();
        ScopedValue<bool> rule(gGameRules->loseConditionMainNpcsDead, mainNpcsDie);
        setSlots({"Warmaster", "Apothecary", "Steward", "Tutor"});
        // These three roles are the main NPCs. The tutor is kept out of the array because it must
        // survive under either setting of the rule.
        Actor* mainNpcs[] = {addNpc(0, NpcTypeWarmaster), addNpc(1, NpcTypeApothecary), addNpc(2, NpcTypeSteward)};
        Actor* tutor = addNpc(3, NpcTypeTutor);
        auto* covenant = new Covenant;
        covenant->covenantIndex = 0;
        // Starts above zero, so that the check for 0 after the death shows a real change.
        covenant->setStat(CovenantStatLifeStone, 40);
        game().getCovenants().push_back(covenant);
        game().getCovenants().markWorldCovenants();
        Player* player = world.addPlayer(Position(0, Vector2(10, 10)));
        player->setCovenantIndex(0);

        game().getTown().applyHardcoreDeath(player);
        EXPECT_EQ(covenant->getStat(CovenantStatLifeStone), 0);
        EXPECT_TRUE(covenant->destroyed);
        // With the rule off they keep their starting health of 10; with it on they drop to 0.
        for (Actor* npc : mainNpcs)
            EXPECT_EQ(npc->getHealth(), mainNpcsDie ? 0 : 10);
        EXPECT_EQ(tutor->getHealth(), 10);
    }
}

TEST_F(GameTownTest, AHardcorePlayerWithoutCovenantStillTakesTheMainNpcs)
{
    ScopedValue<bool> rule(gGameRules->loseConditionMainNpcsDead, true);
    // The Steward slot exists but stays empty, and the Apothecary has no slot at all. Both gaps
    // must be passed over while the Warmaster still dies.
    setSlots({"Warmaster", "Steward"}); // no Apothecary slot
    Actor* warmaster = addNpc(0, NpcTypeWarmaster);
    Player* player = world.addPlayer(Position(0, Vector2(10, 10)));
    game().getTown().applyHardcoreDeath(player);
    EXPECT_EQ(warmaster->getHealth(), 0);
    // A missing player must be tolerated, with nobody to take a covenant or a rule from.
    game().getTown().applyHardcoreDeath(nullptr);
}


// A full table refuses the tutor once; later updates neither build one to
// have it refused nor draw for it, and the tutor comes once a slot is free.
TEST_F(GameTownTest, TheTutorWaitsForAFreeSlot)
{
    setSlots({"Tutor"});
    Player* player = world.addPlayer(Position(0, Vector2(50.0f, 50.0f)));
    ASSERT_NE(player, nullptr);
    Entity* last = nullptr;
    // Fills the table to its limit. The ASSERT on each insertion also ends the test if one is
    // refused, where the count would otherwise stop growing and the loop would never finish.
    while (game().getEntityTable().countEntities() < MaxGameEntities) {
        last = new Entity;
        last->setPosition(Position(0, Vector2(200.0f, 200.0f)));
        ASSERT_NE(game().getEntityTable().addEntity(last, false, false), -1);
    }
    game().getTown().checkTutor(player);
    EXPECT_EQ(game().getTown().tutorialGuide.get(), nullptr);
    // Taken after the first refusal, because that first attempt may still draw random numbers. Any
    // draw in the second check would change this seed.
    const uint32_t stream = gRandomGenerator->getSeed(0);
    game().getTown().checkTutor(player);
    EXPECT_EQ(game().getTown().tutorialGuide.get(), nullptr);
    EXPECT_EQ(gRandomGenerator->getSeed(0), stream) << "nothing was rolled for a tutor that cannot come";
    EXPECT_EQ(game().getEntityTable().countEntities(), MaxGameEntities);

    // Frees exactly one place, and frees it at once, since the very next call has to find it.
    game().getEntityTable().removeEntity(last, true);
    game().getTown().checkTutor(player);
    ASSERT_NE(game().getTown().tutorialGuide.get(), nullptr);
    // The guide and the NPC in the tutor's slot must be the same actor, not two separate ones.
    EXPECT_EQ(game().getTown().getTownNpcOfType(NpcTypeTutor), game().getTown().tutorialGuide.get());
}

// A town or a chat never linked to a world (one a test or a tool stands up
// on its own) makes no entity, sends no line and reaches no quest; its own
// slots still answer.
TEST_F(GameTownTest, ATownAndItsChatWithoutAWorldMakeAndSayNothing)
{
    setSlots({"Tutor", "Normal"});
    Player* player = world.addPlayer(Position(0, Vector2(50.0f, 50.0f)));
    ASSERT_NE(player, nullptr);
    TestNpc* npc = addNpc(1, NpcTypeNormal);
    ASSERT_NE(npc, nullptr);
    // Drops the lines sent while the player joined, so that the empty list checked at the end
    // covers only what the unlinked town and chat did.
    world.connection.clear();
    const int entities = game().getEntityTable().countEntities();

    Town town;
    // Copying the slot tables gives this town the same two slots: 0 for a tutor, left empty, and 1
    // for a normal NPC, filled by hand below.
    town.townNpcTypes = game().getTown().townNpcTypes;
    town.townNpcChances = game().getTown().townNpcChances;
    town.townNpcNeedsHouse = game().getTown().townNpcNeedsHouse;
    town.setTownNpc(npc, 1);
    EXPECT_EQ(town.getTownNpcOfType(NpcTypeNormal), npc);

    // Slot 0 is empty and has a valid role, so only the lack of a world keeps an NPC from being
    // made.
    EXPECT_EQ(town.createTownNpcForSlot(0, nullptr), nullptr);
    town.checkTutor(player);
    EXPECT_EQ(town.tutorialGuide.get(), nullptr);
    EXPECT_EQ(town.placeGatePair(Position(0, Vector2(100, 100)), "ObjectGate", GateTypeTown,
                                 Position(0, Vector2(300, 300)), "ObjectGate", GateTypeTown),
              0);
    town.placeGatesAndStashesAfterLoad();
    town.placeBonusChest(1);
    EXPECT_EQ(town.mainGate, nullptr);
    EXPECT_EQ(game().getEntityTable().countEntities(), entities);
    // Without a quest board no quest holds the NPC; no quest goes either.
    EXPECT_EQ(town.getRandomTownNpc(NpcTypeNormal), npc);
    const size_t quests = game().getQuestBoard().quests.size();
    town.endTutorial(true);
    EXPECT_EQ(game().getQuestBoard().quests.size(), quests);

    Quest candidate;
    candidate.townDefenseReward = "ObjectCrate";
    EXPECT_FALSE(town.isTownDefenseRewardTaken(&candidate));
    // These four calls have no checks of their own. They must get through without a world, and the
    // unchanged entity count and the empty line list at the end show that they did nothing
    // visible.
    town.onActorLost(npc, player);
    town.npcLeavesTown(npc, false);
    town.onCrime("CrimeTheft", npc, player);
    town.onContainerAttacked(npc, player, 100.0f);

    TownChat chat;
    chat.triggerNpcChat(NpcTypeNone, "SpecialLevel", "", true, player, nullptr);
    chat.getNpcChat(player);
    // The text is handed in to be filled, so a chat that finds nothing to say must leave the
    // caller's value as it was.
    String text = "unchanged";
    chat.chooseNpcChat(npc, player, true, String(), 0, text, nullptr);
    EXPECT_EQ(text, "unchanged");
    chat.pairRoommateSpouses();
    EXPECT_TRUE(chat.dynamicChats.empty());

    EXPECT_TRUE(world.connection.linesOf(player).empty());
    EXPECT_EQ(game().getEntityTable().countEntities(), entities);
}
} // namespace
