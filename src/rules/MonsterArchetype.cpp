#include "rules/MonsterArchetype.h"

#include <algorithm>

#include "assets/Database.h"
#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"

namespace {

template <class T> struct Key {
    const char* name;
    T MonsterArchetype::*field;
};

const Key<int> intKeys[] = {
    {"BaseSpeed", &MonsterArchetype::baseSpeed},
    {"MinSprintSpeed", &MonsterArchetype::minSprintSpeed},
    {"MaxSprintSpeed", &MonsterArchetype::maxSprintSpeed},
    {"NumRandomSkills", &MonsterArchetype::numRandomSkills},
    {"LootExtraMoney", &MonsterArchetype::lootExtraMoney},
    {"LootExtraItemsChance", &MonsterArchetype::lootExtraItemsChance},
    {"LootExtraMagicChance", &MonsterArchetype::lootExtraMagicChance},
    {"StartingSkillPoints", &MonsterArchetype::startingSkillPoints},
    {"HeadSurface", &MonsterArchetype::headSurface},
    {"ScoreForKill", &MonsterArchetype::scoreForKill},
    {"MaxFollowers", &MonsterArchetype::maxFollowers},
    {"ReputationChangeForKill", &MonsterArchetype::reputationChangeForKill},
    {"MinPersonalities", &MonsterArchetype::minPersonalities},
    {"MaxPersonalities", &MonsterArchetype::maxPersonalities},
};

const Key<float> floatKeys[] = {
    {"BaseAggressionRange", &MonsterArchetype::baseAggressionRange},
    {"BaseHidingAggressionRange", &MonsterArchetype::baseHidingAggressionRange},
    {"IdleDistance", &MonsterArchetype::idleDistance},
    {"AutoRezTime", &MonsterArchetype::autoRezTime},
    {"EnemyStealthedAggressionMultiplier", &MonsterArchetype::enemyStealthedAggressionMultiplier},
    {"EnemyStealthedAggressionChance", &MonsterArchetype::enemyStealthedAggressionChance},
    {"Alpha", &MonsterArchetype::alpha},
    {"StartingMoneyMult", &MonsterArchetype::startingMoneyMult},
    {"ArmorMult", &MonsterArchetype::armorMult},
    {"DefenseMult", &MonsterArchetype::defenseMult},
    {"AttackMult", &MonsterArchetype::attackMult},
    {"HealthMult", &MonsterArchetype::healthMult},
    {"ECMMult", &MonsterArchetype::ecmMult},
    {"ECCMMult", &MonsterArchetype::eccmMult},
    {"InvisibleDistance", &MonsterArchetype::invisibleDistance},
    {"LightIntensity", &MonsterArchetype::lightIntensity},
    {"InitChance", &MonsterArchetype::initChance},
    {"SpawnChance", &MonsterArchetype::spawnChance},
    {"MaxLookAtDistance", &MonsterArchetype::maxLookAtDistance},
    {"MinRandomScale", &MonsterArchetype::minRandomScale},
    {"MaxRandomScale", &MonsterArchetype::maxRandomScale},
    {"MinRandomYawRotation", &MonsterArchetype::minRandomYawRotation},
    {"MaxRandomYawRotation", &MonsterArchetype::maxRandomYawRotation},
    {"QuestItemDropChance", &MonsterArchetype::questItemDropChance},
    {"AttackTime", &MonsterArchetype::attackTime},
    {"AttackTimeSpread", &MonsterArchetype::attackTimeSpread},
    {"SensesTime", &MonsterArchetype::sensesTime},
    {"HearingTime", &MonsterArchetype::hearingTime},
    {"KnowledgeTime", &MonsterArchetype::knowledgeTime},
    {"HealingHateMult", &MonsterArchetype::healingHateMult},
    {"XpMult", &MonsterArchetype::xpMult},
    {"GuardValueMult", &MonsterArchetype::guardValueMult},
    {"Scale", &MonsterArchetype::scale},
    {"Radius", &MonsterArchetype::radius},
    {"SelectRadius", &MonsterArchetype::selectRadius},
    {"FollowerRange", &MonsterArchetype::followerRange},
    {"MinSkillWaitFullHealth", &MonsterArchetype::minSkillWaitFullHealth},
    {"MaxSkillWaitFullHealth", &MonsterArchetype::maxSkillWaitFullHealth},
    {"MinSkillWaitLowHealth", &MonsterArchetype::minSkillWaitLowHealth},
    {"MaxSkillWaitLowHealth", &MonsterArchetype::maxSkillWaitLowHealth},
    {"LowHealthPercent", &MonsterArchetype::lowHealthPercent},
    {"HideChance", &MonsterArchetype::hideChance},
    {"GroupExtraHideChance", &MonsterArchetype::groupExtraHideChance},
    {"DeathFadeTime", &MonsterArchetype::deathFadeTime},
    {"RemoveFadeTime", &MonsterArchetype::removeFadeTime},
    {"MinDistanceFromSameType", &MonsterArchetype::minDistanceFromSameType},
    {"MoraleBase", &MonsterArchetype::moraleBase},
    {"MoraleMin", &MonsterArchetype::moraleMin},
    {"MoraleMax", &MonsterArchetype::moraleMax},
    {"MoraleChangePerSec", &MonsterArchetype::moraleChangePerSec},
    {"MoraleChangeOnHit", &MonsterArchetype::moraleChangeOnHit},
    {"MoraleChangeWhenHurt", &MonsterArchetype::moraleChangeWhenHurt},
    {"MoraleChangeWhenHurtNoEnemy", &MonsterArchetype::moraleChangeWhenHurtNoEnemy},
    {"MoraleChangeOnSteal", &MonsterArchetype::moraleChangeOnSteal},
    {"MoraleChangeOnNearbyLightningStrike", &MonsterArchetype::moraleChangeOnNearbyLightningStrike},
    {"MoraleSourceRange", &MonsterArchetype::moraleSourceRange},
    {"MoraleBonusLevel", &MonsterArchetype::moraleBonusLevel},
    {"MoralePenaltyLevel", &MonsterArchetype::moralePenaltyLevel},
    {"VictimRaiseDeadTime", &MonsterArchetype::victimRaiseDeadTime},
    {"GargoyleChance", &MonsterArchetype::gargoyleChance},
    {"GargoyleStatueChance", &MonsterArchetype::gargoyleStatueChance},
    {"HitDurabilityMult", &MonsterArchetype::hitDurabilityMult},
    {"PainNoiseRange", &MonsterArchetype::painNoiseRange},
    {"DonationRewardChance", &MonsterArchetype::donationRewardChance},
    {"DonationRewardChanceSuccessMult", &MonsterArchetype::donationRewardChanceSuccessMult},
    {"UpgradeChanceMult", &MonsterArchetype::upgradeChanceMult},
    {"SubracePlanetDestroyedChance", &MonsterArchetype::subracePlanetDestroyedChance},
    {"ChanceToAttackEnemyUseObjects", &MonsterArchetype::chanceToAttackEnemyUseObjects},
    {"AccelerationMult", &MonsterArchetype::accelerationMult},
    {"TurnSpeedMult", &MonsterArchetype::turnSpeedMult},
    {"HealthToShieldsMult", &MonsterArchetype::healthToShieldsMult},
    {"HealthToArmorPlatingMult", &MonsterArchetype::healthToArmorPlatingMult},
};

const Key<bool> flagKeys[] = {
    {"Npc", &MonsterArchetype::npc},
    {"GivesQuests", &MonsterArchetype::givesQuests},
    {"CanBeRescued", &MonsterArchetype::canBeRescued},
    {"CanReceiveDelivery", &MonsterArchetype::canReceiveDelivery},
    {"CanGiveDelivery", &MonsterArchetype::canGiveDelivery},
    {"CanBeEscorted", &MonsterArchetype::canBeEscorted},
    {"UseSkillPoints", &MonsterArchetype::useSkillPoints},
    {"RandomItems", &MonsterArchetype::randomItems},
    {"CanBeRaised", &MonsterArchetype::canBeRaised},
    {"CanBeSpawned", &MonsterArchetype::canBeSpawned},
    {"CanGoRenegade", &MonsterArchetype::canGoRenegade},
    {"CanBeEaten", &MonsterArchetype::canBeEaten},
    {"CanKidnap", &MonsterArchetype::canKidnap},
    {"CanBeScout", &MonsterArchetype::canBeScout},
    {"CanBeAssassin", &MonsterArchetype::canBeAssassin},
    {"NoLoot", &MonsterArchetype::noLoot},
    {"RandomColor", &MonsterArchetype::randomColor},
    {"RandomScale", &MonsterArchetype::randomScale},
    {"RandomYawRotation", &MonsterArchetype::randomYawRotation},
    {"StartActive", &MonsterArchetype::startActive},
    {"CanBeGuard", &MonsterArchetype::canBeGuard},
    {"CanBeBoss", &MonsterArchetype::canBeBoss},
    {"CanGiveMonsterQuest", &MonsterArchetype::canGiveMonsterQuest},
    {"CanHaveUprising", &MonsterArchetype::canHaveUprising},
    {"CanBeQuestGoal", &MonsterArchetype::canBeQuestGoal},
    {"CanBePurged", &MonsterArchetype::canBePurged},
    {"CanTurn", &MonsterArchetype::canTurn},
    {"CanMove", &MonsterArchetype::canMove},
    {"CanFly", &MonsterArchetype::canFly},
    {"ClearFollowerEnemies", &MonsterArchetype::clearFollowerEnemies},
    {"UseLeaderFaction", &MonsterArchetype::useLeaderFaction},
    {"CanBeAttacked", &MonsterArchetype::canBeAttacked},
    {"CanPlayerAttack", &MonsterArchetype::canPlayerAttack},
    {"CanBeSelected", &MonsterArchetype::canBeSelected},
    {"CanBeHurt", &MonsterArchetype::canBeHurt},
    {"CanBeCriticallyHit", &MonsterArchetype::canBeCriticallyHit},
    {"CanGetDeepWounds", &MonsterArchetype::canGetDeepWounds},
    {"CanBeStunned", &MonsterArchetype::canBeStunned},
    {"CanLifeBeStolen", &MonsterArchetype::canLifeBeStolen},
    {"NpcGhost", &MonsterArchetype::npcGhost},
    {"NpcRenegade", &MonsterArchetype::npcRenegade},
    {"NpcPrisoner", &MonsterArchetype::npcPrisoner},
    {"NpcDinsCursed", &MonsterArchetype::npcDinsCursed},
    {"NpcThief", &MonsterArchetype::npcThief},
    {"SimpleDefenseOnly", &MonsterArchetype::simpleDefenseOnly},
    {"AlwaysWander", &MonsterArchetype::alwaysWander},
    {"HiddenWhenDead", &MonsterArchetype::hiddenWhenDead},
    {"HideFromMiniMap", &MonsterArchetype::hideFromMiniMap},
    {"StoreInWorldMap", &MonsterArchetype::storeInWorldMap},
    {"Trap", &MonsterArchetype::trap},
    {"Inanimate", &MonsterArchetype::inanimate},
    {"SecretMonster", &MonsterArchetype::secretMonster},
    {"Starbase", &MonsterArchetype::starbase},
    {"StarbaseMilitary", &MonsterArchetype::starbaseMilitary},
    {"AlwaysNormalRarity", &MonsterArchetype::alwaysNormalRarity},
    {"CanRepairItems", &MonsterArchetype::canRepairItems},
    {"Male", &MonsterArchetype::male},
    {"ItemsCanChangeSkin", &MonsterArchetype::itemsCanChangeSkin},
    {"AttackObjectsInWay", &MonsterArchetype::attackObjectsInWay},
    {"DonationRewardOnSelf", &MonsterArchetype::donationRewardOnSelf},
    {"NoRelationships", &MonsterArchetype::noRelationships},
    {"RequiredLevelObject", &MonsterArchetype::requiredLevelObject},
    {"NameSeedFromLevel", &MonsterArchetype::nameSeedFromLevel},
    {"ChangeEnemyEveryHateChange", &MonsterArchetype::changeEnemyEveryHateChange},
    {"NeverChangeEnemies", &MonsterArchetype::neverChangeEnemies},
    {"UseFancyExplosion", &MonsterArchetype::useFancyExplosion},
    {"ComesFromFighterBay", &MonsterArchetype::comesFromFighterBay},
    {"CanBeBoarded", &MonsterArchetype::canBeBoarded},
};

const Key<String> textKeys[] = {
    {"ArchetypeName", &MonsterArchetype::archetypeName},
    {"ModelName", &MonsterArchetype::modelName},
    {"FactionName", &MonsterArchetype::factionName},
    {"OnSightSound", &MonsterArchetype::onSightSound},
    {"OnHateSound", &MonsterArchetype::onHateSound},
    {"IdleSound", &MonsterArchetype::idleSound},
    {"PainSound", &MonsterArchetype::painSound},
    {"DeathSkill", &MonsterArchetype::deathSkill},
    {"RandomNameFile", &MonsterArchetype::randomNameFile},
    {"IntroText", &MonsterArchetype::introText},
    {"QuestItemName", &MonsterArchetype::questItemName},
    {"FollowerStatusEffect", &MonsterArchetype::followerStatusEffect},
    {"TextFile", &MonsterArchetype::textFile},
    {"MoraleBonusName", &MonsterArchetype::moraleBonusName},
    {"MoralePenaltyName", &MonsterArchetype::moralePenaltyName},
    {"VictimRaiseDeadStatusEffect", &MonsterArchetype::victimRaiseDeadStatusEffect},
    {"CollisionMask", &MonsterArchetype::collisionMask},
    {"SuccessfullKillStatusEffect", &MonsterArchetype::successfullKillStatusEffect},
    {"SubraceName", &MonsterArchetype::subraceName},
};

const Key<Array<String>> textListKeys[] = {
    {"Skill", &MonsterArchetype::skill},
    {"RequiredSkill", &MonsterArchetype::requiredSkill},
    {"RandomSkill", &MonsterArchetype::randomSkill},
    {"Enhancement", &MonsterArchetype::enhancement},
    {"precache", &MonsterArchetype::precache},
    {"randomHeadTexture", &MonsterArchetype::randomHeadTexture},
    {"PersonalityName", &MonsterArchetype::personalityName},
    {"DonationRewardStatusEffect", &MonsterArchetype::donationRewardStatusEffect},
};

// Any entry of that name; none for the empty name.
DatabaseEntry* findAnyEntry(const String& name)
{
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
    if (!found || gDatabase->getEntryType(found) != DbTypeMusic)
        return nullptr;
    return found;
}

void MonsterArchetype::load(DatabaseEntry* source)
{
    entry = source;
    name = source ? source->getName() : String();
    if (!source)
        return;
    readTables(source);
    readLists(source);
    readLinks(source);
    checkSkillWait();
}

void MonsterArchetype::readTables(DatabaseEntry* source)
{
    for (const Key<int>& key : intKeys)
        this->*key.field = source->getInt(key.name, 0);
    for (const Key<float>& key : floatKeys)
        this->*key.field = source->getFloat(key.name, 0.0f);
    for (const Key<bool>& key : flagKeys)
        this->*key.field = source->getBool(key.name);
    for (const Key<String>& key : textKeys)
        this->*key.field = source->getString(key.name);

    for (int type = 0; type < DamageTypeCount; ++type) {
        const String damage = damageTypeNumToName(type);
        baseResistance[type] = source->getInt("BaseResistance" + damage, 0);
        damagePercent[type] = source->getFloat("DamagePercent" + damage, 0.0f);
    }
    for (int kind = 0; kind < AttackSoundTypeCount; ++kind) {
        const String hit = gAttackSoundTypeNames.numToName(static_cast<AttackSoundType>(kind));
        attackSound[kind] = source->getString("AttackSound" + hit);
        combatEffect[kind] = source->getString("CombatEffect" + hit);
    }
    moraleChangeWhenDamaged.assign(DamageTypeCount, 0.0f);
    for (int type = 0; type < DamageTypeCount; ++type)
        moraleChangeWhenDamaged[type] = source->getFloat("MoraleChangeWhenDamaged" + damageTypeNumToName(type), 0.0f);

    lightColor = getColorByName(source->getString("LightColor"));
    randomColorMin = getColorByName(source->getString("RandomColorMin"));
    randomColorMax = getColorByName(source->getString("RandomColorMax"));
    // Name tables report an unknown (or empty) name themselves.
    lightType = gLightTypeNames.nameToNum(source->getString("LightType"));
    npcType = npc ? gNpcTypeNames.nameToNum(source->getString("NpcType")) : NpcTypeNone;
    lootRarity = static_cast<MonsterRarity>(monsterRarityNameToNum(source->getString("LootRarity")));
    attachmentsAllowed = !source->getBool("NoAttachments");
    hasSkillWait = maxSkillWaitFullHealth > 0.0f || maxSkillWaitLowHealth > 0.0f;
}

void MonsterArchetype::readLists(DatabaseEntry* source)
{
    for (const Key<Array<String>>& key : textListKeys)
        source->getStringList(key.name, this->*key.field);
    source->getIntList("HideSurface", hideSurface);
    source->getFloatList("MoraleSourceChange", moraleSourceChange);

    Array<String> names;
    source->getStringList("MoraleSourceType", names);
    moraleSourceType.clear();
    for (const String& value : names)
        moraleSourceType.push_back(gMoraleSourceTypeNames.nameToNum(value));
    source->getStringList("MoraleSourceHazardType", names);
    moraleSourceHazardType.clear();
    for (const String& value : names)
        moraleSourceHazardType.push_back(static_cast<DamageType>(damageTypeNameToNum(value)));
}

void MonsterArchetype::readLinks(DatabaseEntry* source)
{
    characterClass = gGameRules ? gGameRules->getCharacterClassIndex(source->getString("Class")) : 0;
    idleCallGroupName = findAnyEntry(source->getString("IdleCallGroupName"));
    questItem = findAnyEntry(source->getString("QuestItem"));
    guardItem = findAnyEntry(source->getString("GuardItem"));
    music = findMusicEntry(source->getString("Music"));

    // Starting items drop names that match nothing; followers keep a null in
    // their place, which simply matches no archetype.
    source->getEntryList("StartingItem", startingItem);
    startingItem.erase(std::remove(startingItem.begin(), startingItem.end(), nullptr), startingItem.end());
    source->getEntryList("Follower", follower);

    Array<String> names;
    attachment.clear();
    source->getStringList("Attachment", names);
    for (const String& value : names)
        if (Attachment* found = gGameRules ? gGameRules->findAttachment(value) : nullptr)
            attachment.push_back(found);
    npcChat.clear();
    source->getStringList("NpcChat", names);
    for (const String& value : names)
        if (NpcChat* found = gGameRules ? gGameRules->findNpcChat(value) : nullptr)
            npcChat.push_back(found);
    formation = gGameRules ? gGameRules->findFormation(source->getString("Formation")) : nullptr;
}

void MonsterArchetype::checkSkillWait()
{
    // The pause between the low- and full-health ranges divides by
    // 1 - LowHealthPercent; at 1 or above there is no range between them.
    if (hasSkillWait && !(lowHealthPercent < 1.0f))
        logWarning(formatString("LowHealthPercent %g in %s must be below 1; the low-health skill pause "
                                "applies at every health\n",
                                lowHealthPercent, name.c_str()));
}

float MonsterArchetype::getBaseAttackSpeed() const
{
    return attackTime * randomRange(1.0f - attackTimeSpread, 1.0f + attackTimeSpread, 0);
}

float MonsterArchetype::getSkillWaitTime(float healthFraction) const
{
    if (!hasSkillWait)
        return 0.0f;
    const float span = 1.0f - lowHealthPercent;
    if (healthFraction < lowHealthPercent || !(span > 0.0f))
        return randomRange(minSkillWaitLowHealth, maxSkillWaitLowHealth, 0);
    const float t = (healthFraction - lowHealthPercent) / span;
    const float low = minSkillWaitLowHealth + t * (minSkillWaitFullHealth - minSkillWaitLowHealth);
    const float high = maxSkillWaitLowHealth + t * (maxSkillWaitFullHealth - maxSkillWaitLowHealth);
    return randomRange(low, high, 0);
}

float MonsterArchetype::getMoraleChangeWhenDamaged(int damage, int damageType, int maxHealth) const
{
    if (maxHealth <= 0 || damageType < 0 || damageType >= static_cast<int>(moraleChangeWhenDamaged.size()))
        return 0.0f;
    return static_cast<float>(damage) / static_cast<float>(maxHealth) * moraleChangeWhenDamaged[damageType];
}

String MonsterArchetype::getAttackSound(int attackSoundType) const
{
    if (attackSoundType < 0 || attackSoundType >= AttackSoundTypeCount)
        return String();
    return attackSound[attackSoundType];
}

String MonsterArchetype::getCombatEffect(int attackSoundType) const
{
    if (attackSoundType < 0 || attackSoundType >= AttackSoundTypeCount)
        return String();
    return combatEffect[attackSoundType];
}

bool MonsterArchetype::isFollower(const MonsterArchetype* other) const
{
    if (!other || !other->entry)
        return false;
    return follower.find(other->entry) != -1;
}

String MonsterArchetype::getRandomDonationRewardStatusEffect() const
{
    if (donationRewardStatusEffect.empty())
        return String();
    return donationRewardStatusEffect[randomInt(static_cast<int>(donationRewardStatusEffect.size()), 0)];
}

void MonsterArchetype::addMonsterType(MonsterType* type)
{
    if (!type || type->isUnique() || type->isLegend())
        return;
    monsterTypes.push_back(type);
}

void MonsterArchetype::getMonsterTypes(Array<MonsterType*>& out) const
{
    out = monsterTypes;
}

void MonsterArchetype::getMonsterTypesForLevel(int monsterLevel, Array<MonsterType*>& out) const
{
    out.clear();
    for (MonsterType* type : monsterTypes)
        if (type->getMinLevel(true) <= monsterLevel && monsterLevel <= type->getMaxLevel())
            out.push_backUnique(type);
}

MonsterType* MonsterArchetype::getRandomMonsterTypeForLevel(int monsterLevel) const
{
    Array<MonsterType*> candidates;
    getMonsterTypesForLevel(monsterLevel, candidates);
    if (candidates.empty())
        return nullptr;
    return candidates[randomInt(static_cast<int>(candidates.size()), 0)];
}

MonsterArchetype* GameRules::findMonsterArchetype(const String& name) const
{
    if (name.empty())
        return nullptr;
    for (MonsterArchetype* archetype : monsterArchetypes)
        if (archetype && archetype->name == name)
            return archetype;
    return nullptr;
}
