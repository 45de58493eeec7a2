// The actor's compact monster record, its part of the world save and its
// part of the entity snapshot. Saved data is outside input: a record is
// read whole into locals and checked before anything of the actor changes.
#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "core/LogSystem.h"
#include "core/PackedData.h"
#include "core/PackedDataHelpers.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "rules/Personality.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/SkillList.h"
#include "server/creatures/StatusEffect.h"
#include "server/entities/EntityWorld.h"

namespace {

// Versions from which the save state holds a field.
const int shieldsVersion = 108;
// The limits are compared with >, so each number is the last version without its field: a version
// 102 save has no flags, a version 103 save has them.
const int flagsVersion = 102;
const int hullVersion = 103;
const int timesDestroyedVersion = 133;
const int buildStageVersion = 141;
// Up to this version the same place in the stream holds a bool for boss or normal, so readState
// reads one or the other and never skips it.
const int rarityVersion = 144;
// A monster record above this level is refused, while the save state's level is only capped to it
// in raiseToLevel.
const int absoluteMaxLevel = 100;
const uint32_t stringBits = 8;

// Tests a count before anything loops over it, taking eight bits as the least a string can occupy.
// With 39 bits left a count of 5 is refused, since it needs 40. The negative test comes first
// because the cast would turn a negative count into a huge one, and the 64-bit product cannot
// overflow.
bool fitsStrings(const PackedData& data, int count)
{
    return count >= 0 && static_cast<uint64_t>(count) * stringBits <= data.getRemainingBits();
}

// A name list as a count and that many strings; false when the count
// cannot be real.
bool readNames(PackedData& data, Array<String>& out)
{
    const int count = data.readInt(32);
    if (data.hasFailed() || !fitsStrings(data, count)) {
        data.markFailed();
        return false;
    }
    // Cleared only once the count is believable; a refused count leaves the caller's list as it
    // was.
    out.clear();
    for (int i = 0; i < count; ++i)
        out.push_back(data.readString());
    // A string that fails part way does not stop the loop, so the list may hold bad entries when
    // this returns false. Callers must not use it then.
    return !data.hasFailed();
}

// The counterpart of readNames: a 32-bit count, then the strings. An empty list still writes its
// count of 0.
void writeNames(PackedData& data, const Array<String>& names)
{
    data.writeInt(static_cast<int>(names.size()), 32);
    for (const String& name : names)
        data.writeString(name);
}

// Refuses NaN and infinite coordinates and levels below -1; -1 itself passes. The upper limit is
// tested only when a world exists, where with 10 levels the highest index allowed is 9.
bool isPositionValid(const Position& position)
{
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || position.level < -1)
        return false;
    return !gEntityWorld || position.level < gEntityWorld->getNumLevels();
}

// The actor part of the save state as read, before it is applied.
struct SavedActorState {
    // Read and applied only for an npc; for other actors it stays 0 and is not looked at.
    int level = 0;
    int health = 0;
    int shields = 0;
    int armorPlating = 0;
    int power = 0;
    float morale = 0.0f;
    bool hidden = false;
    unsigned nameSeed = 0;
    int happiness = 0;
    int hunger = 0;
    float donationChance = 0.0f;
    Array<String> effectNames;
    Array<int> effectLevels;
    Array<String> personalities;
    int rarity = MonsterRarityNormal;
    unsigned appearanceSeed = 0;
    bool spawnedNaturally = true;
    bool deathProcessed = false;
    Position homePosition;
    int money = 0;
    int covenantRole = 0;
    int population = 0;
    int food = 0;
    int minerals = 0;
    int initialGroupStrength = 0;
    // Separates a save without flags from one whose flags are 0, so that an older save leaves the
    // actor's own value alone. The other two has-fields work the same way.
    bool hasFlags = false;
    unsigned flags = 0;
    int timesDestroyed = 0;
    bool hasTimesDestroyed = false;
    int buildStage = -1;
    bool hasBuildStage = false;
};

} // namespace

// ---- The monster record ----

