// The world's covenants as a whole: counting and ranking them, weighted
// picks, the definitions and slots new covenants take, and the notices
// every covenant hears.
// Missing covenants, bad indices and empty lists answer null, -1, 0 or
// false without a word.
#include <cmath>

#include "assets/Database.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/Hull.h"
#include "rules/ItemStatNames.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/CovenantRegistry.h"
#include "server/covenants/CovenantRelations.h"
#include "server/creatures/Player.h"
#include "server/entities/EntityWorld.h"
#include "server/entities/Projectile.h"
#include "server/game/EntityTable.h"
#include "server/game/PersistentGalaxy.h"
#include "server/game/PlayerRoster.h"
#include "shared/World.h"
#include "shared/items/ItemBase.h"

namespace {

// The shared filter of the counts, rankings, draws and notices below: a null list entry and a
// destroyed covenant both count as gone, so the loops can hand it any entry without a check of
// their own.
bool isSurviving(const Covenant* covenant)
{
    return covenant && !covenant->destroyed;
}

// The persistent galaxy's unrest weight of a covenant: without a galaxy, or
// without a record there, a covenant weighs nothing.
float getPersistentUnrestWeight(PersistentGalaxy* galaxy, const Covenant& covenant)
{
    return galaxy ? galaxy->getUnrestWeight(&covenant) : 0.0f;
}

// Jump closeness from position to the covenant's home planet. A covenant
// without a home planet is never drawn by closeness.
float getClosenessWeight(const Covenant& covenant, const Position& position)
{
    const Entity* home = covenant.getHomePlanet();
    if (!home || !gWorld)
        return 0.0f;
    const int jumps = gWorld->getJumpDistance(position.level, home->getPosition().level);
    // The weight falls with distance: 2000 on the same level, 1000 at one jump, 500 at two, 250 at
    // four. The first case also keeps the division away from zero.
    return jumps <= 0 ? 2000.0f : 1000.0f / static_cast<float>(jumps);
}

// An equipped item's value with its stack; an empty slot is worth nothing.
int equippedItemValue(const ItemBase* item)
{
    return item ? item->getValue(true) : 0;
}

} // namespace

// ---- Counting and ranking ----

int CovenantRelations::getShipValue(const Entity* entity) const
{
    if (!entity)
        return 0;
    // The value is the hull's worth at the entity's level plus its equipped items. Without game
    // rules the hull part stays 0 and the items alone count.
    int value = 0;
    if (gGameRules)
        value = static_cast<int>(
            std::floor(gGameRules->getItemStatValue(ItemStatHullLevel, entity->getStat(StatLevel))));
    // Items count with their stack and empty slots add 0, so a hull worth 1250.7 with one item
    // worth 300 gives 1250 + 300 = 1550.
    for (int slot = 0; slot < EquipedLocationCount; ++slot)
        value += equippedItemValue(entity->getItem(Hull::equipmentInventory, slot));
    return value;
}


// The filter here is the covenant's own playerControlled flag, while isPlayerCovenant searches the
// roster for a player who belongs to the covenant.
int CovenantRelations::countSurvivingCovenants(bool includePlayerControlled) const
{
    int count = 0;
    for (const Covenant* covenant : p.covenants)
        if (isSurviving(covenant) && (includePlayerControlled || !covenant->playerControlled))
            ++count;
    return count;
}

// Membership decides: one player in the roster whose covenant is this one is enough, whatever the
// covenant's own flags say.
bool CovenantRelations::isPlayerCovenant(const Covenant* covenant) const
{
    if (!covenant)
        return false;
    for (Player* player : p.players.players)
        if (player && player->getCovenant() == covenant)
            return true;
    return false;
}

Covenant* CovenantRelations::getLastCovenant(bool includePlayerCovenants) const
{
    // There is a last covenant only when exactly one is counted. With none left, or with two or
    // more, the answer is null and the list is not searched.
    if (countSurvivingCovenants(includePlayerCovenants) != 1)
        return nullptr;
    for (Covenant* covenant : p.covenants)
        if (isSurviving(covenant) && (includePlayerCovenants || !isPlayerCovenant(covenant)))
            return covenant;
    return nullptr;
}

