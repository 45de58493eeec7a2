// Reading a skill from its entry, and the links resolved after loading.
#include "rules/SkillDefinition.h"

#include "assets/EntryFields.h"
#include "core/LogSystem.h"
#include "rules/GameRules.h"

namespace {

using S = SkillDefinition;

// Every plain key: texts, flags and numbers. Enumerations, lists and the
// keys whose reading depends on another come after the table.
const EntryField<S> skillFields[] = {
    // Identity and presentation
    field::text("Name", &S::name),
    field::text("Desc", &S::desc),
    field::text("BaseName", &S::baseName),
    field::text("TextureName", &S::textureName),
    field::text("SoundName", &S::soundName),
    field::flag("SoundOnlyOnSuccess", &S::soundOnlyOnSuccess),
    field::flag("CompactText", &S::compactText),
    field::flag("ShowAttackTime", &S::showAttackTime),
    field::flag("ShowSkillHint", &S::showSkillHint),
    // Level, cost and requirements
    field::flag("BasicSkill", &S::basicSkill),
    field::integer("PointsReq", &S::pointsReq),
    field::integer("MaxSkillLevel", &S::maxSkillLevel),
    field::integer("StartingSkillLevel", &S::startingSkillLevel),
    field::integer("BaseCost", &S::baseCost),
    field::integer("CostIncreasePerLevel", &S::costIncreasePerLevel),
    field::integer("MinCharLevel", &S::minCharLevel),
    field::flag("Passive", &S::passive),
    field::text("Linked", &S::linked),
    field::flag("LinkedEnd", &S::linkedEnd),
    field::flag("ApplyStatsOnIncrease", &S::applyStatsOnIncrease),
    field::flag("ApplyStatsOnUse", &S::applyStatsOnUse),
    field::integer("ChangePowerupTries", &S::changePowerupTries),
    field::flag("RequiresShield", &S::requiresShield),
    // Power and rage
    field::real("Power", &S::power),
    field::integer("Stamina", &S::stamina),
    field::integer("PowerAdded", &S::powerAdded),
    field::flag("PowerAddedOnKill", &S::powerAddedOnKill),
    field::flag("UseAllRage", &S::useAllRage),
    field::real("DamagePerExtraRage", &S::damagePerExtraRage),
    field::flag("HaltsPowerDrop", &S::haltsPowerDrop),
    field::real("PowerGainOnHit", &S::powerGainOnHit),
    field::real("PowerGainOnCriticalHit", &S::powerGainOnCriticalHit),
    field::real("PowerGainOnCrushingBlow", &S::powerGainOnCrushingBlow),
    field::real("PowerGainOnDeepWounds", &S::powerGainOnDeepWounds),
    field::real("PowerGainWhenHit", &S::powerGainWhenHit),
    field::real("PowerGainWhenBlock", &S::powerGainWhenBlock),
    field::real("PowerGainWhenParry", &S::powerGainWhenParry),
    field::real("PowerGainOnKill", &S::powerGainOnKill),
    // Targets and conditions of use
    field::flag("NeedsEnemy", &S::needsEnemy),
    field::flag("NeedsDeadBody", &S::needsDeadBody),
    field::flag("NeedsFriend", &S::needsFriend),
    field::flag("NeedsLockAbleObject", &S::needsLockAbleObject),
    field::flag("Self", &S::self),
    field::flag("AllEnemies", &S::allEnemies),
    field::flag("VictimMustMove", &S::victimMustMove),
    field::flag("AllAllies", &S::allAllies),
    field::flag("AllPets", &S::allPets),
    field::flag("AllObjects", &S::allObjects),
    field::integer("ExtraEnemies", &S::extraEnemies),
    field::flag("CombatOnly", &S::combatOnly),
    field::real("MinRange", &S::minRange),
    field::real("MaxRange", &S::maxRange),
    field::real("LineOfSightDegrees", &S::lineOfSightDegrees),
    field::real("MinMorale", &S::minMorale),
    field::real("MaxMorale", &S::maxMorale),
    field::real("MinHealthPercent", &S::minHealthPercent),
    field::real("MaxHealthPercent", &S::maxHealthPercent),
    field::flag("AlwaysWorks", &S::alwaysWorks),
    field::flag("DontLookAtTarget", &S::dontLookAtTarget),
    field::flag("TargetMustBeEdible", &S::targetMustBeEdible),
    field::flag("UseMousePosition", &S::useMousePosition),
    field::flag("CheckMousePosition", &S::checkMousePosition),
    field::real("TargetProjectileMaxSpeed", &S::targetProjectileMaxSpeed),
    field::flag("TargetProjectileEnemiesOnly", &S::targetProjectileEnemiesOnly),
    field::flag("PlanetOnly", &S::planetOnly),
    field::flag("NoAttackers", &S::noAttackers),
    field::flag("StandStillToCast", &S::standStillToCast),
    field::flag("Spell", &S::spell),
    // Choice by computer-run characters
    field::real("BasePriority", &S::basePriority),
    field::flag("SaveForToughEnemies", &S::saveForToughEnemies),
    field::flag("LowPriority", &S::lowPriority),
    field::flag("AutoUse", &S::autoUse),
    field::flag("CanAutoAttack", &S::canAutoAttack),
    field::real("ComparePointsMult", &S::comparePointsMult),
    // Timing and animation
    field::text("Animation", &S::animation),
    field::text("CastingAnimation", &S::castingAnimation),
    field::flag("WaitForAnim", &S::waitForAnim),
    field::real("TotalTime", &S::totalTime),
    field::real("ReuseTime", &S::reuseTime),
    field::flag("ReuseTimeBasedOnAttackTime", &S::reuseTimeBasedOnAttackTime),
    field::real("UseCheckTime", &S::useCheckTime),
    field::real("UseCheckChance", &S::useCheckChance),
    field::flag("Interrupt", &S::interrupt),
    field::real("SuccessChance", &S::successChance),
    field::real("HitStrength", &S::hitStrength),
    field::flag("UseHitStrengthForBasicSuccess", &S::useHitStrengthForBasicSuccess),
    // Attack and damage
    field::flag("Attack", &S::attack),
    field::flag("BasicAttack", &S::basicAttack),
    field::flag("MagicAttack", &S::magicAttack),
    field::flag("CanMiss", &S::canMiss),
    field::real("MinDamage", &S::minDamage),
    field::real("MaxDamage", &S::maxDamage),
    field::real("DamageInflation", &S::damageInflation),
    field::real("FullDamageRange", &S::fullDamageRange),
    field::real("MaxRangeDamageMult", &S::maxRangeDamageMult),
    field::integer("Heal", &S::heal),
    field::real("HealPercent", &S::healPercent),
    field::flag("ShareHealth", &S::shareHealth),
    field::integer("Refresh", &S::refresh),
    field::integer("Steal", &S::steal),
    field::real("Earthquake", &S::earthquake),
    field::real("WindDistance", &S::windDistance),
    field::real("WindPower", &S::windPower),
    field::flag("ProjectileDamage", &S::projectileDamage),
    field::flag("RadiusDamage", &S::radiusDamage),
    field::flag("Suicide", &S::suicide),
    field::flag("DestroysBody", &S::destroysBody),
    field::flag("DestroysPlanet", &S::destroysPlanet),
    field::real("RelationChange", &S::relationChange),
    // Projectiles
    field::text("Projectile", &S::projectile),
    field::text("ProjectileExtra", &S::projectileExtra),
    field::real("ProjMinDamage", &S::projMinDamage),
    field::real("ProjMaxDamage", &S::projMaxDamage),
    field::real("ProjDamageInflation", &S::projDamageInflation),
    field::real("ProjRadiusMinDamage", &S::projRadiusMinDamage),
    field::real("ProjRadiusMaxDamage", &S::projRadiusMaxDamage),
    field::real("ProjRadiusDamageInflation", &S::projRadiusDamageInflation),
    field::real("ProjRadius", &S::projRadius),
    field::flag("ProjNormalAttack", &S::projNormalAttack),
    field::flag("ProjMagicAttack", &S::projMagicAttack),
    field::flag("ProjPhysicalAttack", &S::projPhysicalAttack),
    field::flag("ProjStatusEffect", &S::projStatusEffect),
    field::real("ProjStatusEffectChance", &S::projStatusEffectChance),
    field::list("ProjAdditionalDir", &S::projAdditionalDir),
    field::real("ProjExtras", &S::projExtras),
    field::real("ProjEarthquake", &S::projEarthquake),
    field::flag("ProjectileOnKill", &S::projectileOnKill),
    field::flag("ReverseProjectile", &S::reverseProjectile),
    field::flag("ReverseProjectileDecoy", &S::reverseProjectileDecoy),
    field::flag("DetonatesLastProjectile", &S::detonatesLastProjectile),
    // Status effects and statistics
    field::real("StatusEffectChance", &S::statusEffectChance),
    field::flag("StatusEffectOnSelf", &S::statusEffectOnSelf),
    field::text("DispelEffectName", &S::dispelEffectName),
    field::integer("DispelEffectStrength", &S::dispelEffectStrength),
    field::text("CureEffectName", &S::cureEffectName),
    field::real("CureEffectStrength", &S::cureEffectStrength),
    field::text("EffectCancelEffect", &S::effectCancelEffect),
    // Hate, morale and alerts
    field::real("HateChange", &S::hateChange),
    field::real("SilentHateChange", &S::silentHateChange),
    field::real("ReduceAllHate", &S::reduceAllHate),
    field::flag("RandomHateVictim", &S::randomHateVictim),
    field::text("AlertFaction", &S::alertFaction),
    field::real("AlertHateMult", &S::alertHateMult),
    field::real("MoraleChange", &S::moraleChange),
    field::text("MoraleFaction", &S::moraleFaction),
    field::flag("MoraleEveryone", &S::moraleEveryone),
    field::flag("MoraleSelf", &S::moraleSelf),
    field::flag("StopAttacking", &S::stopAttacking),
    field::flag("ClearEnemies", &S::clearEnemies),
    field::real("NoiseRange", &S::noiseRange),
    // Movement
    field::flag("Blink", &S::blink),
    field::real("BlinkMinDist", &S::blinkMinDist),
    field::real("BlinkMaxDist", &S::blinkMaxDist),
    field::flag("Teleport", &S::teleport),
    field::flag("TeleportDown", &S::teleportDown),
    field::integer("TeleportDownMinLevels", &S::teleportDownMinLevels),
    field::integer("TeleportDownMaxLevels", &S::teleportDownMaxLevels),
    field::flag("TeleportRandom", &S::teleportRandom),
    field::flag("TeleportRandomLevel", &S::teleportRandomLevel),
    field::real("TeleportAway", &S::teleportAway),
    field::flag("HideSecondTeleportEffect", &S::hideSecondTeleportEffect),
    field::flag("TurnLeft", &S::turnLeft),
    field::flag("TurnRight", &S::turnRight),
    field::flag("HardCodedLocation", &S::hardCodedLocation),
    field::flag("TryToDisappear", &S::tryToDisappear),
    field::flag("Unhide", &S::unhide),
    field::flag("Hide", &S::hide),
    field::flag("BoardEnemy", &S::boardEnemy),
    // Visual effects
    field::text("TargetEffect", &S::targetEffect),
    field::text("AreaEffect", &S::areaEffect),
    field::real("EffectTime", &S::effectTime),
    // Summoning and spawning, apart from the gated monster keys
    field::integer("MonstersToSpawn", &S::monstersToSpawn),
    field::integer("MinMonstersToSpawn", &S::minMonstersToSpawn),
    field::integer("MaxMonstersToSpawn", &S::maxMonstersToSpawn),
    field::flag("MonsterNoSave", &S::monsterNoSave),
    field::flag("MonsterAddAsFollower", &S::monsterAddAsFollower),
    field::real("MonsterTimeLimit", &S::monsterTimeLimit),
    field::real("MonsterLevel", &S::monsterLevel),
    field::real("MonsterLevelPerUserLevel", &S::monsterLevelPerUserLevel),
    field::real("MonsterMaxCount", &S::monsterMaxCount),
    field::flag("MonsterSpawnAtMouse", &S::monsterSpawnAtMouse),
    field::flag("MonsterResurrect", &S::monsterResurrect),
    field::flag("MonsterSyncDirection", &S::monsterSyncDirection),
    field::flag("MonsterSyncVelocity", &S::monsterSyncVelocity),
    field::flag("MarkAsPet", &S::markAsPet),
    field::flag("DontReplaceSpawns", &S::dontReplaceSpawns),
    field::flag("MonsterCountPerItem", &S::monsterCountPerItem),
    field::text("SpawnObject", &S::spawnObject),
    field::real("SpawnObjectTime", &S::spawnObjectTime),
    field::real("SpawnObjectDistToEnemy", &S::spawnObjectDistToEnemy),
    field::text("SpawnFromBaseItemType", &S::spawnFromBaseItemType),
    field::flag("SpawnObjectAdditional", &S::spawnObjectAdditional),
    // Item and world utilities
    field::flag("IdentifyAll", &S::identifyAll),
    field::flag("RepairAll", &S::repairAll),
    field::real("ShutDoorDistance", &S::shutDoorDistance),
    field::real("LockDoorDistance", &S::lockDoorDistance),
};

// An enumeration key: an absent key is an empty, unknown name, which the
// name tables report.
int readEnum(const DatabaseEntry* entry, const char* key, int (*nameToNum)(const String&))
{
    // The empty text of an absent key goes to the table as well, so the result is whatever the
    // table answers for it, not the default that resetFields set. Keys where empty has a meaning
    // of its own need a separate reader, as readRarity does for the rarity bounds.
    return nameToNum(entry->getString(key));
}

// Every value of a list key through its name table.
void readEnumList(const DatabaseEntry* entry, const char* key, int (*nameToNum)(const String&),
                  Array<int>& out)
{
    // Names are gathered in a local list and out is emptied before filling, so reading the same
    // skill again replaces the old values. Order and duplicates are kept, and a name the table
    // doesn't know still adds an element holding the table's answer for it.
    Array<String> names;
    entry->getStringList(key, names);
    out.clear();
    for (const String& value : names)
        out.push_back(nameToNum(value));
}

// The entry of that name when its resolved type is type; any entry for
// DbTypeNone.
DatabaseEntry* findEntryOfType(const String& name, DatabaseEntryType type)
{
    // An absent key arrives here as an empty name, so an optional link becomes null without a
    // search. The same holds while no database is loaded.
    if (name.empty() || !gDatabase)
        return nullptr;
    // The type is given to the search and then checked again on the result, because callers store
    // the entry as being of that type. An entry found under the right name but resolving to
    // another type counts as not found.
    DatabaseEntry* found = gDatabase->findEntry(name, String(), type);
    if (found && type != DbTypeNone && gDatabase->getEntryType(found) != type)
        return nullptr;
    return found;
}

// Resolves a list of names to entries. With names A, B and C where B has no entry, keepHoles gives
// three elements with a null in the middle, so positions still match the names; without it the
// list is just A and C. Whoever walks a list read with keepHoles must expect nulls.
void readEntryNames(const DatabaseEntry* entry, const char* key, DatabaseEntryType type, bool keepHoles,
                    Array<DatabaseEntry*>& out)
{
    Array<String> names;
    entry->getStringList(key, names);
    out.clear();
    for (const String& value : names) {
        DatabaseEntry* found = findEntryOfType(value, type);
        if (found || keepHoles)
            out.push_back(found);
    }
}

// A status effect of entry at level 1, made by the layer that owns the
// class; a bare record knowing its entry when none is installed.
std::unique_ptr<SimpleData> makeStatusEffect(DatabaseEntry* entry)
{
    // The hook is consulted while the skill is being read, so it has to be installed before then;
    // a skill read earlier keeps its bare records. The returned pointer is owned from here on and
    // is released with delete through SimpleData, so the hook must hand over a fresh object made
    // with new. It can be given a null entry, since makeStatusEffectPair calls this for unknown
    // names too.
    if (gSkillDefinitionHooks.makeStatusEffect)
        return std::unique_ptr<SimpleData>(gSkillDefinitionHooks.makeStatusEffect(entry, 1));
    auto effect = std::make_unique<SimpleData>();
    effect->setDatabaseEntry(entry);
    return effect;
}

// The status effect named, and the one of its own "PerLevel" entry. A name
// without an entry still gives an effect (at its defaults) but no
// per-level one.
void makeStatusEffectPair(const String& name, std::unique_ptr<SimpleData>& effect,
                          std::unique_ptr<SimpleData>& perLevel)
{
    // Both owners are emptied before anything else, so a skill read again without a name doesn't
    // keep the effects of its earlier reading.
    effect.reset();
    perLevel.reset();
    if (name.empty())
        return;
    DatabaseEntry* entry = findEntryOfType(name, DbTypeNone);
    // Made before the entry is checked: a non-empty name without an entry must still yield an
    // effect, and only the per-level part is given up below.
    effect = makeStatusEffect(entry);
    if (!entry)
        return;
    // The key is read from the effect's own entry, not from the skill's. Only one step is
    // followed: a "PerLevel" key in the per-level entry itself is not looked at here.
    DatabaseEntry* perLevelEntry = findEntryOfType(entry->getString("PerLevel"), DbTypeNone);
    if (perLevelEntry)
        perLevel = makeStatusEffect(perLevelEntry);
}

// Packs a list of state names into one bit per state, so states 1 and 3 give 2 + 8 = 10. Naming a
// state twice changes nothing, and an absent or empty list gives 0.
uint32_t readStateMask(const DatabaseEntry* entry, const char* key)
{
    Array<int> states;
    readEnumList(entry, key, entityStateNameToNum, states);
    uint32_t mask = 0;
    // The range check keeps an unknown name's number out of the shift, where a negative count
    // would be undefined. The mask has 32 bits, so EntityStateCount must not grow beyond 32
    // without a wider type here and in the members that hold the masks.
    for (int state : states)
        if (state >= 0 && state < EntityStateCount)
            mask |= 1u << state;
    return mask;
}

// An empty rarity is the bound's own default, not an unknown name.
int readRarity(const DatabaseEntry* entry, const char* key, int emptyValue)
{
    // Only a truly empty text takes emptyValue; a misspelt rarity goes to the name table and gets
    // its answer for unknown names, so it doesn't fall back to the bound's default.
    const String text = entry->getString(key);
    return text.empty() ? emptyValue : monsterRarityNameToNum(text);
}

} // namespace

