#include "server/creatures/Sentient.h"

#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "core/DebugSystem.h"
#include "core/LogSystem.h"
#include "core/PackedData.h"
#include "core/RandomGenerator.h"
#include "rules/CharacterClass.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/SkillList.h"
#include "server/creatures/StatusEffect.h"
#include "server/entities/FactionSystem.h"
#include "server/game/Covenant.h"
#include "server/game/Game.h"

namespace {

const int maxLevel = 100;
const int firstAttribute = StatStrength;
const int attributeCount = 6;
const int equipmentIdsShown = 10;
// A saved entity reference costs at least this many bits in bit mode.
const uint32_t minRefBitsPacked = 17;

int floorOf(float value)
{
    return static_cast<int>(std::floor(value));
}

// Stats the recalculation leaves as other code sets them.
bool isKeptStat(int stat, const CharacterClass* characterClass)
{
    if (stat < StatStrength || (stat >= StatSkill1 && stat <= StatSkill60))
        return true;
    switch (stat) {
    case StatPower:
    case StatLevel:
    case StatXp:
    case StatXpNeeded:
    case StatClass:
    case StatAttributePointsLeft:
    case StatSkillPointsLeft:
        return true;
    case StatMaxPower:
        return characterClass && characterClass->maxPower > 0;
    default:
        return false;
    }
}

bool isTreated(int stat, int phase, const CharacterClass* characterClass)
{
    if (isKeptStat(stat, characterClass))
        return false;
    const bool attribute = stat >= firstAttribute && stat < firstAttribute + attributeCount;
    if (phase == StatCalcAttributes)
        return attribute;
    if (phase == StatCalcBase)
        return !attribute;
    return true;
}

uint32_t minBitsPerInt(const PackedData& data)
{
    return data.bitMode ? minRefBitsPacked : 32;
}

} // namespace

Sentient::Sentient()
{
    inventory = new Inventory(this);
    skillList = new SkillList;
    timers.add(&attackTimer);
    timers.add(&powerTimer);
    stats.setSize(StatNum);
    stats.set(StatLevel, 1);
    stats.set(StatPowerRising, 1);
    stats.set(StatLastSkillRaised, -1);
}

Sentient::~Sentient()
{
    delete inventory;
    inventory = nullptr;
    delete skillList;
    skillList = nullptr;
    statusEffects.deleteMembers();
    setLeader(nullptr);
}

// ---- Statistics ----

int Sentient::getStat(CharacterStat stat) const
{
    return stat >= 0 && stat < StatNum ? stats.get(stat) : 0;
}

void Sentient::setStat(CharacterStat stat, int value)
{
    if (stat >= 0 && stat < StatNum)
        stats.set(stat, value);
}

float Sentient::getMoveSpeed() const
{
    return static_cast<float>(getStat(StatMovement));
}

void Sentient::updateStatSpecific(CharacterStat, int&, int) {}

int Sentient::getBaseMaxHealth() const
{
    if (!characterClass)
        return 0;
    return characterClass->getHealthFromVitality(getStat(StatVitality), 0.0f) +
           getStat(StatLevel) * characterClass->healthPerLevel;
}

int Sentient::getBaseDefense() const
{
    return characterClass ? characterClass->getDefenseFromDexterity(getStat(StatDexterity), 0.0f) : 0;
}

int Sentient::getBaseAttack() const
{
    if (!characterClass)
        return 0;
    return characterClass->getAttackFromDexterity(getStat(StatDexterity), 0.0f) +
           characterClass->getAttackFromSpirit(getStat(StatSpirit), 0.0f);
}

int Sentient::getBaseResistance(CharacterStat stat) const
{
    if (!characterClass || stat == StatResistancePhysical || stat == StatResistanceMagic)
        return 0;
    return floorOf(characterClass->getResistanceFromSpirit(getStat(StatSpirit), 0.0f));
}

bool Sentient::isMale() const
{
    return characterClass && characterClass->male;
}

