// The character's files: the character file written and read again byte for
// byte, the layouts of older programs, the raid gate and the covenant's part,
// files that are newer or damaged (refused and left as they are), the shared
// stash and its guard, the character log, and the file names.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "../support/RulesTestSystems.h"
#include "../support/ScopedValue.h"
#include "assets/Database.h"
#include "client/items/InventoryClient.h"
#include "client/items/ItemClient.h"
#include "client/player/PlayerClient.h"
#include "client/quests/QuestClient.h"
#include "core/FileSystem.h"
#include "core/PackedData.h"
#include "core/PackedDataHelpers.h"
#include "core/UserVarSystem.h"
#include "rules/GameRules.h"
#include "rules/StatNames.h"
#include "shared/GateInfoList.h"

namespace {

// Logged when a character file or a stash file is refused. The tests count it to check that one
// refusal is reported once.
const char* const refusedText = "Save game is either corrupt or from a newer version than the game";
// Logged by the stash guard when the stash file exists but this player has not loaded it.
const char* const guardText = "Shared stash not loaded correctly";

// The player's outside world as far as its files reach it: the event
// texts and the covenant the recruit indices are rebuilt from.
class FilePlayer : public PlayerClient {
  public:
    // A 32-bit count and then the texts. writeCharacter writes the same part with
    // writeStringArray, so the two layouts have to agree.
    void saveTextEvents(PackedData& data) const override
    {
        data.writeInt(static_cast<int>(eventTexts.size()), 32);
        for (const String& text : eventTexts)
            data.writeString(text);
    }
    // The check for a failed read ends the loop early when a damaged count promises more texts
    // than the data holds. The old texts are cleared first, so a load replaces them instead of
    // adding to them.
    void loadTextEvents(PackedData& data) override
    {
        eventTexts.clear();
        const int count = data.readInt(32);
        for (int i = 0; i < count && !data.hasFailed(); ++i)
            eventTexts.push_back(data.readString());
        ++restores;
    }
    ClientPlayerCovenant* getPlayerCovenant() const override { return covenant; }

    Array<String> eventTexts;
    int restores = 0;
    ClientPlayerCovenant* covenant = nullptr;
};

// A covenant with an adventure partner and, when asked, a part of its own
// in the character file.
class PartCovenant : public ClientPlayerCovenant {
  public:
    // -1 stands for no partner, and then the raid gate is not saved.
    int getAdventurePartner() override { return partner; }
    // Entities from 100 upwards count as recruits: 101 gives 1 and 103 gives 3, while 7 gives -1
    // and is left out of the recruit list.
    int findRecruitIndex(int entityIndex) override { return entityIndex >= 100 ? entityIndex - 100 : -1; }
    // Without a part nothing at all is written, not even a mark. Writer and reader must therefore
    // agree beforehand whether there is one.
    void writeCharacterPart(PackedData& data) override
    {
        if (!withPart)
            return;
        data.writeInt(crew, 32);
        data.writeString(motto);
    }
    // Reads into separate fields and leaves crew and motto alone, because the rest of the file may
    // still turn out to be damaged. A negative crew counts as damage.
    bool readCharacterPart(PackedData& data, int) override
    {
        if (!withPart)
            return true;
        readCrew = data.readInt(32);
        readMotto = data.readString();
        return !data.hasFailed() && readCrew >= 0;
    }
    // Takes over the values read earlier. The counter lets a test check that this happens once for
    // a good file and not at all for a refused one.
    void applyCharacterPart() override
    {
        crew = readCrew;
        motto = readMotto;
        ++applied;
    }

