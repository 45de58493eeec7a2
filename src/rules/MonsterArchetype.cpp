/*
 * Loads a monster archetype from its database entry and answers questions that depend on the
 * loaded values, some of them with a random draw. load reads plain fields and per-type tables,
 * then lists, then links to other records, and last checks the skill pause settings. Links are
 * looked up through gDatabase and gGameRules, so the records they name must be available by then.
 * Monster types arrive separately through addMonsterType; load does not touch that list, and the
 * level queries choose from it.
 */
#include "rules/MonsterArchetype.h"

#include <algorithm>

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"

namespace {

// Plain keys and lists: one row per key, the field it fills.
const EntryField<MonsterArchetype> archetypeFields[] = {
    field::integer("BaseSpeed", &MonsterArchetype::baseSpeed),
    field::integer("MinSprintSpeed", &MonsterArchetype::minSprintSpeed),
    field::integer("MaxSprintSpeed", &MonsterArchetype::maxSprintSpeed),
    field::integer("NumRandomSkills", &MonsterArchetype::numRandomSkills),
    field::integer("LootExtraMoney", &MonsterArchetype::lootExtraMoney),
    field::integer("LootExtraItemsChance", &MonsterArchetype::lootExtraItemsChance),
    field::integer("LootExtraMagicChance", &MonsterArchetype::lootExtraMagicChance),
    field::integer("StartingSkillPoints", &MonsterArchetype::startingSkillPoints),
    field::integer("HeadSurface", &MonsterArchetype::headSurface),
    field::integer("ScoreForKill", &MonsterArchetype::scoreForKill),
    field::integer("MaxFollowers", &MonsterArchetype::maxFollowers),
    field::integer("ReputationChangeForKill", &MonsterArchetype::reputationChangeForKill),
    field::integer("MinPersonalities", &MonsterArchetype::minPersonalities),
    field::integer("MaxPersonalities", &MonsterArchetype::maxPersonalities),
    field::real("BaseAggressionRange", &MonsterArchetype::baseAggressionRange),
    field::real("BaseHidingAggressionRange", &MonsterArchetype::baseHidingAggressionRange),
    field::real("IdleDistance", &MonsterArchetype::idleDistance),
    field::real("AutoRezTime", &MonsterArchetype::autoRezTime),
    field::real("EnemyStealthedAggressionMultiplier", &MonsterArchetype::enemyStealthedAggressionMultiplier),
    field::real("EnemyStealthedAggressionChance", &MonsterArchetype::enemyStealthedAggressionChance),
    field::real("Alpha", &MonsterArchetype::alpha),
    field::real("StartingMoneyMult", &MonsterArchetype::startingMoneyMult),
    field::real("ArmorMult", &MonsterArchetype::armorMult),
    field::real("DefenseMult", &MonsterArchetype::defenseMult),
    field::real("AttackMult", &MonsterArchetype::attackMult),
    field::real("HealthMult", &MonsterArchetype::healthMult),
    field::real("ECMMult", &MonsterArchetype::ecmMult),
    field::real("ECCMMult", &MonsterArchetype::eccmMult),
    field::real("InvisibleDistance", &MonsterArchetype::invisibleDistance),
    field::real("LightIntensity", &MonsterArchetype::lightIntensity),
    field::real("InitChance", &MonsterArchetype::initChance),
    field::real("SpawnChance", &MonsterArchetype::spawnChance),
    field::real("MaxLookAtDistance", &MonsterArchetype::maxLookAtDistance),
    field::real("MinRandomScale", &MonsterArchetype::minRandomScale),
    field::real("MaxRandomScale", &MonsterArchetype::maxRandomScale),
    field::real("MinRandomYawRotation", &MonsterArchetype::minRandomYawRotation),
    field::real("MaxRandomYawRotation", &MonsterArchetype::maxRandomYawRotation),
    field::real("QuestItemDropChance", &MonsterArchetype::questItemDropChance),
    field::real("AttackTime", &MonsterArchetype::attackTime),
    field::real("AttackTimeSpread", &MonsterArchetype::attackTimeSpread),
    field::real("SensesTime", &MonsterArchetype::sensesTime),
    field::real("HearingTime", &MonsterArchetype::hearingTime),
    field::real("KnowledgeTime", &MonsterArchetype::knowledgeTime),
    field::real("HealingHateMult", &MonsterArchetype::healingHateMult),
    field::real("XpMult", &MonsterArchetype::xpMult),
    field::real("GuardValueMult", &MonsterArchetype::guardValueMult),
    field::real("Scale", &MonsterArchetype::scale),
    field::real("Radius", &MonsterArchetype::radius),
    field::real("SelectRadius", &MonsterArchetype::selectRadius),
    field::real("FollowerRange", &MonsterArchetype::followerRange),
    field::real("MinSkillWaitFullHealth", &MonsterArchetype::minSkillWaitFullHealth),
    field::real("MaxSkillWaitFullHealth", &MonsterArchetype::maxSkillWaitFullHealth),
    field::real("MinSkillWaitLowHealth", &MonsterArchetype::minSkillWaitLowHealth),
    field::real("MaxSkillWaitLowHealth", &MonsterArchetype::maxSkillWaitLowHealth),
    field::real("LowHealthPercent", &MonsterArchetype::lowHealthPercent),
    field::real("HideChance", &MonsterArchetype::hideChance),
    field::real("GroupExtraHideChance", &MonsterArchetype::groupExtraHideChance),
    field::real("DeathFadeTime", &MonsterArchetype::deathFadeTime),
    field::real("RemoveFadeTime", &MonsterArchetype::removeFadeTime),
    field::real("MinDistanceFromSameType", &MonsterArchetype::minDistanceFromSameType),
    field::real("MoraleBase", &MonsterArchetype::moraleBase),
    field::real("MoraleMin", &MonsterArchetype::moraleMin),
    field::real("MoraleMax", &MonsterArchetype::moraleMax),
    field::real("MoraleChangePerSec", &MonsterArchetype::moraleChangePerSec),
    field::real("MoraleChangeOnHit", &MonsterArchetype::moraleChangeOnHit),
    field::real("MoraleChangeWhenHurt", &MonsterArchetype::moraleChangeWhenHurt),
    field::real("MoraleChangeWhenHurtNoEnemy", &MonsterArchetype::moraleChangeWhenHurtNoEnemy),
    field::real("MoraleChangeOnSteal", &MonsterArchetype::moraleChangeOnSteal),
    field::real("MoraleChangeOnNearbyLightningStrike", &MonsterArchetype::moraleChangeOnNearbyLightningStrike),
    field::real("MoraleSourceRange", &MonsterArchetype::moraleSourceRange),
    field::real("MoraleBonusLevel", &MonsterArchetype::moraleBonusLevel),
    field::real("MoralePenaltyLevel", &MonsterArchetype::moralePenaltyLevel),
    field::real("VictimRaiseDeadTime", &MonsterArchetype::victimRaiseDeadTime),
    field::real("GargoyleChance", &MonsterArchetype::gargoyleChance),
    field::real("GargoyleStatueChance", &MonsterArchetype::gargoyleStatueChance),
    field::real("HitDurabilityMult", &MonsterArchetype::hitDurabilityMult),
    field::real("PainNoiseRange", &MonsterArchetype::painNoiseRange),
    field::real("DonationRewardChance", &MonsterArchetype::donationRewardChance),
    field::real("DonationRewardChanceSuccessMult", &MonsterArchetype::donationRewardChanceSuccessMult),
    field::real("UpgradeChanceMult", &MonsterArchetype::upgradeChanceMult),
    field::real("SubracePlanetDestroyedChance", &MonsterArchetype::subracePlanetDestroyedChance),
    field::real("ChanceToAttackEnemyUseObjects", &MonsterArchetype::chanceToAttackEnemyUseObjects),
    field::real("AccelerationMult", &MonsterArchetype::accelerationMult),
    field::real("TurnSpeedMult", &MonsterArchetype::turnSpeedMult),
    field::real("HealthToShieldsMult", &MonsterArchetype::healthToShieldsMult),
    field::real("HealthToArmorPlatingMult", &MonsterArchetype::healthToArmorPlatingMult),
    field::flag("Npc", &MonsterArchetype::npc),
    field::flag("GivesQuests", &MonsterArchetype::givesQuests),
    field::flag("CanBeRescued", &MonsterArchetype::canBeRescued),
    field::flag("CanReceiveDelivery", &MonsterArchetype::canReceiveDelivery),
    field::flag("CanGiveDelivery", &MonsterArchetype::canGiveDelivery),
    field::flag("CanBeEscorted", &MonsterArchetype::canBeEscorted),
    field::flag("UseSkillPoints", &MonsterArchetype::useSkillPoints),
    field::flag("RandomItems", &MonsterArchetype::randomItems),
    field::flag("CanBeRaised", &MonsterArchetype::canBeRaised),
    field::flag("CanBeSpawned", &MonsterArchetype::canBeSpawned),
    field::flag("CanGoRenegade", &MonsterArchetype::canGoRenegade),
    field::flag("CanBeEaten", &MonsterArchetype::canBeEaten),
    field::flag("CanKidnap", &MonsterArchetype::canKidnap),
    field::flag("CanBeScout", &MonsterArchetype::canBeScout),
    field::flag("CanBeAssassin", &MonsterArchetype::canBeAssassin),
    field::flag("NoLoot", &MonsterArchetype::noLoot),
    field::flag("RandomColor", &MonsterArchetype::randomColor),
    field::flag("RandomScale", &MonsterArchetype::randomScale),
    field::flag("RandomYawRotation", &MonsterArchetype::randomYawRotation),
    field::flag("StartActive", &MonsterArchetype::startActive),
    field::flag("CanBeGuard", &MonsterArchetype::canBeGuard),
    field::flag("CanBeBoss", &MonsterArchetype::canBeBoss),
    field::flag("CanGiveMonsterQuest", &MonsterArchetype::canGiveMonsterQuest),
    field::flag("CanHaveUprising", &MonsterArchetype::canHaveUprising),
    field::flag("CanBeQuestGoal", &MonsterArchetype::canBeQuestGoal),
    field::flag("CanBePurged", &MonsterArchetype::canBePurged),
    field::flag("CanTurn", &MonsterArchetype::canTurn),
    field::flag("CanMove", &MonsterArchetype::canMove),
    field::flag("CanFly", &MonsterArchetype::canFly),
    field::flag("ClearFollowerEnemies", &MonsterArchetype::clearFollowerEnemies),
    field::flag("UseLeaderFaction", &MonsterArchetype::useLeaderFaction),
    field::flag("CanBeAttacked", &MonsterArchetype::canBeAttacked),
    field::flag("CanPlayerAttack", &MonsterArchetype::canPlayerAttack),
    field::flag("CanBeSelected", &MonsterArchetype::canBeSelected),
    field::flag("CanBeHurt", &MonsterArchetype::canBeHurt),
    field::flag("CanBeCriticallyHit", &MonsterArchetype::canBeCriticallyHit),
    field::flag("CanGetDeepWounds", &MonsterArchetype::canGetDeepWounds),
    field::flag("CanBeStunned", &MonsterArchetype::canBeStunned),
    field::flag("CanLifeBeStolen", &MonsterArchetype::canLifeBeStolen),
    field::flag("NpcGhost", &MonsterArchetype::npcGhost),
    field::flag("NpcRenegade", &MonsterArchetype::npcRenegade),
    field::flag("NpcPrisoner", &MonsterArchetype::npcPrisoner),
    field::flag("NpcDinsCursed", &MonsterArchetype::npcDinsCursed),
    field::flag("NpcThief", &MonsterArchetype::npcThief),
    field::flag("SimpleDefenseOnly", &MonsterArchetype::simpleDefenseOnly),
    field::flag("AlwaysWander", &MonsterArchetype::alwaysWander),
    field::flag("HiddenWhenDead", &MonsterArchetype::hiddenWhenDead),
    field::flag("HideFromMiniMap", &MonsterArchetype::hideFromMiniMap),
    field::flag("StoreInWorldMap", &MonsterArchetype::storeInWorldMap),
    field::flag("Trap", &MonsterArchetype::trap),
    field::flag("Inanimate", &MonsterArchetype::inanimate),
    field::flag("SecretMonster", &MonsterArchetype::secretMonster),
    field::flag("Starbase", &MonsterArchetype::starbase),
    field::flag("StarbaseMilitary", &MonsterArchetype::starbaseMilitary),
    field::flag("AlwaysNormalRarity", &MonsterArchetype::alwaysNormalRarity),
    field::flag("CanRepairItems", &MonsterArchetype::canRepairItems),
    field::flag("Male", &MonsterArchetype::male),
    field::flag("ItemsCanChangeSkin", &MonsterArchetype::itemsCanChangeSkin),
    field::flag("AttackObjectsInWay", &MonsterArchetype::attackObjectsInWay),
    field::flag("DonationRewardOnSelf", &MonsterArchetype::donationRewardOnSelf),
    field::flag("NoRelationships", &MonsterArchetype::noRelationships),
    field::flag("RequiredLevelObject", &MonsterArchetype::requiredLevelObject),
    field::flag("NameSeedFromLevel", &MonsterArchetype::nameSeedFromLevel),
    field::flag("ChangeEnemyEveryHateChange", &MonsterArchetype::changeEnemyEveryHateChange),
    field::flag("NeverChangeEnemies", &MonsterArchetype::neverChangeEnemies),
    field::flag("UseFancyExplosion", &MonsterArchetype::useFancyExplosion),
    field::flag("ComesFromFighterBay", &MonsterArchetype::comesFromFighterBay),
    field::flag("CanBeBoarded", &MonsterArchetype::canBeBoarded),
    field::text("ArchetypeName", &MonsterArchetype::archetypeName),
    field::text("ModelName", &MonsterArchetype::modelName),
    field::text("FactionName", &MonsterArchetype::factionName),
    field::text("OnSightSound", &MonsterArchetype::onSightSound),
    field::text("OnHateSound", &MonsterArchetype::onHateSound),
    field::text("IdleSound", &MonsterArchetype::idleSound),
    field::text("PainSound", &MonsterArchetype::painSound),
    field::text("DeathSkill", &MonsterArchetype::deathSkill),
    field::text("RandomNameFile", &MonsterArchetype::randomNameFile),
    field::text("IntroText", &MonsterArchetype::introText),
    field::text("QuestItemName", &MonsterArchetype::questItemName),
    field::text("FollowerStatusEffect", &MonsterArchetype::followerStatusEffect),
    field::text("TextFile", &MonsterArchetype::textFile),
    field::text("MoraleBonusName", &MonsterArchetype::moraleBonusName),
    field::text("MoralePenaltyName", &MonsterArchetype::moralePenaltyName),
    field::text("VictimRaiseDeadStatusEffect", &MonsterArchetype::victimRaiseDeadStatusEffect),
    field::text("CollisionMask", &MonsterArchetype::collisionMask),
    field::text("SuccessfullKillStatusEffect", &MonsterArchetype::successfullKillStatusEffect),
    field::text("SubraceName", &MonsterArchetype::subraceName),
    field::list("Skill", &MonsterArchetype::skill),
    field::list("RequiredSkill", &MonsterArchetype::requiredSkill),
    field::list("RandomSkill", &MonsterArchetype::randomSkill),
    field::list("Enhancement", &MonsterArchetype::enhancement),
    field::list("precache", &MonsterArchetype::precache),
    field::list("randomHeadTexture", &MonsterArchetype::randomHeadTexture),
    field::list("PersonalityName", &MonsterArchetype::personalityName),
    field::list("DonationRewardStatusEffect", &MonsterArchetype::donationRewardStatusEffect),
};

// Any entry of that name; none for the empty name.
DatabaseEntry* findAnyEntry(const String& name)
{
    // An unset key gives an empty name, which means no link, so it is not looked up. The type of
    // the entry found is not checked; the caller has to accept whatever kind carries the name.
    if (name.empty() || !gDatabase)
        return nullptr;
    return gDatabase->findEntry(name);
}

} // namespace