// Gives a skill that was never read the same defaults as one whose reading starts, since
// processDatabaseEntry begins with the same call.
SkillDefinition::SkillDefinition()
{
    resetFields();
}

SkillDefinition::~SkillDefinition() = default;

// Sets the starting values in two parts: members in skillFields are reset through the table, those
// outside it by hand. A new member that isn't in the table and isn't assigned by every reading
// needs a line here, or a second reading could keep the first one's value.
void SkillDefinition::resetFields()
{
    resetEntryFields(*this, skillFields);
    perLevel = nullptr;
    addItemInList = nullptr;
    // These enumeration defaults last only while no entry has been read. With an entry,
    // processDatabaseEntry overwrites each of them through readEnum, even when the key is absent.
    // The exceptions are the two statChangePerAttribute members, which are read only for a change
    // other than 0.
    statReq = StatNone;
    upgradeItemType = ItemTypeOther;
    requiredEnemyStatus = StatusTypeNormal;
    skillType = SkillTypeDirectDamage;
    maxUserRarity = MonsterRarityNormal;
    enemyEvent = SimpleEventNone;
    damageType = DamageTypePhysical;
    projDamageType = DamageTypePhysical;
    statChangePerAttributeStat = StatNone;
    statChangePerAttributeAttribute = StatNone;
    // Sized to StatNum before filling, because readStatArrays stores by stat number and skips
    // absent keys; the zeros put here are what those stats keep.
    statChange.setSize(StatNum);
    statChange.setAll(0);
    statMult.setSize(StatNum);
    statMult.setAll(0);
    statListsMade = false;
    for (float& mult : damageMult)
        mult = 0.0f;
    // The four dynamic arrays get their full length here. readStatArrays assigns by index and
    // doesn't grow them, so this has to happen before it runs.
    dynamicStatChange.assign(DynamicCharacterStatCount, 0.0f);
    dynamicStatMult.assign(DynamicCharacterStatCount, 0.0f);
    defendingDynamicStatChange.assign(DynamicCharacterStatCount, 0.0f);
    defendingDynamicStatMult.assign(DynamicCharacterStatCount, 0.0f);
}

