// The sentient's answers to combat: layered damage (armor plating, then the
// equipment's structure), healing, its own damage list, power from combat,
// death, and experience, levels and reputation.
#include <algorithm>
#include <cmath>

#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/Money.h"
#include "core/RandomGenerator.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/WorldModifier.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/creatures/Sentient.h"
#include "server/creatures/SkillList.h"
#include "server/creatures/StatusEffect.h"
#include "server/entities/CovenantView.h"
#include "server/entities/Damage.h"
#include "server/entities/EntityWorld.h"
#include "server/items/Item.h"
#include "shared/items/ItemBase.h"

namespace {

const int maxLevel = 100;
// The loops over worn equipment, for plating, structure, weapon damage and item power, all run up
// to this count. An item in a slot past it would take no wear and add nothing.
const int equipmentSlots = 35;
// Sizes the growth table in levelUp, whose index is also the offset from StatBaseStrength.
const int attributesThatGrow = 5;

// The three power gains of an item's passive skill at its level, in the
// order the skill's text lists them.
enum ItemPowerGain { ItemPowerGainWhenHit = 0, ItemPowerGainOnKill = 1, ItemPowerGainOnHit = 2 };

// An empty slot, or an item that is not an Item, fails the cast and adds nothing, so the sum is 0
// when no slot holds a matching item.
float sumItemPowerGain(const Inventory& inventory, ItemPowerGain which)
{
    float sum = 0.0f;
    for (int slot = 0; slot < equipmentSlots; ++slot)
        if (const auto* item = dynamic_cast<const Item*>(inventory.getItem(InventoryGroupIndexEquipment, slot)))
            sum += item->getPassiveValue(which);
    return sum;
}

// Turns a summed bonus into a factor that stays above zero however low the sum goes: 0.5 gives
// 1.5, while -1 gives 1 / 2 = 0.5 instead of wiping the value out. Both branches meet at 1 for a
// sum of 0.
float bonusToMult(float sum)
{
    return sum >= 0.0f ? 1.0f + sum : 1.0f / (1.0f - sum);
}

// Up with a probability equal to the fraction (mirrored below zero).
int roundAtRandom(float value)
{
    return randomRound(value);
}

// Adds in 64 bits so that two large values cannot wrap before the cap applies. There is an upper
// limit but no lower one: 90 + 25 with a cap of 100 gives 100, while a negative amount may take
// the result below zero.
int capAdd(int value, int amount, int cap)
{
    const long long sum = static_cast<long long>(value) + amount;
    return static_cast<int>(std::min<long long>(sum, cap));
}

// Returns null when the type is unknown or there is no event system. Callers declare the event
// inside an if, so a null skips both the writing and the sending.
Event* makeEvent(const char* name)
{
    Event* type = Sentient::eventType(name);
    return type && gEventSystem ? gEventSystem->createEvent(type) : nullptr;
}

// The factor of an experience type (kills and type 2 use none).
float experienceTypeMult(int type)
{
    if (!gGameRules)
        return 1.0f;
    switch (type) {
    case 1:
        return gGameRules->secretDiscoveryXpMult;
    case 3:
        return gGameRules->levelDiscoveryXpMult;
    case 4:
        return gGameRules->planetDiscoveryXpMult;
    case 5:
        return gGameRules->pickLockXpMult;
    case 6:
        return gGameRules->disarmedTrapXpMult;
    case 7:
        return gGameRules->levelClearedXpMult;
    case 8:
        return gGameRules->legendWinXpMult;
    default:
        return 1.0f;
    }
}

} // namespace

// ---- Damage taken ----

void Sentient::takeDamage(int amount, Entity* attacker, bool damageOverTime, bool reflected, bool critical,
                          bool crushing, bool stunning, bool deepWound, bool reachesStructure, bool bypassShields)
{
    // The base call comes first, so the low health check in handleDamageTaken sees the health it
    // leaves behind. Reflected damage is handed on as noHitEvent and therefore raises no hit
    // event.
    Entity::takeDamage(amount, attacker, damageOverTime, reflected, critical, crushing, stunning, deepWound,
                       reachesStructure, bypassShields);
    handleDamageTaken(amount, attacker, damageOverTime, reflected);
}

