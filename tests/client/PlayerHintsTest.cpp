// The local player's help topics and hints: the follow-on chain of a read
// topic, reading and resetting topics, no hint outside a running real game,
// the hints a newly seen entity offers by its kind, the class title's hint,
// the per-frame copy from the own entity with its shields and armour alarms,
// and a new or reset player as construction leaves it.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "../support/PackOverlay.h"
#include "../support/RecordingSoundHooks.h"
#include "../support/ScopedValue.h"
#include "assets/Database.h"
#include "client/Client.h"
#include "client/game/GameClient.h"
#include "client/player/PlayerClient.h"
#include "client/skills/SkillClient.h"
#include "core/UserVarSystem.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/StatNames.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace player_hints_test {

namespace {

using Names = std::vector<String>;

// Entries the shipped data has no use for yet, and two of the player's
// sound keys emptied.
const char* const fixtureEntries = R"(
TestHintMoney
{
    Type        Money
}
TestHintItem
{
    Type        Item
}
MonsterCaveIn
{
    Type        MonsterType
}
TestHintMonster
{
    Type        MonsterType
    CanAttack   1
}
TrapAcid
{
    Type        Trap
}
TestHintTrap
{
    Type        Trap
}
TestHintSecretDoor
{
    Type        Door
    Secret      1
}
TestHintDoor
{
    Type        Door
}
TestHintJumpGate
{
    Type        Object
    ObjectType  Gate
    GateType    JumpGate
}
TestHintCrate
{
    Type          Object
    UsableObject  1
}
TestHintTurret
{
    Type        Object
    CanAttack   1
}
TestHintQuietSounds overrides GameSystem
{
    SoundNameTimeTick       ""
    SoundNameShieldsDown    ""
}
)";

// Lays the entries above over the shipped data as one more database file. An empty result means
// that the pack could not be made, which SetUp checks.
String fixturePackPath()
{
    return packWithDatabaseFile("player_hints", "HintFixtures.gdb", "Info", fixtureEntries);
}

// The interface's topic list as the test sets it, with what the player
// offered and opened.
class TopicHooks : public ClientHooks {
  public:
    int getHelpTopicCount() override { return static_cast<int>(topics.size()); }
    // Compares without regard to case and gives -1 for an unknown name. An empty name matches
    // nothing, so the end of a chain of follow-ons is not taken for a topic.
    int findHelpTopic(const String& name) override
    {
        for (size_t i = 0; i < topics.size(); ++i)
            if (!name.empty() && topics[i].compareNoCase(name) == 0)
                return static_cast<int>(i);
        return -1;
    }
    // The index must be valid. A topic without an entry in next gives an empty name, which ends
    // the chain.
    String getNextHelpTopic(int index) override
    {
        auto found = next.find(topics[static_cast<size_t>(index)]);
        return found == next.end() ? String() : found->second;
    }
    String getStartHelpTopic() override { return start; }
    void addHelpTopicButton(int index) override { offered.push_back(topics[static_cast<size_t>(index)]); }
    void showMenu(const String& name) override { menus.push_back(name); }

    Names topics{"Welcome", "Alt", "Ping", "Pong", "Lost", "Bags"};
    // The links cover the awkward shapes: Ping and Pong name each other, Lost leads to a name that
    // is no topic, and Alt and Bags lead nowhere.
    std::map<String, String> next{{"Welcome", "Alt"}, {"Ping", "Pong"}, {"Pong", "Ping"}, {"Lost", "Nowhere"}};
    String start = "Welcome";
    Names offered;
    Names menus;
};

