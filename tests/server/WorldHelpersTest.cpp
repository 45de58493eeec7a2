// The world's small services: ambient objects around a player, the dynamic
// chat lines, item searches and the monster types a quest kind may target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/Database.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Player.h"
#include "server/entities/Projectile.h"
#include "server/game/Game.h"
#include "server/quests/Quest.h"
#include "shared/Area.h"
#include "shared/Level.h"

#include "../support/ServerTestWorld.h"

namespace {

// A projectile entry for the ambient objects, on top of the shipped pack.
const char* const rockText = R"(
TestRock
{
    Type Projectile
    Radius 8
    Scale 2
}
)";

// Gives an area one ambient object for the test and puts its own lists
// back afterwards.
class AmbientObjectsScope {
  public:
    // The constructor copies the lists before any set() call, so the destructor has the area's own
    // values to put back. The area is held by reference and must outlive the scope.
    explicit AmbientObjectsScope(Area& area) : area(area), saved(area) {}
    ~AmbientObjectsScope()
    {
        // Restoring in the destructor also covers a failed ASSERT, which returns early from the
        // test body. Each field that set() writes has to be listed here, or its test value would
        // stay in the area.
        area.canSpawnAmbientObjects = saved.canSpawnAmbientObjects;
        area.ambientObjects = saved.ambientObjects;
        area.ambientObjectEntries = saved.ambientObjectEntries;
        area.ambientObjectChance = saved.ambientObjectChance;
        area.ambientObjectDamageBase = saved.ambientObjectDamageBase;
        area.ambientObjectDamagePerLevel = saved.ambientObjectDamagePerLevel;
        area.ambientObjectMinDist = saved.ambientObjectMinDist;
        area.ambientObjectMaxDist = saved.ambientObjectMaxDist;
        area.ambientObjectMinCount = saved.ambientObjectMinCount;
        area.ambientObjectMaxCount = saved.ambientObjectMaxCount;
        area.ambientObjectScaleRangePercent = saved.ambientObjectScaleRangePercent;
    }
    // Copying is off because two scopes over one area would each write back their own snapshot,
    // and the later one would win.
    AmbientObjectsScope(const AmbientObjectsScope&) = delete;
    AmbientObjectsScope& operator=(const AmbientObjectsScope&) = delete;

    // One object, always rolled, damage 5 at any level, 10% scale range.
    void set(const String& name, DatabaseEntry* entry, float minDistance, float maxDistance, int count)
    {
        // The lists run in parallel: index 0 of each one describes the same object. All of them
        // therefore get exactly one element, and a new list in Area needs one here as well.
        area.canSpawnAmbientObjects = true;
        area.ambientObjects = {name};
        area.ambientObjectEntries = {entry};
        area.ambientObjectChance = {1.0f};
        area.ambientObjectDamageBase = {5.0f};
        area.ambientObjectDamagePerLevel = {0.0f};
        area.ambientObjectMinDist = {minDistance};
        area.ambientObjectMaxDist = {maxDistance};
        // The least and greatest count are equal, so the count roll has one possible result and a
        // test can expect an exact number.
        area.ambientObjectMinCount = {count};
        area.ambientObjectMaxCount = {count};
        area.ambientObjectScaleRangePercent = {10.0f};
    }
    void clear()
    {
        // Only the names and entries are emptied. The spawn flag stays true and the number lists
        // keep their element, so after set() the empty object list is what must stop the spawning.
        area.ambientObjects.clear();
        area.ambientObjectEntries.clear();
    }

  private:
    // Holds copies of just the fields the scope changes rather than of a whole Area. The entries
    // are copied as pointers, and the scope does not own them.
    struct Lists {
        explicit Lists(const Area& area)
            : canSpawnAmbientObjects(area.canSpawnAmbientObjects), ambientObjects(area.ambientObjects),
              ambientObjectEntries(area.ambientObjectEntries), ambientObjectChance(area.ambientObjectChance),
              ambientObjectDamageBase(area.ambientObjectDamageBase),
              ambientObjectDamagePerLevel(area.ambientObjectDamagePerLevel),
              ambientObjectMinDist(area.ambientObjectMinDist), ambientObjectMaxDist(area.ambientObjectMaxDist),
              ambientObjectMinCount(area.ambientObjectMinCount), ambientObjectMaxCount(area.ambientObjectMaxCount),
              ambientObjectScaleRangePercent(area.ambientObjectScaleRangePercent)
        {
        }
        bool canSpawnAmbientObjects;
        Array<String> ambientObjects;
        Array<DatabaseEntry*> ambientObjectEntries;
        Array<float> ambientObjectChance;
        Array<float> ambientObjectDamageBase;
        Array<float> ambientObjectDamagePerLevel;
        Array<float> ambientObjectMinDist, ambientObjectMaxDist;
        Array<int> ambientObjectMinCount, ambientObjectMaxCount;
        Array<float> ambientObjectScaleRangePercent;
    };
    Area& area;
    Lists saved;
};