    int partner = -1;
    bool withPart = false;
    int crew = 0;
    String motto;
    int readCrew = 0;
    String readMotto;
    int applied = 0;
};

// A kill or death as the file holds it, by the monster's name. In memory the player keeps the
// entry's id instead.
struct Tally {
    String name;
    int count = 0;
};

// A character file as this program or an older one wrote it: every field
// in the layout of the version, with no covenant part.
struct CharacterSpec {
    // The defaults describe a file that loads without complaint, so a test changes only the field
    // it is about.
    int version = GameRules::saveVersion;
    String name = "Vela";
    // Written from version 148 on; a reader of an older file must end up with 0.
    unsigned identity3 = 7;
    Position playerGate{2, Vector2(10.0f, 20.0f)};
    int statCount = StatNum;
    int funCount = PlayerClient::funStatCount;
    int itemSet = 1;
    // The flag is true so that its loss shows: files before version 116 do not hold it, and it
    // then reads as false.
    Array<UseSlotInfo> slots{UseSlotInfo{UseSlotInfo::KindSkill, 0, 3, -1, true}};
    float facing = 90.0f;
    Array<Tally> kills;
    bool claimKills = false; // the kill count says killCount, whatever follows
    int killCount = 0;
    // Each field differs from what a reader puts in for a missing one: an empty name, colour 0 and
    // quest -1.
    Array<Waypoint> waypoints{Waypoint{Position(3, Vector2(5.0f, 6.0f)), "Home", 5, 9}};
    // Adds one byte after the last field, which a reader notices only if it checks that the data
    // ends there.
    bool trailingByte = false;
};

// An empty quest in the by-name layout of the version.
void writeEmptyQuest(PackedData& data, int version)
{
    data.writeInt(-1, 32);     // level
    data.writeUnsigned(0, 32); // seed
    data.writeInt(0, 32);      // progress
    data.writeString("");      // definition
    Time().writePacked(data);  // start
    data.writeInt(0, 32);      // quest index
    data.writeBool(false);     // failed
    data.writeInt(0, 32);      // fail reason
    data.writeBool(false);     // obsolete
    if (version >= 127)
        data.writeBool(false); // completed
    // Files from version 140 on hold three of these pairs, older ones two. A wrong number would
    // shift every field that follows.
    for (int slot = 0; slot < (version >= 140 ? 3 : 2); ++slot) {
        data.writeUnsigned(0, 32);
        data.writeBool(false);
    }
    data.writeInt(-1, 32); // source level
    data.writeInt(-1, 32); // giver covenant
    if (version >= 107)
        data.writeInt(-1, 32); // target covenant
    data.writeBool(false);     // no target
    data.writeString("");      // item
    data.writeString("");      // reward item
    data.writeObjectStart(0);  // goals
    // Four fields came with version 111 and the flag after them with 131. A file of version 128,
    // for example, has the four fields but not the flag.
    if (version >= 111) {
        data.writeString("");
        data.writeString("");
        data.writeUnsigned(0, 32);
        data.writeString("");
        if (version >= 131)
            data.writeBool(false);
    }
}

// Builds the file field by field instead of through saveCharacter, which makes old layouts and
// damaged values possible. The fields carry no names or tags, so the order of the writes is the
// format: one field too many or too few puts all later ones out of step.
PackedData writeCharacter(const CharacterSpec& spec)
{
    const int v = spec.version;
    PackedData data;
    // Comes first, as a reader must know the version before it can choose the layout for the rest.
    data.writeInt(v, 32);
    data.writeString(spec.name);
    data.writeInt(120, 32); // maximum health
    data.writeInt(80, 32);  // health
    data.writeInt(4, 32);
    data.writeUnsigned(5, 32);
    if (v >= 148)
        data.writeUnsigned(spec.identity3, 32);
    writePosition(data, spec.playerGate, true, true);
    writePosition(data, Position(-1, Vector2(0.0f, 0.0f)), true, true);
    // Each value tells its own index: statistic 5 holds 1005 and record 5 holds 2005. A reader
    // that is out of step, or that mixes up the two lists, is caught by its numbers.
    data.writeCount(spec.statCount);
    for (int i = 0; i < spec.statCount; ++i)
        data.writeInt(1000 + i, 32);
    data.writeCount(spec.funCount);
    for (int i = 0; i < spec.funCount; ++i)
        data.writeInt(2000 + i, 32);
    // None of these names is in the database, so a load has to fall back: to class 0, and to -1
    // for both skill trees and the hull.
    data.writeString("NoSuchClass");
    data.writeString("NoSuchTree");
    data.writeString("");
    data.writeString("NoSuchHull");
    // The last field of the header; a header-only read stops here.
    data.writeBitArray(BitArray(PlayerFlagCount, true));

    InventoryClient().writeData(data, true);
    data.writeInt(spec.itemSet, 32);
    data.writeInt(static_cast<int>(spec.slots.size()), 32);
    for (const UseSlotInfo& slot : spec.slots) {
        data.writeInt(slot.kind, 32);
        data.writeInt(slot.first, 32);
        data.writeInt(slot.second, 32);
        data.writeInt(slot.third, 32);
        if (v >= 116)
            data.writeBool(slot.flag);
    }
    // One quest for each of the player's slots, written in the layout of the same version.
    for (int i = 0; i < PlayerClient::questSlotCount; ++i)
        writeEmptyQuest(data, v);
    data.writeBitArray(BitArray(3, true)); // shown hints
    data.writeInt(0, 32);                  // known gates
    data.writeInt(0, 32);                  // known section gates
    data.writeBitArray(BitArray(5, true)); // world flags
    data.writeIntArray(Array<int>{4, 2});  // recruits
    data.writeUnsigned(0xC0FFEE, 32);      // character id
    // The two lists of message filters, present from version 129 on. Only entry 5 of the first
    // list is set, which a load turns into the variable ui_textImportantRace5.
    if (v > 128) {
        for (int list = 0; list < 2; ++list) {
            data.writeCount(32);
            for (int i = 0; i < 32; ++i)
                data.writeBool(list == 0 && i == 5);
        }
    }
    data.writeStringArray(Array<String>{"$$Arrived$$"});
    writePosition(data, Position(1, Vector2(7.0f, 8.0f)), true, true);
    data.writeFloat(spec.facing);
    // The first pass writes the kills and the second the deaths, both from the same tallies. With
    // claimKills the first count is false while the entries stay as they are: a count of 1000000
    // may be followed by none.
    for (int list = 0; list < 2; ++list) {
        data.writeCount(list == 0 && spec.claimKills ? static_cast<unsigned>(spec.killCount)
                                                     : static_cast<unsigned>(spec.kills.size()));
        for (const Tally& kill : spec.kills) {
            data.writeString(kill.name);
            data.writeInt(kill.count, 32);
        }
    }
    // Waypoints exist from version 114 on, their names from 119, their colours from 123 and their
    // quest indices from 139.
    if (v > 113) {
        data.writeCount(static_cast<unsigned>(spec.waypoints.size()));
        for (const Waypoint& waypoint : spec.waypoints) {
            writePosition(data, waypoint.position, true, true);
            if (v > 118)
                data.writeString(waypoint.name);
            if (v >= 123)
                data.writeInt(waypoint.color, 32);
            if (v > 138)
                data.writeInt(waypoint.questIndex, 32);
        }
    }
    if (spec.trailingByte)
        data.writeByte(0);
    return data;
}

// Reads in binary for comparison byte for byte. A missing file gives an empty list, so two missing
// files would compare equal; a test must rule that out where it matters.
std::vector<char> fileBytes(const String& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// For example, "Important" and 5 give ui_textImportantRace5.
String filterVar(const char* list, int covenant)
{
    return formatString("ui_text%sRace%d", list, covenant);
}

// Starts an engine with the shipped rules and a user folder, and gives the player a ship as its
// world entity. Players that a test makes itself have no such entity until it sets one.
class CharacterFileTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(
            engine.start(TestSystem::Rules | TestSystem::UserVars | TestSystem::FileSystem | TestSystem::Log,
                         shippedPack()));
        player = std::make_unique<FilePlayer>();
        // The save takes health and maximum health from this entity, and the character log is not
        // written without one.
        player->worldEntity = &ship;
    }
    void TearDown() override { player.reset(); }