// The entry of that name when it is a Music entry; the type given to
// findEntry only picks among entries sharing the name.
DatabaseEntry* findMusicEntry(const String& name)
{
    if (name.empty() || !gDatabase)
        return nullptr;
    DatabaseEntry* found = gDatabase->findEntry(name, String(), DbTypeMusic);
    // The type is tested again because a name shared with no Music entry can still return an entry
    // of another kind.
    if (!found || gDatabase->getEntryType(found) != DbTypeMusic)
        return nullptr;
    return found;
}

// Fills the archetype from source. With a null source the entry and name are cleared and the other
// fields keep what they held, so a null entry is the sign that no record stands behind the object.
void MonsterArchetype::load(DatabaseEntry* source)
{
    // Only the pointer is kept, so the record must outlive the archetype. It also serves as the
    // archetype's identity: isFollower compares entries, not names.
    entry = source;
    // The name is set before the reading steps because checkSkillWait prints it in its warning.
    name = source ? source->getName() : String();
    if (!source)
        return;
    // readTables has to come before checkSkillWait, which tests hasSkillWait and lowHealthPercent,
    // both filled there.
    readTables(source);
    readLists(source);
    readLinks(source);
    checkSkillWait();
}

void MonsterArchetype::readTables(DatabaseEntry* source)
{
    // This goes first because the NPC type and hasSkillWait further down are derived from fields
    // the table fills.
    readEntryFields(source, *this, archetypeFields);

    // Each damage type has its own pair of keys, made by adding the type's name to the prefix. A
    // key the record lacks gives 0.
    for (int type = 0; type < DamageTypeCount; ++type) {
        const String damage = damageTypeNumToName(type);
        baseResistance[type] = source->getInt("BaseResistance" + damage, 0);
        damagePercent[type] = source->getFloat("DamagePercent" + damage, 0.0f);
    }
    // The array position is the AttackSoundType value, which is the number getAttackSound and
    // getCombatEffect take.
    for (int kind = 0; kind < AttackSoundTypeCount; ++kind) {
        const String hit = gAttackSoundTypeNames.numToName(static_cast<AttackSoundType>(kind));
        attackSound[kind] = source->getString("AttackSound" + hit);
        combatEffect[kind] = source->getString("CombatEffect" + hit);
    }
    // getMoraleChangeWhenDamaged uses the size of this array as its upper limit, so it must hold
    // one element per damage type, even where the record sets nothing.
    moraleChangeWhenDamaged.assign(DamageTypeCount, 0.0f);
    for (int type = 0; type < DamageTypeCount; ++type)
        moraleChangeWhenDamaged[type] = source->getFloat("MoraleChangeWhenDamaged" + damageTypeNumToName(type), 0.0f);

    // The record names its colours; the lookup happens once here, so users of the fields get the
    // colour itself.
    lightColor = getColorByName(source->getString("LightColor"));
    randomColorMin = getColorByName(source->getString("RandomColorMin"));
    randomColorMax = getColorByName(source->getString("RandomColorMax"));
    // Name tables report an unknown (or empty) name themselves.
    lightType = gLightTypeNames.nameToNum(source->getString("LightType"));
    // NpcType is looked up only for NPCs. Other monsters usually have no such key, and looking up
    // the empty name would report an error for each of them.
    npcType = npc ? gNpcTypeNames.nameToNum(source->getString("NpcType")) : NpcTypeNone;
    lootRarity = static_cast<MonsterRarity>(monsterRarityNameToNum(source->getString("LootRarity")));
    // The key forbids and the field allows, so the value is turned round.
    attachmentsAllowed = !source->getBool("NoAttachments");
    // One positive maximum is enough to switch the pauses on; the minimums play no part. With both
    // maximums at 0, getSkillWaitTime returns 0 without drawing a random number.
    hasSkillWait = maxSkillWaitFullHealth > 0.0f || maxSkillWaitLowHealth > 0.0f;
}