// Reads the whole skill in a fixed order: defaults, then the plain keys of the table, then the
// enumerations, lists and keys that depend on others. A null entry stops after the defaults. Links
// to skills that may be read later can't be made here and are left to linkEnhancedSkills.
void SkillDefinition::processDatabaseEntry(DatabaseEntry* entry)
{
    resetFields();
    if (!entry)
        return;
    // Has to come before readSpawning, which decides by the monster counts filled in here whether
    // the monster keys are read.
    readEntryFields(entry, *this, skillFields);

    // Only skills read earlier are in the rules' list yet.
    perLevel = gGameRules ? gGameRules->findSkillDefinition(entry->getString("PerLevel")) : nullptr;

    statReq = readEnum(entry, "StatReq", characterStatNameToNum);
    upgradeItemType = readEnum(entry, "UpgradeItemType", itemTypeNameToNum);
    requiredEnemyStatus = readEnum(entry, "RequiredEnemyStatus", statusTypeNameToNum);
    skillType = readEnum(entry, "SkillType", skillTypeNameToNum);
    maxUserRarity = readEnum(entry, "MaxUserRarity", monsterRarityNameToNum);
    enemyEvent = readEnum(entry, "EnemyEvent", simpleEventNameToNum);
    damageType = readEnum(entry, "DamageType", damageTypeNameToNum);
    projDamageType = readEnum(entry, "ProjDamageType", damageTypeNameToNum);
    // The first two lists go through the item requirement names, the third through the damage type
    // names; in all three, an absent key gives an empty list rather than one unknown value.
    readEnumList(entry, "WeaponType", itemRequirementNameToNum, weaponTypes);
    readEnumList(entry, "ItemRequirement", itemRequirementNameToNum, itemRequirements);
    readEnumList(entry, "CureEffectDamageType", damageTypeNameToNum, cureEffectDamageTypes);

    // The explosion's keys count only for an exploding skill.
    explosion = entry->getBool("Explosion");
    // With Explosion false, an "ExplosionDamage" of 50 in the entry still gives 0. The damage
    // type's name isn't looked up either, so the name tables have nothing to report for skills
    // that don't explode.
    explosionDamage = explosion ? entry->getInt("ExplosionDamage", 0) : 0;
    explosionRange = explosion ? entry->getFloat("ExplosionRange", 0.0f) : 0.0f;
    explosionDamageType = explosion ? readEnum(entry, "ExplosionDamageType", damageTypeNameToNum) : 0;

    statChangePerAttributeChange = entry->getFloat("StatChangePerAttributeChange", 0.0f);
    // The two names matter only together with an amount. At 0 they stay StatNone from resetFields,
    // and a skill without this feature doesn't send empty names through the stat table.
    if (statChangePerAttributeChange != 0.0f) {
        statChangePerAttributeStat = readEnum(entry, "StatChangePerAttributeStat", characterStatNameToNum);
        statChangePerAttributeAttribute =
            readEnum(entry, "StatChangePerAttributeAttribute", characterStatNameToNum);
    }

    // Both keys accept an entry of whatever type. A missing item list becomes null, while
    // enhancing effects without an entry are dropped, so that list holds no nulls but may be
    // shorter than the key's.
    addItemInList = findEntryOfType(entry->getString("AddItemInList"), DbTypeNone);
    readEntryNames(entry, "EnhanceStatusEffect", DbTypeNone, false, enhanceStatusEffects);

    // These readers share the members prepared above: readSpawning uses the counts from the table,
    // and readStatArrays the arrays sized by resetFields.
    readStatusEffects(entry);
    readEntityStates(entry);
    readSpawning(entry);
    readStatArrays(entry);
    readDelayedSkills(entry);
}

