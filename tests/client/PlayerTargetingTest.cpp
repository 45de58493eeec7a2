// The local player's targeting: interactions and their menus, the refusals,
// the enemy and recruit cycling, and the skill-use lines sent to the server.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../support/RulesTestSystems.h"
#include "../support/ScopedValue.h"
#include "assets/Database.h"
#include "client/Client.h"
#include "client/entities/EntityClient.h"
#include "client/game/GameClientBridges.h"
#include "client/player/PlayerClient.h"
#include "client/skills/SkillClient.h"
#include "rules/GameRules.h"
#include "rules/SkillDefinition.h"
#include "shared/covenants/CovenantBase.h"

namespace player_targeting_test {

using Events = std::vector<String>;

// Both the fixture's setEntityNumber and Host::getPlayerEntityIndex use this number, so the two
// agree on who the player is. The player is not entered in the host's table; only add() fills it.
const int playerIndex = 100;
// Entities are placed from here along x alone, so the dx given to add() is also their distance
// from the player.
const Position home(2, Vector2(500.0f, 500.0f));

struct TestEntity : EntityClient {
    void makePlanet() { lightType = LightTypePlanet; }
};

// Recruit slots holding entity indexes (-1: an empty slot).
class SlotCovenant : public ClientPlayerCovenant {
  public:
    // The slot count follows the vector, so a test sets it by filling entities.
    int getRecruitSlotCount() override { return static_cast<int>(entities.size()); }
    // There is no range check here: the slot must lie in 0 to count - 1.
    bool isRecruitSlotEmpty(int slot) override { return entities[static_cast<size_t>(slot)] == -1; }
    // The test for -1 keeps a lookup of "no entity" from matching an empty slot. With {30, -1, 32,
    // 33}, 32 gives slot 2 and -1 gives -1.
    int findRecruitIndex(int entityIndex) override
    {
        for (size_t i = 0; i < entities.size(); ++i)
            if (entities[i] == entityIndex && entityIndex != -1)
                return static_cast<int>(i);
        return -1;
    }
    int getRecruitEntityIndex(int slot) override
    {
        // A slot out of range reads like an empty one, as -1.
        return slot >= 0 && slot < getRecruitSlotCount() ? entities[static_cast<size_t>(slot)] : -1;
    }
    std::vector<int> entities;
};

// A player whose menus, messages, lines and mouse are the test's.
class TestPlayer : public PlayerClient {
  public:
    void openMenu(const String& menu) override { events.push_back("open " + menu); }
    void closeMenu(const String& menu) override { events.push_back("close " + menu); }
    void setMenuShown(const String& menu, bool shown) override
    {
        events.push_back((shown ? "show " : "hide ") + menu);
    }
    void showScreenText(const String& text) override { events.push_back("text " + text); }
    void showGameMessage(int type, const String& text) override
    {
        // The type goes into the recorded text, so a message of the wrong type fails the
        // comparison too: type 4 reads "message 4 ...".
        events.push_back(formatString("message %d ", type) + text);
    }
    void showHint(const String& name, bool) override { events.push_back("hint " + name); }
    void sendServerCommand(const String& line) override { events.push_back("send " + line); }
    // The screen coordinates are ignored; a test moves the mouse by setting mouseWorld.
    Position mouseToWorld(int, int) const override { return mouseWorld; }
    EntityClient* pickEntityAtMouse() override { return underMouse; }
    EntityClient* getWidgetEntityUnderMouse() const override { return underWidget; }
    ClientPlayerCovenant* getPlayerCovenant() const override { return covenant; }

    // All overrides append to this one list, so comparing it checks the order between menus, hints
    // and sent lines as well as their content. Tests clear it to leave out the events of their
    // preparation.
    Events events;
    Position mouseWorld = home;
    EntityClient* underMouse = nullptr;
    EntityClient* underWidget = nullptr;
    ClientPlayerCovenant* covenant = nullptr;
};

// Answers the entity code's questions about the world from a plain table, and is the installed
// host from its construction to its destruction.
class Host : public EntityClientHost {
  public:
    // The table has its full size from the start, filled with null, so an entity's number is its
    // position in it.
    Host() : table(EntityClient::tableSize, nullptr)
    {
        for (int i = 0; i < 2; ++i) {
            covenants.push_back(std::make_unique<CovenantBase>());
            covenants.back()->covenantIndex = i;
        }
        setEntityClientHost(this);
    }
    ~Host() override { setEntityClientHost(nullptr); }

