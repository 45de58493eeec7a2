// The entity mirror's snapshot readers against the server's own writers:
// every kind of entity written by the server reads back into the server's
// values, in full and as a delta; the reactions to what changed (set-up,
// animations, the damage hint, status effects, pets); records a server must
// not send are refused; and the damage-text classes and the timer.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "../server/ScriptedEntityWorld.h"
#include "../support/PackOverlay.h"
#include "../support/SnapshotLink.h"
#include "assets/ResourceManager.h"
#include "client/entities/EntityClient.h"
#include "client/entities/StatusEffectClient.h"
#include "core/FileSystem.h"
#include "core/PackedDataHelpers.h"
#include "rules/Hull.h"
#include "rules/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/entities/Chest.h"
#include "server/entities/Door.h"
#include "server/entities/Gate.h"
#include "server/entities/ItemGround.h"
#include "server/entities/Projectile.h"
#include "shared/items/ItemBase.h"

namespace {

// Entries written into the pack for these tests. TestMirrorOtherShip adds nothing to
// TestMirrorShip, so a change from one to the other is a change of database id alone.
// TestMirrorCrateGate and TestMirrorCrate share a model and differ in kind. TestMirrorMarker
// carries keys that set-up must convert, such as SelectSizeMult 0, which becomes 1.
const char* const stateEntries = R"(
TestMirrorCrateGate
{
    Base                    ObjectGate
    ModelName               Crate/crate.mdl
}

TestMirrorCrate
{
    Type                    Object
    ObjectType              Normal
    ModelName               Crate/crate.mdl
}

TestMirrorBeam
{
    Type                    Projectile
    ProjectileType          Beam
    Life                    5
}

TestMirrorGem
{
    Type                    Item
    ItemType                Jewelry
    ModelName               Loot/loot.mdl
}

TestMirrorMarker
{
    Type                    Object
    ObjectType              Normal
    SelectSize              "3 4"
    SelectSizeMult          0
    IconHeight              12
    NoBlip                  1
    DontHighlight           1
    SolidType               Liquid
    HideWhenOutOfSight      1
}

TestMirrorMoney
{
    Type                    Money
    ModelName               Loot/loot.mdl
}

TestMirrorArchetype
{
    Type                    MonsterArchetype
    Class                   ClassMonster
    ModelName               Ship/ship.mdl
    BaseSpeed               10
    Radius                  2
    HealthMult              1
    DefenseMult             1
    AttackMult              1
    CanBeAttacked           1
    CanPlayerAttack         1
    RandomNameFile          npcsMale
}

TestMirrorShip
{
    Type                    MonsterType
    Archetype               TestMirrorArchetype
    MinLevel                1
    MaxLevel                10
}

TestMirrorOtherShip
{
    Base                    TestMirrorShip
}

TestMirrorPetShip
{
    Base                    TestMirrorShip
    Pet                     1
}

TestMirrorTruce
{
    Base                    StatusEffectBasicPhysical
    DisallowsPlayerToAttack 1
}

TestMirrorLostEffect
{
    Base                    StatusEffectBasicPhysical
    PlayLostEffectSound     1
}
)";

// The client game as the mirrors see it here: the server's handle numbers
// are the resource slots, as the "hnd" lines name them; hints and sounds
// are recorded.
class MirrorHost : public EntityClientHost {
  public:
    String getHandleName(int index) override
    {
        // Server and mirrors share one resource system in this process, so a slot number means the
        // same on both sides. Without a resource system the name is empty.
        return gResourceSystem ? gResourceSystem->getSlotName(index) : "";
    }
    int getPlayerEntityIndex() override { return playerIndex; }
    float getSnapshotInterval() override { return interval; }
    void showHint(const String& name) override { hints.push_back(name); }
    void playInterfaceSound(int index, EntityClient&) override { sounds.push_back(index); }
    void onGateDestination(EntityClient&, const Position& destination) override
    {
        gateDestinations.push_back(destination);
    }

    // Minus one stands for no local player. A test that wants a mirror treated as the player's own
    // sets this to the mirror's entity number.
    int playerIndex = -1;
    float interval = 1.0f;
    std::vector<String> hints;
    std::vector<int> sounds;
    std::vector<Position> gateDestinations;
};

// A server entity whose snapshot fields a test sets directly, including
// ones the server never sends.
class WireEntity : public Entity {
  public:
    // Hands the list over unfiltered, so a test can send an entry that is no status effect, or
    // more effects than the mirror accepts.
    void getStatusEffects(Array<DatabaseEntry*>& list) const override { list = effects; }
    void setLightType(int type) { lightType = static_cast<LightType>(type); }
    void setAttachedIndex(int index) { attachedTo = index; }
    Array<DatabaseEntry*> effects;
};

// Levels are whole numbers and must match exactly; the coordinates get gtest's float tolerance of
// a few units in the last place.
void expectSamePosition(const Position& a, const Position& b, const char* what)
{
    EXPECT_EQ(a.level, b.level) << what;
    EXPECT_FLOAT_EQ(a.x, b.x) << what;
    EXPECT_FLOAT_EQ(a.y, b.y) << what;
}