// Returns the part of the damage that gets past the plating. With 30 plating and 50 damage the
// statistic drops to 0, 30 is absorbed and 20 is returned. If two tied items have durability 10
// and 25, the first falls to 0 and the second takes the other 20, ending at 5.
int Sentient::handleArmorPlatingDamage(int amount)
{
    const int plating = getStat(StatArmorPlating);
    if (plating <= 0 || amount <= 0)
        return amount;
    hitLayer = HitLayerPlating;
    setStat(StatArmorPlating, std::max(plating - amount, 0));
    const int absorbed = std::min(amount, plating);
    // The plating is the durability of the items tied to it, worn down in
    // slot order.
    int rest = absorbed;
    for (int slot = 0; slot < equipmentSlots && rest > 0; ++slot) {
        ItemBase* item = inventory->getItem(InventoryGroupIndexEquipment, slot);
        if (!item || item->durabilityTiedToStat != StatArmorPlating)
            continue;
        // The old durability must be read before it is set, because the amount this item really
        // took is worked out from it on the way to the next slot.
        const int had = item->durability;
        item->setDurability(std::max(0, had - rest));
        rest -= std::min(had, rest);
    }
    return amount - absorbed;
}

// Splits the damage between the equipment and the body and returns what the equipment did not
// take. The share is decided by all worn items together, but a single item pays for it.
int Sentient::handleStructureDamage(int amount)
{
    if (amount <= 0 || !gGameRules)
        return 0;
    int durability = 0;
    Array<ItemBase*> intact;
    for (int slot = 0; slot < equipmentSlots; ++slot) {
        ItemBase* item = inventory->getItem(InventoryGroupIndexEquipment, slot);
        if (!item)
            continue;
        // Broken items still count towards the durability that sets the share, although they
        // cannot be drawn to absorb any of it.
        durability += item->getMaxDurability();
        if (!item->isBroken())
            intact.push_back(item);
    }
    // Weighs durability against a part of maximum health. With 1000 health, a multiplier of 0.5
    // and 500 durability this is 1000, so the share is 500 / 1000 = 0.5 before the rules' limits,
    // and 40 damage sends 20 to the items.
    const int compare =
        static_cast<int>(std::floor(static_cast<float>(maxHealth) * gGameRules->structureDamageCompareMult)) +
        durability;
    // Guards the division below, which would be by zero with no durability and a health part that
    // floors to 0.
    if (compare == 0)
        return amount;
    const float share = std::min(gGameRules->componentMaxDamagePercent,
                                 std::max(gGameRules->componentMinDamagePercent,
                                          static_cast<float>(durability) / static_cast<float>(compare)));
    const int toItems = static_cast<int>(std::floor(share * static_cast<float>(amount)));
    int notAbsorbed = toItems;
    if (toItems > 0 && !intact.empty()) {
        // One random intact item takes the whole share, and what exceeds its durability is not
        // passed to another item. With 20 of 40 damage sent to an item that has 12 left, 8 is not
        // absorbed and the method returns 8 + 40 - 20 = 28.
        ItemBase* item = intact[randomInt(static_cast<int>(intact.size()), 0)];
        const int had = item->durability;
        item->setDurability(std::max(0, had - toItems));
        notAbsorbed = toItems - std::min(had, toItems);
    }
    // The hit layer changes when an item really absorbed something, so a fight with all equipment
    // broken leaves it as it was.
    if (toItems > 0 && notAbsorbed != toItems)
        hitLayer = HitLayerComponent;
    return notAbsorbed + amount - toItems;
}

