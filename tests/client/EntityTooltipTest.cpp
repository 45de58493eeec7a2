// The tooltip text of an entity mirror: rank titles of monster names and
// the text of a ground item with and without the click hints.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "ClientWorldQueryWorld.h"
#include "assets/Database.h"
#include "client/entities/EntityClient.h"
#include "client/entities/StatusEffectClient.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "assets/LocalizationSystem.h"
#include "core/UserVarSystem.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "shared/World.h"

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

// A fixture entry outside the database's table, typed by its own "Type".
struct Entry {
    Entry(const char* name, std::initializer_list<std::pair<const char*, const char*>> keys) : entry(gDatabase, name)
    {
        for (const auto& key : keys)
            entry.setKey(key.first, key.second);
    }
    DatabaseEntry entry;
};

// A mirror whose replicated and drawn fields a test sets directly.
struct Mirror : EntityClient {
    explicit Mirror(int index) { setEntityNumber(index); }
    void setLight(LightType value) { lightType = value; }
    void setModelNameOnly(const String& name) { modelName = name; }
};

TEST_F(EntityTooltipTest, AMonsterUnderANamingEffectShowsOnlyThePrefixAndThatName)
{
    Entry drone("TipDrone", {{"Type", "MonsterType"}, {"Name", "Drone"}});
    Entry cloak("TipCloak", {{"Type", "StatusEffect"}, {"EntityNamePrefix", "Cloaked"}});
    Entry ghost("TipGhost", {{"Type", "StatusEffect"}, {"EntityName", "Ghost"}});
    Mirror monster(41);
    monster.setDatabaseEntry(&drone.entry);
    for (DatabaseEntry* effectEntry : {&cloak.entry, &ghost.entry}) {
        auto* effect = new StatusEffectClient;
        effect->setDatabaseEntry(effectEntry);
        monster.statusEffects.push_back(effect);
    }
    EXPECT_EQ(monster.getTooltipText(false, true, true, false), "Cloaked Ghost");
    EXPECT_EQ(monster.getTooltipText(false, false, true, false), "Cloaked Ghost") << "monsters need no anyKind";
}

TEST_F(EntityTooltipTest, AGateHidingAnUnmappedDestinationShowsAQuestionMark)
{
    Entry gateEntry("TipGate", {{"Type", "Object"}, {"Gate", "1"}, {"Name", "JumpGate"}, {"HideUnknownDest", "1"}});
    Entry openEntry("TipOpenGate", {{"Type", "Object"}, {"Gate", "1"}, {"Name", "JumpGate"}});
    ASSERT_GE(gWorld->getNumLevels(), 3);
    for (Entry* e : {&gateEntry, &openEntry}) {
        Mirror gate(42);
        gate.setDatabaseEntry(&e->entry);
        gate.gateDestination = Position(2, Vector2(10.0f, 10.0f));
        const String text = gate.getTooltipText(true, true, true, false);
        if (e == &gateEntry) {
            EXPECT_EQ(text, LocalizationSystem::makeKey("GateXToY", "%s %s", "JumpGate", "?"));
        } else {
            EXPECT_NE(text.find(gWorld->getLevelName(2)), String::npos) << text;
        }
    }
}

TEST_F(EntityTooltipTest, APlanetOfNoCovenantShowsNoClickHint)
{
    Entry rock("TipRock", {{"Type", "Object"}, {"Name", "Rock"}, {"CanAttack", "1"}});
    Mirror planet(43);
    planet.setDatabaseEntry(&rock.entry);
    planet.setLight(LightTypePlanet);
    const String text = planet.getTooltipText(false, true, true, false);
    EXPECT_EQ(text.find("LeftClick"), String::npos) << text;
    EXPECT_EQ(text.find("Rock"), 0u) << text;
    Mirror ship(44);
    ship.setDatabaseEntry(&rock.entry);
    EXPECT_NE(ship.getTooltipText(false, true, true, false).find("$$LeftClickToAttack$$"), String::npos)
        << "the same entry off a planet offers its attack";
}

TEST_F(EntityTooltipTest, AStationShowsHowFarItsBuildingHasCome)
{
    MonsterArchetype starbase;
    starbase.starbase = true;
    MonsterType type;
    type.buildingModelName = {"Models/Station/stationFrame.mdl", "Models/Station/stationHull.mdl"};
    const struct {
        const char* model;
        String expected;
    } cases[] = {
        {"Models/Station/stationFrame.mdl", " (33%)"},
        {"Models/Station/stationHull.mdl", " (67%)"},
        {"Models/Station/station.mdl", ""},
    };
    for (const auto& c : cases) {
        Mirror station(45);
        station.archetype = &starbase;
        station.monsterType = &type;
        station.setModelNameOnly(c.model);
        String text;
        game->appendBuildProgress(station, text);
        EXPECT_EQ(text, c.expected) << c.model;
    }
    Mirror ship(46);
    ship.monsterType = &type;
    ship.setModelNameOnly("Models/Station/stationHull.mdl");
    String text;
    game->appendBuildProgress(ship, text);
    EXPECT_EQ(text, "") << "not a starbase";
}

TEST_F(EntityTooltipTest, AnEntityWithoutEntryHasNoText)
{
    EntityClient nothing;
    EXPECT_EQ(nothing.getTooltipText(false, true, true, true), "");
}

} // namespace entity_tooltip_test