Array<String> Actor::enhancementNames() const
{
    // Names follow the order of statusEffects, and an enhancement held twice is listed twice;
    // readMonsterRecord relies on this when it matches them one by one.
    Array<String> names;
    for (const StatusEffect* effect : statusEffects)
        if (gDatabase && effect->getDefinition() &&
            gDatabase->getEntryType(effect->getDefinition()) == DbTypeMonsterEnhancement)
            names.push_back(effect->getDefinition()->getName());
    return names;
}

// The order here is the format: type reference, level, rarity, enhancements, name seed, inventory,
// skills. readMonsterRecord must take them in the same order, and there is no version number in
// the record to tell layouts apart.
void Actor::writeMonsterRecord(PackedData& data) const
{
    DatabaseEntry* entry = monsterType ? monsterType->getDatabaseEntry() : nullptr;
    if (gGameRules)
        gGameRules->writeEntryReference(gDatabase && entry ? gDatabase->getEntryId(entry) : -1, true, data);
    else
        data.writeString(String());
    data.writeInt(getStat(StatLevel), 32);
    data.writeInt(rarity, 32);
    writeNames(data, enhancementNames());
    data.writeUnsigned(nameSeed, 32);
    inventory->writeData(data);
    Array<String> skills;
    for (int i = 0; i < getSkillCount(); ++i)
        skills.push_back(getSkill(i)->getName());
    writeNames(data, skills);
}

// Works in three stages: read everything into locals, check it, then apply. Every return of false
// comes before setMonsterType, so a refused record leaves the actor's type, inventory and skills
// untouched. The int argument is ignored.
bool Actor::readMonsterRecord(PackedData& data, int)
{
    DatabaseEntry* entry = gGameRules ? gGameRules->readEntryReference(data, true) : nullptr;
    MonsterType* type =
        entry && gGameRules ? gGameRules->findMonsterTypeByEntry(gDatabase->getEntryId(entry)) : nullptr;
    const int level = data.readInt(32);
    const int savedRarity = data.readInt(32);
    Array<String> enhancements;
    Array<String> skills;
    // Filled off to the side so that a record damaged after the inventory cannot cost the actor
    // what it holds; swapContents puts it in place at the end.
    Inventory items(this);
    bool whole = !data.hasFailed() && readNames(data, enhancements);
    const unsigned savedNameSeed = data.readUnsigned(32);
    whole = whole && !data.hasFailed() && items.readData(data) && readNames(data, skills);
    if (!whole || data.hasFailed()) {
        // Marks the stream as well as returning false, because where the record ends is no longer
        // known and nothing after it can be read.
        data.markFailed();
        logError("A monster record is damaged; it is refused\n");
        return false;
    }
    // The record was read whole here, so the stream is not marked as failed; only this monster is
    // refused.
    if (!type || !type->archetype) {
        logError("A monster record names a monster type this game does not have; it is refused\n");
        return false;
    }
    // Levels 0 to 100 pass, both ends included. Rarity must lie from MonsterRarityNormal up to,
    // but not including, MonsterRarityCount.
    if (level < 0 || level > absoluteMaxLevel || savedRarity < MonsterRarityNormal ||
        savedRarity >= MonsterRarityCount) {
        logError("A monster record holds a level or rarity out of range; it is refused\n");
        return false;
    }
    // Must come before the other changes, since the comparison of enhancements below needs the
    // ones this call gives.
    setMonsterType(type, level, true);
    rarity = savedRarity;
    recalculateStats(false);
    // The set-up gave the type's fixed enhancements again; the record adds
    // the rest, so the actor ends with exactly the recorded ones.
    Array<String> given = enhancementNames();
    // Each recorded name crosses off one given name, and only names without a partner are added.
    // If the type gave A and the record lists A, A, B, the first A is crossed off and the second A
    // and B are added.
    for (const String& name : enhancements) {
        const int at = given.find(name);
        if (at != -1)
            given.erase(given.begin() + at);
        else
            addEnhancement(gDatabase && !name.empty() ? gDatabase->findEntry(name) : nullptr);
    }
    setNameSeed(savedNameSeed);
    // The local takes the actor's former contents in exchange and goes away with them when the
    // function returns.
    inventory->swapContents(items);
    for (const String& name : skills)
        addSkillForActor(name);
    distributeSkillPoints();
    return true;
}

