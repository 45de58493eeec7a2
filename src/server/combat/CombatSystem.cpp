/*
 * Resolves attacks, skill damage and area damage, and carries the consequences through to kills,
 * rewards, sounds and effects. An attack rolls special hits, then the hit itself; a hit runs each
 * damage component through scaleComponent and dealDamage, while a miss goes to missPath. Damage is
 * dealt per component but reported once as a total, and reportDamage is where a death becomes a
 * kill through notifyKill. Because a kill may remove entities, code that goes on afterwards holds
 * them by SafePtr. Questions about creatures, covenants and recruits go through the replaceable
 * participants object.
 */
#include "server/combat/CombatSystem.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "assets/LocalizationSystem.h"
#include "core/Direction.h"
#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "core/SafePtr.h"
#include "rules/GameRules.h"
#include "server/combat/CombatParticipants.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Player.h"
#include "server/entities/Damage.h"
#include "server/entities/Entity.h"
#include "server/entities/EntityWorld.h"
#include "server/entities/Projectile.h"
#include "server/game/EntityTable.h"
#include "server/game/PlayerRoster.h"
#include "server/game/VictoryState.h"
#include "server/game/WorldNews.h"
#include "server/game/WorldRules.h"
#include "server/game/WorldStory.h"

CombatSystem* gCombatSystem = nullptr;

namespace {

// The randomFloat and randomInt rolls below share this stream, so adding, dropping or reordering a
// roll changes what later rolls draw.
const int playStream = 0;
const float hitSoundRange = 400.0f;
const float effectLifetime = 5.0f;
// Combat effects are made only this close to a player.
const float effectPlayerDistance = 1000.0f;
const char* const effectTag = "origin";
// Equipment slots 0 .. 34 count for an inventory's value.
const int equipmentSlots = 35;
// The float nearest to the int limits that randomRound can still convert.
const float largestRoundable = 2147483520.0f;

// Sums and products are formed in 64 bits and clamped here, so that doubling 1500000000 gives
// 2147483647 instead of wrapping to a negative amount.
int saturate(long long value)
{
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, value)));
}

// floor(x + 0.5) as an int.
int roundHalfUp(double x)
{
    // Halves go upwards for both signs: 2.5 becomes 3 and -2.5 becomes -2.
    return truncateDamageBound(std::floor(x + 0.5));
}

int roundRandomly(float x)
{
    // INT_MAX converted to float becomes 2147483648, one past the int range, so the clamp uses the
    // nearest float below it.
    return randomRound(std::max(-largestRoundable, std::min(x, largestRoundable)));
}

// amount less a random rounding of its share; never below 0.
int reduceByShare(int amount, float share)
{
    // With amount 100 and share 0.25 the cut is 25 and 75 remains; a share of 1.5 asks for a cut
    // of 150 and the result stops at 0. The subtraction uses the exact integer, since a float
    // cannot hold every large amount.
    long long cut = roundRandomly(static_cast<float>(amount) * share);
    return saturate(std::max<long long>(static_cast<long long>(amount) - cut, 0));
}

float perType(const float (&table)[DamageTypeCount], DamageType type)
{
    // A type outside the table gives a factor of 0, which the callers treat as no damage of that
    // kind.
    return type >= 0 && type < DamageTypeCount ? table[type] : 0.0f;
}

// The chance-to-hit formula moves a negative rating to the other side; only
// equal ratings of 0 or below end as nothing against nothing, which has no
// valid chance.
bool hasHitChance(int attack, int defense)
{
    // Ratings 5 and 5 or 0 and 5 pass, while 0 and 0 or -3 and -3 do not.
    return attack != defense || attack > 0;
}

bool hasDeathEffect(const Entity* entity)
{
    DatabaseEntry* entry = entity->getDatabaseEntry();
    return entry && !entry->getString("DeathEffect").empty();
}

int levelOf(const Entity* entity)
{
    return entity ? entity->getLevel() : 0;
}

} // namespace

void createCombatSystem()
{
    // A second call keeps the existing system, so its state and installed participants survive.
    if (!gCombatSystem)
        gCombatSystem = new CombatSystem;
}

void destroyCombatSystem()
{
    delete gCombatSystem;
    // Clearing the pointer lets createCombatSystem build a new system later, and makes a second
    // destroy harmless because deleting null does nothing.
    gCombatSystem = nullptr;
}

CombatSystem::CombatSystem()
{
    // A missing database or entry is logged and leaves combatEventTime at its initial value;
    // construction still completes.
    DatabaseEntry* entry = gDatabase ? gDatabase->findEntry("CombatSystem") : nullptr;
    if (entry)
        combatEventTime = readBoundedFloat(entry, "CombatEventTime", 0.0f, FloatRange{0.0f, 1.0e6f});
    else
        logError("CombatSystem database entry no found!\n");
    if (gUserVarSystem)
        showCombatEffects.setup("ShowCombatEffects", "1");
    // The default answers are owned here and used at once, so participants is set before any
    // combat runs and the methods below use it without a null check.
    ownAnswers = std::make_unique<CombatParticipants>();
    participants = ownAnswers.get();
}

// Defined here, where CombatParticipants is a complete type, because destroying the owned answers
// needs its definition.
CombatSystem::~CombatSystem() = default;

void CombatSystem::setParticipants(CombatParticipants* value)
{
    // Null restores the built-in answers instead of leaving no provider. The given object is not
    // owned or deleted here, so it must stay alive until it is replaced.
    participants = value ? value : ownAnswers.get();
}

bool CombatSystem::isLost() const
{
    // Without a victory state the game counts as not lost. Once it is lost, the attack and damage
    // entry points stop doing anything.
    return victoryState() && victoryState()->lossReached;
}

bool CombatSystem::isCreature(const Entity* entity) const
{
    return entity && entity->isSentient();
}