void Sentient::setCharacterClass(int index, bool)
{
    const CharacterClass* found = gGameRules ? gGameRules->getCharacterClass(index) : nullptr;
    characterClass = found;
    if (!found || !found->getDatabaseEntry()) {
        if (gDebugSystem)
            gDebugSystem->printError(formatString("Unknown class index %d", index));
        return;
    }
    baseSpeed = found->getDatabaseEntry()->getInt("BaseSpeed", 0);
    setStat(StatClass, index);
}

void Sentient::recalculateStats(bool refill)
{
    for (int phase = StatCalcAttributes; phase <= StatCalcFinal; ++phase)
        recalculatePhase(phase, refill);
    setMaxHealth(getStat(StatMaxHealth));
    if (getStat(StatPower) > getStat(StatMaxPower))
        setStat(StatPower, getStat(StatMaxPower));
    if (refill) {
        health = maxHealth;
        setStat(StatShields, getStat(StatMaxShields));
    }
}

void Sentient::recalculatePhase(int phase, bool refill)
{
    if (phase == StatCalcAttributes) {
        for (int i = 0; i < attributeCount; ++i) {
            const auto stat = static_cast<CharacterStat>(firstAttribute + i);
            int value = getStat(static_cast<CharacterStat>(StatBaseStrength + i));
            for (int step = StatCalcAttributes; step <= StatCalcFinal; ++step)
                if (step != StatCalcBase && step != StatCalcPercentages)
                    updateStatSpecific(stat, value, step);
            setStat(stat, value);
        }
        return;
    }
    if (phase == StatCalcBase)
        setBaseValues(refill);
    // Percentages come from items, skills and effects: none contribute yet.
    if (phase == StatCalcPercentages)
        return;
    for (int s = StatSkill1; s < StatNum; ++s) {
        if (!isTreated(s, phase, characterClass))
            continue;
        const auto stat = static_cast<CharacterStat>(s);
        int value = getStat(stat);
        updateStatSpecific(stat, value, phase);
        setStat(stat, value);
    }
}

void Sentient::setBaseValues(bool refill)
{
    const CharacterClass* cls = characterClass;
    setStat(StatMaxHealth, getBaseMaxHealth());
    int maxPower = 0;
    if (cls)
        maxPower = cls->basePower + (cls->maxPower >= 0
                                         ? cls->maxPower
                                         : cls->getPowerFromIntelligence(getStat(StatIntelligence), 0) +
                                               cls->getPowerFromSpirit(getStat(StatSpirit), 0));
    setStat(StatMaxPower, maxPower);
    if (refill)
        setStat(StatPower, cls && cls->powerStart >= 0 ? cls->powerStart : getStat(StatMaxPower));
    setStat(StatMaxStamina, cls ? cls->staminaBase + floorOf(getStat(StatVitality) * cls->staminaPerVit) : 0);
    if (refill)
        setStat(StatStamina, getStat(StatMaxStamina));
    setStat(StatSize, floorOf(getBaseSize() * 100.0f + 0.5f));
    setStat(StatDefense, getBaseDefense());
    const float missShare = cls ? cls->specificMissTypePercent : 0.0f;
    for (CharacterStat stat : {StatBlock, StatParry, StatDeflection, StatDodge, StatEvade})
        setStat(stat, static_cast<int>(std::ceil(getStat(StatDefense) * missShare)));
    setStat(StatAttack, getBaseAttack());
    setStat(StatECM, 0);
    setStat(StatECCM, 0);
    setStat(StatArmor, getBaseArmor());
    setStat(StatRadar, gGameRules ? gGameRules->baseRadar : 0);
    setStat(StatXpNeeded, gGameRules ? gGameRules->getXpNeededForLevel(getStat(StatLevel)) : 0);
    setStat(StatReputationPointsNeeded,
            gGameRules ? gGameRules->getReputationNeededForLevel(getStat(StatReputationLevel)) : 0);
    setStat(StatMinDamage, getBaseMinDamage());
    setStat(StatMaxDamage, getBaseMaxDamage());
    setStat(StatHealthRegen, cls ? floorOf(getStat(StatSpirit) * cls->healthRegenPerSpr +
                                           getStat(StatVitality) * cls->healthRegenPerVit)
                                 : 0);
    for (CharacterStat stat : {StatPowerRegen, StatShieldsRegen, StatArmorRegen})
        setStat(stat, 0);
    setStat(StatMovement, baseSpeed);
    for (int s = StatResistancePhysical; s <= StatResistanceMagic; ++s)
        setStat(static_cast<CharacterStat>(s), getBaseResistance(static_cast<CharacterStat>(s)));
    setStat(StatAttackSpeed, floorOf(getBaseAttackSpeed() * 1000.0f));
    setStat(StatLightIntensity, static_cast<int>(baseLightIntensity));
    setStat(StatPerception, cls ? floorOf(getStat(StatIntelligence) * cls->perceptionPerInt) : 0);
    if (refill && gGameRules) {
        const int low = gGameRules->happinessStartMin;
        const int high = gGameRules->happinessStartMax;
        setStat(StatHappiness, high > low ? randomIntRange(low, high, 0) : low);
    }
    setStat(StatThrust, gGameRules ? gGameRules->baseThrust : 0);
    setStat(StatPowerLoad, 0);
    setStat(StatMaxPowerLoad, gGameRules ? gGameRules->baseMaxPowerLoad : 0);
    for (CharacterStat stat :
         {StatMaxShields, StatMaxArmorPlating, StatArmorPlating, StatWeight, StatArmorPiercing,
          StatExtraMoney, StatItemsChance, StatMagicChance, StatDisarmTrap, StatLockPicking})
        setStat(stat, 0);
}