// ---- The save state ----

void Actor::writeExtraData(PackedData& data)
{
    // For an npc, readState reads these four values itself instead of calling readExtraData, so a
    // change of order or type here has to be made in both readers.
    data.writeInt(getStat(StatHappiness), 32);
    data.writeInt(getStat(StatHunger), 32);
    inventory->writeData(data);
    data.writeFloat(donationChance);
}

bool Actor::readExtraData(PackedData& data)
{
    const int happiness = data.readInt(32);
    const int hunger = data.readInt(32);
    Inventory items(this);
    if (data.hasFailed() || !items.readData(data))
        return false;
    const float chance = data.readFloat();
    if (data.hasFailed())
        return false;
    // Nothing is set until the last value has been read, so a short stream leaves the actor as it
    // was.
    setStat(StatHappiness, happiness);
    setStat(StatHunger, hunger);
    inventory->swapContents(items);
    donationChance = chance;
    return true;
}

// The layout depends on npc and isPlanet() as well as on the version. An actor must give the same
// answers when loaded as when saved, or every field after the first difference is read from the
// wrong place.
void Actor::writeState(PackedData& data)
{
    Sentient::writeState(data);
    if (npc)
        data.writeInt(getStat(StatLevel), 32);
    data.writeInt(getHealth(), 32);
    data.writeInt(getStat(StatShields), 32);
    data.writeInt(getStat(StatArmorPlating), 32);
    data.writeInt(getStat(StatPower), 32);
    data.writeFloat(morale);
    data.writeBool(isHiddenFlagSet());
    data.writeUnsigned(nameSeed, 32);
    if (npc)
        writeExtraData(data);
    writeSavedEffects(data);
    Array<String> names;
    for (const Personality* personality : personalities)
        names.push_back(personality->getName());
    writeNames(data, names);
    data.writeInt(rarity, 32);
    data.writeUnsigned(appearanceSeed, 32);
    data.writeBool(spawnedNaturally);
    data.writeBool(deathProcessed);
    writePosition(data, homePosition, true, true);
    data.writeInt(getStat(StatMoney), 32);
    data.writeInt(covenantRole, 32);
    if (isPlanet())
        for (CharacterStat stat : {StatPopulation, StatFood, StatMinerals})
            data.writeInt(getStat(stat), 32);
    data.writeInt(getStat(StatInitialGroupStrength), 32);
    data.writeUnsigned(flags, 32);
    // The hull comes with the Sentient's hulls; none is held yet.
    data.writeString(String());
    data.writeInt(timesDestroyed, 32);
    data.writeInt(buildStage, 32);
}