bool CombatSystem::showsCombatEffects() const
{
    // Without the variable store the default ("1") holds.
    return !showCombatEffects.isValid(false) || showCombatEffects.getBool();
}

void CombatSystem::noteCombatEvents(Entity* target, Entity* attacker, EntityState targetKind,
                                    EntityState attackerKind) const
{
    // Records the event on both sides, each with the other's entity number; the target notes -1
    // when there is no attacker. The target itself must not be null.
    target->noteCombatEvent(targetKind, attacker ? attacker->getEntityNumber() : -1);
    if (attacker)
        attacker->noteCombatEvent(attackerKind, target->getEntityNumber());
}

// ---- Attacks ----

int CombatSystem::attack(Entity* attacker, Entity* target, const SkillDefinition* skill, bool ignoreReach,
                         Damage& damage, const ItemBase* skillItem)
{
    // The two entities must exist and the target must not be dead yet; any refusal returns 0, the
    // same result as a miss.
    if (!attacker || !target || target->isDead() || isLost())
        return 0;
    if (!ignoreReach && !attacker->isInReach(target, skill, skillItem))
        return 0;
    SpecialHits hits;
    // Special hits are rolled before the hit roll and are simply dropped on a miss. Their chances
    // are percentages compared with a roll up to 100, unlike the hit chance, which is a fraction
    // of 1.
    if (isCreature(attacker) && target->canBeCriticallyHit()) {
        hits.critical = getSpecialHitChance(DynamicCharacterStatCriticalHit, attacker, target, skill, true) >
                        randomFloat(100.0f, playStream);
        hits.crushing = getSpecialHitChance(DynamicCharacterStatCrushingBlow, attacker, target, skill, true) >
                        randomFloat(100.0f, playStream);
        hits.stunning = getSpecialHitChance(DynamicCharacterStatStunningBlow, attacker, target, skill, true) >
                        randomFloat(100.0f, playStream);
        // Deep wounds have a condition of their own, so no random number is drawn for targets that
        // cannot get them.
        if (target->canGetDeepWounds())
            hits.deepWound = getSpecialHitChance(DynamicCharacterStatDeepWounds, attacker, target, skill,
                                                 true) > randomFloat(100.0f, playStream);
    }
    // The target reacts to being attacked before the outcome is known, so a miss provokes it as
    // well.
    target->handleBeingAttacked(attacker);
    if (rollToHit(attacker, target, skill))
        return hitPath(attacker, target, skill, damage, hits);
    return missPath(attacker, target, false);
}

// Turns one component into final damage in a fixed order: roll, crushing, critical, sides, the
// target's own say, resistance, armour, layers. The reductions depend on the amount so far, so
// swapping steps changes the results. A negative amount, which heals, passes unchanged through the
// side, resistance, armour and layer steps.
int CombatSystem::scaleComponent(Entity* attacker, Entity* target, const Damage& damage, int index,
                                 const SpecialHits& hits, bool armour, DamageType& type) const
{
    int amount = 0;
    damage.rollAt(index, amount, type);
    // A crushing blow replaces the roll with the upper end of the range. For a component of 10 to
    // 20 it gives 20, and a critical hit on top doubles that to 40.
    if (hits.crushing) {
        int min = 0;
        damage.getRangeAt(index, min, amount, type);
        noteCombatEvents(target, attacker, EntityStateCrushingBlow, EntityStateEnemyCrushingBlow);
    }
    if (hits.critical) {
        amount = saturate(2LL * amount);
        noteCombatEvents(target, attacker, EntityStateCriticalHit, EntityStateEnemyCriticalHit);
    }
    amount = scaleDamageBetweenSides(attacker, target, amount);
    amount = target->modifyIncomingDamage(attacker, amount, type);
    amount = reduceByResistance(attacker, target, type, amount);
    // Armour works against physical damage alone, and just when the caller asks for it: hitPath
    // does, applyDamageList does not.
    if (armour && type == DamageTypePhysical)
        amount = reduceByArmor(attacker, target, amount);
    return convertToLayerDamage(attacker, target, amount, type);
}

int CombatSystem::hitPath(Entity* attacker, Entity* target, const SkillDefinition* skill,
                          const Damage& damage, const SpecialHits& hits)
{
    // The target and attacker are tracked from the start because the kill handling inside
    // reportDamage may remove either of them.
    SafePtr<Entity> targetRef(target);
    SafePtr<Entity> attackerRef(attacker);
    noteCombatEvents(target, attacker, EntityStateHit, EntityStateEnemyHit);
    long long sum = 0;
    int elementalAmount = 0;
    DamageType elementalType = DamageTypePhysical;
    for (int i = 0; i < damage.size(); ++i) {
        DamageType type = DamageTypePhysical;
        int amount = scaleComponent(attacker, target, damage, i, hits, true, type);
        // From here on amount is the direct part; the rest has become a status effect on the
        // target.
        amount = splitDamageOverTime(target, attacker, amount, type);
        // Components still count after one of them has killed the target, although dealDamage no
        // longer applies them, so the total can exceed the health taken.
        sum += amount;
        // A hit shows one elemental effect, for its largest non-physical component. On equal
        // amounts the earlier component wins, because the comparison is strict.
        if (type != DamageTypePhysical && amount > elementalAmount) {
            elementalAmount = amount;
            elementalType = type;
        }
        target->onDamageTaken(attacker, amount, type);
        dealDamage(target, amount, attacker, hits.critical, hits.crushing, hits.stunning, hits.deepWound,
                   false, false, true);
    }
    const int total = saturate(sum);
    if (elementalAmount > 0)
        spawnElementalEffect(target, elementalType);
    if (isCreature(attacker))
        participants->onHitTarget(*attacker, total, target, true, hits.critical, hits.crushing,
                                  hits.deepWound, false);
    // A negative total is healing and skips the damage report. A total of 0 is still reported,
    // which shows the number but triggers no kill and no reaction.
    if (total < 0) {
        target->heal(-total, nullptr, false);
    } else {
        // This follows the whole loop so that a death is announced once, with the full total,
        // rather than once per component.
        reportDamage(target, total, attacker, getHitDirection(attacker, target), hits.critical, hits.crushing,
                     hits.stunning, hits.deepWound, false, true, skill);
        // The kill's consequences may have taken either away.
        if (!targetRef || !attackerRef)
            return total;
        if (total > 0)
            target->onHit(attacker, false);
    }
    // The lasting effects need real damage and a creature as attacker. A deep wound scales with
    // the total, while a stunning blow is added at a fixed 1.
    if (total > 0 && isCreature(attacker)) {
        if (hits.deepWound) {
            target->addStatusEffectByName("StatusEffectDeepWound", attacker, total, false);
            noteCombatEvents(target, attacker, EntityStateDeepWounds, EntityStateEnemyDeepWounds);
        }
        if (hits.stunning)
            target->addStatusEffectByName("StatusEffectStunningBlow", attacker, 1, false);
    }
    if (gGameRules) {
        auto kind = static_cast<AttackSoundType>(gGameRules->getAttackSoundType(
            true, hits.critical, hits.crushing, hits.deepWound, AvoidanceNone, target->getHitLayer()));
        playHitSound(attacker, target, kind);
        spawnHitEffect(kind, attacker, target);
    }
    return total;
}