class HelpTopicTest : public ::testing::Test {
  protected:
    // The hooks must be set and the client made current before the player is constructed, because
    // the player sizes its read bits by the interface's topic count. The game is marked as
    // started, since hints are held back otherwise.
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::UserVars, shippedPack()));
        client = std::make_unique<Client>();
        client->setHooks(&hooks);
        current.emplace(gClient, client.get());
        game = std::make_unique<GameClient>();
        game->gameStarted = true;
        player = std::make_unique<PlayerClient>();
    }
    // Runs against the order of SetUp: the player and the game go first, then the global client
    // pointer is put back, and only then is the client it pointed to destroyed.
    void TearDown() override
    {
        player.reset();
        game.reset();
        current.reset();
        client.reset();
    }

    int topic(const char* name) { return hooks.findHelpTopic(name); }
    // Marks just these topics as read by writing the bits directly, because readHelpTopic would
    // also offer a follow-on. Each name must be in the topic list, since its index is used
    // unchecked.
    void markRead(const Names& names)
    {
        player->readAllHelpTopics();
        player->helpTopics.shownHints.assign(player->helpTopics.shownHints.size(), false);
        for (const String& name : names)
            player->helpTopics.shownHints[static_cast<size_t>(topic(name.c_str()))] = true;
    }

    TestEngine engine;
    TopicHooks hooks;
    std::unique_ptr<Client> client;
    std::optional<ScopedValue<Client*>> current;
    std::unique_ptr<GameClient> game;
    std::unique_ptr<PlayerClient> player;
};

TEST_F(HelpTopicTest, TheBitsFollowTheInterfacesTopicCount)
{
    EXPECT_EQ(player->helpTopics.shownHints.size(), hooks.topics.size());
    for (size_t i = 0; i < hooks.topics.size(); ++i)
        EXPECT_FALSE(player->isHelpTopicRead(static_cast<int>(i))) << i;
}