    String userPath(const String& relative) const { return engine.userFolder() + "/" + relative; }
    String characterPath(const String& name) const
    {
        return userPath(PlayerClient::getCharacterFilePath(name));
    }
    // The file alone, written in place: no backup stands beside it.
    void store(const String& relative, const PackedData& data)
    {
        // Writes directly instead of through the safe save. With a backup beside it, a damaged
        // file would be replaced by that backup on loading, and the tests that expect a refusal
        // would see a good load.
        GenericFile* file = gFileSystem->openFileForWrite(relative, DirWritableUser);
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(gFileSystem->writeBytes(file, data.getData(), data.getSize()));
        ASSERT_TRUE(gFileSystem->closeFile(file));
    }
    void storeCharacter(const CharacterSpec& spec)
    {
        store(PlayerClient::getCharacterFilePath(spec.name), writeCharacter(spec));
    }
    // The first monster type of the shipped rules, used where a test needs a name that is sure to
    // be found.
    String killName() const { return gGameRules->monsterTypes.getEntry(0)->getName(); }

    TestEngine engine;
    EntityClient ship;
    std::unique_ptr<FilePlayer> player;
};

// A player that the refused files must leave exactly as it was.
void expectUntouched(const FilePlayer& player)
{
    // The caller must have set the name "Keep" and level 33 before the load. The item set and the
    // loaded flag are expected to have their initial values.
    EXPECT_EQ(player.getEntityName(), "Keep");
    EXPECT_EQ(player.stats.get(StatLevel), 33);
    EXPECT_EQ(player.itemSet, 0);
    EXPECT_FALSE(player.loaded);
}

} // namespace

// Saves a fully filled player, loads the file into a second one and saves that again. Equal bytes
// prove that nothing is lost or altered on the way, including fields that no single check names.
TEST_F(CharacterFileTest, ACharacterReadBackWritesTheSameBytes)
{
    PartCovenant covenant;
    // A partner is needed here: without one the raid gate would be saved as none and its check
    // below would fail.
    covenant.partner = 2;
    covenant.withPart = true;
    covenant.crew = 6;
    covenant.motto = "Onward";
    FilePlayer& p = *player;
    p.covenant = &covenant;
    p.setEntityName("Vela");
    ship.setMaxHealth(150);
    ship.setHealth(90);
    p.worldIdentity1 = 11;
    p.worldIdentity2 = 22;
    p.worldIdentity3 = 33;
    p.playerGatePosition = Position(4, Vector2(1.5f, 2.5f));
    p.raidGatePosition = Position(6, Vector2(3.0f, 4.0f));
    p.stats.set(StatLevel, 12);
    p.stats.set(StatMoney, 3456);
    // Prefers class 1, as 0 is also what an unknown class name reads as and would hide a failed
    // lookup.
    const int classIndex = gGameRules->getNumCharacterClasses() > 1 ? 1 : 0;
    ASSERT_GE(gGameRules->skillTrees.size(), 2u);
    ASSERT_GT(gGameRules->hulls.count(), 0);
    p.stats.set(StatClass, classIndex);
    p.stats.set(StatSkillTree1, 1);
    p.stats.set(StatSkillTree2, 0);
    p.stats.set(StatHull, 0);
    ASSERT_TRUE(p.setHullByIndex(0));
    p.funStats.set(3, 17);
    p.playerFlags[PlayerFlagHardcore] = true;

    DatabaseEntry* itemEntry = gDatabase->getFirstEntryOfType(DbTypeItem);
    ASSERT_NE(itemEntry, nullptr);
    InventoryClient& inventory = *p.getClientInventory();
    // Covers the equipment and group 28, the first of the stash groups, which the character file
    // holds as well.
    for (int group : {int(InventoryGroupIndexEquipment), 28}) {
        inventory.setInventorySize(group, 2);
        auto* item = new ItemClient();
        item->processDatabaseEntry(itemEntry);
        inventory.setItem(group, 1, item, false, true);
    }
    p.itemSet = 1;
    p.hotBar.useSlots = {UseSlotInfo{UseSlotInfo::KindSkill, 0, 3, -1, true},
                  UseSlotInfo{UseSlotInfo::KindItem, 1, 1, -1, false}};
    DatabaseEntry* questEntry = gDatabase->getFirstEntryOfType(DbTypeQuest);
    ASSERT_NE(questEntry, nullptr);
    p.questSlots[2]->start(3, 4321, questEntry, Time(), 0, nullptr);
    p.questSlots[2]->questIndex = 8;
    p.helpTopics.shownHints.assign(6, false);
    p.helpTopics.shownHints[4] = true;
    p.knownGates->setKnownByLevel(4, 1, true, true);
    p.knownSectionGates->setKnownByNumber(0, 2, true, true);
    p.worldFlags.assign(9, false);
    p.worldFlags[8] = true;
    // Of the three members only 101 and 103 are recruits, so the list read back must be 1 and 3.
    p.setPartyMembers(Array<int>{101, 7, 103});
    p.characterId = 0xBEEF;
    // The filters are user variables, not fields of the player. 31 is the last of the 32 and shows
    // that the list is not cut short.
    gUserVarSystem->setVar(filterVar("Important", 2), "1");
    gUserVarSystem->setVar(filterVar("Ignore", 31), "1");
    p.eventTexts = {"$$Arrived$$ Kepler", "$$Saved$$"};
    p.setPosition(Position(1, Vector2(40.0f, 50.0f)));
    p.setDirection(135.0f, false);
    // Kept as an id here but written to the file as a name, so the round trip also tests the
    // lookup in both directions.
    const int killId = gGameRules->monsterTypes.getEntry(0)->getId();
    p.kills.push_back(new KillData{killId, 4});
    p.deaths.push_back(new DeathData{killId, 1});
    // The two waypoints cover both a name and an empty one, and a quest index and none.
    p.waypointList.waypoints = {Waypoint{Position(2, Vector2(9.0f, 9.0f)), "Mine", 3, -1},
                   Waypoint{Position(5, Vector2(1.0f, 2.0f)), "", 0, 12}};

    p.saveCharacter(&covenant);
    const std::vector<char> first = fileBytes(characterPath("Vela"));
    // A missing file reads as empty, so without this check the last comparison could pass with
    // nothing saved.
    ASSERT_FALSE(first.empty());

    // Both players share these variables. Unless they are reset, the checks after the load would
    // see what the first player set and not what the file holds.
    for (int list = 0; list < 32; ++list) {
        gUserVarSystem->setVar(filterVar("Important", list), "0");
        gUserVarSystem->setVar(filterVar("Ignore", list), "0");
    }
    // Starts with no crew and no motto, so the values found in it later can only come from the
    // file.
    PartCovenant otherCovenant;
    otherCovenant.partner = 2;
    otherCovenant.withPart = true;
    FilePlayer again;
    again.covenant = &otherCovenant;
    // Must be sized before the load: the reader keeps its own number of topics and takes only the
    // bits that fit. With another size the second save would differ.
    again.helpTopics.shownHints.assign(6, false);
    // The last argument asks for the player to be placed, so the position and direction below come
    // from the file.
    ASSERT_EQ(again.loadCharacter("Vela", &otherCovenant, true), CharacterLoad::Loaded);

    EXPECT_TRUE(again.loaded);
    EXPECT_EQ(again.getEntityName(), "Vela");
    EXPECT_EQ(again.getMaxHealth(), 150);
    EXPECT_EQ(again.getHealth(), 90);
    EXPECT_EQ(again.worldIdentity3, 33u);
    EXPECT_EQ(again.raidGatePosition.level, 6);
    EXPECT_EQ(again.stats.get(StatMoney), 3456);
    EXPECT_EQ(again.stats.get(StatClass), classIndex);
    EXPECT_EQ(again.stats.get(StatSkillTree1), 1);
    EXPECT_EQ(again.stats.get(StatHull), 0);
    EXPECT_NE(again.getItem(28, 1), nullptr);
    EXPECT_EQ(again.questSlots[2]->questIndex, 8);
    EXPECT_EQ(again.recruitIndices, (Array<int>{1, 3}));
    EXPECT_EQ(again.characterId, 0xBEEFu);
    EXPECT_EQ(otherCovenant.crew, 6);
    EXPECT_EQ(otherCovenant.motto, "Onward");
    EXPECT_TRUE(gUserVarSystem->getBoolVar(filterVar("Important", 2)));
    EXPECT_TRUE(gUserVarSystem->getBoolVar(filterVar("Ignore", 31)));
    EXPECT_EQ(again.restores, 1);
    EXPECT_FLOAT_EQ(again.getPosition().x, 40.0f);
    EXPECT_FLOAT_EQ(again.getDirection(), 135.0f);
    ASSERT_EQ(again.kills.size(), 1u);
    EXPECT_EQ(again.kills[0]->count, 4);
    // Gates that were read wait in loadedGates, apart from the live knownGates, until the swap
    // below stands in for the upload.
    ASSERT_EQ(again.loadedGates->getCount(), 1);
    EXPECT_TRUE(again.loadedGates->findByLevel(4, 1)->known);
    ASSERT_EQ(again.loadedSectionGates->getCount(), 1);
    EXPECT_TRUE(again.loadedSectionGates->findByNumber(0, 2)->known);
    EXPECT_EQ(again.waypointList.waypoints.size(), 2u);

    // Joined to the same world: the server's entity and party, and the read
    // gates merged into the live lists, as the upload does.
    EntityClient otherShip;
    // The save reads health from the entity and not from the loaded values, so the new ship needs
    // both numbers before the second save.
    otherShip.setMaxHealth(again.getMaxHealth());
    otherShip.setHealth(again.getHealth());
    again.worldEntity = &otherShip;
    again.setPartyMembers(Array<int>{101, 7, 103});
    // Swapping is enough for a merge here, because this player has learned no gates of its own.
    std::swap(again.knownGates, again.loadedGates);
    std::swap(again.knownSectionGates, again.loadedSectionGates);
    again.saveCharacter(&otherCovenant);
    EXPECT_EQ(fileBytes(characterPath("Vela")), first);
}