float CovenantRelations::getAverageCovenantPower(bool includePlayerCovenants) const
{
    float total = 0.0f;
    int counted = 0;
    for (const Covenant* covenant : p.covenants) {
        // The same filter stands in the weakest and strongest searches below, so the three agree
        // on which covenants take part.
        if (!isSurviving(covenant) || (!includePlayerCovenants && isPlayerCovenant(covenant)))
            continue;
        total += covenant->getTotalPower();
        ++counted;
    }
    // With no covenant counted the average is 0 rather than a division by zero.
    return counted == 0 ? 0.0f : total / static_cast<float>(counted);
}

Covenant* CovenantRelations::getWeakestCovenant(bool includePlayerCovenants) const
{
    Covenant* weakest = nullptr;
    for (Covenant* covenant : p.covenants) {
        if (!isSurviving(covenant) || (!includePlayerCovenants && isPlayerCovenant(covenant)))
            continue;
        // The comparison is strict, so of two covenants with equal power the one earlier in the
        // list stays.
        if (!weakest || covenant->getTotalPower() < weakest->getTotalPower())
            weakest = covenant;
    }
    return weakest;
}

Covenant* CovenantRelations::getStrongestCovenant(bool includePlayerCovenants) const
{
    Covenant* strongest = nullptr;
    for (Covenant* covenant : p.covenants) {
        if (!isSurviving(covenant) || (!includePlayerCovenants && isPlayerCovenant(covenant)))
            continue;
        // As in the weakest search, a tie keeps the earlier covenant. The first that passes the
        // filter is taken whatever its power, so null means that none passed.
        if (!strongest || covenant->getTotalPower() > strongest->getTotalPower())
            strongest = covenant;
    }
    return strongest;
}

// ---- Choosing ----

Covenant* CovenantRelations::getRandomCovenant(bool includePlayerControlled, Covenant* reference, bool weightByPower,
                                  bool requireMet, bool excludeWar, bool weightByCloseness,
                                  const Position& position, bool weightBySharedWarTarget, bool weightByWeakness,
                                  bool weightByBadRelation, bool weightByPersistentUnrest)
{
    float computerPower = 0.0f;
    // Weakness needs the summed power of the computer-run covenants as its base. It also switches
    // weighting by power off, which would otherwise be chosen first in the chain below and would
    // multiply the unrest weight.
    if (weightByWeakness) {
        computerPower = p.host.getTotalComputerCovenantPower();
        weightByPower = false;
    }

    Array<Covenant*> candidates;
    Array<float> weights;
    float totalWeight = 0.0f;
    for (Covenant* covenant : p.covenants) {
        if (!isSurviving(covenant) || covenant == reference)
            continue;
        if (covenant->playerControlled && !includePlayerControlled)
            continue;
        // Treaties are read from the reference's side. Without a reference, requireMet and
        // excludeWar have no effect.
        if (reference) {
            const int treaty = reference->getTreaty(covenant);
            if (requireMet && treaty == CovenantTreatyUnknown)
                continue;
            if (excludeWar && (treaty == CovenantTreatyWar || treaty == CovenantTreatyRaid))
                continue;
        }

        // One base weight is chosen, in the order unrest, closeness, power, weakness, bad
        // relation; a later flag is ignored when an earlier one applies. With none of them each
        // candidate weighs 1 and the draw is even.
        float weight = 1.0f;
        if (weightByPersistentUnrest)
            weight = getPersistentUnrestWeight(p.host.getPersistentGalaxy(), *covenant) *
                     (weightByPower ? covenant->getTotalPower() : 1.0f);
        else if (weightByCloseness)
            weight = getClosenessWeight(*covenant, position);
        else if (weightByPower)
            weight = covenant->getTotalPower();
        else if (weightByWeakness)
            weight = computerPower - covenant->getTotalPower();
        else if (weightByBadRelation && reference)
            weight = 100.0f - reference->getRelation(covenant->covenantIndex);
        // A shared war target multiplies the base weight instead of replacing it, so it combines
        // with whichever weighting was chosen above.
        if (weightBySharedWarTarget && reference && reference->sharesDesiredWarTarget(covenant))
            weight *= reference->getSharedDesiredWarCovenantWeightMult();

        // The two lists grow together, since the draw below pairs a covenant with its weight by
        // position.
        candidates.push_back(covenant);
        weights.push_back(weight);
        totalWeight += weight;
    }
    if (candidates.empty())
        return nullptr;

    // The draw falls somewhere in the summed weights, and the first candidate whose running sum
    // passes it wins. With weights 10, 30 and 60, a draw of 25 passes over the first (10) and
    // stops at the second (40).
    const float draw = randomFloat(totalWeight, 0);
    float running = 0.0f;
    for (size_t i = 0; i < candidates.size(); ++i) {
        running += weights[i];
        // The strict comparison keeps a covenant of weight 0 from winning, because it does not
        // move the sum. When all weights are 0 nobody passes the draw and the answer is null, even
        // though there were candidates.
        if (running > draw)
            return candidates[i];
    }
    return nullptr;
}