TEST_F(HelpTopicTest, AReadTopicLeadsOnToItsFirstUnreadFollowOn)
{
    // Each case gives the topics already read, the hint asked for and whether to open it, then the
    // expected offer and whether the menu opens. The Ping and Pong case must come to an end
    // although every link leads to a read topic. The last case shows that the wish to open holds
    // for the topic asked for and not for a follow-on in its place.
    const struct {
        const char* what;
        const char* name;
        Names read;
        bool open;
        Names offered;
        bool opened;
    } cases[] = {
        {"an unread topic", "Alt", {}, false, {"Alt"}, false},
        {"names match without regard to case", "bAGS", {}, false, {"Bags"}, false},
        {"a read topic offers its unread follow-on", "Welcome", {"Welcome"}, false, {"Alt"}, false},
        {"a chain of read topics ending empty", "Welcome", {"Welcome", "Alt"}, false, {}, false},
        {"two read topics naming each other", "Ping", {"Ping", "Pong"}, false, {}, false},
        {"a follow-on not in the list", "Lost", {"Lost"}, false, {}, false},
        {"a name not in the list", "Nothing", {}, false, {}, false},
        {"an empty name", "", {}, false, {}, false},
        {"an unread topic opened", "Alt", {}, true, {"Alt"}, true},
        {"a follow-on is offered closed", "Welcome", {"Welcome"}, true, {"Alt"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from its own read bits, empty records and an empty variable, so nothing
        // is carried over from the case before.
        markRead(c.read);
        hooks.offered.clear();
        hooks.menus.clear();
        gUserVarSystem->setVar("helpTopic", "");
        player->showHint(c.name, c.open);
        EXPECT_EQ(hooks.offered, c.offered);
        EXPECT_EQ(hooks.menus, c.opened ? Names{"helpTopic"} : Names{});
        // An opened topic is handed to the menu through this variable, so it has to stay empty
        // when the topic is only offered.
        EXPECT_EQ(gUserVarSystem->getStringVar("helpTopic"), c.opened ? String(c.name) : String());
    }
}

TEST_F(HelpTopicTest, NoHintIsOfferedOutsideARunningRealGame)
{
    // Either a started game or a seen snapshot is enough for a hint, so hints raised while the
    // first snapshot is taken in are not lost. The fake game blocks them even when both are set.
    const struct {
        const char* what;
        bool started;
        bool snapshotSeen;
        bool fakeGame;
        bool offered;
    } cases[] = {
        {"before the first snapshot", false, false, false, false},
        {"while the first snapshot is taken in", false, true, false, true},
        {"a started game", true, true, false, true},
        {"the fake game", true, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        game->gameStarted = c.started;
        game->snapshotSeen = c.snapshotSeen;
        game->fakeGame = c.fakeGame;
        hooks.offered.clear();
        player->showHint("Alt", false);
        EXPECT_EQ(hooks.offered.size(), c.offered ? 1u : 0u);
    }
    // The player outlives the game here, so showHint must also cope with there being no game at
    // all.
    game.reset();
    hooks.offered.clear();
    player->showHint("Alt", false);
    EXPECT_TRUE(hooks.offered.empty()) << "without a client game";
}

TEST_F(HelpTopicTest, ReadingAndResettingTopics)
{
    // Reading offers the follow-on; -1 and indexes outside change nothing.
    for (int outside : {-1, 6, 99}) {
        // With six topics, 6 is the first index past the end.
        player->readHelpTopic(outside);
        EXPECT_TRUE(hooks.offered.empty()) << outside;
    }
    // Comparing whole arrays checks the size too, so a read outside the list must not have grown
    // the bits.
    EXPECT_EQ(player->helpTopics.shownHints, BitArray(hooks.topics.size(), false));
    // Reading marks the topic first and then moves on: Welcome is now read, so its follow-on Alt
    // is offered, but closed.
    player->readHelpTopic(topic("Welcome"));
    EXPECT_TRUE(player->isHelpTopicRead(topic("Welcome")));
    EXPECT_EQ(hooks.offered, Names{"Alt"});
    EXPECT_TRUE(hooks.menus.empty());

    player->readAllHelpTopics();
    EXPECT_EQ(player->helpTopics.shownHints, BitArray(hooks.topics.size(), true));

    // Each reset offers the start topic once, opened.
    for (int call = 1; call <= 2; ++call) {
        // The second round starts from bits that are already clear, so it proves that the start
        // topic is offered by every reset and not only when something was read.
        hooks.offered.clear();
        hooks.menus.clear();
        player->resetAllHelpTopics();
        EXPECT_EQ(player->helpTopics.shownHints, BitArray(hooks.topics.size(), false)) << call;
        EXPECT_EQ(hooks.offered, Names{"Welcome"}) << call;
        EXPECT_EQ(hooks.menus, Names{"helpTopic"}) << call;
    }

    // A start topic already read leads on to its follow-on.
    hooks.offered.clear();
    markRead({"Welcome"});
    player->showStartHint();
    EXPECT_EQ(hooks.offered, Names{"Alt"});
}

TEST(ShippedHelpTopicsTest, EveryHintTheClientOffersIsATopicAndEveryFollowOnLeadsToOne)
{
    TestEngine engine;
    ASSERT_TRUE(engine.start(TestSystem::Rules, shippedPack()));
    // The plain hooks are used here instead of TopicHooks, so the topics are those of the shipped
    // data.
    ClientHooks topics;
    // This list is kept by hand. A hint name newly used in the client has to be added here, or a
    // missing topic for it goes unnoticed.
    const char* const offered[] = {
        "Relations", "Alt", "Money", "ItemRarity", "Bags", "SlotTypes", "CaveIns", "Acid", "SecretDoors",
        "JumpGate", "ObjectInteraction", "Damage", "Stash", "SharedStash", "Bookshelf", "CovenantGate",
        "HouseLayout", "Lifestone", "Vendors", "Gambler", "GuardVendor", "QuestGivers", "LevelUp", "Reputation",
        "DynamicWorld", "TutorialFinishedHints", "Recruit", "YourRecruits", "Locks", "WonGame", "LowHealth",
        "LowMana", "Overloaded", "LowSpeed", "PartyMemberLowHealth", "Death", "Durability", "WaysBackToTown",
        "Multiplayer", "LowRelation"};
    for (const char* name : offered)
        EXPECT_NE(topics.findHelpTopic(name), -1) << name;
    // Setting a character class offers the class's title as a hint, so each of these titles must
    // be a topic as well. The arguments ask for the title without any skill tree.
    for (const char* playable : {"ClassFighterPilot", "ClassEngineer", "ClassEnvoy"}) {
        const CharacterClass* characterClass = gGameRules->findCharacterClass(playable);
        ASSERT_NE(characterClass, nullptr) << playable;
        EXPECT_NE(topics.findHelpTopic(characterClass->getNameWithSkillTrees(nullptr, -1, -1)), -1) << playable;
    }
    EXPECT_NE(topics.findHelpTopic(topics.getStartHelpTopic()), -1);
    for (int i = 0; i < topics.getHelpTopicCount(); ++i) {
        const String next = topics.getNextHelpTopic(i);
        // An empty name is a proper end of a chain; any other name must lead to a topic.
        if (!next.empty()) {
            EXPECT_NE(topics.findHelpTopic(next), -1) << i << " leads to " << next;
        }
    }
    // Unlike the test's own hooks, these must accept an index outside the list and answer with an
    // empty name.
    EXPECT_EQ(topics.getNextHelpTopic(-1), "");
    EXPECT_EQ(topics.getNextHelpTopic(topics.getHelpTopicCount()), "");
}

// ---- With the fixture entries ----

// A player whose hints, sounds and class at each hint are written down.
class NotingPlayer : public PlayerClient {
  public:
    // Replaces the real method, so names are noted even without a running game or a topic list,
    // and a topic already read is not filtered out.
    void showHint(const String& name, bool) override
    {
        hints.push_back(name);
        // Taken at the moment of the hint, which is how a test can tell whether the class had
        // already changed.
        classAtHint.push_back(characterClass);
    }
    void playSound(int sound, bool, bool, int) override { sounds.push_back(sound); }
    int countSounds(int sound) const
    {
        int n = 0;
        for (int played : sounds)
            n += played == sound ? 1 : 0;
        return n;
    }
    int countHints(const String& name) const
    {
        int n = 0;
        for (const String& hint : hints)
            n += hint == name ? 1 : 0;
        return n;
    }

    Names hints;
    std::vector<const CharacterClass*> classAtHint;
    std::vector<int> sounds;
};

// The client game's table as far as the player asks it.
class TableHost : public EntityClientHost {
  public:
    // Installs itself as the global entity host with every slot empty; the destructor takes it
    // away again. As a fixture member it is in place before SetUp makes the player.
    TableHost() : table(EntityClient::tableSize, nullptr) { setEntityClientHost(this); }
    ~TableHost() override { setEntityClientHost(nullptr); }
    EntityClient* getEntity(int index) override
    {
        return index >= 0 && index < static_cast<int>(table.size()) ? table[static_cast<size_t>(index)]
                                                                    : nullptr;
    }
    int getPlayerCovenantIndex() override { return playerCovenant; }

    Array<EntityClient*> table;
    int playerCovenant = 2;
};

class PlayerEntityHintsTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        const String pack = fixturePackPath();
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::UserVars | TestSystem::Resources |
                                     TestSystem::Models,
                                 pack));
        player = std::make_unique<NotingPlayer>();
    }
    // The player goes first, while the fixture's table and engine still exist.
    void TearDown() override { player.reset(); }

    // A missing entry is reported by name, but the test goes on with the null it gets back.
    DatabaseEntry* entry(const char* name)
    {
        DatabaseEntry* found = gDatabase->findEntry(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    TestEngine engine;
    TableHost host;
    std::unique_ptr<NotingPlayer> player;
};

TEST_F(PlayerEntityHintsTest, ANewEntityOffersTheHintsOfItsKind)
{
    const int other = 5;
    const int own = 2;
    // The hints are compared in order, so Alt has to come before the item's own hint. Among items,
    // a rarity of 5 replaces the bag hint but not the one for slot types, and money is not asked
    // for its rarity. The two traps without a covenant differ only in their entry's name, so it is
    // the name that brings the acid hint. The last row has a foreign covenant and a level other
    // than 0, yet offers nothing, because without an entry no kind is known.
    const struct {
        const char* what;
        const char* entry; // null: no entry
        int itemType;      // -1: as the entry says
        int rarity;
        int covenant;
        int level;
        Names hints;
    } cases[] = {
        {"a bag", "TestHintItem", ItemTypeBag, 0, -1, 0, {"Alt", "Bags"}},
        {"money, whatever its rarity value", "TestHintMoney", -1, 3, -1, 0, {"Alt", "Money"}},
        {"a rare item", "TestHintItem", -1, 5, -1, 0, {"Alt", "ItemRarity"}},
        {"a rare bag", "TestHintItem", ItemTypeBag, 5, -1, 0, {"Alt", "ItemRarity"}},
        {"a heavy part", "TestHintItem", ItemTypeHeavy, 0, -1, 0, {"Alt", "SlotTypes"}},
        {"a light part of rarity", "TestHintItem", ItemTypeLight, 6, -1, 0, {"Alt", "ItemRarity", "SlotTypes"}},
        {"a cave-in", "MonsterCaveIn", -1, 0, -1, 0, {"CaveIns"}},
        {"another monster", "TestHintMonster", -1, 0, -1, 0, {}},
        {"an acid trap", "TrapAcid", -1, 0, -1, 0, {"Acid"}},
        {"another trap", "TestHintTrap", -1, 0, -1, 0, {}},
        {"a secret door", "TestHintSecretDoor", -1, 0, -1, 0, {"SecretDoors"}},
        {"a plain door", "TestHintDoor", -1, 0, -1, 0, {}},
        {"a jump gate", "TestHintJumpGate", -1, 0, -1, 0, {"JumpGate"}},
        {"another covenant's entity", "TestHintTrap", -1, 0, other, 0, {"Relations"}},
        {"the player's own covenant", "TestHintTrap", -1, 0, own, 0, {}},
        {"a usable object in level 0", "TestHintCrate", -1, 0, -1, 0, {}},
        {"a usable object elsewhere", "TestHintCrate", -1, 0, -1, 3, {"ObjectInteraction"}},
        {"a hostile object elsewhere", "TestHintTurret", -1, 0, -1, 3, {"ObjectInteraction"}},
        {"a monster is not asked whether it is hostile", "TestHintMonster", -1, 0, -1, 3, {}},
        {"no entry", nullptr, -1, 0, other, 3, {}},
    };
    host.playerCovenant = own;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new entity for each case, so an entry, type or covenant from the row before cannot
        // leak into this one.
        EntityClient entity;
        if (c.entry)
            entity.setDatabaseEntry(entry(c.entry));
        // -1 leaves the type that the entry gave. Setting the type has to follow the entry, or the
        // entry could overwrite it.
        if (c.itemType != -1)
            entity.itemType = c.itemType;
        entity.itemRarity = c.rarity;
        entity.setCovenantIndex(c.covenant);
        // The level that matters is the player's. The entity is given no position at all.
        player->setPosition(Position(c.level, Vector2(50.0f, 50.0f)));
        player->hints.clear();
        player->showEntityHints(&entity);
        EXPECT_EQ(player->hints, c.hints);
    }
    player->hints.clear();
    player->showEntityHints(nullptr);
    EXPECT_TRUE(player->hints.empty());
}

