// Entity searches: the level trees following adds, moves and removals, the
// radius test across level borders, the flag mask of findEntities (torches
// by their own flag), sight by an actor and searches nested inside a search.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "core/ClassInfo.h"
#include "core/EventSystem.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/entities/Torch.h"
#include "shared/Level.h"

#include "../support/ServerTestWorld.h"

namespace {

// An entity whose kind and standing the test sets.
class SearchEntity : public Actor {
  public:
    bool sentient = false;
    bool creature = false;
    bool planet = false;
    bool breakable = false;
    float alphaValue = 1.0f;
    // Runs while a search asks whether this entity is a friend.
    std::function<void()> onFriendTest;

    // The overrides read plain fields, so a test can change a trait after the entity has joined
    // the table, and the next search must already see the new value.
    bool isSentient() const override { return sentient; }
    float getAlpha() const override { return alphaValue; }
    bool isPlanet() const override { return planet; }
    bool isBreakableObject() const override { return breakable; }
    bool isAlly(const Entity*) const override
    {
        // An empty std::function throws when called, so the hook runs only when a test has set
        // one. The answer stays false either way, so this entity never counts another as a friend.
        if (onFriendTest)
            onFriendTest();
        return false;
    }
};

// A plain entity cannot be an actor; this one is not a creature unless set.
class NotCreature : public Entity {};

// Builds a world for each test and gives short ways to place entities and search for them.
// Positions lie on a line running east from x 20 at half height, so the number passed to offset()
// is the distance from centre() on the same level. Entities recorded in made belong to the
// fixture: a test that deletes one itself must also take it out of made.
class EntitySearchTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        // The tests place entities on levels 1 and 2, so the world needs at least levels 0 to 2.
        ASSERT_GE(game().getWorldServices().getNumLevels(), 3);
        width = gLevelLayout->getLevelWidth();
        height = gLevelLayout->getLevelHeight();
        // The furthest search point, offset(200), is at x 220 and must still lie on the level.
        ASSERT_GT(width, 250.0f);
    }
    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so the entities are deleted
        // while the world they are linked to still stands.
        for (Entity* entity : made)
            delete entity;
    }
    Game& game() { return world.game(); }

    // Dead and NoHealth both have 0 health, but Dead keeps a maximum of 10 while NoHealth has a
    // maximum of 0. Searches must tell a corpse from a thing that never had health.
    enum Health { Living, Dead, NoHealth };
    SearchEntity* add(const Position& at, Health health = Living, bool sentient = false)
    {
        auto* entity = new SearchEntity;
        entity->sentient = sentient;
        entity->setMaxHealth(health == NoHealth ? 0 : 10);
        entity->setHealth(health == Living ? 10 : 0);
        // The position is set before the entity is added, so it joins the table already standing
        // on its level.
        entity->setPosition(at);
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and cannot
        // be used in a function that returns a pointer.
        EXPECT_NE(game().getEntityTable().addEntity(entity), -1);
        made.push_back(entity);
        return entity;
    }
    // Wraps findEntities and turns its list into a set, so that expectations depend neither on the
    // order in which the trees yield entities nor on repeats.
    std::set<Entity*> find(Entity* source, float radius, int flags, const Position& at, bool edge = false)
    {
        Array<Entity*> out;
        game().getEntityTable().findEntities(source, radius, flags, at, edge, out);
        return std::set<Entity*>(out.begin(), out.end());
    }
    // Near the west edge, so that offsets east stay on the level.
    Position centre(int level = 1) const { return Position(level, Vector2(20.0f, height / 2)); }
    // For example, offset(100) is x 120, exactly 100 away from centre().
    Position offset(float dx, int level = 1) const
    {
        return Position(level, Vector2(20.0f + dx, height / 2));
    }

    ServerTestWorld world;
    std::vector<Entity*> made;
    float width = 0.0f;
    float height = 0.0f;
};