void Sentient::handleDamageTaken(int, Entity* attacker, bool damageOverTime, bool noHitEvent)
{
    // Damage over time takes precedence: it raises its own event even when noHitEvent is set, and
    // never the hit event as well.
    if (damageOverTime)
        processSimpleEvent(SimpleEventDamageOverTime, attacker);
    else if (!noHitEvent)
        processSimpleEvent(SimpleEventHit, attacker);
    if (!gGameRules || isPlanet())
        return;
    // This is tested on each damage taken, not just on the one that crosses the threshold, so the
    // effect is requested again while health stays low. The comparison is strict: at 200 maximum
    // health and a multiplier of 0.25, exactly 50 does not count as low.
    if (static_cast<float>(health) < static_cast<float>(maxHealth) * gGameRules->lowHealthStatusEffectMult) {
        // One name leaves nothing to draw, so the fight's draws stay as they
        // were without a list.
        const Array<String>& names = gGameRules->lowHealthStatusEffectName;
        if (names.size() == 1)
            addStatusEffectByName(names[0], this, 1, false);
        else if (!names.empty())
            addStatusEffectByName(names[randomInt(static_cast<int>(names.size()), 0)], this, 1, false);
    }
}

int Sentient::heal(int amount, Entity* healer, bool showText)
{
    if (isDead() || isPlanet())
        return 0;
    const int healed = Entity::heal(amount, healer, showText);
    if (showText && gEventSystem) {
        Event* type = gEventSystem->findEvent("EnemyHealed");
        // Loops over a copy, since an event handled by a hunter may change the attacker list
        // during the loop. A hunter that no longer exists reads as null and is skipped.
        const Array<SafePtr<Entity>> hunters = attackers;
        for (const SafePtr<Entity>& hunter : hunters) {
            if (!hunter || !type)
                continue;
            // Each hunter gets an event of its own, as processEvent is handed the event itself.
            // The parameters are read back in the order they are written here.
            Event* event = gEventSystem->createEvent(type);
            event->writeObject(this);
            event->writeObject(healer);
            event->writeInt(healed, 32);
            hunter->processEvent(event, true);
        }
    }
    return healed;
}

void Sentient::handleBeingAttacked(Entity* attacker)
{
    if (attacker == this)
        return;
    getLeader(true)->notifyGroupAttacked(attacker, this);
    processSimpleEvent(SimpleEventAttacked, attacker);
}

// ---- Own attacks ----

void Sentient::getAttackDamage(const SkillDefinition* skill, Entity* target, Damage& damage) const
{
    // Maps the definition to the sentient's own skill. A null skill is valid for getDamage and
    // stands for an attack without one.
    getDamage(skill ? findSkillByDefinition(skill) : nullptr, target, damage);
}

void Sentient::getDamage(const Skill* skill, Entity* target, Damage& damage) const
{
    // The order decides the result, because phase 2 multiplies what has been collected so far and
    // later additions stay unscaled. A base of 10 with 50 percent becomes 15, and 5 extra damage
    // makes 20; adding the 5 first would give 22.5.
    getBaseDamage(damage);
    modifyDamage(damage);
    addDamageBonuses(2, skill, target, damage);
    addDamageBonuses(3, skill, target, damage);
    if (skill) {
        // The cast cuts the fraction off, so 7.9 extra damage adds 7.
        const int extra =
            static_cast<int>(getDynamicStat(DynamicCharacterStatExtraDamage, skill, nullptr));
        damage.addDamage(extra, extra, DamageTypePhysical);
    }
    if (flags & EntityFlagHugeDamage)
        damage.addDamage(100000, 100000, DamageTypePhysical);
}

void Sentient::getBaseDamage(Damage& damage) const
{
    // This small range is added with or without a weapon; the equipment's damage goes on top of it
    // in phase 1.
    damage.addDamage(1, 4, DamageTypePhysical);
    addDamageBonuses(1, nullptr, nullptr, damage);
}