    EntityClient* getEntity(int index) override
    {
        // An index out of range, such as -1, gives null just as an unused one does.
        return index >= 0 && index < static_cast<int>(table.size()) ? table[static_cast<size_t>(index)]
                                                                    : nullptr;
    }
    int getPlayerEntityIndex() override { return playerIndex; }
    int getPlayerCovenantIndex() override { return 0; }
    CovenantBase* getCovenant(int index) override
    {
        return index >= 0 && index < static_cast<int>(covenants.size())
                   ? covenants[static_cast<size_t>(index)].get()
                   : nullptr;
    }
    // Only x is compared, and exactly. A test must compute unrevealedX the same way add() computes
    // the position, as home.x + dx. The default of -1 matches no entity placed here, since they
    // stand at x 500 or more.
    bool isRevealed(const Position& position) override { return position.x != unrevealedX; }

    // Borrowed pointers: the fixture's owned list holds the entities, so the two must be emptied
    // together.
    Array<EntityClient*> table;
    std::vector<std::unique_ptr<CovenantBase>> covenants;
    // One line of the map lies under the fog.
    float unrevealedX = -1.0f;
};

// Forwards to the host, so lookups through the client and through the entity host find the same
// entities.
class TableLink : public ClientGameLink {
  public:
    explicit TableLink(Host& host) : host(host) {}
    EntityClient* getEntity(int index) override { return host.getEntity(index); }
    Host& host;
};

class PlayerTargetingTest : public ::testing::Test {
  public:
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::UserVars | TestSystem::Log, shippedPack()));
        // The command functions called in the cycling tests take no player, so the global client
        // has to be this one before they run.
        ownClient = std::make_unique<ScopedValue<Client*>>(gClient, &client);
        client.setGameLink(&link);
        client.player = std::make_unique<TestPlayer>();
        // A borrowed view of the player that the client owns, valid until TearDown resets it. The
        // cast holds because the object was made on the line above.
        player = static_cast<TestPlayer*>(client.player.get());
        player->setEntityNumber(playerIndex);
        player->setPosition(home);
    }
    // The player goes first, while its target and the global client still exist; then the
    // entities, and last the replaced global.
    void TearDown() override
    {
        client.player.reset();
        owned.clear();
        ownClient.reset();
    }

    // Puts an entity into the table under the given index, dx to the right of the player. An empty
    // entry name leaves it without a database entry. The index must lie inside the table, as it is
    // not checked here.
    TestEntity& add(int index, float dx = 0.0f, const char* entry = "")
    {
        owned.push_back(std::make_unique<TestEntity>());
        TestEntity& entity = *owned.back();
        if (*entry)
            entity.setDatabaseEntry(gDatabase->findEntry(entry));
        entity.setEntityNumber(index);
        entity.setPosition(Position(home.level, Vector2(home.x + dx, home.y)));
        entity.stopFadeIn();
        host.table[static_cast<size_t>(index)] = &entity;
        return entity;
    }
    // A live monster the player may attack, dx from the player centre to
    // centre.
    TestEntity& monster(int index, float dx)
    {
        TestEntity& entity = add(index, dx, "MonsterMothDrifter");
        entity.canAttack = true;
        entity.setMaxHealth(10);
        entity.setHealth(10);
        return entity;
    }
    // Gives -1 when nothing is targeted, so a test can compare one number for both outcomes.
    int targetIndex() const
    {
        const EntityClient* target = player->target.get();
        return target ? target->getEntityNumber() : -1;
    }
    // A definition of the test's making at (tree, index) of the player's
    // skills.
    SkillDefinition& skill(int tree, int index)
    {
        // The player's skills receive a bare pointer, so the definition is kept here, outliving
        // the player that TearDown destroys. The returned reference stays valid when the vector
        // grows, because each definition has its own allocation, and tests set their flags through
        // it after adding.
        definitions.push_back(std::make_unique<SkillDefinition>());
        player->skills->addSkill(definitions.back().get(), player, tree, index, true, 1);
        return *definitions.back();
    }

    TestEngine engine;
    Host host;
    // Needs host declared before it, as members are built in declaration order.
    TableLink link{host};
    Client client;
    std::unique_ptr<ScopedValue<Client*>> ownClient;
    TestPlayer* player = nullptr;
    // Held by pointer so that the references returned by add() survive later additions.
    std::vector<std::unique_ptr<TestEntity>> owned;
    std::vector<std::unique_ptr<SkillDefinition>> definitions;
};

