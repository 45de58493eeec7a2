// What a click on an entity mirror would do for the local player, the lock
// and trap lines of its tooltip, whether a ground item is junk or an
// upgrade, the hover outline, and where attached entities are drawn.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "../support/RulesTestSystems.h"
#include "../support/ScopedValue.h"
#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "client/Client.h"
#include "client/entities/EntityClient.h"
#include "client/items/InventoryClient.h"
#include "client/items/ItemClient.h"
#include "client/player/PlayerClient.h"
#include "core/UserVarSystem.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "shared/GateInfoList.h"
#include "shared/covenants/CovenantBase.h"

namespace entity_interaction_test {

// The two covenant numbers are also positions in Host::covenants and the covenantIndex of the
// object stored there. They must stay 0 and 1 as long as the host builds its covenants with that
// loop.
const int playerCovenant = 0;
const int otherCovenant = 1;
// Must lie below EntityClient::tableSize, because the case of the player's own entity stores a
// mirror in host.table at this number. The fixture itself leaves that slot null.
const int playerIndex = 3999;
const int subject = 10;

// A mirror whose replicated values a test sets directly.
struct TestEntity : EntityClient {
    // Call this after add(), which ends the fade-in; a value set here is then the one
    // getCursorType sees.
    void setReplicatedAlpha(float value) { alpha = value; }
    void setCovenant(int index) { covenantIndex = index; }
    // Assigns the name field and nothing else, so a case can compare model names without a model
    // being there.
    void setModelNameOnly(const String& name) { modelName = name; }
    // The parent is given by entity number, not by pointer, and -1 stands for no parent or no tag.
    // Nothing is checked here, which lets the transform test build a ring of two entities.
    void attachTo(int parent, int tag)
    {
        attachedTo = parent;
        attachmentTag = tag;
    }
};

// The client game as the mirrors ask it: the table, the player's index and
// covenant, two covenants and the fill state.
class Host : public EntityClientHost {
  public:
    // Building a host also installs it as the global host of the mirrors, so only one may live at
    // a time. A second one would replace the first, and its destructor would then leave no host at
    // all.
    Host() : table(EntityClient::tableSize, nullptr)
    {
        for (int i = 0; i < 2; ++i) {
            covenants.push_back(std::make_unique<CovenantBase>());
            covenants.back()->covenantIndex = i;
        }
        setEntityClientHost(this);
    }
    ~Host() override { setEntityClientHost(nullptr); }

    // Any number outside the table, such as the -1 of an unattached entity, gives null instead of
    // an access past the ends.
    EntityClient* getEntity(int index) override
    {
        return index >= 0 && index < static_cast<int>(table.size()) ? table[static_cast<size_t>(index)]
                                                                    : nullptr;
    }
    // A test sets player to -1 to stand for a game without a local player.
    int getPlayerEntityIndex() override { return player; }
    int getPlayerCovenantIndex() override { return ownCovenant; }
    CovenantBase* getCovenant(int index) override
    {
        return index >= 0 && index < static_cast<int>(covenants.size())
                   ? covenants[static_cast<size_t>(index)].get()
                   : nullptr;
    }
    Position getPlayerGatePosition() override { return homeGate; }
    // True stands for an item that waits for its target, the state in which the well's interaction
    // changes from 0 to 4.
    bool isItemTargeting() override { return filling; }