// The common part as the server holds it and the mirror read it.
void expectCommon(const Entity& s, const EntityClient& c)
{
    // Server and client look entries up in the same gDatabase, so equal entries are equal
    // pointers.
    EXPECT_EQ(c.getDatabaseEntry(), s.getDatabaseEntry());
    EXPECT_EQ(c.getFlags(), s.getFlags());
    EXPECT_EQ(c.isSolid(), s.isSolid());
    EXPECT_EQ(c.getCovenantIndex(), s.getCovenantIndex());
    // The received place is compared with moveTarget and not with the mirror's position, which
    // only glides towards it between snapshots.
    expectSamePosition(c.moveTarget, s.getPosition(), "position");
    EXPECT_EQ(c.getPreviousPosition().level, s.getPreviousPosition().level);
    int sAttached = 0, sTag = 0, cAttached = 0, cTag = 0;
    s.getAttachedTo(sAttached, sTag);
    c.getAttachedTo(cAttached, cTag);
    EXPECT_EQ(cAttached, sAttached);
    EXPECT_EQ(cTag, sTag);
    Color sColor, cColor;
    float sFalloff = 0.0f, cFalloff = 0.0f;
    s.getLight(sColor, sFalloff);
    c.getLight(cColor, cFalloff);
    EXPECT_FLOAT_EQ(cColor.r, sColor.r);
    EXPECT_FLOAT_EQ(cFalloff, sFalloff);
    EXPECT_EQ(c.isPlanet(), s.isPlanet());
    // A model file the client lacks is never loaded: the mirror keeps none.
    const String& model = s.getModelName();
    const String expected = gFileSystem->fileExists(model) ? model : String();
    EXPECT_EQ(c.getModelName().compareNoCase(expected), 0) << c.getModelName() << " / " << model;
    EXPECT_EQ(c.getHealth(), s.getHealth());
    EXPECT_EQ(c.getMaxHealth(), s.getMaxHealth());
    EXPECT_EQ(c.getCurrentAnimation(), s.getCurrentAnimation());
    // getAnimationCounter holds the count the server sent. The mirror's own getAnimationStartCount
    // counts the starts on the client and may differ.
    EXPECT_EQ(c.getAnimationCounter(), s.getAnimationStartCount());
    EXPECT_FLOAT_EQ(c.getDirection(), s.getDirection());
    EXPECT_FLOAT_EQ(c.EntityBase::getScale(), s.EntityBase::getScale());
    // The qualified call reads the alpha that was sent. The mirror's own getAlpha gives the
    // fade-in value, which can still be below it, such as 0.5 on the way to 0.7.
    EXPECT_FLOAT_EQ(c.EntityBase::getAlpha(), s.EntityBase::getAlpha());
    EXPECT_EQ(c.getSurfaceVisibility(), s.getSurfaceVisibility());
    EXPECT_EQ(c.isQuestObject(), s.isQuestObject());
}

} // namespace

// Server world and mirrors run in one process. A test makes an entity at place, sends it with
// mirror() and compares the two sides. Each mirror keeps one link for all its records, since a
// delta only makes sense against what that same mirror has read before; a new mirror gets a new
// link.
class EntityClientStateTest : public ScriptedEntityTest {
  protected:
    // The creature types must be there when the rules load.
    void SetUp() override
    {
        const String pack =
            packWithDatabaseFile("entitymirror", "EntityMirrorTests.gdb", "MonsterType", stateEntries);
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(world.engine.start(TestSystem::Game | TestSystem::Models | TestSystem::AreaFiles, pack));
        ASSERT_TRUE(world.make(pack));
        place = cutPocket(1, 6);
        // The setter is given a plain pointer to a fixture member, so TearDown takes it back
        // before host is destroyed.
        setEntityClientHost(&host);
    }
    void TearDown() override { setEntityClientHost(nullptr); }

    // One snapshot record of server into client over link.
    static bool mirror(Entity& server, EntityClient& client, SnapshotLink& link, Entity* receiver = nullptr)
    {
        // Writer and reader must go in the same order, common part and then kind part. The &&
        // stops at a refused common part, so the kind part is then not read and the mirror keeps
        // its kind fields.
        return link.send(
            [&](PackedData& out) {
                server.writeSnapshot(out, false, receiver);
                server.writeUpdateData(out, receiver);
            },
            [&](PackedData& in) { return client.readState(in) && client.readKindState(in); });
    }

    // The previous position is set as well, because the record carries both and expectCommon
    // compares their levels. The table gives the entity its number, and -1 would mean it took
    // none.
    template <class T> T* add(T* entity, const Position& at)
    {
        entity->setPosition(at);
        entity->setPreviousPosition(at);
        EXPECT_NE(game().getEntityTable().addEntity(entity), -1);
        return entity;
    }
    Actor* creature(const char* typeName = "TestMirrorShip")
    {
        MonsterType* type = gGameRules->findMonsterType(typeName);
        // gtest's ASSERT macros work only in functions that return void, so these helpers report a
        // missing entry with EXPECT.
        EXPECT_NE(type, nullptr) << typeName;
        auto* actor = new Actor;
        actor->setMonsterType(type, 5, false);
        return add(actor, place);
    }
    Entity* object(const char* name)
    {
        Entity* made = game().getLevelSpawning().spawnObjectByName(name, place, false);
        EXPECT_NE(made, nullptr) << name;
        return made;
    }
    // The stack count is the amount of money for the money entry; other items leave it at one.
    ItemGround* groundItem(const char* name, int stack = 1)
    {
        auto* item = new ItemBase;
        item->setDatabaseEntry(gDatabase->findEntry(name));
        item->stackCount = stack;
        ItemGround* ground = ItemGround::dropItem(place, item, true, false, false, false);
        EXPECT_NE(ground, nullptr) << name;
        return ground;
    }

    MirrorHost host;
    Position place;
};

// ---- Every kind, in full and as a delta ----

