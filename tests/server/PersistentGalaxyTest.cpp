// The persistent galaxy: choosing its name, its file (every version the
// reader knows, damaged files refused and never overwritten), fallen heroes,
// covenant unlocks, remembered relations, picks and escalating quest kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "assets/Database.h"
#include "assets/NameGeneratorSystem.h"
#include "core/PackedData.h"
#include "core/RandomGenerator.h"
#include "core/UserVarSystem.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/StatNames.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/game/Game.h"
#include "server/game/PersistentGalaxy.h"
#include "server/quests/Quest.h"
#include "shared/World.h"
#include "shared/items/ItemBase.h"

#include "../support/ServerTestWorld.h"

namespace {

// Quest kinds the galaxy follows, with the chances escalation scales.
const char* const questEntries = R"(
QuestGalaxyHunt
{
    Type                     Quest
    RandomQuestChance        4
    RandomEventChance        6
    WeightByPersistentUnrest 1
}
QuestGalaxyRaid
{
    Type                     Quest
    RandomQuestChance        2
    RandomEventChance        0
}
QuestGalaxyCapped
{
    Type                     Quest
    RandomQuestChance        1
    RandomEventChance        1
}
QuestGalaxyUnfollowed
{
    Type                     Quest
    RandomQuestChance        1
}
GameSystemGalaxyTest overrides GameSystem
{
    PersistentQuest          QuestGalaxyHunt
    PersistentQuest          QuestGalaxyRaid
    PersistentQuest          QuestGalaxyCapped
    PersistentQuestEscalationMult 2
    PersistentQuestChanceMult     1
    PersistentQuestMaxChanceMult  3
}
)";

// Makes the hardcore answer a plain field, true unless a test clears it, because addFallenHero
// remembers hardcore heroes alone and most tests here need a hero who is remembered.
class HardcorePlayer : public TestPlayer {
  public:
    bool isHardcore() const override { return hardcore; }
    bool hardcore = true;
};

// A shipped sword of the rarity, told apart by its seed: its random
// modifiers make the rarity, which the record rebuilds (rarities without
// random modifiers are set by hand).
ItemBase* makeItem(int rarity, uint32_t seed)
{
    // The modifiers are taken by index, one for each the rarity asks for, so makeItem serves
    // rarities with at most four random modifiers.
    const char* const modifiers[] = {"ModifierStrength1", "ModifierDexterity1", "ModifierVitality1",
                                     "ModifierSpirit1"};
    auto* item = new ItemBase;
    item->randomSeed = seed;
    item->setDatabaseEntry(gDatabase->findEntry("WeaponSword1"));
    const int count = gGameRules->getItemRandomMagicModifiers(rarity);
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(item->addModifier(gDatabase->findEntry(modifiers[i]), 0.5f, true));
    // The order matters: the database entry first, then the modifiers, and applyModifiers after
    // the last of them, since the rarity is worked out from the whole set. The check at the end
    // catches a rule change that would give another rarity.
    item->applyModifiers();
    EXPECT_TRUE(item->validate());
    if (count == 0)
        item->rarity = rarity;
    EXPECT_EQ(item->rarity, rarity);
    return item;
}

