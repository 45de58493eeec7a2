/*
 * Keeps a hired crew member as a record that outlasts its creature: createActor builds a creature
 * from the record, setActor links the two, and leaveWorld copies the creature's state back before
 * removing it. While the link exists, stats and items are answered by the creature, and the record
 * catches up in syncFromActor. Loading reads into temporaries first and changes the record only
 * once the whole input has proved sound. Database references are kept as entry ids, with -1 for
 * none. Fight streaks move the recruit between adventure levels through the same choice that picks
 * its first one.
 */
#include "server/covenants/Recruit.h"

#include <algorithm>
#include <memory>

#include "assets/Database.h"
#include "core/LogSystem.h"
#include "core/PackedData.h"
#include "core/Position.h"
#include "core/RandomGenerator.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "rules/SkillDefinition.h"
#include "server/Systems.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/CovenantRegistry.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/SkillList.h"
#include "server/creatures/StatusEffect.h"
#include "server/game/EntityTable.h"
#include "shared/Level.h"
#include "shared/World.h"
#include "shared/items/ItemBase.h"

namespace {

// The least a record's counted id list takes per entry.
const uint32_t idBits = 32;

// Decides whether a creature's skills go into the record at all; for other creatures the id list
// stays empty, so a restore adds no skills from it.
bool givesRandomSkills(const Actor& creature)
{
    return creature.archetype && creature.archetype->numRandomSkills > 0;
}

int entryIdOf(const DatabaseEntry* entry)
{
    return gDatabase && entry ? gDatabase->getEntryId(entry) : -1;
}

// Stops at the shortest of the record size and both lists; values in the target beyond that point
// keep what they had.
void copyRecordStats(const Stats& from, Stats& to)
{
    for (int i = 0; i < RecruitBase::RecordStatCount && i < from.getSize() && i < to.getSize(); ++i)
        to.set(i, from.get(i));
}

// A count read as int32 and checked against what the stream still holds.
bool readIdList(PackedData& data, Array<int>& out)
{
    const int count = data.readInt(32);
    // The count is checked before anything is stored, so a damaged one cannot cause a huge list: a
    // count of 5 needs 160 bits and is refused when 100 remain. The 64-bit product matters because
    // a large int32 count times 32 would overflow 32 bits.
    if (data.hasFailed() || count < 0 || static_cast<uint64_t>(count) * idBits > data.getRemainingBits()) {
        data.markFailed();
        return false;
    }
    out.clear();
    for (int i = 0; i < count; ++i)
        out.push_back(data.readInt(32));
    return !data.hasFailed();
}

void writeIdList(PackedData& data, const Array<int>& ids)
{
    // For any count that fits an int32 these are the same bits that readIdList takes back as a
    // signed number.
    data.writeUnsigned(static_cast<unsigned>(ids.size()), 32);
    for (int id : ids)
        data.writeInt(id, 32);
}

} // namespace

Recruit::Recruit()
{
    // A virtual call in a constructor reaches the version of the class being built, so this has to
    // stand here, not in the base constructor, to get the server's Inventory.
    inventory = makeInventory();
}

Recruit::~Recruit()
{
    if (Actor* creature = getActor())
        if (gGame)
            entityTable()->removeEntity(creature, true);
    actor = nullptr;
}

InventoryBase* Recruit::makeInventory() const
{
    // The caller owns the result; readCharacterRecord holds it in a unique_ptr until the record is
    // accepted.
    return new Inventory();
}

Actor* Recruit::getActor() const
{
    return actor.get();
}

Covenant* Recruit::getCovenant() const
{
    // The owner is looked up by index on each call, so no pointer to a covenant is kept; null
    // means no owner or no running game.
    return gGame && covenantIndex != -1 ? covenantRegistry()->at(covenantIndex) : nullptr;
}

void Recruit::write(PackedData& data)
{
    // Without a creature this changes nothing, and the stored record is written as it stands.
    syncFromActor(getActor());
    RecruitBase::write(data);
    data.writeBool(hero);
}