TEST_F(PlayerEntityHintsTest, ANewClassOffersItsTitleBeforeTheClassChanges)
{
    // Both classes must exist in the rules, or the calls below would be changing nothing and prove
    // nothing.
    const int pilot = gGameRules->getCharacterClassIndex("ClassFighterPilot");
    const int engineer = gGameRules->getCharacterClassIndex("ClassEngineer");
    ASSERT_GE(pilot, 0);
    ASSERT_GE(engineer, 0);
    // Of the four calls only the first two offer a hint: setting the engineer again is no change,
    // and 9999 is no class.
    player->setCharacterClass(pilot);
    player->setCharacterClass(engineer);
    player->setCharacterClass(engineer);
    player->setCharacterClass(9999);
    EXPECT_EQ(player->hints, (Names{"ClassFighterPilotName", "ClassEngineerName"}));
    ASSERT_EQ(player->classAtHint.size(), 2u);
    // While the engineer's title was offered the player was still a pilot, so the hint goes out
    // before the class is stored.
    EXPECT_EQ(player->classAtHint[1], gGameRules->getCharacterClass(pilot)) << "the hint comes first";
    EXPECT_EQ(player->getCharacterClass(), gGameRules->getCharacterClass(engineer))
        << "a class the rules lack changes nothing";
}