// Joins a server world with a galaxy of the test's own, hooked into the game so that events such
// as changeRelation and winGame reach it. Two kinds of index are in use. Records and their
// relations go by the definition's index, from definitionIndex(), while calls such as
// rememberRelationChange take the covenant's index in the game, which follows the order of
// addCovenant(). Galaxy files lie in the user folder's chars, where the tests read and write their
// raw bytes.
class PersistentGalaxyTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        galaxy = std::make_unique<PersistentGalaxy>();
        game().setPersistentGalaxy(galaxy.get());
    }
    void TearDown() override
    {
        // The galaxy is declared after world and is destroyed before it, so the game has to let go
        // of it here. gGame is checked because TearDown also runs when SetUp failed early.
        if (gGame)
            gGame->setPersistentGalaxy(nullptr);
    }

    // Entry text on top of the shipped pack; an "overrides" entry replaces
    // the keys it names.
    void parse(const std::string& text)
    {
        // Each call opens a sub-database with a name and number of its own, counted by nextFile,
        // so a test may parse more than once. The text parsed next goes into the one just opened.
        ASSERT_TRUE(gDatabase->loadSubDatabase("galaxy-test-" + std::to_string(nextFile) + ".gdb", DbTypeNone,
                                               9000 + nextFile, -1));
        ++nextFile;
        gDatabase->parseText(reinterpret_cast<const unsigned char*>(text.data()),
                             static_cast<int>(text.size()));
    }
    void useQuestKinds()
    {
        parse(questEntries);
        // The galaxy was made before these entries existed, and reset() rebuilds its quest records
        // from the PersistentQuest list. They keep the order of that list, so tests use quests[0]
        // for the hunt, quests[1] for the raid and quests[2] for the capped kind.
        galaxy->reset();
        ASSERT_EQ(galaxy->quests.size(), 3u);
    }

    int definitionIndex(const char* name) const { return gGameRules->getCovenantDefinitionIndex(name); }
    CovenantDefinition* definition(const char* name) const
    {
        return gGameRules->getCovenantDefinition(definitionIndex(name));
    }
    Covenant* addCovenant(const char* definitionName, bool playerControlled = false)
    {
        auto* covenant = new Covenant;
        covenant->definition = definition(definitionName);
        // A misspelt definition name is reported here and the helper goes on, so this is the
        // message to look at first when a later check on the record fails.
        EXPECT_NE(covenant->definition, nullptr) << definitionName;
        covenant->name = definitionName;
        covenant->playerControlled = playerControlled;
        return world.addCovenant(covenant);
    }
    HardcorePlayer* addHero(int level = 1)
    {
        auto* hero = new HardcorePlayer;
        hero->setPosition(Position(level, Vector2(100.0f, 100.0f)));
        // On -1 the table has not taken the hero, so it is deleted here and the caller gets null;
        // callers check for that before they use it.
        if (game().getEntityTable().addEntity(hero) == -1) {
            delete hero;
            ADD_FAILURE() << "no room for the hero";
            return nullptr;
        }
        return hero;
    }
    bool anyLineContains(const char* text) const
    {
        // Lines to all clients and lines to single players are kept apart by the connection. Both
        // are searched, so a test need not know which way a message went.
        for (const String& line : world.connection.toAllClients)
            if (line.find(text) != String::npos)
                return true;
        for (const auto& entry : world.connection.lines)
            for (const String& line : entry.second)
                if (line.find(text) != String::npos)
                    return true;
        return false;
    }

    // Expects the name as it looks in the file system, with the characters a file name cannot hold
    // already removed.
    String fileOf(const String& name) const { return world.engine.userFolder() + "/chars/" + name + ".pwl"; }
    static std::vector<char> readBytes(const String& path)
    {
        std::ifstream in(path.c_str(), std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void writeBytes(const String& path, const std::vector<char>& bytes)
    {
        // A test may write a file before any galaxy was saved, when chars does not exist yet. The
        // trunc below makes a shorter case replace a longer one without leaving its tail.
        std::filesystem::create_directories(std::filesystem::path(path.c_str()).parent_path());
        std::ofstream(path.c_str(), std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
    }
    static std::vector<char> bytesOf(const PackedData& data)
    {
        return std::vector<char>(data.getData(), data.getData() + data.getSize());
    }

    Game& game() { return world.game(); }

    ServerTestWorld world;
    std::unique_ptr<PersistentGalaxy> galaxy;
    int nextFile = 0;
};

// ---- The name and the file ----

TEST_F(PersistentGalaxyTest, TheRequestedTextPicksTheName)
{
    gUserVarSystem->setVar("LastPersistentWorldName", "Orion");
    // The two tokens match in any mix of cases, but as a whole: with a blank at the end the text
    // is an ordinary name. A null name in a row means that the name is generated and worked out in
    // the loop.
    struct Case {
        const char* requested;
        bool generated;
        const char* name;
    } cases[] = {
        {"$$NewPersistentWorld$$", true, nullptr},
        {"$$newpersistentWORLD$$", true, nullptr},
        {"", true, nullptr},
        {"$$LastPersistentWorld$$", false, "Orion"},
        {"$$LASTpersistentworld$$", false, "Orion"},
        {"Andromeda", false, "Andromeda"},
        {"$$LastPersistentWorld$$ ", false, "$$LastPersistentWorld$$ "},
    };
    for (const Case& c : cases) {
        // Each choice names the galaxy the next "$$LastPersistentWorld$$" gets.
        gUserVarSystem->setVar("LastPersistentWorldName", "Orion");
        // A generated name depends on the next number of random stream 0. The expected name is
        // made from seed 77 first, and then the seed is set again so that choose() draws the same
        // number.
        setRandomSeed(0, 77);
        String expected = c.name ? String(c.name) : String();
        if (c.generated) {
            expected = gNameGeneratorSystem->generateName("galaxies", randomNext(0));
            setRandomSeed(0, 77);
        }
        galaxy->choose(c.requested);
        EXPECT_FALSE(galaxy->getName().empty()) << c.requested;
        EXPECT_EQ(galaxy->getName(), expected) << c.requested;
        EXPECT_EQ(gUserVarSystem->getStringVar("LastPersistentWorldName"), expected) << c.requested;
    }
}

TEST_F(PersistentGalaxyTest, TheFakeGameHasNoGalaxy)
{
    galaxy->choose("Andromeda");
    game().getWorldState().fakeGame = true;
    galaxy->choose("Cassiopeia");
    // In the fake game choose() empties the name and leaves the remembered one alone, so the next
    // real game can still go back to Andromeda.
    EXPECT_EQ(galaxy->getName(), "");
    EXPECT_EQ(gUserVarSystem->getStringVar("LastPersistentWorldName"), "Andromeda");
    // The name is set past choose(), so it is save() itself that has to decline. It still returns
    // true, since writing nothing is no failure here.
    galaxy->name = "Cassiopeia";
    EXPECT_TRUE(galaxy->save());
    EXPECT_FALSE(std::filesystem::exists((world.engine.userFolder() + "/chars").c_str()))
        << "the fake game writes no galaxy";
}

TEST_F(PersistentGalaxyTest, FileNamesLoseTheCharactersAFileNameCannotHold)
{
    // The characters are dropped and not replaced: "Far:Away" becomes FarAway, and "../../Escape"
    // loses its dots and slashes, so it cannot lead to another folder.
    struct Case {
        const char* name;
        const char* file;
    } cases[] = {
        {"Far:Away", "FarAway"},
        {"Deep/Space", "DeepSpace"},
        {"../../Escape", "Escape"},
        {"a\\b?c*d<e>f\"g|h.i", "abcdefghi"},
    };
    for (const Case& c : cases) {
        galaxy->name = c.name;
        EXPECT_TRUE(galaxy->save()) << c.name;
        EXPECT_TRUE(std::filesystem::exists(fileOf(c.file).c_str())) << c.name;
    }
    int files = 0;
    // The whole user folder is walked and not just chars, so a file put in some other folder below
    // it would be counted too. Four names must give four files.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(world.engine.userFolder().c_str()))
        files += entry.is_regular_file() && entry.path().extension() == ".pwl";
    EXPECT_EQ(files, 4) << "every file lies in the user folder's chars";
}

TEST_F(PersistentGalaxyTest, ANameWithNothingLeftSavesNothing)
{
    // These names consist of dropped characters alone, so the file name would be empty. save()
    // then fails with one logged error, while load() treats it like a galaxy without a file.
    for (const char* name : {":/.", "..", "|?*"}) {
        galaxy->name = name;
        world.log().clear();
        EXPECT_FALSE(galaxy->save()) << name;
        EXPECT_EQ(world.log().count(LogErrorLevel), 1) << name;
        EXPECT_TRUE(galaxy->load()) << name << ": nothing to read is an empty galaxy";
    }
    EXPECT_FALSE(std::filesystem::exists((world.engine.userFolder() + "/chars").c_str()));
    // An empty name differs from a name that ends up empty: it means that no galaxy is chosen, so
    // save() succeeds without writing.
    galaxy->name.clear();
    EXPECT_TRUE(galaxy->save()) << "no galaxy: nothing to write, nothing failed";
}

TEST_F(PersistentGalaxyTest, ChoosingAnotherGalaxyWritesTheOldOneFirst)
{
    addCovenant("RaceMeravin");
    addCovenant("RaceHraskeld");
    galaxy->choose("Alpha");
    EXPECT_FALSE(std::filesystem::exists(fileOf("Alpha").c_str())) << "a new galaxy has no file yet";
    galaxy->rememberRelationChange(0, 1, 8.0f);
    // choose() saves the galaxy in hand before it takes the new name, which is what puts Alpha's
    // relation on disk without a call to save().
    galaxy->choose("Beta");
    ASSERT_TRUE(std::filesystem::exists(fileOf("Alpha").c_str()));
    // Choosing sets the name and load() fetches the records for it. Beta has no file, so load()
    // succeeds and Alpha's records must be gone.
    EXPECT_TRUE(galaxy->load());
    EXPECT_TRUE(galaxy->covenants.empty()) << "Beta starts empty";

    galaxy->choose("Alpha");
    ASSERT_TRUE(galaxy->load());
    const PersistentCovenant* record = galaxy->getCovenantRecord(definitionIndex("RaceMeravin"), false);
    ASSERT_NE(record, nullptr);
    // The change of 8 is remembered at the shipped factor of 0.5, giving 4. The call above named
    // the covenants 0 and 1, while the record is read by definition index.
    EXPECT_FLOAT_EQ(record->relations[definitionIndex("RaceHraskeld")], 4.0f);
}

TEST_F(PersistentGalaxyTest, AGalaxySavedLoadedAndSavedAgainGivesTheSameBytes)
{
    // The setup below touches each part of the file: a hero with an item and a killer, a relation,
    // covenant tallies and quest counts. A field that is written but not read back would then
    // change the second file.
    ASSERT_NO_FATAL_FAILURE(useQuestKinds());
    addCovenant("RaceMeravin");
    addCovenant("RaceHraskeld");
    galaxy->choose("Andromeda");

    HardcorePlayer* hero = addHero(2);
    ASSERT_NE(hero, nullptr);
    hero->setEntityName("Vessa");
    hero->setStat(StatMoney, 1234);
    hero->setStat(StatLevel, 17);
    hero->getInventory()->setInventorySize(InventoryGroupIndexEquipment, 4);
    hero->getInventory()->setItem(InventoryGroupIndexEquipment, 2, makeItem(ItemRarityRare, 50));
    // The killer is a local that never enters the world; what the record has to keep of it is its
    // monster type.
    Actor killer;
    killer.monsterType = gGameRules->getMonsterType(0);
    ASSERT_NE(killer.monsterType, nullptr);
    galaxy->addFallenHero(*hero, &killer);
    galaxy->rememberRelationChange(0, 1, -6.0f);
    galaxy->onCovenantSetUp(game().getCovenant(0), false);
    galaxy->onGameWon(game().getCovenant(1), GameEndEconomic);
    galaxy->quests[0].added = 3;
    galaxy->quests[2].escalations = 9;
    ASSERT_TRUE(galaxy->save());
    const std::vector<char> first = readBytes(fileOf("Andromeda"));

    PersistentGalaxy copy;
    copy.name = "Andromeda";
    ASSERT_TRUE(copy.load());
    ASSERT_EQ(copy.getNumPlayers(), 1);
    EXPECT_EQ(copy.getPlayerName(0), "Vessa");
    // Pointers are compared, so reading has to lead back to the very type object the rules hold
    // and not to a copy.
    EXPECT_EQ(copy.getPlayerKiller(0), killer.monsterType);
    EXPECT_EQ(copy.getPlayer(0)->money, 1234);
    EXPECT_EQ(copy.getPlayer(0)->level, 17);
    EXPECT_EQ(copy.getPlayer(0)->monsterLevel, gWorld->getLevelMonsterLevel(2));
    const ItemBase* item = copy.getPlayer(0)->inventory->getItem(InventoryGroupIndexEquipment, 2);
    ASSERT_NE(item, nullptr);
    // The rarity and the modifier count come back because the item is rebuilt with its random
    // modifiers; the seed shows that it is the same sword.
    EXPECT_EQ(item->rarity, ItemRarityRare);
    EXPECT_EQ(item->randomSeed, 50u);
    EXPECT_EQ(item->getNumModifiers(), gGameRules->getItemRandomMagicModifiers(ItemRarityRare));
    const PersistentCovenant* merchants = copy.getCovenantRecord(definitionIndex("RaceMeravin"), false);
    ASSERT_NE(merchants, nullptr);
    EXPECT_EQ(merchants->appearances, 1);
    // One appearance was enough to settle this covenant's unlock state, and the settled state has
    // to survive the file.
    EXPECT_FALSE(merchants->unlockUnset);
    EXPECT_EQ(copy.quests[0].added, 3);
    EXPECT_EQ(copy.quests[2].escalations, 9);
    // An index outside the list gives an empty name or null, so callers may ask without checking
    // the count.
    EXPECT_EQ(copy.getPlayerName(1), "");
    EXPECT_EQ(copy.getPlayerKiller(-1), nullptr);

    // A new name sends the second save to a file of its own. The bytes can still be equal, because
    // the galaxy's name is not part of the contents.
    copy.name = "Copy";
    ASSERT_TRUE(copy.save());
    EXPECT_EQ(readBytes(fileOf("Copy")), first);
}

// A galaxy file of an older version, written field by field.
struct OldFile {
    // Decides which parts write() puts out: up to 136 the file ends after the heroes, and the
    // unlock fields of a covenant come in above 149.
    int version = 150;
    // Set to write another count than the records hold.
    static constexpr int unset = INT_MIN;
    // Changes the number in the file alone; write() puts out one hero whatever it says.
    int heroCount = 1;
    // INT_MIN stands for the true count, because small negative numbers such as -3 are themselves
    // wanted as spoiled counts. As with the heroes, a set value leaves the records as they are.
    int covenantCount = unset;
    int relationCount = unset;
    int questCount = unset;
    struct Covenant {
        std::vector<float> relations;
        int appearances = 0;
        float winPoints = 0.0f;
        int eliminations = 0;
        int unrest = 0;
    };
    std::vector<Covenant> covenants;
    struct QuestCount {
        const char* name;
        int added;
        int escalations;
    };
    std::vector<QuestCount> quests;

    // The fields are written without names or tags, so their order and widths here have to follow
    // what the galaxy's reader takes for the given version. A field out of place would shift all
    // that come after it.
    PackedData write() const
    {
        PackedData data;
        data.bitMode = true;
        data.writeInt(version, 32);
        data.writeInt(heroCount, 32); // one hero, with an empty inventory and no killer
        data.writeString("Old Hero");
        data.writeInt(10, 32);
        data.writeInt(5, 32);
        data.writeInt(3, 32);
        Inventory(nullptr).writeData(data);
        data.writeString("");
        if (version <= 136)
            return data;
        data.writeInt(covenantCount != unset ? covenantCount : static_cast<int>(covenants.size()), 32);
        for (const Covenant& c : covenants) {
            data.writeInt(relationCount != unset ? relationCount : static_cast<int>(c.relations.size()), 32);
            for (float r : c.relations)
                data.writeFloat(r);
            data.writeInt(c.appearances, 32);
            data.writeFloat(c.winPoints);
            data.writeInt(c.eliminations, 32);
            data.writeInt(c.unrest, 32);
            // A float and two flags about unlocking exist above version 149 only. At 140 they are
            // left out, and the reader has to fill them in.
            if (version > 149) {
                data.writeFloat(0.0f);
                data.writeBool(true);
                data.writeBool(false);
            }
        }
        data.writeInt(questCount != unset ? questCount : static_cast<int>(quests.size()), 32);
        for (const QuestCount& q : quests) {
            data.writeString(q.name);
            data.writeInt(q.added, 32);
            data.writeInt(q.escalations, 32);
        }
        return data;
    }
};

TEST_F(PersistentGalaxyTest, OlderFilesFollowTheirVersion)
{
    ASSERT_NO_FATAL_FAILURE(useQuestKinds());
    galaxy->name = "Old";

    OldFile playersOnly;
    // This is the last version that ends after the heroes, so the reader must stop there and leave
    // the covenant records empty instead of reading past the end.
    playersOnly.version = 136;
    writeBytes(fileOf("Old"), bytesOf(playersOnly.write()));
    ASSERT_TRUE(galaxy->load());
    EXPECT_EQ(galaxy->getPlayerName(0), "Old Hero");
    EXPECT_TRUE(galaxy->covenants.empty());

    OldFile beforeUnlocks;
    beforeUnlocks.version = 140;
    // In the order of the struct, the first covenant has the relations 1.5 and -2, 4 appearances,
    // 2.5 win points, 1 elimination and an unrest of 2. The second has no relations at all, which
    // the reader must accept as well.
    beforeUnlocks.covenants = {{{1.5f, -2.0f}, 4, 2.5f, 1, 2}, {{}, 1, 0.0f, 0, 0}};
    beforeUnlocks.quests = {
        {"QuestGalaxyRaid", 7, 1}, {"QuestGalaxyUnfollowed", 2, 2}, {"QuestNoSuchKind", 5, 5}};
    writeBytes(fileOf("Old"), bytesOf(beforeUnlocks.write()));
    ASSERT_TRUE(galaxy->load());
    ASSERT_EQ(galaxy->covenants.size(), 2u);
    for (const PersistentCovenant& record : galaxy->covenants) {
        // Without unlock fields in the file a record comes out undecided and with no points, so
        // availability still follows the definition.
        EXPECT_TRUE(record.unlockUnset);
        EXPECT_FALSE(record.unlocked);
        EXPECT_EQ(record.unlockPoints, 0.0f);
    }
    EXPECT_EQ(galaxy->covenants[0].relations, (Array<float>{1.5f, -2.0f}));
    EXPECT_EQ(galaxy->covenants[0].appearances, 4);
    EXPECT_FLOAT_EQ(galaxy->covenants[0].winPoints, 2.5f);
    EXPECT_EQ(galaxy->covenants[0].eliminations, 1);
    EXPECT_EQ(galaxy->covenants[0].unrest, 2);
    // Kinds the current list lacks, or that do not exist, are dropped.
    ASSERT_EQ(galaxy->quests.size(), 3u);
    EXPECT_EQ(galaxy->quests[0].added, 0);
    // The raid is first in the file but second in the current list, so records are matched by the
    // kind's name and not by their place.
    EXPECT_EQ(galaxy->quests[1].added, 7);
    EXPECT_EQ(galaxy->quests[1].escalations, 1);
    EXPECT_EQ(galaxy->quests[2].added, 0);
    EXPECT_EQ(galaxy->findQuestRecord(gDatabase->findEntry("QuestGalaxyUnfollowed")), nullptr);
}

TEST_F(PersistentGalaxyTest, DamagedFilesAreRefusedAndNeverOverwritten)
{
    ASSERT_NO_FATAL_FAILURE(useQuestKinds());
    addCovenant("RaceMeravin");
    addCovenant("RaceHraskeld");
    galaxy->name = "Source";
    HardcorePlayer* hero = addHero();
    ASSERT_NE(hero, nullptr);
    hero->getInventory()->setInventorySize(InventoryGroupIndexBag1, 2);
    hero->getInventory()->setItem(InventoryGroupIndexBag1, 1, makeItem(ItemRarityVeryRare, 9));
    galaxy->addFallenHero(*hero, nullptr);
    galaxy->rememberRelationChange(1, 0, 3.0f);
    galaxy->quests[1].added = 2;
    // The galaxy is written to memory, because just its bytes are needed: they are cut at each
    // length below and read whole at the end.
    PackedData whole;
    galaxy->writeData(whole);
    const std::vector<char> good = bytesOf(whole);

    // Files of one hero, one covenant with one relation and one quest kind,
    // each with one field spoiled.
    struct Case {
        std::string name;
        std::vector<char> bytes;
    };
    // Starts each case from the same small file and lets the given function change one field, so a
    // refusal can be put down to that field.
    auto spoiled = [&](const char* name, auto spoil) {
        OldFile file;
        file.covenants = {{{1.0f}, 1, 0.0f, 0, 0}};
        file.quests = {{"QuestGalaxyRaid", 1, 0}};
        spoil(file);
        return Case{name, bytesOf(file.write())};
    };
    std::vector<Case> cases = {
        spoiled("a huge hero count", [](OldFile& f) { f.heroCount = 0x7fffffff; }),
        spoiled("a negative hero count", [](OldFile& f) { f.heroCount = -2; }),
        spoiled("a huge covenant count", [](OldFile& f) { f.covenantCount = 0x7fffffff; }),
        spoiled("a negative covenant count", [](OldFile& f) { f.covenantCount = -3; }),
        spoiled("a huge relation count", [](OldFile& f) { f.relationCount = 1 << 28; }),
        spoiled("a huge quest count", [](OldFile& f) { f.questCount = 0x40000000; }),
        spoiled("version 151", [](OldFile& f) { f.version = 151; }),
        spoiled("version 0", [](OldFile& f) { f.version = 0; }),
        spoiled("a relation that is no number",
                [](OldFile& f) { f.covenants[0].relations[0] = std::nanf(""); }),
        spoiled("an endless win", [](OldFile& f) { f.covenants[0].winPoints = INFINITY; }),
        spoiled("a negative tally", [](OldFile& f) { f.covenants[0].appearances = -5; }),
        spoiled("a negative quest tally", [](OldFile& f) { f.quests[0].escalations = -1; }),
        {"an empty file", {}},
    };
    // Each length from one byte to one short of the whole is tried; the empty file above is length
    // 0. Wherever the data ends, in a count, a string or an item, the reader has to notice.
    for (size_t cut = 1; cut < good.size(); ++cut)
        cases.push_back({"cut after " + std::to_string(cut) + " bytes",
                         std::vector<char>(good.begin(), good.begin() + cut)});

    for (const Case& c : cases) {
        PersistentGalaxy victim;
        victim.name = "Damaged";
        writeBytes(fileOf("Damaged"), c.bytes);
        world.log().clear();
        EXPECT_FALSE(victim.load()) << c.name;
        EXPECT_EQ(world.log().count(LogErrorLevel), 1) << c.name;
        // Nothing read before the damage may remain. A file cut near its end has already given its
        // hero and covenant by then, and these have to be dropped again.
        EXPECT_EQ(victim.getNumPlayers(), 0) << c.name;
        EXPECT_TRUE(victim.covenants.empty()) << c.name;
        EXPECT_EQ(victim.quests.size(), 3u) << c.name << ": fresh quest records";

        // Play goes on; the file stays as it was, whatever is saved later.
        victim.rememberRelationChange(0, 1, 1.0f);
        // After a refused file save() fails as long as the galaxy keeps this name, although it now
        // has a relation worth saving.
        EXPECT_FALSE(victim.save()) << c.name;
        // choose() tries to save the old galaxy before it changes the name, so the file is
        // compared after this call. The refusal belongs to the name: under the new one saving
        // works again.
        victim.choose("Elsewhere");
        EXPECT_EQ(readBytes(fileOf("Damaged")), c.bytes) << c.name;
        EXPECT_EQ(victim.getName(), "Elsewhere") << c.name;
        EXPECT_TRUE(victim.save()) << c.name << ": another galaxy saves";
    }

    // The whole file still reads.
    writeBytes(fileOf("Whole"), good);
    PersistentGalaxy reader;
    reader.name = "Whole";
    EXPECT_TRUE(reader.load());
    EXPECT_EQ(reader.getNumPlayers(), 1);
}

// A damaged file with a good backup: the backup is read, and saving puts a
// whole file back under the name. With both damaged nothing is written.
TEST_F(PersistentGalaxyTest, ADamagedFileGivesWayToItsBackup)
{
    addCovenant("RaceMeravin");
    addCovenant("RaceHraskeld");
    for (bool backupWhole : {true, false}) {
        SCOPED_TRACE(backupWhole ? "a whole backup" : "a damaged backup");
        // The folder is emptied for each round, so the second cannot find a backup left by the
        // first.
        std::filesystem::remove_all((world.engine.userFolder() + "/chars").c_str());
        galaxy->name = "Kept";
        galaxy->reset();
        galaxy->rememberRelationChange(0, 1, 2.0f);
        ASSERT_TRUE(galaxy->save());
        // Each change of 2 is remembered as 1. The first save therefore holds 1 and the second
        // holds 2, which tells the backup from the main file when it is read.
        galaxy->rememberRelationChange(0, 1, 2.0f);
        ASSERT_TRUE(galaxy->save()); // the first save is now the backup
        const String path = fileOf("Kept");
        std::vector<char> cut = readBytes(path);
        // Half a file is enough to be refused, as the cuts in the test before show for a galaxy
        // with more in it.
        cut.resize(cut.size() / 2);
        writeBytes(path, cut);
        if (!backupWhole)
            writeBytes(path + ".bak", cut);

        PersistentGalaxy reader;
        reader.name = "Kept";
        world.log().clear();
        EXPECT_EQ(reader.load(), backupWhole);
        EXPECT_EQ(world.log().countContaining("Kept.pwl.bak was loaded in its place"), backupWhole ? 1 : 0);
        const PersistentCovenant* record = reader.getCovenantRecord(definitionIndex("RaceMeravin"), false);
        if (backupWhole) {
            ASSERT_NE(record, nullptr);
            // The value 1 is that of the first save, so the records came from the backup and the
            // change made after it is lost.
            EXPECT_FLOAT_EQ(record->relations[definitionIndex("RaceHraskeld")], 1.0f);
        } else {
            EXPECT_EQ(record, nullptr);
        }
        // Reading from the backup counts as a good load and allows saving. With both files damaged
        // nothing was read, so saving must be refused here too.
        EXPECT_EQ(reader.save(), backupWhole);
        if (backupWhole) {
            PersistentGalaxy again;
            again.name = "Kept";
            world.log().clear();
            EXPECT_TRUE(again.load());
            // No word of a backup means that the main file was read, so the save before it put a
            // whole file back under the name.
            EXPECT_EQ(world.log().countContaining("in its place"), 0);
        } else {
            EXPECT_EQ(readBytes(path), cut);
        }
    }
}

// ---- Fallen heroes ----

TEST_F(PersistentGalaxyTest, FallenHeroesKeepTheirBetterGearAndTheirKiller)
{
    HardcorePlayer* casual = addHero();
    ASSERT_NE(casual, nullptr);
    casual->hardcore = false;
    galaxy->addFallenHero(*casual, nullptr);
    EXPECT_EQ(galaxy->getNumPlayers(), 0) << "only hardcore heroes are remembered";

    // Common gear everywhere but group 0, which holds a rare item.
    HardcorePlayer* hero = addHero(3);
    ASSERT_NE(hero, nullptr);
    Inventory* inventory = hero->getInventory();
    // Main's slots 0-3 hold the bags that open Bag1-Bag4; cargo after them.
    inventory->setInventorySize(InventoryGroupIndexMain, 5);
    inventory->setItem(InventoryGroupIndexMain, 4, makeItem(ItemRarityRare, 1));
    for (int slot = 0; slot < 4; ++slot) {
        auto* bag = new ItemBase;
        bag->setDatabaseEntry(gDatabase->findEntry("Bag1"));
        ASSERT_TRUE(bag->validate());
        // The size of 3 matches the three slots each bag group is given below.
        bag->size = 3;
        inventory->setItem(InventoryGroupIndexMain, slot, bag);
    }
    const int rarities[] = {ItemRarityNormal, ItemRarityCommon, ItemRarityUncommon};
    // Relies on the group indexes from Equipment to Bag4 following one another without a gap. Each
    // group gets one normal, one common and one uncommon item, all below what a fallen hero
    // offers.
    for (int group = InventoryGroupIndexEquipment; group <= InventoryGroupIndexBag4; ++group) {
        inventory->setInventorySize(group, 3);
        for (int slot = 0; slot < 3; ++slot)
            inventory->setItem(group, slot, makeItem(rarities[slot], 2));
    }
    // A group past the bags is not the hero's gear.
    inventory->setInventorySize(InventoryGroupIndexStash, 1);
    // This item is rare on purpose: if the stash were copied along, the hero would have something
    // to offer and the checks below would fail.
    inventory->setItem(InventoryGroupIndexStash, 0, makeItem(ItemRarityRare, 3));
    // A plain Entity is no Actor and so has no monster type to remember, but the hero must be
    // recorded all the same.
    Entity trap;
    galaxy->addFallenHero(*hero, &trap);
    ASSERT_EQ(galaxy->getNumPlayers(), 1);
    const PersistentPlayer* record = galaxy->getPlayer(0);
    EXPECT_EQ(record->killer, nullptr) << "the killer was no creature";
    // The rare item in Main is copied into the record with the rest, yet it is not offered: the
    // search for items leaves that group out. The checks for an empty offer below depend on this.
    EXPECT_NE(record->inventory->getItem(InventoryGroupIndexMain, 4), nullptr);
    EXPECT_EQ(record->inventory->getInventorySize(InventoryGroupIndexBag4), 3);
    EXPECT_EQ(record->inventory->getInventorySize(InventoryGroupIndexStash), 0);
    Array<ItemBase*> items;
    galaxy->takeHeroItems(0, 10, false, items);
    EXPECT_TRUE(items.empty()) << "a hero with only common gear offers nothing";
    EXPECT_EQ(galaxy->findHeroInLevelRange(0, 1000), -1);
    EXPECT_NE(inventory->getItem(InventoryGroupIndexBag1, 0), nullptr) << "the hero's own items stay";
}

TEST_F(PersistentGalaxyTest, HeroesOfferTheirItemsByLevelRange)
{
    // Records by hand: monster level, rare items in the bags.
    auto addRecord = [&](int monsterLevel, int items) {
        // Built by hand because addFallenHero takes the monster level from the level the hero died
        // on, and this test needs exact numbers.
        auto record = std::make_unique<PersistentPlayer>();
        record->monsterLevel = monsterLevel;
        record->inventory->setInventorySize(InventoryGroupIndexBag2, items);
        for (int slot = 0; slot < items; ++slot)
            record->inventory->setItem(InventoryGroupIndexBag2, slot, makeItem(ItemRarityRare, slot));
        galaxy->players.push_back(std::move(record));
    };
    addRecord(5, 0);  // 0: in range, nothing to take
    addRecord(6, 3);  // 1: in range with items
    addRecord(7, 0);  // 2: in range, nothing to take
    addRecord(40, 2); // 3: out of range

    // The hero is drawn at random among those in range. Records 0 and 2 are in range on either
    // side of record 1 but hold nothing, so many seeds are tried to show that neither is picked.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        setRandomSeed(0, seed);
        EXPECT_EQ(galaxy->findHeroInLevelRange(5, 7), 1) << seed;
    }
    // Both ends belong to the range: 40 to 40 finds the record at 40, while 8 to 39 misses both 7
    // and 40.
    EXPECT_EQ(galaxy->findHeroInLevelRange(40, 40), 3);
    EXPECT_EQ(galaxy->findHeroInLevelRange(8, 39), -1);

    Array<ItemBase*> items;
    galaxy->takeHeroItems(9, 1, true, items);
    EXPECT_TRUE(items.empty()) << "no such hero";
    galaxy->takeHeroItems(1, 2, true, items);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_NE(items[0], items[1]);
    // Items that were taken are no longer the record's and belong to the caller, who has to delete
    // them.
    for (ItemBase* item : items)
        delete item;
    items.clear();
    // Two of three items are gone, so asking for five gives the one left. After that the hero has
    // nothing more and is no longer found in the range.
    galaxy->takeHeroItems(1, 5, true, items);
    ASSERT_EQ(items.size(), 1u) << "only what is left";
    delete items[0];
    EXPECT_EQ(galaxy->findHeroInLevelRange(5, 7), -1);
}

// ---- Covenant records ----

TEST_F(PersistentGalaxyTest, AFirstEliminationCanMakeACovenantExtinct)
{
    parse(R"(
RaceMeravinGalaxyTest overrides RaceMeravin
{
    PersistentCovenantEliminatedUnlockPoints -100
    PersistentCovenantUnlockPointsToLock     -100
}
)");
    ASSERT_TRUE(definition("RaceMeravin")->canStart);
    Covenant* merchants = addCovenant("RaceMeravin");
    // A message needs someone to go to, so a player is added before the announcement is looked
    // for.
    ASSERT_NE(world.addPlayer(Position(1, Vector2(50.0f, 50.0f))), nullptr);

    gWorld->randomSeed = false;
    galaxy->onCovenantEliminated(merchants);
    EXPECT_TRUE(galaxy->covenants.empty()) << "a world of a fixed seed changes nothing";
    EXPECT_FALSE(anyLineContains("CovenantXExtinct"));

    gWorld->randomSeed = true;
    EXPECT_TRUE(galaxy->isCovenantAvailable(merchants->definition));
    // One elimination adds -100 points, which reaches the lock threshold of -100. The record is
    // then decided and not unlocked, and a covenant that could start before is no longer
    // available.
    galaxy->onCovenantEliminated(merchants);
    const PersistentCovenant* record = galaxy->getCovenantRecordOf(merchants, false);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->eliminations, 1);
    EXPECT_FALSE(record->unlockUnset);
    EXPECT_FALSE(record->unlocked);
    EXPECT_TRUE(anyLineContains("CovenantXExtinct"));
    EXPECT_FALSE(galaxy->isCovenantAvailable(merchants->definition));
}