bool Sentient::levelUp(bool skipRecalculation)
{
    if (getStat(StatLevel) >= maxLevel)
        return false;
    setStat(StatLevel, std::min(getStat(StatLevel) + 1, maxLevel));
    if (characterClass) {
        const int perLevel[] = {characterClass->strengthPerLevel, characterClass->dexterityPerLevel,
                                characterClass->vitalityPerLevel, characterClass->intelligencePerLevel,
                                characterClass->spiritPerLevel};
        for (int i = 0; i < 5; ++i) {
            const auto stat = static_cast<CharacterStat>(StatBaseStrength + i);
            int value = getStat(stat) + perLevel[i];
            const int cap = gGameRules ? gGameRules->getMaxBaseAttribute(i) : 0;
            if (cap > 0)
                value = std::min(value, cap);
            setStat(stat, value);
        }
    }
    if (!skipRecalculation)
        recalculateStats(false);
    if (isAlive()) {
        health = maxHealth;
        if (characterClass && characterClass->maxPowerOnLevelUp)
            setStat(StatPower, getStat(StatMaxPower));
        setStat(StatShields, getStat(StatMaxShields));
    }
    return true;
}

// ---- Inventory ----

ItemBase* Sentient::getItem(int group, int slot) const
{
    return inventory->getItem(group, slot);
}

bool Sentient::hasFreeSlot(int group) const
{
    return inventory->hasFreeSlot(group);
}

// ---- Status effects ----

void Sentient::getStatusEffects(Array<DatabaseEntry*>& list) const
{
    for (const StatusEffect* effect : statusEffects)
        list.push_back(effect->getDefinition());
}

void Sentient::addStatusEffect(DatabaseEntry* effect, Entity* source, int level, int)
{
    if (!effect || isImmuneTo(effect))
        return;
    statusEffects.push_back(new StatusEffect(effect, source, level));
}

void Sentient::addStatusEffectByName(const String& name, Entity* source, int level, bool flag)
{
    if (name.empty() || !gDatabase)
        return;
    DatabaseEntry* entry = gDatabase->findEntry(name);
    if (!entry) {
        logError(formatString("Status effect %s not found\n", name.c_str()));
        return;
    }
    addStatusEffect(entry, source, level, flag ? 1 : 0);
}

void Sentient::removeStatusEffect(const DatabaseEntry* definition, bool all)
{
    bool removed = false;
    for (size_t i = 0; i < statusEffects.size();) {
        if (statusEffects[i]->getDefinition() == definition && (all || !removed)) {
            delete statusEffects[i];
            statusEffects.erase(statusEffects.begin() + static_cast<long>(i));
            removed = true;
        } else {
            ++i;
        }
    }
    if (removed)
        recalculateStats(false);
}

