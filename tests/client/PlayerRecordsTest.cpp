// The local player's records and texts: the bestiary, the item comparison,
// the challenge modes, the title, the area announcements and the character
// sheet written to the log.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../support/GoldenText.h"
#include "../support/PackOverlay.h"
#include "../support/RulesTestSystems.h"
#include "../support/ScopedValue.h"
#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "client/Client.h"
#include "client/entities/EntityClient.h"
#include "client/items/InventoryClient.h"
#include "client/items/ItemClient.h"
#include "client/player/PlayerClient.h"
#include "client/skills/SkillClient.h"
#include "core/Color.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/StatNames.h"
#include "shared/covenants/CovenantBase.h"

namespace player_records_test {

using Events = std::vector<String>;

// The number the tests give the local player. Host reports the same number as the player's entity,
// and the character sheet test fills this slot of the host's table, so the three must agree.
const int playerIndex = 100;

// A monster kind whose archetype counts under the void moths' entry.
const char* const bestiaryFixture = R"(
FixtureMothKin
{
    Base                     ArchetypeVoidMoth
    BestiaryEntry            ArchetypeVoidMoth
}

MonsterFixtureMothKin
{
    Base                     MonsterTypeBase
    Archetype                FixtureMothKin
    Name                     "$$MonsterMothDrifterName$$"
    PluralName               "$$MonsterMothDrifterPlural$$"
    MinLevel                 1
    MaxLevel                 8
}
)";

// An entity that belongs to a given covenant. The index leads through Host::getCovenant to the
// covenant's race, so a value of 1 reaches host.covenants[1].
struct CovenantEntity : EntityClient {
    explicit CovenantEntity(int covenant) { covenantIndex = covenant; }
};

// A covenant with two recruit slots, of which slot 0 is empty and slot 1 holds "Vex". An index
// other than 1, in range or not, is answered as empty, with a null inventory and an empty name.
class RecruitCovenant : public ClientPlayerCovenant {
  public:
    int getRecruitSlotCount() override { return 2; }
    bool isRecruitSlotEmpty(int slot) override { return slot != 1; }
    InventoryBase* getRecruitInventory(int slot) override { return slot == 1 ? &inventory : nullptr; }
    String getRecruitName(int slot) override { return slot == 1 ? "Vex" : ""; }
    // Handed out by address, so a pointer from getRecruitInventory is good only while this
    // covenant lives. No test puts an item in it, which is why Vex has nothing to compare.
    InventoryClient inventory;
};

// A player whose screen texts and messages go into one list, so a test can check their order and
// that nothing else was shown. The covenant and the area names come from the test and not from a
// running game.
class TestPlayer : public PlayerClient {
  public:
    void showScreenText(const String& text) override { events.push_back("text " + text); }
    void showGameMessage(int type, const String& text) override
    {
        // The type is part of the event, so a message of another type fails the comparison. Type 3
        // gives the prefix "message 3 " that added() builds and the bestiary test cuts off again.
        events.push_back(formatString("message %d ", type) + text);
    }
    ClientPlayerCovenant* getPlayerCovenant() const override { return covenant; }
    // The name is built from the number, so expected texts need no level data: level 12 is "Sector
    // 12".
    String getLevelName(int level) const override { return formatString("Sector %d", level); }

    Events events;
    // Borrowed from the test that sets it, and null in the tests that need no recruits.
    ClientPlayerCovenant* covenant = nullptr;
};