TEST_F(PersistentGalaxyTest, ACovenantThatCanOnlyBeUnlockedEmergesAtItsThreshold)
{
    parse(R"(
RaceHraskeldGalaxyTest overrides RaceHraskeld
{
    PersistentCovenantReleasedUnlockPoints   5
    PersistentCovenantUnlockPointsToUnlock   10
}
)");
    CovenantDefinition* hidden = definition("RaceHraskeld");
    // The definition is changed to one that cannot start by itself but can be unlocked, so
    // availability depends on the record alone.
    hidden->canStart = false;
    hidden->canUnlockStart = true;
    Covenant* covenant = addCovenant("RaceHraskeld");
    ASSERT_NE(world.addPlayer(Position(1, Vector2(50.0f, 50.0f))), nullptr);

    EXPECT_FALSE(galaxy->isCovenantAvailable(hidden)) << "no record";
    galaxy->onCovenantSetUp(covenant, false);
    EXPECT_FALSE(galaxy->isCovenantAvailable(hidden)) << "decided, below the threshold";
    EXPECT_FALSE(anyLineContains("CovenantXEmerged"));
    // The second appearance brings the points from 5 to 10, which reaches the threshold of 10. The
    // announcement comes at this step and not at the first.
    galaxy->onCovenantSetUp(covenant, false);
    EXPECT_TRUE(anyLineContains("CovenantXEmerged"));
    EXPECT_TRUE(galaxy->isCovenantAvailable(hidden));
    EXPECT_EQ(galaxy->getCovenantRecordOf(covenant, false)->appearances, 2);
}