// What a file of one version must give: the values it holds, or the substitutes for fields its
// layout does not have yet.
struct VersionCase {
    int version;
    unsigned identity3;
    bool slotFlag;
    bool waypointsRead;
    const char* waypointName;
    int waypointColor;
    int waypointQuest;
    bool filtersRead;
};

TEST_F(CharacterFileTest, OlderFilesAreReadInTheirOwnLayout)
{
    // Most versions lie right at a change of layout. 148 has the third identity and 147 does not;
    // 138 has no quest index for a waypoint, 128 no filters, 122 no colour and 118 no name; 116
    // has the slot flag and 115 does not; 113 has no waypoints at all.
    const VersionCase cases[] = {
        {150, 7, true, true, "Home", 5, 9, true},   {148, 7, true, true, "Home", 5, 9, true},
        {147, 0, true, true, "Home", 5, 9, true},   {138, 0, true, true, "Home", 5, -1, true},
        {128, 0, true, true, "Home", 5, -1, false}, {122, 0, true, true, "Home", 0, -1, false},
        {118, 0, true, true, "", 0, -1, false},     {116, 0, true, true, "", 0, -1, false},
        {115, 0, false, true, "", 0, -1, false},    {113, 0, false, false, "", 0, -1, false},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.version);
        CharacterSpec spec;
        spec.version = c.version;
        storeCharacter(spec);
        FilePlayer reader;
        // Tells a list that was replaced from one that was left alone. Files up to version 113
        // hold no waypoints, and then this one must survive.
        reader.waypointList.waypoints = {Waypoint{Position(9, Vector2()), "Before", 1, 1}};
        // Both filters are switched on before every load. Number 6 must go off in every version,
        // because a load clears the filters even when the file has none. Number 5 comes back on
        // only if the file holds it: with version 138 it does, with 128 it stays off.
        gUserVarSystem->setVar(filterVar("Important", 5), "1");
        gUserVarSystem->setVar(filterVar("Important", 6), "1");
        ASSERT_EQ(reader.loadCharacter("Vela", nullptr, true), CharacterLoad::Loaded);

        EXPECT_EQ(reader.worldIdentity3, c.identity3);
        EXPECT_EQ(reader.stats.get(StatLevel), 1000 + StatLevel) << "the fields after it stay in step";
        ASSERT_EQ(reader.hotBar.useSlots.size(), 1u);
        EXPECT_EQ(reader.hotBar.useSlots[0].flag, c.slotFlag);
        ASSERT_EQ(reader.waypointList.waypoints.size(), 1u);
        const Waypoint& waypoint = reader.waypointList.waypoints[0];
        EXPECT_EQ(waypoint.name, c.waypointsRead ? String(c.waypointName) : String("Before"));
        if (c.waypointsRead) {
            EXPECT_EQ(waypoint.position.level, 3);
            EXPECT_EQ(waypoint.color, c.waypointColor);
            EXPECT_EQ(waypoint.questIndex, c.waypointQuest);
        }
        EXPECT_EQ(gUserVarSystem->getBoolVar(filterVar("Important", 5)), c.filtersRead);
        EXPECT_FALSE(gUserVarSystem->getBoolVar(filterVar("Important", 6)));
        // The character id follows the quests and the position follows the texts, so both are
        // wrong if any part before them was read with the wrong length.
        EXPECT_EQ(reader.characterId, 0xC0FFEEu);
        EXPECT_FLOAT_EQ(reader.getPosition().x, 7.0f);
    }
}