// Reads the number lists as they are and turns the lists of names into enum values.
void MonsterArchetype::readLists(DatabaseEntry* source)
{
    source->getIntList("HideSurface", hideSurface);
    source->getFloatList("MoraleSourceChange", moraleSourceChange);

    // One buffer serves both name lists in turn, which counts on getStringList replacing the
    // contents instead of adding to them.
    Array<String> names;
    source->getStringList("MoraleSourceType", names);
    // The loop appends, so without clearing, a second load would add its values behind those of
    // the first.
    moraleSourceType.clear();
    // Every name adds an element, even one the table does not know, so a position in the result
    // matches the position in the record.
    for (const String& value : names)
        moraleSourceType.push_back(gMoraleSourceTypeNames.nameToNum(value));
    source->getStringList("MoraleSourceHazardType", names);
    moraleSourceHazardType.clear();
    for (const String& value : names)
        moraleSourceHazardType.push_back(static_cast<DamageType>(damageTypeNameToNum(value)));
}

// Turns names in the record into pointers or indices. The two global objects are tested before
// use, so without them the links come out empty, or 0 for the class, instead of crashing.
void MonsterArchetype::readLinks(DatabaseEntry* source)
{
    // Without game rules the class falls back to index 0, which cannot be told apart from a real
    // class with that index.
    characterClass = gGameRules ? gGameRules->getCharacterClassIndex(source->getString("Class")) : 0;
    idleCallGroupName = findAnyEntry(source->getString("IdleCallGroupName"));
    questItem = findAnyEntry(source->getString("QuestItem"));
    guardItem = findAnyEntry(source->getString("GuardItem"));
    // Unlike the three links above, this one accepts only an entry of type Music; another kind of
    // entry with the same name gives null.
    music = findMusicEntry(source->getString("Music"));

    // Starting items drop names that match nothing; followers keep a null in
    // their place, which simply matches no archetype.
    source->getEntryList("StartingItem", startingItem);
    // remove moves the non-null pointers to the front in their old order and returns the new end;
    // erase then cuts off the rest. The list A, null, B becomes A, B.
    startingItem.erase(std::remove(startingItem.begin(), startingItem.end(), nullptr), startingItem.end());
    source->getEntryList("Follower", follower);

    Array<String> names;
    // The result is cleared by hand because found attachments are appended one by one.
    attachment.clear();
    source->getStringList("Attachment", names);
    // Names without a match are skipped, so the list holds no null, but a position in it need not
    // match the position in the record.
    for (const String& value : names)
        if (Attachment* found = gGameRules ? gGameRules->findAttachment(value) : nullptr)
            attachment.push_back(found);
    npcChat.clear();
    source->getStringList("NpcChat", names);
    // The chats follow the same rule as the attachments: unknown names leave no gap and the order
    // of the others is kept.
    for (const String& value : names)
        if (NpcChat* found = gGameRules ? gGameRules->findNpcChat(value) : nullptr)
            npcChat.push_back(found);
    formation = gGameRules ? gGameRules->findFormation(source->getString("Formation")) : nullptr;
}