// Stands in for the game around the player. It registers itself as the global entity host while it
// lives, so two of them must not exist at once.
class Host : public EntityClientHost {
  public:
    // The table has its full size from the start but holds null pointers, so a lookup in range
    // finds no entity until a test puts one there.
    Host() : table(EntityClient::tableSize, nullptr)
    {
        for (int i = 0; i < 2; ++i) {
            covenants.push_back(std::make_unique<CovenantBase>());
            // The covenant's own index equals its place in the vector. Covenant 0 is the player's,
            // as getPlayerCovenantIndex answers, and covenant 1 is left for a stranger.
            covenants.back()->covenantIndex = i;
        }
        setEntityClientHost(this);
    }
    ~Host() override { setEntityClientHost(nullptr); }
    EntityClient* getEntity(int index) override
    {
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
    // The entities are not owned. A test that puts a local one here has to take it out before that
    // entity goes.
    Array<EntityClient*> table;
    std::vector<std::unique_ptr<CovenantBase>> covenants;
};

class PlayerRecordsTest : public ::testing::Test {
  public:
    void SetUp() override
    {
        // The fixture joins the game's own data as one more database file, so its monster resolves
        // its base, archetype and names like a shipped one. An empty result means there is no pack
        // to start from.
        const String pack =
            packWithDatabaseFile("bestiary", "BestiaryFixture.gdb", "MonsterArchetype", bestiaryFixture);
        ASSERT_FALSE(pack.empty());
        // The engine must run before the player is made and before idOf is called, because both
        // the database and the rules come from it.
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::UserVars | TestSystem::Localization, pack));
        // gClient points at the fixture's client until ownClient is reset. The guard lives on the
        // heap because a local one would restore the old value as soon as SetUp returns.
        ownClient = std::make_unique<ScopedValue<Client*>>(gClient, &client);
        client.player = std::make_unique<TestPlayer>();
        // The client owns the player. This typed pointer is a borrowed view of it, and the cast
        // holds because the object was made on the line before.
        player = static_cast<TestPlayer*>(client.player.get());
        player->setEntityNumber(playerIndex);
    }
    void TearDown() override
    {
        // The player goes first, while gClient and the entity host are still in place for whatever
        // its destruction looks up. Only then is the former gClient restored.
        client.player.reset();
        ownClient.reset();
    }

    static int idOf(const char* name)
    {
        // A helper that returns a value cannot use the ASSERT macros, so a missing name is a
        // non-fatal failure and yields -1.
        const DatabaseEntry* entry = gDatabase->findEntry(name);
        EXPECT_NE(entry, nullptr) << name;
        return entry ? entry->getId() : -1;
    }
    static String added(const char* name)
    {
        // Builds the event as TestPlayer notes it. The name goes in as an untranslated "$$...$$"
        // key, so the expected text does not depend on the language.
        return "message 3 " + LocalizationSystem::makeKey("XAddedToBestiary", "%s", name);
    }
    ItemClient* place(InventoryBase& inventory, int group, int slot, ItemClient* item)
    {
        // The group grows only when the slot lies beyond its end and is never shrunk. Slot 6 needs
        // a size of 7.
        if (inventory.getInventorySize(group) <= slot)
            inventory.setInventorySize(group, slot + 1);
        inventory.setItem(group, slot, item, false, true);
        return item;
    }

    // Members are destroyed in reverse order, so the client and the host go while the engine still
    // runs. Keep the engine first.
    TestEngine engine;
    Host host;
    Client client;
    std::unique_ptr<ScopedValue<Client*>> ownClient;
    TestPlayer* player = nullptr;
};

// ---- Bestiary ----

TEST_F(PlayerRecordsTest, AKindIsAnnouncedOnceUnderItsBestiaryEntry)
{
    const int moth = idOf("ArchetypeVoidMoth");
    KillData* first = player->addKill(idOf("MonsterFixtureMothKin"));
    ASSERT_NE(first, nullptr);
    // The fixture's archetype has an entry of its own, but its BestiaryEntry field sends the kill
    // to the void moth.
    EXPECT_EQ(first->entryId, moth);
    EXPECT_EQ(first->count, 1);
    ASSERT_EQ(player->events, (Events{added("$$ArchetypeVoidMothName$$")}));
    String shown;
    // The message type is cut off first, as it is no part of the key. Translation then resolves
    // the sentence and the name key nested in it.
    shown.setFromUCString(gLocalizationSystem->translateText(player->events[0].substr(strlen("message 3 "))));
    EXPECT_EQ(shown, "Void Moth added to your bestiary.");

    player->events.clear();
    player->addKill(idOf("MonsterFixtureMothKin"));
    player->addKill(idOf("MonsterMothDrifter"));
    // Deaths have a list of their own, yet this first one brings no message, because the kills
    // have already put the moth in the bestiary.
    DeathData* death = player->addDeath(idOf("MonsterMothDrifter"));
    ASSERT_NE(death, nullptr);
    EXPECT_EQ(death->entryId, moth);
    EXPECT_EQ(death->count, 1);
    EXPECT_TRUE(player->events.empty()) << "a kind killed before is not new";
    EXPECT_EQ(player->kills.size(), 1u);
    // Three kills under one entry: the fixture's kind twice and the drifter once.
    EXPECT_EQ(player->getKillCount("ArchetypeVoidMoth"), 3);
    EXPECT_EQ(player->getDeathCount("ArchetypeVoidMoth"), 1);
    EXPECT_TRUE(player->isInBestiary("ArchetypeVoidMoth"));
    EXPECT_FALSE(player->isInBestiary("ArchetypeLeviathan"));
    EXPECT_EQ(player->getKillCount("NoSuchEntry"), 0);
}