// ---- Interactions ----

TEST_F(PlayerTargetingTest, AnOpenInteractionOpensAgainOnlyWhenForced)
{
    player->setInteraction(5, false);
    EXPECT_EQ(player->events, (Events{"open NpcMenu"}));
    player->events.clear();
    player->setInteraction(5, false);
    EXPECT_TRUE(player->events.empty());
    // Forcing the mode that is already open closes its menu first and then opens it anew, while
    // the unforced call before it did nothing.
    player->setInteraction(5, true);
    EXPECT_EQ(player->events, (Events{"close NpcMenu", "open NpcMenu"}));
    player->events.clear();
    player->setInteraction(0, false);
    EXPECT_EQ(player->events, (Events{"close NpcMenu"}));
    EXPECT_EQ(player->interactionMode, 0);
}

TEST_F(PlayerTargetingTest, AVendorIsRefusedWhileAnEnemyIsNearUnlessItIsAPlanet)
{
    // The limit is a distance of 200, itself allowed: 199 is refused and 200 opens the menu. The
    // last row has the enemy at 150 again, where only the planet makes the difference.
    const struct {
        float monsterAt;
        bool planet;
        Events expected;
        int mode;
    } cases[] = {
        {150.0f, false, {"text $$EnemiesTooClose$$"}, 0},
        {199.0f, false, {"text $$EnemiesTooClose$$"}, 0},
        {200.0f, false, {"open VendorMenu"}, 22},
        {150.0f, true, {"open VendorMenu", "hint Vendors", "hint QuestGivers"}, 22},
    };
    for (const auto& c : cases) {
        owned.clear();
        // The table still points at the entities just destroyed, so it is emptied before new ones
        // are added.
        host.table.assign(EntityClient::tableSize, nullptr);
        TestEntity& vendor = add(10);
        vendor.isVendor = true;
        vendor.talks = true;
        if (c.planet)
            vendor.makePlanet();
        monster(11, c.monsterAt);
        player->setTarget(&vendor, false);
        // Set directly rather than through setInteraction, so each row starts with no interaction
        // open whatever the row before left.
        player->interactionMode = 0;
        player->events.clear();
        player->setInteraction(22, false);
        EXPECT_EQ(player->events, c.expected) << c.monsterAt << " planet " << c.planet;
        EXPECT_EQ(player->interactionMode, c.mode) << c.monsterAt << " planet " << c.planet;
        // Lets go of the vendor before the next pass destroys it.
        player->setTarget(nullptr, false);
    }
}

TEST_F(PlayerTargetingTest, TheSharedStashIsRefusedToChallengeCharactersAndTheOwnOneOpens)
{
    player->playerFlags[PlayerFlagHardcore] = true;
    TestEntity& shared = add(10);
    shared.isStash = true;
    player->setTarget(&shared, false);
    player->setInteraction(10, false);
    EXPECT_EQ(player->events, (Events{"message 4 $$NotAvailableInHardcoreModes$$"}));
    EXPECT_EQ(player->interactionMode, 0);

    // The hardcore flag is still set, so isPlayerStash alone turns the refusal into an opening.
    TestEntity& own = add(11);
    own.isStash = true;
    own.isPlayerStash = true;
    player->setTarget(&own, false);
    player->events.clear();
    player->setInteraction(10, false);
    EXPECT_EQ(player->events, (Events{"open Stash", "hint Stash"}));
    EXPECT_EQ(player->interactionMode, 10);
}