// ---- The own entity ----

class OwnEntityTest : public PlayerEntityHintsTest {
  protected:
    static constexpr int ownIndex = 7;

    // The base comes first, since it starts the database and makes the player. The entity needs a
    // class entry because the player takes nothing from an entity of another kind. Table slot,
    // entity number and the player's index must agree for the player to find it.
    void SetUp() override
    {
        PlayerEntityHintsTest::SetUp();
        own.setDatabaseEntry(entry("ClassFighterPilot"));
        own.setEntityNumber(ownIndex);
        host.table[ownIndex] = &own;
        player->setEntityIndex(ownIndex);
    }
    void TearDown() override
    {
        // Emptied first, so the player is destroyed with no own entity left in the table.
        host.table[ownIndex] = nullptr;
        PlayerEntityHintsTest::TearDown();
    }

    EntityClient own;
};

TEST_F(OwnEntityTest, ThePlayerTakesItsEntitysLookAndValuesAndTheEntityThePlayersPlace)
{
    // The two places differ on purpose, to show which one wins: the entity moves from 300, 300 to
    // the player's 120, 80, while everything set below goes the other way, from the entity to the
    // player.
    player->setPosition(Position(2, Vector2(120.0f, 80.0f)));
    own.setPosition(Position(2, Vector2(300.0f, 300.0f)));
    own.setLight(Color(0.5f, 0.25f, 1.0f), 42.0f);
    own.setCovenantIndex(4);
    own.setScale(1.5f);
    own.visibleItems[3].itemId = 17;
    own.power = 12;
    own.maxPower = 40;
    own.shields = 30;
    own.maxShields = 50;
    own.armorPlating = 20;
    own.maxArmorPlating = 25;
    player->updateInterface();

    EXPECT_FLOAT_EQ(own.getPosition().x, 120.0f);
    EXPECT_FLOAT_EQ(own.getPosition().y, 80.0f);
    // The player now stands in the entity's place with its look, so the entity itself is hidden.
    EXPECT_TRUE(own.isHidden());
    Color color;
    float falloff = 0.0f;
    player->getLight(color, falloff);
    EXPECT_FLOAT_EQ(color.g, 0.25f);
    EXPECT_FLOAT_EQ(falloff, 42.0f);
    EXPECT_EQ(player->getCovenantIndex(), 4);
    // The qualified call reads the base class's scale and passes by any getScale that the player
    // class puts in its place.
    EXPECT_FLOAT_EQ(player->EntityBase::getScale(), 1.5f);
    EXPECT_EQ(player->visibleItems[3].itemId, 17);
    // Six different numbers, so a value copied into the wrong stat would show.
    const struct {
        CharacterStat stat;
        int value;
    } values[] = {{StatPower, 12},   {StatMaxPower, 40},        {StatShields, 30},
                  {StatMaxShields, 50}, {StatArmorPlating, 20}, {StatMaxArmorPlating, 25}};
    for (const auto& v : values)
        EXPECT_EQ(player->stats.get(v.stat), v.value) << v.stat;
}