// Handles a failed hit roll: picks how the target avoided the blow, shows it, plays it and tells
// both sides. The result is 0 because no damage was done.
int CombatSystem::missPath(Entity* attacker, Entity* target, bool missTextForPlayers)
{
    int kind = rollAvoidance(target);
    // The avoidance kinds count from 1 in the same order as both lists of entity states, hence the
    // minus 1: the first kind maps to EntityStateBlock itself. Reordering one of these enums
    // breaks the mapping.
    if (kind != AvoidanceNone)
        noteCombatEvents(target, attacker, static_cast<EntityState>(EntityStateBlock + kind - 1),
                         static_cast<EntityState>(EntityStateEnemyBlock + kind - 1));
    // A plain miss shows text just when the caller asks for it and the attacker is a player;
    // applyDamageList asks, attack does not. A named avoidance shows its text in either case.
    bool text = kind != AvoidanceNone || (missTextForPlayers && dynamic_cast<Player*>(attacker));
    if (text && worldNews() && gGameRules) {
        String line =
            formatString("dmg %d $$%s$$", target->getEntityNumber(), hitAvoidanceTypeNumToName(kind).c_str());
        worldNews()->sendToPlayersNear(line, target->getPosition(), gGameRules->onScreenDistance, nullptr);
    }
    if (gGameRules) {
        auto sound =
            static_cast<AttackSoundType>(gGameRules->getAttackSoundType(false, false, false, false, kind, 0));
        playHitSound(attacker, target, sound);
        spawnHitEffect(sound, attacker, target);
    }
    target->onAttackAvoided(attacker, kind);
    attacker->onTargetAvoided(target, kind);
    return 0;
}

void CombatSystem::playHitSound(Entity* attacker, Entity* target, AttackSoundType kind)
{
    String name;
    // The attacker chooses the sound but the target plays it, so it is heard from where the blow
    // lands. An empty name means silence.
    attacker->getAttackSound(kind, name);
    if (!name.empty())
        target->playSound(name, hitSoundRange, 0);
}

int CombatSystem::attackWithSkill(Entity* attacker, Entity* target, const SkillDefinition* skill,
                                  bool ignoreReach, float damageScale, const ItemBase* skillItem)
{
    if (!attacker || !target || !target->isAlive())
        return 0;
    // The damage comes from the attacker and is scaled before the attack is resolved, so special
    // hits, resistance and armour all act on the scaled range.
    Damage damage;
    attacker->getAttackDamage(skill, target, damage);
    damage.scale(damageScale);
    return attack(attacker, target, skill, ignoreReach, damage, skillItem);
}

// The path for damage that is not a direct blow. It differs from attack in that it checks no
// reach, rolls no stunning blow or deep wound, ignores armour, and makes a hit roll just when
// withHitRoll is set.
int CombatSystem::applyDamageList(Entity* attacker, Entity* target, const Damage& damage, bool damageOverTime,
                                  bool reflected, const SkillDefinition* skill, bool withHitRoll)
{
    if (!attacker || !target || target->isDead() || isLost())
        return 0;
    SafePtr<Entity> targetRef(target);
    SpecialHits hits;
    // Damage over time gets no special hits. The withHitRoll flag also decides whether the
    // critical chance is adjusted for attack against defense.
    if (isCreature(attacker) && target->canBeCriticallyHit() && !damageOverTime) {
        hits.critical = getSpecialHitChance(DynamicCharacterStatCriticalHit, attacker, target, skill,
                                            withHitRoll) > randomFloat(100.0f, playStream);
        hits.crushing = getSpecialHitChance(DynamicCharacterStatCrushingBlow, attacker, target, skill,
                                            withHitRoll) > randomFloat(100.0f, playStream);
    }
    target->handleBeingAttacked(attacker);
    if (withHitRoll && !rollToHit(attacker, target, skill))
        return missPath(attacker, target, true);
    long long sum = 0;
    for (int i = 0; i < damage.size(); ++i) {
        DamageType type = DamageTypePhysical;
        int amount = scaleComponent(attacker, target, damage, i, hits, false, type);
        // Damage that already comes from a lasting effect is not split again; otherwise each tick
        // would start a further effect on the target.
        if (!damageOverTime)
            amount = splitDamageOverTime(target, attacker, amount, type);
        sum += amount;
        target->onDamageTaken(attacker, amount, type);
        dealDamage(target, amount, attacker, hits.critical, hits.crushing, false, false, damageOverTime,
                   reflected, true);
    }
    const int total = saturate(sum);
    if (isCreature(attacker))
        participants->onHitTarget(*attacker, total, target, false, hits.critical, hits.crushing, false,
                                  damageOverTime);
    if (total > 0) {
        reportDamage(target, total, attacker, getHitDirection(attacker, target), hits.critical, hits.crushing,
                     false, false, damageOverTime, false, skill);
        // The report may have led to a kill that removed the target, and the code below would
        // still use it.
        if (!targetRef)
            return total;
        // Ticks of lasting damage cause no hit reaction. An attacker that is not a creature is
        // passed as null.
        if (!damageOverTime)
            target->onHit(isCreature(attacker) ? attacker : nullptr, reflected);
    }
    if (gGameRules) {
        auto kind = static_cast<AttackSoundType>(gGameRules->getAttackSoundType(
            true, hits.critical, hits.crushing, false, AvoidanceNone, target->getHitLayer()));
        playHitSound(attacker, target, kind);
        spawnHitEffect(kind, attacker, target);
    }
    return total;
}