TEST_F(EntityClientStateTest, EveryKindReadsBackTheServersValuesInFullAndAsADelta)
{
    using Check = std::function<void(Entity&, const EntityClient&)>;
    using Change = std::function<void(Entity&)>;
    // Both ends of the beam exist before the table is built, on either side of place, and the beam
    // case reads their entity numbers after each snapshot.
    Entity* shooter = add(new Entity, place + Vector2(-2.0f, 0.0f));
    Entity* target = add(new Entity, place + Vector2(3.0f, 0.0f));
    // Each row makes an entity, changes it and checks it. The check runs after both records, so
    // values that change are compared with the server's current ones and not with a constant that
    // would hold for one record only.
    const struct {
        const char* name;
        std::function<Entity*()> make;
        Change change;
        Check check;
    } cases[] = {
        {"creature", [&] { return static_cast<Entity*>(creature()); },
         [](Entity& s) {
             auto& a = static_cast<Actor&>(s);
             // The eight stats get eight different numbers, so two fields read in the wrong order
             // would show up as a mismatch.
             a.setStat(StatPower, 17);
             a.setStat(StatMaxPower, 30);
             a.setStat(StatShields, 4);
             a.setStat(StatMaxShields, 9);
             a.setStat(StatArmorPlating, 2);
             a.setStat(StatMaxArmorPlating, 3);
             a.setStat(StatLevel, 12);
             a.setStat(StatAttackSpeed, 250);
             a.setHealth(a.getMaxHealth() / 2);
             a.setDirection(90.0f, false);
             a.setCovenantIndex(1);
         },
         [](Entity& s, const EntityClient& c) {
             EXPECT_EQ(c.power, s.getStat(StatPower));
             EXPECT_EQ(c.maxPower, s.getStat(StatMaxPower));
             EXPECT_EQ(c.shields, s.getStat(StatShields));
             EXPECT_EQ(c.maxShields, s.getStat(StatMaxShields));
             EXPECT_EQ(c.armorPlating, s.getStat(StatArmorPlating));
             EXPECT_EQ(c.maxArmorPlating, s.getStat(StatMaxArmorPlating));
             EXPECT_EQ(c.level, s.getStat(StatLevel));
             EXPECT_EQ(c.attackSpeed, s.getStat(StatAttackSpeed));
             EXPECT_EQ(c.getStat(StatAttackSpeed), s.getStat(StatAttackSpeed));
             // The speed travels as a whole number rounded up: 10.2 on the server would arrive as
             // 11.
             EXPECT_FLOAT_EQ(c.moveSpeed, std::ceil(s.getMoveSpeed()));
             // The hull travels as an index and the mirror looks it up in the same rules, so the
             // pointers can be compared.
             EXPECT_EQ(c.hull, gGameRules->getHull(s.getStat(StatHull)));
             EXPECT_EQ(c.money, 0) << "only the receiver's target shows its money";
             EXPECT_EQ(c.customName, static_cast<Actor&>(s).getDisplayName(false))
                 << "the name from the look seed";
             EXPECT_NE(c.archetype, nullptr);
             EXPECT_NE(c.monsterType, nullptr);
         }},
        {"item",
         [&] {
             ItemGround* ground = groundItem("TestMirrorGem");
             ground->getItem()->rarity = ItemRarityUnique;
             ground->getItem()->identified = true;
             return static_cast<Entity*>(ground);
         },
         [](Entity& s) { static_cast<ItemGround&>(s).getItem()->identified = false; },
         [](Entity& s, const EntityClient& c) {
             const ItemBase& item = *static_cast<ItemGround&>(s).getItem();
             EXPECT_TRUE(c.isItem);
             EXPECT_EQ(c.itemRarity, item.rarity);
             EXPECT_EQ(c.itemValue, item.getValue());
             EXPECT_EQ(c.itemIdentified, item.identified);
         }},
        {"quest item", [&] { return static_cast<Entity*>(groundItem("QuestItemLeechCore")); }, [](Entity&) {},
         [](Entity& s, const EntityClient& c) {
             EXPECT_EQ(c.questItemEntry, static_cast<ItemGround&>(s).getQuestItemEntry());
             EXPECT_EQ(c.visibleItems[0].itemId, s.getDatabaseId());
         }},
        {"money", [&] { return static_cast<Entity*>(groundItem("TestMirrorMoney", 40)); },
         [](Entity& s) { static_cast<ItemGround&>(s).getItem()->stackCount = 75; },
         [](Entity& s, const EntityClient& c) {
             EXPECT_EQ(c.moneyAmount, static_cast<ItemGround&>(s).getItem()->stackCount);
         }},
        {"chest", [&] { return object("ChestBasic"); }, [](Entity& s) { s.setFlag(EntityFlagHidden, true); },
         [](Entity& s, const EntityClient& c) {
             EXPECT_EQ(c.isLocked, static_cast<Chest&>(s).getLock().isLocked());
             EXPECT_EQ(c.trapId, -1) << "no trap is shown to nobody";
         }},
        {"door", [&] { return object("DoorLocked"); }, [](Entity& s) { s.setFlag(EntityFlagHidden, true); },
         [](Entity&, const EntityClient& c) { EXPECT_TRUE(c.isLocked); }},
        {"gate", [&] { return object("ObjectGateMain"); }, [](Entity& s) { s.setDirection(45.0f, false); },
         [](Entity&, const EntityClient& c) {
             EXPECT_TRUE(c.isGate);
             EXPECT_EQ(c.gateDestination.level, -1) << "a gate without target sends an unknown destination";
         }},
        {"beam",
         [&] {
             return static_cast<Entity*>(
                 shooter->fireProjectile("TestMirrorBeam", Damage(1, 1, DamageTypePhysical), false, false,
                                         shooter, target, target->getPosition(), nullptr, 1, 0.0f, Damage(),
                                         nullptr, nullptr, 0.0f, false, false, nullptr, 1.0f));
         },
         [](Entity& s) { s.setHeight(7.0f); },
         [&](Entity& s, const EntityClient& c) {
             EXPECT_TRUE(c.isBeam);
             EXPECT_EQ(c.beamSourceEntity, shooter->getEntityNumber());
             EXPECT_EQ(c.beamTargetEntity, target->getEntityNumber());
             // The height changes to 7 between the two records, so the second check shows that a
             // kind field arrives through a delta.
             EXPECT_FLOAT_EQ(c.getHeight(), s.getHeight());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Entity* server = c.make();
        ASSERT_NE(server, nullptr);
        EntityClient client;
        client.setEntityNumber(server->getEntityNumber());
        SnapshotLink link;
        // A new link has no earlier record to build on, so this one is written in full; the next
        // on the same link is the delta.
        ASSERT_TRUE(mirror(*server, client, link));
        expectCommon(*server, client);
        c.check(*server, client);
        c.change(*server);
        // Every kind also moves by one unit, so the second record differs even for the quest item,
        // whose own change does nothing.
        server->setPosition(server->getPosition() + Vector2(1.0f, 0.0f));
        ASSERT_TRUE(mirror(*server, client, link));
        expectCommon(*server, client);
        c.check(*server, client);
    }
}

TEST_F(EntityClientStateTest, ThePlayersOwnRecordHidesItsPlaceFromItself)
{
    TestPlayer* player = world.addPlayer(place);
    ASSERT_NE(player, nullptr);
    player->setStat(StatPower, 6);
    EntityClient client;
    SnapshotLink link;
    // The fourth argument names the receiver. When player and receiver are the same, the place
    // comes as level -1, while the power of 6 still arrives and shows that the kind part was read.
    ASSERT_TRUE(mirror(*player, client, link, player));
    EXPECT_EQ(client.moveTarget.level, -1);
    EXPECT_EQ(client.power, 6);
    EntityClient other;
    // A separate link keeps this mirror from getting a delta against the player's own record. With
    // no receiver named, the place is sent as usual.
    SnapshotLink otherLink;
    ASSERT_TRUE(mirror(*player, other, otherLink));
    expectCommon(*player, other);
}

// ---- Set-up from the entry ----

TEST_F(EntityClientStateTest, SetUpTakesTheKeysOfTheEntrysKind)
{
    using Check = std::function<void(const EntityClient&)>;
    const struct {
        const char* entry;
        Check check;
    } cases[] = {
        {"TestMirrorShip",
         [](const EntityClient& c) {
             ASSERT_NE(c.archetype, nullptr);
             EXPECT_TRUE(c.canAttack) << "CanBeAttacked and CanPlayerAttack";
             EXPECT_FLOAT_EQ(c.getRadius(), 2.0f);
             EXPECT_EQ(c.randomNameFile, "npcsMale");
             EXPECT_FALSE(c.isInanimate());
             EXPECT_FALSE(c.canBeSelected);
             // The class comes from the archetype's Class key: the ship names the archetype, and
             // the archetype names ClassMonster. The next row sets up from the class entry itself
             // and so has no archetype.
             EXPECT_EQ(c.characterClassIndex, gGameRules->getCharacterClassIndex("ClassMonster"));
         }},
        {"ClassMonster",
         [](const EntityClient& c) {
             EXPECT_EQ(c.characterClassIndex, gGameRules->getCharacterClassIndex("ClassMonster"));
             EXPECT_EQ(c.archetype, nullptr);
         }},
        {"ObjectPlayerStash",
         [](const EntityClient& c) {
             EXPECT_TRUE(c.isPlayerStash);
             EXPECT_TRUE(c.isStash);
             EXPECT_FALSE(c.isBookshelf) << "a key the entry lacks stays off";
             EXPECT_TRUE(c.isUsable());
             EXPECT_FALSE(c.isItem);
         }},
        {"ObjectTownGate",
         [](const EntityClient& c) {
             EXPECT_TRUE(c.isGate);
             EXPECT_EQ(c.gateType, GateTypeTown);
         }},
        {"TestMirrorGem",
         [](const EntityClient& c) {
             EXPECT_TRUE(c.isItem);
             EXPECT_EQ(c.itemType, ItemTypeJewelry);
         }},
        {"TestMirrorMarker",
         [](const EntityClient& c) {
             EXPECT_FLOAT_EQ(c.selectSize.x, 3.0f);
             EXPECT_FLOAT_EQ(c.selectSize.y, 4.0f);
             EXPECT_FLOAT_EQ(c.selectSizeMult, 1.0f) << "0 becomes 1";
             EXPECT_FLOAT_EQ(c.iconHeight, 12.0f);
             // NoBlip and DontHighlight are stated in the negative and kept in the positive, so a
             // 1 turns the field off. castsShadow has no key in the entry and stays on.
             EXPECT_FALSE(c.showBlip);
             EXPECT_FALSE(c.highlightable);
             EXPECT_TRUE(c.castsShadow);
             EXPECT_EQ(c.getSolidType(), SolidTypeLiquid);
             EXPECT_TRUE(c.hideWhenOutOfSight);
         }},
    };
    for (const auto& c : cases) {
        DatabaseEntry* entry = gDatabase->findEntry(c.entry);
        ASSERT_NE(entry, nullptr) << c.entry;
        EntityClient client;
        client.setDatabaseEntry(entry);
        SCOPED_TRACE(c.entry);
        c.check(client);
    }
    // A later entry of another kind leaves what only the first kind sets.
    EntityClient client;
    // Set-up does not clear the mirror first: isPlayerStash from the stash entry survives the
    // gem's set-up, which sets isItem and leaves the other flag alone.
    client.setDatabaseEntry(gDatabase->findEntry("ObjectPlayerStash"));
    client.setDatabaseEntry(gDatabase->findEntry("TestMirrorGem"));
    EXPECT_TRUE(client.isItem);
    EXPECT_TRUE(client.isPlayerStash);
}

// ---- Reactions to what changed ----

TEST_F(EntityClientStateTest, ARepeatedDatabaseIdSetsTheMirrorUpOnce)
{
    struct Counting : EntityClient {
        void setup(DatabaseEntry* entry) override
        {
            ++setups;
            EntityClient::setup(entry);
        }
        int setups = 0;
    };
    Actor* server = creature();
    Counting client;
    SnapshotLink link;
    // The three records carry levels 3, 4 and 5 under one database id: only the first may run
    // set-up, and the last level must be the one that stays.
    for (int i = 0; i < 3; ++i) {
        server->setStat(StatLevel, 3 + i);
        ASSERT_TRUE(mirror(*server, client, link));
    }
    EXPECT_EQ(client.setups, 1);
    EXPECT_EQ(client.level, 5) << "the level comes from the snapshot after set-up cleared it";
    // The other type has the same content under a different id, which is enough to run set-up
    // again.
    server->setMonsterType(gGameRules->findMonsterType("TestMirrorOtherShip"), 5, false);
    ASSERT_TRUE(mirror(*server, client, link));
    EXPECT_EQ(client.setups, 2);
}

TEST_F(EntityClientStateTest, AnAnimationRestartsOnlyForANewCounter)
{
    Entity* server = object("TestMirrorCrate");
    ASSERT_GE(server->getAnimationIndex("open"), 0) << "the crate model has an open animation";
    EntityClient client;
    SnapshotLink link;
    // The fourth argument decides about restarting: false here, true further down, where "open" is
    // already playing and starts again from the beginning.
    server->playAnimation("open", 2, AnimationEndHold, false, false);
    ASSERT_TRUE(mirror(*server, client, link));
    ASSERT_EQ(client.getCurrentAnimationName(), "open");
    const int starts = client.getAnimationStartCount();
    // A marker the next record must leave alone: had the mirror started the animation again, the
    // time would be back at 0.
    client.setAnimationTime(0.3f);
    ASSERT_TRUE(mirror(*server, client, link));
    EXPECT_EQ(client.getAnimationStartCount(), starts) << "same animation, same counter";
    EXPECT_FLOAT_EQ(client.getAnimationTime(), 0.3f);
    server->playAnimation("open", 2, AnimationEndHold, true, false);
    ASSERT_TRUE(mirror(*server, client, link));
    EXPECT_EQ(client.getAnimationStartCount(), starts + 1) << "the server restarted it";
    EXPECT_FLOAT_EQ(client.getAnimationTime(), 0.0f);
}

// Both server entities play the same animation with the same arguments, so a different priority on
// the mirror is the mirror's own choice by kind. While an animation at serverAnimationPriority
// runs, canAnimate is false; a gate stays free to change to its own animation.
TEST_F(EntityClientStateTest, GatesPlayServerAnimationsAtPriorityTwo)
{
    const struct {
        const char* entry;
        int priority;
    } cases[] = {{"TestMirrorCrateGate", EntityClient::gateAnimationPriority},
                 {"TestMirrorCrate", EntityClient::serverAnimationPriority}};
    for (const auto& c : cases) {
        Entity* server = object(c.entry);
        ASSERT_NE(server, nullptr);
        server->playAnimation("open", 2, AnimationEndHold, false, false);
        EntityClient client;
        SnapshotLink link;
        ASSERT_TRUE(mirror(*server, client, link));
        EXPECT_EQ(client.getCurrentAnimationName(), "open") << c.entry;
        EXPECT_EQ(client.getAnimationPriority(), c.priority) << c.entry;
        EXPECT_EQ(client.canAnimate(), c.priority != EntityClient::serverAnimationPriority) << c.entry;
    }
}

TEST_F(EntityClientStateTest, OnlyTheLocalPlayersEntityShowsTheDamageHint)
{
    const struct {
        const char* name;
        bool local;
        int change;
        bool hint;
    } cases[] = {
        {"local, hurt", true, -5, true},
        {"local, healed", true, 3, false},
        {"another, hurt", false, -5, false},
    };
    for (const auto& c : cases) {
        Actor* server = creature();
        server->setMaxHealth(50);
        server->setHealth(40);
        EntityClient client;
        client.setEntityNumber(server->getEntityNumber());
        host.playerIndex = c.local ? server->getEntityNumber() : server->getEntityNumber() + 1;
        SnapshotLink link;
        ASSERT_TRUE(mirror(*server, client, link));
        // The first record also sets the health, so hints from it are dropped and only the change
        // that follows is counted.
        host.hints.clear();
        // From 40 the player's own health goes to 35 with a hint or to 43 without one; the maximum
        // of 50 leaves room for the rise.
        server->setHealth(40 + c.change);
        ASSERT_TRUE(mirror(*server, client, link));
        EXPECT_EQ(host.hints.size(), c.hint ? 1u : 0u) << c.name;
        if (c.hint) {
            EXPECT_EQ(host.hints[0], "Damage");
        }
    }
}

TEST_F(EntityClientStateTest, AStatusEffectKeepsItsObjectUntilASnapshotLacksIt)
{
    DatabaseEntry* kept = gDatabase->findEntry("StatusEffectBasicFire");
    DatabaseEntry* lost = gDatabase->findEntry("TestMirrorLostEffect");
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(lost, nullptr);
    const struct {
        const char* name;
        bool local;
        size_t sounds;
    } cases[] = {{"the local player's entity", true, 1}, {"another entity", false, 0}};
    for (const auto& c : cases) {
        auto* server = add(new WireEntity, place);
        // Three entries are sent and two kept, because ObjectCrate is no status effect. The reader
        // drops such an entry but accepts the record.
        server->effects = {kept, lost, gDatabase->findEntry("ObjectCrate")};
        EntityClient client;
        client.setEntityNumber(server->getEntityNumber());
        host.playerIndex = c.local ? server->getEntityNumber() : -1;
        host.sounds.clear();
        SnapshotLink link;
        ASSERT_TRUE(mirror(*server, client, link));
        ASSERT_EQ(client.getStatusEffects().size(), 2u) << c.name << ": an entry of another type is skipped";
        // Kept to compare identity: the object must live through the next record, since a new one
        // with the same entry would start without the old one's state.
        const StatusEffectClient* first = client.getStatusEffects().front();
        EXPECT_EQ(first->getDatabaseEntry(), kept);
        EXPECT_EQ(first->getLevel(), 1);
        // Only the lost entry asks for a sound through PlayLostEffectSound, and only the local
        // player's mirror plays it, so the two rows expect one sound and none.
        server->effects = {kept};
        ASSERT_TRUE(mirror(*server, client, link));
        ASSERT_EQ(client.getStatusEffects().size(), 1u) << c.name;
        EXPECT_EQ(client.getStatusEffects().front(), first) << c.name << ": the same object is kept";
        EXPECT_EQ(host.sounds.size(), c.sounds) << c.name;
        if (!host.sounds.empty()) {
            EXPECT_EQ(host.sounds[0], EntityClient::lostEffectSound);
        }
    }
}

TEST_F(EntityClientStateTest, APetEndsEverySnapshotAsSolidTypePet)
{
    // The third row is no pet by its type; an effect with DisallowsPlayerToAttack gives it the
    // same solid type. The second row shows that the type alone leaves it normal.
    const struct {
        const char* type;
        const char* effect;
        SolidType expected;
    } cases[] = {{"TestMirrorPetShip", nullptr, SolidTypePet},
                 {"TestMirrorShip", nullptr, SolidTypeNormal},
                 {"TestMirrorShip", "TestMirrorTruce", SolidTypePet}};
    for (const auto& c : cases) {
        Actor* server = creature(c.type);
        if (c.effect)
            server->addStatusEffectByName(c.effect, nullptr, 1, false);
        EntityClient client;
        SnapshotLink link;
        ASSERT_TRUE(mirror(*server, client, link));
        EXPECT_EQ(client.getSolidType(), c.expected) << c.type;
        EXPECT_EQ(client.isPet(), c.expected == SolidTypePet) << c.type;
    }
}

TEST_F(EntityClientStateTest, AServerDirectionSetsTheTurnRateOverTheSnapshotInterval)
{
    // The rate is the angle still to turn divided by the interval, starting from 0: 90 / 1 = 90
    // and 90 / 0.25 = 360. An interval of 0 gives rate 0 instead of a division by zero.
    const struct {
        float interval;
        float rate;
    } cases[] = {{1.0f, 90.0f}, {0.25f, 360.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        host.interval = c.interval;
        EntityClient client;
        client.setServerDirection(90.0f);
        EXPECT_FLOAT_EQ(client.turnRate, c.rate) << c.interval;
        EXPECT_FLOAT_EQ(client.getDirection(), 90.0f);
    }
}

// ---- Records a server must not send ----

TEST_F(EntityClientStateTest, ABadIndexOrCountRefusesTheRecordAndLeavesTheMirror)
{
    // A bad common part changes nothing; the kind part follows an applied
    // common part, so only its own fields stay.
    const struct {
        const char* name;
        std::function<Entity*()> make;
        bool inCommonPart;
    } cases[] = {
        {"attached to an index below -1",
         [&] {
             auto* e = add(new WireEntity, place);
             e->setAttachedIndex(-7);
             return static_cast<Entity*>(e);
         },
         true},
        {"an unknown light type",
         [&] {
             auto* e = add(new WireEntity, place);
             e->setLightType(LightTypeCount + 3);
             return static_cast<Entity*>(e);
         },
         true},
        {"too many status effects",
         [&] {
             auto* e = add(new WireEntity, place);
             // One more than the bound, all of them valid effects, so the count is the only reason
             // to refuse.
             e->effects.assign(EntityClient::maxStatusEffects + 1,
                               gDatabase->findEntry("StatusEffectBasicFire"));
             return static_cast<Entity*>(e);
         },
         true},
        {"a hull the rules lack",
         [&] {
             Actor* a = creature();
             a->setStat(StatHull, 100000);
             return static_cast<Entity*>(a);
         },
         false},
    };
    for (const auto& c : cases) {
        Entity* server = c.make();
        server->setMaxHealth(30);
        // A value other than the new mirror's 0, so that a common part applied in spite of its
        // refusal would show in the health.
        server->setHealth(30);
        EntityClient client;
        SnapshotLink link;
        EXPECT_FALSE(mirror(*server, client, link)) << c.name;
        // For the hull row the health is not checked, because there the common part was taken
        // before the kind part failed. In all rows the hull stays null.
        if (c.inCommonPart) {
            EXPECT_EQ(client.getHealth(), 0) << c.name;
        }
        EXPECT_EQ(client.hull, nullptr) << c.name;
    }
}

// Loading a model file that is not there ends the program; a server can name
// any file, so the mirror takes only model files it has and keeps its model.
TEST_F(EntityClientStateTest, AModelFileTheClientLacksIsNeverLoaded)
{
    auto* server = add(new WireEntity, place);
    server->setModel("Crate/crate.mdl");
    EntityClient client;
    SnapshotLink link;
    ASSERT_TRUE(mirror(*server, client, link));
    // setModel puts Models/ in front of the name, and this first model is the one the mirror must
    // still have after both names below.
    ASSERT_EQ(client.getModelName().compareNoCase("Models/Crate/crate.mdl"), 0);
    // One name has no file, the other lacks its extension. Neither makes the record fail: it is
    // accepted and only the model is left out.
    for (const char* missing : {"Crate/nothingHere.mdl", "Crate/crate"}) {
        server->setModel(missing);
        ASSERT_TRUE(mirror(*server, client, link)) << missing;
        EXPECT_EQ(client.getModelName().compareNoCase("Models/Crate/crate.mdl"), 0) << missing;
        EXPECT_NE(client.getModel(), nullptr) << missing;
    }
}

TEST_F(EntityClientStateTest, KindPartsWithEntityIndexesOutsideTheTableAreRefused)
{
    DatabaseEntry* beam = gDatabase->findEntry("TestMirrorBeam");
    ASSERT_NE(beam, nullptr);
    // Thirteen bits with a sign hold -4096 to 4095, so -2 and -4000 reach the reader unchanged and
    // must be refused by value. The accepted range is -1, for no entity, up to 4095.
    const struct {
        int source;
        int target;
        bool accepted;
    } cases[] = {{-1, -1, true}, {12, 4095, true}, {-2, 3, false}, {3, -4000, false}};
    for (const auto& c : cases) {
        EntityClient client;
        // readKindState chooses its layout by the mirror's entry, so the entry must be set before
        // the hand-written record is read.
        client.setDatabaseEntry(beam);
        PackedData data;
        // The fields follow the reader's order exactly, as nothing in the stream names them; a
        // missing or extra bit would shift all that follows.
        data.writeBool(true);
        data.writeInt(c.source, 13);
        data.writeInt(0, 32);
        data.writeInt(c.target, 13);
        data.writeInt(0, 32);
        writePosition(data, Position(1, Vector2(4.0f, 4.0f)), true, true);
        data.writeFloat(2.0f);
        data.resetPosition();
        EXPECT_EQ(client.readKindState(data), c.accepted) << c.source << " -> " << c.target;
        // The beam flag was sent as true, so a refused record leaving isBeam false shows that it
        // is not stored until the indexes have been checked.
        EXPECT_EQ(client.isBeam, c.accepted);
    }
}

TEST_F(EntityClientStateTest, AnOfferedQuestListLongerThanTheBoundIsRefused)
{
    const struct {
        int quests;
        bool accepted;
    } cases[] = {{3, true}, {EntityClient::maxQuestIds, true}, {EntityClient::maxQuestIds + 1, false}};
    for (const auto& c : cases) {
        EntityClient client;
        client.setDatabaseEntry(gDatabase->findEntry("TestMirrorShip"));
        PackedData data;
        // Sixteen numbers: the first ten, i from 0 to 9, are item ids of -1 for no item, and the
        // last six are stats of 1.
        for (int i = 0; i < 16; ++i) // item ids, then power to armor plating
            data.writeInt(i < 10 ? -1 : 1, 32);
        data.writeInt(10, 32); // move speed
        data.writeBool(false); // equipment full
        data.writeInt(0, 32);  // rarity
        data.writeIntArray(Array<int>(static_cast<size_t>(c.quests), 7));
        data.writeUnsigned(5, 32);  // look seed
        for (int i = 0; i < 4; ++i) // level, money, happiness, attack speed
            data.writeInt(1, 32);
        data.writeBool(false); // in combat
        data.writeInt(-1, 32); // hull
        data.resetPosition();
        EXPECT_EQ(client.readKindState(data), c.accepted) << c.quests;
        // A refused list leaves no part of itself behind: the count stays 0, not cut down to the
        // bound.
        EXPECT_EQ(client.getNumQuests(), c.accepted ? c.quests : 0) << c.quests;
    }
}

TEST_F(EntityClientStateTest, AQuestItemOfMinusOneClearsBothEntries)
{
    DatabaseEntry* quest = gDatabase->findEntry("QuestItemLeechCore");
    ASSERT_NE(quest, nullptr);
    EntityClient client;
    client.setDatabaseEntry(quest);
    // Both pointers start out set, so finding them null afterwards proves that the record cleared
    // them.
    client.questItemEntry = quest;
    client.questItemArchetype = quest;
    PackedData data;
    data.writeInt(-1, 32);
    data.writeInt(0, 32);
    data.writeBool(false);
    data.resetPosition();
    ASSERT_TRUE(client.readKindState(data));
    EXPECT_EQ(client.questItemEntry, nullptr);
    EXPECT_EQ(client.questItemArchetype, nullptr);
}

// ---- Combat texts and the timer ----

// ---- The checking read ----

// The snapshot's first read builds no mirror: for every kind, every bad
// record and every cut-short record it must answer as a new mirror's read,
// and leave the stream where that read leaves it.
TEST_F(EntityClientStateTest, TheCheckingReadAnswersAsANewMirrorReads)
{
    Entity* shooter = add(new Entity, place + Vector2(-2.0f, 0.0f));
    Entity* target = add(new Entity, place + Vector2(3.0f, 0.0f));
    const struct {
        const char* name;
        std::function<Entity*()> make;
    } cases[] = {
        {"creature", [&] { return static_cast<Entity*>(creature()); }},
        {"pet", [&] { return static_cast<Entity*>(creature("TestMirrorPetShip")); }},
        {"player", [&] { return static_cast<Entity*>(world.addPlayer(place)); }},
        {"item", [&] { return static_cast<Entity*>(groundItem("TestMirrorGem")); }},
        {"quest item", [&] { return static_cast<Entity*>(groundItem("QuestItemLeechCore")); }},
        {"money", [&] { return static_cast<Entity*>(groundItem("TestMirrorMoney", 40)); }},
        {"chest", [&] { return object("ChestBasic"); }},
        {"door", [&] { return object("DoorLocked"); }},
        {"gate", [&] { return object("ObjectGateMain"); }},
        {"gate by its base", [&] { return object("TestMirrorCrateGate"); }},
        {"object", [&] { return object("TestMirrorCrate"); }},
        {"beam",
         [&] {
             return static_cast<Entity*>(
                 shooter->fireProjectile("TestMirrorBeam", Damage(1, 1, DamageTypePhysical), false, false,
                                         shooter, target, target->getPosition(), nullptr, 1, 0.0f, Damage(),
                                         nullptr, nullptr, 0.0f, false, false, nullptr, 1.0f));
         }},
        {"no entry", [&] { return static_cast<Entity*>(add(new WireEntity, place)); }},
        {"unknown light type",
         [&] {
             auto* e = add(new WireEntity, place);
             e->setLightType(LightTypeCount + 3);
             return static_cast<Entity*>(e);
         }},
        {"too many status effects",
         [&] {
             auto* e = add(new WireEntity, place);
             e->effects.assign(EntityClient::maxStatusEffects + 1, gDatabase->findEntry("StatusEffectBasicFire"));
             return static_cast<Entity*>(e);
         }},
        {"a hull the rules lack",
         [&] {
             Actor* a = creature();
             a->setStat(StatHull, 100000);
             return static_cast<Entity*>(a);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Entity* server = c.make();
        ASSERT_NE(server, nullptr);
        // The checking read has no mirror and so no set-up to tell it the kind; the server's
        // object type is passed to both readers so that they work from the same knowledge.
        const int type = server->getNetworkObjectType();
        PackedData whole;
        server->writeSnapshot(whole, false, nullptr);
        server->writeUpdateData(whole, nullptr);
        // The whole record, then every shorter piece of it.
        for (int length = whole.getSize(); length >= 0; --length) {
            PackedData mirrored, checked;
            mirrored.writeBytes(whole.getData(), length);
            checked.writeBytes(whole.getData(), length);
            mirrored.resetPosition();
            checked.resetPosition();
            // A new mirror for each length, since state left by a longer piece could change how
            // the next is read.
            EntityClient fresh;
            // The order and the && are those of mirror(): after a refused common part the kind
            // part stays unread, and checkRecord must stop at the same point.
            const bool mirrorTook = fresh.readState(mirrored) && fresh.readKindRecord(mirrored, type);
            const bool checkTook = EntityClient::checkRecord(checked, type);
            ASSERT_EQ(checkTook, mirrorTook) << length << " of " << whole.getSize() << " bytes";
            ASSERT_EQ(checked.hasFailed(), mirrored.hasFailed()) << length;
            // A piece may fail in both readers, as long as they agree. Equal positions matter
            // because whatever reads on would start from there.
            ASSERT_EQ(checked.getBytePosition(), mirrored.getBytePosition()) << length;
        }
    }
}

TEST(EntityClientTexts, DamageTextsAreClassedByTheirFirstMatchingRule)
{
    // The order of the rules shows in the rows: "+5$$xp$$" is 2 and not 1, so the xp mark counts
    // before the plus sign. "^c003+12" is classed like "+12", so the ^c003 in front is skipped.
    // "Dodge" is 0 but "dodge" 5, so case matters, and 5 is also what the empty text and a lone
    // "+" get.
    const struct {
        const char* text;
        int kind;
    } cases[] = {
        {"+12", 1},
        {"^c003+12", 1},
        {"^c003-12", 5},
        {"12", 0},
        {"$$xp$$", 2},
        {"+5$$xp$$", 2},
        {"5$$rp$$", 3},
        {"-5$$rp$$", 4},
        {"$$RelationPrint$$ 3", 6},
        {"-3$$RelationPrint$$", 7},
        {"+", 5},
        {"2$$GP$$", 5},
        {"$$Hap$$", 5},
        {"$$CritHitPrint$$", 0},
        {"Dodge", 0},
        {"dodge", 5},
        {"", 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EntityClient::getDamageEventKind(c.text), c.kind) << '"' << c.text << '"';
}

TEST(EntityClientTexts, ADamageEventIsAppendedWithItsKind)
{
    EntityClient entity;
    // Two texts with different kinds show the order: the first stays in front and the new one goes
    // to the back, with its age starting at 0.
    entity.addDamageEvent("+3");
    entity.addDamageEvent("7");
    ASSERT_EQ(entity.damageEvents.size(), 2u);
    EXPECT_EQ(entity.damageEvents.front().kind, 1);
    EXPECT_EQ(entity.damageEvents.back().text, "7");
    EXPECT_FLOAT_EQ(entity.damageEvents.back().age, 0.0f);
}

TEST(EntityClientTexts, TheTimerTakesEveryTimedActionAndNothingElse)
{
    EntityClient entity;
    // TimedActionNone is itself accepted. The loop ends with TimedActionCount - 1 as the timer's
    // type, which the refused calls below must leave in place.
    for (int type = TimedActionNone; type < TimedActionCount; ++type) {
        ASSERT_TRUE(entity.startTimer(2.5f, type)) << type;
        EXPECT_EQ(entity.getTimerType(), type);
        EXPECT_FLOAT_EQ(entity.getTimerElapsed(), 0.0f);
        EXPECT_FLOAT_EQ(entity.getTimerDuration(), 2.5f);
    }
    // The values just outside the range on both sides. A refusal changes nothing: the type stays
    // the loop's last one and the duration 2.5, not 9.
    for (int type : {-1, static_cast<int>(TimedActionCount)}) {
        EXPECT_FALSE(entity.startTimer(9.0f, type)) << type;
        EXPECT_EQ(entity.getTimerType(), TimedActionCount - 1);
        EXPECT_FLOAT_EQ(entity.getTimerDuration(), 2.5f);
    }
}