// Only warns and changes no value; getSkillWaitTime deals with the bad setting itself by using the
// low-health range. Writing the test as not below 1 also catches NaN.
void MonsterArchetype::checkSkillWait()
{
    // The pause between the low- and full-health ranges divides by
    // 1 - LowHealthPercent; at 1 or above there is no range between them.
    if (hasSkillWait && !(lowHealthPercent < 1.0f))
        logWarning(formatString("LowHealthPercent %g in %s must be below 1; the low-health skill pause "
                                "applies at every health\n",
                                lowHealthPercent, name.c_str()));
}

// Each call draws anew, so a caller that needs a steady value has to keep the result. An attack
// time of 2.0 with a spread of 0.25 gives a time between 1.5 and 2.5.
float MonsterArchetype::getBaseAttackSpeed() const
{
    return attackTime * randomRange(1.0f - attackTimeSpread, 1.0f + attackTimeSpread, 0);
}

// Picks a random pause from a range that slides with health: the low-health range below the
// threshold, the full-health range at full health, and a blend in between. Take a threshold of
// 0.25, a low range of 1 to 2 and a full range of 3 to 6. At health 0.625, t is 0.375 / 0.75 =
// 0.5, and the pause lies between 2 and 4.
float MonsterArchetype::getSkillWaitTime(float healthFraction) const
{
    if (!hasSkillWait)
        return 0.0f;
    const float span = 1.0f - lowHealthPercent;
    // The test on span protects the division below: a threshold of 1 would make it zero. Such an
    // archetype uses the low-health range at every health, as the warning in checkSkillWait says.
    if (healthFraction < lowHealthPercent || !(span > 0.0f))
        return randomRange(minSkillWaitLowHealth, maxSkillWaitLowHealth, 0);
    // t is 0 at the threshold, so the blend begins exactly at the low range and the pause does not
    // jump there. It is not clamped; healthFraction has to stay at or below 1 for t to do the
    // same.
    const float t = (healthFraction - lowHealthPercent) / span;
    // The two ends of the range are blended separately, so its width changes with health as well
    // as its position.
    const float low = minSkillWaitLowHealth + t * (minSkillWaitFullHealth - minSkillWaitLowHealth);
    const float high = maxSkillWaitLowHealth + t * (maxSkillWaitFullHealth - maxSkillWaitLowHealth);
    return randomRange(low, high, 0);
}