TEST_F(CharacterFileTest, TheReadTopicsKeepWhatFitsTheInterfacesTopicCount)
{
    // A file written when the interface had six topics, read where it has
    // fewer or more: the bits that fit keep their topics, new ones are unread.
    player->setEntityName("Vela");
    player->helpTopics.shownHints = {true, false, false, false, true, true};
    player->saveCharacter(nullptr);
    // The saved bits are 1, 0, 0, 0, 1, 1. Four topics keep the first four bits, six keep all of
    // them, and eight add two that are unread.
    const struct {
        size_t topics;
        BitArray read;
    } cases[] = {
        {4, {true, false, false, false}},
        {6, {true, false, false, false, true, true}},
        {8, {true, false, false, false, true, true, false, false}},
    };
    for (const auto& c : cases) {
        FilePlayer reader;
        // Filled with true, so that a topic the file does not know must be cleared actively and
        // cannot pass by chance.
        reader.helpTopics.shownHints.assign(c.topics, true);
        ASSERT_EQ(reader.loadCharacter("Vela", nullptr, false), CharacterLoad::Loaded) << c.topics;
        EXPECT_EQ(reader.helpTopics.shownHints, c.read) << c.topics;
    }
}

TEST_F(CharacterFileTest, ARenamedCharacterKeepsTheFilesOfTheNameItWasLoadedWith)
{
    player->setEntityName("Vela");
    player->saveCharacter(nullptr);
    FilePlayer loaded;
    loaded.worldEntity = &ship;
    ASSERT_EQ(loaded.loadCharacter("Vela", nullptr, false), CharacterLoad::Loaded);
    // Changes only the shown name. The files stay with "Vela", the name used for loading, or the
    // old file would be left behind with outdated contents.
    loaded.setEntityName("Bob2");
    loaded.stats.set(StatMoney, 321);
    loaded.saveCharacter(nullptr);
    EXPECT_FALSE(std::ifstream(characterPath("Bob2").c_str()).good());
    // The log follows the same name as the character file.
    EXPECT_EQ(loaded.getLogFilePath(), "Chars/Logs/Vela--0.txt");
    FilePlayer reader;
    ASSERT_EQ(reader.loadCharacter("Vela", nullptr, false), CharacterLoad::Loaded);
    EXPECT_EQ(reader.getEntityName(), "Bob2");
    EXPECT_EQ(reader.stats.get(StatMoney), 321);
}

TEST_F(CharacterFileTest, NamesTheDatabaseNoLongerHasReadAsNotFound)
{
    CharacterSpec spec;
    // Of the three tallies only the middle one has a name that is found; the unknown and the empty
    // one are dropped without refusing the file.
    spec.kills = {{"NoSuchMonster", 3}, {killName(), 5}, {"", 1}};
    storeCharacter(spec);
    ASSERT_EQ(player->loadCharacter("Vela", nullptr, false), CharacterLoad::Loaded);
    // An unknown class falls back to the first one, while the trees and the hull read as -1, for
    // none.
    EXPECT_EQ(player->stats.get(StatClass), 0);
    EXPECT_EQ(player->stats.get(StatSkillTree1), -1);
    EXPECT_EQ(player->stats.get(StatSkillTree2), -1);
    EXPECT_EQ(player->stats.get(StatHull), -1);
    ASSERT_EQ(player->kills.size(), 1u);
    EXPECT_EQ(player->kills[0]->entryId, gGameRules->monsterTypes.getEntry(0)->getId());
    EXPECT_EQ(player->kills[0]->count, 5);
    // The file repeats the same tallies as deaths, so the same one entry is left here.
    EXPECT_EQ(player->deaths.size(), 1u);
}

TEST_F(CharacterFileTest, StatisticsKeepTheirOwnSizeWhateverTheFileHolds)
{
    // A marker that shows afterwards which records the load wrote and which it left alone.
    for (int value = 0; value < PlayerClient::funStatCount; ++value)
        player->funStats.set(value, -5);
    CharacterSpec spec;
    // Three statistics too many and four records too few. The last record in the file has index
    // funStatCount - 5; the one after it must still be -5.
    spec.statCount = StatNum + 3;
    spec.funCount = PlayerClient::funStatCount - 4;
    storeCharacter(spec);
    ASSERT_EQ(player->loadCharacter("Vela", nullptr, false), CharacterLoad::Loaded);
    EXPECT_EQ(player->stats.getSize(), StatNum);
    EXPECT_EQ(player->stats.get(StatNum - 1), 1000 + StatNum - 1) << "the surplus is skipped";
    EXPECT_EQ(player->funStats.getSize(), PlayerClient::funStatCount);
    EXPECT_EQ(player->funStats.get(PlayerClient::funStatCount - 5), 2000 + PlayerClient::funStatCount - 5);
    EXPECT_EQ(player->funStats.get(PlayerClient::funStatCount - 4), -5) << "values the file lacks stay";
    EXPECT_EQ(player->hotBar.useSlots.size(), 1u) << "the fields after them stay in step";
}