// Without edge mode the distance to the entity's centre counts. With it the entity's radius is
// taken off first: 164 - 64 = 100 is just within a radius of 100, while 165 - 64 = 101 is not.
TEST_F(EntitySearchTest, RadiusIsInclusiveAndEdgeModeReachesLargeEntities)
{
    struct Case {
        float distance, entityRadius, searchRadius;
        bool edge, found;
    } cases[] = {
        {100.0f, 0.0f, 100.0f, false, true},   // exactly at the radius
        {100.5f, 0.0f, 100.0f, false, false},  // just beyond
        {164.0f, 64.0f, 100.0f, false, false}, // its centre is out of reach
        {164.0f, 64.0f, 100.0f, true, true},   // its edge touches the radius, centre 64 beyond
        {165.0f, 64.0f, 100.0f, true, false},  // the edge stays outside
    };
    for (const Case& c : cases) {
        SearchEntity* entity = add(offset(c.distance));
        // The radius changes after the entity has been added, so a search in edge mode has to
        // allow for the radius the entity has now, not the one it joined with.
        entity->setRadius(c.entityRadius);
        EXPECT_EQ(find(nullptr, c.searchRadius, Game::SearchAll, centre(), c.edge).count(entity),
                  c.found ? 1u : 0u)
            << "distance " << c.distance << " edge " << c.edge;
        // The entity is the last one in made, so deleting it and popping the list go together;
        // otherwise TearDown would delete it a second time.
        delete entity;
        made.pop_back();
    }
}

TEST_F(EntitySearchTest, EntitiesPlacedBeforeTheLevelRecordsJoinTheirTrees)
{
    // Puts the world back to the state before any level has a record or a tree, so the entity
    // below is added with nowhere to be filed.
    game().getLevelState().levelData.clear();
    game().getEntityTable().clearLevels();
    SearchEntity* early = add(offset(10.0f));
    // The entity has its slot but no tree holds it yet, so the search must come back empty rather
    // than fail on the absent level.
    EXPECT_TRUE(find(nullptr, 50.0f, Game::SearchAll, centre()).empty());
    // Creating the level records must also file the entities that were placed earlier; without
    // that, they would stay invisible to searches until their next move.
    game().getLevelSpawning().resizeLevelData();
    EXPECT_EQ(find(nullptr, 50.0f, Game::SearchAll, centre()).count(early), 1u);
}

TEST_F(EntitySearchTest, FindsAcrossTheLevelBorderButNotFromNoLevel)
{
    // Level 2 lies east of level 1 (the generated world links none).
    for (int i : {1, 2})
        gWorld->getLevel(i)->neighbors.assign(8, -1);
    // Entry 3 links to the level in the east and entry 7 to the one in the west. Both directions
    // are set so that the two levels agree on their shared border.
    gWorld->getLevel(1)->neighbors[3] = 2;
    gWorld->getLevel(2)->neighbors[7] = 1;
    SearchEntity* across = add(Position(2, Vector2(5.0f, height / 2)));
    // This point is 5 before the east edge of level 1 and the entity 5 past the west edge of level
    // 2, so they are 10 apart: a radius of 20 reaches across, a radius of 5 does not.
    const Position from(1, Vector2(width - 5.0f, height / 2));
    EXPECT_EQ(find(nullptr, 20.0f, Game::SearchAll, from).count(across), 1u);
    EXPECT_TRUE(find(nullptr, 5.0f, Game::SearchAll, from).empty()) << "still measured across the border";
    // Level -1 and the level just past the last one are both out of range. The huge radius makes
    // sure that the empty result comes from the level and not from the distance.
    EXPECT_TRUE(find(nullptr, 1e6f, Game::SearchAll, Position(-1, Vector2(5.0f, height / 2))).empty());
    EXPECT_TRUE(find(nullptr, 1e6f, Game::SearchAll,
                     Position(game().getWorldServices().getNumLevels(), Vector2(5, 5)))
                    .empty());
}