TEST_F(PersistentGalaxyTest, AvailabilityFollowsTheDefinitionAndTheDecidedRecord)
{
    CovenantDefinition* race = definition("RaceOphiran");
    ASSERT_NE(race, nullptr);
    // The states stand for two flags: Undecided has unlockUnset set, Present is decided and
    // unlocked, Extinct is decided and not unlocked. While nothing is decided canStart settles the
    // matter; afterwards unlocked does, as long as the definition allows one of the two ways,
    // which the last row does not.
    enum RecordState { NoRecord, Undecided, Present, Extinct };
    struct Case {
        bool canStart;
        bool canUnlockStart;
        RecordState state;
        bool available;
    } cases[] = {
        {true, false, NoRecord, true}, {true, false, Undecided, true}, {true, false, Present, true},
        {true, false, Extinct, false}, {false, true, NoRecord, false}, {false, true, Undecided, false},
        {false, true, Present, true},  {false, true, Extinct, false},  {false, false, Present, false},
    };
    for (const Case& c : cases) {
        galaxy->reset();
        race->canStart = c.canStart;
        race->canUnlockStart = c.canUnlockStart;
        if (c.state != NoRecord) {
            PersistentCovenant* record = galaxy->getCovenantRecord(race->index, true);
            ASSERT_NE(record, nullptr);
            record->unlockUnset = c.state == Undecided;
            record->unlocked = c.state == Present;
        }
        EXPECT_EQ(galaxy->isCovenantAvailable(race), c.available)
            << c.canStart << c.canUnlockStart << " state " << c.state;
    }
}