TEST_F(CharacterFileTest, LoadingWithoutPlacingKeepsThePlaceAndClearsTheMessageFilters)
{
    // The file puts the player at x 7 and sets filter 5. Loaded without placing, the player stays
    // at 3 and the filter is off.
    storeCharacter(CharacterSpec());
    player->setPosition(Position(0, Vector2(3.0f, 3.0f)));
    ASSERT_EQ(player->loadCharacter("Vela", nullptr, false), CharacterLoad::Loaded);
    EXPECT_FLOAT_EQ(player->getPosition().x, 3.0f);
    EXPECT_FALSE(gUserVarSystem->getBoolVar(filterVar("Important", 5)));
}

TEST_F(CharacterFileTest, AHeaderReadStopsAfterThePlayerFlags)
{
    CharacterSpec spec;
    // A full read refuses such an item set. That this load succeeds proves the header read does
    // not get that far.
    spec.itemSet = 9; // damage past the header
    storeCharacter(spec);
    // The last argument limits the read to the header. The player gets the name and the flags but
    // does not count as loaded.
    ASSERT_EQ(player->loadCharacter("Vela", nullptr, false, false), CharacterLoad::Loaded);
    EXPECT_EQ(player->getEntityName(), "Vela");
    EXPECT_TRUE(player->playerFlags[PlayerFlagNoLife]);
    EXPECT_EQ(player->itemSet, 0);
    EXPECT_FALSE(player->loaded);
}

TEST_F(CharacterFileTest, TheRaidGateIsSavedOnlyForACovenantAdventuringTogether)
{
    player->setEntityName("Vela");
    player->raidGatePosition = Position(6, Vector2(3.0f, 4.0f));
    PartCovenant alone;
    PartCovenant together;
    together.partner = 3;
    const struct {
        const char* name;
        PartCovenant* covenant;
        int level;
    } cases[] = {{"no covenant", nullptr, -1}, {"no partner", &alone, -1}, {"a partner", &together, 6}};
    // Saves and loads with the same covenant in each case, so both sides agree on the layout.
    for (const auto& c : cases) {
        player->saveCharacter(c.covenant);
        FilePlayer reader;
        // A gate unlike either result, so that a -1 must come from the file and is not just an
        // untouched field. The position is checked too: no gate also means 0 for x.
        reader.raidGatePosition = Position(9, Vector2(9.0f, 9.0f));
        ASSERT_EQ(reader.loadCharacter("Vela", c.covenant, false), CharacterLoad::Loaded) << c.name;
        EXPECT_EQ(reader.raidGatePosition.level, c.level) << c.name;
        EXPECT_FLOAT_EQ(reader.raidGatePosition.x, c.level == -1 ? 0.0f : 3.0f) << c.name;
    }
}

TEST_F(CharacterFileTest, AFileWithACovenantPartIsReadOnlyWithACovenant)
{
    PartCovenant covenant;
    covenant.withPart = true;
    covenant.crew = 4;
    player->setEntityName("Vela");
    player->saveCharacter(&covenant);
    const std::vector<char> written = fileBytes(characterPath("Vela"));

    FilePlayer reader;
    reader.setEntityName("Keep");
    // Without a covenant nobody can read the part. The player keeps its name and the file its
    // bytes.
    EXPECT_EQ(reader.loadCharacter("Vela", nullptr, false), CharacterLoad::Refused);
    EXPECT_EQ(reader.getEntityName(), "Keep");
    EXPECT_EQ(fileBytes(characterPath("Vela")), written);

    PartCovenant readBack;
    readBack.withPart = true;
    // Uses the same reader again: a refusal must leave it fit for a later load. The part is
    // applied exactly once.
    EXPECT_EQ(reader.loadCharacter("Vela", &readBack, false), CharacterLoad::Loaded);
    EXPECT_EQ(readBack.crew, 4);
    EXPECT_EQ(readBack.applied, 1);

    // Written without one, read with one: the part takes bytes meant for
    // the fields after it. (The backup, which has the part, is taken away.)
    player->saveCharacter(nullptr);
    // The second save turned the first file into the backup. Left there, it would be loaded in
    // place of the refused file; a return value of 0 also shows that it existed.
    ASSERT_EQ(std::remove((characterPath("Vela") + ".bak").c_str()), 0);
    PartCovenant expecting;
    expecting.withPart = true;
    reader.setEntityName("Keep");
    EXPECT_EQ(reader.loadCharacter("Vela", &expecting, false), CharacterLoad::Refused);
    // Whatever was read for the part, none of it may reach the covenant once the file is refused.
    EXPECT_EQ(expecting.applied, 0);
    EXPECT_EQ(reader.getEntityName(), "Keep");
}

// Each fault refuses the file; the file and the player stay as they were.
TEST_F(CharacterFileTest, NewerOrDamagedFilesAreRefusedAndLeftAsTheyAre)
{
    // Each damage is a lambda without captures, which converts to a plain function pointer and can
    // stand in the table.
    struct DamageCase {
        const char* name;
        void (*damage)(CharacterSpec&);
    };
    // Each case puts a single fault into a description that would otherwise load, so the refusal
    // can only come from that fault. The values lie outside what is allowed: a gate may have level
    // -1 but not -5, and a waypoint quest -1 but not -2. The false kill counts have no entries
    // behind them.
    const DamageCase cases[] = {
        {"newer version", [](CharacterSpec& s) { s.version = GameRules::saveVersion + 1; }},
        {"version 0", [](CharacterSpec& s) { s.version = 0; }},
        {"item set 2", [](CharacterSpec& s) { s.itemSet = 2; }},
        {"hot-bar kind 9", [](CharacterSpec& s) { s.slots[0].kind = 9; }},
        {"a gate below level -1", [](CharacterSpec& s) { s.playerGate.level = -5; }},
        {"facing not a number", [](CharacterSpec& s) { s.facing = std::nanf(""); }},
        {"a million kills", [](CharacterSpec& s) { s.claimKills = true, s.killCount = 1000000; }},
        {"negative kills", [](CharacterSpec& s) { s.claimKills = true, s.killCount = -3; }},
        {"waypoint colour -1", [](CharacterSpec& s) { s.waypoints[0].color = -1; }},
        {"waypoint quest -2", [](CharacterSpec& s) { s.waypoints[0].questIndex = -2; }},
        {"a byte too many", [](CharacterSpec& s) { s.trailingByte = true; }},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterSpec spec;
        c.damage(spec);
        storeCharacter(spec);
        const std::vector<char> before = fileBytes(characterPath("Vela"));
        FilePlayer reader;
        reader.setEntityName("Keep");
        reader.stats.set(StatLevel, 33);
        // Cleared per case, so the count of 1 below belongs to this load alone.
        engine.log().clear();
        EXPECT_EQ(reader.loadCharacter("Vela", nullptr, true), CharacterLoad::Refused);
        expectUntouched(reader);
        EXPECT_EQ(fileBytes(characterPath("Vela")), before);
        EXPECT_EQ(engine.log().countContaining(refusedText), 1);
    }
}