int CombatSystem::applyDamage(Entity* attacker, Entity* target, int amount, DamageType type,
                              bool damageOverTime, bool reflected, bool withHitRoll)
{
    // Equal lower and upper bounds make a one-component list with a fixed amount, so a crushing
    // blow cannot raise it.
    Damage damage(amount, amount, type);
    return applyDamageList(attacker, target, damage, damageOverTime, reflected, nullptr, withHitRoll);
}

int CombatSystem::applySkillDamage(Entity* attacker, Entity* target, const SkillDefinition* skill,
                                   bool damageOverTime, float scale, bool withHitRoll)
{
    if (!attacker)
        return 0;
    Damage damage;
    // Takes the same damage from the attacker as attackWithSkill does, but sends it down the path
    // without reach check or armour.
    attacker->getAttackDamage(skill, target, damage);
    damage.scale(scale);
    return applyDamageList(attacker, target, damage, damageOverTime, false, skill, withHitRoll);
}

int CombatSystem::damageArea(Entity* attacker, const Position& center, float radius, const Damage& damage,
                             bool hitEverything)
{
    if (!attacker || !entityTable() || isLost())
        return 0;
    // Both searches are limited to the living. The narrower one takes hostile targets and adds
    // torches, while hitEverything drops the hostility condition and so can reach friends.
    int flags = hitEverything ? EntitySearchFlags::SearchAll | EntitySearchFlags::SearchOnlyLiving
                              : EntitySearchFlags::SearchHostileTargets |
                                    EntitySearchFlags::SearchOnlyLiving | EntitySearchFlags::SearchTorches;
    Array<Entity*> found;
    entityTable()->findEntities(attacker, radius, flags, center, true, found);
    // A kill may remove entities of the list before their turn.
    Array<SafePtr<Entity>> targets;
    for (Entity* entity : found)
        if (entity != attacker)
            targets.push_back(SafePtr<Entity>(entity));
    SafePtr<Entity> attackerRef(attacker);
    long long sum = 0;
    for (SafePtr<Entity>& target : targets)
        if (Entity* entity = target.get()) {
            // Damaging one target can have consequences that remove the attacker; the remaining
            // targets are then spared because there is nobody left to deal the damage.
            if (!attackerRef)
                break;
            // No hit roll is made, so nothing in range can dodge. The sum is kept in 64 bits until
            // the end because many large totals may add up.
            sum += applyDamageList(attacker, entity, damage, false, false, nullptr, false);
        }
    return saturate(sum);
}

int CombatSystem::doAreaDamage(Entity* attacker, const Position& center, float radius, int amount,
                               DamageType type, bool hitEverything)
{
    Damage damage(amount, amount, type);
    return damageArea(attacker, center, radius, damage, hitEverything);
}

// ---- Dealing and reporting ----

void CombatSystem::dealDamage(Entity* target, int amount, Entity* attacker, bool critical, bool crushing,
                              bool stunning, bool deepWound, bool damageOverTime, bool reflected,
                              bool reachesStructure)
{
    // Components that arrive after the killing one stop here, as do amounts of 0. This step does
    // not announce a death; reportDamage has to follow for that.
    if (isLost() || !target || target->isDead() || amount == 0)
        return;
    target->takeDamage(amount, attacker, damageOverTime, reflected, critical, crushing, stunning, deepWound,
                       reachesStructure, false);
}

void CombatSystem::reportDamage(Entity* target, int amount, Entity* attacker, int hitDirection, bool critical,
                                bool crushing, bool stunning, bool deepWound, bool damageOverTime,
                                bool killCredit, const SkillDefinition* skill)
{
    if (isLost() || !target)
        return;
    SafePtr<Entity> targetRef(target);
    SafePtr<Entity> attackerRef(attacker);
    // Shows the number to players near the target. When several special hits fall together, one
    // label is used, in the order critical, crushing, stunning, deep wound.
    if (target->showDamage() && worldNews() && gGameRules) {
        String text;
        if (critical)
            text = LocalizationSystem::makeKey("CritHitPrint", "%d", amount);
        else if (crushing)
            text = LocalizationSystem::makeKey("CrushHitPrint", "%d", amount);
        else if (stunning)
            text = LocalizationSystem::makeKey("StunHitPrint", "%d", amount);
        else if (deepWound)
            text = LocalizationSystem::makeKey("DeepHitPrint", "%d", amount);
        else
            text = formatString("%d", amount);
        worldNews()->sendToPlayersNear(formatString("dmg %d %s", target->getEntityNumber(), text.c_str()),
                                       target->getPosition(), gGameRules->onScreenDistance,
                                       PlayerRoster::getControllingPlayer(attacker));
    }
    // The reactions to an attack need an amount other than 0; a fully absorbed hit stops at the
    // displayed number.
    if (amount != 0) {
        target->handleBeingAttacked(attacker);
        // A shot brought down in flight is no kill.
        if (targetRef && target->isDead() && !dynamic_cast<Projectile*>(target))
            notifyKill(target, attacker, killCredit, skill);
        // The covenant is read from the target, so a target removed by the kill handling has to
        // end the method here.
        if (!targetRef)
            return;
        if (Covenant* covenant = target->getCovenant())
            participants->onMemberAttacked(*covenant, target, attacker, amount, damageOverTime);
    }
    if (amount > 0 && attackerRef && targetRef) {
        float chance = attacker->getHamstringChance();
        // The direction is relative to the way the target faces, and the three southern directions
        // count as behind. The chance is a fraction of 1, and the roll is made just for hits from
        // behind with a chance above 0.
        bool fromBehind = hitDirection == SouthEast || hitDirection == South || hitDirection == SouthWest;
        if (chance > 0.0f && fromBehind && randomFloat(1.0f, playStream) < chance)
            target->addStatusEffectByName("StatusEffectHamstring", attacker, 1, false);
    }
}

