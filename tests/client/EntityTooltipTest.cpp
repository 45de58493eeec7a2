// The tooltip text of an entity mirror: rank titles of monster names and
// the text of a ground item with and without the click hints.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "ClientWorldQueryWorld.h"
#include "assets/Database.h"
#include "client/covenants/CovenantClient.h"
#include "client/entities/EntityClient.h"
#include "client/game/GameClient.h"
#include "client/player/PlayerClient.h"
#include "client/entities/StatusEffectClient.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "rules/PlanetType.h"
#include "assets/LocalizationSystem.h"
#include "core/UserVarSystem.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "shared/World.h"

namespace entity_tooltip_test {

using client_world_query::ClientWorldQueryWorld;

// Sets up entities by hand in a client world, asks for their tooltip or a part of it, and compares
// the result with the expected string. SetUp makes the world first, so the database, rules and
// user variables are in place when a test body runs. Entry then supplies a database entry made of
// chosen keys, Mirror the entity that uses it, and getTooltipText or a game append method turns
// the two into text. Tests that change shared state, such as ui_showSimpleTips, set it again
// before they end.
class EntityTooltipTest : public ::testing::Test, protected ClientWorldQueryWorld {
  protected:
    void SetUp() override
    {
        // make() returns null on success and otherwise the reason, which the assertion prints. A
        // fatal failure here keeps the test body from running on a half-made world.
        const char* why = make();
        ASSERT_EQ(why, nullptr) << why;
    }
};

// For both ranks the text starts with the rank's colour code. Champion goes after the name and
// level, Elite in front of the name; a normal monster gets neither colour nor title.
TEST_F(EntityTooltipTest, MonsterTitlesDecorateTheNameByRank)
{
    const String uncommon = gGameRules->getMonsterRarityColorCode(MonsterRarityUncommon);
    const String rare = gGameRules->getMonsterRarityColorCode(MonsterRarityRare);
    const struct {
        int rarity;
        // hide drops the title and the level but keeps the colour: the rare row of level 3 yields
        // just the colour and N. show adds the level, though a level of 0 is left out even then.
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

// The hints need both a call that is not brief and ui_showSimpleTips switched on; taking away
// either leaves exactly the head.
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

// Rarity decides how far up the Base chain the name is taken from: 5 goes one link up, 7 to the
// third. The chain here is TipUnique, plain, nothing, so 7 runs off its end and gives an empty
// name, not the item's own Lesser.
TEST_F(EntityTooltipTest, ARareItemIsNamedByTheEntryUpItsBaseChain)
{
    // The top of a shipped item's chain: one link above the fixture, then none.
    DatabaseEntry* plain = gDatabase->getFirstEntryOfType(DbTypeItem);
    ASSERT_NE(plain, nullptr);
    // Climbs to an entry without a base, so that exactly one link lies above TipUnique, however
    // deep the shipped item sits.
    while (plain->getBase())
        plain = plain->getBase();
    DatabaseEntry unique(gDatabase, "TipUnique");
    unique.setKey("Type", "Item");
    // Base holds a name, not a pointer. getBase resolves it, and the assertion below makes sure
    // that it found this very entry.
    unique.setKey("Base", plain->getName());
    unique.setKey("Name", "Lesser");
    ASSERT_EQ(unique.getBase(), plain);
    // When the root has no name of its own, the item's name Lesser is expected instead.
    const String topName = plain->getString("Name").empty() ? String("Lesser") : plain->getString("Name");
    const String hints = "^c008\n$$LeftClickToPickUp$$\n$$HoldDownAltToSeeAllItemsOnGround$$^c145";
    const struct {
        const char* what;
        int rarity;
        String name;
    } cases[] = {
        {"one link up for a unique", 5, topName},
        {"a chain that ends before the third link names nothing", 7, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EntityClient item;
        item.setEntityNumber(51);
        item.setDatabaseEntry(&unique);
        item.itemRarity = c.rarity;
        item.itemIdentified = true;
        const String color = gGameRules->getItemColorCode(item.itemRarity, item.itemType, &unique);
        EXPECT_EQ(item.getTooltipText(false, true, true, false), color + c.name + " ($$Identified$$)^c145" + hints);
    }
}

// A fixture entry outside the database's table, typed by its own "Type".
struct Entry {
    // Needs the world already made, since the entry is built on gDatabase.
    Entry(const char* name, std::initializer_list<std::pair<const char*, const char*>> keys) : entry(gDatabase, name)
    {
        for (const auto& key : keys)
            entry.setKey(key.first, key.second);
    }
    // Held by value, and mirrors are given its address, so an Entry has to stay in scope as long
    // as a mirror uses it.
    DatabaseEntry entry;
};

// A mirror whose replicated and drawn fields a test sets directly.
struct Mirror : EntityClient {
    explicit Mirror(int index) { setEntityNumber(index); }
    void setLight(LightType value) { lightType = value; }
    void setModelNameOnly(const String& name) { modelName = name; }
};

// Prefix and name sit on two different effects, so the text has to be gathered across the list.
// The result replaces the entry's own name: neither Drone nor a click hint is left.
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

// The two gates differ only in HideUnknownDest and lead to the same spot. The hiding one puts a
// question mark where the other puts the level's name.
TEST_F(EntityTooltipTest, AGateHidingAnUnmappedDestinationShowsAQuestionMark)
{
    Entry gateEntry("TipGate", {{"Type", "Object"}, {"Gate", "1"}, {"Name", "JumpGate"}, {"HideUnknownDest", "1"}});
    Entry openEntry("TipOpenGate", {{"Type", "Object"}, {"Gate", "1"}, {"Name", "JumpGate"}});
    // Levels count from 0, so a destination on level 2 needs at least three of them.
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

// The destination is matched against the player's two stored gate positions. (20, 20) is the raid
// gate and names the nearest covenant, (30, 30) is the player's gate and names the level, and (5,
// 5) matches neither and gets GateToHome. With townIsFirstLevel off, even the raid position gives
// a plain gate.
TEST_F(EntityTooltipTest, AGateIntoTheTownLevelNamesWhereItLeads)
{
    Entry gateEntry("TipTownGate", {{"Type", "Object"}, {"Gate", "1"}, {"Name", "JumpGate"}});
    const bool townFirst = gGameRules->townIsFirstLevel;
    const Position raid(0, Vector2(20.0f, 20.0f));
    const Position home(0, Vector2(30.0f, 30.0f));
    player().raidGatePosition = raid;
    player().playerGatePosition = home;
    const CovenantClient* nearest = game->getNearestCovenant(raid);
    ASSERT_NE(nearest, nullptr);
    const String raidText = "$$GateTo$$ " + game->getCovenantName(nearest->covenantIndex);
    const struct {
        const char* what;
        bool townIsFirst;
        Position to;
        String text;
    } cases[] = {
        {"the raid gate's place: the nearest covenant", true, raid, raidText},
        {"the player's gate: the level", true, home, "$$GateTo$$ " + gWorld->getLevelName(0)},
        {"elsewhere in the town", true, Position(0, Vector2(5.0f, 5.0f)), "GateToHome"},
        {"the town not first: a plain gate", false, raid, "GateXToY"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gGameRules->townIsFirstLevel = c.townIsFirst;
        Mirror gate(50);
        gate.setDatabaseEntry(&gateEntry.entry);
        gate.gateDestination = c.to;
        const String text = gate.getTooltipText(true, true, true, false);
        // A search rather than equality, so a row can give a bare key such as GateToHome without
        // spelling out what surrounds it.
        EXPECT_NE(text.find(c.text), String::npos) << text;
    }
    gGameRules->townIsFirstLevel = townFirst;
}

// The offer depends on the covenant: a stone of the player's own is used, one of another covenant
// is attacked. A toggle takes its hint from the entry's UseTip. Without tips the whole ^c008 block
// goes and the description stays.
TEST_F(EntityTooltipTest, LifeStonesAndTogglesOfferWhatThePlayerMayDo)
{
    Entry stone("TipStone", {{"Type", "Object"}, {"LifeStone", "1"}, {"Name", "Beacon"}});
    // Desc is joined straight to the name, so its leading space is what separates Lever from
    // Rusty.
    Entry lever("TipLever", {{"Type", "Object"}, {"ToggleUsableObject", "1"}, {"Name", "Lever"},
                             {"Desc", " Rusty."}, {"UseTip", "Pull it"}});
    const int ownCovenant = game->getPlayerCovenantIndex();
    ASSERT_NE(ownCovenant, -1);
    const int otherCovenant = ownCovenant == 0 ? 3 : 0;
    const struct {
        const char* what;
        Entry* entry;
        int covenant;
        bool tips;
        String end;
    } cases[] = {
        {"the own covenant's stone heals", &stone, ownCovenant, true,
         "\n$$SlowlyHealsCharactersWhenUsed$$^c008\n$$LeftClickToUse$$^c145"},
        {"without tips it only says so", &stone, ownCovenant, false, "\n$$SlowlyHealsCharactersWhenUsed$$"},
        {"another covenant's stone is attacked", &stone, otherCovenant, true, "^c008\n$$LeftClickToAttack$$^c145"},
        {"a toggle shows its own tip", &lever, -1, true, "Lever Rusty.^c008\nPull it^c145"},
        {"a toggle without tips keeps its description", &lever, -1, false, "Lever Rusty."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gUserVarSystem->findOrCreate("ui_showSimpleTips", "1", true)->setInt(c.tips ? 1 : 0, true);
        Mirror object(52);
        object.setDatabaseEntry(&c.entry->entry);
        object.setCovenantIndex(c.covenant);
        const String text = object.getTooltipText(false, true, true, false);
        // Guards the subtraction below: sizes are unsigned, so a text shorter than the expected
        // end would wrap round to a huge start position.
        ASSERT_GE(text.size(), c.end.size()) << text;
        EXPECT_EQ(text.substr(text.size() - c.end.size()), c.end) << text;
    }
    gUserVarSystem->findOrCreate("ui_showSimpleTips", "1", true)->setInt(1, true);
}

// Both mirrors share one entry with CanAttack set, and the light type alone makes the first a
// planet. That removes the attack hint, while the name still opens the text.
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

// The size and type line needs four things at once: a planet, explored, with a planet type, and a
// text that is not brief. Each row after the first takes one of them away, and the brief call is
// tried on every row.
TEST_F(EntityTooltipTest, AnExploredPlanetShowsItsSizeAndType)
{
    Entry world("TipWorld", {{"Type", "MonsterType"}, {"Name", "Thule"}});
    PlanetType ocean;
    ocean.name = "Ocean";
    MonsterType type;
    type.planetType = &ocean;
    // The size becomes part of a key, so 2 gives $$PlanetSizeName2$$ in the expected line.
    type.planetSize = 2;
    const String line =
        "\n" + LocalizationSystem::makeKey("PlanetSizeTypeName", "%s %s", "$$PlanetSizeName2$$", "Ocean");
    const struct {
        const char* what;
        bool planet, unexplored, typed;
        bool shown;
    } cases[] = {
        {"explored", true, false, true, true},
        {"unexplored", true, true, true, false},
        {"no planet type", true, false, false, false},
        {"not a planet", false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Mirror planet(47);
        planet.setDatabaseEntry(&world.entry);
        planet.monsterType = c.typed ? &type : nullptr;
        if (c.planet)
            planet.setLight(LightTypePlanet);
        // flagUnexplored is a bit number, not a mask, hence the shift.
        if (c.unexplored)
            planet.setFlags(1u << EntityClient::flagUnexplored);
        const String text = planet.getTooltipText(false, true, true, false);
        EXPECT_EQ(text.find(line) != String::npos, c.shown) << text;
        EXPECT_EQ(text.find("$$UnexploredPlanet$$") != String::npos, c.unexplored) << text;
        EXPECT_EQ(planet.getTooltipText(true, true, true, false).find(line), String::npos) << "brief";
    }
    EXPECT_EQ(PlanetType::getPlanetText(nullptr, 2), "");
}

// A customName that is not empty wins over the entry's name. The description is no hint, so it
// stays when tips are off.
TEST_F(EntityTooltipTest, AChestShowsTheNameTheServerGaveIt)
{
    Entry crate("TipCrate", {{"Type", "Chest"}, {"Name", "Crate"}, {"Desc", "Sealed."}});
    const String hints = "^c008\n$$LeftClickToOpen$$";
    const struct {
        const char* what;
        const char* own;
        bool tips;
        String start;
        bool hinted;
    } cases[] = {
        {"the entry's name", "", true, "Crate^c145Sealed.", true},
        {"its own name", "Ada's Cache", true, "Ada's Cache^c145Sealed.", true},
        {"tips off keep the description", "", false, "Crate^c145Sealed.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gUserVarSystem->findOrCreate("ui_showSimpleTips", "1", true)->setInt(c.tips ? 1 : 0, true);
        Mirror chest(48);
        chest.setDatabaseEntry(&crate.entry);
        chest.customName = c.own;
        const String text = chest.getTooltipText(false, true, true, false);
        EXPECT_NE(text.find(c.start), String::npos) << text;
        EXPECT_EQ(text.find("^c008") != String::npos, c.hinted) << text;
    }
    gUserVarSystem->findOrCreate("ui_showSimpleTips", "1", true)->setInt(1, true);
}

// An entity is the player's own when its number equals the host's player index, here 49; Nova then
// replaces the entry's Hull. anyKind adds the name and the third flag the mark, independently,
// which is why the mark alone keeps its leading space.
TEST_F(EntityTooltipTest, TheOwnEntityShowsThePlayersName)
{
    Entry ship("TipOwnShip", {{"Type", "Object"}, {"Name", "Hull"}});
    player().setEntityName("Nova");
    struct OwnIs49 : EntityClientHost {
        int getPlayerEntityIndex() override { return 49; }
    } host;
    // The host is a local object behind a global pointer, so the pointer is cleared before the
    // test returns.
    setEntityClientHost(&host);
    Mirror own(49);
    own.setDatabaseEntry(&ship.entry);
    EXPECT_EQ(own.getTooltipText(false, true, false, false), "Nova");
    EXPECT_EQ(own.getTooltipText(false, true, true, false), "Nova ($$YourCharacter$$)");
    EXPECT_EQ(own.getTooltipText(false, false, true, false), " ($$YourCharacter$$)") << "anyKind names it";
    EXPECT_EQ(own.getTooltipText(false, false, false, false), "");
    setEntityClientHost(nullptr);
}

// Progress is the model's place in the list over the list's length plus one: with two building
// models the first gives 1/3, shown as 33%, and the second 2/3, rounded to 67%. A model outside
// the list adds nothing.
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
    // Same type and model as the second row but no archetype, so the percentage depends on the
    // starbase flag too.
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