TEST_F(PlayerRecordsTest, DeathsToCharactersCountTogetherAndTheirKillsApart)
{
    const int human = idOf("ArchetypeHuman");
    // Two different town characters as killers. Both deaths are filed under the human entry,
    // giving one record with a count of 2 and a single message.
    for (const char* killer : {"MonsterTownWarmaster", "MonsterTownApothecary"})
        player->addDeath(idOf(killer));
    ASSERT_EQ(player->deaths.size(), 1u);
    EXPECT_EQ(player->deaths[0]->entryId, human);
    EXPECT_EQ(player->deaths[0]->count, 2);
    EXPECT_EQ(player->events, (Events{added("$$ArchetypeHumanName$$")}));

    player->addKill(idOf("MonsterTownWarmaster"));
    player->addKill(idOf("MonsterTownApothecary"));
    // The same two characters as victims get a record each, under their own archetypes and in the
    // order they were killed.
    ASSERT_EQ(player->kills.size(), 2u);
    EXPECT_EQ(player->kills[0]->entryId, idOf("ArchetypeTownWarmaster"));
    EXPECT_EQ(player->kills[1]->entryId, idOf("ArchetypeTownApothecary"));
}

TEST_F(PlayerRecordsTest, ARaceSeenIsListedAndItsFirstKillCountsWithoutANewMessage)
{
    host.covenants[1]->setDefinition("RaceMeravin");
    CovenantEntity stranger(1);
    stranger.setEntityNumber(5);
    // Taking a target is enough to list its race. The way there is the stranger's covenant index 1
    // and the definition set on that covenant.
    player->setTarget(&stranger, false);
    const int race = idOf("RaceMeravin");
    ASSERT_EQ(player->kills.size(), 1u);
    EXPECT_EQ(player->kills[0]->entryId, race);
    // A count of 0 marks a race that was seen but not yet killed.
    EXPECT_EQ(player->kills[0]->count, 0);
    EXPECT_EQ(player->events, (Events{added("$$RaceMeravinName$$")}));

    player->events.clear();
    // The target is dropped and taken again, so the second sighting is a real change of target and
    // still adds neither an entry nor a message.
    player->setTarget(nullptr, false);
    player->setTarget(&stranger, false);
    player->addKill(race);
    EXPECT_EQ(player->kills.size(), 1u);
    // The kill raises the entry made by the sighting from 0 to 1 and adds no second one.
    EXPECT_EQ(player->kills[0]->count, 1);
    EXPECT_TRUE(player->events.empty());
    // The stranger is a local of this test and the player outlives it, so the target is released
    // here.
    player->setTarget(nullptr, false);
}

TEST_F(PlayerRecordsTest, AnIdTheDatabaseLacksIsNotRecorded)
{
    for (int id : {-1, 0x7fffffff, 987654321}) {
        EXPECT_EQ(player->addKill(id), nullptr) << id;
        EXPECT_EQ(player->addDeath(id), nullptr) << id;
    }
    EXPECT_TRUE(player->kills.empty());
    EXPECT_TRUE(player->deaths.empty());
}

// ---- Item comparison ----

TEST_F(PlayerRecordsTest, TheComparisonHeaderNamesWhoseEquipmentIsCompared)
{
    RecruitCovenant covenant;
    player->covenant = &covenant;
    const String instructions = getColorCode(8) + "$$EquippedComparisonInstructions$$" + getColorCode(145);
    ItemClient item;
    item.equipLocation = 5;

    // The string starts with other text to tell two outcomes apart: a comparison replaces it, and
    // an item with nothing to compare leaves it as it was.
    String text = "tooltip";
    player->getItemComparisonText(&item, false, false, false, text);
    EXPECT_EQ(text, "$$CurrentlyEquipped$$\n" + instructions + "  $$NoComparisonItem$$");

    // The selection starts at -1, the player's own equipment. One step on would be slot 0, which
    // is empty, so it ends at slot 1.
    player->scrollComparison(1);
    EXPECT_EQ(player->selectedRecruit, 1) << "the empty slot 0 is passed over";
    text = "tooltip";
    player->getItemComparisonText(&item, false, false, false, text);
    EXPECT_EQ(text, LocalizationSystem::makeKey("EquippedBy", "%s", "Vex") + instructions +
                        "  $$RecruitCantHold$$");

    item.equipLocation = EquipSlotNone;
    text = "tooltip";
    player->getItemComparisonText(&item, false, false, false, text);
    EXPECT_EQ(text, "tooltip") << "no equipped item of its kind";
    // After slot 1 there is no further recruit, so the selection returns to -1 and the player's
    // own equipment.
    player->scrollComparison(1);
    EXPECT_EQ(player->selectedRecruit, -1);
}