TEST_F(PersistentGalaxyTest, UnlockPointsOfZeroLeaveTheRecordUndecided)
{
    parse(R"(
RaceOphiranGalaxyTest overrides RaceOphiran
{
    PersistentCovenantAppearanceUnlockPoints 0
    PersistentCovenantWinUnlockPointsMult    0
}
)");
    Covenant* covenant = addCovenant("RaceOphiran");
    galaxy->onCovenantSetUp(covenant, true);
    galaxy->onGameWon(covenant, GameEndFear);
    const PersistentCovenant* record = galaxy->getCovenantRecordOf(covenant, false);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->appearances, 1);
    // An event worth 0 points counts in the tallies but does not settle the unlock state.
    // Otherwise a covenant would become decided, with nothing gained or lost, just by appearing.
    EXPECT_TRUE(record->unlockUnset);
    EXPECT_EQ(record->unlockPoints, 0.0f);
    // Win points are kept apart from unlock points: the factor of 0 silences the latter, while the
    // win by fear still counts 1.
    EXPECT_FLOAT_EQ(record->winPoints, 1.0f);
}

TEST_F(PersistentGalaxyTest, WinsAddTheirKindsPoints)
{
    struct Case {
        int kind;
        // Kind 43 is not one of the known endings and must add nothing, though a record is still
        // made for the covenant.
        float points;
    } cases[] = {{GameEndMilitary, 3.0f}, {GameEndDiplomatic, 2.0f}, {GameEndEconomic, 1.0f},
                 {GameEndFear, 1.0f},     {GameEndLegend, 1.0f},     {43, 0.0f}};
    Covenant* covenant = addCovenant("RaceMeravin");
    for (const Case& c : cases) {
        galaxy->reset();
        galaxy->onGameWon(covenant, c.kind);
        EXPECT_FLOAT_EQ(galaxy->getCovenantRecordOf(covenant, false)->winPoints, c.points) << c.kind;
    }

    // The world's win: every covenant still standing, once.
    galaxy->reset();
    Covenant* fallen = addCovenant("RaceHraskeld");
    fallen->destroyed = true;
    game().getVictory().winKind = GameEndMilitary;
    game().getWorldStory().winGame(true);
    // The second call must change nothing: the covenant ends with 3 win points for the military
    // win and not 6. The destroyed covenant gets none.
    game().getWorldStory().winGame(true);
    EXPECT_FLOAT_EQ(galaxy->getCovenantRecordOf(covenant, false)->winPoints, 3.0f);
    EXPECT_EQ(galaxy->getCovenantRecordOf(fallen, false)->winPoints, 0.0f);
}