// Phase 1 adds equipment, effect and passive damage, phase 2 scales each damage type, and any
// other phase adds effects and passives alone. The type loops rely on the damage types being
// consecutive from DamageTypePhysical to DamageTypeMagic.
void Sentient::addDamageBonuses(int phase, const Skill*, Entity*, Damage& damage) const
{
    if (phase != 2) {
        // The equipped weapons' damage counts in the base phase; the effects
        // and the passive skills add theirs after them.
        if (phase == 1) {
            for (int slot = 0; slot < equipmentSlots; ++slot) {
                const ItemBase* item = inventory->getItem(InventoryGroupIndexEquipment, slot);
                if (!item || item->isBroken())
                    continue;
                for (int type = DamageTypePhysical; type <= DamageTypeMagic; ++type)
                    damage.addDamage(item->getMinDamage(type), item->getMaxDamage(type),
                                     static_cast<DamageType>(type));
            }
        }
        for (StatusEffect* effect : statusEffects)
            effect->addDamage(phase, damage);
        skillList->addStatDamage(this, phase, damage);
        return;
    }
    // The passive skills' damage percentage raises every type.
    const float skills = skillList->getStatMultMaxDamage(this, false);
    for (int type = DamageTypePhysical; type <= DamageTypeMagic; ++type) {
        // Strength counts for physical damage alone. The percentages are summed before they become
        // a factor, so 0.2 from skills and 0.3 from strength give 1.5, not 1.2 * 1.3 = 1.56.
        const float sum = skills + (type == DamageTypePhysical ? getStrengthDamageMult() : 0.0f);
        const float mult = sum != 0.0f ? bonusToMult(sum) : 1.0f;
        if (mult != 1.0f)
            damage.scaleType(mult, static_cast<DamageType>(type));
    }
}

// ---- Power ----

void Sentient::gainPower(float amount)
{
    // Written as a negated comparison so that a NaN is turned away together with zero and negative
    // amounts. Callers can therefore pass a sum of 0 without checking it.
    if (!(amount > 0.0f))
        return;
    const float mult = getDynamicStat(DynamicCharacterStatPowerGainMult);
    const float chance = getDynamicStat(DynamicCharacterStatExtraPowerGainChance);
    float gain = amount * mult;
    // The chance is on a scale of 100. The bonus is the plain amount without the multiplier: 4
    // power at a multiplier of 1.5 gives 6, or 10 when the draw succeeds.
    if (randomFloat(100.0f, 0) < chance)
        gain += amount;
    // Random rounding keeps small gains from being lost: 0.3 power adds 1 in about three of ten
    // cases, where plain truncation would never add any.
    setStat(StatPower, capAdd(getStat(StatPower), roundAtRandom(gain), getStat(StatMaxPower)));
    setPowerRising(true);
    setStat(StatPowerRising, 1);
}

// Adds the amount as it is, without the multiplier, the extra chance or the rising mark that
// gainPower applies.
void Sentient::addPower(int amount)
{
    setStat(StatPower, capAdd(getStat(StatPower), amount, getStat(StatMaxPower)));
}

// The class gains add up, so a hit that is both critical and crushing earns all three. They go to
// gainPower as one sum, which means one draw for the extra gain and one rounding per hit. The
// event is sent even when no power is gained.
void Sentient::handleSuccessfulHit(int damage, Entity* target, bool hit, bool critical, bool crushing,
                                   bool deepWounds, bool noPowerGain)
{
    float gain = 0.0f;
    if (!noPowerGain && characterClass) {
        const CharacterClass& cls = *characterClass;
        if (hit && cls.powerGainOnHit > 0.0f)
            gain += cls.powerGainOnHit;
        if (critical && cls.powerGainOnCriticalHit > 0.0f)
            gain += cls.powerGainOnCriticalHit;
        if (crushing && cls.powerGainOnCrushingBlow > 0.0f)
            gain += cls.powerGainOnCrushingBlow;
        if (deepWounds && cls.powerGainOnDeepWounds > 0.0f)
            gain += cls.powerGainOnDeepWounds;
    }
    if (!noPowerGain)
        gain += sumItemPowerGain(*inventory, ItemPowerGainOnHit);
    if (gain > 0.0f)
        gainPower(gain);
    if (Event* event = makeEvent("SuccessfulHit")) {
        event->writeObject(target);
        event->writeInt(damage, 32);
        event->writeBool(hit);
        event->writeBool(noPowerGain);
        notifyEvent(event, true);
    }
}