bool Sentient::hasStatusEffect(const DatabaseEntry* definition) const
{
    for (const StatusEffect* effect : statusEffects)
        if (effect->getDefinition() == definition)
            return true;
    return false;
}

bool Sentient::hasStatusEffect(const String& name) const
{
    for (const StatusEffect* effect : statusEffects)
        if (effect->getDefinition() && effect->getDefinition()->getName().compareNoCase(name) == 0)
            return true;
    return false;
}

bool Sentient::hasStatusEffectFlag(const String& key) const
{
    for (const StatusEffect* effect : statusEffects)
        if (effect->getDefinition() && effect->getDefinition()->getBool(key))
            return true;
    return false;
}

bool Sentient::hasStatusEffectFrom(const Entity* source) const
{
    if (!source)
        return false;
    for (const StatusEffect* effect : statusEffects)
        if (effect->getSource() == source)
            return true;
    return false;
}

float Sentient::getDynamicStat(DynamicCharacterStat stat) const
{
    return gGameRules ? gGameRules->getDynamicStatBase(stat) : 0.0f;
}

void Sentient::onGroupMemberAttacked(Sentient*, Entity*) {}

void Sentient::onLeaderAttacks(Entity*) {}

void Sentient::writeSavedEffects(PackedData& data) const
{
    int count = 0;
    for (const StatusEffect* effect : statusEffects)
        count += effect->isSaved() ? 1 : 0;
    data.writeInt(count, 32);
    for (const StatusEffect* effect : statusEffects) {
        if (!effect->isSaved())
            continue;
        data.writeString(effect->getDefinition()->getName());
        data.writeInt(effect->getLevel(), 32);
    }
}

bool Sentient::readSavedEffects(PackedData& data)
{
    Array<String> names;
    Array<int> levels;
    if (!readSavedEffectList(data, names, levels))
        return false;
    addSavedEffects(names, levels);
    return true;
}

bool Sentient::readSavedEffectList(PackedData& data, Array<String>& names, Array<int>& levels)
{
    names.clear();
    levels.clear();
    const int count = data.readInt(32);
    // Each effect is at least a name's end and a level.
    const uint32_t perEffect = 8 + minBitsPerInt(data);
    if (data.hasFailed() || count < 0 || static_cast<uint64_t>(count) * perEffect > data.getRemainingBits()) {
        data.markFailed();
        return false;
    }
    for (int i = 0; i < count; ++i) {
        names.push_back(data.readString());
        levels.push_back(data.readInt(32));
    }
    return !data.hasFailed();
}

void Sentient::addSavedEffects(const Array<String>& names, const Array<int>& levels)
{
    for (size_t i = 0; i < names.size() && i < levels.size(); ++i)
        addStatusEffectByName(names[i], this, levels[i], false);
}

// ---- Group ----

Sentient* Sentient::getLeader(bool includeSelf) const
{
    auto* found = dynamic_cast<Sentient*>(leader.get());
    if (found)
        return found;
    return includeSelf ? const_cast<Sentient*>(this) : nullptr;
}

void Sentient::setLeader(Sentient* newLeader)
{
    if (Sentient* old = getLeader())
        old->removeFollower(this);
    leader = newLeader;
}

bool Sentient::canAddFollower(const Entity* candidate, int limit) const
{
    const auto* sentient = dynamic_cast<const Sentient*>(candidate);
    if (!sentient || sentient == this || sentient == getLeader() || sentient->isInGroup())
        return false;
    Array<Sentient*> current;
    getFollowers(current);
    return limit < 0 || static_cast<int>(current.size()) < limit;
}

void Sentient::addFollower(Entity* candidate, int limit)
{
    if (!canAddFollower(candidate, limit))
        return;
    auto* sentient = static_cast<Sentient*>(candidate);
    sentient->setLeader(this);
    followers.push_back(SafePtr<Entity>(sentient));
    updateGroupShare();
}