TEST_F(CharacterFileTest, ATruncatedFileIsRefusedWhereverItEnds)
{
    const PackedData whole = writeCharacter(CharacterSpec());
    // Cuts the file at every third length, which ends it inside many different fields. Length 0 is
    // included: an empty file is refused, not treated as missing.
    for (int length = 0; length < whole.getSize(); length += 3) {
        PackedData cut;
        cut.insert(cut.end(), whole.begin(), whole.begin() + length);
        store("chars/Vela.chr", cut);
        FilePlayer reader;
        reader.setEntityName("Keep");
        reader.stats.set(StatLevel, 33);
        // Stops at the first length that fails, since one wrong field would otherwise report a
        // long row of them.
        ASSERT_EQ(reader.loadCharacter("Vela", nullptr, true), CharacterLoad::Refused) << length;
        expectUntouched(reader);
    }
    // No file is a different result from a bad one, so a caller can tell a new name from a damaged
    // character.
    EXPECT_EQ(player->loadCharacter("Nobody", nullptr, true), CharacterLoad::Missing);
}

TEST_F(CharacterFileTest, NamesBecomeSafeFileNamesOrNone)
{
    // Separators, colons, wildcards, quotes, angle brackets, bars and control characters are
    // removed and the rest closes up: "Ve", 0x01, "la", 0x7f becomes "Vela". Leading dots go too.
    // If nothing is left, the path is empty and there is no file.
    const struct {
        const char* name;
        const char* path;
    } cases[] = {
        {"a/b:c", "chars/abc.chr"},
        {"../Hero", "chars/Hero.chr"},
        {"Ve\x01la\x7f", "chars/Vela.chr"},
        {"C:\\x?*<>|\"y", "chars/Cxy.chr"},
        {"../..", ""},
        {"/:", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlayerClient::getCharacterFilePath(c.name), c.path) << c.name;

    // A name without a usable path must not end up as a nameless file in the folder. Loading it is
    // refused rather than reported as missing.
    player->setEntityName("..");
    player->saveCharacter(nullptr);
    EXPECT_FALSE(std::ifstream(userPath("chars/.chr").c_str()).good());
    EXPECT_EQ(player->loadCharacter("..", nullptr, false), CharacterLoad::Refused);

    // The log path drops the separator and the dots as well, here at the end of the name.
    player->setEntityName("Ann/..");
    EXPECT_EQ(player->getLogFilePath(), "Chars/Logs/Ann--0.txt");
}

// ---- The shared stash ----

TEST_F(CharacterFileTest, WithoutTheSharedStashNothingTouchesItsFile)
{
    ScopedValue<bool> off(gGameRules->useSharedStash, false);
    // A file that no load would accept: a version and nothing after it. With the stash switched
    // off it must not even be looked at.
    PackedData garbage;
    garbage.writeInt(7, 32);
    store("Chars/global.sav", garbage);
    const std::vector<char> before = fileBytes(userPath("Chars/global.sav"));

    player->loadSharedStash();
    EXPECT_FALSE(player->sharedStashLoaded);
    EXPECT_TRUE(player->checkSharedStashGuard());
    // Set by hand, so that only the switched-off rule is left to stop the save.
    player->sharedStashLoaded = true;
    player->saveSharedStash();
    EXPECT_EQ(fileBytes(userPath("Chars/global.sav")), before);
    EXPECT_EQ(engine.log().countContaining(guardText), 0);
}

TEST_F(CharacterFileTest, TheSharedStashKeepsItsNineGroupsForTheNextCharacter)
{
    ScopedValue<bool> on(gGameRules->useSharedStash, true);
    DatabaseEntry* itemEntry = gDatabase->getFirstEntryOfType(DbTypeItem);
    ASSERT_NE(itemEntry, nullptr);
    // Having no file yet counts as loaded with an empty stash; otherwise the first save could not
    // happen.
    player->loadSharedStash(); // no file yet
    ASSERT_TRUE(player->sharedStashLoaded);
    InventoryClient& inventory = *player->getClientInventory();
    // The first and the last of the nine groups, 28 to 36, so a range that is one short at either
    // end fails.
    for (int group : {28, 36}) {
        inventory.setInventorySize(group, 3);
        auto* item = new ItemClient();
        item->processDatabaseEntry(itemEntry);
        inventory.setItem(group, 2, item, false, true);
    }
    // An item outside these groups, which must not reach the next character.
    inventory.setInventorySize(0, 2);
    inventory.setItem(0, 1, new ItemClient(), false, true);
    player->saveSharedStash();

    FilePlayer next;
    next.loadSharedStash();
    ASSERT_NE(next.getItem(28, 2), nullptr);
    EXPECT_EQ(next.getItem(28, 2)->getDatabaseEntry(), itemEntry);
    EXPECT_NE(next.getItem(36, 2), nullptr);
    EXPECT_EQ(next.getItem(0, 1), nullptr) << "only groups 28 to 36 are shared";
}

TEST_F(CharacterFileTest, AStashFileThatIsRefusedIsNeverWrittenOver)
{
    ScopedValue<bool> on(gGameRules->useSharedStash, true);
    // The newer file is complete and is refused for its version alone; the truncated one has the
    // right version but ends two bytes early.
    const struct {
        const char* name;
        int version;
        bool truncate;
    } cases[] = {{"newer", GameRules::saveVersion + 1, false}, {"truncated", GameRules::saveVersion, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PackedData data;
        // The stash file is the version followed by the nine groups in order.
        data.writeInt(c.version, 32);
        InventoryClient stash;
        stash.setInventorySize(28, 4);
        for (int group = 28; group <= 36; ++group)
            stash.writeGroup(data, group, true);
        if (c.truncate)
            data.resize(data.size() - 2);
        store("Chars/global.sav", data);
        const std::vector<char> before = fileBytes(userPath("Chars/global.sav"));

        FilePlayer reader;
        reader.worldEntity = &ship;
        // The file gives group 28 four slots and the reader has one. If that is still one after
        // the load, nothing was taken over.
        reader.getClientInventory()->setInventorySize(28, 1);
        engine.log().clear();
        reader.loadSharedStash();
        EXPECT_EQ(reader.getInventorySize(28), 1) << "nothing of the file reached the stash";
        EXPECT_EQ(engine.log().countContaining(refusedText), 1);
        // Saving after a refused load must do nothing, or an empty stash would replace items that
        // a newer program or a repair could still read.
        reader.saveSharedStash();
        EXPECT_EQ(fileBytes(userPath("Chars/global.sav")), before);
    }
}

TEST_F(CharacterFileTest, ADamagedStashFileGivesWayToItsBackup)
{
    ScopedValue<bool> on(gGameRules->useSharedStash, true);
    // The stash has to be loaded before it can be saved, even when there is no file.
    player->loadSharedStash();
    // After both rounds the file holds size 3 and its backup size 2, so the size tells which of
    // them was read.
    for (int size : {2, 3}) {
        player->getClientInventory()->setInventorySize(28, size);
        player->saveSharedStash(); // the first save becomes the second's backup
    }
    const String path = userPath("Chars/global.sav");
    std::vector<char> cut = fileBytes(path);
    cut.resize(cut.size() - 2);
    // The temporary stream is closed at the end of the statement, so the shortened file is
    // complete on disk before the load.
    std::ofstream(path.c_str(), std::ios::binary).write(cut.data(), static_cast<std::streamsize>(cut.size()));

    FilePlayer reader;
    reader.worldEntity = &ship;
    engine.log().clear();
    reader.loadSharedStash();
    EXPECT_EQ(reader.getInventorySize(28), 2);
    EXPECT_EQ(engine.log().countContaining("global.sav.bak was loaded in its place"), 1);
    // The backup was read: the stash may be saved over the damaged file.
    reader.getClientInventory()->setInventorySize(28, 4);
    reader.saveSharedStash();
    FilePlayer next;
    next.loadSharedStash();
    EXPECT_EQ(next.getInventorySize(28), 4);
}

TEST_F(CharacterFileTest, TheStashGuardRefusesTheStashSaveInsteadOfEndingTheGame)
{
    ScopedValue<bool> on(gGameRules->useSharedStash, true);
    // A good file this time: the guard objects to a stash that was not loaded, not to a damaged
    // one.
    PackedData data;
    data.writeInt(GameRules::saveVersion, 32);
    for (int group = 28; group <= 36; ++group)
        InventoryClient().writeGroup(data, group, true);
    store("Chars/global.sav", data);
    const std::vector<char> before = fileBytes(userPath("Chars/global.sav"));

    FilePlayer preview;
    preview.savingDisabled = true;
    EXPECT_TRUE(preview.checkSharedStashGuard()) << "a player that is never saved skips it";

    // The file is there but this player has not read it, so saving would lose its contents. The
    // guard fails both times and logs the reason once.
    EXPECT_FALSE(player->checkSharedStashGuard());
    EXPECT_FALSE(player->checkSharedStashGuard());
    EXPECT_EQ(engine.log().countContaining(guardText), 1);
    // The guard's refusal outlasts the flag: even with it set, the save leaves the file alone.
    player->sharedStashLoaded = true; // even once something set it
    player->getClientInventory()->setInventorySize(28, 5);
    player->saveSharedStash();
    EXPECT_EQ(fileBytes(userPath("Chars/global.sav")), before);

    FilePlayer loaded;
    // Loading first is the normal order, and then the guard lets the player pass.
    loaded.loadSharedStash();
    EXPECT_TRUE(loaded.checkSharedStashGuard());
}

// ---- The character log ----

TEST_F(CharacterFileTest, TheLogIsCreatedThenAppendedTo)
{
    player->setEntityName("Ann");
    const String path = userPath(player->getLogFilePath());
    // The lines bring their own line breaks; nothing is added between them in the file.
    player->logLines = {"00:00:01 - one\n"};
    player->writeLogFile();
    player->logLines = {"00:00:02 - two\n", "00:00:03 - three\n"};
    player->writeLogFile();
    // Written lines are removed from memory, or the next write would append them again.
    EXPECT_TRUE(player->logLines.empty());
    const std::vector<char> text = fileBytes(path);
    EXPECT_EQ(String(text.begin(), text.end()), "00:00:01 - one\n00:00:02 - two\n00:00:03 - three\n");

    // Each case leaves just one reason not to write: no world entity, or saving switched off. The
    // lines must then stay in memory and no file may appear.
    const struct {
        const char* name;
        bool withEntity;
        bool savingDisabled;
    } quiet[] = {{"no world entity", false, false}, {"saving disabled", true, true}};
    for (const auto& c : quiet) {
        FilePlayer other;
        other.setEntityName("Bo");
        if (c.withEntity)
            other.worldEntity = &ship;
        other.savingDisabled = c.savingDisabled;
        other.logLines = {"x\n"};
        other.writeLogFile();
        EXPECT_EQ(other.logLines.size(), 1u) << c.name;
        EXPECT_FALSE(std::ifstream(userPath(other.getLogFilePath()).c_str()).good()) << c.name;
    }
}