// Scales the morale change of a damage type by the share of maximum health lost. 25 damage out of
// 100 with a table value of -0.4 gives -0.1. Damage above maxHealth is not capped and gives more
// than the table value.
float MonsterArchetype::getMoraleChangeWhenDamaged(int damage, int damageType, int maxHealth) const
{
    // The first test prevents a division by zero. Using the array's own size also covers an
    // archetype whose table has not been filled yet.
    if (maxHealth <= 0 || damageType < 0 || damageType >= static_cast<int>(moraleChangeWhenDamaged.size()))
        return 0.0f;
    // Both numbers are converted before dividing; as ints, 25 / 100 would be 0 and most hits would
    // leave morale alone.
    return static_cast<float>(damage) / static_cast<float>(maxHealth) * moraleChangeWhenDamaged[damageType];
}

String MonsterArchetype::getAttackSound(int attackSoundType) const
{
    // A number outside the table gives an empty name instead of reading past the array.
    if (attackSoundType < 0 || attackSoundType >= AttackSoundTypeCount)
        return String();
    return attackSound[attackSoundType];
}

String MonsterArchetype::getCombatEffect(int attackSoundType) const
{
    // The limits are those of getAttackSound, since both arrays are indexed by the same enum.
    if (attackSoundType < 0 || attackSoundType >= AttackSoundTypeCount)
        return String();
    return combatEffect[attackSoundType];
}