TEST_F(PersistentGalaxyTest, RecordsExistOnlyForDefinitions)
{
    const int count = gGameRules->getNumCovenantDefinitions();
    ASSERT_GT(count, 1);
    EXPECT_EQ(galaxy->getCovenantRecord(-1, true), nullptr);
    EXPECT_EQ(galaxy->getCovenantRecord(count, true), nullptr);
    EXPECT_EQ(galaxy->getCovenantRecord(0, false), nullptr);
    // Asking for the last index with creation on brings the list to its full length, one record
    // for each definition, so a record's place is its definition's index.
    EXPECT_NE(galaxy->getCovenantRecord(count - 1, true), nullptr);
    EXPECT_EQ(static_cast<int>(galaxy->covenants.size()), count);
    // A covenant without a definition has no place among the records. The calls below must accept
    // it and give neutral answers: a weight of 0, not endangered, and a power factor of 1.
    Covenant stray;
    EXPECT_EQ(galaxy->getCovenantRecordOf(&stray, true), nullptr) << "no definition";
    galaxy->onCovenantSetUp(&stray, false);
    EXPECT_EQ(galaxy->getUnrestWeight(&stray), 0.0f);
    EXPECT_FALSE(galaxy->isEndangered(&stray, nullptr));
    EXPECT_EQ(galaxy->getCovenantPowerMult(&stray, game().getCovenants().all()), 1.0f);
}