void Sentient::removeFollower(Entity* follower)
{
    if (!follower)
        return;
    for (size_t i = 0; i < followers.size(); ++i) {
        if (followers[i].get() != follower)
            continue;
        followers.erase(followers.begin() + static_cast<long>(i));
        if (auto* sentient = dynamic_cast<Sentient*>(follower))
            if (sentient->leader.get() == this)
                sentient->leader = nullptr;
        updateGroupShare();
        return;
    }
}

void Sentient::getFollowers(Array<Sentient*>& out) const
{
    for (const SafePtr<Entity>& follower : followers)
        if (auto* sentient = dynamic_cast<Sentient*>(follower.get()))
            out.push_back(sentient);
}

void Sentient::getFollowers(Array<Entity*>& out) const
{
    for (const SafePtr<Entity>& follower : followers)
        if (auto* sentient = dynamic_cast<Sentient*>(follower.get()))
            out.push_back(sentient);
}

bool Sentient::isInGroup() const
{
    if (getLeader())
        return true;
    for (const SafePtr<Entity>& follower : followers)
        if (follower)
            return true;
    return false;
}

void Sentient::updateGroupShare()
{
    if (getLeader())
        return;
    Array<Sentient*> members;
    getFollowers(members);
    members.push_back(this);
    const float n = static_cast<float>(members.size());
    for (Sentient* member : members)
        member->groupShare = (1.0f - 1.0f / n) * 0.5f + 1.0f / n;
}

// ---- Skills ----

Skill* Sentient::addSkill(SkillDefinition* definition, int level)
{
    return skillList->addSkill(definition, this, 0, 0, false, level);
}

int Sentient::getSkillCount() const
{
    return skillList->getCount();
}

Skill* Sentient::getSkill(int position) const
{
    return skillList->getSkill(position);
}

Skill* Sentient::findSkillByDefinition(const SkillDefinition* definition) const
{
    return skillList->findSkillByDefinition(definition);
}

// ---- Faction ----

int Sentient::getFaction() const
{
    const Covenant* covenant = getCovenant();
    if (!covenant)
        return factionIndex;
    const CovenantDefinition* definition = covenant->definition;
    return definition && gFactionSystem ? gFactionSystem->getFactionIndex(definition->factionName) : -1;
}

void Sentient::setFactionByName(const String& name)
{
    factionIndex = name.empty() || !gFactionSystem ? -1 : gFactionSystem->getOrCreateFactionIndex(name);
}

// ---- Saved and replicated state ----

void Sentient::writeState(PackedData& data)
{
    Game::writeEntityRef(data, leader);
    Array<SafePtr<Entity>> present;
    for (const SafePtr<Entity>& follower : followers)
        if (follower)
            present.push_back(follower);
    data.writeInt(static_cast<int>(present.size()), 32);
    for (const SafePtr<Entity>& follower : present)
        Game::writeEntityRef(data, follower);
}

bool Sentient::readState(PackedData& data, int)
{
    // Checked on a copy first: a number outside the table or a count the
    // data cannot hold refuses the record before anything is read into it.
    PackedData check(data);
    int number = check.readInt(32);
    const int count = check.readInt(32);
    bool valid = !check.hasFailed() && number >= -1 && number < MaxGameEntities && count >= 0 &&
                 static_cast<uint64_t>(count) * minBitsPerInt(check) <= check.getRemainingBits();
    for (int i = 0; valid && i < count; ++i) {
        number = check.readInt(32);
        valid = !check.hasFailed() && number >= -1 && number < MaxGameEntities;
    }
    if (!valid || !gGame) {
        data.markFailed();
        return false;
    }
    gGame->readEntityRef(data, leader);
    data.readInt(32);
    followers.clear();
    // Sized before the reads: a reference filled in after the world is
    // loaded keeps its address.
    followers.resize(count);
    for (SafePtr<Entity>& follower : followers)
        gGame->readEntityRef(data, follower);
    return true;
}

void Sentient::writeUpdateData(PackedData& data, Entity*)
{
    for (int i = 0; i < equipmentIdsShown; ++i)
        data.writeInt(-1, 32, true);
    for (CharacterStat stat :
         {StatPower, StatMaxPower, StatShields, StatMaxShields, StatArmorPlating, StatMaxArmorPlating})
        data.writeInt(getStat(stat), 32, false);
}