void CombatSystem::applyAndReportDamage(Entity* target, int amount, Entity* attacker, int hitDirection,
                                        bool critical, bool crushing, bool stunning, bool deepWound,
                                        bool damageOverTime, bool reflected, bool killCredit,
                                        const SkillDefinition* skill, bool reachesStructure)
{
    // A target that is already dead must stop here: dealDamage would ignore it, but reportDamage
    // would see it dead and announce the same kill again.
    if (!target || target->isDead())
        return;
    dealDamage(target, amount, attacker, critical, crushing, stunning, deepWound, damageOverTime, reflected,
               reachesStructure);
    reportDamage(target, amount, attacker, hitDirection, critical, crushing, stunning, deepWound,
                 damageOverTime, killCredit, skill);
}

void CombatSystem::dealDirectDamage(Entity* target, int amount, Entity* source, int kind)
{
    // The kind argument is used as the hit direction, so a southern value can trigger the
    // hamstring effect. The damage carries no special hits, no kill credit and no skill, and does
    // not reach the structure.
    applyAndReportDamage(target, amount, source, kind, false, false, false, false, false, false, false, nullptr,
                         false);
}

// ---- Kills ----

void CombatSystem::killEntity(Entity* victim, Entity* killer, bool killCredit, const SkillDefinition* skill)
{
    if (!victim)
        return;
    // Health is cleared directly, so no damage is scaled or reported; the kill then runs its usual
    // consequences.
    victim->clearHealth();
    notifyKill(victim, killer, killCredit, skill);
}

// Runs the consequences of a death in order: rewards and the killer's reaction, notices to other
// players, the world story, and last the victim's own death handling. Nothing here checks for a
// repeated call, so callers must announce each death once.
void CombatSystem::notifyKill(Entity* victim, Entity* attacker, bool killCredit, const SkillDefinition* skill)
{
    if (!victim)
        return;
    Entity* killer = attacker;
    // A creature's own record of its killer takes precedence over the attacker passed in, for
    // example when the last damage came from something else.
    if (isCreature(victim))
        if (Entity* recorded = participants->getKiller(*victim))
            killer = recorded;
    if (isCreature(killer)) {
        awardKill(killer, victim);
        participants->onKilledEnemy(*killer, victim, killCredit, skill);
    }
    if (playerRoster() && gGameRules && gGameRules->playerGetsCreditForAllKills) {
        // The killer's own group heard of the kill from the killer; a
        // second notice would count the kill twice (sprees, quests).
        Array<Entity*> heard;
        if (isCreature(killer))
            participants->collectGroup(*killer, heard);
        Array<Player*> others;
        playerRoster()->collectPlayers(others);
        // The killer and its group are left out, and the others receive the attacker as passed in,
        // not the recorded killer.
        for (Player* player : others)
            if (player != killer && heard.find(player) == -1)
                participants->sendSuccessfulKill(*player, attacker, victim, killCredit,
                                                 participants->getSkillIndex(skill));
    }
    if (WorldStory* story = worldStory()) {
        WorldStory::reportKill(victim, killer);
        story->onEntityKilled(victim, killer);
    }
    // The victim handles its death last, after the rewards and the story have read its level and
    // values. Entities that are not creatures get no such call.
    if (isCreature(victim))
        participants->onDeath(*victim, killer, attacker, killCredit, skill);
}

// Gives experience and score to the killer's whole group. The experience is worked out per member,
// the score once for all.
void CombatSystem::awardKill(Entity* killer, Entity* victim)
{
    if (!killer || !victim)
        return;
    Array<Entity*> group;
    participants->collectGroup(*killer, group);
    const float value = participants->getXpValueMult(*victim);
    const int level = victim->getLevel();
    const int scoreForKill = participants->getScoreForKill(*victim);
    int score = 0;
    // The killer's multiplier sets the score for everyone: a kill worth 10 with a multiplier of
    // 1.5 gives 15 to each eligible member, not 15 to divide among them.
    if (scoreForKill > 0)
        score =
            roundHalfUp(static_cast<double>(scoreForKill) *
                        participants->getDynamicStat(*killer, DynamicCharacterStatScoreKillMult, nullptr));
    for (Entity* member : group) {
        // A member that cannot gain experience is skipped entirely, so it receives no score
        // either.
        if (!participants->canGainExperience(*member))
            continue;
        // The factors multiply: a victim value of 1, a share of 0.5 and a gain of 1.2 give the
        // member 0.6.
        float amount =
            value * participants->getExperienceShare(*member) * participants->getXpGainMult(*member);
        member->awardKillExperience(level, 0, amount);
        Entity* head = participants->getLeaderOrSelf(*member);
        // When a player heads the member's group, the same experience is also offered to the
        // roster for sharing, under the head's name.
        if (playerRoster() && dynamic_cast<Player*>(head))
            playerRoster()->shareExperience(head, level, 0, amount);
        if (scoreForKill <= 0)
            continue;
        // The addition is done in 64 bits and clamped, so a score near the int limit stays there
        // instead of turning negative.
        member->setStat(StatScore, saturate(static_cast<long long>(member->getStat(StatScore)) + score));
        if (!playerRoster())
            continue;
        playerRoster()->shareScore(member, score);
        if (auto* player = dynamic_cast<Player*>(member))
            worldNews()->sendToPlayer(player,
                                      formatString("dmg %d %s+%d$$ScorePrint$$", player->getEntityNumber(),
                                                   makeTextCode('f', 6).c_str(), score));
    }
}