TEST_F(EntitySearchTest, TreesFollowMovesAndRemoval)
{
    SearchEntity* entity = add(centre(1));
    // A move to another level has to take the entity out of the old level's tree and put it into
    // the new one; the two searches below check one half each.
    entity->setPosition(centre(2));
    EXPECT_TRUE(find(nullptr, 10.0f, Game::SearchAll, centre(1)).empty());
    EXPECT_EQ(find(nullptr, 10.0f, Game::SearchAll, centre(2)).count(entity), 1u);

    // A move within one level must update the tree as well, or the entity would still be found at
    // its old place and missed at the new one.
    entity->setPosition(offset(200.0f, 2));
    EXPECT_TRUE(find(nullptr, 10.0f, Game::SearchAll, centre(2)).empty());
    EXPECT_EQ(find(nullptr, 10.0f, Game::SearchAll, offset(200.0f, 2)).count(entity), 1u);

    // Unlinked but alive: it no longer holds its slot, so a later move must
    // not put its stale number back into a tree.
    game().getEntityTable().unlinkEntity(*entity);
    EXPECT_TRUE(find(nullptr, 10.0f, Game::SearchAll, offset(200.0f, 2)).empty());
    entity->setPosition(centre(2));
    SearchEntity* next = add(centre(1)); // may take the freed slot
    Array<int> numbers;
    // The raw numbers are checked instead of the entities, because a stale number would name
    // whichever entity holds the slot now, and next could then turn up on level 2.
    game().getEntityTable().getEntityNumbersOnLevel(2, numbers);
    EXPECT_TRUE(numbers.empty());
    game().getEntityTable().getEntityNumbersOnLevel(1, numbers);
    EXPECT_EQ(numbers, Array<int>{next->getEntityNumber()});
}