bool Recruit::read(int version, PackedData& data)
{
    // Everything is read into locals, the hero flag included, and applied only after the last read
    // succeeded, so a refused record leaves this recruit unchanged.
    SavedRecord saved;
    const bool whole = readSaved(version, data, saved);
    const bool savedHero = data.readBool();
    if (!whole || data.hasFailed()) {
        // A failed readSaved need not have marked the stream, so it is marked here for callers
        // that look at the stream instead of the result.
        data.markFailed();
        logError("A recruit record is damaged; it is refused\n");
        return false;
    }
    applySaved(saved);
    hero = savedHero;
    return true;
}

void Recruit::placeInWorld(const Position& position)
{
    Actor* creature = getActor();
    if (!creature || !gGame)
        return;
    creature->setPosition(position);
    creature->setPreviousPosition(position);
    creature->setHomePosition(position);
    // Added last, so the creature enters the world already standing at its place, with no leftover
    // previous position to suggest a move.
    entityTable()->addEntity(creature);
}

void Recruit::setAdventureLevel(int levelIndex)
{
    adventureLevel = levelIndex;
    if (Covenant* covenant = getCovenant())
        covenant->onLevelDiscovered(levelIndex, getActor());
}

int Recruit::getStat(CharacterStat stat) const
{
    if (const Actor* creature = getActor())
        return creature->getStat(stat);
    return stats.get(stat);
}

void Recruit::gainExperience(int monsterLevel, int kind, float multiplier)
{
    // Experience goes to the creature alone; the record sees its effect at the next sync.
    if (Actor* creature = getActor())
        creature->awardKillExperience(monsterLevel, kind, multiplier);
}

ItemBase* Recruit::getItem(int group, int slot) const
{
    const InventoryBase* items = getInventory();
    return items ? items->getItem(group, slot) : nullptr;
}

InventoryBase* Recruit::getInventory() const
{
    // The creature carries its own inventory. Changes to the record's copy while it exists are
    // overwritten by the next sync, so callers get the creature's.
    if (const Actor* creature = getActor())
        return creature->getInventory();
    return inventory;
}

void Recruit::releaseFollowers()
{
    if (Actor* creature = getActor())
        creature->removeAllFollowers();
}

void Recruit::addFollower(Entity* creature, int limit)
{
    if (Actor* own = getActor())
        own->addFollower(creature, limit);
}

int Recruit::getEquipSlotFor(const ItemBase* item) const
{
    // Requirements are tested against a living creature, so a recruit without one can equip
    // nothing, whatever its record says.
    const Actor* creature = getActor();
    if (!item || !creature)
        return InventoryBase::NoEquipSlot;
    const int location = item->getEquipLocation();
    if (location == InventoryBase::NoEquipSlot || !item->meetsRequirements(creature, false))
        return InventoryBase::NoEquipSlot;
    return location;
}

// Brings type, stats, items and skills into the record. Enhancements and the name seed are not
// touched here: collectEnhancements and setActor keep those.
void Recruit::syncFromActor(Actor* creature)
{
    if (!creature)
        return;
    monsterEntryId = entryIdOf(creature->monsterType ? creature->monsterType->getDatabaseEntry() : nullptr);
    if (const Stats* own = creature->getStats())
        copyRecordStats(*own, stats);
    if (creature->getInventory())
        inventory->copyFrom(*creature->getInventory());
    // Cleared even when the creature gives no random skills, so ids from an earlier creature
    // cannot linger.
    skills.clear();
    if (givesRandomSkills(*creature))
        for (int i = 0; i < creature->getSkillCount(); ++i) {
            const SkillDefinition* definition = creature->getSkill(i)->getDefinition();
            skills.push_back(entryIdOf(definition ? definition->getDatabaseEntry() : nullptr));
        }
}

void Recruit::setActor(Actor* creature, bool skipSetUp)
{
    // The link is set before the early return, so null unlinks the creature and skipSetUp links it
    // without changing it.
    actor = creature;
    if (!creature || skipSetUp)
        return;
    creature->setCovenantIndex(covenantIndex);
    creature->isRecruit = true;
    creature->recruitable = false;
    // The enhancement is named by the class title; a creature made without
    // class has none to look for.
    if (const CharacterClass* characterClass = creature->getCharacterClass()) {
        const String classTitle = characterClass->getNameWithSkillTrees(creature->getStats(), -1, -1);
        // The name is built from the rank and the class title, for example
        // "EnhancementRecruitHero" followed by the title. The record's hero flag must therefore be
        // right before this runs.
        creature->addStatusEffectByName(String("EnhancementRecruit") + (hero ? "Hero" : "Basic") + classTitle,
                                        creature, 1, false);
    }
    nameSeed = static_cast<int>(creature->getNameSeed());
}