void Sentient::onHit(Entity* attacker, bool flag)
{
    gainPower((characterClass ? characterClass->powerGainOnDamage : 0.0f) +
              sumItemPowerGain(*inventory, ItemPowerGainWhenHit));
    if (Event* event = makeEvent("WhenHit")) {
        event->writeObject(attacker);
        event->writeBool(flag);
        notifyEvent(event, true);
    }
}

void Sentient::onAttackAvoided(Entity* attacker, int avoidKind)
{
    const bool blockOrParry = avoidKind == 1 || avoidKind == 2;
    // Other kinds of avoidance pass 0, which gainPower ignores, but the event below still goes out
    // with the kind.
    gainPower(blockOrParry && characterClass ? characterClass->powerGainOnBlockOrParry : 0.0f);
    if (Event* event = makeEvent("WhenMissed")) {
        event->writeObject(attacker);
        event->writeInt(avoidKind, 32);
        notifyEvent(event, true);
    }
}

void Sentient::handleSuccessfulKill(Entity* victim, bool flag, Skill* skill)
{
    if (Event* event = makeEvent("SuccessfulKill")) {
        event->writeObject(this);
        event->writeObject(victim);
        event->writeBool(flag);
        // An index of -1 tells listeners that no skill made the kill.
        event->writeInt(skill ? skill->getIndex() : -1, 32);
        getLeader(true)->sendEventToGroup(event, true, true);
    }
    gainPower((characterClass ? characterClass->powerGainOnKill : 0.0f) +
              sumItemPowerGain(*inventory, ItemPowerGainOnKill));
}

// ---- Death ----

void Sentient::handleDeath(Entity* killer)
{
    // The covenant hears of its member's death with the covenants subsystem.
    cancelUseSkill();
    // Ongoing actions are cancelled before any death event is sent, so handlers meet a sentient
    // that is no longer using a skill or an entity.
    cancelUseEntity();
    cancelTimedActions();
    solid = false;
    if (Event* event = makeEvent("WhenKilled")) {
        event->writeObject(killer);
        notifyEvent(event, true);
    }
    Event* type = eventType("EnemyKilled");
    // Copied for the same reason as in heal: a hunter's reaction to the kill may change the
    // attacker list.
    const Array<SafePtr<Entity>> hunters = attackers;
    for (const SafePtr<Entity>& hunter : hunters) {
        if (!hunter || !type || !gEventSystem)
            continue;
        Event* event = gEventSystem->createEvent(type);
        event->writeObject(this);
        hunter->processEvent(event, true);
    }
}

// ---- Experience, levels and reputation ----

int Sentient::awardKillExperience(int level, int kind, float amount)
{
    return gainExperience(level, kind, amount);
}

bool Sentient::canLevelUp() const
{
    return getStat(StatLevel) < maxLevel;
}