TEST_F(EntitySearchTest, FlagMaskExclusionsAndInclusions)
{
    // The four entities stand 0, 10, 20 and 30 from the centre, well within the radius of 100, so
    // the flags alone decide which are found. Source and living are alive and sentient, dead has
    // lost its health and inert never had any.
    SearchEntity* source = add(centre(), Living, true);
    SearchEntity* living = add(offset(10), Living, true);
    SearchEntity* dead = add(offset(20), Dead);
    SearchEntity* inert = add(offset(30), NoHealth);
    using E = std::set<Entity*>;
    // Relations are neutral (2) and every entity treats others as enemies
    // and as attackable, none as friends, until those systems exist.
    struct Case {
        bool withSource;
        int flags;
        // Rows are best read against each other: 0x11 adds one bit to 0x1 and loses only the
        // source. Inclusions add up, so without a source 0x4 finds nobody, while 0x24 still finds
        // the dead entity through 0x20.
        E expected;
    } cases[] = {
        {true, 0x1, {source, living, dead, inert}},
        {true, 0x11, {living, dead, inert}},
        {true, 0x51, {living}},
        {true, 0x2001, {source, living}},
        {true, 0x10000, {dead, inert}},
        {true, 0x20, {dead}},
        {true, 0x420, {dead}},
        {true, 0x1011, {living, dead, inert}},
        {false, 0x1001, {}},   // no source: nobody is its enemy
        {false, 0x4, {}},      // no source: no hostile target
        {false, 0x24, {dead}}, // ... unless another inclusion keeps it
        {true, 0x54, {living}},
        {true, 0x2, {}},
        {true, 0x8, {}}, // liked needs 3
        {true, 0x211, {living, dead, inert}},
        {true, 0x4011, {living, dead, inert}}, // neutral is not above 2
        {true, 0x40001, {}},                   // no pets
        {true, 0x80, {}},
        {true, 0x0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(find(c.withSource ? source : nullptr, 100.0f, c.flags, centre()), c.expected)
            << std::hex << "flags 0x" << c.flags << " source " << c.withSource;

    Array<Entity*> out;
    // The return value counts the candidates looked at, not the matches: a mask of 0x0 keeps none,
    // yet all four in range are examined.
    EXPECT_EQ(game().getEntityTable().findEntities(source, 100.0f, 0x0, centre(), false, out), 4)
        << "candidates examined";
    // Seen from offset 22, dead is 2 away, inert 8 and living 12, so the search has to measure
    // from the given position and not from the source.
    EXPECT_EQ(game().getEntityTable().findNearestEntity(source, offset(22), 100.0f, 0x11), dead);
    // With no entity to search around there is no position either, and the answer is null.
    EXPECT_EQ(game().getEntityTable().findNearestEntityNear(nullptr, 100.0f, 0x1), nullptr);
}

TEST_F(EntitySearchTest, TheTorchFlagFindsTorchesAndNothingElse)
{
    SearchEntity* source = add(centre(), Living, true);
    add(offset(10));
    add(offset(20), Dead);
    // A torch is not a SearchEntity, so add() cannot make it; it is placed by hand and recorded in
    // made for TearDown.
    auto* torch = new Torch;
    torch->setPosition(offset(30));
    ASSERT_NE(game().getEntityTable().addEntity(torch), -1);
    made.push_back(torch);
    using E = std::set<Entity*>;
    EXPECT_EQ(find(source, 100.0f, Game::SearchTorches, centre()), E{torch});
    EXPECT_EQ(find(nullptr, 100.0f, Game::SearchTorches, centre()), E{torch}) << "no source needed";
    EXPECT_EQ(find(source, 100.0f, Game::SearchTorches | Game::SearchProjectiles, centre()), E{torch});
    // The torch stands 30 away, so a radius of 25 falls short: the flag does not lift the distance
    // test.
    EXPECT_TRUE(find(source, 25.0f, Game::SearchTorches, centre()).empty());
}

TEST_F(EntitySearchTest, SmallSearchesPickTheRightKind)
{
    add(offset(5)); // nearest, but not breakable
    SearchEntity* looseCrate = add(offset(10));
    looseCrate->breakable = true;
    looseCrate->setSolid(false);
    SearchEntity* wall = add(offset(30));
    wall->breakable = true;
    wall->setSolid(true);
    EXPECT_EQ(game().getEntityTable().getNearestBreakableObject(centre(), 50.0f, false), looseCrate);
    // With the last argument true only solid objects count, so the loose crate at 10 is passed
    // over for the wall at 30. A radius of 20 then leaves nothing.
    EXPECT_EQ(game().getEntityTable().getNearestBreakableObject(centre(), 50.0f, true), wall);
    EXPECT_EQ(game().getEntityTable().getNearestBreakableObject(centre(), 20.0f, true), nullptr);

    EXPECT_FALSE(game().getEntityTable().hasPlanetNear(centre(), 100.0f));
    EXPECT_EQ(game().getEntityTable().getRandomPlanetOnLevel(1), nullptr);
    SearchEntity* planet = add(offset(60));
    planet->planet = true;
    // The planet is 60 away and the radius is inclusive, so 60 finds it and 59 does not.
    EXPECT_TRUE(game().getEntityTable().hasPlanetNear(centre(), 60.0f));
    EXPECT_FALSE(game().getEntityTable().hasPlanetNear(centre(), 59.0f));
    // With a single planet on the level the random choice has only one possible result, which
    // keeps this check stable.
    EXPECT_EQ(game().getEntityTable().getRandomPlanetOnLevel(1), planet);
    EXPECT_EQ(game().getEntityTable().getRandomPlanetOnLevel(-1), nullptr);
}

TEST_F(EntitySearchTest, SeenOnlyByVisibleActorsThatCanMove)
{
    // The archetypes and types are locals that the actors only point to; they outlive the loop in
    // which each actor is deleted.
    MonsterArchetype moving;
    moving.canMove = true;
    MonsterArchetype rooted;
    rooted.canMove = false;
    MonsterType movingType;
    movingType.archetype = &moving;
    MonsterType rootedType;
    rootedType.archetype = &rooted;

    // Each refused case spoils one condition. An actor without a type counts as able to move, and
    // an alpha that is not a number, which fails every ordered comparison, still counts as
    // visible.
    struct Case {
        const char* name;
        bool creature;
        float alpha;
        MonsterType* type;
        Health health;
        bool seen;
    } cases[] = {
        {"moving actor", true, 1.0f, &movingType, Living, true},
        {"actor without type", true, 1.0f, nullptr, Living, true},
        {"invisible", true, 0.0f, &movingType, Living, false},
        {"alpha not a number", true, std::nanf(""), &movingType, Living, true},
        {"stationary", true, 1.0f, &rootedType, Living, false},
        {"dead", true, 1.0f, &movingType, Dead, false},
    };
    // A living creature itself: it must not count as seeing itself.
    SearchEntity* player = add(centre());
    for (const Case& c : cases) {
        SearchEntity* actor = add(offset(5), c.health);
        actor->alphaValue = c.alpha;
        actor->monsterType = c.type;
        EXPECT_EQ(game().getEntityTable().isSeenByActor(player, 50.0f), c.seen) << c.name;
        delete actor;
        made.pop_back();
    }
    // As alive and as near as the actors that were seen, so being no actor is what rules it out.
    auto* plain = new NotCreature;
    plain->setMaxHealth(10);
    plain->setHealth(10);
    plain->setPosition(offset(5));
    ASSERT_NE(game().getEntityTable().addEntity(plain), -1);
    made.push_back(plain);
    EXPECT_FALSE(game().getEntityTable().isSeenByActor(player, 50.0f)) << "not an actor";
    EXPECT_FALSE(game().getEntityTable().isSeenByActor(nullptr, 50.0f));
}

TEST_F(EntitySearchTest, NestedSearchLeavesTheOuterResultIntact)
{
    SearchEntity* source = add(centre());
    SearchEntity* first = add(offset(10));
    SearchEntity* second = add(offset(20));
    // It lies beyond the outer radius of 100, so finding it in the outer result would mean that
    // the nested search had leaked into it.
    SearchEntity* far = add(offset(200));
    // The friend test of the outer search runs another search elsewhere.
    Array<Entity*> inner;
    source->onFriendTest = [&] {
        // The hook may run once for each candidate, so the list is emptied each time to hold one
        // search's result.
        inner.clear();
        game().getEntityTable().findEntities(nullptr, 10.0f, Game::SearchAll, offset(200), false, inner);
    };
    // SearchNotFriends is what makes the search call the source's isAlly, and with it the hook,
    // while the outer result is still being gathered.
    EXPECT_EQ(
        find(source, 100.0f, Game::SearchAll | Game::SearchNotFriends | Game::SearchNotSource, centre()),
        (std::set<Entity*>{first, second}));
    // This also proves that the hook ran at all; otherwise inner would be empty.
    EXPECT_EQ(inner, Array<Entity*>{far});
    // Both searches have returned, so the depth must be back at zero.
    EXPECT_EQ(game().getEntityTable().searchDepth, 0);
}

// A creature that counts the sounds it hears; one may remove another hearer
// from the world while the event is being handed out.
class Hearer : public Entity {
  public:
    // Registers the class once and returns the stored info on later calls. Without a class
    // registry nothing is registered and the result is null, so the world has to be made first.
    static ClassInfo* registerHearer()
    {
        if (!info && gClassRegistry) {
            Entity::registerClass();
            // The creatures own the event type the world sends.
            Actor::registerClass();
            info = registerClassInfo("Hearer", "Entity");
            clearWithRegistry(&info);
            info->addEventHandler(gEventSystem->findEvent("HeardSound"), EventHandler<Listener>(&Hearer::onHeard));
        }
        return info;
    }
    // Before registration this falls back to the base class, whose info does not carry the onHeard
    // handler.
    ClassInfo* getClassInfo() const override { return info ? info : Entity::getClassInfo(); }
    void onHeard(Event*)
    {
        ++heard;
        if (removeOnHearing && gGame) {
            // The removal happens at once, in the middle of handing out the event. The pointer is
            // cleared afterwards, so that a second sound does not remove the same entity again.
            entityTable()->removeEntity(removeOnHearing, true);
            removeOnHearing = nullptr;
        }
    }

    static ClassInfo* info;
    int heard = 0;
    Entity* removeOnHearing = nullptr;
};
ClassInfo* Hearer::info = nullptr;

TEST_F(EntitySearchTest, HeardSoundsReachLivingEntitiesInRangeButNotTheSource)
{
    ASSERT_NE(Hearer::registerHearer(), nullptr);
    // These hearers are not recorded in made, since one of them is removed during the test and
    // TearDown must not delete it again.
    auto make = [&](float dx, bool alive) {
        auto* hearer = new Hearer;
        hearer->setMaxHealth(10);
        hearer->setHealth(alive ? 10 : 0);
        hearer->setPosition(offset(dx));
        EXPECT_NE(game().getEntityTable().addEntity(hearer), -1);
        return hearer;
    };
    Hearer* source = make(0.0f, true);
    Hearer* near = make(50.0f, true);
    Hearer* dead = make(60.0f, false);
    Hearer* far = make(300.0f, true);
    Hearer* removed = make(70.0f, true);
    Hearer* other = make(80.0f, true);
    near->removeOnHearing = removed; // may come before or after it in the list

    // With a radius of 100 the hearers at 50 and 80 are reached and the one at 300 is not. The one
    // at 60 is in range but dead.
    game().getEntityTable().sendHeardSoundEvent(source, nullptr, 100.0f);
    EXPECT_EQ(source->heard, 0);
    EXPECT_EQ(near->heard, 1);
    EXPECT_EQ(dead->heard, 0);
    EXPECT_EQ(far->heard, 0);
    // Its sound must arrive although another hearer left the world during the same event. The
    // removed one is not checked, as it may no longer exist.
    EXPECT_EQ(other->heard, 1);
}

} // namespace