// Builds in layers: type, recorded stats and items, enhancements, skills, then the covenant's
// set-up and traits. Returns null when the record's monster type is unknown or has no archetype.
// The new creature is linked to this recruit but not yet in the world.
Actor* Recruit::createActor(Covenant* covenant, bool restore)
{
    MonsterType* type = getMonsterType();
    if (!type || !type->archetype)
        return nullptr;
    Actor* creature = new Actor();
    creature->setMonsterType(type, 1, restore);
    if (Stats* own = creature->getStats())
        copyRecordStats(stats, *own);
    if (creature->getInventory())
        creature->getInventory()->copyFrom(*inventory);
    // Ids of -1, or ids the database does not know, are skipped, so a lost entry costs one
    // enhancement and not the whole creature.
    for (int id : enhancements)
        if (DatabaseEntry* entry = id != -1 && gDatabase ? gDatabase->getEntry(id) : nullptr)
            creature->addEnhancement(entry);
    if (restore) {
        for (int id : skills) {
            DatabaseEntry* entry = id != -1 && gDatabase ? gDatabase->getEntry(id) : nullptr;
            if (entry && gGameRules)
                creature->addSkill(gGameRules->findSkillDefinition(entry->getName()), -1);
        }
        // Points are spent on the skills the creature has, so this must follow the loop that adds
        // them.
        creature->distributeSkillPoints();
    }
    creature->hero = hero;
    // Must happen before setActor, which copies the creature's seed into the record and would
    // otherwise replace the saved one.
    if (restore)
        creature->setNameSeed(static_cast<unsigned>(nameSeed));
    else
        nameSeed = static_cast<int>(creature->getNameSeed());
    setActor(creature, false);
    if (covenant)
        covenant->applyTraitEffects(creature);
    // Comes after the enhancements and covenant traits so that the maximum health used on the next
    // line includes them.
    creature->recalculateStats(false);
    creature->setHealth(creature->getMaxHealth());
    return creature;
}

void Recruit::leaveWorld()
{
    Actor* creature = getActor();
    // The record has to be filled before the removal below, while the creature can still be read.
    syncFromActor(creature);
    if (creature && gGame)
        entityTable()->removeEntity(creature, true);
    actor = nullptr;
}

void Recruit::collectEnhancements()
{
    // Without a creature or a database the list ends empty; earlier ids are not kept.
    enhancements.clear();
    const Actor* creature = getActor();
    if (!creature || !gDatabase)
        return;
    for (const StatusEffect* effect : creature->getStatusEffectList()) {
        DatabaseEntry* entry = effect->getDefinition();
        // Hidden effects, removed ones and ordinary status effects are left out, so only lasting
        // monster enhancements reach the record.
        if (effect->isPublic() && !effect->isRemoved() && entry &&
            gDatabase->getEntryType(entry) == DbTypeMonsterEnhancement)
            enhancements.push_back(gDatabase->getEntryId(entry));
    }
}

// Both branches must write the same fields in the same order: type, stats, items, entity number,
// enhancements, name seed, skills. A reader cannot tell the branches apart until it meets the
// entity number, which is -1 without a creature.
void Recruit::writeOwnState(PackedData& data)
{
    Actor* creature = getActor();
    if (!creature) {
        data.writeInt(monsterEntryId, 32);
        for (int i = 0; i < RecordStatCount; ++i)
            data.writeInt(stats.get(i), 32);
        inventory->writeData(data, false);
        data.writeInt(-1, 32);
        data.writeInt(0, 32); // enhancements
        data.writeInt(0, 32); // name seed
        data.writeInt(0, 32); // skills
        return;
    }
    data.writeInt(entryIdOf(creature->monsterType ? creature->monsterType->getDatabaseEntry() : nullptr), 32);
    for (int i = 0; i < RecordStatCount; ++i)
        data.writeInt(creature->getStat(static_cast<CharacterStat>(i)), 32);
    creature->getInventory()->writeData(data, false);
    data.writeInt(creature->getEntityNumber(), 32);
    collectEnhancements();
    writeIdList(data, enhancements);
    data.writeUnsigned(creature->getNameSeed(), 32);
    Array<int> creatureSkills;
    if (givesRandomSkills(*creature))
        for (int i = 0; i < creature->getSkillCount(); ++i) {
            const SkillDefinition* definition = creature->getSkill(i)->getDefinition();
            creatureSkills.push_back(entryIdOf(definition ? definition->getDatabaseEntry() : nullptr));
        }
    data.writeInt(static_cast<int>(creatureSkills.size()), 32);
    for (int id : creatureSkills)
        data.writeInt(id, 32);
}