TEST_F(OwnEntityTest, NothingIsTakenWithoutTheEntityOrFromAnEntityOfAnotherKind)
{
    own.shields = 30;
    own.maxShields = 50;
    EntityClient monster;
    monster.setDatabaseEntry(entry("TestHintMonster"));
    monster.shields = 30;
    monster.maxShields = 50;
    // The cast gives both list elements the same pointer type, which the braced list needs. In
    // neither round is the player's real entity in the table.
    for (EntityClient* there : {static_cast<EntityClient*>(nullptr), &monster}) {
        SCOPED_TRACE(there ? "a monster at the player's index" : "an empty slot");
        host.table[ownIndex] = there;
        player->updateInterface();
        // Both own and the monster carry shields of 30, so a 0 here proves that nothing was copied
        // from either.
        EXPECT_EQ(player->stats.get(StatShields), 0);
        EXPECT_FALSE(monster.isHidden());
    }
    // Hiding belongs to the copy, so an entity that was not used must stay visible.
    EXPECT_FALSE(own.isHidden());
}

TEST_F(OwnEntityTest, TheAlarmsSoundOnceOnTheWayDownAndNotAgainForThirtySeconds)
{
    struct Step {
        const char* what;
        float secondsBefore;
        int shields, maxShields, armor, maxArmor;
        int shieldAlarms, armorAlarms, damageHints; // so far
    };
    // The counts run on from step to step. The shield alarm sounds at second 1 and is held back at
    // 11; the armour alarm sounds at 13 and is held back at 15. At second 46 both are more than 30
    // seconds past their last sound, so both sound again. The Damage hint has no such wait: it
    // comes with each loss of armour, to zero or not, and never with a loss of shields.
    const Step steps[] = {
        {"first values", 0, 40, 50, 30, 30, 0, 0, 0},
        {"shields 40 to 0", 1, 0, 50, 30, 30, 1, 0, 0},
        {"shields back", 5, 10, 50, 30, 30, 1, 0, 0},
        {"shields 10 to 0 within 30 s", 5, 0, 50, 30, 30, 1, 0, 0},
        {"armour hit", 1, 0, 50, 12, 30, 1, 0, 1},
        {"armour 12 to 0", 1, 0, 50, 0, 30, 1, 1, 2},
        {"armour back", 1, 0, 50, 5, 30, 1, 1, 2},
        {"armour 5 to 0 within 30 s", 1, 0, 50, 0, 30, 1, 1, 3},
        {"both back", 30, 10, 50, 5, 30, 1, 1, 3},
        {"both down after 30 s", 1, 0, 50, 0, 30, 2, 2, 4},
        {"no shields to lose", 40, 40, 0, 0, 30, 2, 2, 4},
        {"shields 40 to 0 without a maximum", 1, 0, 0, 0, 30, 2, 2, 4},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Time has to pass before the new values arrive, because the wait between two alarms is
        // measured by think while the fall itself is noticed in updateInterface.
        player->think(step.secondsBefore);
        own.shields = step.shields;
        // In the last step shields fall from 40 to 0 about 41 seconds after the last alarm, so
        // only the maximum of 0 keeps it silent.
        own.maxShields = step.maxShields;
        own.armorPlating = step.armor;
        own.maxArmorPlating = step.maxArmor;
        player->updateInterface();
        EXPECT_EQ(player->countSounds(PlayerSoundShieldsDown), step.shieldAlarms);
        EXPECT_EQ(player->countSounds(PlayerSoundArmorPlatingDestroyed), step.armorAlarms);
        EXPECT_EQ(player->countHints("Damage"), step.damageHints);
    }
}