// ---- Status effects ----

void CombatSystem::addStatusEffect(DatabaseEntry* entry, Entity* target, Entity* source, int level, int value)
{
    if (target)
        target->addStatusEffect(entry, source, level, value);
}

void CombatSystem::addStatusEffectByName(const String& name, Entity* target, Entity* source, int level,
                                         int value)
{
    // The value is reduced to a yes or no here: anything other than 0 counts as true.
    if (target)
        target->addStatusEffectByName(name, source, level, value != 0);
}

// ---- The steps of an attack ----

int CombatSystem::getEffectiveAttack(Entity* attacker, Entity* target, const SkillDefinition* skill) const
{
    int attack = attacker->getStat(StatAttack);
    // The modifier step can be replaced through participants; the built-in answer adds nothing.
    if (skill && isCreature(attacker))
        participants->applySkillStatModifier(*attacker, StatAttack, skill, attack);
    if (gGameRules) {
        float range = gGameRules->getRadarRange(attacker->getStat(StatRadar), target->getLevel());
        // A target nearer than the radar range multiplies the attack rating, and the result is
        // rounded down: 101 with a bonus of 1.1 is 111.1 and becomes 111.
        if (attacker->getDistanceTo(target, false) < range)
            attack =
                truncateDamageBound(std::floor(static_cast<double>(attack) * gGameRules->radarAttackBonus));
    }
    return attack;
}

float CombatSystem::getHitChance(Entity* attacker, Entity* target, const SkillDefinition* skill) const
{
    if (!attacker || !target || !gGameRules)
        return 0.0f;
    int attack = getEffectiveAttack(attacker, target, skill);
    long long defense = target->getStat(StatDefense);
    int ecm = target->getStat(StatECM);
    int eccm = attacker->getStat(StatECCM);
    // The target's ECM adds to its defense just by the amount it exceeds the attacker's ECCM: 30
    // against 10 adds 20. A surplus of ECCM gives the attacker nothing.
    if (eccm < ecm)
        defense += static_cast<long long>(ecm) - eccm;
    // The saturated defense is tested, the same value that goes into the formula, so the check and
    // the calculation cannot disagree.
    if (!hasHitChance(attack, saturate(defense)))
        return 0.0f;
    return gGameRules->getChanceToHit(attack, saturate(defense));
}

bool CombatSystem::rollToHit(Entity* attacker, Entity* target, const SkillDefinition* skill) const
{
    float chance = getHitChance(attacker, target, skill);
    // The chance is a fraction of 1. At 0 or below the attack misses without drawing a random
    // number.
    return chance > 0.0f && chance > randomFloat(1.0f, playStream);
}

int CombatSystem::rollAvoidance(Entity* target) const
{
    // A target that cannot move, or has no speed, cannot avoid a blow. The negated comparison also
    // rejects a speed that is not a number.
    if (!target || !target->canMove() || !(target->getMoveSpeed() > 0.0f))
        return AvoidanceNone;
    int defense = target->getStat(StatDefense);
    // The roll is bounded by the defense rating, so the avoidance statistics act as portions of
    // it. With no defense the roll is 0, which getAvoidanceKind reads as no avoidance.
    int roll = defense <= 0 ? 0 : randomInt(defense, playStream);
    return getAvoidanceKind(target, roll);
}

// Lays the statistics end to end and finds the one the roll falls into. With block 10, parry 5,
// deflection 0, dodge 5 and evade 10, a roll of 12 leaves 2 after block and falls into parry; 25
// leaves 5 and is an evade; 30 leaves 10 and avoids nothing.
int CombatSystem::getAvoidanceKind(const Entity* target, int roll) const
{
    if (!target || roll <= 0)
        return AvoidanceNone;
    long long a = roll;
    // This order must match the avoidance kinds from AvoidanceBlock onwards, because the index is
    // added to that value.
    const CharacterStat order[] = {StatBlock, StatParry, StatDeflection, StatDodge};
    for (int i = 0; i < 4; ++i) {
        a -= target->getStat(order[i]);
        if (a < 0)
            return AvoidanceBlock + i;
    }
    return a < target->getStat(StatEvade) ? AvoidanceEvade : AvoidanceNone;
}

float CombatSystem::getSpecialHitChance(DynamicCharacterStat kind, Entity* attacker, Entity* target,
                                        const SkillDefinition* skill, bool adjustForAttack) const
{
    if (!attacker || !target)
        return 0.0f;
    float chance = participants->getDynamicStat(*attacker, kind, skill);
    if (isCreature(target))
        participants->adjustSpecialHitChance(*target, kind, chance);
    // Just critical hits are adjusted for attack against defense, and just when the caller asks;
    // the other kinds return the plain chance.
    if (kind != DynamicCharacterStatCriticalHit || !adjustForAttack || !gGameRules)
        return chance;
    // No skill is passed, so the skill's attack modifiers do not enter the adjustment, though its
    // critical chance was already counted above.
    int attack = getEffectiveAttack(attacker, target, nullptr);
    int defense = target->getStat(StatDefense);
    // The upper limits serve as the bonuses when the two ratings allow no valid comparison, such
    // as 0 against 0.
    float attackBonus = gGameRules->criticalHitBonusFromAttackMax;
    float defenseBonus = gGameRules->criticalHitBonusFromDefenseMax;
    if (hasHitChance(attack, defense)) {
        attackBonus = gGameRules->getCriticalHitBonusFromAttack(attack, defense);
        defenseBonus = gGameRules->getCriticalHitBonusFromDefense(attack, defense);
    }
    return chance * gGameRules->convertBonusToMult(attackBonus, false) *
           gGameRules->convertBonusToMult(defenseBonus, false);
}