// Reads the two independent effects a skill can name, "StatusEffect" and "MonsterStatusEffect",
// each with its per-level partner. The names are kept beside the objects, so a name survives even
// when no entry matches it.
void SkillDefinition::readStatusEffects(DatabaseEntry* entry)
{
    statusEffectName = entry->getString("StatusEffect");
    makeStatusEffectPair(statusEffectName, statusEffect, statusEffectPerLevel);
    monsterStatusEffectName = entry->getString("MonsterStatusEffect");
    makeStatusEffectPair(monsterStatusEffectName, monsterStatusEffect, monsterStatusEffectPerLevel);
}

// Keeps the two lists as separate masks, since one key asks for one of its states and the other
// for all of them; merging them would lose that difference.
void SkillDefinition::readEntityStates(DatabaseEntry* entry)
{
    requiredEntityStatesOne = readStateMask(entry, "RequiredEntityState-One");
    requiredEntityStatesAll = readStateMask(entry, "RequiredEntityState-All");
}

// Reads what a skill summons and what it removes. The counts must already be in place, so this
// can't run before the table has been read.
void SkillDefinition::readSpawning(DatabaseEntry* entry)
{
    // Set before the gate, so a skill that doesn't summon ends up with no monsters and the full
    // span from Normal to Legend. The same two bounds serve below as the values for empty
    // rarities, so an unbounded summoning skill gets the same span.
    monsterArchetypes.clear();
    monsterType = nullptr;
    minMonsterRarity = MonsterRarityNormal;
    maxMonsterRarity = MonsterRarityLegend;
    // The monster keys belong to summoning skills alone.
    if (monstersToSpawn > 0 || maxMonstersToSpawn > 0) {
        // Archetypes that don't resolve are left out, so the list may be empty even for a
        // summoning skill; monsterType is null when its name is missing or belongs to an entry of
        // another type.
        readEntryNames(entry, "MonsterArchetype", DbTypeMonsterArchetype, false, monsterArchetypes);
        monsterType = findEntryOfType(entry->getString("MonsterType"), DbTypeMonsterType);
        minMonsterRarity = readRarity(entry, "MinMonsterRarity", MonsterRarityNormal);
        maxMonsterRarity = readRarity(entry, "MaxMonsterRarity", MonsterRarityLegend);
    }
    // Outside the gate, because a skill may remove monsters without summoning others. Holes are
    // kept here, so the list has one element per name and a name without a monster type stays as
    // null.
    readEntryNames(entry, "DespawnMonsterType", DbTypeMonsterType, true, despawnMonsterTypes);
}