// ---- Relations, power and picks ----

TEST_F(PersistentGalaxyTest, RememberedRelationsStayInBounds)
{
    addCovenant("RaceMeravin");
    addCovenant("RaceHraskeld");
    const int toward = definitionIndex("RaceHraskeld");
    // Mult 0.5, bounds -10 and 10 in the shipped pack.
    struct Step {
        float change;
        // Half of each change is added and the sum is held between the bounds: 0 + 4 = 4, 4 + 50
        // is cut to 10, 10 - 3 = 7, and 7 - 500 is cut to -10. The change that is no number leaves
        // -10, and -10 + 1.5 = -8.5.
        float remembered;
    } steps[] = {{8.0f, 4.0f},       {100.0f, 10.0f},         {-6.0f, 7.0f},
                 {-1000.0f, -10.0f}, {std::nanf(""), -10.0f}, {3.0f, -8.5f}};
    for (const Step& s : steps) {
        // The change goes through the game and not straight to the galaxy, so this also checks
        // that the game passes it on.
        game().getCovenant(0)->changeRelation(game().getCovenant(1), s.change);
        const PersistentCovenant* record = galaxy->getCovenantRecord(definitionIndex("RaceMeravin"), false);
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(static_cast<int>(record->relations.size()), gGameRules->getNumCovenantDefinitions());
        EXPECT_FLOAT_EQ(record->relations[toward], s.remembered) << s.change;
        const float recalled = galaxy->getRememberedRelation(0, 1);
        // A remembered value is recalled with a random factor between 0.5 and 1.5, so 4 may come
        // back as anything from 2 to 6. Sizes are compared without their signs, since the steps go
        // below zero.
        EXPECT_TRUE(std::fabs(recalled) >= std::fabs(s.remembered) * 0.5f &&
                    std::fabs(recalled) <= std::fabs(s.remembered) * 1.5f)
            << recalled;
    }
    EXPECT_EQ(galaxy->getRememberedRelation(1, 0), 0.0f) << "the other side remembers nothing";
    galaxy->rememberRelationChange(1, 7, 5.0f);
    EXPECT_TRUE(galaxy->getCovenantRecord(definitionIndex("RaceHraskeld"), false) == nullptr ||
                galaxy->getCovenantRecord(definitionIndex("RaceHraskeld"), false)->relations.empty())
        << "no covenant 7: nothing happens";
}

TEST_F(PersistentGalaxyTest, EqualWinPointsGiveEveryCovenantPowerOne)
{
    Covenant* a = addCovenant("RaceMeravin");
    Covenant* b = addCovenant("RaceHraskeld");
    Covenant* c = addCovenant("RaceOphiran");
    for (Covenant* covenant : {a, b, c})
        galaxy->getCovenantRecordOf(covenant, true)->winPoints = 4.0f;
    // With equal win points there is no spread to measure a covenant against, so the factor must
    // be exactly 1, with no random part.
    for (Covenant* covenant : {a, b, c})
        EXPECT_EQ(galaxy->getCovenantPowerMult(covenant, game().getCovenants().all()), 1.0f);

    galaxy->getCovenantRecordOf(c, false)->winPoints = 8.0f;
    EXPECT_EQ(galaxy->getCovenantPowerMult(a, game().getCovenants().all()), 1.0f) << "the lowest";
    // 1 + e x 1.5 with e in [0.5, 1.5).
    const float strongest = galaxy->getCovenantPowerMult(c, game().getCovenants().all());
    // The limits are the formula's ends: 1 + 0.5 x 1.5 = 1.75 and 1 + 1.5 x 1.5 = 3.25, the latter
    // not reached.
    EXPECT_GE(strongest, 1.75f);
    EXPECT_LT(strongest, 3.25f);
    EXPECT_EQ(galaxy->getCovenantPowerMult(nullptr, game().getCovenants().all()), 1.0f);
}

TEST_F(PersistentGalaxyTest, PicksWeighTheRecords)
{
    Covenant* players = addCovenant("RacePlayer", true);
    TestPlayer* player = world.addPlayer(Position(1, Vector2(50.0f, 50.0f)));
    ASSERT_NE(player, nullptr);
    // The game learns which covenant is the players' from its players, so one has to be in it
    // before the picks can treat that covenant apart.
    player->setCovenantIndex(players->covenantIndex);
    ASSERT_EQ(game().getPlayerCovenantIndex(), players->covenantIndex);
    Covenant* winner = addCovenant("RaceMeravin");
    Covenant* loser = addCovenant("RaceHraskeld");
    Covenant* gone = addCovenant("RaceOphiran");
    gone->destroyed = true;
    // Ten win points lift this covenant above the loser and the players' covenant, so it must not
    // come up as the rival and has to be first in each pair.
    galaxy->getCovenantRecordOf(winner, true)->winPoints = 10.0f;

    for (uint32_t seed = 1; seed <= 10; ++seed) {
        setRandomSeed(0, seed);
        // Low scores and bad memories of the players make the rival; the
        // players' covenant scores like the loser.
        Covenant* rival = galaxy->pickRival(game().getCovenants().all());
        EXPECT_TRUE(rival == loser || rival == players) << seed;
        EXPECT_NE(galaxy->pickCovenant(game().getCovenants().all()), gone) << seed;
        // Fresh null pointers for each seed, so a pair left over from the seed before cannot pass
        // for a new one.
        Covenant* first = nullptr;
        Covenant* second = nullptr;
        galaxy->pickPairByLowMemory(game().getCovenants().all(), first, second);
        EXPECT_EQ(first, winner) << seed << ": the players' covenant is never in a pair";
        EXPECT_EQ(second, loser) << seed;
    }

    // With the effect fixed at 1 and every memory at the floor, the
    // high-memory pair weighs nothing; without win points nothing scores.
    parse(
        "GameSystemFlatGalaxy overrides GameSystem\n{\n    PersistentMinEffect 1\n    PersistentMaxEffect 1\n"
        "    PersistentCovenantMinWinPoints 0\n}\n");
    // Drops the 10 win points from above. With the minimum also at 0 no covenant has a score,
    // which the last check needs.
    galaxy->reset();
    // Half of -100 is -50, which is held at the floor of -10. Both directions are changed because
    // each side remembers for itself.
    winner->changeRelation(loser, -100.0f);
    loser->changeRelation(winner, -100.0f);
    // Both pointers start out set, so finding them null afterwards shows that a failed pick clears
    // them and does not just leave them alone.
    Covenant* first = winner;
    Covenant* second = winner;
    galaxy->pickPairByHighMemory(game().getCovenants().all(), first, second);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
    galaxy->pickPairByLowMemory(game().getCovenants().all(), first, second);
    EXPECT_EQ(first, winner) << "low memories weigh";
    EXPECT_EQ(galaxy->pickCovenant(game().getCovenants().all()), nullptr) << "nothing scores";
}