// Applies the multipliers that depend on who fights whom. They stack and are rounded once at the
// end: 100 with factors 0.5 and 1.5 gives 75.
int CombatSystem::scaleDamageBetweenSides(Entity* attacker, Entity* target, int amount) const
{
    if (amount < 0 || !target || !gGameRules)
        return amount;
    if (target->getFlags() & EntityFlagNoDamage)
        return 0;
    float x = static_cast<float>(amount);
    Covenant* attackerCovenant = attacker ? attacker->getCovenant() : nullptr;
    Covenant* targetCovenant = target->getCovenant();
    // The covenant-against-covenant factor spares lifestones, which take the unscaled damage.
    if (attackerCovenant && targetCovenant && !participants->isLifestone(*targetCovenant, *target))
        x *= gGameRules->pvpDamageMult;
    const WorldRules* rules = worldRules();
    bool attackerPlayerSide = rules && rules->isPlayerControlled(attacker);
    bool targetPlayerSide = rules && rules->isPlayerControlled(target);
    // This covers an attacker outside any covenant and player control hitting a covenant member
    // that no player controls. Without world rules neither side counts as player-controlled.
    if (!attackerCovenant && !attackerPlayerSide && targetCovenant && !targetPlayerSide)
        x *= gGameRules->monsterToNonPlayerCovenantDamageMult;
    if (target->isPlanet())
        x *= participants->isGuarded(*target) ? gGameRules->guardedPlanetDamageMult
                                              : gGameRules->unguardedPlanetDamageMult;
    return roundHalfUp(x);
}

int CombatSystem::reduceByResistance(Entity* attacker, Entity* target, DamageType type, int amount) const
{
    if (amount < 0 || !target || !gGameRules)
        return amount;
    if (type == DamageTypePoison && target->isInanimate() && gGameRules->inanimatePoisonImmune)
        return 0;
    int resistance = target->getStat(static_cast<CharacterStat>(damageTypeToStat(type)));
    // A resistance of 0 or below changes nothing, so a negative value does not increase the
    // damage.
    if (resistance <= 0)
        return amount;
    return reduceByShare(amount, gGameRules->getResistancePercent(resistance, levelOf(attacker)));
}

int CombatSystem::reduceByArmor(Entity* attacker, Entity* target, int amount) const
{
    if (amount < 0 || !target || !gGameRules)
        return amount;
    // Piercing is taken off before the formula: armour 50 against piercing 20 counts as 30, while
    // against 80 it falls to -30 and the damage goes through whole. The subtraction is done in 64
    // bits.
    long long armour = static_cast<long long>(target->getStat(StatArmor)) -
                       (attacker ? attacker->getStat(StatArmorPiercing) : 0);
    if (armour < 0)
        return amount;
    return reduceByShare(amount, gGameRules->getArmorPercent(saturate(armour), levelOf(attacker)));
}

// Spends the damage on shields, then plating, then structure, each with its own factor. With raw
// 100, shields 30 at 1.5 absorb 30 and use up 20; plating 20 at 0.5 absorbs 20 and uses up 40; the
// remaining 40 at 1 hit the structure, for a total of 90.
int CombatSystem::convertToLayerDamage(Entity*, Entity* target, int amount, DamageType type) const
{
    if (amount < 0 || !target || !gGameRules)
        return amount;
    float raw = static_cast<float>(amount);
    float dealt = 0.0f;
    const float shields = static_cast<float>(target->getStat(StatShields));
    if (target->getStat(StatMaxShields) > 0 && shields > 0.0f) {
        float factor = perType(gGameRules->damageAgainstShields, type);
        // Shields that this type cannot harm stop it completely, even if they are nearly empty.
        // The return also protects the division by factor below.
        if (factor <= 0.0f)
            return 0;
        if (shields >= raw * factor)
            return roundHalfUp(raw * factor);
        dealt = shields;
        // Dividing by the factor converts the shields spent back into raw damage, so the next
        // layer applies its own factor to what is truly left.
        raw -= shields / factor;
    }
    if (raw > 0.0f) {
        const float plating = static_cast<float>(target->getStat(StatArmorPlating));
        bool platingLeft = target->getStat(StatMaxArmorPlating) > 0 && plating > 0.0f;
        if (platingLeft) {
            float factor = perType(gGameRules->damageAgainstArmorPlating, type);
            // Plating that this type cannot harm ends the calculation, and just the part that the
            // shields took is returned.
            if (factor <= 0.0f)
                return roundHalfUp(dealt);
            if (plating >= raw * factor)
                return roundHalfUp(dealt + raw * factor);
            dealt += plating;
            raw -= plating / factor;
        }
        if (raw > 0.0f)
            dealt += raw * perType(gGameRules->damageAgainstStructure, type);
    }
    return roundHalfUp(dealt);
}