// Unlike the form of writeOwnState, this one holds no entity number between the items and the
// enhancements.
bool Recruit::readCharacterRecord(PackedData& data)
{
    const int savedMonster = data.readInt(32);
    Stats savedStats;
    savedStats.setSize(RecordStatCount);
    std::unique_ptr<InventoryBase> savedInventory(makeInventory());
    Array<int> savedEnhancements;
    Array<int> savedSkills;
    // The chain stops at the first failure, so nothing after a damaged part is interpreted as a
    // list.
    bool whole = !data.hasFailed() && savedStats.readPacked(data, RecordStatCount) &&
                 savedInventory->readData(data, true, false, GameRules::saveVersion) &&
                 readIdList(data, savedEnhancements);
    const unsigned savedSeed = data.readUnsigned(32);
    whole = whole && !data.hasFailed() && readIdList(data, savedSkills);
    if (!whole || data.hasFailed()) {
        data.markFailed();
        logError("A recruit's character record is damaged; it is refused\n");
        return false;
    }
    // Ids that name no entry read as none.
    auto known = [](int id) { return id != -1 && gDatabase && gDatabase->getEntry(id) ? id : -1; };
    monsterEntryId = known(savedMonster);
    stats.copyFrom(savedStats);
    // From here the record takes ownership of the new inventory; until this point a refusal frees
    // it through the unique_ptr and the old one stays.
    delete inventory;
    inventory = savedInventory.release();
    enhancements.clear();
    // An unknown id becomes -1 and keeps its place in the list; createActor skips it.
    for (int id : savedEnhancements)
        enhancements.push_back(known(id));
    nameSeed = static_cast<int>(savedSeed);
    skills.clear();
    for (int id : savedSkills)
        skills.push_back(known(id));
    return true;
}

// Counts streaks, not totals: a loss after 9 wins puts wins back to 0, and a win clears the
// losses. The tenth win in a row asks for a level one higher, the third loss in a row for one
// lower, and both counters then start again.
void Recruit::recordFight(bool won)
{
    if (won) {
        ++wins;
        losses = 0;
    } else {
        ++losses;
        wins = 0;
    }
    if (wins >= WinsToClimb) {
        wins = losses = 0;
        chooseAdventureLevel(1);
    } else if (losses >= LossesToDescend) {
        wins = losses = 0;
        chooseAdventureLevel(-1);
    }
}

// Starts from the monster level of the current adventure level, or from the creature's own level
// when none is chosen; with neither, nothing changes. From base 5 an offset of 1 asks for 6; from
// base 1 an offset of -1 gives 0, which is raised to 1.
void Recruit::chooseAdventureLevel(int offset)
{
    int base = 0;
    if (adventureLevel != -1 && gWorld)
        base = gWorld->getLevelMonsterLevel(adventureLevel);
    else if (const Actor* creature = getActor())
        base = creature->getStat(StatLevel);
    else
        return;
    const int target = std::max(base + offset, 1);
    const Level* level = gWorld ? gWorld->pickLevelForMonsterLevel(target, randomFloat(1.0f, 0), false, -1, 0)
                                : nullptr;
    // When the world offers no fitting level, the recruit stays where it is.
    if (!level)
        return;
    // The level judged is the current one: a covenant that holds its crew
    // on a level keeps them there whatever the world offers.
    const Covenant* covenant = getCovenant();
    if (!covenant || covenant->canUseLevel(adventureLevel))
        setAdventureLevel(level->index);
}

int Recruit::getAdventureLevel(bool choose)
{
    // Offset 0 asks for a level matching the creature itself. The result can still be -1 when no
    // level could be chosen.
    if (choose && adventureLevel == -1)
        chooseAdventureLevel(0);
    return adventureLevel;
}