Entity* CovenantRelations::pickRandomCovenantPlanet(bool includePlayerControlled, Covenant* reference, bool weightByPower,
                                       bool weightByCloseness, const Position& position)
{
    // Treaty filters and the remaining weightings are off, so a reference only keeps itself out of
    // the draw. The covenant is drawn first and its planet second: a covenant with many planets is
    // not likelier for it.
    Covenant* covenant = getRandomCovenant(includePlayerControlled, reference, weightByPower, false, false,
                                           weightByCloseness, position, false, false, false, false);
    return covenant ? covenant->getRandomPlanet(nullptr) : nullptr;
}


CovenantDefinition* CovenantRelations::pickUnusedCovenantDefinition(bool allowRebels)
{
    if (!gGameRules)
        return nullptr;
    // Without a world the difficulty counts as 0, so definitions that ask for a higher level are
    // left out.
    const int difficulty = gWorld ? gWorld->getDifficulty() : 0;
    Array<CovenantDefinition*> unused;
    for (int i = 0; i < gGameRules->getNumCovenantDefinitions(); ++i) {
        CovenantDefinition* definition = gGameRules->getCovenantDefinition(i);
        if (!definition || definition->minDifficultyLevel > difficulty || (definition->rebels && !allowRebels))
            continue;
        // A definition that a covenant of the registry already bears is skipped, which keeps two
        // covenants from sharing one.
        if (!p.covenants.findCovenantByDefinitionName(definition->getName()))
            unused.push_back(definition);
    }
    if (unused.empty())
        return nullptr;
    return unused[randomInt(static_cast<int>(unused.size()), 0)];
}

int CovenantRelations::findReusableCovenantSlot() const
{
    const Covenant* players = p.players.getPlayerCovenant();
    int firstDestroyed = -1;
    for (int i = 0; i < p.covenants.size(); ++i) {
        const Covenant* covenant = p.covenants[i];
        if (!covenant || !covenant->destroyed)
            continue;
        // A destroyed covenant that has not met the players' covenant is taken at once, even when
        // a destroyed one they have met stands earlier in the list. The first of the met ones is
        // kept as the second choice.
        if (!covenant->hasMet(players))
            return i;
        if (firstDestroyed == -1)
            firstDestroyed = i;
    }
    return firstDestroyed;
}


// ---- Covenant-wide notices ----

namespace {

// The covenant of that index with every other covenant of the list.
template <class Visit> void forEachPairWith(const CovenantRelations::Parts& parts, int covenantIndex, Visit visit)
{
    // An index without a covenant visits nobody. Destroyed covenants are visited too, so a reset
    // also reaches slots that are out of play.
    Covenant* covenant = parts.covenants.at(covenantIndex);
    if (!covenant)
        return;
    for (int i = 0; i < parts.covenants.size(); ++i)
        if (Covenant* other = parts.covenants.at(i); other && other != covenant)
            visit(*covenant, *other);
}

} // namespace


void CovenantRelations::notifyTreatyChange(Covenant* a, Covenant* b, int treaty, Entity* trader)
{
    // The two parties hear of the change as well; notifyTrade below leaves them out.
    for (int i = 0; i < p.covenants.size(); ++i)
        if (Covenant* covenant = covenantAt(i); isSurviving(covenant))
            covenant->onTreatyBroken(a, b, treaty, trader);
}

void CovenantRelations::notifyTradeRouteChange(Covenant* a, Covenant* b, int oldRoute)
{
    for (int i = 0; i < p.covenants.size(); ++i)
        if (Covenant* covenant = covenantAt(i); isSurviving(covenant))
            covenant->onTradeRouteBroken(a, b, oldRoute);
}