TEST_F(PlayerRecordsTest, ARelicIsComparedWithItsVaultInTheHouse)
{
    RecruitCovenant covenant;
    player->covenant = &covenant;
    ItemClient relic;
    relic.itemType = ItemTypeRelic;
    // The index counts from 0 while the header counts from 1, so index 2 is shown as relic slot 3.
    player->relicSlotIndex = 2;
    InventoryBase& inventory = *player->getClientInventory();
    place(inventory, InventoryGroupIndexHouse, 2, new ItemClient());
    const String head = LocalizationSystem::makeKey("InRelicSlotX", "%d", 3) + getColorCode(8) +
                        "$$RelicSlotCompareScroll$$" + getColorCode(145);

    String text;
    player->getItemComparisonText(&relic, false, false, false, text);
    EXPECT_EQ(text, head + "  $$GuardRelicCompareNone$$") << "slot 2 is the guard bay, not the vault";
    // For relic slot index 2 the relic compared lies in house slot 6, four places further on than
    // the index.
    place(inventory, InventoryGroupIndexHouse, 6, new ItemClient());
    text.clear();
    player->getItemComparisonText(&relic, false, false, false, text);
    // Only the header is compared exactly. What follows is the placed item's own description, and
    // for that it is enough that the text for an empty vault is gone.
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_EQ(text.find("GuardRelicCompareNone"), String::npos);

    // From index 2, three steps on make 5, which wraps round four vaults to 1.
    player->scrollComparison(3);
    EXPECT_EQ(player->relicSlotIndex, 1) << "the four vaults wrap round";
}

// ---- Texts ----

TEST_F(PlayerRecordsTest, TheChallengeModesListTheirTextsInOrder)
{
    EXPECT_EQ(player->getChallengeModeText(false), "");
    EXPECT_EQ(player->getChallengeModeText(true), "");
    // The cursed flag is set first, yet hardcore comes first in both texts: the order is that of
    // the list and not of the setting.
    player->playerFlags[PlayerFlagCursed] = true;
    player->playerFlags[PlayerFlagHardcore] = true;
    EXPECT_EQ(player->getChallengeModeText(false),
              "$$CharacterOptions$$ - $$HardcoreModeAbbrev$$ $$CursedModeAbbrev$$");
    EXPECT_EQ(player->getChallengeModeText(true),
              "$$CharacterOptions$$:\n$$HardcoreMode$$\n$$CursedMode$$\n");
    String listed = "Nova";
    // The short form is added in parentheses behind the text already in the string, which is kept.
    player->appendChallengeModeText(false, true, listed);
    EXPECT_EQ(listed, "Nova ($$CharacterOptions$$ - $$HardcoreModeAbbrev$$ $$CursedModeAbbrev$$)");
}

TEST_F(PlayerRecordsTest, TheTitleRanksByLevelAndTakesOnlyTheHighestStatus)
{
    // The levels sit on both sides of a limit: 50 is a master and 49 an expert, 10 an amateur and
    // 9 an apprentice.
    const struct {
        int level;
        const char* rank;
    } ranks[] = {{100, "$$Grandmaster$$"},
                 {50, "$$Master$$"},
                 {49, "$$Expert$$"},
                 {10, "$$Amateur$$"},
                 {9, "$$Apprentice$$"}};
    for (const auto& r : ranks) {
        player->stats.set(StatLevel, r.level);
        EXPECT_EQ(player->getTitleText(),
                  LocalizationSystem::makeKey("PlayerTitle", "%d %s %s %s", r.level, r.rank, "", ""))
            << r.level;
    }
    player->stats.set(StatLevel, 9);
    const String plain = player->getTitleText();
    player->playerFlags[PlayerFlagStatusElite] = true;
    player->playerFlags[PlayerFlagStatusLegend] = true;
    // Only the lower status has a text so far. The player holds both, and the higher one without a
    // text leaves the title plain.
    gLocalizationSystem->addTranslation(U"OrlStatusElite", U"Elite");
    EXPECT_EQ(player->getTitleText(), plain) << "the legend's text is missing; elite is not asked";
    gLocalizationSystem->addTranslation(U"OrlStatusLegend", U"Legend");
    EXPECT_EQ(player->getTitleText(), plain + " ($$OrlStatusLegend$$)");
}

