// The join record: what a connecting client says about its character,
// either one returning from an earlier game or one just made. Every field
// comes from the client, so the record is read twice: once on a copy into
// scratch objects, where every count, id and statistic is checked, and only
// then into the player. A refused record leaves the player untouched and the
// server running.
//
// The record also names the world the character last played in. Gates and
// the position it sends mean something only in that world, so they are
// restored only when the identity matches, only on levels the world has,
// and a raid gate only while the player's covenant raids.
#include <cmath>
#include <memory>

#include "core/LogSystem.h"
#include "core/PackedData.h"
#include "core/PackedDataHelpers.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/creatures/PlayerQuests.h"
#include "server/creatures/SkillList.h"
#include "server/entities/EntityWorld.h"
#include "shared/World.h"

namespace {

const int newCharacterOptionCount = 16;
// The flags the new character's options set, in the order they arrive.
const int newCharacterOptionFlags[newCharacterOptionCount] = {
    PlayerFlagHardcore,       PlayerFlagLoner,     PlayerFlagCursed,     PlayerFlagEgo,
    PlayerFlagUnlucky,        PlayerFlagPoverty,   PlayerFlagBareBones,  PlayerFlagNoLife,
    PlayerFlagHonorableDeath, PlayerFlagFragile,   PlayerFlagClumsy,     PlayerFlagLost,
    PlayerFlagSemiHardcore,   PlayerFlagPrimaDonna, PlayerFlagOnlyHope,  PlayerFlagHunger};
const int skillStatCount = StatSkill60 - StatSkill1 + 1;
const int skillsPerTree = 20;
const int maxCharacterLevel = 100;

// The values of one record, as read.
struct JoinRecord {
    bool returning = false;
    String name;
    int maxHealth = 0;
    int health = 0;
    int skillTree1 = 0;
    int skillTree2 = 0;
    int classId = -1;
    int hullId = -1;
    unsigned characterId = 0;
    Array<int> stats;
    Array<int> funStats;
    bool gatesFollow = false;
    Position playerGate;
    Position raidGate;
    int worldSizeId = -1;
    unsigned worldSeed = 0;
    unsigned worldInstance = 0;
    bool listsFollow = false;
    Array<int> recruits;
    bool positionFollows = false;
    Position position;
    // New character.
    Array<int> skillPairs; // statistic, points, statistic, points...
    bool options[newCharacterOptionCount] = {};
};

// Where the record's compound values are read to.
struct JoinTargets {
    InventoryBase* inventory = nullptr;
    Quest* const* quests = nullptr;
    const PlayerQuests* questLayer = nullptr;
    GateInfoList* knownGates = nullptr;
    GateInfoList* carriedGates = nullptr;
    BitArray* visitedLevels = nullptr;
    BitArray* playerFlags = nullptr;
};

bool finite(const Position& position)
{
    return std::isfinite(position.x) && std::isfinite(position.y);
}

int numLevels()
{
    return gWorld ? gWorld->getNumLevels() : 0;
}

bool isLevelOfWorld(int level)
{
    return level >= 0 && level < numLevels();
}

bool knownSkillTree(int tree)
{
    return tree == -1 || tree == 0 || (gGameRules && gGameRules->getSkillTree(tree));
}

bool knownHull(int hull)
{
    return hull == -1 || (gGameRules && gGameRules->getHull(hull));
}

// Reads the record in order; the caller checks hasFailed. why names the
// first thing wrong that reading alone finds.
void readFields(PackedData& data, JoinRecord& record, const JoinTargets& into, const char*& why)
{
    record.returning = data.readBool();
    record.name = data.readString();
    if (!record.returning) {
        record.skillTree1 = data.readInt(32);
        record.skillTree2 = data.readInt(32);
        record.classId = data.readInt(32);
        record.characterId = data.readUnsigned(32);
        if (!into.inventory->readData(data, false, false, 0)) {
            why = "an inventory the reader refuses";
            return;
        }
        if (gGameRules && gGameRules->useNewCharSkillBonuses) {
            const int count = data.readInt(32);
            if (data.hasFailed())
                return;
            if (count < 0 || count > skillStatCount) {
                why = "too many skill pairs";
                return;
            }
            for (int i = 0; i < 2 * count; ++i)
                record.skillPairs.push_back(data.readInt(32));
        }
        for (bool& option : record.options)
            option = data.readBool();
        return;
    }

    record.maxHealth = data.readInt(32);
    record.health = data.readInt(32);
    record.skillTree1 = data.readInt(32);
    record.skillTree2 = data.readInt(32);
    record.classId = data.readInt(32);
    record.hullId = data.readInt(32);
    record.characterId = data.readUnsigned(32);
    record.stats.resize(StatNum);
    for (int& value : record.stats)
        value = data.readInt(32);
    record.funStats.resize(CharacterFunStatCount);
    for (int& value : record.funStats)
        value = data.readInt(32);
    if (data.hasFailed())
        return;
    if (!into.inventory->readData(data, false, false, 0)) {
        why = "an inventory the reader refuses";
        return;
    }
    // The client's copies of its journal quests, by id; their derived values
    // are rolled again from the seed here.
    for (int slot = 0; slot < PlayerQuestSlots; ++slot) {
        if (!into.questLayer || !into.quests[slot] || !into.questLayer->readCopy(*into.quests[slot], data) ||
            data.hasFailed()) {
            why = "a damaged quest";
            return;
        }
    }
    data.readBitArray(*into.playerFlags, false);

    record.gatesFollow = data.readBool();
    if (record.gatesFollow) {
        record.playerGate = readPosition(data);
        record.raidGate = readPosition(data);
        data.readBitArray(*into.visitedLevels, true);
        if (data.hasFailed())
            return;
        if (static_cast<int>(into.visitedLevels->size()) > numLevels()) {
            why = "more visited levels than the world has";
            return;
        }
    }

    record.worldSizeId = data.readInt(32);
    record.worldSeed = data.readUnsigned(32);
    record.worldInstance = data.readUnsigned(32);

    record.listsFollow = data.readBool();
    if (data.hasFailed())
        return;
    if (record.listsFollow) {
        if (!into.knownGates->readKnown(data) || !into.carriedGates->readKnown(data)) {
            why = "a damaged gate list";
            return;
        }
        data.readIntArray(record.recruits);
    } else if (gGameRules && gGameRules->carryGatesToNextWorld) {
        if (!into.carriedGates->readKnown(data)) {
            why = "a damaged gate list";
            return;
        }
    }

    record.positionFollows = data.readBool();
    if (record.positionFollows)
        record.position = readPosition(data);
}

// What reading cannot see: ids, counts and statistics against the rules.
// Null when the record may be used.
const char* checkValues(const JoinRecord& record, const Player& player)
{
    if (!gGameRules || !gGameRules->getCharacterClass(record.classId))
        return "an unknown class";
    if (!knownSkillTree(record.skillTree1) || !knownSkillTree(record.skillTree2))
        return "an unknown skill tree";
    if (!record.returning) {
        for (size_t i = 0; i + 1 < record.skillPairs.size(); i += 2) {
            const int stat = record.skillPairs[i];
            const int points = record.skillPairs[i + 1];
            if (stat < StatSkill1 || stat > StatSkill60)
                return "a skill pair outside the skill statistics";
            if (points < 0)
                return "negative skill points";
        }
        return nullptr;
    }
    // The statistics repeat the class and hull; other code reads them there.
    if (!knownHull(record.hullId) || !knownHull(record.stats[StatHull]))
        return "an unknown hull";
    if (!gGameRules->getCharacterClass(record.stats[StatClass]))
        return "an unknown class";
    if (!finite(record.playerGate) || !finite(record.raidGate) || !finite(record.position))
        return "a position that is not a number";
    const int level = record.stats[StatLevel];
    if (level < 1 || level > maxCharacterLevel)
        return "a level out of range";
    const int money = record.stats[StatMoney];
    if (money < 0 || money > gGameRules->maxMoney)
        return "money out of range";
    for (int attribute = 0; attribute < CharacterClass::attributeCount; ++attribute) {
        const int value = record.stats[StatBaseStrength + attribute];
        const int cap = gGameRules->getMaxBaseAttribute(attribute);
        if (value < 0 || (cap > 0 && value > cap))
            return "a base attribute out of range";
    }
    const SkillList* skills = player.getSkillList();
    for (int stat = StatSkill1; stat <= StatSkill60; ++stat) {
        const int value = record.stats[stat];
        const int place = stat - StatSkill1;
        const Skill* skill = skills ? skills->findSkill(place / skillsPerTree, place % skillsPerTree) : nullptr;
        const int maximum = skill ? skill->getMaxLevel() : 0;
        if (value < 0 || (maximum > 0 && value > maximum))
            return "a skill level out of range";
    }
    if (static_cast<int>(record.recruits.size()) > gGameRules->maxRecruits)
        return "more recruits than a covenant holds";
    for (int recruit : record.recruits)
        if (recruit < 0 || recruit >= gGameRules->maxRecruits)
            return "a recruit number out of range";
    return nullptr;
}

bool sameWorld(const JoinRecord& record)
{
    return gWorld && record.worldSizeId == gWorld->getWorldSizeEntryId() && record.worldSeed == gWorld->getSeed() &&
           record.worldInstance == gWorld->getInstanceNumber();
}

int countItems(const InventoryBase& inventory)
{
    int count = 0;
    for (int group = 0; group < InventoryBase::GroupCount; ++group)
        count += inventory.countItems(group);
    return count;
}

// Scratch objects shaped like the player's, for the checking pass and for
// what a record carries but the player does not keep.
struct Scratch {
    Scratch()
    {
        // Copies, as the player's own slots are: reading one touches no
        // world quest.
        if (questLayer)
            for (Quest*& quest : quests)
                quest = questLayer->createCopy();
        carriedGates.sectionMode = true;
        knownGates.build();
        carriedGates.build();
        visitedLevels.assign(numLevels(), false);
        playerFlags.assign(PlayerFlagCount, false);
    }
    ~Scratch()
    {
        if (questLayer)
            for (Quest* quest : quests)
                questLayer->destroyCopy(quest);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    JoinTargets targets()
    {
        JoinTargets result;
        result.inventory = &inventory;
        result.quests = quests;
        result.questLayer = questLayer;
        result.knownGates = &knownGates;
        result.carriedGates = &carriedGates;
        result.visitedLevels = &visitedLevels;
        result.playerFlags = &playerFlags;
        return result;
    }

    Inventory inventory;
    const PlayerQuests* questLayer = gPlayerQuests;
    Quest* quests[PlayerQuestSlots] = {};
    GateInfoList knownGates;
    GateInfoList carriedGates;
    BitArray visitedLevels;
    BitArray playerFlags;
};

} // namespace

bool Player::readJoinRecord(PackedData& data)
{
    // First pass, on a copy and into scratch objects.
    JoinRecord record;
    const char* why = nullptr;
    {
        PackedData check(data);
        Scratch scratch;
        readFields(check, record, scratch.targets(), why);
        if (!why && check.hasFailed())
            why = "a record cut short";
        if (!why)
            why = checkValues(record, *this);
    }
    if (why) {
        logWarning(String("Join refused: ") + why + "\n");
        if (gEntityWorld)
            gEntityWorld->sendMessageToPlayer(this, "$$JoinRecordRefused$$", NewsMessageTypes::MessageRefused, true, 0, -1, -1);
        data.markFailed();
        return false;
    }

    // Second pass, into the player: gates and visited levels of the world
    // as it is, the record's flags over them.
    const bool inWorld = record.returning && sameWorld(record);
    Scratch dropped;
    JoinTargets into = dropped.targets();
    knownGates.clear();
    knownGates.build();
    carriedGates.clear();
    carriedGates.build();
    visitedLevels.assign(numLevels(), false);
    if (record.returning) {
        into.inventory = inventory;
        into.quests = quests;
        into.questLayer = questLayer;
        into.carriedGates = &carriedGates;
        into.visitedLevels = &visitedLevels;
        into.playerFlags = &playerFlags;
        // Known gates are this world's; another world's flags mean nothing.
        if (inWorld)
            into.knownGates = &knownGates;
    }
    JoinRecord applied;
    readFields(data, applied, into, why);

    setEntityName(record.name);
    if (record.returning) {
        setMaxHealth(record.maxHealth);
        setHealth(record.health);
        setStat(StatSkillTree1, record.skillTree1);
        setStat(StatSkillTree2, record.skillTree2);
        setCharacterClass(record.classId, false);
        setHullByIndex(record.hullId, false);
        characterId = record.characterId;
        for (int stat = 0; stat < StatNum; ++stat)
            stats.set(stat, record.stats[stat]);
        for (int stat = 0; stat < CharacterFunStatCount; ++stat)
            funStats.set(stat, record.funStats[stat]);
        setInventorySizes();
        if (record.gatesFollow && inWorld) {
            if (record.playerGate.level != -1 && isLevelOfWorld(record.playerGate.level))
                createGate(record.playerGate, false, true);
            if (record.raidGate.level != -1 && isLevelOfWorld(record.raidGate.level) && isCovenantRaiding())
                createGate(record.raidGate, true, true);
        }
        if (record.listsFollow) {
            if (getCovenant())
                for (int recruit : record.recruits)
                    invite(recruit, gEntityWorld ? gEntityWorld->getMaxRaidGroupSize() : 0);
        } else {
            knownGates.copyKnownFrom(carriedGates);
        }
        if (record.positionFollows && inWorld && isLevelOfWorld(record.position.level))
            warp(record.position, true);
        think(0.0f);
        recalculateStats(false);
        if (inWorld)
            restoreWorldEffects();
        else
            startNewWorld();
        if (inEscapePod())
            launchEscapePod(true);
    } else {
        setStat(StatSkillTree1, record.skillTree1);
        setStat(StatSkillTree2, record.skillTree2);
        setCharacterClass(record.classId, false);
        setHullByIndex(getCharacterClass() ? getCharacterClass()->startingHull : -1, true);
        characterId = record.characterId;
        setBaseAttributesFromClass();
        // A new character's items come from its class alone.
        const int droppedItems = countItems(dropped.inventory);
        if (droppedItems > 0) {
            logWarning(formatString("Join: the %d items a new character brought were dropped\n", droppedItems));
            if (gEntityWorld)
                gEntityWorld->sendMessageToPlayer(this, "$$NewCharacterItemsDropped$$", NewsMessageTypes::MessageOwnNews, true, 0, -1,
                                           -1);
        }
        setInventorySizes();
        for (size_t i = 0; i + 1 < record.skillPairs.size(); i += 2) {
            const CharacterStat stat = static_cast<CharacterStat>(record.skillPairs[i]);
            setStat(stat, getStat(stat) + record.skillPairs[i + 1]);
        }
        for (int option = 0; option < newCharacterOptionCount; ++option)
            if (record.options[option])
                setFlagBit(newCharacterOptionFlags[option], true);
        if (gGameRules && gGameRules->limitedLives)
            setStat(StatLives, (gWorld ? gWorld->getPlayerLives() : 1) - 1);
        if (gGameRules)
            setStat(StatSkillPointsLeft, getStat(StatSkillPointsLeft) + gGameRules->startingSkillPoints);
        recalculateStats(false);
        giveStartingKit();
        equipStartingItems();
        recalculateStats(true);
        startNewWorld();
    }

    if (getHealth() <= 0)
        playAnimation("dead", 15, AnimationEndLoop, false, false);
    if (inEscapePod())
        setModel("Models/escapePod.mdl");
    inventoryChanged();
    // The skill levels of a new character are the client's numbers: the
    // refund gives the points back but pays nothing for them.
    const int money = getStat(StatMoney);
    refundExcessSkillLevels();
    if (!record.returning)
        setStat(StatMoney, money);
    return true;
}