// ---- A new player ----

TEST_F(PlayerEntityHintsTest, ANewPlayerStandsAtTheStartFacingDownRightWithoutAnEntity)
{
    const Position start = gGameRules->getStartPosition();
    EXPECT_EQ(player->getPosition().level, start.level);
    EXPECT_FLOAT_EQ(player->getPosition().x, start.x);
    EXPECT_FLOAT_EQ(player->getPosition().y, start.y);
    // The expected angle goes through the same normalising as a stored direction, so the test does
    // not depend on the range used for angles.
    EXPECT_FLOAT_EQ(player->getDirection(), EntityBase::normalizeAngle(-45.0f));
    EXPECT_EQ(player->getWorldEntity(), nullptr);

    // With a model the reset leaves it idling, looped.
    player->setModel("Ship/ship.mdl");
    // Another animation is started first, so that idle afterwards is the work of the reset and not
    // left over from loading the model.
    player->playAnimation("fly", 10, AnimationEndStop, true, false);
    player->reset();
    EXPECT_TRUE(player->isAnimationPlaying("idle"));
    EXPECT_EQ(player->getAnimationPriority(), 6);
}

TEST_F(PlayerEntityHintsTest, TheSoundsAreAskedForInTheRulesOrderAndAnEmptyKeyLeavesItsHandleEmpty)
{
    // Made after SetUp has built the fixture's player, so only the loads of the fresh one below
    // are recorded.
    RecordingSoundHooks sounds;
    PlayerClient fresh;
    // The order is fixed as well as the names. The two keys that the fixture empties are not asked
    // for at all, so they leave no gap in this list.
    const Names expected = {
        "Sounds/identifying.ogg",    "Sounds/doneIdentifying.ogg",    "Sounds/openingChest.ogg",
        "Sounds/searchingStash.ogg", "Sounds/searchingWreck.ogg",     "Sounds/searchingObject.ogg",
        "Sounds/creatingGate.ogg",   "Sounds/scanning.ogg",           "Sounds/lowHull.ogg",
        "Sounds/tradeRequest.ogg",   "Sounds/propaganda.ogg",         "Sounds/espionage.ogg",
        "Sounds/sabotage.ogg",       "Sounds/rumor.ogg",              "Sounds/miningRock.ogg",
        "Sounds/researchingAnomaly.ogg", "Sounds/escapePod.ogg",      "Sounds/plantingBomb.ogg",
        "Sounds/defusingBomb.ogg",   "Sounds/armorPlatingDestroyed.ogg", "Sounds/componentInstalled.ogg",
        "Sounds/componentInstalling.ogg",
    };
    EXPECT_EQ(sounds.loaded, expected);
    EXPECT_TRUE(fresh.sounds[PlayerSoundTimeTick].isEmpty());
    EXPECT_TRUE(fresh.sounds[PlayerSoundShieldsDown].isEmpty());
    // Each handle keeps its own slot although two are empty. If the empty ones were skipped when
    // storing, this sound and those after it would move up.
    EXPECT_EQ(sounds.nameOf(fresh.sounds[PlayerSoundLowHealth]), "Sounds/lowHull.ogg");
    EXPECT_EQ(sounds.nameOf(fresh.sounds[PlayerSoundComponentInstalling]), "Sounds/componentInstalling.ogg");

    // The level-up model is kept loaded; a sound has no loader here.
    ASSERT_EQ(fresh.precachedResources.size(), 1u);
    EXPECT_FALSE(fresh.precachedResources[0].isEmpty());
}

TEST_F(PlayerEntityHintsTest, ANewWorldStopsTheSkillTimersAndKeepsTheSkills)
{
    player->setClass(gGameRules->getCharacterClassIndex("ClassFighterPilot"));
    player->updateSkills();
    // Needed before the first skill is fetched, and it proves that the class really brought
    // skills.
    ASSERT_GT(player->skills->getCount(), 0);
    SkillClient* skill = player->skills->getSkillAt(0);
    const int count = player->skills->getCount();
    const int level = skill->getSkillLevel();
    skill->startReuseTimer(10.0f);
    // Without a timer that is seen to run, the zero after the reset would prove nothing.
    ASSERT_GT(skill->getReuseTimeLeft(), 0.0f);
    player->resetWithSkills();
    // The same pointer means that the skill object was kept and not made anew, so a skill taken
    // before the reset can still be used after it.
    EXPECT_EQ(player->skills->getSkillAt(0), skill);
    EXPECT_EQ(skill->getReuseTimeLeft(), 0.0f);
    EXPECT_EQ(player->skills->getCount(), count);
    EXPECT_EQ(skill->getSkillLevel(), level);
}

} // namespace

} // namespace player_hints_test
