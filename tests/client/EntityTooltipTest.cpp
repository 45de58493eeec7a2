// The tooltip text of an entity mirror: rank titles of monster names and
// the text of a ground item with and without the click hints.
#include <gtest/gtest.h>

#include "ClientWorldQueryWorld.h"
#include "assets/Database.h"
#include "client/entities/EntityClient.h"
#include "core/UserVarSystem.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"

namespace entity_tooltip_test {

using client_world_query::ClientWorldQueryWorld;

class EntityTooltipTest : public ::testing::Test, protected ClientWorldQueryWorld {
  protected:
    void SetUp() override
    {
        const char* why = make();
        ASSERT_EQ(why, nullptr) << why;
    }
};

TEST_F(EntityTooltipTest, MonsterTitlesDecorateTheNameByRank)
{
    const String uncommon = gGameRules->getMonsterRarityColorCode(MonsterRarityUncommon);
    const String rare = gGameRules->getMonsterRarityColorCode(MonsterRarityRare);
    const struct {
        int rarity;
        bool hide, includeName, show;
        int level;
        String expected;
    } cases[] = {
        {MonsterRarityUncommon, false, true, true, 12, uncommon + "N $$LevelAbrev$$ 12 $$Champion$$"},
        {MonsterRarityUncommon, false, false, true, 12, uncommon + "$$LevelAbrev$$ 12 $$Champion$$"},
        {MonsterRarityRare, false, true, true, 0, rare + "$$Elite$$ N"},
        {MonsterRarityRare, true, true, true, 3, rare + "N"},
        {MonsterRarityNormal, false, true, false, 3, "N"},
        {MonsterRarityNormal, false, false, true, 4, "$$LevelAbrev$$ 4"},
        {MonsterRarityNormal, false, false, false, 4, ""},
    };
    for (const auto& c : cases) {
        String text;
        game->appendMonsterTitle(c.rarity, "N", c.hide, text, c.includeName, c.show, c.level);
        EXPECT_EQ(text, c.expected) << c.rarity << " " << c.includeName;
    }
}

TEST_F(EntityTooltipTest, AGroundItemShowsItsNameMarkAndHintsUnlessTipsAreOff)
{
    DatabaseEntry* entry = gDatabase->getFirstEntryOfType(DbTypeItem);
    ASSERT_NE(entry, nullptr);
    EntityClient item;
    item.setEntityNumber(40);
    item.setDatabaseEntry(entry);
    item.itemIdentified = true;
    const String head = gGameRules->getItemColorCode(item.itemRarity, item.itemType, entry) +
                        entry->getString("Name") + " ($$Identified$$)^c145";
    const String hints = "^c008\n$$LeftClickToPickUp$$\n$$HoldDownAltToSeeAllItemsOnGround$$^c145";
    EXPECT_EQ(item.getTooltipText(false, true, true, false), head + hints);
    EXPECT_EQ(item.getTooltipText(true, true, true, false), head) << "brief leaves the hints out";
    EXPECT_EQ(item.getTooltipText(false, false, true, false), "") << "only monsters without anyKind";
    gUserVarSystem->findOrCreate("ui_showSimpleTips", "1", true)->setInt(0, true);
    EXPECT_EQ(item.getTooltipText(false, true, true, false), head);
    gUserVarSystem->findOrCreate("ui_showSimpleTips", "1", true)->setInt(1, true);
}

TEST_F(EntityTooltipTest, AnEntityWithoutEntryHasNoText)
{
    EntityClient nothing;
    EXPECT_EQ(nothing.getTooltipText(false, true, true, true), "");
}

} // namespace entity_tooltip_test
