// What the client game answers about items that open NeededItem quests
// want: whether a quest needs the item (its kind at or above the quest's
// level), whether the targeted person is the one it goes to, and the
// tool-tip's lines naming who needs it.
#include <gtest/gtest.h>

#include <memory>

#include "ClientWorldQueryWorld.h"
#include "assets/Database.h"
#include "assets/Systems.h"
#include "client/items/ItemClient.h"

namespace quest_item_need_test {

using client_world_query::ClientWorldQueryWorld;

// The tests open quests in a client-side world and question the game about items made by hand. An
// item matches through its database entry and through its level against the quest's level of 3; a
// person matches through the seed 77 together with the level it stands in. SetUp needs make() to
// succeed before it reads the database and the rules, then puts its own wanted item into the
// definition at index 0.
class QuestItemNeedTest : public ::testing::Test, protected ClientWorldQueryWorld {
  protected:
    void SetUp() override
    {
        const char* why = make();
        ASSERT_EQ(why, nullptr) << why;
        wanted = gDatabase->findEntry("PotionHealth1");
        other = gDatabase->findEntry("WeaponSword1");
        ASSERT_NE(wanted, nullptr);
        ASSERT_NE(other, nullptr);
        neededItem = std::make_unique<ScopedValue<DatabaseEntry*>>(gGameRules->questDefinitions[0]->defaultItem,
                                                                    wanted);
    }
    // Ends the substitution in the rules before the world goes.
    void TearDown() override { neededItem.reset(); }
    // A NeededItem quest at quest level 3 in a level; its person's seed 77.
    QuestClient& addNeed(int level)
    {
        // Two different levels meet here: the argument is the place of the quest in the world,
        // while questLevel is what an item's level is measured against.
        QuestClient& quest = addQuest(level, QuestTypeNeededItem);
        quest.questLevel = 3;
        quest.nameSeeds[1] = 77;
        return quest;
    }
    // The caller owns the item. A temporary passed on with get() lives until the end of the full
    // expression, which is long enough for one call.
    static std::unique_ptr<ItemClient> item(DatabaseEntry* entry, int level)
    {
        auto made = std::make_unique<ItemClient>();
        made->entry = entry;
        made->level = level;
        return made;
    }

    DatabaseEntry* wanted = nullptr;
    DatabaseEntry* other = nullptr;
    std::unique_ptr<ScopedValue<DatabaseEntry*>> neededItem;
};

TEST_F(QuestItemNeedTest, AnOpenQuestNeedsItsKindAtOrAboveItsLevel)
{
    EXPECT_FALSE(game->isItemNeededByQuest(nullptr));
    const auto potion = item(wanted, 3);
    EXPECT_FALSE(game->isItemNeededByQuest(potion.get())) << "no quest yet";
    QuestClient& quest = addNeed(2);
    // Against quest level 3, the levels 3 and 9 pass and 2 fails. The other kind has level 5, high
    // enough, so its entry alone rules it out.
    const struct {
        const char* what;
        DatabaseEntry* entry;
        int level;
        bool needed;
    } cases[] = {
        {"the kind at the quest's level", wanted, 3, true},
        {"above it", wanted, 9, true},
        {"below it", wanted, 2, false},
        {"another kind", other, 5, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(game->isItemNeededByQuest(item(c.entry, c.level).get()), c.needed) << c.what;
    quest.failed = true;
    EXPECT_FALSE(game->isItemNeededByQuest(potion.get())) << "a failed quest needs nothing";
    // Reset so that the completed flag is tested by itself.
    quest.failed = false;
    quest.completed = true;
    EXPECT_FALSE(game->isItemNeededByQuest(potion.get())) << "nor a completed one";
}

TEST_F(QuestItemNeedTest, OnlyThePersonTheItemGoesToIsItsQuestTarget)
{
    addNeed(2);
    const auto potion = item(wanted, 4);
    EntityClient person;
    // Equals nameSeeds[1] of the quest, which is how the person is recognised.
    person.randomSeed = 77;
    person.setPosition(Position(2, Vector2(5.0f, 5.0f)));
    EXPECT_TRUE(game->isQuestItemFor(potion.get(), &person));
    EXPECT_FALSE(game->isQuestItemFor(potion.get(), nullptr));
    EXPECT_FALSE(game->isQuestItemFor(item(other, 4).get(), &person)) << "not the kind wanted";
    person.setPosition(Position(5, Vector2(5.0f, 5.0f)));
    EXPECT_FALSE(game->isQuestItemFor(potion.get(), &person)) << "somebody of that name elsewhere";
    // Back in the quest's level, so the seed is the one thing that differs now.
    person.setPosition(Position(2, Vector2(5.0f, 5.0f)));
    person.randomSeed = 78;
    EXPECT_FALSE(game->isQuestItemFor(potion.get(), &person)) << "somebody else there";
}

TEST_F(QuestItemNeedTest, EveryQuestWantingTheItemGetsALineMarkedInThePlayersLevel)
{
    // The order of adding matters: the lines follow it, so the quest in level 2 gives the first
    // line and the one in level 5 the second.
    addNeed(2);
    addQuest(4, QuestTypeKillMonsters);
    addNeed(5);
    const auto potion = item(wanted, 4);
    // The call appends to the text it is given. These 7 characters must survive and are cut off
    // below before the lines are examined.
    String text = "before ";
    game->appendQuestNeedText(potion.get(), "XPlanetInYNeedsItem", 5, text);
    ASSERT_EQ(text.find("before "), 0u);
    const String lines = text.substr(7);
    const size_t newline = lines.find('\n');
    ASSERT_NE(newline, String::npos) << lines;
    EXPECT_EQ(lines.find('\n', newline + 1), String::npos) << "two lines: the kill quest wants nothing";
    EXPECT_NE(lines.find("XPlanetInYNeedsItem"), String::npos) << lines;
    // The player's level is passed as 5, so the line for level 2 carries no mark, while the second
    // line begins with one.
    EXPECT_EQ(lines.substr(0, newline).find("$$QuestTitlePlayerInQuestLevel$$"), String::npos) << lines;
    EXPECT_EQ(lines.substr(newline + 1).find("$$QuestTitlePlayerInQuestLevel$$"), 0u)
        << "the quest of the player's level is marked";

    // With no quest wanting the item, the text is left as it was.
    String none;
    game->appendQuestNeedText(item(other, 4).get(), "XPlanetInYNeedsItem", 5, none);
    EXPECT_TRUE(none.empty());
}

} // namespace quest_item_need_test