TEST_F(PlayerRecordsTest, AnAreaIsAnnouncedOnArrivalAsDiscoveredOnlyTheFirstTime)
{
    player->levelsVisited.assign(20, false);
    player->levelsVisited[5] = true;
    // The steps build on each other. Staying on level 12 says nothing, and level 0 is entered
    // without being discovered although it is not marked visited. Level -1 is silent but counts as
    // having left, so the return to level 0 is announced again.
    const struct {
        int level;
        Events expected;
    } steps[] = {
        {12, {"text $$Discovered$$ Sector 12"}}, {12, {}}, {5, {"text $$Entering$$ Sector 5"}},
        {0, {"text $$Entering$$ Sector 0"}},     {-1, {}}, {0, {"text $$Entering$$ Sector 0"}},
    };
    for (const auto& step : steps) {
        player->events.clear();
        player->setPosition(Position(step.level, Vector2(10.0f, 10.0f)));
        player->updateAreaName();
        EXPECT_EQ(player->events, step.expected) << step.level;
    }
    // The mark is set by hand here, in place of the server. The last area announced was level 0,
    // so level 12 is an arrival once more.
    player->levelsVisited[12] = true;
    player->setPosition(Position(12, Vector2(10.0f, 10.0f)));
    player->events.clear();
    player->updateAreaName();
    EXPECT_EQ(player->events, (Events{"text $$Entering$$ Sector 12"})) << "the server has marked it visited";
}

// ---- The character sheet ----

TEST_F(PlayerRecordsTest, TheCharacterSheetIsWrittenToTheLog)
{
    // Health is set on an entity in the host's table and not in the player's stats. The player is
    // tied to that entity by the index playerIndex.
    EntityClient own;
    own.setEntityNumber(playerIndex);
    own.setMaxHealth(240);
    own.setHealth(180);
    host.table[playerIndex] = &own;
    player->setEntityIndex(playerIndex);
    player->setEntityName("Nova");
    player->characterClass = gGameRules->findCharacterClass("ClassFighterPilot");
    ASSERT_NE(player->characterClass, nullptr);
    // The values all differ, so a line of the sheet that reads the wrong stat shows up against the
    // stored text.
    const struct {
        CharacterStat stat;
        int value;
    } stats[] = {{StatLevel, 12},          {StatPower, 30},          {StatMaxPower, 45},
                 {StatAttack, 61},         {StatDefense, 40},        {StatArmor, 22},
                 {StatMinDamage, 7},       {StatMaxDamage, 15},      {StatReputationLevel, 3},
                 {StatMoney, 12345},       {StatStrength, 20},       {StatAttributePointsLeft, 4},
                 {StatSkillPointsLeft, 2}, {StatResistanceFire, 10}, {StatSecretsFound, 6}};
    for (const auto& s : stats)
        player->stats.set(s.stat, s.value);
    player->funStats.set(CharacterFunStatKills, 87);
    player->funStats.set(CharacterFunStatDeaths, 2);
    player->funStats.set(CharacterFunStatGoldFound, 5400);
    // 3723000 ms are 3723 s, which is 1 hour, 2 minutes and 3 seconds, so each part of the time
    // has a value of its own.
    player->funStats.set(CharacterFunStatTimePlayedMilliSeconds, 3723000);
    player->funStats.set(CharacterFunStatGamesWon, 1);
    player->skills->addSkill(gGameRules->findSkillDefinition("SkillPilotWingman"), player, 1, 2, true, 3);
    // The second skill has zeros where the first has 1 and 2, so the sheet covers both kinds of
    // row.
    player->skills->addSkill(gGameRules->findSkillDefinition("SkillPilotGunBurst"), player, 0, 0, true, 1);
    player->writeCharacterSheetToLog();
    std::string log;
    // The lines are joined with nothing between them, so line breaks in the stored text are those
    // the sheet itself wrote.
    for (const String& line : player->logLines)
        log += line.c_str();
    goldentext::expectMatches("player", "CharacterSheet", log);
    // The entity is a local and the host outlives it, so its slot is emptied before the test
    // returns.
    host.table[playerIndex] = nullptr;
}

} // namespace player_records_test