// Reads on after a failure instead of returning at each field; one check after the last read
// covers them all, and values read from a failed stream are dropped there. Only the parts that
// loop or fill containers are skipped once the stream has failed. The second half applies the
// values in an order that matters.
bool Actor::readState(PackedData& data, int version)
{
    if (!Sentient::readState(data, version))
        return false;
    SavedActorState saved;
    Inventory items(this);
    if (npc)
        saved.level = data.readInt(32);
    saved.health = data.readInt(32);
    if (version > shieldsVersion) {
        saved.shields = data.readInt(32);
        saved.armorPlating = data.readInt(32);
    }
    saved.power = data.readInt(32);
    saved.morale = data.readFloat();
    saved.hidden = data.readBool();
    saved.nameSeed = data.readUnsigned(32);
    if (npc) {
        saved.happiness = data.readInt(32);
        saved.hunger = data.readInt(32);
        if (!data.hasFailed() && !items.readData(data))
            data.markFailed();
        saved.donationChance = data.readFloat();
        // Reads whatever a kind of actor stores after the four common npc values, which have to be
        // consumed before it.
        if (!data.hasFailed() && !readKindExtraData(data, version))
            data.markFailed();
    }
    if (!data.hasFailed() && !readSavedEffectList(data, saved.effectNames, saved.effectLevels))
        data.markFailed();
    if (!data.hasFailed() && !readNames(data, saved.personalities))
        data.markFailed();
    if (version > rarityVersion)
        saved.rarity = data.readInt(32);
    else
        saved.rarity = data.readBool() ? MonsterRarityBoss : MonsterRarityNormal;
    saved.appearanceSeed = data.readUnsigned(32);
    saved.spawnedNaturally = data.readBool();
    saved.deathProcessed = data.readBool();
    saved.homePosition = readPosition(data);
    saved.money = data.readInt(32);
    saved.covenantRole = data.readInt(32);
    if (isPlanet()) {
        saved.population = data.readInt(32);
        saved.food = data.readInt(32);
        saved.minerals = data.readInt(32);
    }
    saved.initialGroupStrength = data.readInt(32);
    if (version > flagsVersion) {
        saved.hasFlags = true;
        saved.flags = data.readUnsigned(32);
    }
    // The value is dropped, but it must be read to reach timesDestroyed and buildStage behind it.
    if (version > hullVersion)
        data.readString();
    if (version > timesDestroyedVersion) {
        saved.hasTimesDestroyed = true;
        saved.timesDestroyed = data.readInt(32);
    }
    if (version > buildStageVersion) {
        saved.hasBuildStage = true;
        saved.buildStage = data.readInt(32);
    }
    // Covers the older bool form too, which can only yield normal or boss. The level is not tested
    // here because raiseToLevel limits it.
    const bool rarityValid = saved.rarity >= 0 && saved.rarity < MonsterRarityCount;
    if (data.hasFailed() || !rarityValid || !isPositionValid(saved.homePosition) ||
        !std::isfinite(saved.morale) || !std::isfinite(saved.donationChance)) {
        data.markFailed();
        logError("An actor's saved state is damaged; it is refused\n");
        return false;
    }

    // Goes before the saved health, because gaining levels rescales the current health and would
    // alter the saved number.
    if (npc)
        raiseToLevel(saved.level);
    setHealth(saved.health);
    // An older save holds neither value; setting the zero defaults would wipe out what the actor
    // already has.
    if (version > shieldsVersion) {
        setStat(StatShields, saved.shields);
        setStat(StatArmorPlating, saved.armorPlating);
    }
    setStat(StatPower, saved.power);
    morale = saved.morale;
    setHidden(saved.hidden);
    if (saved.hidden)
        playIdleAnimation(0);
    if (isDead())
        enterSavedDeath();
    setNameSeed(saved.nameSeed);
    if (npc) {
        setStat(StatHappiness, saved.happiness);
        setStat(StatHunger, saved.hunger);
        inventory->swapContents(items);
        donationChance = saved.donationChance;
    }
    addSavedEffects(saved.effectNames, saved.effectLevels);
    for (const String& name : saved.personalities)
        addPersonality(gGameRules ? gGameRules->findPersonality(name) : nullptr);
    // The spawn system's rarity setter comes with that issue: the rarity
    // and the recalculation it does.
    rarity = saved.rarity;
    // Runs after the effects, personalities and rarity are in place, so the stats are worked out
    // with all of them present.
    recalculateStats(false);
    appearanceSeed = saved.appearanceSeed;
    spawnedNaturally = saved.spawnedNaturally;
    deathProcessed = saved.deathProcessed;
    setHomePosition(saved.homePosition);
    setStat(StatMoney, saved.money);
    setCovenantRole(saved.covenantRole);
    if (isPlanet()) {
        setStat(StatPopulation, saved.population);
        setStat(StatFood, saved.food);
        setStat(StatMinerals, saved.minerals);
    }
    setStat(StatInitialGroupStrength, saved.initialGroupStrength);
    if (saved.hasFlags)
        setFlags(saved.flags);
    if (saved.hasTimesDestroyed)
        timesDestroyed = saved.timesDestroyed;
    if (saved.hasBuildStage)
        buildStage = saved.buildStage;
    // Has to follow both addSavedEffects, which brings the effect back, and the earlier setHidden,
    // whose saved value it overrides.
    if (hasStatusEffect("EnhancementGargoyle")) {
        setHidden(false);
        gargoyle = true;
    }
    if (hasStatusEffect("EnhancementGargoyleStatue"))
        gargoyleStatue = true;
    // Set a second time so that the saved number stands whatever the effects and the recalculation
    // did to it. Shields and plating are repeated below for the same reason.
    setHealth(saved.health);
    // A planet saved dead was destroyed already: its think step must not
    // destroy (and maybe degrade) it again on every load.
    if (isPlanet() && saved.health <= 0)
        planetDestroyed = true;
    if (version > shieldsVersion) {
        setStat(StatShields, saved.shields);
        setStat(StatArmorPlating, saved.armorPlating);
    }
    return true;
}