TEST_F(PlayerTargetingTest, APickUpSendsItsLineOnlyWithATargetAndEndsAtOnce)
{
    // With no target there is no entity to name, so no line goes out and the mode falls back to 0.
    player->setInteraction(23, false);
    EXPECT_TRUE(player->events.empty());
    EXPECT_EQ(player->interactionMode, 0);

    TestEntity& loot = add(12, 5.0f);
    player->setTarget(&loot, false);
    player->setInteraction(23, false);
    EXPECT_EQ(player->events, (Events{"send pickupEntity 12"}));
    EXPECT_EQ(player->interactionMode, 0);
}

// ---- Cycling ----

TEST_F(PlayerTargetingTest, TheNextEnemyIsTheFirstAboveTheTargetThenWrapsRound)
{
    // The order is by entity number, not distance. From 3990 the next is 3995, though 12 stands
    // nearer. Nothing lies above 3995, so the step wraps to 12, and stepping back from 12 wraps to
    // 3995.
    player->setTarget(&monster(3990, 50.0f), false);
    monster(12, 60.0f);
    monster(3995, 70.0f);
    player->selectNextEnemy(false, 0.0f, false);
    EXPECT_EQ(targetIndex(), 3995);
    player->selectNextEnemy(false, 0.0f, false);
    EXPECT_EQ(targetIndex(), 12);
    player->selectPreviousEnemy(false, 0.0f, false);
    EXPECT_EQ(targetIndex(), 3995);
}

TEST_F(PlayerTargetingTest, ASingleEnemyAlreadyTargetedStaysWithItsInteraction)
{
    TestEntity& only = monster(12, 60.0f);
    player->setTarget(&only, false);
    player->setInteraction(5, false);
    player->events.clear();
    player->selectNextEnemy(false, 0.0f, false);
    EXPECT_EQ(targetIndex(), 12);
    // Choosing the same enemy again must not close and reopen the menu, so no event at all may
    // appear.
    EXPECT_TRUE(player->events.empty());
    EXPECT_EQ(player->interactionMode, 5);
}

TEST_F(PlayerTargetingTest, TheWheelChoicesLeaveOutFarHiddenAndOutOfReachEnemies)
{
    const float reach = 2.0f * gGameRules->gridSize;
    monster(20, 600.0f + 50.0f);
    // This hides x = 950, exactly where the next monster is placed.
    host.unrevealedX = home.x + 450.0f;
    monster(21, 450.0f);
    monster(22, 300.0f);
    // Of the three, 20 is too far at 650 and 21 is hidden, which leaves 22 at 300. The second call
    // finds no other choice and keeps it.
    game_client_commands::nextEnemyInSight(CommandArgs());
    EXPECT_EQ(targetIndex(), 22);
    game_client_commands::nextEnemyInSight(CommandArgs());
    EXPECT_EQ(targetIndex(), 22);

    // Without this, the 22 left from before would hide whether nextEnemy chose anything.
    player->setTarget(nullptr, false);
    game_client_commands::nextEnemy(CommandArgs());
    EXPECT_EQ(targetIndex(), -1) << "every enemy is out of reach";
    // At half the reach, this is the one enemy nextEnemy can accept; even 22 at 300 was beyond it.
    monster(23, reach * 0.5f);
    game_client_commands::nextEnemy(CommandArgs());
    EXPECT_EQ(targetIndex(), 23);
}

TEST_F(PlayerTargetingTest, TheRecruitSelectionStepsFromSlotToSlotAndWraps)
{
    SlotCovenant covenant;
    // Slot 1 is empty, and slot 3 names 33, which is never added to the table. Both have to be
    // stepped over.
    covenant.entities = {30, -1, 32, 33};
    player->covenant = &covenant;
    add(30);
    add(32);
    player->setInteraction(9, false);
    player->setTarget(host.table[30], false);
    // Forward from slot 0 skips the empty slot 1 and lands on slot 2. The next step skips slot 3
    // and wraps to slot 0; going back from there passes slot 3 again and reaches slot 2.
    player->selectNextRecruit();
    EXPECT_EQ(targetIndex(), 32);
    player->selectNextRecruit();
    EXPECT_EQ(targetIndex(), 30) << "slot 3's recruit has no entity here";
    player->selectPreviousRecruit();
    EXPECT_EQ(targetIndex(), 32);
    EXPECT_EQ(player->interactionMode, 9) << "the interaction stays open";

    player->setTarget(nullptr, false);
    EXPECT_TRUE(player->selectFirstRecruit(false));
    EXPECT_EQ(targetIndex(), 30);
    EXPECT_FALSE(player->selectFirstRecruit(true)) << "none is in the party";
    // A failed search also clears the target instead of leaving 30 selected.
    EXPECT_EQ(targetIndex(), -1);
}