// Builds each key by joining a prefix to the name the rules' tables give for a number, so a new
// damage type or stat gets its keys from its table name, and renaming one changes the keys the
// data must use.
void SkillDefinition::readStatArrays(DatabaseEntry* entry)
{
    for (int type = 0; type < DamageTypeCount; ++type)
        damageMult[type] = entry->getFloat("DamageMult" + damageTypeNumToName(type), 0.0f);
    // Kept apart from the multipliers by type; it isn't folded into them here, so a user of
    // damageMult has to take it into account separately.
    damageMultAll = entry->getFloat("DamageMultAll", 0.0f);

    // A stat named X is read from "StatChangeX" as a whole number and from "StatMultX" as a
    // fraction. Both are stored only when the key is present, leaving the zeros from resetFields
    // elsewhere.
    for (int stat = 0; stat < StatNum; ++stat) {
        const String statName = characterStatNumToName(stat, false);
        const String changeKey = "StatChange" + statName;
        if (entry->hasKey(changeKey))
            statChange.set(stat, entry->getInt(changeKey, 0));
        const String multKey = "StatMult" + statName;
        if (entry->hasKey(multKey)) {
            // Thousandths, truncated toward zero; a value no int holds stays 0.
            int thousandths = 0;
            // A multiplier of 1.25 is stored as 1250, 0.0019 as 1 and -0.0015 as -1. The product
            // is taken in double, so a large float isn't rounded a second time before the check. A
            // value of 3000000 would need 3000000000, more than a 32-bit int holds, and leaves the
            // stat at 0.
            if (floatToIntChecked(static_cast<double>(entry->getFloat(multKey, 0.0f)) * 1000.0, thousandths))
                statMult.set(stat, thousandths);
        }
    }

    // Unlike the stats above, these stay plain floats without scaling, and each element is
    // assigned even when its key is absent, then with 0.
    for (int stat = 0; stat < DynamicCharacterStatCount; ++stat) {
        const String statName = dynamicCharacterStatNumToName(stat, false);
        // The first two sets and the two with the "Defending" prefix are read independently; a
        // value given for one isn't carried over to the other.
        dynamicStatChange[stat] = entry->getFloat("DynamicStatChange" + statName, 0.0f);
        dynamicStatMult[stat] = entry->getFloat("DynamicStatMult" + statName, 0.0f);
        defendingDynamicStatChange[stat] = entry->getFloat("DefendingDynamicStatChange" + statName, 0.0f);
        defendingDynamicStatMult[stat] = entry->getFloat("DefendingDynamicStatMult" + statName, 0.0f);
    }
}