// Raises the actor level by level through levelUp and never lowers it: a stored level at or below
// the present one, negative ones included, changes nothing.
void Actor::raiseToLevel(int storedLevel)
{
    int cap = absoluteMaxLevel;
    // A limit of 0 or less in the rules counts as none. With maxLevel 25 a stored level of 40
    // gives 25; with maxLevel 0 it gives 40, and 150 gives 100.
    if (gGameRules && gGameRules->maxLevel > 0)
        cap = std::min(cap, gGameRules->maxLevel);
    const int target = std::min(storedLevel, cap);
    const int oldHealth = getHealth();
    const int oldMax = getMaxHealth();
    bool gained = false;
    while (getStat(StatLevel) < target) {
        const int before = getStat(StatLevel);
        // Stops when levelUp refuses or reports success without a higher level; otherwise the loop
        // could run forever.
        if (!levelUp(true) || getStat(StatLevel) <= before)
            break;
        gained = true;
    }
    if (!gained)
        return;
    recalculateStats(false);
    // Keeps the share of health: 30 of 40 becomes 45 when the new maximum is 60. Rounding up keeps
    // a barely living actor above 0, and the test of oldMax avoids a division by zero.
    if (oldMax > 0)
        setHealth(static_cast<int>(std::ceil(static_cast<double>(oldHealth) / oldMax * getMaxHealth())));
}

// A body that was lying dead when the world was saved.
void Actor::enterSavedDeath()
{
    // Goes straight to the state of a finished corpse. The saved deathProcessed is restored
    // separately, later in readState.
    setDeathState(CorpseDead);
    setSolid(false);
    playAnimation("dead", 9, AnimationEndHold, true, true);
    // The fade time starts over in full on each load, since the time already passed is not saved;
    // without an archetype it is 0.
    corpseTimer.start(archetype ? archetype->deathFadeTime : 0.0f);
}

// ---- The snapshot part ----

void Actor::writeUpdateData(PackedData& data, Entity* receiver)
{
    Sentient::writeUpdateData(data, receiver);
    // Rounded up to a whole number, so a speed of 2.3 is sent as 3 and a slow mover is not sent as
    // standing still.
    data.writeInt(static_cast<int>(std::ceil(getMoveSpeed())), 32, true);
    data.writeBool(isRecruit, false);
    data.writeInt(rarity, 32, false);
    // Quests are looked up only for quest givers and quest monsters, but the list is written for
    // every actor, empty or not, so the fields behind it keep their place.
    Array<int> offered;
    if (gEntityWorld && ((archetype && archetype->givesQuests) || questMonster))
        gEntityWorld->getQuestsOfNpc(this, 0, offered);
    data.writeIntArray(offered, true);
    data.writeUnsigned(nameSeed, 32, true);
    data.writeInt(getStat(StatLevel), 32, false);
    // Money and happiness go only to a receiver that has this actor as its current target. Others
    // get 0 in the same places, so a 0 in the snapshot does not prove that the actor has none.
    const bool looking = receiver && receiver->getCurrentTarget() == this;
    data.writeInt(looking ? getStat(StatMoney) : 0, 32, false);
    data.writeInt(looking ? getStat(StatHappiness) : 0, 32, false);
    data.writeInt(getStat(StatAttackSpeed), 32, false);
    // The group's attackers come with the Sentient's attackers list.
    data.writeBool(enemy.get() != nullptr, false);
    data.writeInt(getStat(StatHull), 32, false);
}