    // Borrowed pointers: the entities belong to the fixture's owned list. Whoever clears that list
    // must also reset this table before anything looks up an entity, or the slots point at freed
    // mirrors.
    Array<EntityClient*> table;
    std::vector<std::unique_ptr<CovenantBase>> covenants;
    int player = playerIndex;
    int ownCovenant = playerCovenant;
    // Same level as the entities made by add() but another spot, so a gate is the home gate only
    // when a case moves it here.
    Position homeGate{2, Vector2(300.0f, 300.0f)};
    bool filling = false;
};

// The client object reaches the mirrors through the client game's table.
class TableLink : public ClientGameLink {
  public:
    // Forwards to the host, so the client and the mirrors find the same entity under the same
    // number. It keeps a reference, so the host must outlive it; the member order of the fixture
    // sees to that.
    explicit TableLink(Host& host) : host(host) {}
    EntityClient* getEntity(int index) override { return host.getEntity(index); }
    Host& host;
};

// Wires an engine, a host and a client together for each test. Members are destroyed in reverse
// order of declaration, so the client goes before the link, the link before the host, and the
// engine last.
class EntityInteractionTest : public ::testing::Test {
  public:
    void SetUp() override
    {
        // The engine comes first because the steps below and add() build on its systems and on the
        // shipped database. A failure here is fatal: gtest skips the test body but still runs
        // TearDown, which copes with the pointers being null.
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::UserVars | TestSystem::Log, shippedPack()));
        // Held by pointer so that TearDown can choose when the replacement of gClient ends.
        ownClient = std::make_unique<ScopedValue<Client*>>(gClient, &client);
        client.setGameLink(&link);
        client.player = std::make_unique<PlayerClient>();
        // An unowned alias of client.player. It must be fetched again whenever that pointer is
        // replaced, and not used after it is reset.
        player = static_cast<PlayerClient*>(client.player.get());
        player->setEntityNumber(playerIndex);
        // On the same level as the entities from add() and 20 units away from them.
        player->setPosition(Position(2, Vector2(500.0f, 500.0f)));
    }
    void TearDown() override
    {
        // The player and the entities are destroyed while gClient still points at this client;
        // only then is the global given back. Clearing owned here also ends the entities before
        // station, to which their monsterType may point.
        client.player.reset();
        owned.clear();
        ownClient.reset();
    }

    // Makes a mirror, enters it in the host's table and returns a reference that stays valid when
    // owned grows, since the list holds pointers. Adding a second entity under the same number
    // replaces the table slot, while the older one lives on in owned. An empty entry name leaves
    // the mirror without a database entry.
    TestEntity& add(int index, const char* entry = "")
    {
        owned.push_back(std::make_unique<TestEntity>());
        TestEntity& entity = *owned.back();
        if (*entry) {
            DatabaseEntry* found = gDatabase->findEntry(entry);
            // EXPECT rather than ASSERT, because gtest's fatal checks can only return from
            // functions that return void.
            EXPECT_NE(found, nullptr) << entry;
            entity.setDatabaseEntry(found);
        }
        entity.setEntityNumber(index);
        entity.setPosition(Position(2, Vector2(520.0f, 500.0f)));
        // Without this the alpha would depend on the fade-in. Cases that expect full view set no
        // alpha and rely on this call.
        entity.stopFadeIn();
        host.table[static_cast<size_t>(index)] = &entity;
        return entity;
    }
    // The treaty is entered on both covenants, so the result does not depend on which side is
    // asked.
    void setWar()
    {
        host.covenants[otherCovenant]->setTreaty(playerCovenant, CovenantTreatyWar, Time(), true);
        host.covenants[playerCovenant]->setTreaty(otherCovenant, CovenantTreatyWar, Time(), true);
    }

    TestEngine engine;
    Host host;
    TableLink link{host};
    Client client;
    std::unique_ptr<ScopedValue<Client*>> ownClient;
    PlayerClient* player = nullptr;
    std::vector<std::unique_ptr<TestEntity>> owned;
    // Shared by the station cases, which point monsterType at it. The case loop clears its model
    // names each time.
    MonsterType station;
};

// ---- The interaction kind ----