// Gives each test its own ServerTestWorld, since googletest builds a new fixture object for every
// test, so players, chat lines and quests added by one test are not seen through another's
// fixture.
class WorldHelpersTest : public testing::Test {
  protected:
    // A failed ASSERT in SetUp makes googletest skip the test body, so the tests can use game()
    // without checking that the world was made.
    void SetUp() override { ASSERT_TRUE(world.make()); }
    Game& game() { return world.game(); }

    // Registers a further projectile sub-database, parses the rock text and then looks the entry
    // up by name. Callers check the result for null before they use it.
    DatabaseEntry* addRockEntry()
    {
        const std::string text = rockText;
        gDatabase->loadSubDatabase("ambient-test.gdb", DbTypeProjectile, 91, -1);
        gDatabase->parseText(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        return gDatabase->findEntry("TestRock");
    }
    // The rolled damage: one Physical amount.
    static int damageOf(const Projectile* projectile)
    {
        // Both ends start at 0, so damage without a Physical part reads as 0 and fails the
        // caller's check. The EXPECT does not stop the test: with unequal ends the lower one is
        // still returned.
        int low = 0, high = 0;
        projectile->getDamage().getRange(DamageTypePhysical, low, high);
        EXPECT_EQ(low, high);
        return low;
    }
    std::vector<Projectile*> projectiles()
    {
        std::vector<Projectile*> out;
        // A dynamic_cast of a null pointer gives null, so empty slots are skipped along with
        // players and other kinds of entity. The result is a separate vector, which lets a caller
        // remove entities while walking it.
        for (const GameEntityData& slot : game().getEntityTable().getSlots())
            if (auto* projectile = dynamic_cast<Projectile*>(slot.entity))
                out.push_back(projectile);
        return out;
    }

    ServerTestWorld world;
};

// Takes away one condition at a time: first the area has an object but there is no player, then
// there is a player but the area has no object.
TEST_F(WorldHelpersTest, AmbientObjectsNeedAPlayerAndAnAreaThatHasThem)
{
    Level* level = gWorld->getLevel(0);
    ASSERT_TRUE(level && level->area);
    DatabaseEntry* rock = addRockEntry();
    ASSERT_NE(rock, nullptr);
    AmbientObjectsScope scope(*level->area);
    // The area is set up before the first call, so the missing player is the only reason left for
    // nothing to appear.
    scope.set("TestRock", rock, 300.0f, 400.0f, 1);

    game().spawnAmbientObjects();
    EXPECT_EQ(game().getEntityTable().countEntities(), 0) << "no players: nothing";

    world.addPlayer(Position(0, Vector2(2000, 2000)));
    scope.clear();
    // Spawning involves rolls, so one quiet call would prove little; twenty calls make an unwanted
    // object likely to show. Projectiles are counted here instead of entities because the player
    // is now an entity too.
    for (int attempt = 0; attempt < 20; ++attempt)
        game().spawnAmbientObjects();
    EXPECT_TRUE(projectiles().empty()) << "an area without ambient objects";
}

// Spawns a group of one and then a group of three around one player, and checks the start, aim,
// damage and scale of each projectile against the values given to set().
TEST_F(WorldHelpersTest, TheRolledCountOfObjectsFliesInFromAroundThePlayer)
{
    Level* level = gWorld->getLevel(0);
    ASSERT_TRUE(level && level->area);
    DatabaseEntry* rock = addRockEntry();
    ASSERT_NE(rock, nullptr);
    // A precondition of the exact counts below: if the world's rules lowered the chance of 1, the
    // roll could fail and no group would appear.
    ASSERT_FLOAT_EQ(game().getWorldRules().getModifiedValue(ModifiedNumberAmbientObjectChance, 0, 1.0f), 1.0f);
    const Vector2 centre(2000, 2000);
    Player* player = world.addPlayer(Position(0, centre));
    AmbientObjectsScope scope(*level->area);

    for (int count : {1, 3}) {
        SCOPED_TRACE(testing::Message() << "count " << count);
        // Projectiles of the previous round are removed first, otherwise the second round would
        // count 1 + 3 = 4 objects instead of 3.
        for (Projectile* earlier : projectiles())
            game().getEntityTable().removeEntity(earlier, true);
        // Calling set() again replaces the values of the last round. The scope still restores what
        // it saved at construction, not these.
        scope.set("TestRock", rock, 300.0f, 400.0f, count);

        game().spawnAmbientObjects();
        std::vector<Projectile*> made = projectiles();
        // This has to be an ASSERT, because made[0] is read next and must exist.
        ASSERT_EQ(static_cast<int>(made.size()), count);
        // The projectile in the lowest slot serves as the anchor of the group: the offsets,
        // headings and damage of the others are compared with it.
        const Projectile* first = made[0];
        const Vector2 start(first->getPosition().x, first->getPosition().y);
        const Vector2 heading = first->getTargetPosition() - first->getPosition();
        // Start within the rolled distance plus the scatter; aimed about
        // 1000 ahead, past the player.
        const float distance = (start - centre).length();
        // With distances 300 to 400 and a scatter of up to 100 either way, the start may lie from
        // 200 to 500 away from the player.
        EXPECT_GE(distance, 300.0f - 100.0f);
        EXPECT_LE(distance, 400.0f + 100.0f);
        // The same kind of margin for the aim: 1000 give or take 200 allows 800 to 1200.
        EXPECT_GE(heading.length(), 1000.0f - 200.0f);
        EXPECT_LE(heading.length(), 1000.0f + 200.0f);
        for (const Projectile* object : made) {
            EXPECT_EQ(object->getAttacker(), player);
            EXPECT_EQ(object->getDatabaseEntry(), rock);
            // The base is 5 and the part per level is 0, so the player's level adds nothing; the
            // roll itself may end on 5 or one above it.
            EXPECT_TRUE(damageOf(object) == 5 || damageOf(object) == 6) << damageOf(object);
            EXPECT_EQ(damageOf(object), damageOf(first)) << "one damage roll for the group";
            // The entry's Scale of 2 with a range of 10% gives 1.8 to 2.2. The small margin
            // absorbs float rounding at both ends.
            EXPECT_GE(object->getScale(), 1.8f - 1e-4f);
            EXPECT_LE(object->getScale(), 2.2f + 1e-4f);
            // The others sit five radii from the first and keep its heading.
            const Vector2 offset = Vector2(object->getPosition().x, object->getPosition().y) - start;
            // The anchor is in the list as well and has offset 0 from itself. The radius is asked
            // from the projectile, not taken from the 8 in the entry text.
            EXPECT_NEAR(offset.length(), object == first ? 0.0f : 5.0f * first->getRadius(), 1e-2f);
            const Vector2 own = object->getTargetPosition() - object->getPosition();
            EXPECT_NEAR(own.x, heading.x, 1e-2f);
            EXPECT_NEAR(own.y, heading.y, 1e-2f);
        }
    }
}

TEST_F(WorldHelpersTest, PickingALineWithUseUpSpendsItAndTheNextBestFollows)
{
    // The times decide the order: 20 comes first, then the two lines with 10 in the order they
    // were added. The tutor's line has the longest time, 30, and must still not be offered to a
    // steward.
    game().getTownChat().addDynamicChat(NpcTypeSteward, "the fleet is late", 10.0f, nullptr, nullptr);
    game().getTownChat().addDynamicChat(NpcTypeSteward, "pirates near the gate", 20.0f, nullptr, nullptr);
    game().getTownChat().addDynamicChat(NpcTypeSteward, "prices went up", 10.0f, nullptr, nullptr);
    game().getTownChat().addDynamicChat(NpcTypeTutor, "read your manual", 30.0f, nullptr, nullptr);
    const String none = "#none#"; // excludes no line

    std::vector<String> picked;
    String line;
    // Five tries for three lines: the loop should end by a failed pick, and the limit keeps it
    // finite if a line were not spent.
    for (int pick = 0;
         pick < 5 && game().getTownChat().pickDynamicChat(nullptr, nullptr, NpcTypeSteward, true, none, line);
         ++pick)
        picked.push_back(line);
    EXPECT_EQ(picked, (std::vector<String>{"pirates near the gate", "the fleet is late", "prices went up"}))
        << "most time left first, the earlier on a tie";
    // A marker value shows that a failed pick leaves the output string as it was.
    line = "unchanged";
    EXPECT_FALSE(game().getTownChat().pickDynamicChat(nullptr, nullptr, NpcTypeSteward, true, none, line));
    EXPECT_EQ(line, "unchanged");

    // Without use-up the line stays.
    ASSERT_TRUE(game().getTownChat().pickDynamicChat(nullptr, nullptr, NpcTypeTutor, false, none, line));
    // The same question is asked a second time; it can succeed only because the pick before it did
    // not spend the single tutor line.
    EXPECT_TRUE(game().getTownChat().pickDynamicChat(nullptr, nullptr, NpcTypeTutor, false, none, line));
    EXPECT_TRUE(game().getTownChat().hasDynamicChat(nullptr, nullptr, NpcTypeTutor, none));
    // The exclusion text occurs in "read your manual", the only tutor line, so no line is left to
    // offer.
    EXPECT_FALSE(game().getTownChat().hasDynamicChat(nullptr, nullptr, NpcTypeTutor, "manual"));
}

TEST_F(WorldHelpersTest, LinesAboutASubjectOrCovenantGoOnlyToThose)
{
    // The two players serve merely as distinct entities to ask for; where they stand plays no
    // part.
    Entity* subject = world.addPlayer(Position(0, Vector2(10, 10)));
    Entity* someoneElse = world.addPlayer(Position(0, Vector2(20, 10)));
    Covenant covenant;
    covenant.setDefinitionIndex(0);
    Covenant stranger;
    stranger.setDefinitionIndex(1);
    game().getTownChat().addDynamicChat(NpcTypeTutor, "about you", 5.0f, subject, nullptr);
    game().getTownChat().addDynamicChat(NpcTypeGambler, "about your covenant", 5.0f, nullptr, &covenant);
    const String none = "#none#";
    String line;
    // Use-up is false in all these picks, so a refusal further down comes from the asker and not
    // from a line that is already spent.
    EXPECT_TRUE(game().getTownChat().pickDynamicChat(subject, nullptr, NpcTypeTutor, false, none, line));
    EXPECT_FALSE(game().getTownChat().pickDynamicChat(someoneElse, nullptr, NpcTypeTutor, false, none, line));
    EXPECT_TRUE(game().getTownChat().pickDynamicChat(nullptr, &covenant, NpcTypeGambler, false, none, line));
    EXPECT_FALSE(game().getTownChat().pickDynamicChat(nullptr, &stranger, NpcTypeGambler, false, none, line));
    // Asking without any covenant does not open a covenant's line either: null is no wildcard on
    // the asking side.
    EXPECT_FALSE(game().getTownChat().pickDynamicChat(nullptr, nullptr, NpcTypeGambler, false, none, line));
}

TEST_F(WorldHelpersTest, AddingALineReusesTheFirstSpentEntry)
{
    game().getTownChat().addDynamicChat(NpcTypeSteward, "first", 5.0f, nullptr, nullptr);
    game().getTownChat().addDynamicChat(NpcTypeSteward, "second", 50.0f, nullptr, nullptr);
    // Six seconds take the first line from 5 past its end and the second from 50 to 44. The spent
    // entry stays in the list as inactive, which the size of 2 further down depends on.
    game().getTownChat().updateDynamicChats(6.0f); // the first runs out
    ASSERT_FALSE(game().getTownChat().dynamicChats[0].isActive());

    game().getTownChat().addDynamicChat(NpcTypeTutor, "third", 7.0f, nullptr, nullptr);
    ASSERT_EQ(game().getTownChat().dynamicChats.size(), 2u);
    // Text, NPC type and time must all be overwritten; anything left from the spent line would
    // show up under the new one.
    EXPECT_EQ(game().getTownChat().dynamicChats[0].text, "third");
    EXPECT_EQ(game().getTownChat().dynamicChats[0].npcType, NpcTypeTutor);
    EXPECT_FLOAT_EQ(game().getTownChat().dynamicChats[0].timeLeft, 7.0f);
    EXPECT_FLOAT_EQ(game().getTownChat().dynamicChats[1].timeLeft, 44.0f);

    game().getTownChat().addDynamicChat(NpcTypeTutor, "fourth", 7.0f, nullptr, nullptr);
    EXPECT_EQ(game().getTownChat().dynamicChats.size(), 3u) << "no spent entry left: appended";
}

TEST_F(WorldHelpersTest, TheSameItemSearchIsKeptOnce)
{
    Entity* searcher = world.addPlayer(Position(0, Vector2(10, 10)));
    Entity* place = world.addPlayer(Position(0, Vector2(70, 80)));
    // Any two different entries will do, as the test only compares searches with one another.
    DatabaseEntry* item = gDatabase->getEntryAt(0);
    DatabaseEntry* otherItem = gDatabase->getEntryAt(1);

    game().addItemSearch(searcher, item, 3, place);
    // Same searcher, item and number, so the list keeps one search. The missing place must not
    // wipe the position 70, 80 stored by the first call.
    game().addItemSearch(searcher, item, 3, nullptr);
    ASSERT_EQ(game().getWorldState().itemSearches.size(), 1u);
    EXPECT_FLOAT_EQ(game().getWorldState().itemSearches[0].targetPosition.x, 70.0f);
    EXPECT_FLOAT_EQ(game().getWorldState().itemSearches[0].targetPosition.y, 80.0f);

    // Each of these three calls differs from the first search in just one part: the number, the
    // item or the searcher. Each therefore counts as a new search, giving 1 + 3 = 4.
    game().addItemSearch(searcher, item, 4, nullptr);
    game().addItemSearch(searcher, otherItem, 3, nullptr);
    game().addItemSearch(place, item, 3, nullptr);
    ASSERT_EQ(game().getWorldState().itemSearches.size(), 4u);
    EXPECT_EQ(game().getWorldState().itemSearches[1].targetPosition.level, -1) << "no place entity: no place";

    // A search without a searcher or without an item is dropped, so the count stays at 4.
    game().addItemSearch(nullptr, item, 3, nullptr);
    game().addItemSearch(searcher, nullptr, 3, nullptr);
    EXPECT_EQ(game().getWorldState().itemSearches.size(), 4u);
}

TEST_F(WorldHelpersTest, QuestMonsterTypesFollowTheKindAndSkipTakenTargets)
{
    // An upper bound this high is there to keep the level range from narrowing the result; the
    // comparison with all fitting types below relies on that.
    const int anyLevel = 1000;
    struct Case {
        // Lambdas without captures convert to plain function pointers, so each kind can carry its
        // own rule in the table.
        QuestType kind;
        bool (*fits)(const MonsterType&);
    } cases[] = {
        {QuestTypeAssassin, [](const MonsterType& type) { return type.isUnique(); }},
        {QuestTypeMonsterQuestItem, [](const MonsterType& type) { return type.isLegend(); }},
        {QuestTypeLevelQuestItem,
         [](const MonsterType& type) {
             // The archetype pointer is tested before it is read, since this rule runs over every
             // type in the rules.
             return (type.isUnique() || type.isLegend()) && type.archetype && type.archetype->canBeBoss;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        Array<MonsterType*> found;
        game().getQuestBoard().collectQuestMonsterTypes(c.kind, 0, anyLevel, found);
        ASSERT_FALSE(found.empty()) << "the shipped pack has such types";
        for (MonsterType* type : found)
            EXPECT_TRUE(c.fits(*type)) << type->getDatabaseEntry()->getName();
        // Checking the found types alone would miss types left out. Counting all fitting types in
        // the rules covers the other direction.
        size_t fitting = 0;
        for (MonsterType* type : gGameRules->monsterTypes)
            if (c.fits(*type))
                ++fitting;
        EXPECT_EQ(found.size(), fitting);
    }

    Array<MonsterType*> out;
    out.push_back(nullptr); // cleared first
    game().getQuestBoard().collectQuestMonsterTypes(QuestTypeBoss, 0, anyLevel, out);
    EXPECT_TRUE(out.empty());

    // A unique type already hunted by a valid quest is left out; an invalid
    // quest does not hold it.
    Array<MonsterType*> uniques;
    // The full list is the baseline for the two counts below. Reading its first element relies on
    // the loop above having asserted that this kind finds something.
    game().getQuestBoard().collectQuestMonsterTypes(QuestTypeAssassin, 0, anyLevel, uniques);
    MonsterType* hunted = uniques[0];
    auto* invalid = new Quest;
    invalid->valid = false;
    invalid->targetMonsterType = hunted;
    game().getQuestBoard().quests.push_back(invalid);
    game().getQuestBoard().collectQuestMonsterTypes(QuestTypeAssassin, 0, anyLevel, out);
    EXPECT_EQ(out.size(), uniques.size());

    // The valid flag is left at its default here, and that default has to count as valid for the
    // type to be taken.
    auto* quest = new Quest;
    quest->targetMonsterType = hunted;
    game().getQuestBoard().quests.push_back(quest);
    game().getQuestBoard().collectQuestMonsterTypes(QuestTypeAssassin, 0, anyLevel, out);
    // One fewer in total and the hunted type absent: together they show that only this type was
    // dropped.
    EXPECT_EQ(out.size(), uniques.size() - 1);
    EXPECT_EQ(out.find(hunted), -1);
}

} // namespace