// Scales the amount, pays off debt, then fills the level bar, and returns what was credited after
// the debt. A single call can raise several levels.
int Sentient::gainExperience(int otherLevel, int type, float amount)
{
    if (!canGainExperience() || !gGameRules)
        return 0;
    if (type == 1 || (type >= 3 && type <= 8))
        amount *= experienceTypeMult(type);
    const float f = gGameRules->getLevelDifferenceXpMult(getStat(StatLevel), otherLevel, true);
    const float split = getMultiplayerXpSplit();
    // The amount is in hundredths of the final value. An amount of 1.5 with a level factor of 0.5
    // gives 75, and a split of 0.5 makes 37.5, rounded up to 38, so a small positive share does
    // not vanish.
    float value = std::ceil(std::trunc(std::floor(amount * 100.0f * f)) * split);
    if (gEntityWorld)
        value = gEntityWorld->getModifiedValue(ModifiedNumberExperience, position.level, value);
    // A gain past what a statistic holds is cut there, not wrapped.
    int gain = static_cast<int>(std::max(std::min(std::floor(value), 2147483520.0f), -2147483520.0f));

    int debt = getStat(StatXpDebt);
    if (debt > 0) {
        // Experience that goes towards debt still counts for half. A gain of 100 against a debt of
        // 300 leaves 200 debt and credits 50; a gain of 400 clears the debt and credits 100 + 150
        // = 250.
        if (gain < debt) {
            debt -= gain;
            gain = static_cast<int>(std::ceil(gain * 0.5f));
        } else {
            gain = gain - debt + static_cast<int>(std::ceil(debt * 0.5f));
            debt = 0;
        }
        setStat(StatXpDebt, debt);
    }

    long long total = static_cast<long long>(getStat(StatXp)) + gain;
    // At least 1, because the loop below subtracts this value and would not end with 0.
    int needed = std::max(1, getStat(StatXpNeeded));
    // At the level limit the bar stops one point short of full, so the loop does not run.
    if (total >= needed && !canLevelUp())
        total = needed - 1;
    while (total >= needed) {
        total -= needed;
        // levelUp recalculates the statistics before the next requirement is read. With 270 points
        // and needs of 100 and then 150, two levels are gained and 20 points remain. If the limit
        // is reached inside the loop, the surplus is still subtracted, without further levels.
        if (getStat(StatLevel) <= maxLevel - 1) {
            levelUp(false);
            needed = getNeeded(StatXpNeeded);
            setStat(StatXpNeeded, needed);
        }
    }
    setStat(StatXp, static_cast<int>(total));
    // Its own covenant turns the experience into influence and counts the
    // leader's share of an adventure together.
    if (gain > 0)
        if (Covenant* covenant = Entity::getCovenant()) {
            covenantView(covenant)->gainInfluenceFromXp(otherLevel, type, gain);
            covenantView(covenant)->addSharedAdventureXp(this, gain);
        }
    if (gain > 0) {
        if (auto* player = dynamic_cast<Player*>(this)) {
            if (gEntityWorld) {
                const String number = gMoneyServices ? gMoneyServices->formatNumber(gain) : formatString("%d", gain);
                gEntityWorld->sendLineToPlayer(player, formatString("dmg %d %s+%s$$xp$$", entityNumber,
                                                         makeTextCode('f', 6).c_str(), number.c_str()));
            }
        }
    }
    return gain;
}

// Returns false at the level limit and changes nothing. With skipRecalculation the refill below
// uses the maximums as they stand, so the caller has to recalculate.
bool Sentient::levelUp(bool skipRecalculation)
{
    if (!canLevelUp())
        return false;
    setStat(StatLevel, std::min(getStat(StatLevel) + 1, maxLevel));
    if (characterClass) {
        // The order must match the statistics that follow StatBaseStrength, since the loop pairs
        // them by position.
        const int perLevel[attributesThatGrow] = {
            characterClass->strengthPerLevel, characterClass->dexterityPerLevel, characterClass->vitalityPerLevel,
            characterClass->intelligencePerLevel, characterClass->spiritPerLevel};
        for (int i = 0; i < attributesThatGrow; ++i) {
            const auto stat = static_cast<CharacterStat>(StatBaseStrength + i);
            int value = getStat(stat) + perLevel[i];
            // A limit of 0 or less, or no rules at all, means the attribute grows without a cap.
            const int cap = gGameRules ? gGameRules->getMaxBaseAttribute(i) : 0;
            if (cap > 0)
                value = std::min(value, cap);
            setStat(stat, value);
        }
    }
    if (!skipRecalculation)
        recalculateStats(false);
    // The refill has to follow the recalculation to reach the new level's maximums. The dead are
    // left out, or a level gained after death would give them health again.
    if (isAlive()) {
        health = maxHealth;
        if (characterClass && characterClass->maxPowerOnLevelUp)
            setStat(StatPower, getStat(StatMaxPower));
        setStat(StatShields, getStat(StatMaxShields));
    }
    if (getCovenant() && gGameRules && !gGameRules->modelNameLevelUp.empty())
        addTemporaryAttachment(gGameRules->modelNameLevelUp, "tag_helmet", 2.0f);
    return true;
}