// ---- Quest records ----

TEST_F(PersistentGalaxyTest, EscalatingQuestKindsBecomeCandidates)
{
    ASSERT_NO_FATAL_FAILURE(useQuestKinds());
    // Escalation mult 2, chance mult 1, capped at 3.
    struct Case {
        // The column d is twice the escalations less the times added, between 0 and 3: the hunt
        // has 2 x 2 - 3 = 1, the raid 2 x 1 - 3 = -1 and so is no candidate, and the capped kind 2
        // x 5 - 0 = 10, held at 3.
        const char* kind;
        int added;
        int escalations;
        float d; // 0: not a candidate
    } cases[] = {
        {"QuestGalaxyHunt", 3, 2, 1.0f},
        {"QuestGalaxyRaid", 3, 1, 0.0f},
        {"QuestGalaxyCapped", 0, 5, 3.0f},
    };
    OldFile file;
    for (const Case& c : cases)
        file.quests.push_back({c.kind, c.added, c.escalations});
    writeBytes(fileOf("Quests"), bytesOf(file.write()));
    // Loading is what adds the candidates, so the lists are emptied first and the weights found
    // below come from this load.
    game().getQuestBoard().candidates.quests.clear();
    game().getQuestBoard().candidates.events.clear();
    galaxy->name = "Quests";
    ASSERT_TRUE(galaxy->load());

    // Gives 0 for a kind that is not in the list, so a kind left out and a kind with no weight
    // pass the same check. The raid depends on this, as does any kind whose event chance is 0.
    auto weightOf = [](const QuestCandidateList& list, const char* kind) {
        for (size_t i = 0; i < list.entries.size(); ++i)
            if (list.entries[i]->getName() == kind)
                return list.weights[i];
        return 0.0f;
    };
    for (const Case& c : cases) {
        DatabaseEntry* entry = gDatabase->findEntry(c.kind);
        // The expected weight is the kind's own chance times d: the hunt gets 4 x 1 for quests and
        // 6 x 1 for events, the capped kind 1 x 3 for each.
        EXPECT_FLOAT_EQ(weightOf(game().getQuestBoard().candidates.quests, c.kind),
                        entry->getFloat("RandomQuestChance", 0.0f) * c.d)
            << c.kind;
        EXPECT_FLOAT_EQ(weightOf(game().getQuestBoard().candidates.events, c.kind),
                        entry->getFloat("RandomEventChance", 0.0f) * c.d)
            << c.kind;
    }
}

TEST_F(PersistentGalaxyTest, QuestsCountTheirKindAndUnrest)
{
    ASSERT_NO_FATAL_FAILURE(useQuestKinds());
    Covenant* covenant = addCovenant("RaceMeravin");
    Covenant* calm = addCovenant("RaceHraskeld");
    Quest hunt;
    hunt.definitionEntry = gDatabase->findEntry("QuestGalaxyHunt");
    Quest raid;
    raid.definitionEntry = gDatabase->findEntry("QuestGalaxyRaid");
    Quest stray;

    galaxy->onQuestAdded(hunt);
    // This quest has no definition entry, so it belongs to no kind and must leave the counts
    // alone.
    galaxy->onQuestAdded(stray);
    galaxy->onQuestEscalated(raid, covenant);
    EXPECT_EQ(galaxy->quests[0].added, 1);
    EXPECT_EQ(galaxy->quests[1].escalations, 1);
    EXPECT_EQ(galaxy->getCovenantRecordOf(covenant, false), nullptr) << "the raid does not weigh by unrest";

    // The hunt is marked WeightByPersistentUnrest in its entry and the raid is not, so here each
    // escalation also adds 1 to the covenant's unrest.
    galaxy->onQuestEscalated(hunt, covenant);
    galaxy->onQuestEscalated(hunt, covenant);
    EXPECT_EQ(galaxy->quests[0].escalations, 2);
    EXPECT_EQ(galaxy->getCovenantRecordOf(covenant, false)->unrest, 2);
    // Unrest alone gives no weight: as long as a covenant has no appearances the result is 0,
    // whatever its tally.
    EXPECT_EQ(galaxy->getUnrestWeight(covenant), 0.0f) << "never appeared";
    galaxy->getCovenantRecordOf(covenant, false)->appearances = 3;
    EXPECT_FLOAT_EQ(galaxy->getUnrestWeight(covenant), 7.0f / 8.0f);

    // The world's draw weighted by unrest only finds the covenant with a record.
    for (uint32_t seed = 1; seed <= 5; ++seed) {
        // The other covenant has no record and so weighs 0, which means that the draw must give
        // the same answer for each seed.
        setRandomSeed(0, seed);
        EXPECT_EQ(game().getCovenantRelations().getRandomCovenant(false, nullptr, false, false, false, false,
                                                                  Position(), false, false, false, true),
                  covenant);
    }
    EXPECT_EQ(galaxy->getUnrestWeight(calm), 0.0f);
}

TEST(PersistentGalaxyGlobalTest, OneObjectForTheRun)
{
    // A plain test with a world of its own, because the fixture hooks a galaxy of its own into the
    // game and this test is about the global one.
    ServerTestWorld world;
    ASSERT_TRUE(world.make());
    PersistentGalaxy::create();
    PersistentGalaxy* first = gPersistentGalaxy;
    ASSERT_NE(first, nullptr);
    PersistentGalaxy::create();
    EXPECT_EQ(gPersistentGalaxy, first) << "a second creation is ignored";
    // The galaxy gets a name so that there would be something to write; with an empty name save()
    // writes nothing, and the check on the folder would prove nothing.
    first->name = "Nowhere";
    PersistentGalaxy::destroy();
    EXPECT_EQ(gPersistentGalaxy, nullptr);
    EXPECT_FALSE(std::filesystem::exists((world.engine.userFolder() + "/chars").c_str()))
        << "nothing is saved at shutdown";
}

} // namespace