void CovenantRelations::notifyTrade(const TradeOffer& offer, Covenant* a, Covenant* b, Entity* trader)
{
    // Only onlookers are told: a trade is news to the covenants that are neither side of it.
    for (int i = 0; i < p.covenants.size(); ++i)
        if (Covenant* covenant = covenantAt(i); isSurviving(covenant) && covenant != a && covenant != b)
            covenant->onTradeWithEnemy(offer, a, b, trader);
}

void CovenantRelations::introduceCovenant(Covenant* newcomer)
{
    if (!newcomer)
        return;
    for (int i = 0; i < p.covenants.size(); ++i)
        if (Covenant* covenant = covenantAt(i);
            isSurviving(covenant) && covenant->covenantIndex != newcomer->covenantIndex)
            covenant->onFirstContact(newcomer);
}

void CovenantRelations::resetTreatiesOf(int covenantIndex)
{
    forEachPairWith(p, covenantIndex, [](Covenant& covenant, Covenant& other) {
        // Each covenant keeps its own treaty toward the other, so both sides are written; setting
        // one alone would leave them with different views of the same pair.
        covenant.setTreaty(other.covenantIndex, CovenantTreatyPeace);
        other.setTreaty(covenant.covenantIndex, CovenantTreatyPeace);
    });
}

void CovenantRelations::resetTradeRoutesOf(int covenantIndex)
{
    forEachPairWith(p, covenantIndex, [](Covenant& covenant, Covenant& other) {
        covenant.setTradeRoute(other.covenantIndex, 0);
        other.setTradeRoute(covenant.covenantIndex, 0);
    });
}

void CovenantRelations::removeProjectilesBetween(Covenant* a, Covenant* b)
{
    // Both covenants must exist: a null one would match projectiles whose attacker or target has
    // no covenant.
    if (!a || !b)
        return;
    for (int slot = 0; slot < MaxGameEntities && slot < static_cast<int>(p.entities.getSlots().size()); ++slot) {
        // The kind tag first: a peace in a full table must not cast every slot.
        Entity* entity = p.entities.getSlots()[slot].entity;
        // The table is bounded by the entity limit and by its real size, and empty slots are
        // passed over here.
        if (!entity || entity->getNetworkObjectType() != NetworkObjectTypeProjectile)
            continue;
        auto* projectile = dynamic_cast<Projectile*>(entity);
        const Entity* source = projectile ? projectile->getAttacker() : nullptr;
        const Entity* target = projectile ? projectile->getTarget() : nullptr;
        // A projectile that has lost its attacker or its target cannot be placed between the two
        // covenants and flies on.
        if (!source || !target)
            continue;
        const Covenant* from = source->getCovenant();
        const Covenant* to = target->getCovenant();
        // Either direction counts, so shots from a at b and from b at a both go.
        if ((from == a && to == b) || (from == b && to == a))
            p.entities.removeEntity(projectile, false);
    }
}

void CovenantRelations::endHostilities(Covenant* a, Covenant* b)
{
    // A missing side is skipped while the other is still told, with null as its partner; the
    // projectile step then does nothing.
    if (a)
        a->onHostilitiesEnded(b);
    if (b)
        b->onHostilitiesEnded(a);
    removeProjectilesBetween(a, b);
}

void CovenantRelations::changeAlliance(Covenant* a, Covenant* b, int treatyA, int treatyB)
{
    if (a)
        a->onPeaceMade(b, treatyA);
    if (b)
        b->onPeaceMade(a, treatyB);
    // Both sides change their treaties before the projectiles between them go and before the
    // onlookers are asked to judge the pair.
    removeProjectilesBetween(a, b);
    for (int i = 0; i < p.covenants.size(); ++i) {
        Covenant* onlooker = covenantAt(i);
        // Onlookers are surviving computer-run covenants outside the pair. Their view is updated
        // once in each direction, since a toward b and b toward a are separate calls.
        if (!isSurviving(onlooker) || !onlooker->isComputerRun() || onlooker == a || onlooker == b)
            continue;
        onlooker->updateViewOfPair(a, b);
        onlooker->updateViewOfPair(b, a);
    }
}