TEST_F(EntityInteractionTest, EachKindOfEntityGivesItsInteraction)
{
    using Arrange = std::function<void(EntityInteractionTest&, TestEntity&)>;
    // Health is set above zero so that the NPC counts as alive; the dead NPC case lowers it again
    // afterwards.
    const auto npc = [](TestEntity& e) {
        e.isNpc = true;
        e.setMaxHealth(10);
        e.setHealth(10);
    };
    const auto trader = [](TestEntity& e) {
        e.isVendor = true;
        e.moveSpeed = 5.0f;
    };
    // Each row names the arrangement, the first argument for getCursorType, the interaction number
    // expected and the database entry, if any. With interact false only attacks are asked: the
    // same trader gives 22 with true and 4 with false.
    const struct {
        const char* name;
        Arrange arrange;
        bool interact;
        int expected;
        const char* entry;
    } cases[] = {
        {"no local player", [](EntityInteractionTest& t, TestEntity&) { t.host.player = -1; }, true, 0,
         "MonsterMothDrifter"},
        {"a hidden enemy",
         [](EntityInteractionTest&, TestEntity& e) {
             // Being hidden outweighs being attackable: the next case differs only in the marker
             // and gives 2 instead of 0.
             e.canAttack = true;
             e.hiddenMarker = true;
         },
         true, 0, "MonsterMothDrifter"},
        {"a visible enemy", [](EntityInteractionTest&, TestEntity& e) { e.canAttack = true; }, true, 2,
         "MonsterMothDrifter"},
        {"a monster while only attacks are asked",
         [](EntityInteractionTest&, TestEntity& e) { e.canAttack = true; }, false, 4, "MonsterMothDrifter"},
        {"a chest that can be broken, at half alpha",
         [](EntityInteractionTest&, TestEntity& e) {
             // The three chest cases change one thing at a time. At alpha 0.5 nothing is offered
             // (0), at full alpha the chest is attacked (2), and once usable it is used (19)
             // although canAttack is still true.
             e.canAttack = true;
             e.isUsableObject = false;
             e.setReplicatedAlpha(0.5f);
         },
         true, 0, "ChestBasic"},
        {"the same chest at full alpha",
         [](EntityInteractionTest&, TestEntity& e) {
             e.canAttack = true;
             e.isUsableObject = false;
         },
         true, 2, "ChestBasic"},
        {"the same chest, usable",
         [](EntityInteractionTest&, TestEntity& e) {
             e.canAttack = true;
             e.isUsableObject = true;
         },
         true, 19, "ChestBasic"},
        {"a trader without covenant or quest", [=](EntityInteractionTest&, TestEntity& e) { trader(e); },
         true, 22, ""},
        {"a trader while only attacks are asked", [=](EntityInteractionTest&, TestEntity& e) { trader(e); },
         false, 4, ""},
        {"a station still wearing a building model",
         [=](EntityInteractionTest& t, TestEntity& e) {
             trader(e);
             // Spelled with capitals here and in lower case on the entity, so the comparison has
             // to ignore case. The match turns the trader's 22 into 4; the finished station below
             // keeps the list but wears another model and gives 22.
             t.station.buildingModelName = {"Station/Frame.mdl"};
             e.monsterType = &t.station;
             e.setModelNameOnly("station/frame.mdl");
         },
         true, 4, ""},
        {"a finished station",
         [=](EntityInteractionTest& t, TestEntity& e) {
             trader(e);
             t.station.buildingModelName = {"Station/Frame.mdl"};
             e.monsterType = &t.station;
             e.setModelNameOnly("Station/Station.mdl");
         },
         true, 22, ""},
        {"an NPC of a covenant at war, only attacks asked",
         [=](EntityInteractionTest& t, TestEntity& e) {
             npc(e);
             e.setCovenant(otherCovenant);
             // War makes the NPC a target even when only attacks are asked, without canAttack
             // being set. The same NPC at peace gives 15.
             t.setWar();
         },
         false, 2, ""},
        {"an NPC of a covenant at peace",
         [=](EntityInteractionTest&, TestEntity& e) {
             npc(e);
             e.setCovenant(otherCovenant);
         },
         true, 15, ""},
        {"an NPC without covenant", [=](EntityInteractionTest&, TestEntity& e) { npc(e); }, true, 5, ""},
        {"an NPC of the player's covenant in the party",
         [=](EntityInteractionTest& t, TestEntity& e) {
             npc(e);
             e.setCovenant(playerCovenant);
             // Party members are entity numbers, so this lists the NPC itself. Covenant and party
             // membership together are what this case turns into 8.
             t.player->setPartyMembers({subject});
         },
         true, 8, ""},
        {"a rescue NPC",
         [=](EntityInteractionTest&, TestEntity& e) {
             npc(e);
             e.canBeRescued = true;
         },
         true, 26, ""},
        {"an escortable NPC fading in",
         [=](EntityInteractionTest&, TestEntity& e) {
             npc(e);
             e.canBeEscorted = true;
             // Set after add() has ended the fade-in. The half alpha alone makes the difference
             // between 0 here and 30 in the next case.
             e.setReplicatedAlpha(0.5f);
         },
         true, 0, ""},
        {"an escortable NPC in full view",
         [=](EntityInteractionTest&, TestEntity& e) {
             npc(e);
             e.canBeEscorted = true;
         },
         true, 30, ""},
        {"a dead NPC",
         [=](EntityInteractionTest&, TestEntity& e) {
             npc(e);
             e.setHealth(0);
         },
         true, 0, ""},
        {"the gate at the players' home gate",
         [](EntityInteractionTest& t, TestEntity& e) {
             e.isGate = true;
             // Replaces the position from add(), so that the gate stands exactly where the host
             // reports the home gate.
             e.setPosition(t.host.homeGate);
         },
         true, 13, ""},
        {"a gate on a level the player has not discovered",
         [](EntityInteractionTest&, TestEntity& e) { e.isGate = true; }, true, 18, ""},
        {"a jump gate on a discovered level",
         [](EntityInteractionTest& t, TestEntity& e) {
             e.isGate = true;
             e.gateType = 10;
             // Level 2 is where add() places the entity. With the level known, gateType 10 gives
             // 14 and the default type in the next case gives 19; with it unknown the result is
             // 18.
             t.player->knownGates->setKnownByLevel(2, 0, true, true);
         },
         true, 14, ""},
        {"another gate on a discovered level",
         [](EntityInteractionTest& t, TestEntity& e) {
             e.isGate = true;
             t.player->knownGates->setKnownByLevel(2, 0, true, true);
         },
         true, 19, ""},
        {"a gate of the player's covenant",
         [](EntityInteractionTest&, TestEntity& e) {
             e.isGate = true;
             // Level 2 is not made known here, so a gate of the player's own covenant gives 14
             // even on an undiscovered level.
             e.setCovenant(playerCovenant);
         },
         true, 14, ""},
        {"a life stone of the player's covenant",
         [](EntityInteractionTest&, TestEntity& e) {
             e.isLifeStone = true;
             e.setCovenant(playerCovenant);
         },
         true, 19, ""},
        {"a life stone of another covenant",
         [](EntityInteractionTest&, TestEntity& e) {
             e.isLifeStone = true;
             e.setCovenant(otherCovenant);
         },
         true, 2, ""},
        {"a trap", [](EntityInteractionTest&, TestEntity&) {}, true, 0, "TrapObjectMissile"},
        {"a toggle object", [](EntityInteractionTest&, TestEntity& e) { e.isToggleUsableObject = true; },
         true, 20, ""},
        {"the toggle object the player targets while toggling",
         [](EntityInteractionTest& t, TestEntity& e) {
             e.isToggleUsableObject = true;
             // Both halves are needed: the entity is the player's target, and the running action
             // is 20, the number that a toggle object gives. Together they turn 20 into 21.
             t.player->setTarget(&e, false);
             t.player->actionType = 20;
         },
         true, 21, ""},
        {"a toggle object that needs to be solid and is not",
         [](EntityInteractionTest&, TestEntity& e) {
             e.isToggleUsableObject = true;
             e.useOnlyWhenSolid = true;
             // Only matters together with useOnlyWhenSolid; the toggle object above gives 20
             // without that demand.
             e.setSolid(false);
         },
         true, 0, ""},
        {"a fill source while an item waits for its target",
         [](EntityInteractionTest& t, TestEntity&) { t.host.filling = true; }, true, 4, "ObjectWell"},
        {"the same fill source otherwise", [](EntityInteractionTest&, TestEntity&) {}, true, 0, "ObjectWell"},
        {"a thing of the player's covenant", [](EntityInteractionTest&, TestEntity& e) { e.setCovenant(0); },
         true, 16, ""},
        {"a thing of no covenant", [](EntityInteractionTest&, TestEntity&) {}, true, 0, ""},
        {"the player's own hidden entity",
         [](EntityInteractionTest& t, TestEntity& e) {
             e.hiddenMarker = true;
             // Moves the mirror from its slot to the player's number, so that it is found only
             // there. The hidden enemy gives 0, but the player's own entity gives 4 in spite of
             // the marker.
             t.host.table[subject] = nullptr;
             e.setEntityNumber(playerIndex);
             t.host.table[playerIndex] = &e;
         },
         true, 4, ""},
    };
    // Each case starts from a fresh state, so that no row depends on the ones before it. Whatever
    // a new row changes on the fixture must be reset here too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        owned.clear();
        host.table.assign(EntityClient::tableSize, nullptr);
        host.player = playerIndex;
        host.filling = false;
        // New covenants drop the treaties that setWar entered in an earlier case.
        host.covenants[0] = std::make_unique<CovenantBase>();
        host.covenants[0]->covenantIndex = 0;
        host.covenants[1] = std::make_unique<CovenantBase>();
        host.covenants[1]->covenantIndex = 1;
        // A new player drops the party, known gates, target and action of earlier cases. It gets
        // its number again but not the position from SetUp, so a row that needs a distance must
        // set one.
        client.player = std::make_unique<PlayerClient>();
        player = static_cast<PlayerClient*>(client.player.get());
        player->setEntityNumber(playerIndex);
        station.buildingModelName.clear();
        TestEntity& entity = add(subject, c.entry);
        // Runs after add(), so a row can override the position, the alpha and the table slot set
        // there.
        c.arrange(*this, entity);
        EXPECT_EQ(entity.getCursorType(c.interact, 0, false), c.expected);
    }
}

