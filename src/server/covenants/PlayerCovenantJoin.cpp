// The players' covenant and its player's client: the covenant part of the
// joining character (checked whole before any of it is used: it comes from
// the client), the name made safe for other players' lines, the own state
// sent back, and the starts of a new world.
#include <climits>
#include <memory>

#include "assets/Database.h"
#include "core/LogSystem.h"
#include "core/PackedData.h"
#include "rules/GameRules.h"
#include "rules/StatNames.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/game/SpawnSystem.h"
#include "shared/items/ItemBase.h"

namespace {

// The least a 32-bit integer takes in a bit-mode stream (flag and 16 bits):
// a recruit record holds at least its place and its monster id.
const uint32_t intMinBits = 17;
const uint32_t recruitMinBits = 2 * intMinBits;

// A recruit's statistics that only count up; the others (resistances,
// chosen trees, the last skill raised) may rightly be negative.
bool countsUp(int stat)
{
    return (stat >= StatBaseStrength && stat <= StatBaseCaptain) || (stat >= StatSkill1 && stat <= StatSkill60) ||
           stat == StatLevel || stat == StatXp || stat == StatMoney;
}

bool isEntryOfType(int id, DatabaseEntryType type)
{
    DatabaseEntry* entry = id != -1 && gDatabase ? gDatabase->getEntry(id) : nullptr;
    return entry && gDatabase->getEntryType(entry) == type;
}

int moneyCap()
{
    return gGameRules && gGameRules->maxMoney > 0 ? gGameRules->maxMoney : INT_MAX;
}

// Null when the recruit may join.
const char* checkRecruit(const Recruit& recruit)
{
    if (!gGameRules || !gGameRules->findMonsterTypeByEntry(recruit.monsterEntryId))
        return "a recruit of no monster type";
    for (int id : recruit.enhancements)
        if (!isEntryOfType(id, DbTypeMonsterEnhancement))
            return "a recruit enhancement that is none";
    for (int id : recruit.skills)
        if (!isEntryOfType(id, DbTypeSkill))
            return "a recruit skill that is none";
    for (int stat = 0; stat < RecruitBase::RecordStatCount; ++stat)
        if (countsUp(stat) && recruit.stats.get(stat) < 0)
            return "a negative recruit statistic";
    if (gGameRules->maxLevel > 0 && recruit.stats.get(StatLevel) > gGameRules->maxLevel)
        return "a recruit level above the maximum";
    return nullptr;
}

struct JoinedRecruit {
    int place = -1;
    std::unique_ptr<Recruit> recruit;
};

// The covenant part of a character as the client sent it.
struct CovenantRecord {
    String name;
    std::unique_ptr<Inventory> inventory; // null: none sent
    bool hasState = false;
    Array<JoinedRecruit> recruits;
    int stats[CovenantStatCount] = {};
    int health = 0;
    int maxHealth = -1;
};

// Reads and checks the record; null when it may be used, else why not.
const char* readRecord(PackedData& data, int covenantIndex, int maxRecruits, CovenantRecord& record)
{
    record.name = data.readString();
    if (data.readBool()) {
        record.inventory = std::make_unique<Inventory>();
        if (!record.inventory->readData(data, true, false, GameRules::saveVersion))
            return "a damaged inventory";
    }
    record.hasState = data.readBool();
    if (data.hasFailed())
        return "a record cut short";
    if (!record.hasState)
        return nullptr;

    const int count = data.readInt(32);
    if (data.hasFailed() || count < 0 || count > maxRecruits ||
        static_cast<uint64_t>(count) * recruitMinBits > data.getRemainingBits())
        return "a recruit count the covenant or the record cannot hold";
    Array<bool> taken(maxRecruits, false);
    for (int i = 0; i < count; ++i) {
        JoinedRecruit joined;
        joined.place = data.readInt(32);
        if (data.hasFailed() || joined.place < 0 || joined.place >= maxRecruits)
            return "a recruit place out of range";
        if (taken[joined.place])
            return "a recruit place given twice";
        taken[joined.place] = true;
        joined.recruit = std::make_unique<Recruit>();
        joined.recruit->covenantIndex = covenantIndex;
        if (!joined.recruit->readCharacterRecord(data))
            return "a damaged recruit record";
        if (const char* why = checkRecruit(*joined.recruit))
            return why;
        record.recruits.push_back(std::move(joined));
    }
    for (int& stat : record.stats)
        stat = data.readInt(32);
    record.health = data.readInt(32);
    record.maxHealth = data.readInt(32);
    if (data.hasFailed())
        return "a record cut short";
    for (int stat : record.stats)
        if (stat < 0)
            return "a negative covenant statistic";
    if (record.stats[CovenantStatMoney] > moneyCap())
        return "covenant money above the maximum";
    if (record.health < 0 || record.health > record.maxHealth)
        return "a lifestone health out of range";
    return nullptr;
}

void removeAll(String& text, const char* marker, bool& changed)
{
    for (size_t at = text.find(marker); at != String::npos; at = text.find(marker)) {
        text.erase(at, std::char_traits<char>::length(marker));
        changed = true;
    }
}

} // namespace