// Returns the direct part and puts the lasting part on the target as a status effect. The two
// shares are independent and need not add up to the whole: 40 with shares of 0.75 and 0.5 gives 30
// at once and 20 over time.
int CombatSystem::splitDamageOverTime(Entity* target, Entity* attacker, int amount, DamageType type) const
{
    if (!gGameRules)
        return amount;
    float value = static_cast<float>(amount);
    int direct = roundRandomly(value * perType(gGameRules->directDamagePercent, type));
    int overTime = roundRandomly(value * perType(gGameRules->damageOverTimePercent, type));
    // A negative amount starts no lasting effect; just its direct share is returned.
    if (overTime > 0 && target)
        target->addStatusEffectByName("StatusEffectBasic" + damageTypeNumToName(type), attacker, overTime,
                                      false);
    return direct;
}

int CombatSystem::getHitDirection(const Entity* attacker, const Entity* target)
{
    // East is the answer when either side is missing. It is not one of the directions reportDamage
    // treats as behind, so it cannot cause a hamstring.
    if (!attacker || !target)
        return East;
    Vector2 offset = attacker->getPosition() - target->getPosition();
    // Subtracting the target's facing makes the result relative to it: turning the target changes
    // the direction even if nobody moves.
    return angleToDirection(offset.getAngle() - target->getDirection()).value;
}

// ---- Effects ----

void CombatSystem::spawnHitEffect(AttackSoundType kind, Entity* attacker, Entity* target)
{
    if (!showsCombatEffects() || !attacker || !target || !playerRoster() || !gGameRules)
        return;
    // A target that has just died and has a death effect of its own shows that instead of the hit
    // effect.
    if (!target->isAlive() && hasDeathEffect(target))
        return;
    if (playerRoster()->getDistanceToNearestPlayer(target->getPosition()) > effectPlayerDistance)
        return;
    String model;
    target->getCombatEffect(kind, model);
    // The target's own effect takes precedence, and the rules supply one when it names none. If
    // both are empty nothing is shown.
    if (model.empty())
        gGameRules->getCombatEffectName(kind, model);
    if (model.empty())
        return;
    if (Entity* effect = target->addTemporaryAttachment(model, effectTag, effectLifetime))
        effect->setCombatEffect(true);
}

void CombatSystem::spawnElementalEffect(Entity* target, DamageType type)
{
    if (!showsCombatEffects() || !target || !entityTable() || !gGameRules)
        return;
    String model = gGameRules->getCombatElementalEffect(type);
    if (model.empty())
        return;
    // Unlike the hit effect, this one is placed at the target's position in the world rather than
    // attached to it, so it does not follow the target.
    if (Entity* effect = entityTable()->spawnEffect(model, target->getPosition(), effectLifetime))
        effect->setCombatEffect(true);
}

// ---- Recruits and covenants ----

bool CombatSystem::resolveRecruitFight(Recruit* recruit, Entity* monster)
{
    if (!recruit || !monster)
        return false;
    // Levels are subtracted in 64 bits. A level 10 recruit against a level 12 monster gives 2 and
    // so a chance of 0.5.
    long long above = static_cast<long long>(monster->getLevel()) - participants->getRecruitLevel(*recruit);
    float chance = 0.0f;
    if (above < 0)
        chance = 0.99f;
    else if (above <= 3) {
        // Indexed by levels above the recruit, from equal to 3 higher. Beyond that the chance
        // stays 0 and the fight is lost.
        const float byLevelsAbove[] = {0.98f, 0.75f, 0.5f, 0.25f};
        chance = byLevelsAbove[above];
    }
    bool won = chance > randomFloat(1.0f, playStream);
    // Wins and losses are both recorded, but experience follows just a win, and just if the
    // recruit has a creature to receive it.
    participants->recordRecruitFight(*recruit, won);
    if (won)
        if (Entity* creature = participants->getRecruitCreature(*recruit))
            creature->awardKillExperience(monster->getLevel(), 0, 1.0f);
    return won;
}

float CombatSystem::getCovenantHealthFraction(const Covenant* covenant) const
{
    if (!covenant)
        return 0.0f;
    int health = 0, maxHealth = 0;
    participants->getHealth(*covenant, health, maxHealth);
    // Health of 150 out of 200 gives 0.75. A maximum of 0 or below gives 0, which avoids the
    // division.
    return maxHealth <= 0 ? 0.0f : static_cast<float>(health) / static_cast<float>(maxHealth);
}

int CombatSystem::getTradeCrystals(const Covenant* covenant, const Entity* entity) const
{
    // A given entity decides alone, and the covenant is looked at just when it is null. The
    // covenant then pays from its own money if the rules use crystals as gold, and otherwise from
    // its main entity's.
    if (entity)
        return entity->getStat(StatMoney);
    if (!covenant)
        return 0;
    if (gGameRules && gGameRules->useCrystalsAsGold)
        return covenant->getStat(CovenantStatMoney);
    Entity* main = participants->getMainEntity(*covenant);
    return main ? main->getStat(StatMoney) : 0;
}

int CombatSystem::getRelationToEntity(const Covenant* covenant, const Entity* entity) const
{
    const int hate = 0, neutral = 2, love = 4;
    if (!entity || !covenant)
        return neutral;
    const Covenant* other = entity->getCovenant();
    // Belonging to the same covenant is checked before treaties, so no treaty is looked up between
    // a covenant and itself.
    if (other == covenant)
        return love;
    if (other) {
        int treaty = covenant->getTreaty(other);
        // War and raid make the relation hostile. Other treaties, and entities without a covenant,
        // stay neutral.
        if (treaty == CovenantTreatyWar || treaty == CovenantTreatyRaid)
            return hate;
    }
    return neutral;
}

int CombatSystem::getEquipmentValue(const Covenant*, const Inventory* inventory) const
{
    if (!inventory)
        return 0;
    // Empty slots add 0. The sum is kept in 64 bits and clamped at the end, so very valuable
    // equipment cannot wrap to a negative value.
    long long sum = 0;
    for (int slot = 0; slot < equipmentSlots; ++slot)
        sum += participants->getEquippedItemValue(*inventory, slot);
    return saturate(sum);
}