// Returns the signed change after the level factor. Gains climb reputation levels the way
// experience does, while losses can step back down through them.
int Sentient::changeReputation(int amount, int otherLevel)
{
    if (amount == 0 || !gGameRules)
        return 0;
    const int maxReputation = gGameRules->getMaxReputationLevel();
    if (amount > 0) {
        const int gain = static_cast<int>(
            std::floor(amount * gGameRules->getLevelDifferenceXpMult(getStat(StatLevel), otherLevel, true)));
        long long total = static_cast<long long>(getStat(StatReputationPoints)) + gain;
        int needed = std::max(1, getStat(StatReputationPointsNeeded));
        if (total >= needed && getStat(StatReputationLevel) >= maxReputation)
            total = needed - 1;
        while (total >= needed) {
            total -= needed;
            if (getStat(StatReputationLevel) < maxReputation) {
                setStat(StatReputationLevel, std::min(getStat(StatReputationLevel) + 1, maxReputation));
                // Recalculated before the requirement is read, so that getNeeded answers for the
                // new reputation level.
                recalculateStats(false);
                needed = getNeeded(StatReputationPointsNeeded);
                setStat(StatReputationPointsNeeded, needed);
                reputationLevelUp();
            }
        }
        setStat(StatReputationPoints, static_cast<int>(total));
        return gain;
    }
    // The two levels are swapped compared with a gain, so the level difference is seen from the
    // other side. A change of -10 at a factor of 1.5 is a loss of 15.
    const int loss = static_cast<int>(
        std::floor(-static_cast<float>(amount) *
                   gGameRules->getLevelDifferenceXpMult(otherLevel, getStat(StatLevel), true)));
    long long total = static_cast<long long>(getStat(StatReputationPoints)) - loss;
    // Each level given up pays in the points of the level below. With 20 points and a loss of 50
    // the total is -30; if the lower level needs 100, the sentient ends there with 70.
    while (total < 0) {
        // At reputation level 0, or when the rules protect levels, the points stop at 0. The
        // return value is still the full loss.
        if (!gGameRules->canLoseReputationLevel || getStat(StatReputationLevel) <= 0) {
            total = 0;
            break;
        }
        setStat(StatReputationLevel, getStat(StatReputationLevel) - 1);
        recalculateStats(false);
        total += getNeeded(StatReputationPointsNeeded);
    }
    setStat(StatReputationPoints, static_cast<int>(total));
    return -loss;
}

int Sentient::addXpDebtOnDeath()
{
    const float debtPerDeath = gEntityWorld ? gEntityWorld->getXpDebtPerDeath() : 0.0f;
    const int needed = getStat(StatXpNeeded);
    const int before = getStat(StatXpDebt);
    // Debt from deaths stops at one level's requirement. With 1000 needed, 0.25 per death and 900
    // already owed, the sum of 1150 is cut to 1000 and the method returns 100.
    const int debt = std::min(needed, before + static_cast<int>(std::ceil(needed * debtPerDeath)));
    // A debt already above the current requirement is kept, so dying cannot lower it and the
    // returned increase is never negative.
    setStat(StatXpDebt, std::max(before, debt));
    return getStat(StatXpDebt) - before;
}

void Sentient::payXpDebtFromStat(int amount)
{
    // Paying more than is owed clears the debt, and the excess is dropped.
    setStat(StatXpDebt, std::max(0, getStat(StatXpDebt) - amount));
}