// Reads two parallel lists in which the name and the time at one index belong together.
void SkillDefinition::readDelayedSkills(DatabaseEntry* entry)
{
    entry->getStringList("DelaySkillName", delaySkillNames);
    entry->getFloatList("DelaySkillTime", delaySkillTimes);
    // Three names with two times leave no way to tell which time is missing, so both lists are
    // dropped instead of pairing what fits. Afterwards the sizes are equal, and an index valid for
    // one list is valid for the other. Two empty lists match and log nothing.
    if (delaySkillNames.size() != delaySkillTimes.size()) {
        logPrint("DelaySkillName/DelaySkillTime don't match\n");
        delaySkillNames.clear();
        delaySkillTimes.clear();
    }
}

// Resolves the "Skill" names to definitions. It must run once all skills are in the rules' list,
// since a name not yet there is skipped without a message. The results are plain pointers into the
// rules' skills, so they have to be made anew if those skills are replaced.
void SkillDefinition::linkEnhancedSkills()
{
    // Emptied before the checks, so repeating the call doesn't double the list, and a skill
    // without an entry, or a call without rules, ends with no links.
    enhancedSkills.clear();
    // Uses the entry stored on the skill, as none is passed in; it must still be set and alive
    // when the links are made.
    DatabaseEntry* entry = getDatabaseEntry();
    if (!entry || !gGameRules)
        return;
    Array<String> names;
    entry->getStringList("Skill", names);
    // The links keep the order of the names. Unknown names leave no null behind, so the list can
    // be walked unchecked but its positions may differ from the key's; a name given twice is
    // linked twice.
    for (const String& skillName : names)
        if (SkillDefinition* skill = gGameRules->findSkillDefinition(skillName))
            enhancedSkills.push_back(skill);
}