// ---- Skill requests ----

TEST_F(PlayerTargetingTest, AnAutoAttackOutOfRangeWaitsInTheAttackApproach)
{
    SkillDefinition* gun = gGameRules->findSkillDefinition("SkillPilotGunBurst");
    ASSERT_NE(gun, nullptr);
    player->skills->addSkill(gun, player, 0, 0, true, 1);
    player->setTarget(&monster(40, 900.0f), false);
    player->requestSkillUse(0, 0, nullptr);
    // Nothing is sent yet: the request is kept as the pending tree and index under mode 2, and the
    // skill itself does not count as in use.
    EXPECT_TRUE(player->events.empty());
    EXPECT_EQ(player->interactionMode, 2);
    EXPECT_EQ(player->pendingSkillTree, 0);
    EXPECT_EQ(player->pendingSkillIndex, 0);
    EXPECT_FALSE(player->getSkill(0, 0)->isUsePending());
}

TEST_F(PlayerTargetingTest, TheSkillLineNamesTheTargetEachDefinitionAsksFor)
{
    skill(0, 1).alwaysWorks = true;
    skill(0, 2).needsFriend = true;
    skill(0, 3);
    TestEntity& selected = add(50, 10.0f);
    TestEntity& given = add(51, 20.0f);
    TestEntity& member = add(52, 30.0f);
    player->setPartyMembers(Array<int>{52});
    // Both fractions are exact in binary, so the six printed decimals are certain.
    player->mouseWorld = Position(2, Vector2(104.5f, 88.25f));

    player->setTarget(&selected, false);
    // The entity passed in wins over the selected one: the line names 51, not 50.
    player->requestSkillUse(0, 1, &given);
    // The friend skill takes the party member under the widget, 52. Once the widget is empty it
    // sends -1 and does not fall back on the selected 50.
    player->underWidget = &member;
    player->requestSkillUse(0, 2, nullptr);
    player->underWidget = nullptr;
    player->requestSkillUse(0, 2, nullptr);
    player->setTarget(nullptr, false);
    player->requestSkillUse(0, 3, nullptr);
    // Each line holds the tree, the index, the target or -1, then the level and the x and y of the
    // mouse.
    EXPECT_EQ(player->events, (Events{"send useSkill 0 1 51 2 104.500000 88.250000",
                                      "send useSkill 0 2 52 2 104.500000 88.250000",
                                      "send useSkill 0 2 -1 2 104.500000 88.250000",
                                      "send useSkill 0 3 -1 2 104.500000 88.250000"}));
}

TEST_F(PlayerTargetingTest, ASkillRequestWithoutASkillOrAPlaceSendsNothing)
{
    skill(0, 3);
    // A place that is not a number stops the request even though the skill exists.
    player->mouseWorld = Position(2, Vector2(std::nanf(""), 1.0f));
    player->requestSkillUse(0, 3, nullptr);
    // With a valid place again, the refusals that follow can come only from the missing skill.
    player->mouseWorld = home;
    for (int tree : {-1, 3, 1000})
        player->requestSkillUse(tree, 3, nullptr);
    player->requestSkillUse(0, 19, nullptr);
    EXPECT_TRUE(player->events.empty());
    EXPECT_FALSE(player->getSkill(0, 3)->isUsePending());
}

// ---- Trade ----

TEST_F(PlayerTargetingTest, ATradeRequestIsSentOnceAndCancelledOnce)
{
    player->requestTrade();
    player->cancelTradeRequest();
    // The first cancel used up the request, so this one has nothing to withdraw and sends no line.
    player->cancelTradeRequest();
    // With a trade partner set, a new request is not sent either, which is why the list ends at
    // two lines.
    player->setTradePartner(7);
    player->requestTrade();
    EXPECT_EQ(player->events, (Events{"send requestTrade", "send cancelTradeRequest"}));
}

} // namespace player_targeting_test