// Tells whether other is listed as a follower in this archetype's record. The relation goes one
// way: the answer says nothing about other's own list.
bool MonsterArchetype::isFollower(const MonsterArchetype* other) const
{
    // The follower list may hold nulls for names that matched nothing. Without the test on entry,
    // an archetype with no record would match one of those.
    if (!other || !other->entry)
        return false;
    // find gives a position, and 0 is a valid match, so the result must be compared with -1 and
    // not used as a truth value.
    return follower.find(other->entry) != -1;
}

String MonsterArchetype::getRandomDonationRewardStatusEffect() const
{
    // The draw below needs at least one element; an empty list has no valid index.
    if (donationRewardStatusEffect.empty())
        return String();
    // An effect listed twice in the record takes up two positions, and so has twice the chance of
    // one listed once.
    return donationRewardStatusEffect[randomInt(static_cast<int>(donationRewardStatusEffect.size()), 0)];
}

// Registers a type for the level queries below. Unique and legend types are turned away here, so
// the random choice cannot return them. Only the pointer is stored, and it must stay valid as long
// as the archetype is asked for types.
void MonsterArchetype::addMonsterType(MonsterType* type)
{
    if (!type || type->isUnique() || type->isLegend())
        return;
    monsterTypes.push_back(type);
}

// Replaces out with a copy of the whole list, so the caller may change it freely. Unlike the level
// query, it neither filters by level nor removes duplicates.
void MonsterArchetype::getMonsterTypes(Array<MonsterType*>& out) const
{
    out = monsterTypes;
}

// Collects the types whose level range contains monsterLevel, both ends included: a range of 5 to
// 10 accepts 5 and 10 but not 11.
void MonsterArchetype::getMonsterTypesForLevel(int monsterLevel, Array<MonsterType*>& out) const
{
    out.clear();
    for (MonsterType* type : monsterTypes)
        if (type->getMinLevel(true) <= monsterLevel && monsterLevel <= type->getMaxLevel())
            out.push_backUnique(type);
}

// Draws one type from those that fit the level. The result is null when none fits, which callers
// must expect, for example when only unique types cover that level.
MonsterType* MonsterArchetype::getRandomMonsterTypeForLevel(int monsterLevel) const
{
    Array<MonsterType*> candidates;
    getMonsterTypesForLevel(monsterLevel, candidates);
    if (candidates.empty())
        return nullptr;
    // The candidates are distinct, so each type takes up exactly one position in the draw.
    return candidates[randomInt(static_cast<int>(candidates.size()), 0)];
}

// A GameRules member kept beside the class it looks up. It passes the name straight to the list,
// whose findByName decides what an unknown name returns.
MonsterArchetype* GameRules::findMonsterArchetype(const String& name) const
{
    return monsterArchetypes.findByName(name);
}