// The town's stashes, bookshelf and relic pedestals as the pack ships them:
// each must give the interaction whose screen it has, not a plain use.
TEST_F(EntityInteractionTest, TheTownsShippedObjectsGiveTheInteractionsOfTheirScreens)
{
    // A covenant of -1 means none. The pedestal appears twice because its result depends on the
    // owner: 16 for the player's covenant, 17 for another.
    const struct {
        const char* entry;
        int covenant;
        int expected;
    } cases[] = {
        {"ObjectPlayerStash", -1, 10},
        {"ObjectSharedStash", -1, 10},
        {"ObjectCovenantStash", playerCovenant, 10},
        {"ObjectBookshelf", playerCovenant, 11},
        {"ObjectPedestal", playerCovenant, 16},
        {"ObjectPedestal", otherCovenant, 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        owned.clear();
        host.table.assign(EntityClient::tableSize, nullptr);
        TestEntity& entity = add(subject, c.entry);
        // Here the flags come from the shipped entry instead of being set by hand as in the test
        // above. The covenant is set afterwards, so that the row's value is the one that counts.
        entity.setup(entity.getDatabaseEntry());
        entity.setCovenant(c.covenant);
        EXPECT_EQ(entity.getCursorType(true, 0, false), c.expected);
    }
}

TEST_F(EntityInteractionTest, AttackableAsksTheInteractionOnlyWithTheCursor)
{
    // A covenant's NPC at war has no CanAttack, but a click attacks it.
    TestEntity& enemy = add(subject);
    enemy.isNpc = true;
    enemy.setMaxHealth(5);
    enemy.setHealth(5);
    enemy.setCovenant(otherCovenant);
    setWar();
    // The argument decides whether the interaction is consulted. Without it the missing canAttack
    // settles the answer; with it the war treaty makes the NPC attackable.
    EXPECT_FALSE(enemy.isAttackable(false));
    EXPECT_TRUE(enemy.isAttackable(true));
    EXPECT_TRUE(player->isEnemy(&enemy));
    // Without a covenant there is no war to apply, so the click no longer attacks.
    enemy.setCovenant(-1);
    EXPECT_FALSE(enemy.isAttackable(true));
    EXPECT_TRUE(enemy.isAllied()) << "an NPC the player may not attack";
}

// ---- Tooltip lines ----

TEST_F(EntityInteractionTest, TheLockLineTellsWhatThePlayerKnows)
{
    // The chance is stored as a fraction and shown as a percentage: 0.375 becomes 37.5 with one
    // decimal.
    const String chance = LocalizationSystem::makeKey("LockPickChance", "%.1f", 37.5);
    const struct {
        const char* name;
        const char* entry;
        bool known;
        bool locked;
        String expected;
    } cases[] = {
        {"no key chance", "MonsterMothDrifter", true, true, ""},
        {"unknown", "ChestBasic", false, true, "\n$$LockedUnknown$$"},
        {"known locked", "ChestBasic", true, true, "\n$$LockedYes$$ (" + chance + ")"},
        {"known open", "ChestBasic", true, false, "\n$$LockedNo$$"},
    };
    for (const auto& c : cases) {
        TestEntity& entity = add(subject, c.entry);
        entity.isLocked = c.locked;
        // Set in every row, also where no chance is expected, so its absence from the text comes
        // from the entry or from what the player knows and not from a zero.
        entity.lockPickChance = 0.375f;
        String text;
        entity.appendLockText(c.known, text);
        EXPECT_EQ(text, c.expected) << c.name;
    }
}

TEST_F(EntityInteractionTest, TheTrapLineIsColouredBySureDetection)
{
    // Both rules are fixed for the test, so the expected lines do not depend on the settings in
    // the pack.
    ScopedValue<bool> perception(gGameRules->showTrapPerceptionInfo, true);
    ScopedValue<bool> disarm(gGameRules->showTrapDisarmInfo, false);
    const int trap = gDatabase->findEntry("TrapObjectMissile")->getId();
    // 0.75 already gets the first colour and 0.5 the second, while 0.4 gets none. 0.9 shows that
    // the first colour goes on above its threshold.
    const struct {
        float detection;
        const char* opening; // "" for no colour
    } cases[] = {{0.75f, "^c001"}, {0.9f, "^c001"}, {0.5f, "^c005"}, {0.4f, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.detection);
        TestEntity& chest = add(subject, "ChestBasic");
        chest.trapId = trap;
        chest.trapDetectChance = c.detection;
        String text;
        chest.appendTrapText(true, text);
        // For 0.75 the line ends in "(75.0% $$PerceptionChanceCorrect$$)". When there is a colour
        // it opens before the line break and is closed by ^c145 at the very end.
        const String line = "\n$$TrapType$$: " + gDatabase->getEntry(trap)->getString("Name") +
                            formatString(" (%.1f%% $$PerceptionChanceCorrect$$)", c.detection * 100.0);
        if (*c.opening)
            EXPECT_EQ(text, String(c.opening) + line + "^c145");
        else
            EXPECT_EQ(text, line);
    }
    // This chest gets no trapId, so the same mirror serves for the unknown and the no trap texts.
    // Its 0.25 lies below the coloured range, hence no colour codes.
    TestEntity& chest = add(subject, "ChestBasic");
    chest.trapDetectChance = 0.25f;
    // Left out of the first text because the disarm rule is still off.
    chest.disarmChance = 0.5f;
    String unknown;
    chest.appendTrapText(false, unknown);
    EXPECT_EQ(unknown, "\n$$TrapUnknown$$ (25.0% $$PerceptionChanceCorrect$$)");
    // Laid over the false set above for the rest of the test; scopes end in reverse order, so the
    // inner one goes first. The chance of 0.5 now appears as 50.0 on an indented second line.
    ScopedValue<bool> withDisarm(gGameRules->showTrapDisarmInfo, true);
    String none;
    chest.appendTrapText(true, none);
    EXPECT_EQ(none, "\n$$TrapNone$$ (25.0% $$PerceptionChanceCorrect$$)\n  " +
                        LocalizationSystem::makeKey("DisarmChance", "%.1f", 50.0));
    TestEntity& monster = add(subject, "MonsterMothDrifter");
    String nothing;
    monster.appendTrapText(true, nothing);
    EXPECT_EQ(nothing, "") << "no trap chance";
}

// ---- Ground items ----

TEST_F(EntityInteractionTest, JunkIsWhatThePlayerHasOutgrown)
{
    // Level 4: a level-1 item lies below half the player's level.
    player->stats.set(StatLevel, 4);
    // Makes the limit of 5 % come to exactly 5: the dagger worth 4 is junk, the one worth 5 is
    // not.
    player->stats.set(StatMoney, 100);
    const struct {
        const char* name;
        const char* entry;
        int value;
        int rarity;
        bool junk;
    } cases[] = {
        {"a level-1 drink: below half, but within ten levels", "Drink1", 0, 0, false},
        {"a low dagger worth less than 5 % of the money", "WeaponDagger1", 4, 0, true},
        {"the same dagger worth 5 % of the money", "WeaponDagger1", 5, 0, false},
        {"a set dagger", "WeaponDagger1", 0, 5, false},
        {"a bag", "Bag1", 0, 0, false},
    };
    for (const auto& c : cases) {
        TestEntity& item = add(subject, c.entry);
        // Value and rarity are set on the mirror itself, so the rows do not depend on what the
        // entry would give.
        item.itemValue = c.value;
        item.itemRarity = c.rarity;
        EXPECT_EQ(item.isJunkForPlayer(), c.junk) << c.name;
    }
    // From here on the fixture's player pointer must not be used. gClient still points at the
    // client, which now has no player, and the answer has to be false.
    client.player.reset();
    EXPECT_FALSE(add(subject, "WeaponDagger1").isJunkForPlayer()) << "no player";
}

TEST_F(EntityInteractionTest, AGroundBagIsAnUpgradeWhenItBeatsOneOfTheFourBags)
{
    InventoryClient& inventory = *player->getClientInventory();
    // The bag places are the first four of the main group, so it must hold at least four; a larger
    // inventory is left as it is.
    if (inventory.getInventorySize(InventoryGroupIndexMain) < 4)
        inventory.setInventorySize(InventoryGroupIndexMain, 4);
    int worst = 0;
    for (int place = 0; place < 4; ++place) {
        auto* bag = new ItemClient();
        // One Bag1 sits in the third place among stronger Bag15s. An upgrade is found only if
        // every place is looked at, not just the first or the last.
        bag->setDatabaseEntry(gDatabase->findEntry(place == 2 ? "Bag1" : "Bag15"));
        inventory.setItem(InventoryGroupIndexMain, place, bag, false, true);
        if (place == 2)
            worst = bag->getValue();
    }
    // Keeps worst - 1 above zero, so that the failing comparison below uses a real value.
    ASSERT_GT(worst, 1);
    TestEntity& ground = add(subject, "Bag1");
    // Equal to the weakest bag, which already counts as an upgrade; one less does not.
    ground.itemValue = worst;
    EXPECT_TRUE(ground.isUpgradeForPlayer(1.0f, false));
    ground.itemValue = worst - 1;
    EXPECT_FALSE(ground.isUpgradeForPlayer(1.0f, false)) << "worse than every bag";
    // Takes over the bag before its place is emptied, so that it is freed at the end of the test.
    // This relies on setItem not deleting the item it replaces.
    std::unique_ptr<ItemBase> taken(inventory.getItem(InventoryGroupIndexMain, 3));
    inventory.setItem(InventoryGroupIndexMain, 3, nullptr, false, true);
    // The ground bag is still worth worst - 1, so the empty place alone turns the answer.
    EXPECT_TRUE(ground.isUpgradeForPlayer(1.0f, false)) << "an empty bag place";
}

// ---- Highlight and transforms ----

TEST_F(EntityInteractionTest, TheHoverOutlineCoversTheEntityItsParentAndWhatHangsOnIt)
{
    TestEntity& ship = add(20);
    TestEntity& turret = add(21);
    turret.attachTo(20, -1);
    TestEntity& other = add(22);
    // The outline works both ways along the attachment: hovering the ship lights the turret and
    // hovering the turret lights the ship. The unattached entity lights up alone, and -1 means
    // nothing is hovered.
    const struct {
        int hovered;
        bool ship, turret, other;
    } cases[] = {{20, true, true, false},
                 {21, true, true, false},
                 {22, false, false, true},
                 {-1, false, false, false}};
    for (const auto& c : cases) {
        client.highlightedEntity = c.hovered;
        EXPECT_EQ(ship.isHighlighted(), c.ship) << c.hovered;
        EXPECT_EQ(turret.isHighlighted(), c.turret) << c.hovered;
        EXPECT_EQ(other.isHighlighted(), c.other) << c.hovered;
    }
}

TEST_F(EntityInteractionTest, AnAttachedEntityIsDrawnOnItsParentUnlessTheChainIsBroken)
{
    TestEntity& parent = add(30);
    // Parent and child stand at different spots, so the x value alone tells whose place was used:
    // 100 for the parent, 400 for the child.
    parent.setPosition(Position(2, Vector2(100.0f, 200.0f)));
    parent.setHeight(7.0f);
    parent.setDirection(90.0f, true);
    TestEntity& child = add(31);
    child.setPosition(Position(2, Vector2(400.0f, 400.0f)));
    child.attachTo(30, -1);

    // Starts at level -1, so the level 2 checked below must have been written by getTransform.
    Position3 at(Position(-1, Vector2()));
    Matrix3x3 turn;
    child.getTransform(at, turn);
    EXPECT_EQ(at.level, 2);
    EXPECT_FLOAT_EQ(at.x, 100.0f);
    EXPECT_FLOAT_EQ(at.y, 200.0f);
    // The height set on the parent comes back as z.
    EXPECT_FLOAT_EQ(at.z, 7.0f);
    const Matrix3x3 parentTurn = parent.getOrientationMatrix();
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_FLOAT_EQ(turn.get(row, column), parentTurn.get(row, column));

    // A tag the parent's model lacks (it has none) keeps the parent's place.
    child.attachTo(30, 5);
    child.getTransform(at, turn);
    EXPECT_FLOAT_EQ(at.x, 100.0f);

    // A on B on A: each is drawn at its own place.
    parent.attachTo(31, -1);
    // Following the parents would go from 31 to 30 and back without end. The ring has to be
    // noticed, and the position then falls back to the entity's own.
    child.getTransform(at, turn);
    EXPECT_FLOAT_EQ(at.x, 400.0f);
    EXPECT_FLOAT_EQ(at.y, 400.0f);
    parent.getTransform(at, turn);
    EXPECT_FLOAT_EQ(at.x, 100.0f);

    // Placed by the drawing instead.
    child.attachTo(-1, -1);
    child.useRenderPosition = true;
    child.renderPosition = Position3(Position(2, Vector2(1.0f, 2.0f)));
    child.getTransform(at, turn);
    EXPECT_FLOAT_EQ(at.x, 1.0f);
    // With the flag off the stored renderPosition is ignored, though it still holds 1, and the
    // entity's own 400 is returned.
    child.useRenderPosition = false;
    EXPECT_FLOAT_EQ(child.getRenderPosition().x, 400.0f);
}

} // namespace entity_interaction_test