String PlayerCovenant::sanitizeName(const String& raw)
{
    String text = raw;
    // A removal can join two halves of a marker: repeat until none is left.
    for (bool changed = true; changed;) {
        changed = false;
        String kept;
        for (char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte == 0x7f || c == '^')
                changed = true;
            else
                kept.push_back(c);
        }
        text = kept;
        for (const char* marker : {"$$", "~<", ">~", "@@"})
            removeAll(text, marker, changed);
    }
    if (text.size() > static_cast<size_t>(MaxNameLength))
        text.resize(MaxNameLength);
    return text;
}

bool PlayerCovenant::readCharacterCovenant(PackedData& data)
{
    if (gGameRules && gGameRules->playersShareCovenant) {
        // The shared covenant reads nothing from a character.
        createCovenantObjects();
        return true;
    }
    CovenantRecord record;
    if (const char* why = readRecord(data, covenantIndex, getMaxRecruits(), record)) {
        logWarning(String("Join refused: the covenant record has ") + why + "\n");
        data.markFailed();
        return false;
    }

    createCovenantObjects();
    name = sanitizeName(record.name);
    if (record.inventory) {
        inventory->copyFrom(*record.inventory);
    } else if (DatabaseEntry* bag = gDatabase ? gDatabase->findEntry("Bag1") : nullptr) {
        // Straight into the first slot: the stash takes no bag when asked
        // to place one, and this one is the server's own.
        if (ItemBase* item = SpawnSystem::newItem(bag)) {
            if (inventory->getItem(InventoryGroupIndexStash, 0))
                delete item;
            else
                inventory->setItem(InventoryGroupIndexStash, 0, item, false, false);
        }
    }
    int maxHealth = -1;
    if (record.hasState) {
        if (static_cast<int>(recruits.size()) < getMaxRecruits())
            recruits.resize(getMaxRecruits());
        for (JoinedRecruit& joined : record.recruits) {
            Recruit* recruit = joined.recruit.get();
            recruits[joined.place] = std::move(joined.recruit);
            if (destroyed)
                continue;
            if (Actor* creature = recruit->createActor(this, true))
                recruit->placeInWorld(getSafePlace(creature));
        }
        for (int stat = 0; stat < CovenantStatCount; ++stat)
            setStat(stat, record.stats[stat]);
        maxHealth = record.maxHealth;
    }
    if (Entity* stone = getLifestone()) {
        stone->setMaxHealth(maxHealth);
        if (record.hasState)
            stone->setHealth(record.health);
    }
    return true;
}

void PlayerCovenant::resetForWorld()
{
    setStat(CovenantStatMoney, 0);
    influence.clear();
    recalculateStats();
    calculatePower();
    if (Entity* stone = getLifestone())
        stone->setHealth(stone->getMaxHealth());
    removeAllGuards();
}

void PlayerCovenant::moveToNewWorld()
{
    clear();
    createCovenantObjects();
    for (const std::unique_ptr<Recruit>& recruit : recruits) {
        if (!recruit)
            continue;
        // A creature of the old world keeps nothing the record lacks.
        if (recruit->hasActor())
            recruit->leaveWorld();
        recruit->covenantIndex = covenantIndex;
        if (Actor* creature = recruit->createActor(this, true))
            recruit->placeInWorld(getSafePlace(creature));
    }
    resetForWorld();
}

void PlayerCovenant::writeOwnState(PackedData& data)
{
    data.writeString(getName());
    data.writeInt(position.level, 32);
    data.writeFloat(position.x);
    data.writeFloat(position.y);
    data.writeInt(covenantIndex, 32);
    inventory->writeData(data, false);
    data.writeInt(getNumRecruits(), 32);
    for (size_t place = 0; place < recruits.size(); ++place)
        if (Recruit* recruit = recruits[place].get()) {
            data.writeInt(static_cast<int>(place), 32);
            recruit->writeOwnState(data);
        }
    for (int i = 0; i < PlayerStatCount; ++i)
        data.writeInt(playerStats.get(i), 32);
    data.writeInt(getStat(CovenantStatMaxNPCs), 32);
    data.writeInt(getStat(CovenantStatMaxLifeStone), 32);
    data.writeInt(getStat(CovenantStatMoney), 32);
    data.writeBool(destroyed);
    data.writeBool(isBeingRaided(nullptr));
    data.writeBool(isAlarmActive());
    data.writeBool(raidTargetIndex != -1);
    data.writeInt(raidTargetIndex, 32);
    data.writeInt(getHealth(), 32);
    data.writeInt(getMaxHealth(), 32);
    const bool hasCandidate = recruitCandidate && recruitCandidate->hasActor();
    data.writeBool(hasCandidate);
    if (hasCandidate)
        recruitCandidate->writeOwnState(data);
}
